#include "PlayerSceneScore.h"

#include "MUnitCategory.h"
#include "ScoreFormulas.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <cmath>
#include <limits>
#include <memory>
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

bool IsPlaneCategory(int32_t category)
{
    return category >= PlayerSceneScore::kFirstPlaneCategory && category <= PlayerSceneScore::kLastPlaneCategory;
}

void AddInto(int32_t& into, int32_t value)
{
    into = PlayerSceneScore::SaturatingAdd(into, value);
}

template <typename TMap>
void AddMapInto(TMap& into, const TMap& from)
{
    for (const auto& entry : from)
        AddInto(into[entry.first], entry.second);
}

void AddTableInto(PlayerSceneScore::KillTable& into, const PlayerSceneScore::KillTable& from)
{
    for (const auto& a : from)
        for (const auto& b : a.second)
            for (const auto& c : b.second)
                AddInto(into[a.first][b.first][c.first], c.second);
}

void AddObjectivesInto(PlayerSceneScore::ObjectiveMap& into, const PlayerSceneScore::ObjectiveMap& from)
{
    // A new entry keeps an empty id text: only results accumulate.
    for (const auto& entry : from)
        AddInto(into[entry.first].result, entry.second.result);
}

const char* CategoryName(int32_t category)
{
    return category >= 0 && category < UnitCategory::UC_COUNT ? UnitCategory::UCN[category]
                                                              : UnitCategory::UCN[UnitCategory::UC_OTHER];
}

// The relation name of a key; null for a key no name stands for (such an entry is not written).
const char* RelationName(int32_t relation)
{
    return relation >= 0 && relation < PlayerSceneScore::kRelationCount ? PlayerSceneScore::RelationNames[relation]
                                                                        : nullptr;
}

// [relation][category][category] tables (kills).
void SaveKillTable(SaveInterface& out, const char* key, const PlayerSceneScore::KillTable& table)
{
    if (table.empty())
        return;
    out.PushTable(key);
    for (const auto& r : table)
    {
        const char* relation = RelationName(r.first);
        if (relation == nullptr)
            continue;
        out.PushTable(relation);
        for (const auto& a : r.second)
        {
            out.PushTable(CategoryName(a.first));
            for (const auto& b : a.second)
                out.SaveValue(CategoryName(b.first), ScriptValue(static_cast<int>(b.second)));
            out.ExitTable();
        }
        out.ExitTable();
    }
    out.ExitTable();
}

// [category][relation][category] tables (damage).
void SaveDamageTable(SaveInterface& out, const char* key, const PlayerSceneScore::DamageTable& table)
{
    if (table.empty())
        return;
    out.PushTable(key);
    for (const auto& a : table)
    {
        out.PushTable(CategoryName(a.first));
        for (const auto& r : a.second)
        {
            const char* relation = RelationName(r.first);
            if (relation == nullptr)
                continue;
            out.PushTable(relation);
            for (const auto& b : r.second)
                out.SaveValue(CategoryName(b.first), ScriptValue(static_cast<int>(b.second)));
            out.ExitTable();
        }
        out.ExitTable();
    }
    out.ExitTable();
}

void SaveObjectives(SaveInterface& out, const char* key, const PlayerSceneScore::ObjectiveMap& map)
{
    if (map.empty())
        return;
    out.PushTable(key);
    for (const auto& entry : map)
    {
        out.PushTable(entry.first.c_str());
        out.SaveValue(entry.second.id.c_str(), ScriptValue(static_cast<int>(entry.second.result)));
        out.ExitTable();
    }
    out.ExitTable();
}

// Enters the table under the key; a missing key or one that is no table is left at once.
bool EnterIfTable(LoadInterface& in, const ScriptKey& key)
{
    if (in.EnterTable(key))
        return true;
    in.ExitTable();
    return false;
}

// The text keys of the current table; keys of other kinds are outside the form and skipped.
std::vector<std::string> TextKeys(LoadInterface& in)
{
    auto keys = std::make_unique<ScriptKeySet>();
    const int count = in.GetKeySet(*keys);
    std::vector<std::string> names;
    for (int i = 0; i < count && i < ScriptKeySet::kCapacity; ++i)
        if (keys->m_Keys[i].m_Type == ScriptKey::KEY_STRING)
            names.emplace_back(keys->m_Keys[i].m_Str.GetText() != nullptr ? keys->m_Keys[i].m_Str.GetText() : "");
    return names;
}

int32_t CategoryOf(const std::string& name)
{
    return UnitCategory::FindUnitCategory(Orn::tString<char>(name.c_str()));
}

// Loads every text key of the current table as int into the map, replacing existing values.
void LoadScoreMap(LoadInterface& in, PlayerSceneScore::ScoreMap& map)
{
    for (const std::string& name : TextKeys(in))
    {
        int value = 0;
        in.LoadValue(name.c_str(), value);
        map[name] = value;
    }
}

// Reads a three-level table; outerIsRelation picks the kill shape, else the damage shape.
// Entries under an unknown relation name are dropped.
void LoadThreeLevels(LoadInterface& in, PlayerSceneScore::KillTable& table, bool outerIsRelation)
{
    for (const std::string& outer : TextKeys(in))
    {
        if (!EnterIfTable(in, outer.c_str()))
            continue;
        const int32_t first = outerIsRelation ? PlayerSceneScore::FindRelation(outer.c_str()) : CategoryOf(outer);
        for (const std::string& middle : TextKeys(in))
        {
            if (!EnterIfTable(in, middle.c_str()))
                continue;
            const int32_t second =
                outerIsRelation ? CategoryOf(middle) : PlayerSceneScore::FindRelation(middle.c_str());
            const int32_t relation = outerIsRelation ? first : second;
            for (const std::string& inner : TextKeys(in))
            {
                int value = 0;
                in.LoadValue(inner.c_str(), value);
                if (relation < PlayerSceneScore::kRelationCount)
                    table[first][second][CategoryOf(inner)] = value;
            }
            in.ExitTable();
        }
        in.ExitTable();
    }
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

bool PlayerSceneScore::IsBadgeCode(const std::string& code)
{
    if (code.size() < 2 || code[0] != 'B')
        return false;
    return code[1] == 'U' || code[1] == 'W' || code[1] == 'M' || code[1] == 'O';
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

const char* const PlayerSceneScore::RelationNames[kRelationCount] = {"OWN", "ENEMY", "NEUTRAL", "UNKNOWN"};

int32_t PlayerSceneScore::FindRelation(const char* name)
{
    if (name == nullptr)
        return kRelationCount;
    for (int32_t r = 0; r < kRelationCount; ++r)
    {
        const char* a = name;
        const char* b = RelationNames[r];
        while (*a != '\0' && ScoreNameLower(*a) == ScoreNameLower(*b))
        {
            ++a;
            ++b;
        }
        if (*a == '\0' && *b == '\0')
            return r;
    }
    return kRelationCount;
}

void PlayerSceneScore::Clear()
{
    mission_completed = 0;
    ranking = 0;
    difficulty = 0;
    play_time = 0.0f;
    completion_time = 0.0f;
    map_usage = 0.0f;
    total = Totals{};
    for (int32_t* counter : {&multiAlliedGames, &multiJapaneseGames, &allied_party, &japanese_party, &usedSlot,
                             &multiHostedGames, &multiWins, &completedWithoutFighting, &completedWithoutMap,
                             &repairuses, &formationuses, &shipvsShip, &islandCapture, &criticalHitsDealt,
                             &winnerMode})
        *counter = 0;
    for (ScoreMap* map : {&missionScoreMap, &actionScoreMap, &shipScoreMap, &planeScoreMap, &commandScoreMap,
                          &missionMedals, &actionMedals, &allied_losses, &japanese_losses, &badgeProgress,
                          &weaponBadgeCounters, &achievements, &achievementProgress})
        map->clear();
    for (ObjectiveMap* map : {&allied_primary_objectives, &allied_secondary_objectives, &allied_hidden_objectives,
                              &japanese_primary_objectives, &japanese_secondary_objectives,
                              &japanese_hidden_objectives})
        map->clear();
    for (KillTable* table : {&player_kills, &party_kills, &player_damages, &party_damages})
        table->clear();
    for (CategoryCounts* table : {&unit_suicide, &soldUnits, &spawnedUnits, &otherSpawnedUnits})
        table->clear();
    for (IdTally* tally : {&planeKillTally, &shipKillTally, &trackedPlanes})
        tally->clear();
    unit_remaining.clear();
    unit_usage.clear();
    suicideUnitIds.clear();
    surviveFailureIds.clear();
    commandVienTimes.clear();
    damageTracers.clear();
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

void PlayerSceneScore::Summarize(const ScoreFormulas* formulas)
{
    const int32_t kept = total.total;
    total = Totals{};
    total.total = kept;
    if (formulas != nullptr)
    {
        // Party damage splits by the attacker's category, party kills by the victim's.
        for (const auto& a : party_damages)
            for (const auto& r : a.second)
                for (const auto& t : r.second)
                    AddInto(IsPlaneCategory(a.first) ? total.plane : total.ship,
                            formulas->GetDamageScore(a.first, t.first, r.first, t.second, difficulty, false));
        for (const auto& a : player_damages)
            for (const auto& r : a.second)
                for (const auto& t : r.second)
                    AddInto(total.action,
                            formulas->GetDamageScore(a.first, t.first, r.first, t.second, difficulty, false));
        for (const auto& r : player_kills)
            for (const auto& k : r.second)
                for (const auto& v : k.second)
                    AddInto(total.action, formulas->GetKillScore(r.first, k.first, v.first,
                                                                 static_cast<float>(v.second), difficulty, false));
        for (const auto& r : party_kills)
            for (const auto& k : r.second)
                for (const auto& v : k.second)
                    AddInto(IsPlaneCategory(v.first) ? total.plane : total.ship,
                            formulas->GetKillScore(r.first, k.first, v.first, static_cast<float>(v.second),
                                                   difficulty, false));
        // Truncated per attack, then multiplied by the count.
        for (const auto& s : unit_suicide)
            AddInto(total.plane, ToScore(static_cast<double>(s.second) *
                                         formulas->GetSuicideScore(s.first, difficulty, ranking)));
    }
    if (mission_completed != 0)
    {
        if (map_usage == 0.0f)
            completedWithoutMap = 1;
        if (player_kills.empty() && player_damages.empty())
            completedWithoutFighting = 1;
    }
    AddInto(total.mission, ScoreMapSum(missionScoreMap));
    AddInto(total.action, ScoreMapSum(actionScoreMap));
    AddInto(total.ship, ScoreMapSum(shipScoreMap));
    AddInto(total.plane, ScoreMapSum(planeScoreMap));
    AddInto(total.command, ScoreMapSum(commandScoreMap));
    if (formulas != nullptr)
        for (const auto& award : achievements)
            if (IsBadgeCode(award.first))
            {
                const int32_t points = formulas->GetAwardScore(award.first);
                if (points > 0)
                    AddInto(total.badge, points);
            }
    int32_t sum = 0;
    for (int32_t part : {total.mission, total.action, total.ship, total.plane, total.command, total.badge})
        sum = SaturatingAdd(sum, part);
    total.total = sum;
}

void PlayerSceneScore::Add(const PlayerSceneScore& incoming)
{
    // The stored play of a difficulty changes only for a better completion with a higher total.
    if (incoming.difficulty >= 0 && incoming.difficulty < kDifficultyCount)
    {
        TotalScore& stored = TotalScores[incoming.difficulty];
        if (stored.completed < incoming.mission_completed && stored.score < incoming.total.total)
        {
            stored.score = incoming.total.total;
            stored.completed = incoming.mission_completed;
        }
    }
    if (incoming.mission_completed != 0)
    {
        ranking = ranking > incoming.ranking ? ranking : incoming.ranking;
        winnerMode |= incoming.winnerMode;
        AddInto(completedWithoutMap, incoming.completedWithoutMap);
    }
    AddInto(mission_completed, incoming.mission_completed);
    difficulty = incoming.difficulty;
    play_time += incoming.play_time;
    completion_time += incoming.completion_time;

    AddMapInto(missionScoreMap, incoming.missionScoreMap);
    AddMapInto(actionScoreMap, incoming.actionScoreMap);
    AddMapInto(planeScoreMap, incoming.planeScoreMap);
    AddMapInto(shipScoreMap, incoming.shipScoreMap);
    AddMapInto(commandScoreMap, incoming.commandScoreMap);
    AddMapInto(missionMedals, incoming.missionMedals);
    AddMapInto(actionMedals, incoming.actionMedals);

    AddTableInto(player_kills, incoming.player_kills);
    AddTableInto(party_kills, incoming.party_kills);
    AddTableInto(player_damages, incoming.player_damages);
    AddTableInto(party_damages, incoming.party_damages);
    for (const auto& entry : incoming.unit_usage)
        unit_usage[entry.first] += entry.second;
    AddMapInto(unit_suicide, incoming.unit_suicide);
    for (const auto& r : incoming.unit_remaining)
        AddMapInto(unit_remaining[r.first], r.second);

    map_usage += incoming.map_usage;
    AddInto(total.mission, incoming.total.mission);
    AddInto(total.action, incoming.total.action);
    AddInto(total.ship, incoming.total.ship);
    AddInto(total.plane, incoming.total.plane);
    AddInto(total.command, incoming.total.command);
    AddInto(total.badge, incoming.total.badge);
    AddInto(total.total, incoming.total.total);
    AddInto(allied_party, incoming.allied_party);
    AddInto(japanese_party, incoming.japanese_party);

    AddMapInto(allied_losses, incoming.allied_losses);
    AddMapInto(japanese_losses, incoming.japanese_losses);

    AddObjectivesInto(allied_primary_objectives, incoming.allied_primary_objectives);
    AddObjectivesInto(allied_secondary_objectives, incoming.allied_secondary_objectives);
    AddObjectivesInto(allied_hidden_objectives, incoming.allied_hidden_objectives);
    AddObjectivesInto(japanese_primary_objectives, incoming.japanese_primary_objectives);
    AddObjectivesInto(japanese_secondary_objectives, incoming.japanese_secondary_objectives);
    AddObjectivesInto(japanese_hidden_objectives, incoming.japanese_hidden_objectives);

    AddInto(multiAlliedGames, incoming.multiAlliedGames);
    AddInto(multiJapaneseGames, incoming.multiJapaneseGames);
    AddInto(multiHostedGames, incoming.multiHostedGames);
    AddInto(completedWithoutFighting, incoming.completedWithoutFighting);
    AddInto(multiWins, incoming.multiWins);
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

    out.PushTable("trace");
    SaveKillTable(out, "player_kills", player_kills);
    SaveDamageTable(out, "player_damages", player_damages);
    SaveKillTable(out, "party_kills", party_kills);
    SaveDamageTable(out, "party_damages", party_damages);
    if (!unit_remaining.empty())
    {
        out.PushTable("unit_remaining");
        for (const auto& r : unit_remaining)
        {
            const char* relation = RelationName(r.first);
            if (relation == nullptr)
                continue;
            out.PushTable(relation);
            for (const auto& c : r.second)
                out.SaveValue(CategoryName(c.first), ScriptValue(static_cast<int>(c.second)));
            out.ExitTable();
        }
        out.ExitTable();
    }
    if (!unit_suicide.empty())
    {
        out.PushTable("unit_suicide");
        for (const auto& c : unit_suicide)
            out.SaveValue(CategoryName(c.first), ScriptValue(static_cast<int>(c.second)));
        out.ExitTable();
    }
    if (!unit_usage.empty())
    {
        out.PushTable("unit_usage");
        for (const auto& c : unit_usage)
            if (c.second != 0.0f)
                out.SaveValue(CategoryName(c.first), ScriptValue(c.second));
        out.ExitTable();
    }
    out.ExitTable();

    out.PushTable("objective");
    if (allied_party != 0)
        out.SaveValue("allied_party", ScriptValue(static_cast<int>(allied_party)));
    if (japanese_party != 0)
        out.SaveValue("japanese_party", ScriptValue(static_cast<int>(japanese_party)));
    SaveScoreMap(out, "allied_losses", allied_losses);
    SaveScoreMap(out, "japanese_losses", japanese_losses);
    SaveObjectives(out, "allied_primary_objectives", allied_primary_objectives);
    SaveObjectives(out, "allied_secondary_objectives", allied_secondary_objectives);
    SaveObjectives(out, "allied_hidden_objectives", allied_hidden_objectives);
    SaveObjectives(out, "japanese_primary_objectives", japanese_primary_objectives);
    SaveObjectives(out, "japanese_secondary_objectives", japanese_secondary_objectives);
    SaveObjectives(out, "japanese_hidden_objectives", japanese_hidden_objectives);
    out.ExitTable();

    out.SaveValue("map_usage", ScriptValue(map_usage));
    out.SaveValue("usedSlot", ScriptValue(static_cast<int>(usedSlot)));
}

void PlayerSceneScore::Init(LoadInterface& in, int32_t profileVersion)
{
    // Profiles before version 2 stored the record in a form this reader does not know.
    if (profileVersion <= 1)
        return;
    in.LoadValue("play_time", play_time);
    int value = 0;
    in.LoadValue("mission_completed", value, ScriptValue(0));
    mission_completed = value;
    in.LoadValue("ranking", value, ScriptValue(0));
    ranking = value;
    in.LoadValue("completion_time", completion_time, ScriptValue(0.0f));
    in.LoadValue("difficulty", value, ScriptValue(0));
    difficulty = value;

    if (EnterIfTable(in, "TotalScores"))
    {
        for (int d = 0; d < kDifficultyCount; ++d)
        {
            if (!EnterIfTable(in, d))
                continue;
            in.LoadValue("completed", TotalScores[d].completed);
            in.LoadValue("score", TotalScores[d].score);
            in.ExitTable();
        }
        in.LoadValue("winnerMode", winnerMode);
        in.ExitTable();
    }
    if (EnterIfTable(in, "total"))
    {
        for (auto& t : {std::make_pair("mission", &total.mission), std::make_pair("action", &total.action),
                        std::make_pair("ship", &total.ship), std::make_pair("plane", &total.plane),
                        std::make_pair("command", &total.command), std::make_pair("badge", &total.badge),
                        std::make_pair("total", &total.total)})
            in.LoadValue(t.first, *t.second);
        in.ExitTable();
    }
    if (EnterIfTable(in, "ScoreMaps"))
    {
        const std::pair<const char*, ScoreMap*> maps[] = {
            {"mission", &missionScoreMap}, {"action", &actionScoreMap},         {"ship", &shipScoreMap},
            {"plane", &planeScoreMap},     {"command", &commandScoreMap},       {"actionMedals", &actionMedals},
            {"missionMedals", &missionMedals},
        };
        for (const auto& m : maps)
            if (EnterIfTable(in, m.first))
            {
                LoadScoreMap(in, *m.second);
                in.ExitTable();
            }
        in.ExitTable();
    }
    // A record without "trace" is not one we wrote: its tables read as empty.
    if (EnterIfTable(in, "trace"))
    {
        const std::pair<const char*, KillTable*> kills[] = {{"player_kills", &player_kills},
                                                            {"party_kills", &party_kills}};
        for (const auto& k : kills)
            if (EnterIfTable(in, k.first))
            {
                LoadThreeLevels(in, *k.second, true);
                in.ExitTable();
            }
        const std::pair<const char*, DamageTable*> damages[] = {{"player_damages", &player_damages},
                                                                {"party_damages", &party_damages}};
        for (const auto& d : damages)
            if (EnterIfTable(in, d.first))
            {
                LoadThreeLevels(in, *d.second, false);
                in.ExitTable();
            }
        if (EnterIfTable(in, "unit_remaining"))
        {
            for (const std::string& name : TextKeys(in))
            {
                const int32_t relation = FindRelation(name.c_str());
                if (!EnterIfTable(in, name.c_str()))
                    continue;
                for (const std::string& category : TextKeys(in))
                {
                    int count = 0;
                    in.LoadValue(category.c_str(), count);
                    if (relation < kRelationCount)
                        unit_remaining[relation][CategoryOf(category)] = count;
                }
                in.ExitTable();
            }
            in.ExitTable();
        }
        if (EnterIfTable(in, "unit_suicide"))
        {
            for (const std::string& category : TextKeys(in))
            {
                int count = 0;
                in.LoadValue(category.c_str(), count);
                unit_suicide[CategoryOf(category)] = count;
            }
            in.ExitTable();
        }
        if (EnterIfTable(in, "unit_usage"))
        {
            for (const std::string& category : TextKeys(in))
            {
                float seconds = 0.0f;
                in.LoadValue(category.c_str(), seconds);
                unit_usage[CategoryOf(category)] = seconds;
            }
            in.ExitTable();
        }
        in.ExitTable();
    }
    if (EnterIfTable(in, "objective"))
    {
        if (in.KeyExists("allied_party"))
        {
            in.LoadValue("allied_party", value, ScriptValue(0));
            allied_party = value;
        }
        if (in.KeyExists("japanese_party"))
        {
            in.LoadValue("japanese_party", value, ScriptValue(0));
            japanese_party = value;
        }
        const std::pair<const char*, ScoreMap*> losses[] = {{"allied_losses", &allied_losses},
                                                            {"japanese_losses", &japanese_losses}};
        for (const auto& l : losses)
            if (EnterIfTable(in, l.first))
            {
                LoadScoreMap(in, *l.second);
                in.ExitTable();
            }
        const std::pair<const char*, ObjectiveMap*> objectives[] = {
            {"allied_primary_objectives", &allied_primary_objectives},
            {"allied_secondary_objectives", &allied_secondary_objectives},
            {"allied_hidden_objectives", &allied_hidden_objectives},
            {"japanese_primary_objectives", &japanese_primary_objectives},
            {"japanese_secondary_objectives", &japanese_secondary_objectives},
            {"japanese_hidden_objectives", &japanese_hidden_objectives},
        };
        for (const auto& o : objectives)
        {
            if (!EnterIfTable(in, o.first))
                continue;
            for (const std::string& text : TextKeys(in))
            {
                if (!EnterIfTable(in, text.c_str()))
                    continue;
                // The form holds one id; with more, the one read last wins.
                for (const std::string& id : TextKeys(in))
                {
                    int result = 0;
                    in.LoadValue(id.c_str(), result);
                    ObjectiveResult& entry = (*o.second)[text];
                    entry.id = id;
                    entry.result = result;
                }
                in.ExitTable();
            }
            in.ExitTable();
        }
        in.ExitTable();
    }
    in.LoadValue("map_usage", map_usage);
    in.LoadValue("usedSlot", usedSlot);
}
