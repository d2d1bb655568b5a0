#include "Scoring.h"

#include "SGameEntity.h"
#include "TvExtrapolated.h"

Scoring::Scoring()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_Records[slot].usedSlot = slot;
}

void Scoring::Init()
{
    m_IgnoredKills.clear();
}

void Scoring::Move(float seconds)
{
    if (m_RealPlayTimeRunning && !m_Client && seconds > 0.0f)
        m_RealPlayTime += seconds;
}

void Scoring::Clear()
{
    ++m_Clears;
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
        record->Summarize();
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
    int32_t& entry = record->achievements[name];
    entry = add ? PlayerSceneScore::SaturatingAdd(entry, count) : count;
}
