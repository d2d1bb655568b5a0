// The named-key form of scene score records and mission histories: what is written, and what a
// profile reads back.
#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"
#include "PlayerMissionScore.h"
#include "PlayerSceneScore.h"
#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using ScoreVar = Orn::cLua::cVariable;

class SceneScoreSaveForm : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Lua.InitDataState()); }

    // Writes the record into the global table "root".
    ScoreVar Written(const PlayerSceneScore& record)
    {
        EXPECT_TRUE(m_Lua.DoString("root = {}"));
        {
            LuaSaveInterface out(m_Lua.GetGlobalTable().GetVariable("root"));
            record.Save(out);
        }
        return m_Lua.GetGlobalTable().GetVariable("root");
    }
    // Reads "root" into a fresh record as a profile of the given version would.
    PlayerSceneScore Read(int32_t version)
    {
        PlayerSceneScore record;
        LuaLoadInterface in(m_Lua.GetGlobalTable().GetVariable("root"));
        record.Init(in, version);
        return record;
    }
    // The number of keys of the table at a dotted path of "root"; -1 when it is no table.
    int KeyCount(const char* path)
    {
        const std::string text = std::string("n = -1; local t = root.") + path +
                                 "; if type(t) == 'table' then n = 0; for _ in pairs(t) do n = n + 1 end end";
        EXPECT_TRUE(m_Lua.DoString(text.c_str())) << m_Lua.GetLastError();
        return m_Lua.GetGlobalTable().GetVariable("n").GetInt();
    }
    bool Has(const char* path)
    {
        bool found = false;
        m_Lua.GetGlobalTable().GetVariable("root").GetVariablePath(path, found);
        return found;
    }
    int IntAt(const char* path)
    {
        bool found = false;
        const ScoreVar v = m_Lua.GetGlobalTable().GetVariable("root").GetVariablePath(path, found);
        EXPECT_TRUE(found) << path;
        return v.GetInt();
    }

    Orn::cLua m_Lua;
};

} // namespace

TEST_F(SceneScoreSaveForm, AnEmptyRecordWritesOnlyTheAlwaysKeys)
{
    Written(PlayerSceneScore());
    for (const char* table : {"ScoreMaps", "trace", "objective"})
        EXPECT_EQ(KeyCount(table), 0) << table;
    EXPECT_EQ(KeyCount("TotalScores"), 4);
    EXPECT_EQ(KeyCount("total"), 7);
    for (const char* key : {"play_time", "map_usage", "usedSlot", "TotalScores.2.score", "TotalScores.winnerMode"})
        EXPECT_TRUE(Has(key)) << key;
    for (const char* key : {"mission_completed", "ranking", "completion_time", "difficulty"})
        EXPECT_FALSE(Has(key)) << key;
}

TEST_F(SceneScoreSaveForm, TablesAreWrittenByNameAndFilteredAsTheFormSays)
{
    PlayerSceneScore record;
    record.ranking = 3;  // not completed: not written
    record.player_kills[1][10][1] = 2;
    record.party_kills[0][1][19] = 0;  // kill entries are written whatever their value
    record.player_damages[10][1][3] = 250;
    record.unit_remaining[0][4] = 1;
    record.unit_suicide[12] = 2;
    record.unit_usage[1] = 0.0f;
    record.unit_usage[7] = 12.25f;
    record.missionScoreMap["zero"] = 0;
    record.allied_losses["Fletcher"] = 0;
    record.allied_losses["Yorktown"] = 1;
    record.japanese_party = 1;
    record.japanese_primary_objectives["Hold the island"] = {"obj_hold", 1};
    Written(record);
    EXPECT_FALSE(Has("ranking"));
    EXPECT_EQ(IntAt("trace.player_kills.ENEMY.fighter.destroyer"), 2);
    EXPECT_EQ(IntAt("trace.party_kills.OWN.destroyer.other"), 0);
    EXPECT_EQ(IntAt("trace.player_damages.fighter.ENEMY.battleship"), 250);
    EXPECT_EQ(IntAt("trace.unit_remaining.OWN.cruiser"), 1);
    EXPECT_EQ(IntAt("trace.unit_suicide.kamikaze"), 2);
    EXPECT_EQ(KeyCount("trace.unit_usage"), 1);
    EXPECT_EQ(KeyCount("ScoreMaps.mission"), 0);
    EXPECT_EQ(KeyCount("objective.allied_losses"), 1);
    EXPECT_FALSE(Has("objective.allied_party"));
    EXPECT_EQ(IntAt("objective.japanese_party"), 1);
    EXPECT_EQ(IntAt("objective.japanese_primary_objectives.Hold the island.obj_hold"), 1);
}

TEST_F(SceneScoreSaveForm, AWrittenRecordReadsBackWhatTheFormHolds)
{
    PlayerSceneScore record;
    record.mission_completed = 1;
    record.ranking = 4;
    record.difficulty = 2;
    record.play_time = 321.5f;
    record.completion_time = 300.25f;
    record.map_usage = 17.5f;
    record.usedSlot = 3;
    record.winnerMode = 6;
    record.TotalScores[1] = {1, 900};
    record.total = {1, 2, 3, 4, 5, 6, 21};
    record.actionScoreMap["Convoy"] = 40;
    record.actionMedals["Cross"] = 1;
    record.player_kills[1][10][7] = 3;
    record.party_damages[1][2][13] = 80;
    record.unit_remaining[0][1] = 2;
    record.unit_suicide[12] = 1;
    record.unit_usage[10] = 0.1f;
    record.allied_party = 1;
    record.japanese_losses["Zero"] = 5;
    record.allied_secondary_objectives["Escort"] = {"obj2", 1};
    // Outside the form: kept as the reading record has them.
    record.achievements["BU_DM"] = 1;
    record.repairuses = 9;
    Written(record);

    const PlayerSceneScore back = Read(2);
    EXPECT_EQ(back.mission_completed, 1);
    EXPECT_EQ(back.ranking, 4);
    EXPECT_EQ(back.difficulty, 2);
    EXPECT_EQ(back.play_time, 321.5f);
    EXPECT_EQ(back.completion_time, 300.25f);
    EXPECT_EQ(back.map_usage, 17.5f);
    EXPECT_EQ(back.usedSlot, 3);
    EXPECT_EQ(back.winnerMode, 6);
    EXPECT_EQ(back.TotalScores[1].score, 900);
    EXPECT_EQ(back.total.badge, 6);
    EXPECT_EQ(back.total.total, 21);
    EXPECT_EQ(back.actionScoreMap.at("convoy"), 40);
    EXPECT_EQ(back.actionMedals.at("Cross"), 1);
    EXPECT_EQ(back.player_kills.at(1).at(10).at(7), 3);
    EXPECT_EQ(back.party_damages.at(1).at(2).at(13), 80);
    EXPECT_EQ(back.unit_remaining.at(0).at(1), 2);
    EXPECT_EQ(back.unit_suicide.at(12), 1);
    EXPECT_EQ(back.unit_usage.at(10), 0.1f);
    EXPECT_EQ(back.allied_party, 1);
    EXPECT_EQ(back.japanese_losses.at("Zero"), 5);
    EXPECT_EQ(back.allied_secondary_objectives.at("Escort").id, "obj2");
    EXPECT_TRUE(back.achievements.empty());
    EXPECT_EQ(back.repairuses, 0);
}

TEST_F(SceneScoreSaveForm, OldProfilesAndOddNamesReadAsTheFormSays)
{
    ASSERT_TRUE(m_Lua.DoString(
        "root = { play_time = 5, ranking = 2, trace = {"
        " player_kills = { ENEMY = { Destroyer = { nosuchkind = 4 } }, ALLY = { fighter = { fighter = 1 } } },"
        " unit_remaining = { own = { CRUISER = 2 } } },"
        " objective = { allied_primary_objectives = { Escort = { a = 1 } } },"
        " ScoreMaps = { mission = { [1] = 5, x = 2 } } }"));
    const PlayerSceneScore old = Read(1);
    EXPECT_EQ(old.play_time, 0.0f);
    EXPECT_TRUE(old.player_kills.empty());

    const PlayerSceneScore back = Read(2);
    EXPECT_EQ(back.ranking, 2);
    EXPECT_EQ(back.play_time, 5.0f);
    // Case folded; an unknown category is "other"; an unknown relation is dropped.
    ASSERT_EQ(back.player_kills.size(), 1u);
    EXPECT_EQ(back.player_kills.at(1).at(1).at(19), 4);
    EXPECT_EQ(back.unit_remaining.at(0).at(4), 2);
    EXPECT_EQ(back.allied_primary_objectives.at("Escort").result, 1);
    // A key that is not text is outside the form.
    ASSERT_EQ(back.missionScoreMap.size(), 1u);
    EXPECT_EQ(back.missionScoreMap.at("x"), 2);
}

TEST_F(SceneScoreSaveForm, AMissionHistoryWritesItsSumAndCount)
{
    PlayerMissionScore history;
    history.sum.mission_completed = 2;
    history.sum.shipScoreMap["a"] = 7;
    history.count = 3;
    EXPECT_TRUE(history.IsCompleted());
    EXPECT_TRUE(m_Lua.DoString("root = {}"));
    {
        LuaSaveInterface out(m_Lua.GetGlobalTable().GetVariable("root"));
        history.Save(out);
    }
    EXPECT_EQ(IntAt("count"), 3);
    EXPECT_EQ(IntAt("sum.mission_completed"), 2);

    PlayerMissionScore back;
    {
        LuaLoadInterface in(m_Lua.GetGlobalTable().GetVariable("root"));
        back.Init(in, 2);
    }
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.sum.shipScoreMap.at("a"), 7);
    EXPECT_FALSE(PlayerMissionScore().IsCompleted());
}
