#pragma once
// A unit's bot skill level: how well its computer-controlled crew performs. Designers and
// scripts speak of crew levels 0-3; the game stores skill levels, which tell single player
// from network variants. Conversions read the game's network mode (0 single player).

class LoadInterface;
class SaveInterface;

enum MSkillLevel : int
{
    SKILL_STUN = 0,
    SKILL_NORMAL_SP = 1,
    SKILL_VETERAN_SP = 2,
    SKILL_NORMAL_MP = 3,
    SKILL_VETERAN_MP = 4,
    SKILL_ELITE = 5,
};

// 0 to 3, 3 the best crew.
using MCrewLevel = int;

class MBotLevelHandler
{
public:
    virtual ~MBotLevelHandler() = default;
    virtual void SetBotSkillLevel(MSkillLevel level) = 0;

    static MSkillLevel ConvertCrewToSkill(MCrewLevel crew);
    static MCrewLevel ConvertSkillToCrew(MSkillLevel skill);
    // "stun" ... "elite"; null outside 0..5.
    static const char* GetSkillLevelStr(MSkillLevel skill);

    // "skilllevel" in the current table.
    void Save(SaveInterface& s) const;
    void Init(LoadInterface& l);

    // Where the conversions read the network mode; unset, the game object's.
    static void SetNetworkModeQuery(int (*mode)());

    MSkillLevel m_SkillLevel = SKILL_NORMAL_SP;
};
