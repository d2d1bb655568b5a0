#pragma once
// One player's score of one scene: whether and when the mission was completed, the named
// score values and medals that mission scripts keep, and the totals computed from them.

#include <cstdint>
#include <map>
#include <string>

class SaveInterface;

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
    static constexpr int32_t kRelationEnemy = 1;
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
    // Recomputes the totals and the completed-without-map flag from the score tables.
    void Summarize();

    // Enemy planes that the player's own unit shot down.
    int32_t EnemyPlanesShotDown() const;
    // Writes the record's named-key form (the script table "scoring", the profile).
    void Save(SaveInterface& out) const;

    // End texts travel in 256-byte fields: longer ones are cut at 255 characters.
    static constexpr size_t kMaxTextLength = 255;
    void SetEndConditionText(const std::string& text) { endConditionText = text.substr(0, kMaxTextLength); }
    void SetUSNVictoryText(const std::string& text) { usnVictoryText = text.substr(0, kMaxTextLength); }
    void SetIJNVictoryText(const std::string& text) { ijnVictoryText = text.substr(0, kMaxTextLength); }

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
    KillTable player_kills;
    int32_t completedWithoutMap = 0;
    Totals total;
    int32_t winnerMode = 0;
    int32_t usedSlot = 0;
    // Losses of party 0 and party 1 by unit type name.
    ScoreMap allied_losses;
    ScoreMap japanese_losses;
    std::string endConditionText;
    std::string usnVictoryText;
    std::string ijnVictoryText;
    // Left as they are by Clear.
    TotalScore TotalScores[kDifficultyCount];
};
