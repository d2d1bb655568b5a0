#include "PlayerScore.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <memory>
#include <vector>

namespace
{

// The keys of the current table as names (numbers in decimal), at most the key list's capacity.
std::vector<PlayerScore::Name> KeyNames(LoadInterface& in)
{
    auto keys = std::make_unique<ScriptKeySet>();
    const int count = in.GetKeySet(*keys);
    std::vector<PlayerScore::Name> names;
    for (int i = 0; i < count && i < ScriptKeySet::kCapacity; ++i)
        names.push_back(keys->m_Keys[i].AsText());
    return names;
}

void SaveTotals(SaveInterface& out, const char* key, const std::map<PlayerScore::Name, int32_t>& totals)
{
    out.PushTable(key);
    for (const auto& entry : totals)
        out.SaveValue(entry.first, ScriptValue(static_cast<int>(entry.second)));
    out.ExitTable();
}

void LoadTotals(LoadInterface& in, std::map<PlayerScore::Name, int32_t>& totals)
{
    for (const PlayerScore::Name& name : KeyNames(in))
    {
        int value = 0;
        in.LoadValue(name, value);
        totals[name] = value;
    }
}

// Every key of the current table is a mission whose table holds its history.
void LoadMissions(LoadInterface& in, std::map<PlayerScore::Name, PlayerMissionScore>& missions,
                  int32_t profileVersion)
{
    for (const PlayerScore::Name& name : KeyNames(in))
    {
        if (in.EnterTable(name))
            missions[name].Init(in, profileVersion);
        in.ExitTable();
    }
}

} // namespace

PlayerScore::PlayerScore() = default;
PlayerScore::~PlayerScore() = default;

void PlayerScore::Save(SaveInterface& out) const
{
    SaveTotals(out, "singleBestScores", singleBestScores);
    SaveTotals(out, "MultiScores", MultiScores);
    out.PushTable("missionScores");
    for (const auto& mission : missionScores)
    {
        out.PushTable(mission.first);
        mission.second.Save(out);
        out.ExitTable();
    }
    out.ExitTable();
}

void PlayerScore::Init(LoadInterface& in, int32_t profileVersion)
{
    // The older layout kept the missions directly in this table.
    if (!in.KeyExists("missionScores"))
    {
        LoadMissions(in, missionScores, profileVersion);
        return;
    }
    in.EnterTable("singleBestScores");
    LoadTotals(in, singleBestScores);
    in.ExitTable();
    if (in.KeyExists("MultiScores"))
    {
        in.EnterTable("MultiScores");
        LoadTotals(in, MultiScores);
        in.ExitTable();
    }
    in.EnterTable("missionScores");
    LoadMissions(in, missionScores, profileVersion);
    in.ExitTable();
}

void PlayerScore::AddSceneScore(const Name& mission, const PlayerSceneScore& record, bool networked,
                                bool rankedOnline)
{
    PlayerMissionScore& history = missionScores[mission];
    history.sum.Add(record);
    history.count = PlayerSceneScore::SaturatingAdd(history.count, 1);
    if (!networked)
    {
        int32_t& best = singleBestScores[mission];
        if (record.total.total > best)
            best = record.total.total;
    }
    else if (rankedOnline)
    {
        int32_t& sum = MultiScores[mission];
        sum = PlayerSceneScore::SaturatingAdd(sum, record.total.total);
    }
}

bool PlayerScore::IsCompleted(const Orn::tString<char>& mission) const
{
    const auto it = missionScores.find(mission);
    return it != missionScores.end() && it->second.IsCompleted();
}

int32_t PlayerScore::GetTotalMultiScore() const
{
    int32_t sum = 0;
    for (const auto& entry : MultiScores)
        sum = PlayerSceneScore::SaturatingAdd(sum, entry.second);
    return sum;
}
