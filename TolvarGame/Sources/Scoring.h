#pragma once
// The battle's scoring as the game object, the units and the mission scripts report to it.
// It keeps one scene score record per player slot (mission completion, the named score values
// and medals scripts set, the totals) and the scene's scoring controls; the event reports,
// badges and achievement progress stay inert until the scoring screens come.

#include "PlayerSceneScore.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class MVehicle;
class SGameEntity;

class Scoring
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
    virtual ~Scoring() = default;
    Scoring(const Scoring&) = delete;
    Scoring& operator=(const Scoring&) = delete;

    virtual void Init();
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
    // Sets (add: raises by) the slot's count of an achievement or badge.
    void SetAchievement(int slot, const char* name, int32_t count, bool add);

    bool m_SceneEnded = false;
    bool m_Quit = false;
    int m_Clears = 0;

private:
    // The kind's map of a record, const or not.
    template <typename TRecord>
    static auto& MapOf(TRecord& record, Kind kind);

    PlayerSceneScore m_Records[kSlotCount];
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
