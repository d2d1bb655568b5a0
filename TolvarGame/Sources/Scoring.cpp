#include "Scoring.h"

#include "GIRewards.h"

#include "MUnitCategory.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"
#include "LuaAPI/cLua.h"

#include <lua.hpp>

namespace
{

using ScoringVar = Orn::cLua::cVariable;

int32_t CategoryOfKey(const ScoringVar& key)
{
    // A key that is no text matches no category name: "other". It is never converted in
    // place, which would upset the traversal.
    const char* text = key.GetType() == LUA_TSTRING ? key.GetString() : nullptr;
    return UnitCategory::FindUnitCategory(Orn::tString<char>(text != nullptr ? text : ""));
}

void ReadPairTable(const ScoringVar& table, Scoring::PairTable& out)
{
    if (!table.IsTable())
        return;
    ScoringVar outer, row;
    for (table.Begin(outer, row); !table.End(outer); table.Next(outer, row))
    {
        if (!row.IsTable())
            continue;
        std::map<int32_t, float>& cells = out[CategoryOfKey(outer)];
        ScoringVar inner, cell;
        for (row.Begin(inner, cell); !row.End(inner); row.Next(inner, cell))
            cells[CategoryOfKey(inner)] = cell.GetFloat();
    }
}

// A multiplier with a default takes it for anything that is not a number, numeric texts too.
float NumberOr(const ScoringVar& value, float def)
{
    return value.GetType() == LUA_TNUMBER ? value.GetFloat() : def;
}

float LookUp(const Scoring::PairTable& table, int32_t a, int32_t b)
{
    const auto row = table.find(a);
    if (row == table.end())
        return 0.0f;
    const auto cell = row->second.find(b);
    return cell != row->second.end() ? cell->second : 0.0f;
}

} // namespace

Scoring::Scoring()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_Records[slot].usedSlot = slot;
}

void Scoring::Init()
{
    LoadTables("Scripts\\datatables\\Scoring.lua");
    ResetScene();
}

bool Scoring::LoadTables(const char* fileName)
{
    m_Tables = Tables{};
    Orn::cLua lua;
    if (!lua.InitDataState() || !lua.DoFile(fileName, false))
    {
        Orn::cLua::Log("Scoring: %s did not run: %s", fileName, lua.GetLastError());
        return false;
    }
    const ScoringVar table = lua.GetGlobalTable()["Scoring"];
    if (!table.IsTable())
    {
        Orn::cLua::Log("Scoring: no table Scoring in %s", fileName);
        return false;
    }
    ReadPairTable(table["kill"], m_Tables.kill);
    ReadPairTable(table["damage"], m_Tables.damage);
    const ScoringVar remaining = table["remaining"];
    if (remaining.IsTable())
    {
        ScoringVar key, value;
        for (remaining.Begin(key, value); !remaining.End(key); remaining.Next(key, value))
            m_Tables.remaining[CategoryOfKey(key)] = value.GetFloat();
    }
    m_Tables.allyKillMultiplier = table["AllyKillMultiplier"].GetFloat();
    m_Tables.allyHitMultiplier = table["AllyHitMultiplier"].GetFloat();
    m_Tables.allyDamageMultiplier = table["AllyDamageMultiplier"].GetFloat();
    m_Tables.neutralKillMultiplier = table["NeutralKillMultiplier"].GetFloat();
    m_Tables.neutralHitMultiplier = table["NeutralHitMultiplier"].GetFloat();
    m_Tables.neutralDamageMultiplier = table["NeutralDamageMultiplier"].GetFloat();
    m_Tables.remainingMultiplier = table["RemainingMultiplier"].GetFloat();
    m_Tables.suicideMultiplier = table["SuicideMultiplier"].GetFloat();
    m_Tables.commandMapUsageMultiplier = table["CommandMapUsageMultiplier"].GetFloat();
    m_Tables.commandVienTimeLimit = table["CommandVienTimeLimit"].GetFloat();
    m_Tables.inGameScoreUpdateTimeInterval = NumberOr(table["InGameScoreUpdateTimeInterval"], 1.0f);
    m_Tables.reCalcTimeInterval = NumberOr(table["ReCalcTimeInterval"], 5.0f);
    m_Tables.actionScoreMultiplier = NumberOr(table["ActionScoreMultiplier"], 1.0f);
    m_Tables.skirmishScoreMultiplier = NumberOr(table["SkirmishScoreMultiplier"], 1.0f);
    return true;
}

float Scoring::DifficultyMultiplier(int32_t difficulty) const
{
    if (difficulty < 0 || static_cast<size_t>(difficulty) >= m_ScoreMultipliers.size())
        return 1.0f;
    return m_ScoreMultipliers[static_cast<size_t>(difficulty)];
}

int32_t Scoring::GetKillScore(int32_t relation, int32_t killer, int32_t victim, float count, int32_t difficulty,
                              bool skirmish) const
{
    float v = LookUp(m_Tables.kill, killer, victim);
    if (relation == PlayerSceneScore::kRelationOwn)
        v = v * m_Tables.allyKillMultiplier;
    else if (relation == PlayerSceneScore::kRelationNeutral)
        v = v * m_Tables.neutralKillMultiplier;
    v = v * count * DifficultyMultiplier(difficulty);
    v = v * (skirmish ? m_Tables.skirmishScoreMultiplier : m_Tables.actionScoreMultiplier);
    return PlayerSceneScore::ToScore(v);
}

int32_t Scoring::GetDamageScore(int32_t attacker, int32_t target, int32_t relation, int32_t damage,
                                int32_t difficulty, bool skirmish) const
{
    float v = static_cast<float>(damage) * LookUp(m_Tables.damage, attacker, target);
    if (relation == PlayerSceneScore::kRelationOwn)
        v = v * m_Tables.allyDamageMultiplier;
    else if (relation == PlayerSceneScore::kRelationNeutral)
        v = v * m_Tables.neutralDamageMultiplier;
    v = v * DifficultyMultiplier(difficulty) *
        (skirmish ? m_Tables.skirmishScoreMultiplier : m_Tables.actionScoreMultiplier);
    return PlayerSceneScore::ToScore(v);
}

int32_t Scoring::GetRemainingScore(int32_t category, int32_t difficulty) const
{
    const auto it = m_Tables.remaining.find(category);
    const float base = it != m_Tables.remaining.end() ? it->second : 0.0f;
    return PlayerSceneScore::ToScore(base * m_Tables.remainingMultiplier * DifficultyMultiplier(difficulty));
}

int32_t Scoring::GetSuicideScore(int32_t category, int32_t difficulty, int32_t factor) const
{
    const auto it = m_Tables.remaining.find(category);
    const float base = it != m_Tables.remaining.end() ? it->second : 0.0f;
    const float f = factor == 0 ? 1.0f : static_cast<float>(factor);
    return PlayerSceneScore::ToScore(f * m_Tables.suicideMultiplier * base * DifficultyMultiplier(difficulty));
}

int32_t Scoring::GetMapScore(float usage) const
{
    return PlayerSceneScore::ToScore(usage * m_Tables.commandMapUsageMultiplier);
}

int32_t Scoring::GetAwardScore(const std::string& code) const
{
    return m_AwardScore ? m_AwardScore(code) : 0;
}

void Scoring::Move(float seconds)
{
    if (m_RealPlayTimeRunning && !m_Client && seconds > 0.0f)
        m_RealPlayTime += seconds;
}

void Scoring::Clear()
{
    ++m_Clears;
    ResetScene();
}

void Scoring::ResetScene()
{
    for (PlayerSceneScore& record : m_Records)
        record.Clear();
    m_IgnorePartyLosses = false;
    m_IgnoredKills.clear();
}

void Scoring::SceneStarted()
{
    m_SceneEnded = false;
    m_FinalScoringFunction.clear();
    m_RealPlayTime = 0.0f;
    m_RealPlayTimeRunning = false;
    m_IgnorePartyLosses = false;
    m_IgnoredKills.clear();
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        m_Records[slot].Clear();
        m_Records[slot].usedSlot = slot;
        m_Records[slot].difficulty = m_Difficulty;
        m_Cleared[slot] = false;
    }
}

void Scoring::SceneEnded(bool quit)
{
    if (m_SceneEnded)
        return;
    m_SceneEnded = true;
    m_Quit = quit;
    // First, so that the scores the function sets count in the final totals.
    if (!quit && !m_Client && !m_FinalScoringFunction.empty() && m_FinalScoringCaller)
        m_FinalScoringCaller(m_FinalScoringFunction);
    m_RealPlayTimeRunning = false;
    // A clock that never really ran leaves the simulation time as the play time.
    const float playTime = m_RealPlayTime > 1.0f ? m_RealPlayTime : TvExtrapolated::CalcTimeSum;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        m_Records[slot].play_time = playTime;
        Summarize(slot);
    }
    // The debriefing's objectives: a client has them from the server.
    if (!m_Client)
        GIRewards::CollectAndSendRewardsData();
    GIRewards::CollectObjectiveInfo();
}

PlayerSceneScore* Scoring::Record(int slot)
{
    return slot >= 0 && slot < kSlotCount ? &m_Records[slot] : nullptr;
}

const PlayerSceneScore* Scoring::Record(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? &m_Records[slot] : nullptr;
}

void Scoring::SetSceneSetup(int32_t difficulty, bool client, int multiplierLevel)
{
    m_Difficulty = difficulty;
    m_Client = client;
    m_MultiplierLevel = multiplierLevel;
}

float Scoring::ScoreMultiplier() const
{
    if (m_MultiplierLevel < 0 || static_cast<size_t>(m_MultiplierLevel) >= m_ScoreMultipliers.size())
        return 1.0f;
    return m_ScoreMultipliers[static_cast<size_t>(m_MultiplierLevel)];
}

bool Scoring::RealPlayTimeRunning(bool running)
{
    m_RealPlayTimeRunning = running;
    return m_RealPlayTimeRunning;
}

void Scoring::SetMissionCompleted(int slot, bool completed, float simulationTime)
{
    PlayerSceneScore* record = Record(slot);
    if (record == nullptr)
        return;
    if (completed && record->mission_completed == 0)
        record->completion_time = simulationTime;
    record->mission_completed = completed ? 1 : 0;
}

void Scoring::SetRanking(int slot, int32_t ranking)
{
    if (PlayerSceneScore* record = Record(slot))
        record->ranking = ranking;
}

void Scoring::Summarize(int slot)
{
    if (PlayerSceneScore* record = Record(slot))
        record->Summarize(this);
}

int32_t Scoring::GetTotalMissionScore(int slot) const
{
    const PlayerSceneScore* record = Record(slot);
    return record != nullptr ? record->total.total : 0;
}

void Scoring::ClearPlayerScore(int slot)
{
    PlayerSceneScore* record = Record(slot);
    if (record == nullptr)
        return;
    const int32_t difficulty = record->difficulty;
    const int32_t usedSlot = record->usedSlot;
    record->Clear();
    record->difficulty = difficulty;
    record->usedSlot = usedSlot;
    m_Cleared[slot] = true;
}

bool Scoring::IsScoreCleared(int slot) const
{
    return slot >= 0 && slot < kSlotCount && m_Cleared[slot];
}

template <typename TRecord>
auto& Scoring::MapOf(TRecord& record, Kind kind)
{
    switch (kind)
    {
    case Kind::Mission:
        return record.missionScoreMap;
    case Kind::Action:
        return record.actionScoreMap;
    case Kind::Ship:
        return record.shipScoreMap;
    case Kind::Plane:
        return record.planeScoreMap;
    case Kind::Command:
        break;
    }
    return record.commandScoreMap;
}

void Scoring::SetScore(Kind kind, int slot, const char* name, int32_t value)
{
    PlayerSceneScore* record = Record(slot);
    if (record == nullptr || name == nullptr)
        return;
    // Mission values are scaled in single precision, as the score tables were tuned.
    const int32_t stored = kind == Kind::Mission
                               ? PlayerSceneScore::ToScore(static_cast<float>(value) * ScoreMultiplier())
                               : value;
    MapOf(*record, kind)[name] = stored;
}

void Scoring::AddScore(Kind kind, int slot, const char* name, int32_t value)
{
    PlayerSceneScore* record = Record(slot);
    if (record == nullptr || name == nullptr)
        return;
    int32_t& entry = MapOf(*record, kind)[name];
    if (kind == Kind::Mission)
        entry = PlayerSceneScore::ToScore(static_cast<float>(entry) + static_cast<float>(value) * ScoreMultiplier());
    else
        entry = PlayerSceneScore::SaturatingAdd(entry, value);
}

void Scoring::IgnoreEntityKill(const SGameEntity* entity)
{
    if (entity != nullptr)
        m_IgnoredKills.emplace(entity, entity->mId);
}

bool Scoring::IsKillIgnored(const SGameEntity* entity) const
{
    return entity != nullptr && m_IgnoredKills.count({entity, entity->mId}) != 0;
}

void Scoring::AddPartyLossTrick(int party, const char* name, int32_t count)
{
    if ((party != 0 && party != 1) || name == nullptr)
        return;
    for (PlayerSceneScore& record : m_Records)
    {
        int32_t& entry = (party == 0 ? record.allied_losses : record.japanese_losses)[name];
        entry = PlayerSceneScore::SaturatingAdd(entry, count);
    }
}

int32_t Scoring::GetScore(Kind kind, int slot, const char* name) const
{
    const PlayerSceneScore* record = Record(slot);
    if (record == nullptr || name == nullptr)
        return 0;
    const PlayerSceneScore::ScoreMap& map = MapOf(*record, kind);
    const auto it = map.find(name);
    return it != map.end() ? it->second : 0;
}

void Scoring::SetMedal(Medal kind, int slot, const char* name, bool awarded)
{
    PlayerSceneScore* record = Record(slot);
    if (record == nullptr || name == nullptr)
        return;
    PlayerSceneScore::ScoreMap& map = kind == Medal::Mission ? record->missionMedals : record->actionMedals;
    map[name] = awarded ? 1 : 0;
}

void Scoring::SetAchievement(int slot, const char* name, int32_t count, bool add)
{
    PlayerSceneScore* record = Record(slot);
    if (record == nullptr || name == nullptr)
        return;
    const std::string code(name);
    const bool known = record->achievements.count(code) != 0;
    int32_t& entry = record->achievements[code];
    entry = add ? PlayerSceneScore::SaturatingAdd(entry, count) : count;
    if (m_AwardHooks.SendToRemote && m_AwardHooks.SendToRemote(slot, code, entry))
        return;
    if (known)
        return;
    if (PlayerSceneScore::IsBadgeCode(code))
    {
        if (m_AwardHooks.ShowMedal)
            m_AwardHooks.ShowMedal(code);
        return;
    }
    const bool counter = code.compare(0, 7, "Counter") == 0;
    const bool rank = code.compare(0, 4, "RANK") == 0 && code.size() <= 5;
    if (slot == m_LocalPlayerIndex && !counter && !rank && m_AwardHooks.ReportAchievement)
        m_AwardHooks.ReportAchievement(code, entry);
}
