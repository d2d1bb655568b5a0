#pragma once
// The battle's scoring as the game object, the units and the mission scripts report to it.
// It keeps one scene score record per player slot (mission completion, the named score values
// and medals scripts set, the totals) and the scene's scoring controls; the event reports,
// badges and achievement progress stay inert until the scoring screens come. Its point tables
// and multipliers come from "Scripts\datatables\Scoring.lua", read once by Init.

#include "PlayerSceneScore.h"
#include "ScoreFormulas.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class MVehicle;
class SGameEntity;

class Scoring : public ScoreFormulas
{
public:
    static constexpr int kSlotCount = 8;

    // The score kinds that scripts keep by name.
    enum class Kind
    {
        Mission,
        Action,
        Ship,
        Plane,
        Command,
    };
    enum class Medal
    {
        Mission,
        Action,
    };

    Scoring();
    ~Scoring() override = default;
    Scoring(const Scoring&) = delete;
    Scoring& operator=(const Scoring&) = delete;

    // Reads the point tables and multipliers and clears the scene state. A missing or broken
    // file leaves the tables empty (every formula scores 0) and logs why.
    virtual void Init();
    // Reads the tables from the data file of that name; false when it did not run or holds no
    // table "Scoring".
    bool LoadTables(const char* fileName);

    // [category][category] = points.
    using PairTable = std::map<int32_t, std::map<int32_t, float>>;
    // The data table's values, as read by LoadTables.
    struct Tables
    {
        PairTable kill;
        PairTable damage;
        std::map<int32_t, float> remaining;
        float allyKillMultiplier = 0.0f;
        float allyHitMultiplier = 0.0f;
        float allyDamageMultiplier = 0.0f;
        float neutralKillMultiplier = 0.0f;
        float neutralHitMultiplier = 0.0f;
        float neutralDamageMultiplier = 0.0f;
        float remainingMultiplier = 0.0f;
        float suicideMultiplier = 0.0f;
        float commandMapUsageMultiplier = 0.0f;
        float commandVienTimeLimit = 0.0f;
        float inGameScoreUpdateTimeInterval = 1.0f;
        float reCalcTimeInterval = 5.0f;
        float actionScoreMultiplier = 1.0f;
        float skirmishScoreMultiplier = 1.0f;
    };
    const Tables& GetTables() const { return m_Tables; }
    void SetTables(const Tables& tables) { m_Tables = tables; }

    // The formulas: single-precision products in a fixed order, truncated toward zero.
    int32_t GetKillScore(int32_t relation, int32_t killer, int32_t victim, float count, int32_t difficulty,
                         bool skirmish) const override;
    int32_t GetDamageScore(int32_t attacker, int32_t target, int32_t relation, int32_t damage, int32_t difficulty,
                           bool skirmish) const override;
    int32_t GetRemainingScore(int32_t category, int32_t difficulty) const;
    int32_t GetSuicideScore(int32_t category, int32_t difficulty, int32_t factor) const override;
    int32_t GetMapScore(float usage) const;
    int32_t GetAwardScore(const std::string& code) const override;
    // Where award definitions answer their "Score"; none known until it is set.
    void SetAwardScoreLookup(std::function<int32_t(const std::string&)> lookup) { m_AwardScore = std::move(lookup); }
    // The score multiplier of a difficulty index; 1.0 where the list has none.
    float DifficultyMultiplier(int32_t difficulty) const;
    // Advances the real play time while its clock runs (never on a network client).
    virtual void Move(float seconds);
    // Clears all records, the ignored-losses flag; keeps the final scoring function name,
    // the real play time and the cleared-score marks.
    virtual void Clear();
    virtual void SceneStarted();
    // Runs once per scene; later calls are ignored.
    virtual void SceneEnded(bool quit);
    // The player used the vehicle for the given seconds.
    virtual void ReportUsage(int player, MVehicle* vehicle, float seconds)
    {
        (void)player;
        (void)vehicle;
        (void)seconds;
    }
    // A profile of the earlier game of the family on this machine; none on this one.
    static bool CheckPrevProfile() { return false; }

    // The record of a slot; null outside 0-7.
    PlayerSceneScore* Record(int slot);
    const PlayerSceneScore* Record(int slot) const;

    // Scene setup the game object gives at scene start: the difficulty of each record,
    // whether this machine is a network client and the level whose score multiplier applies.
    void SetSceneSetup(int32_t difficulty, bool client, int multiplierLevel);
    // One factor per difficulty level; a level without one reads 1.0.
    void SetScoreMultipliers(const std::vector<float>& multipliers) { m_ScoreMultipliers = multipliers; }
    float ScoreMultiplier() const;

    // How the final scoring function is called: the game object runs it in its script host.
    // It is not called for a quit scene, on a network client or for an empty name.
    void SetFinalScoringCaller(std::function<void(const std::string&)> caller)
    {
        m_FinalScoringCaller = std::move(caller);
    }
    void SetFinalScoringFunctionName(const char* name) { m_FinalScoringFunction = name != nullptr ? name : ""; }
    const std::string& GetFinalScoringFunctionName() const { return m_FinalScoringFunction; }
    bool RealPlayTimeRunning(bool running);
    float GetRealPlayTime() const { return m_RealPlayTime; }
    // Marks the slot's mission completed or not; a change to completed stamps the time.
    void SetMissionCompleted(int slot, bool completed, float simulationTime);
    void SetRanking(int slot, int32_t ranking);
    // Recomputes the slot's totals.
    void Summarize(int slot);
    // The slot's grand total from its last summary; 0 outside 0-7.
    int32_t GetTotalMissionScore(int slot) const;
    // Clears one slot's record, keeping its difficulty and slot, and marks it cleared.
    void ClearPlayerScore(int slot);
    bool IsScoreCleared(int slot) const;
    void IgnorePlayersPartyLosses() { m_IgnorePartyLosses = true; }
    bool IgnoresPlayersPartyLosses() const { return m_IgnorePartyLosses; }
    // Kills whose scoring entity (a plane's squadron, a vehicle's convoy) is in this set score
    // nothing. Emptied by Init, Clear and each scene start; a null entity is never added.
    void IgnoreEntityKill(const SGameEntity* entity);
    bool IsKillIgnored(const SGameEntity* entity) const;
    size_t IgnoredKillCount() const { return m_IgnoredKills.size(); }
    // Adds count to the name's entry of the party's loss tally (party 0 or 1) in every slot's
    // record, saturating; another party changes nothing.
    void AddPartyLossTrick(int party, const char* name, int32_t count);

    // Named score values: setters and adders create the entry, getters never do. Sums
    // saturate; mission values are scaled by the score multiplier.
    void SetScore(Kind kind, int slot, const char* name, int32_t value);
    void AddScore(Kind kind, int slot, const char* name, int32_t value);
    int32_t GetScore(Kind kind, int slot, const char* name) const;
    void SetMedal(Medal kind, int slot, const char* name, bool awarded);
    // Sets (add: raises by) the slot's count of an achievement or badge, then passes the award
    // on: to the remote player's machine when the hook sends it there; else a badge new to the
    // slot shows its medal, and another award new to the own slot is reported (progress
    // counters "Counter..." and the short "RANK" codes excepted).
    void SetAchievement(int slot, const char* name, int32_t count, bool add);
    // Where awards go beyond the record; an unset hook does nothing (and sends nothing).
    struct AwardHooks
    {
        // Sends the award to the slot's remote player; true when it was sent.
        std::function<bool(int slot, const std::string& name, int32_t count)> SendToRemote;
        std::function<void(const std::string& name)> ShowMedal;
        std::function<void(const std::string& name, int32_t count)> ReportAchievement;
    };
    AwardHooks& Hooks() { return m_AwardHooks; }
    // The slot of this machine's player.
    void SetLocalPlayerIndex(int slot) { m_LocalPlayerIndex = slot; }
    int GetLocalPlayerIndex() const { return m_LocalPlayerIndex; }

    bool m_SceneEnded = false;
    bool m_Quit = false;
    int m_Clears = 0;

private:
    // Clears the records, the ignored-losses flag and the ignored kills.
    void ResetScene();
    // The kind's map of a record, const or not.
    template <typename TRecord>
    static auto& MapOf(TRecord& record, Kind kind);

    PlayerSceneScore m_Records[kSlotCount];
    Tables m_Tables;
    AwardHooks m_AwardHooks;
    int m_LocalPlayerIndex = 0;
    std::function<int32_t(const std::string&)> m_AwardScore;
    bool m_Cleared[kSlotCount] = {};
    std::vector<float> m_ScoreMultipliers;
    std::string m_FinalScoringFunction;
    std::function<void(const std::string&)> m_FinalScoringCaller;
    float m_RealPlayTime = 0.0f;
    bool m_RealPlayTimeRunning = false;
    bool m_IgnorePartyLosses = false;
    // By address and id, compared and never followed: a unit deleted mid-scene whose address
    // comes back for a new unit matches only if the id comes back too.
    std::set<std::pair<const SGameEntity*, uint16_t>> m_IgnoredKills;
    bool m_Client = false;
    int32_t m_Difficulty = 0;
    int m_MultiplierLevel = 0;
};
