#include "MBotLevels.h"

#include "GGame.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

namespace
{

int (*s_NetworkMode)() = nullptr;

bool NetworkGame()
{
    if (s_NetworkMode != nullptr)
        return s_NetworkMode() != MMultiPlayer::NETWORK_NONE;
    return Game != nullptr && Game->m_MultiPlayer.IsNetworkGame();
}

} // namespace

void MBotLevelHandler::SetNetworkModeQuery(int (*mode)())
{
    s_NetworkMode = mode;
}

MSkillLevel MBotLevelHandler::ConvertCrewToSkill(MCrewLevel crew)
{
    static const MSkillLevel kSingle[4] = {SKILL_STUN, SKILL_NORMAL_SP, SKILL_VETERAN_SP, SKILL_ELITE};
    static const MSkillLevel kNetwork[4] = {SKILL_NORMAL_SP, SKILL_NORMAL_MP, SKILL_VETERAN_MP, SKILL_ELITE};
    if (crew < 0 || crew > 3)
        return SKILL_NORMAL_SP;
    return NetworkGame() ? kNetwork[crew] : kSingle[crew];
}

MCrewLevel MBotLevelHandler::ConvertSkillToCrew(MSkillLevel skill)
{
    static const int kSingle[6] = {0, 1, 2, 2, 3, 3};
    static const int kNetwork[6] = {0, 0, 1, 1, 2, 3};
    if (skill < 0 || skill > 5)
        return 1;
    return NetworkGame() ? kNetwork[skill] : kSingle[skill];
}

const char* MBotLevelHandler::GetSkillLevelStr(MSkillLevel skill)
{
    static const char* const kNames[6] = {"stun", "normal_sp", "veteran_sp", "normal_mp", "veteran_mp", "elite"};
    if (skill < 0 || skill > 5)
        return nullptr;
    return kNames[skill];
}

void MBotLevelHandler::Save(SaveInterface& s) const
{
    s.SaveValue("skilllevel", static_cast<int>(m_SkillLevel));
}

void MBotLevelHandler::Init(LoadInterface& l)
{
    int level = static_cast<int>(m_SkillLevel);
    l.LoadValue("skilllevel", level);
    SetBotSkillLevel(static_cast<MSkillLevel>(level));
}
