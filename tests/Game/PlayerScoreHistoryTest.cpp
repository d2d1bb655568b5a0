// The profile's score history: finished scenes added per mission, best single totals, ranked
// online sums, and its "Score" table in both layouts.
#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"
#include "PlayerScore.h"
#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

namespace
{

using HistoryName = PlayerScore::Name;

PlayerSceneScore FinishedScene(int32_t total, int32_t completed)
{
    PlayerSceneScore scene;
    scene.total.total = total;
    scene.mission_completed = completed;
    scene.shipScoreMap["convoy"] = 1;
    return scene;
}

} // namespace

TEST(PlayerScoreHistory, SinglePlaysKeepTheBestTotalAndMergeEveryScene)
{
    PlayerScore history;
    history.AddSceneScore(HistoryName("USN01"), FinishedScene(1200, 0), false, false);
    history.AddSceneScore(HistoryName("usn01"), FinishedScene(900, 1), false, false);
    ASSERT_EQ(history.missionScores.size(), 1u);
    const PlayerMissionScore& mission = history.missionScores.begin()->second;
    EXPECT_EQ(mission.count, 2);
    EXPECT_EQ(mission.sum.shipScoreMap.at("convoy"), 2);
    EXPECT_EQ(mission.sum.total.total, 2100);
    EXPECT_EQ(history.singleBestScores.at(HistoryName("USN01")), 1200);
    EXPECT_TRUE(history.MultiScores.empty());
    EXPECT_TRUE(history.IsCompleted(HistoryName("Usn01")));
}

TEST(PlayerScoreHistory, OnlyRankedOnlineGamesAddToTheMapsSum)
{
    PlayerScore history;
    history.AddSceneScore(HistoryName("Midway"), FinishedScene(350, 1), true, true);
    history.AddSceneScore(HistoryName("Midway"), FinishedScene(150, 0), true, true);
    history.AddSceneScore(HistoryName("Midway"), FinishedScene(999, 1), true, false);
    history.AddSceneScore(HistoryName("Coral"), FinishedScene(20, 1), true, true);
    EXPECT_EQ(history.MultiScores.at(HistoryName("Midway")), 500);
    EXPECT_EQ(history.GetTotalMultiScore(), 520);
    EXPECT_TRUE(history.singleBestScores.empty());
    EXPECT_EQ(history.missionScores.at(HistoryName("Midway")).count, 3);
}

TEST(PlayerScoreHistory, AskingAboutAMissionCreatesNothing)
{
    PlayerScore history;
    history.AddSceneScore(HistoryName("IJN02"), FinishedScene(10, 0), false, false);
    EXPECT_FALSE(history.IsCompleted(HistoryName("IJN02")));
    EXPECT_FALSE(history.IsCompleted(HistoryName("IJN03")));
    EXPECT_EQ(history.missionScores.size(), 1u);
}

TEST(PlayerScoreHistory, TheScoreTableReadsBackInTheCurrentAndTheOlderLayout)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    PlayerScore history;
    history.AddSceneScore(HistoryName("USN03"), FinishedScene(700, 1), false, false);
    history.MultiScores[HistoryName("Midway")] = 0;
    ASSERT_TRUE(lua.DoString("root = {}"));
    {
        LuaSaveInterface out(lua.GetGlobalTable().GetVariable("root"));
        history.Save(out);
    }
    PlayerScore back;
    {
        LuaLoadInterface in(lua.GetGlobalTable().GetVariable("root"));
        back.Init(in, 2);
    }
    EXPECT_TRUE(back.IsCompleted(HistoryName("USN03")));
    EXPECT_EQ(back.singleBestScores.at(HistoryName("USN03")), 700);
    EXPECT_EQ(back.MultiScores.count(HistoryName("Midway")), 1u) << "zero entries are written too";
    EXPECT_EQ(back.missionScores.at(HistoryName("USN03")).count, 1);

    // Missions directly in the table: the older layout.
    ASSERT_TRUE(lua.DoString("root = { USN04 = { sum = { mission_completed = 1, trace = {} }, count = 2 } }"));
    PlayerScore old;
    {
        LuaLoadInterface in(lua.GetGlobalTable().GetVariable("root"));
        old.Init(in, 2);
    }
    EXPECT_TRUE(old.IsCompleted(HistoryName("USN04")));
    EXPECT_EQ(old.missionScores.at(HistoryName("USN04")).count, 2);
    EXPECT_TRUE(old.singleBestScores.empty());

    // A version 1 profile keeps the entries but reads no record into them.
    PlayerScore first;
    {
        LuaLoadInterface in(lua.GetGlobalTable().GetVariable("root"));
        first.Init(in, 1);
    }
    EXPECT_FALSE(first.IsCompleted(HistoryName("USN04")));
    EXPECT_EQ(first.missionScores.at(HistoryName("USN04")).count, 2);
}
