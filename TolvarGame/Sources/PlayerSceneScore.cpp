#include "PlayerSceneScore.h"

#include "System/SaveInterface.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{

char ScoreNameLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int32_t ScoreMapSum(const PlayerSceneScore::ScoreMap& map)
{
    int32_t sum = 0;
    for (const auto& entry : map)
        sum = PlayerSceneScore::SaturatingAdd(sum, entry.second);
    return sum;
}

// A score table under its key: only when it has entries, and only its entries that are not 0.
void SaveScoreMap(SaveInterface& out, const char* key, const PlayerSceneScore::ScoreMap& map)
{
    if (map.empty())
        return;
    out.PushTable(key);
    for (const auto& entry : map)
        if (entry.second != 0)
            out.SaveValue(entry.first.c_str(), ScriptValue(static_cast<int>(entry.second)));
    out.ExitTable();
}

} // namespace

bool PlayerSceneScore::NameLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned char x = static_cast<unsigned char>(ScoreNameLower(a[i]));
        const unsigned char y = static_cast<unsigned char>(ScoreNameLower(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

int32_t PlayerSceneScore::SaturatingAdd(int32_t a, int32_t b)
{
    return ToScore(static_cast<double>(a) + static_cast<double>(b));
}

int32_t PlayerSceneScore::ToScore(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::trunc(value));
}

void PlayerSceneScore::Clear()
{
    mission_completed = 0;
    ranking = 0;
    difficulty = 0;
    play_time = 0.0f;
    completion_time = 0.0f;
    map_usage = 0.0f;
    for (ScoreMap* map : {&missionScoreMap, &actionScoreMap, &shipScoreMap, &planeScoreMap, &commandScoreMap,
                          &missionMedals, &actionMedals})
        map->clear();
    achievements.clear();
    player_kills.clear();
    allied_losses.clear();
    japanese_losses.clear();
    completedWithoutMap = 0;
    total = Totals{};
    winnerMode = 0;
    usedSlot = 0;
    endConditionText.clear();
    usnVictoryText.clear();
    ijnVictoryText.clear();
}

int32_t PlayerSceneScore::EnemyPlanesShotDown() const
{
    const auto enemy = player_kills.find(kRelationEnemy);
    if (enemy == player_kills.end())
        return 0;
    int32_t sum = 0;
    for (const auto& killer : enemy->second)
        for (const auto& victim : killer.second)
            if (victim.first >= kFirstPlaneCategory && victim.first <= kLastPlaneCategory)
                sum = SaturatingAdd(sum, victim.second);
    return sum;
}

void PlayerSceneScore::Summarize()
{
    // The event tables that feed the action, ship, plane and badge totals are not kept yet:
    // those parts start at zero.
    total = Totals{};
    if (mission_completed != 0 && map_usage == 0.0f)
        completedWithoutMap = 1;
    total.mission = ScoreMapSum(missionScoreMap);
    total.action = ScoreMapSum(actionScoreMap);
    total.ship = ScoreMapSum(shipScoreMap);
    total.plane = ScoreMapSum(planeScoreMap);
    total.command = ScoreMapSum(commandScoreMap);
    int32_t sum = 0;
    for (int32_t part : {total.mission, total.action, total.ship, total.plane, total.command, total.badge})
        sum = SaturatingAdd(sum, part);
    total.total = sum;
}

void PlayerSceneScore::Save(SaveInterface& out) const
{
    out.SaveValue("play_time", ScriptValue(play_time));
    if (mission_completed != 0)
    {
        out.SaveValue("mission_completed", ScriptValue(static_cast<int>(mission_completed)));
        if (ranking != 0)
            out.SaveValue("ranking", ScriptValue(static_cast<int>(ranking)));
        if (completion_time != 0.0f)
            out.SaveValue("completion_time", ScriptValue(completion_time));
    }
    if (difficulty != 0)
        out.SaveValue("difficulty", ScriptValue(static_cast<int>(difficulty)));

    out.PushTable("TotalScores");
    for (int d = 0; d < kDifficultyCount; ++d)
    {
        out.PushTable(d);
        out.SaveValue("completed", ScriptValue(static_cast<int>(TotalScores[d].completed)));
        out.SaveValue("score", ScriptValue(static_cast<int>(TotalScores[d].score)));
        out.ExitTable();
    }
    out.SaveValue("winnerMode", ScriptValue(static_cast<int>(winnerMode)));
    out.ExitTable();

    out.PushTable("total");
    const std::pair<const char*, int32_t> totals[] = {
        {"mission", total.mission}, {"action", total.action}, {"ship", total.ship},   {"plane", total.plane},
        {"command", total.command}, {"badge", total.badge},   {"total", total.total},
    };
    for (const auto& t : totals)
        out.SaveValue(t.first, ScriptValue(static_cast<int>(t.second)));
    out.ExitTable();

    out.PushTable("ScoreMaps");
    SaveScoreMap(out, "mission", missionScoreMap);
    SaveScoreMap(out, "action", actionScoreMap);
    SaveScoreMap(out, "plane", planeScoreMap);
    SaveScoreMap(out, "ship", shipScoreMap);
    SaveScoreMap(out, "command", commandScoreMap);
    SaveScoreMap(out, "actionMedals", actionMedals);
    SaveScoreMap(out, "missionMedals", missionMedals);
    out.ExitTable();

    // The event traces and objective results are not kept yet: their tables stay empty.
    out.PushTable("trace");
    out.ExitTable();
    out.PushTable("objective");
    out.ExitTable();

    out.SaveValue("map_usage", ScriptValue(map_usage));
    out.SaveValue("usedSlot", ScriptValue(static_cast<int>(usedSlot)));
}
