// The scene score record's summary over its event tables and the merge of finished scenes
// into a mission's history.
#include "PlayerMissionScore.h"
#include "PlayerSceneScore.h"
#include "ScoreFormulas.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

// Points that show which formula and which arguments produced them.
class FixedFormulas : public ScoreFormulas
{
public:
    int32_t GetKillScore(int32_t relation, int32_t, int32_t victim, float count, int32_t difficulty,
                         bool skirmish) const override
    {
        lastKillSkirmish = skirmish;
        return static_cast<int32_t>(count * 100.0f) + victim + relation * 1000 + difficulty * 10000;
    }
    int32_t GetDamageScore(int32_t, int32_t, int32_t, int32_t damage, int32_t, bool) const override
    {
        return damage * 2;
    }
    int32_t GetSuicideScore(int32_t, int32_t, int32_t factor) const override { return 7 * (factor == 0 ? 1 : factor); }
    int32_t GetAwardScore(const std::string& code) const override
    {
        if (code == "BU_DM")
            return 30;
        if (code == "BO_SC")
            return 20;
        if (code == "BM_NEG" || code == "bu_dm" || code == "GA_AE" || code == "RANK_FR" || code == "B")
            return code == "BM_NEG" ? -50 : 1000;
        return 0;
    }
    mutable bool lastKillSkirmish = true;
};

constexpr int32_t kDestroyer = 1;
constexpr int32_t kFighter = 10;
constexpr int32_t kEnemy = PlayerSceneScore::kRelationEnemy;

} // namespace

TEST(SceneScoreSummary, AnEmptyRecordSummarizesToZeroAndACompletedOneSetsBothFlags)
{
    const FixedFormulas formulas;
    PlayerSceneScore record;
    record.Summarize(&formulas);
    EXPECT_EQ(record.total.total, 0);
    EXPECT_EQ(record.completedWithoutMap, 0);
    EXPECT_EQ(record.completedWithoutFighting, 0);

    record.mission_completed = 1;
    record.Summarize(&formulas);
    EXPECT_EQ(record.total.total, 0);
    EXPECT_EQ(record.completedWithoutMap, 1);
    EXPECT_EQ(record.completedWithoutFighting, 1);

    // Fighting afterwards does not take the flag back.
    record.player_damages[kDestroyer][kEnemy][kDestroyer] = 5;
    record.Summarize(&formulas);
    EXPECT_EQ(record.completedWithoutFighting, 1);
}

TEST(SceneScoreSummary, PartyDamageSplitsByAttackerAndPartyKillsByVictim)
{
    const FixedFormulas formulas;
    struct Case
    {
        const char* what;
        bool kill;
        int32_t attacker, target;
        int32_t PlayerSceneScore::Totals::*part;
        int32_t points;
    };
    const Case kCases[] = {
        {"party kill of a fighter by a destroyer", true, kDestroyer, kFighter, &PlayerSceneScore::Totals::plane,
         100 + kFighter + 1000},
        {"party kill of a destroyer by a fighter", true, kFighter, kDestroyer, &PlayerSceneScore::Totals::ship,
         100 + kDestroyer + 1000},
        {"party damage by a fighter to a destroyer", false, kFighter, kDestroyer, &PlayerSceneScore::Totals::plane, 2},
        {"party damage by a destroyer to a fighter", false, kDestroyer, kFighter, &PlayerSceneScore::Totals::ship, 2},
    };
    for (const Case& c : kCases)
    {
        PlayerSceneScore record;
        if (c.kill)
            record.party_kills[kEnemy][c.attacker][c.target] = 1;
        else
            record.party_damages[c.attacker][kEnemy][c.target] = 1;
        record.Summarize(&formulas);
        EXPECT_EQ(record.total.*c.part, c.points) << c.what;
        EXPECT_EQ(record.total.total, c.points) << c.what;
        EXPECT_EQ(record.total.action, 0) << c.what;
    }
}

TEST(SceneScoreSummary, OwnKillsAndDamageCountAsActionAtTheRecordsDifficulty)
{
    FixedFormulas formulas;
    PlayerSceneScore record;
    record.difficulty = 2;
    record.player_kills[kEnemy][kFighter][kDestroyer] = 3;
    record.player_damages[kFighter][kEnemy][kDestroyer] = 4;
    record.actionScoreMap["bonus"] = 5;
    record.Summarize(&formulas);
    EXPECT_EQ(record.total.action, (300 + kDestroyer + 1000 + 20000) + 8 + 5);
    EXPECT_FALSE(formulas.lastKillSkirmish);
}

TEST(SceneScoreSummary, SuicidesMultiplyThePointsOfOneAttackByTheirCount)
{
    const FixedFormulas formulas;
    PlayerSceneScore record;
    record.ranking = 2;
    record.unit_suicide[12] = 3;
    record.Summarize(&formulas);
    EXPECT_EQ(record.total.plane, 3 * 14);
}

TEST(SceneScoreSummary, OnlyBadgeCodesWithAPositiveScoreAddBadgePoints)
{
    const FixedFormulas formulas;
    PlayerSceneScore record;
    for (const char* code : {"BU_DM", "BO_SC", "bu_dm", "B", "GA_AE", "RANK_FR", "BM_NEG"})
        record.achievements[code] = 9;
    record.Summarize(&formulas);
    EXPECT_EQ(record.total.badge, 50);
    EXPECT_EQ(record.total.total, 50);
    // A second run gives the same totals.
    record.Summarize(&formulas);
    EXPECT_EQ(record.total.badge, 50);
    EXPECT_EQ(record.total.total, 50);
}

TEST(SceneScoreMerge, TheStoredPlayOfADifficultyNeedsABetterCompletionAndAHigherTotal)
{
    struct Play
    {
        int32_t completed, total;
    };
    struct Case
    {
        Play first, second;
        PlayerSceneScore::TotalScore stored;
    };
    const Case kCases[] = {
        {{1, 500}, {1, 900}, {1, 500}},
        {{0, 900}, {1, 300}, {1, 300}},
        {{1, 0}, {0, 0}, {0, 0}},
        {{1, -5}, {1, 10}, {1, 10}},
    };
    for (const Case& c : kCases)
    {
        PlayerMissionScore history;
        for (const Play& play : {c.first, c.second})
        {
            PlayerSceneScore scene;
            scene.difficulty = 1;
            scene.mission_completed = play.completed;
            scene.total.total = play.total;
            history.sum.Add(scene);
        }
        EXPECT_EQ(history.sum.TotalScores[1].completed, c.stored.completed) << c.first.total << "," << c.second.total;
        EXPECT_EQ(history.sum.TotalScores[1].score, c.stored.score) << c.first.total << "," << c.second.total;
        EXPECT_EQ(history.sum.TotalScores[0].score, 0);
    }
}

TEST(SceneScoreMerge, AnUncompletedPlayAddsItsTablesButNotItsRankingOrWins)
{
    PlayerSceneScore history;
    history.ranking = 2;
    history.usedSlot = 4;
    history.achievements["GA_AE"] = 1;
    PlayerSceneScore scene;
    scene.difficulty = 2;
    scene.ranking = 5;
    scene.winnerMode = 8;
    scene.completedWithoutMap = 1;
    scene.multiWins = 1;
    scene.play_time = 10.0f;
    scene.shipScoreMap["Convoy"] = 40;
    scene.player_kills[kEnemy][kFighter][kDestroyer] = 2;
    scene.unit_usage[kFighter] = 1.5f;
    scene.unit_remaining[0][kDestroyer] = 3;
    scene.usedSlot = 1;
    scene.achievements["BU_DM"] = 1;
    history.Add(scene);
    history.Add(scene);
    EXPECT_EQ(history.ranking, 2);
    EXPECT_EQ(history.winnerMode, 0);
    EXPECT_EQ(history.completedWithoutMap, 0);
    EXPECT_EQ(history.multiWins, 2);
    EXPECT_EQ(history.difficulty, 2);
    EXPECT_FLOAT_EQ(history.play_time, 20.0f);
    EXPECT_EQ(history.shipScoreMap["convoy"], 80);
    EXPECT_TRUE(history.actionScoreMap.empty());
    EXPECT_EQ(history.player_kills[kEnemy][kFighter][kDestroyer], 4);
    EXPECT_FLOAT_EQ(history.unit_usage[kFighter], 3.0f);
    EXPECT_EQ(history.unit_remaining[0][kDestroyer], 6);
    EXPECT_EQ(history.usedSlot, 4);
    EXPECT_EQ(history.achievements.size(), 1u);

    scene.mission_completed = 1;
    history.Add(scene);
    EXPECT_EQ(history.ranking, 5);
    EXPECT_EQ(history.winnerMode, 8);
    EXPECT_EQ(history.completedWithoutMap, 1);
    EXPECT_EQ(history.mission_completed, 1);
}

TEST(SceneScoreMerge, ObjectivesAccumulateResultsAndNewEntriesKeepNoId)
{
    PlayerSceneScore history;
    history.allied_primary_objectives["Sink the convoy"] = {"obj1", 1};
    PlayerSceneScore scene;
    scene.allied_primary_objectives["Sink the convoy"] = {"other", 1};
    scene.japanese_hidden_objectives["Hold"] = {"obj9", 1};
    scene.allied_losses["Fletcher"] = 2;
    scene.total = {1, 2, 3, 4, 5, 6, 21};
    history.Add(scene);
    EXPECT_EQ(history.allied_primary_objectives["Sink the convoy"].id, "obj1");
    EXPECT_EQ(history.allied_primary_objectives["Sink the convoy"].result, 2);
    EXPECT_EQ(history.japanese_hidden_objectives["Hold"].id, "");
    EXPECT_EQ(history.japanese_hidden_objectives["Hold"].result, 1);
    EXPECT_EQ(history.allied_losses["FLETCHER"], 2);
    EXPECT_EQ(history.total.badge, 6);
    EXPECT_EQ(history.total.total, 21);
}

TEST(SceneScoreMerge, SumsSaturate)
{
    PlayerSceneScore history;
    history.total.total = INT_MAX - 1;
    history.missionScoreMap["a"] = INT_MIN + 1;
    PlayerSceneScore scene;
    scene.total.total = 10;
    scene.missionScoreMap["a"] = -10;
    history.Add(scene);
    EXPECT_EQ(history.total.total, INT_MAX);
    EXPECT_EQ(history.missionScoreMap["a"], INT_MIN);
}

TEST(SceneScoreRecordCopy, ClearKeepsStoredPlaysAndCriticalHitsAndACopyIsIndependent)
{
    PlayerSceneScore record;
    record.TotalScores[2] = {1, 700};
    record.criticalHits.push_back({12, 3.5f});
    record.damageTracers[(5u << 16) | 6u].m_Damage = 40.0f;
    record.party_damages[kFighter][kEnemy][kDestroyer] = 3;
    record.commandVienTimes.insert({7, 2.0f});
    record.suicideUnitIds.push_back(9);
    record.multiHostedGames = 2;
    record.winnerMode = 4;
    record.SetUSNVictoryText("won");

    PlayerSceneScore copy(record);
    copy.Clear();
    EXPECT_EQ(record.party_damages[kFighter][kEnemy][kDestroyer], 3);
    EXPECT_EQ(record.damageTracers.size(), 1u);
    EXPECT_EQ(record.usnVictoryText, "won");

    EXPECT_EQ(copy.TotalScores[2].score, 700);
    ASSERT_EQ(copy.criticalHits.size(), 1u);
    EXPECT_EQ(copy.criticalHits[0].shipId, 12);
    EXPECT_TRUE(copy.damageTracers.empty());
    EXPECT_TRUE(copy.party_damages.empty());
    EXPECT_TRUE(copy.commandVienTimes.empty());
    EXPECT_TRUE(copy.suicideUnitIds.empty());
    EXPECT_EQ(copy.multiHostedGames, 0);
    EXPECT_EQ(copy.winnerMode, 0);
    EXPECT_TRUE(copy.usnVictoryText.empty());
}
