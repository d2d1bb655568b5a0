// The per-slot scene score record and the scoring service's controls over it.
#include "PlayerSceneScore.h"
#include "Scoring.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

constexpr Scoring::Kind kScoreKinds[] = {Scoring::Kind::Mission, Scoring::Kind::Action, Scoring::Kind::Ship,
                                         Scoring::Kind::Plane, Scoring::Kind::Command};

} // namespace

TEST(SceneScoreRecord, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    PlayerSceneScore record;
    record.actionScoreMap["Convoy"] = 5;
    record.actionScoreMap["CONVOY"] += 2;
    record.actionScoreMap["convoy_b"] = 1;
    ASSERT_EQ(record.actionScoreMap.size(), 2u);
    EXPECT_EQ(record.actionScoreMap.begin()->first, "Convoy");
    EXPECT_EQ(record.actionScoreMap.begin()->second, 7);
    // ASCII folding only: a byte above 127 is its own letter in every locale.
    record.actionScoreMap["\xC4x"] = 1;
    record.actionScoreMap["\xE4x"] = 1;
    EXPECT_EQ(record.actionScoreMap.size(), 4u);
}

TEST(SceneScoreRecord, SummarizeAddsEachKindIntoItsTotalAndMedalsIntoNone)
{
    PlayerSceneScore record;
    record.missionScoreMap = {{"a", 10}, {"b", -3}};
    record.actionScoreMap = {{"a", 4}};
    record.shipScoreMap = {{"a", 5}, {"b", 6}};
    record.planeScoreMap = {{"a", 7}};
    record.commandScoreMap = {{"a", 8}};
    record.missionMedals = {{"m", 1}};
    record.actionMedals = {{"m", 1}};
    record.total.badge = 99;  // recomputed, not kept
    record.Summarize();
    EXPECT_EQ(record.total.mission, 7);
    EXPECT_EQ(record.total.action, 4);
    EXPECT_EQ(record.total.ship, 11);
    EXPECT_EQ(record.total.plane, 7);
    EXPECT_EQ(record.total.command, 8);
    EXPECT_EQ(record.total.badge, 0);
    EXPECT_EQ(record.total.total, 37);
    EXPECT_EQ(record.completedWithoutMap, 0);

    record.mission_completed = 1;
    record.Summarize();
    EXPECT_EQ(record.completedWithoutMap, 1);
    // Never set back by a later summary.
    record.map_usage = 3.0f;
    record.Summarize();
    EXPECT_EQ(record.completedWithoutMap, 1);
}

TEST(SceneScoreRecord, SumsSaturateInsteadOfWrapping)
{
    struct Case { int32_t a, b, sum; };
    const Case kCases[] = {
        {INT_MAX, 1, INT_MAX}, {INT_MIN, -1, INT_MIN}, {INT_MAX, INT_MIN, -1}, {-5, 3, -2}, {INT_MAX - 1, 1, INT_MAX},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(PlayerSceneScore::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;

    PlayerSceneScore record;
    record.shipScoreMap = {{"a", INT_MAX}, {"b", INT_MAX}};
    record.planeScoreMap = {{"a", INT_MAX}};
    record.Summarize();
    EXPECT_EQ(record.total.ship, INT_MAX);
    EXPECT_EQ(record.total.total, INT_MAX);

    EXPECT_EQ(PlayerSceneScore::ToScore(1e30), INT_MAX);
    EXPECT_EQ(PlayerSceneScore::ToScore(-1e30), INT_MIN);
    EXPECT_EQ(PlayerSceneScore::ToScore(-4.5), -4);
    EXPECT_EQ(PlayerSceneScore::ToScore(0.0 / 0.0), 0);
}

TEST(SceneScoreRecord, ClearEmptiesTheSceneButKeepsTheStoredPlays)
{
    PlayerSceneScore record;
    record.mission_completed = 1;
    record.ranking = 3;
    record.completion_time = 12.0f;
    record.missionScoreMap["a"] = 1;
    record.actionMedals["m"] = 1;
    record.total.total = 40;
    record.usedSlot = 5;
    record.SetEndConditionText("sunk");
    record.TotalScores[1] = {1, 500};
    record.player_kills[1][10][7] = 2;
    record.allied_losses["Fletcher"] = 1;
    record.japanese_losses["Zero"] = 1;
    record.Clear();
    EXPECT_TRUE(record.player_kills.empty());
    EXPECT_TRUE(record.allied_losses.empty() && record.japanese_losses.empty());
    EXPECT_EQ(record.mission_completed, 0);
    EXPECT_EQ(record.ranking, 0);
    EXPECT_EQ(record.completion_time, 0.0f);
    EXPECT_TRUE(record.missionScoreMap.empty());
    EXPECT_TRUE(record.actionMedals.empty());
    EXPECT_EQ(record.total.total, 0);
    EXPECT_EQ(record.usedSlot, 0);
    EXPECT_TRUE(record.endConditionText.empty());
    EXPECT_EQ(record.TotalScores[1].completed, 1);
    EXPECT_EQ(record.TotalScores[1].score, 500);
}

TEST(SceneScoring, SlotsOutsideTheTableChangeNothingAndReadZero)
{
    Scoring scoring;
    for (int slot : {-1, 8, INT_MAX, INT_MIN})
    {
        EXPECT_EQ(scoring.Record(slot), nullptr);
        for (Scoring::Kind kind : kScoreKinds)
        {
            scoring.SetScore(kind, slot, "a", 5);
            scoring.AddScore(kind, slot, "a", 5);
            EXPECT_EQ(scoring.GetScore(kind, slot, "a"), 0);
        }
        scoring.SetMedal(Scoring::Medal::Action, slot, "m", true);
        scoring.SetMissionCompleted(slot, true, 1.0f);
        scoring.SetRanking(slot, 2);
        scoring.ClearPlayerScore(slot);
        EXPECT_FALSE(scoring.IsScoreCleared(slot));
        EXPECT_EQ(scoring.GetTotalMissionScore(slot), 0);
    }
    for (int slot = 0; slot < Scoring::kSlotCount; ++slot)
    {
        const PlayerSceneScore* record = scoring.Record(slot);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->usedSlot, slot);
        EXPECT_TRUE(record->missionScoreMap.empty() && record->actionMedals.empty());
        EXPECT_EQ(record->mission_completed, 0);
    }
}

TEST(SceneScoring, GettersCreateNothingAndAddersStartFromZero)
{
    Scoring scoring;
    for (Scoring::Kind kind : kScoreKinds)
    {
        EXPECT_EQ(scoring.GetScore(kind, 2, "never"), 0);
        scoring.AddScore(kind, 2, "added", -3);
        EXPECT_EQ(scoring.GetScore(kind, 2, "ADDED"), -3);
        EXPECT_EQ(scoring.GetScore(kind, 3, "added"), 0) << "another slot's map";
    }
    const PlayerSceneScore& record = *scoring.Record(2);
    EXPECT_EQ(record.missionScoreMap.count("never"), 0u);
    EXPECT_EQ(record.commandScoreMap.count("never"), 0u);
    scoring.SetMedal(Scoring::Medal::Mission, 2, "Gold", false);
    scoring.SetMedal(Scoring::Medal::Action, 2, "Gold", true);
    ASSERT_EQ(record.missionMedals.count("gold"), 1u);
    EXPECT_EQ(record.missionMedals.at("gold"), 0);
    EXPECT_EQ(record.actionMedals.at("GOLD"), 1);
}

TEST(SceneScoring, MissionValuesScaleByTheMultiplierAndTruncateTowardZero)
{
    struct Case { std::vector<float> multipliers; int level; bool add; int32_t start, value, stored; };
    const Case kCases[] = {
        {{1.0f, 1.5f, 2.0f}, 1, false, 0, 3, 4},
        {{1.0f, 1.5f, 2.0f}, 1, false, 0, -3, -4},
        {{1.0f, 1.5f, 2.0f}, 1, true, 10, -3, 5},
        {{1.0f, 1.5f, 2.0f}, 2, true, 10, 3, 16},
        // A level without a multiplier scores at 1.0.
        {{1.5f}, 2, false, 0, 3, 3},
        {{}, 0, true, 10, -3, 7},
        {{1.0f, 1.5f, 2.0f}, 2, true, INT_MAX - 10, INT_MAX, INT_MAX},
    };
    for (const Case& c : kCases)
    {
        Scoring scoring;
        scoring.SetScoreMultipliers(c.multipliers);
        scoring.SetSceneSetup(0, false, c.level);
        scoring.Record(0)->missionScoreMap["m"] = c.start;
        if (c.add)
            scoring.AddScore(Scoring::Kind::Mission, 0, "m", c.value);
        else
            scoring.SetScore(Scoring::Kind::Mission, 0, "m", c.value);
        EXPECT_EQ(scoring.GetScore(Scoring::Kind::Mission, 0, "m"), c.stored)
            << "level " << c.level << (c.add ? " add " : " set ") << c.value;
    }
    // The other kinds take the value unchanged.
    Scoring scoring;
    scoring.SetScoreMultipliers({1.5f, 1.5f, 1.5f});
    scoring.SetSceneSetup(1, false, 1);
    scoring.Record(0)->actionScoreMap["a"] = 10;
    scoring.AddScore(Scoring::Kind::Action, 0, "a", -3);
    EXPECT_EQ(scoring.GetScore(Scoring::Kind::Action, 0, "a"), 7);
}

TEST(SceneScoring, CompletionStampsItsTimeOnlyWhenItChangesToCompleted)
{
    Scoring scoring;
    scoring.SetMissionCompleted(1, false, 5.0f);
    EXPECT_EQ(scoring.Record(1)->completion_time, 0.0f);
    scoring.SetMissionCompleted(1, true, 7.0f);
    EXPECT_EQ(scoring.Record(1)->mission_completed, 1);
    EXPECT_EQ(scoring.Record(1)->completion_time, 7.0f);
    scoring.SetMissionCompleted(1, true, 9.0f);
    EXPECT_EQ(scoring.Record(1)->completion_time, 7.0f);
    scoring.SetMissionCompleted(1, false, 10.0f);
    scoring.SetMissionCompleted(1, true, 11.0f);
    EXPECT_EQ(scoring.Record(1)->completion_time, 11.0f);
}

TEST(SceneScoring, ClearingOneSlotKeepsItsDifficultyAndMarksIt)
{
    Scoring scoring;
    scoring.SetSceneSetup(2, false, 2);
    scoring.SceneStarted();
    scoring.SetScore(Scoring::Kind::Ship, 4, "s", 9);
    scoring.SetScore(Scoring::Kind::Ship, 5, "s", 9);
    scoring.SetRanking(4, 3);
    scoring.ClearPlayerScore(4);
    const PlayerSceneScore& cleared = *scoring.Record(4);
    EXPECT_TRUE(cleared.shipScoreMap.empty());
    EXPECT_EQ(cleared.ranking, 0);
    EXPECT_EQ(cleared.difficulty, 2);
    EXPECT_EQ(cleared.usedSlot, 4);
    EXPECT_TRUE(scoring.IsScoreCleared(4));
    EXPECT_FALSE(scoring.IsScoreCleared(5));
    EXPECT_EQ(scoring.GetScore(Scoring::Kind::Ship, 5, "s"), 9);
    // The next scene starts unmarked.
    scoring.SceneStarted();
    EXPECT_FALSE(scoring.IsScoreCleared(4));
}

TEST(SceneScoring, SceneStartAndClearResetWhatEachOwns)
{
    Scoring scoring;
    scoring.SetSceneSetup(1, false, 1);
    scoring.SceneStarted();
    scoring.SetFinalScoringFunctionName("Final");
    scoring.RealPlayTimeRunning(true);
    scoring.Move(2.0f);
    scoring.IgnorePlayersPartyLosses();
    scoring.SetScore(Scoring::Kind::Plane, 3, "p", 1);
    scoring.ClearPlayerScore(6);

    scoring.Clear();
    EXPECT_EQ(scoring.GetFinalScoringFunctionName(), "Final");
    EXPECT_EQ(scoring.GetRealPlayTime(), 2.0f);
    EXPECT_TRUE(scoring.IsScoreCleared(6));
    EXPECT_FALSE(scoring.IgnoresPlayersPartyLosses());
    EXPECT_EQ(scoring.GetScore(Scoring::Kind::Plane, 3, "p"), 0);
    EXPECT_EQ(scoring.Record(3)->difficulty, 0);

    scoring.SceneStarted();
    EXPECT_EQ(scoring.GetFinalScoringFunctionName(), "");
    EXPECT_EQ(scoring.GetRealPlayTime(), 0.0f);
    EXPECT_EQ(scoring.Record(3)->difficulty, 1);
    EXPECT_EQ(scoring.Record(3)->usedSlot, 3);
    scoring.Move(1.0f);
    EXPECT_EQ(scoring.GetRealPlayTime(), 0.0f) << "the clock stops at scene start";
}

TEST(SceneScoring, TheRealClockRunsOffClientsAndGivesThePlayTimeAboveOneSecond)
{
    struct Case { bool client; float counted; float simulation; float playTime; };
    const Case kCases[] = {
        {false, 3.0f, 50.0f, 3.0f},
        {false, 0.75f, 50.0f, 50.0f},  // too short to be a real clock
        {true, 3.0f, 50.0f, 50.0f},    // a client never advances it
    };
    const float saved = TvExtrapolated::CalcTimeSum;
    for (const Case& c : kCases)
    {
        Scoring scoring;
        scoring.SetSceneSetup(0, c.client, 0);
        scoring.SceneStarted();
        EXPECT_TRUE(scoring.RealPlayTimeRunning(true));
        scoring.Move(c.counted);
        scoring.SetScore(Scoring::Kind::Command, 0, "c", 12);
        TvExtrapolated::CalcTimeSum = c.simulation;
        scoring.SceneEnded(false);
        EXPECT_EQ(scoring.Record(0)->play_time, c.playTime) << "client " << c.client << " counted " << c.counted;
        EXPECT_EQ(scoring.GetTotalMissionScore(0), 12) << "the scene end summarises";
        scoring.Move(5.0f);
        EXPECT_EQ(scoring.GetRealPlayTime(), c.client ? 0.0f : c.counted) << "the scene end stops the clock";
    }
    TvExtrapolated::CalcTimeSum = saved;
}

TEST(SceneScoring, TheFinalScoringFunctionRunsBeforeTheTotalsOfAFinishedScene)
{
    struct Case { bool quit; bool client; const char* name; bool called; };
    const Case kCases[] = {
        {false, false, "FinalScore", true},
        {true, false, "FinalScore", false},
        {false, true, "FinalScore", false},
        {false, false, "", false},
    };
    for (const Case& c : kCases)
    {
        Scoring scoring;
        std::vector<std::string> calls;
        scoring.SetFinalScoringCaller([&](const std::string& name) {
            calls.push_back(name);
            scoring.SetScore(Scoring::Kind::Action, 1, "final", 25);
        });
        scoring.SetSceneSetup(0, c.client, 0);
        scoring.SceneStarted();
        scoring.SetFinalScoringFunctionName(c.name);
        scoring.SceneEnded(c.quit);
        scoring.SceneEnded(c.quit);  // once per scene
        EXPECT_EQ(calls.size(), c.called ? 1u : 0u)
            << "quit " << c.quit << " client " << c.client << " '" << c.name << "'";
        if (c.called)
        {
            EXPECT_EQ(calls[0], c.name);
            EXPECT_EQ(scoring.GetTotalMissionScore(1), 25);
        }
    }
}
