#include "MPlayerProfile.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "LoadSaveManager.h"
#include "LuaLoadInterface.h"

#include "PlayerScore.h"
#include "cOptions.h"

#include "System/DirectSaveInterface.h"
#include "System/LoadInterface.h"
#include "System/cLoadSave.h"

#include <cstring>
#include <string>
#include "System/SaveInterface.h"

namespace
{

const bool kDefaultFilterFlags[MPlayerProfile::kFilterFlagCount] = {true, true, true, true, true,
                                                                     false, false, false, false};

void SaveTextArray(SaveInterface& out, const char* key, const auto& texts)
{
    out.PushTable(key);
    int index = 0;
    for (const MPlayerProfile::Text& text : texts)
        out.SaveValue(index++, ScriptValue(text));
    out.ExitTable();
}

// Calls add with the text at each index from 0 up to the first missing one (current table).
template <class Add>
void LoadTextArray(LoadInterface& in, Add add)
{
    for (int index = 0; in.KeyExists(index); ++index)
    {
        MPlayerProfile::Text text;
        in.LoadValue(index, text);
        add(text);
    }
}

} // namespace

const char* const MPlayerProfile::kDifficultyKeys[3] = {"globals.diff_rookie", "globals.diff_regular",
                                                        "globals.diff_veteran"};

int FindDifficulty(const Orn::tString<char>& key)
{
    if (key.IsEmpty())
        return 0;
    for (int i = 0; i < 3; ++i)
        if (key == MPlayerProfile::kDifficultyKeys[i])
            return i;
    return 0;
}

sPlayerProfileHooks& MPlayerProfile::Hooks()
{
    static sPlayerProfileHooks s_Hooks;
    return s_Hooks;
}

MPlayerProfile::MPlayerProfile()
{
    InitDefault();
}

MPlayerProfile::~MPlayerProfile() = default;

void MPlayerProfile::InitDefault()
{
    m_SlotName = Text();
    m_Name = Text("globals.newplayer");
    m_OnlineName = Text();
    m_Voice = true;
    m_Difficulty = 1;
    m_SelectedDifficulty = 1;
    m_SelectedMission = Text();
    m_Score = std::make_unique<PlayerScore>();
    m_Unlocks.clear();
    m_NewUnlocks.clear();
    m_SeenUnlocks.clear();
    m_Achievements.clear();
    m_BonusNames.clear();
    m_JapanNoseArt = 1;
    m_AlliedNoseArt = 1;
    m_Achievements[Text("RANK")] = 1;
    m_SeenHints.clear();
    m_FilterPlayerCount = 0;
    m_FilterFreeSlots = 0;
    m_FilterLatency = 0;
    m_FilterArraySize = kFilterFlagCount;
    m_LobbyFilterFlags.assign(std::begin(kDefaultFilterFlags), std::end(kDefaultFilterFlags));
    m_TotalMultiScore = -1;
    m_DropRateTC = 0;
    m_DropRateDC = 0;
    m_ContentNames.clear();
    m_ContentMask = 0;
    if (Hooks().GameOptions != nullptr)
    {
        if (cOptions* options = Hooks().GameOptions())
        {
            options->DefaultControlOptions();
            options->DefaultGameOptions();
        }
    }
}

void MPlayerProfile::Save(SaveInterface& out)
{
    if (m_Version < 2)
        m_Version = 2;
    out.PushTable("PlayerProfile");
    out.SaveValue("Name", ScriptValue(m_Name));
    out.SaveValue("Version", ScriptValue(m_Version));
    out.SaveValue("Voice", ScriptValue(m_Voice));
    out.SaveValue("Difficulty", ScriptValue(m_Difficulty));
    out.SaveValue("SelectedDifficulty", ScriptValue(m_SelectedDifficulty));
    out.SaveValue("JapanNoseArt", ScriptValue(m_JapanNoseArt));
    out.SaveValue("AlliedNoseArt", ScriptValue(m_AlliedNoseArt));
    out.SaveValue("DropRateTC", ScriptValue(m_DropRateTC));
    out.SaveValue("DropRateDC", ScriptValue(m_DropRateDC));
    out.SaveValue("SelectedMissionID", ScriptValue(m_SelectedMission));
    SaveTextArray(out, "Bonus", m_BonusNames);
    SaveTextArray(out, "Unlocks", m_Unlocks);
    if (!m_SeenUnlocks.empty())
        SaveTextArray(out, "SeenUnlocks", m_SeenUnlocks);
    if (!m_SeenHints.empty())
        SaveTextArray(out, "AllSeenHints", m_SeenHints);
    if (m_FilterArraySize != 0)
    {
        out.PushTable("SavedLobbyFilters");
        out.SaveValue("filterPlayerCount", ScriptValue(m_FilterPlayerCount));
        out.SaveValue("filterFreeSlots", ScriptValue(m_FilterFreeSlots));
        out.SaveValue("filterLatency", ScriptValue(m_FilterLatency));
        out.SaveValue("arraySize", ScriptValue(m_FilterArraySize));
        int index = 0;
        for (const bool flag : m_LobbyFilterFlags)
            out.SaveValue(index++, ScriptValue(flag));
        out.ExitTable();
    }
    out.PushTable("Achievements");
    if (m_Achievements.empty())
        out.SaveValue("RANK", ScriptValue(1));
    for (const auto& [name, value] : m_Achievements)
        out.SaveValue(name, ScriptValue(value));
    out.ExitTable();
    out.PushTable("Score");
    m_Score->Save(out);
    out.ExitTable();
    out.ExitTable();
}

void MPlayerProfile::Init(LoadInterface& in)
{
    in.EnterTable("PlayerProfile");
    in.LoadValue("Version", m_Version, ScriptValue(0));
    in.LoadValue("Voice", m_Voice);
    in.LoadValue("Difficulty", m_Difficulty);
    in.LoadValue("SelectedDifficulty", m_SelectedDifficulty, ScriptValue(m_Difficulty));
    in.LoadValue("JapanNoseArt", m_JapanNoseArt, ScriptValue(1));
    in.LoadValue("AlliedNoseArt", m_AlliedNoseArt, ScriptValue(1));
    in.LoadValue("SelectedMissionID", m_SelectedMission);
    if (in.KeyExists("DropRateTC"))
        in.LoadValue("DropRateTC", m_DropRateTC);
    if (in.KeyExists("DropRateDC"))
        in.LoadValue("DropRateDC", m_DropRateDC);

    if (in.KeyExists("Bonus"))
    {
        in.EnterTable("Bonus");
        m_BonusNames.clear();
        LoadTextArray(in, [this](const Text& text) { m_BonusNames.push_back(text); });
        in.ExitTable();
    }

    in.EnterTable("Unlocks");
    m_Unlocks.clear();
    LoadTextArray(in, [this](const Text& text) { m_Unlocks.insert(text); });
    in.ExitTable();

    m_SeenUnlocks.clear();

    const bool autoTest = Hooks().IsAutoTestRunner != nullptr && Hooks().IsAutoTestRunner();
    if (autoTest)
        m_SeenHints.clear();
    if (in.KeyExists("AllSeenHints"))
    {
        in.EnterTable("AllSeenHints");
        LoadTextArray(in, [this](const Text& text) { m_SeenHints.push_back(text); });
        if (m_SeenHints.size() > kMaxSeenHints)
            m_SeenHints.clear();
        in.ExitTable();
    }

    if (in.KeyExists("SavedLobbyFilters"))
    {
        m_LobbyFilterFlags.clear();
        in.EnterTable("SavedLobbyFilters");
        in.LoadValue("filterPlayerCount", m_FilterPlayerCount, ScriptValue(0));
        in.LoadValue("filterFreeSlots", m_FilterFreeSlots, ScriptValue(0));
        in.LoadValue("filterLatency", m_FilterLatency, ScriptValue(0));
        in.LoadValue("arraySize", m_FilterArraySize, ScriptValue(0));
        for (int index = 0; m_FilterArraySize != 0 && index < m_FilterArraySize && in.KeyExists(index); ++index)
        {
            bool flag = false;
            in.LoadValue(index, flag);
            m_LobbyFilterFlags.push_back(flag);
        }
        in.ExitTable();
    }
    else
    {
        m_FilterPlayerCount = 0;
        m_FilterFreeSlots = 0;
        m_FilterLatency = 0;
        m_FilterArraySize = kFilterFlagCount;
        m_LobbyFilterFlags.assign(std::begin(kDefaultFilterFlags), std::end(kDefaultFilterFlags));
    }

    if (in.KeyExists("SeenUnlocks"))
    {
        in.EnterTable("SeenUnlocks");
        LoadTextArray(in, [this](const Text& text) { m_SeenUnlocks.insert(text); });
        in.ExitTable();
    }

    m_Achievements.clear();
    if (in.KeyExists("Achievements"))
    {
        in.EnterTable("Achievements");
        auto keys = std::make_unique<ScriptKeySet>();
        const int count = in.GetKeySet(*keys);
        for (int i = 0; i < count; ++i)
        {
            const ScriptKey& key = keys->m_Keys[i];
            if (key.m_Type == ScriptKey::KEY_STRING)
            {
                int32_t value = 0;
                in.LoadValue(key, value);
                m_Achievements[key.m_Str] = value;
            }
            else if (key.m_Type == ScriptKey::KEY_INT)
            {
                Text name;
                in.LoadValue(key, name);
                m_Achievements[name] = 1;
            }
        }
        in.ExitTable();
    }

    m_Score = std::make_unique<PlayerScore>();
    in.EnterTable("Score");
    m_Score->Init(in, m_Version);
    in.ExitTable();
    in.ExitTable();

    m_TotalMultiScore = m_Score->GetTotalMultiScore();
    if (Hooks().RebuildCheckpoints != nullptr)
        Hooks().RebuildCheckpoints(*this);
}

void MPlayerProfile::SetName(const Text& name)
{
    m_Name = name;
    RefreshSessionPlayerName();
}

void MPlayerProfile::SetOnlineName(const Text& name)
{
    Text launched;
    if (Hooks().MatchmakingPlayerName != nullptr && Hooks().MatchmakingPlayerName(launched))
        m_OnlineName = launched;
    else
        m_OnlineName = name;
    RefreshSessionPlayerName();
}

MPlayerProfile::Text MPlayerProfile::GetSessionPlayerName() const
{
    const Text& shown = m_OnlineName.IsEmpty() ? m_Name : m_OnlineName;
    if (shown.GetLength() <= kMaxSessionNameLength)
        return shown;
    return shown.Substring(0, static_cast<int>(kMaxSessionNameLength));
}

void MPlayerProfile::RefreshSessionPlayerName() const
{
    if (Hooks().SetSessionPlayerName != nullptr)
        Hooks().SetSessionPlayerName(GetSessionPlayerName().GetText());
}

void MPlayerProfile::SaveLastSelectedLobbyFilter(int playerCount, int freeSlots, int latency, const bool* flags,
                                                 int count)
{
    m_FilterPlayerCount = playerCount;
    m_FilterFreeSlots = freeSlots;
    m_FilterLatency = latency;
    m_LobbyFilterFlags.clear();
    for (int i = 0; flags != nullptr && i < count; ++i)
        m_LobbyFilterFlags.push_back(flags[i]);
    m_FilterArraySize = count;
}

// ---- The profile's save slot ---------------------------------------------------------------

namespace
{
// One chain in flight: the profile it works on, its pending callback and Export's flag.
MPlayerProfile* s_SlotProfile = nullptr;
void (*s_SlotCallback)() = nullptr;
bool s_SlotClearAutosave = false;

void EndSlotChain()
{
    void (*callback)() = s_SlotCallback;
    s_SlotCallback = nullptr;
    if (callback != nullptr)
        callback();
}

Orn::cLoadSave* SlotLayer()
{
    return Orn::cLoadSave::s_InstanceDirect;
}

bool SlotStepFailed()
{
    const Orn::cLoadSave* layer = SlotLayer();
    return layer == nullptr || layer->GetProtocolState() == Orn::cLoadSave::STATE_FAILED;
}

bool SlotWriteOpen()
{
    const Orn::cLoadSave* layer = SlotLayer();
    return layer != nullptr && layer->GetProtocolState() == Orn::cLoadSave::STATE_WRITING;
}

void DeleteAutosave()
{
    if (MPlayerProfile::Hooks().DeleteActCheckpoint != nullptr)
        MPlayerProfile::Hooks().DeleteActCheckpoint();
}

// A failed create or write: the profile keeps no slot.
void FailSlotChain()
{
    if (s_SlotProfile != nullptr)
        s_SlotProfile->m_SlotName = MPlayerProfile::Text();
    cOptions::SetProfileSlot(MPlayerProfile::Text());
    EndSlotChain();
}

// Opens sub-slot `sub` for writing, then `next` runs with the buffer open.
void OpenSlotWrite(int sub, void (*next)())
{
    SlotLayer()->OpenWriteSlot(s_SlotProfile->m_SlotName, sub);
    LoadSaveManager::DoProtocol(next);
}

void SetSlotWroteProfile()
{
    if (SlotStepFailed())
        FailSlotChain();
    else
        EndSlotChain();
}

void SetSlotProfileOpen()
{
    if (!SlotWriteOpen())
    {
        FailSlotChain();
        return;
    }
    DirectSaveInterface out;
    s_SlotProfile->Save(out);
    LoadSaveManager::DoProtocol(&SetSlotWroteProfile);
}

void SetSlotWroteOptions()
{
    if (SlotStepFailed())
        FailSlotChain();
    else
        OpenSlotWrite(Orn::cLoadSave::SUBSLOT_PROFILE, &SetSlotProfileOpen);
}

void SetSlotOptionsOpen()
{
    if (!SlotWriteOpen())
    {
        FailSlotChain();
        return;
    }
    DirectSaveInterface out;
    Options.Save(out);
    LoadSaveManager::DoProtocol(&SetSlotWroteOptions);
}

void SetSlotCreated()
{
    if (SlotStepFailed())
        FailSlotChain();
    else
        OpenSlotWrite(Orn::cLoadSave::SUBSLOT_OPTIONS, &SetSlotOptionsOpen);
}

void ExportWrote()
{
    // The autosave goes only with a profile safely written.
    if (s_SlotClearAutosave && !SlotStepFailed())
    {
        s_SlotClearAutosave = false;
        DeleteAutosave();
    }
    EndSlotChain();
}

void ExportOpen()
{
    if (!SlotWriteOpen())
    {
        EndSlotChain();
        return;
    }
    DirectSaveInterface out;
    s_SlotProfile->Save(out);
    LoadSaveManager::DoProtocol(&ExportWrote);
}

void ImportLoaded()
{
    MPlayerProfile* profile = s_SlotProfile;
    Orn::cLua* lua = LoadSaveManager::GetLua();
    if (SlotStepFailed() || lua == nullptr)
    {
        profile->InitDefault();
        cOptions::SetProfileSlot(MPlayerProfile::Text());
        EndSlotChain();
        return;
    }
    {
        LuaLoadInterface in(lua->GetGlobalTable());
        profile->Init(in);
    }
    LoadSaveManager::CleanUpLua();
    void (*callback)() = s_SlotCallback;
    s_SlotCallback = nullptr;
    Options.LoadDirect(callback);
    Options.TakeEffect();
    profile->SetDLCVariables();
}
} // namespace

void MPlayerProfile::SetSlot(const Text& name, void (*callback)(), bool force)
{
    const bool hadSlot = HasSlot();
    const bool changes = force || hadSlot != !name.IsEmpty() ||
                         (hadSlot && !name.IsEmpty() && !(m_SlotName == name));
    m_SlotName = name;
    s_SlotCallback = callback;
    cOptions::SetProfileSlot(name);
    if (!changes)
        return;
    s_SlotProfile = this;
    if (SlotLayer() == nullptr)
    {
        FailSlotChain();
        return;
    }
    SlotLayer()->CreateNewSlot(name);
    LoadSaveManager::DoProtocol(&SetSlotCreated);
}

void MPlayerProfile::Export(bool clearAutosave, void (*callback)())
{
    Orn::cLoadSave* layer = SlotLayer();
    if (HasSlot() && layer != nullptr && layer->CheckAvailabilitySilent())
    {
        s_SlotProfile = this;
        s_SlotClearAutosave = clearAutosave;
        s_SlotCallback = callback;
        OpenSlotWrite(Orn::cLoadSave::SUBSLOT_PROFILE, &ExportOpen);
        return;
    }
    if (clearAutosave)
        DeleteAutosave();
    if (callback != nullptr)
        callback();
}

void MPlayerProfile::Import(const Text& name, void (*callback)())
{
    m_SlotName = name;
    cOptions::SetProfileSlot(name);
    Orn::cLoadSave* layer = SlotLayer();
    if (layer != nullptr && !name.IsEmpty() && layer->IsSlotUsedImpl(name, Orn::cLoadSave::SUBSLOT_PROFILE))
    {
        s_SlotProfile = this;
        s_SlotCallback = callback;
        layer->LoadSlot(name, Orn::cLoadSave::SUBSLOT_PROFILE);
        LoadSaveManager::DoProtocol(&ImportLoaded);
        return;
    }
    InitDefault();
    cOptions::SetProfileSlot(Text());
    if (callback != nullptr)
        callback();
}

// ---- Unlocks, content, achievements, bonuses and hints --------------------------------------

bool MPlayerProfile::IsDLCUnlock(const Text& name) const
{
    for (const Text& content : m_ContentNames)
        if (content == name)
            return true;
    return false;
}

bool MPlayerProfile::IsUnlocked(const Text& names) const
{
    // The list text holds at most 254 characters.
    std::string list = names.GetText();
    if (list.size() > 254)
        list.resize(254);
    size_t start = 0;
    while (start < list.size())
    {
        size_t end = list.find_first_of(" ,", start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
        {
            const Text name(list.substr(start, end - start).c_str());
            const auto achieved = m_Achievements.find(name);
            if ((Hooks().UnlockAll != nullptr && Hooks().UnlockAll()) ||
                (m_Score != nullptr && m_Score->IsCompleted(name)) || m_Unlocks.count(name) != 0 ||
                m_NewUnlocks.count(name) != 0 || (achieved != m_Achievements.end() && achieved->second > 0) ||
                IsDLCUnlock(name))
                return true;
        }
        start = end + 1;
    }
    return false;
}

bool MPlayerProfile::IsUnlocked(const std::vector<Text>& lists) const
{
    for (const Text& list : lists)
        if (!IsUnlocked(list))
            return false;
    return true;
}

bool MPlayerProfile::AnyNewUnlock() const
{
    for (const Text& name : m_NewUnlocks)
        if (m_Unlocks.count(name) == 0)
            return true;
    return false;
}

void MPlayerProfile::MergeNewUnlocks()
{
    m_Unlocks.insert(m_NewUnlocks.begin(), m_NewUnlocks.end());
    m_NewUnlocks.clear();
}

void MPlayerProfile::SetDLCVariables()
{
    Options.CheckContent();
    m_ContentNames.clear();
    m_ContentMask = 0;
    for (const MMultiPlayer::DLCEntry& entry : MMultiPlayer::ReadDLCTable())
    {
        m_ContentMask |= entry.mask;
        m_ContentNames.emplace_back(entry.name.c_str());
    }
    if (Game != nullptr)
        Game->SelectScene(0);
}

void MPlayerProfile::AddCheckpoint(const Text& name, const CheckPointExtraInfo& info)
{
    m_Checkpoints[name] = info;
}

void MPlayerProfile::RemoveCheckpoint(const Text& name)
{
    m_Checkpoints.erase(name);
}

bool MPlayerProfile::IsCheckpointAvailable(const Text& name) const
{
    return m_Checkpoints.find(name) != m_Checkpoints.end();
}

CheckPointExtraInfo MPlayerProfile::GetCheckPointExtraInfo(const Text& name)
{
    return m_Checkpoints[name];
}

bool MPlayerProfile::IsCheckpointUnlockAvailable(const Text& name) const
{
    const auto it = m_Checkpoints.find(name);
    if (it == m_Checkpoints.end())
        return false;
    if (it->second.unlockTo == -1)
        return true;
    if (Game == nullptr)
        return false;
    Orn::cLua::cVariable classes = Game->m_Lua.GetGlobalTable()["VehicleClass"];
    return classes.IsTable() && classes[static_cast<int>(it->second.unlockTo)].IsTable();
}

void MPlayerProfile::SetAchievement(const Text& name, int32_t value)
{
    const auto it = m_Achievements.find(name);
    if (it == m_Achievements.end() || it->second < value)
        m_Achievements[name] = value;
}

void MPlayerProfile::MergeNewAchievements(const std::map<Text, int32_t>& missionCounters, bool endOfGame)
{
    for (const auto& [name, value] : missionCounters)
    {
        const char* key = name.GetText();
        const bool badge = std::strcmp(key, "BU") == 0 || std::strcmp(key, "BW") == 0 ||
                           std::strcmp(key, "BM") == 0 || std::strcmp(key, "BO") == 0;
        if (badge)
        {
            if (!endOfGame)
                m_Achievements[name] += value;
        }
        else if (name == "RANK")
            SetAchievement(name, value);
        else
            m_Achievements[name] = value;
    }
}

void MPlayerProfile::AddBonus(const Text& name, const Text& text, const Text& secondText, int32_t value)
{
    for (const Text& granted : m_BonusNames)
        if (granted == name)
            return;
    m_BonusNames.push_back(name);
    m_MissionBonuses.push_back({text, secondText, Text(), value});
}

void MPlayerProfile::AddBonus(const Text& name, const Text& text, const Text& secondText, const Text& thirdText)
{
    for (const Text& granted : m_BonusNames)
        if (granted == name)
            return;
    m_BonusNames.push_back(name);
    m_MissionBonuses.push_back({text, secondText, thirdText, 0});
}

void MPlayerProfile::SetHintSeen(const Text& hint)
{
    RemoveHintFromSeenHints(hint);
    m_SeenHints.push_back(hint);
}

bool MPlayerProfile::WasHintSeen(const Text& hint) const
{
    for (const Text& seen : m_SeenHints)
        if (seen == hint)
            return true;
    return false;
}

void MPlayerProfile::RemoveHintFromSeenHints(const Text& hint)
{
    m_SeenHints.remove_if([&hint](const Text& seen) { return seen == hint; });
}
