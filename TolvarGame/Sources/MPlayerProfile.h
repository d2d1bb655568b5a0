#pragma once

// The local player's persistent record: names, difficulty, nose-art choice per side, the last
// selected mission, the server browser's lobby filter, the two drop-rate counters, the
// unlock, bonus, achievement and seen-hint collections and the score history. One exists, a
// member of the game object. It is stored as the table "PlayerProfile" through the save and
// load interfaces; Init reads over what the profile holds (keys the table lacks keep their
// values unless the rules below reset them), so a clean load calls InitDefault first.
//
// Table rules worth knowing: arrays use index keys from 0 and are read up to the first
// missing index; "Unlocks" and "Score" are entered without a test; a seen-hint list that
// passes 1000 entries after loading is discarded; "Achievements" may be a name -> value table
// or an array of names (each worth 1); only the first 250 keys of it are read.

#include "CheckPointExtraInfo.h"

#include "System/OrnString.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class LoadInterface;
class PlayerScore;
class SaveInterface;
class cOptions;
class MPlayerProfile;

// What the profile reaches in other subsystems, installed by them as they start; an unset
// hook does nothing (or answers no / none).
struct sPlayerProfileHooks
{
    // The session's local player name (at most 31 characters, already cut).
    void (*SetSessionPlayerName)(const char* name) = nullptr;
    // The player name of the outside matchmaking service when the game was launched by it.
    bool (*MatchmakingPlayerName)(Orn::tString<char>& name) = nullptr;
    // True while the automatic test runner drives the game.
    bool (*IsAutoTestRunner)() = nullptr;
    // The game's options, reset to their control and game defaults with the profile.
    cOptions* (*GameOptions)() = nullptr;
    // Lets the checkpoint store add its checkpoints to a freshly loaded profile.
    void (*RebuildCheckpoints)(MPlayerProfile& profile) = nullptr;
    // Deletes the active (autosave) checkpoint.
    void (*DeleteActCheckpoint)() = nullptr;
    // The developer override: the setup flag "UnlockAllLevels" with the console's unlock switch.
    bool (*UnlockAll)() = nullptr;
};

// The difficulty index (0..2) of a difficulty key, ignoring case; 0 when none matches.
int FindDifficulty(const Orn::tString<char>& key);

class MPlayerProfile
{
public:
    using Text = Orn::tString<char>;
    // Text keys compare without regard to case.
    using TextSet = std::set<Text>;

    static constexpr int kFilterFlagCount = 9;
    static constexpr size_t kMaxSeenHints = 1000;
    static constexpr uint32_t kMaxSessionNameLength = 31;
    static const char* const kDifficultyKeys[3];

    static sPlayerProfileHooks& Hooks();

    MPlayerProfile();
    virtual ~MPlayerProfile();
    MPlayerProfile(const MPlayerProfile&) = delete;
    MPlayerProfile& operator=(const MPlayerProfile&) = delete;

    void InitDefault();
    void Save(SaveInterface& out);
    void Init(LoadInterface& in);

    void SetName(const Text& name);
    void SetOnlineName(const Text& name);
    // The name the session shows: the online name when there is one, else the name, cut to
    // 31 characters.
    Text GetSessionPlayerName() const;
    void SaveLastSelectedLobbyFilter(int playerCount, int freeSlots, int latency, const bool* flags, int count);

    PlayerScore* GetScore() const { return m_Score.get(); }

    // One granted bonus, shown by the rewards screen and then dropped.
    struct BonusStruct
    {
        Text text;
        Text secondText;
        Text thirdText;
        int32_t value = 0;
    };

    // Unlocks. A list of names (split at spaces and commas) is unlocked when one of its names
    // is: the developer override, a completed mission, an unlock (merged or new), an
    // achievement above 0, or installed content. A vector of lists needs every list.
    bool IsUnlocked(const Text& names) const;
    bool IsUnlocked(const std::vector<Text>& lists) const;
    bool AnyNewUnlock() const;
    void MergeNewUnlocks();
    bool IsDLCUnlock(const Text& name) const;
    // The content mask of a content table value: character k set to '1' sets bit 63 - k.
    static uint64_t DLCMaskOf(const char* bits)
    {
        uint64_t mask = 0;
        for (int k = 0; bits != nullptr && k < 64 && bits[k] != 0; ++k)
            if (bits[k] == '1')
                mask |= uint64_t{1} << (63 - k);
        return mask;
    }
    // Rebuilds the installed content's names and mask from the content table (after the
    // options checked the installed packages), then selects the game's first scene.
    void SetDLCVariables();
    // Achievements: a value is kept when it is larger. A mission's counters merge in: the
    // badge counters "BU", "BW", "BM", "BO" add up (not at the end of a game), "RANK" keeps
    // the larger, every other name takes the mission's value.
    void SetAchievement(const Text& name, int32_t value);
    void MergeNewAchievements(const std::map<Text, int32_t>& missionCounters, bool endOfGame);
    // A bonus is granted once per name, in any letter case.
    void AddBonus(const Text& name, const Text& text, const Text& secondText, int32_t value);
    void AddBonus(const Text& name, const Text& text, const Text& secondText, const Text& thirdText);
    // Checkpoints, rebuilt by the checkpoint store after loading and never stored here. Asking
    // for the record of a name without one makes a zeroed record.
    void AddCheckpoint(const Text& name, const CheckPointExtraInfo& info);
    void RemoveCheckpoint(const Text& name);
    bool IsCheckpointAvailable(const Text& name) const;
    CheckPointExtraInfo GetCheckPointExtraInfo(const Text& name);
    // True when the checkpoint unlocks nothing, or the vehicle class it unlocks exists in the
    // game's "VehicleClass" table.
    bool IsCheckpointUnlockAvailable(const Text& name) const;
    std::map<Text, CheckPointExtraInfo> m_Checkpoints;
    // Seen hints: seeing one again moves it to the end.
    void SetHintSeen(const Text& hint);
    bool WasHintSeen(const Text& hint) const;
    void RemoveHintFromSeenHints(const Text& hint);
    std::vector<BonusStruct> m_MissionBonuses;

    // The profile's save slot: sub-slot 0 the options, sub-slot 1 the profile. Each operation
    // runs as a chain of save-layer steps and calls its completion callback once at the end;
    // one chain at a time (a second one started before the first ends takes its callback).
    // A failed create or write leaves the profile without a slot; a failed read resets it.
    bool HasSlot() const { return !m_SlotName.IsEmpty(); }
    void SetSlot(const Text& name, void (*callback)(), bool force);
    void Export(bool clearAutosave, void (*callback)());
    void Import(const Text& name, void (*callback)());

    std::list<Text> m_SeenHints;
    std::vector<bool> m_LobbyFilterFlags;
    int32_t m_FilterPlayerCount = 0;
    int32_t m_FilterFreeSlots = 0;
    int32_t m_FilterLatency = 0;
    int32_t m_FilterArraySize = kFilterFlagCount;
    int32_t m_TotalMultiScore = -1;
    Text m_SlotName;
    Text m_Name;
    uint64_t m_OnlineId = 0;
    Text m_OnlineName;
    uint8_t m_OnlineUserByte = 0;
    bool m_Voice = true;
    int32_t m_Difficulty = 1;
    int32_t m_SelectedDifficulty = 1;
    std::unique_ptr<PlayerScore> m_Score;
    Text m_SelectedMission;
    TextSet m_Unlocks;
    TextSet m_NewUnlocks;
    TextSet m_SeenUnlocks;
    std::map<Text, int32_t> m_Achievements;
    std::vector<Text> m_BonusNames;
    std::vector<Text> m_ContentNames;
    uint64_t m_ContentMask = 0;
    int32_t m_JapanNoseArt = 1;
    int32_t m_AlliedNoseArt = 1;
    int32_t m_Version = 0;
    int32_t m_DropRateTC = 0;
    int32_t m_DropRateDC = 0;

private:
    void RefreshSessionPlayerName() const;
};
