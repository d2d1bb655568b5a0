#include "MPlayerProfile.h"
#include "PlayerScore.h"

#include "LuaLoadInterface.h"
#include "LuaSaveInterface.h"
#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Text = MPlayerProfile::Text;
using Var = Orn::cLua::cVariable;

std::string g_SessionName;
void TakeSessionName(const char* name) { g_SessionName = name; }
bool g_Launched = false;
bool LaunchedName(Text& name)
{
    if (g_Launched)
        name = Text("LaunchedPilot");
    return g_Launched;
}

class MPlayerProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Lua.InitDataState());
        g_SessionName.clear();
        g_Launched = false;
        MPlayerProfile::Hooks() = sPlayerProfileHooks{};
        MPlayerProfile::Hooks().SetSessionPlayerName = TakeSessionName;
        MPlayerProfile::Hooks().MatchmakingPlayerName = LaunchedName;
    }
    void TearDown() override { MPlayerProfile::Hooks() = sPlayerProfileHooks{}; }

    // Saves the profile into the global table "root" and answers its "PlayerProfile".
    Var Saved(MPlayerProfile& profile)
    {
        EXPECT_TRUE(m_Lua.DoString("root = {}"));
        {
            LuaSaveInterface out(m_Lua.GetGlobalTable().GetVariable("root"));
            profile.Save(out);
        }
        return m_Lua.GetGlobalTable().GetVariable("root").GetVariable("PlayerProfile");
    }
    // Loads the profile from a Lua text that sets the global "root".
    void Load(MPlayerProfile& profile, const char* text)
    {
        ASSERT_TRUE(m_Lua.DoString(text)) << m_Lua.GetLastError();
        LuaLoadInterface in(m_Lua.GetGlobalTable().GetVariable("root"));
        profile.Init(in);
    }

    Orn::cLua m_Lua;
};

TEST_F(MPlayerProfileTest, FreshProfileSavesItsDefaults)
{
    MPlayerProfile profile;
    const Var t = Saved(profile);
    ASSERT_TRUE(t.IsTable());
    EXPECT_EQ(profile.m_Version, 2);
    EXPECT_EQ(t["Version"].GetInt(-1), 2);
    EXPECT_STREQ(t["Name"].GetString(), "globals.newplayer");
    EXPECT_TRUE(t["Voice"].IsBool() && t["Voice"].GetBool());
    struct Case
    {
        const char* key;
        int value;
    };
    const Case kInts[] = {{"Difficulty", 1}, {"SelectedDifficulty", 1}, {"JapanNoseArt", 1},
                          {"AlliedNoseArt", 1}, {"DropRateTC", 0}, {"DropRateDC", 0}};
    for (const Case& c : kInts)
        EXPECT_EQ(t[c.key].GetInt(-1), c.value) << c.key;
    EXPECT_STREQ(t["SelectedMissionID"].GetString(), "");
    EXPECT_TRUE(t["Bonus"].IsTable());
    EXPECT_TRUE(t["Bonus"][0].IsNil());
    EXPECT_TRUE(t["Unlocks"].IsTable());
    EXPECT_TRUE(t["SeenUnlocks"].IsNil());
    EXPECT_TRUE(t["AllSeenHints"].IsNil());
    const Var filters = t["SavedLobbyFilters"];
    const Case kFilters[] = {{"filterPlayerCount", 0}, {"filterFreeSlots", 0}, {"filterLatency", 0}, {"arraySize", 9}};
    for (const Case& c : kFilters)
        EXPECT_EQ(filters[c.key].GetInt(-1), c.value) << c.key;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(filters[i].GetBool(), i < 5) << i;
    EXPECT_TRUE(filters[9].IsNil());
    EXPECT_EQ(t["Achievements"]["RANK"].GetInt(-1), 1);
    for (const char* table : {"singleBestScores", "MultiScores", "missionScores"})
        EXPECT_TRUE(t["Score"][table].IsTable()) << table;
}

TEST_F(MPlayerProfileTest, SaveAndLoadRoundTrip)
{
    MPlayerProfile a;
    a.m_Voice = false;
    a.m_Difficulty = 2;
    a.m_SelectedDifficulty = 0;
    a.m_JapanNoseArt = 4;
    a.m_AlliedNoseArt = 6;
    a.m_DropRateTC = 12;
    a.m_DropRateDC = 3;
    a.m_SelectedMission = Text("m07");
    a.m_BonusNames = {Text("gold"), Text("silver")};
    a.m_Unlocks = {Text("Yamato"), Text("zero")};
    a.m_SeenUnlocks = {Text("zero")};
    a.m_SeenHints = {Text("h2"), Text("h1")};
    a.m_Achievements = {{Text("RANK"), 5}, {Text("BU"), 3}};
    const bool flags[3] = {false, true, false};
    a.SaveLastSelectedLobbyFilter(4, 2, 1, flags, 3);
    a.GetScore()->MultiScores[Text("Midway")] = 40;
    a.GetScore()->MultiScores[Text("Coral")] = 2;
    a.GetScore()->missionScores[Text("m07")].sum.mission_completed = 1;
    Saved(a);

    MPlayerProfile b;
    LuaLoadInterface in(m_Lua.GetGlobalTable().GetVariable("root"));
    b.Init(in);
    EXPECT_EQ(b.m_Version, 2);
    EXPECT_FALSE(b.m_Voice);
    EXPECT_EQ(b.m_Difficulty, 2);
    EXPECT_EQ(b.m_SelectedDifficulty, 0);
    EXPECT_EQ(b.m_JapanNoseArt, 4);
    EXPECT_EQ(b.m_AlliedNoseArt, 6);
    EXPECT_EQ(b.m_DropRateTC, 12);
    EXPECT_EQ(b.m_DropRateDC, 3);
    EXPECT_STREQ(b.m_SelectedMission.GetText(), "m07");
    EXPECT_EQ(b.m_BonusNames, a.m_BonusNames);
    EXPECT_EQ(b.m_Unlocks, a.m_Unlocks);
    EXPECT_EQ(b.m_SeenUnlocks, a.m_SeenUnlocks);
    EXPECT_EQ(b.m_SeenHints, a.m_SeenHints);
    EXPECT_EQ(b.m_Achievements, a.m_Achievements);
    EXPECT_EQ(b.m_FilterPlayerCount, 4);
    EXPECT_EQ(b.m_FilterFreeSlots, 2);
    EXPECT_EQ(b.m_FilterLatency, 1);
    EXPECT_EQ(b.m_FilterArraySize, 3);
    EXPECT_EQ(b.m_LobbyFilterFlags, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(b.m_TotalMultiScore, 42) << "cached from the score history read from \"Score\"";
    EXPECT_TRUE(b.IsUnlocked(Text("M07"))) << "a completed mission unlocks its name";
    EXPECT_STREQ(b.m_Name.GetText(), "globals.newplayer") << "the name is not read";
}

TEST_F(MPlayerProfileTest, LoadingRulesOfTheTable)
{
    // Each case loads a table over a fresh profile and checks one rule.
    MPlayerProfile p;
    Load(p, "root = { PlayerProfile = { Difficulty = 2 } }");
    EXPECT_EQ(p.m_SelectedDifficulty, 2) << "selected difficulty defaults to the difficulty";
    EXPECT_EQ(p.m_Version, 0);
    EXPECT_TRUE(p.m_Achievements.empty()) << "no table, no entries";
    EXPECT_EQ(p.m_FilterArraySize, 9);
    EXPECT_EQ(p.m_LobbyFilterFlags.size(), 9u);
    EXPECT_EQ(p.m_TotalMultiScore, 0) << "an absent \"Score\" reads as an empty history";

    MPlayerProfile q;
    q.m_DropRateTC = 5;
    q.m_BonusNames = {Text("kept")};
    Load(q, "root = { PlayerProfile = { DropRateDC = 2, Achievements = { [0] = 'BW', [1] = 'GA_HM' } } }");
    EXPECT_EQ(q.m_DropRateTC, 5) << "absent: kept";
    EXPECT_EQ(q.m_DropRateDC, 2);
    EXPECT_EQ(q.m_BonusNames.size(), 1u) << "no \"Bonus\": kept";
    EXPECT_EQ(q.m_Achievements.size(), 2u);
    EXPECT_EQ(q.m_Achievements[Text("bw")], 1) << "array of names, each worth 1, case ignored";
    EXPECT_EQ(q.m_Achievements[Text("GA_HM")], 1);

    struct FilterCase
    {
        const char* text;
        int arraySize;
        std::vector<bool> flags;
    };
    const FilterCase kFilters[] = {
        {"root = { PlayerProfile = { SavedLobbyFilters = { arraySize = 3, [0] = true, [1] = false,"
         " [2] = true, [3] = true, [4] = true } } }",
         3, {true, false, true}},
        {"root = { PlayerProfile = { SavedLobbyFilters = { arraySize = 3, [0] = false, [1] = true } } }",
         3, {false, true}},
        {"root = { PlayerProfile = { SavedLobbyFilters = { [0] = true } } }", 0, {}},
    };
    for (const FilterCase& c : kFilters)
    {
        MPlayerProfile f;
        Load(f, c.text);
        EXPECT_EQ(f.m_FilterArraySize, c.arraySize) << c.text;
        EXPECT_EQ(f.m_LobbyFilterFlags, c.flags) << c.text;
        EXPECT_EQ(f.m_FilterPlayerCount, 0) << c.text;
    }
}

TEST_F(MPlayerProfileTest, SeenHintsAppendAndTooManyAreDiscarded)
{
    MPlayerProfile p;
    p.m_SeenHints = {Text("old")};
    Load(p, "root = { PlayerProfile = { AllSeenHints = { [0] = 'a', [1] = 'b', [3] = 'gap' } } }");
    EXPECT_EQ(p.m_SeenHints, (std::list<Text>{Text("old"), Text("a"), Text("b")}));

    p.m_SeenHints.assign(500, Text("x"));
    Load(p, "root = { PlayerProfile = { AllSeenHints = {} } } "
            "for i = 0, 599 do root.PlayerProfile.AllSeenHints[i] = 'h' .. i end");
    EXPECT_TRUE(p.m_SeenHints.empty()) << "1100 entries pass the limit";

    p.m_SeenHints.assign(400, Text("x"));
    Load(p, "root = { PlayerProfile = { AllSeenHints = {} } } "
            "for i = 0, 599 do root.PlayerProfile.AllSeenHints[i] = 'h' .. i end");
    EXPECT_EQ(p.m_SeenHints.size(), 1000u) << "exactly the limit is kept";
}

TEST_F(MPlayerProfileTest, DifficultyKeys)
{
    struct Case
    {
        const char* key;
        int index;
    };
    const Case kCases[] = {
        {"globals.diff_rookie", 0}, {"globals.diff_regular", 1}, {"GLOBALS.DIFF_VETERAN", 2},
        {"globals.diff_veteran ", 0}, {"", 0}, {"veteran", 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(FindDifficulty(Text(c.key)), c.index) << c.key;
}

TEST_F(MPlayerProfileTest, SessionPlayerNamePrefersTheOnlineNameAndIsCut)
{
    MPlayerProfile p;
    p.SetName(Text("Pilot"));
    EXPECT_EQ(g_SessionName, "Pilot");
    p.SetOnlineName(Text("OnlinePilot"));
    EXPECT_EQ(g_SessionName, "OnlinePilot");
    p.SetOnlineName(Text());
    EXPECT_EQ(g_SessionName, "Pilot");
    p.SetName(Text("0123456789012345678901234567890123456789"));
    EXPECT_EQ(g_SessionName, "0123456789012345678901234567890");
    g_Launched = true;
    p.SetOnlineName(Text("ignored"));
    EXPECT_STREQ(p.m_OnlineName.GetText(), "LaunchedPilot");
    EXPECT_EQ(g_SessionName, "LaunchedPilot");
}

} // namespace
