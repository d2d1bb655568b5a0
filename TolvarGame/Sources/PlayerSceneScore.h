#pragma once
// One player's score of one scene: whether and when the mission was completed, the named
// score values and medals that mission scripts keep, the kill, damage, loss and usage tables
// the event reports fill, the working tables of the badge and achievement passes, the
// objective results and the totals computed from them. The same type accumulates a mission's
// history in the profile (PlayerMissionScore), one finished scene at a time through Add.
// Category keys are unit categories (0-19), relation keys 0 own, 1 enemy, 2 neutral, 3 unknown.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class LoadInterface;
class SaveInterface;
class ScoreFormulas;

// An own ship that came through a deadly fire or leak, waiting for the next achievement pass.
struct CriticalHit
{
    uint16_t shipId = 0;
    float time = 0.0f;
};

// The damage one attacking unit did to one victim, credited to one slot.
struct DamageTracer
{
    float m_LastHitTime = 0.0f;
    float m_HitDuration = 0.0f;
    float m_Damage = 0.0f;
    float m_TargetHP = 0.0f;
    int32_t m_AttackerCategory = 0;
    int32_t m_TargetCategory = 0;
    int32_t m_KillBulletType = 0;
    int32_t m_PlayerIndex = 0;
    int32_t m_KillerPlayer = -1;
    int32_t m_TorpedoHits = 0;
    bool m_SingleAttacker = true;
    bool m_Friendly = false;
};

class PlayerSceneScore
{
public:
    // Names that differ only in ASCII letter case are one key; the entry keeps the name as
    // first written. Locale-independent.
    struct NameLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using ScoreMap = std::map<std::string, int32_t, NameLess>;
    // [relation][killer's category][victim's category] = kills.
    using KillTable = std::map<int32_t, std::map<int32_t, std::map<int32_t, int32_t>>>;
    // [attacker's category][relation][target's category] = damage points; same shape.
    using DamageTable = KillTable;
    // [relation][category] = count.
    using RelationCounts = std::map<int32_t, std::map<int32_t, int32_t>>;
    // [category] = count or seconds.
    using CategoryCounts = std::map<int32_t, int32_t>;
    using CategoryTimes = std::map<int32_t, float>;
    // [net id] = count or slot.
    using IdTally = std::map<uint16_t, int32_t>;
    using IdList = std::vector<uint16_t>;
    // One objective's result: its id text and 1 completed, 0 not (a count when accumulated).
    struct ObjectiveResult
    {
        std::string id;
        int32_t result = 0;
    };
    // Objective text -> result.
    using ObjectiveMap = std::map<std::string, ObjectiveResult>;

    static constexpr int32_t kRelationOwn = 0;
    static constexpr int32_t kRelationEnemy = 1;
    static constexpr int32_t kRelationNeutral = 2;
    static constexpr int32_t kRelationUnknown = 3;
    static constexpr int32_t kRelationCount = 4;
    // Relation names of the save form, indexed by relation.
    static const char* const RelationNames[kRelationCount];
    // The relation of the name without regard to case; kRelationCount for no relation.
    static int32_t FindRelation(const char* name);
    static constexpr int32_t kFirstPlaneCategory = 7;  // level bomber
    static constexpr int32_t kLastPlaneCategory = 12;  // kamikaze

    struct Totals
    {
        int32_t mission = 0;
        int32_t action = 0;
        int32_t ship = 0;
        int32_t plane = 0;
        int32_t command = 0;
        int32_t badge = 0;
        int32_t total = 0;
    };

    // The completion and total of the play stored per difficulty (accumulated records only).
    struct TotalScore
    {
        int32_t completed = 0;
        int32_t score = 0;
    };
    static constexpr int kDifficultyCount = 3;

    // Resets the record for a new scene; the caller sets difficulty and usedSlot again.
    void Clear();
    // Recomputes the totals and the completed-without-map and without-fighting flags. Without
    // formulas the kill, damage, suicide and badge tables add nothing.
    void Summarize(const ScoreFormulas* formulas = nullptr);
    // Merges a finished scene record into this accumulated one.
    void Add(const PlayerSceneScore& incoming);

    // Enemy planes that the player's own unit shot down.
    int32_t EnemyPlanesShotDown() const;
    // Writes the record's named-key form (the script table "scoring", the profile).
    void Save(SaveInterface& out) const;
    // Reads the named-key form into a fresh record; profiles of version 1 or less hold no
    // readable record and change nothing.
    void Init(LoadInterface& in, int32_t profileVersion);

    // End texts travel in 256-byte fields: longer ones are cut at 255 characters.
    static constexpr size_t kMaxTextLength = 255;
    void SetEndConditionText(const std::string& text) { endConditionText = text.substr(0, kMaxTextLength); }
    void SetUSNVictoryText(const std::string& text) { usnVictoryText = text.substr(0, kMaxTextLength); }
    void SetIJNVictoryText(const std::string& text) { ijnVictoryText = text.substr(0, kMaxTextLength); }

    // Badge codes begin with "BU", "BW", "BM" or "BO", in upper case.
    static bool IsBadgeCode(const std::string& code);
    // a + b clamped to the int32 range.
    static int32_t SaturatingAdd(int32_t a, int32_t b);
    // Truncates toward zero and clamps to the int32 range; NaN gives 0.
    static int32_t ToScore(double value);

    int32_t mission_completed = 0;
    int32_t ranking = 0;
    int32_t difficulty = 0;
    float play_time = 0.0f;
    float completion_time = 0.0f;
    float map_usage = 0.0f;
    ScoreMap missionScoreMap;
    ScoreMap actionScoreMap;
    ScoreMap shipScoreMap;
    ScoreMap planeScoreMap;
    ScoreMap commandScoreMap;
    ScoreMap missionMedals;
    ScoreMap actionMedals;
    // Achievement and badge codes awarded in the scene, with their counts.
    ScoreMap achievements;
    // Rebuilt by every badge and in-game achievement pass.
    ScoreMap badgeProgress;
    ScoreMap achievementProgress;
    DamageTable player_damages;
    DamageTable party_damages;
    KillTable player_kills;
    KillTable party_kills;
    RelationCounts unit_remaining;
    CategoryCounts unit_suicide;
    CategoryCounts soldUnits;
    CategoryCounts spawnedUnits;
    CategoryCounts otherSpawnedUnits;
    CategoryTimes unit_usage;
    ScoreMap weaponBadgeCounters;
    // Each id at most once.
    IdList suicideUnitIds;
    IdList surviveFailureIds;
    // Left as they are by Clear.
    std::vector<CriticalHit> criticalHits;
    std::multimap<uint16_t, float> commandVienTimes;
    int32_t repairuses = 0;
    int32_t formationuses = 0;
    int32_t shipvsShip = 0;
    int32_t islandCapture = 0;
    int32_t multiAlliedGames = 0;
    int32_t multiJapaneseGames = 0;
    int32_t multiHostedGames = 0;
    int32_t multiWins = 0;
    int32_t completedWithoutFighting = 0;
    int32_t completedWithoutMap = 0;
    int32_t criticalHitsDealt = 0;
    // Bit n set: a network game of mode n was won.
    int32_t winnerMode = 0;
    IdTally planeKillTally;
    IdTally shipKillTally;
    IdTally trackedPlanes;
    // Key: the victim's net id in the upper 16 bits, the attacker's in the lower 16.
    std::map<uint32_t, DamageTracer> damageTracers;
    Totals total;
    int32_t allied_party = 0;
    int32_t japanese_party = 0;
    // Losses of party 0 and party 1 by unit type name.
    ScoreMap allied_losses;
    ScoreMap japanese_losses;
    ObjectiveMap allied_primary_objectives;
    ObjectiveMap allied_secondary_objectives;
    ObjectiveMap allied_hidden_objectives;
    ObjectiveMap japanese_primary_objectives;
    ObjectiveMap japanese_secondary_objectives;
    ObjectiveMap japanese_hidden_objectives;
    int32_t usedSlot = 0;
    std::string endConditionText;
    std::string usnVictoryText;
    std::string ijnVictoryText;
    // Left as they are by Clear.
    TotalScore TotalScores[kDifficultyCount];
};
