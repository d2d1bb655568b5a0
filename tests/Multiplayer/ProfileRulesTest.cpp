// The profile's rules: unlocks by any of the ways a name opens, achievements and badge
// counters, one grant per bonus, content masks, and seen hints.
#include "MPlayerProfile.h"

#include "GGame.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Text = MPlayerProfile::Text;

bool g_UnlockAll = false;

class ProfileRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_UnlockAll = false;
        MPlayerProfile::Hooks() = sPlayerProfileHooks{};
        MPlayerProfile::Hooks().UnlockAll = [] { return g_UnlockAll; };
        profile.InitDefault();
    }
    void TearDown() override { MPlayerProfile::Hooks() = sPlayerProfileHooks{}; }
    MPlayerProfile profile;
};

TEST_F(ProfileRulesTest, ANameOpensByAnyOfItsWays)
{
    profile.m_Unlocks.insert("merged");
    profile.m_NewUnlocks.insert("fresh");
    profile.m_Achievements["one"] = 1;
    profile.m_Achievements["zero"] = 0;
    profile.m_ContentNames.push_back("Pack1");
    struct Case { const char* list; bool unlocked; };
    const Case kCases[] = {
        {"locked, MERGED", true}, {"locked other", false}, {"fresh", true}, {"one", true},
        {"zero", false},          {"pack1", true},         {"", false},     {" , ,", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(profile.IsUnlocked(Text(c.list)), c.unlocked) << c.list;
    EXPECT_TRUE(profile.IsUnlocked(std::vector<Text>{}));
    EXPECT_FALSE(profile.IsUnlocked(std::vector<Text>{"merged", "locked"})) << "every list must open";
    g_UnlockAll = true;
    EXPECT_TRUE(profile.IsUnlocked(Text("locked")));
}

TEST_F(ProfileRulesTest, NewUnlocksMergeOnce)
{
    profile.m_Unlocks.insert("a");
    profile.m_NewUnlocks.insert("A");
    EXPECT_FALSE(profile.AnyNewUnlock()) << "names compare without regard to case";
    profile.m_NewUnlocks.insert("b");
    EXPECT_TRUE(profile.AnyNewUnlock());
    profile.MergeNewUnlocks();
    EXPECT_TRUE(profile.m_NewUnlocks.empty());
    EXPECT_EQ(profile.m_Unlocks.count("b"), 1u);
    EXPECT_FALSE(profile.AnyNewUnlock());
}

TEST_F(ProfileRulesTest, MissionCountersMergeByTheirKind)
{
    profile.m_Achievements["BU"] = 2;
    profile.m_Achievements["RANK"] = 4;
    profile.m_Achievements["Sinker"] = 7;
    const std::map<Text, int32_t> mission{{"BU", 3}, {"RANK", 2}, {"Sinker", 1}};
    profile.MergeNewAchievements(mission, false);
    EXPECT_EQ(profile.m_Achievements["BU"], 5);
    EXPECT_EQ(profile.m_Achievements["RANK"], 4);
    EXPECT_EQ(profile.m_Achievements["Sinker"], 1);
    profile.MergeNewAchievements(mission, true);
    EXPECT_EQ(profile.m_Achievements["BU"], 5) << "badges are not added at the end of a game";
    profile.SetAchievement("RANK", 9);
    profile.SetAchievement("RANK", 3);
    EXPECT_EQ(profile.m_Achievements["RANK"], 9);
}

TEST_F(ProfileRulesTest, BonusesAreGrantedOnceAndHintsMoveToTheEnd)
{
    profile.AddBonus("Ace", "t", "u", 5);
    profile.AddBonus("ACE", "x", "y", Text("z"));
    profile.AddBonus("Other", "x", "y", Text("z"));
    ASSERT_EQ(profile.m_BonusNames.size(), 2u);
    ASSERT_EQ(profile.m_MissionBonuses.size(), 2u);
    EXPECT_EQ(profile.m_MissionBonuses[0].value, 5);
    EXPECT_STREQ(profile.m_MissionBonuses[1].thirdText.GetText(), "z");
    EXPECT_EQ(profile.m_MissionBonuses[1].value, 0);

    profile.SetHintSeen("a");
    profile.SetHintSeen("b");
    profile.SetHintSeen("A");
    std::vector<std::string> seen;
    for (const Text& h : profile.m_SeenHints)
        seen.push_back(h.GetText());
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "A"}));
    EXPECT_TRUE(profile.WasHintSeen("a"));
    profile.RemoveHintFromSeenHints("B");
    EXPECT_FALSE(profile.WasHintSeen("b"));
}

TEST_F(ProfileRulesTest, ContentMasksReadMostSignificantBitFirst)
{
    const std::string high = "1" + std::string(63, '0');
    const std::string low = std::string(63, '0') + "1";
    struct Case { std::string bits; uint64_t mask; };
    const Case kCases[] = {
        {high, uint64_t{1} << 63}, {low, 1}, {"01", uint64_t{1} << 62}, {"1x1", (uint64_t{5} << 61)},
        {"", 0}, {std::string(70, '1'), ~uint64_t{0}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MPlayerProfile::DLCMaskOf(c.bits.c_str()), c.mask) << c.bits;
}

TEST_F(ProfileRulesTest, CheckpointsAreKeptByNameInAnyLetterCase)
{
    CheckPointExtraInfo first;
    first.difficulty = 2;
    first.unlockFrom = 3;
    first.unlockTo = 7;
    first.unlockName = "Yamato";
    profile.AddCheckpoint("Midway_1", first);
    EXPECT_TRUE(profile.IsCheckpointAvailable("MIDWAY_1"));
    CheckPointExtraInfo second = first;
    second.difficulty = 1;
    profile.AddCheckpoint("midway_1", second);
    ASSERT_EQ(profile.m_Checkpoints.size(), 1u) << "a later entry replaces the earlier one";
    EXPECT_EQ(profile.GetCheckPointExtraInfo("Midway_1").difficulty, 1);
    EXPECT_EQ(profile.GetCheckPointExtraInfo("Midway_1").unlockName, Text("Yamato"));

    EXPECT_FALSE(profile.IsCheckpointAvailable("Coral"));
    const CheckPointExtraInfo blank = profile.GetCheckPointExtraInfo("Coral");
    EXPECT_EQ(blank.difficulty, 0);
    EXPECT_EQ(blank.unlockTo, 0);
    EXPECT_TRUE(blank.unlockName.IsEmpty());
    EXPECT_TRUE(profile.IsCheckpointAvailable("Coral")) << "asking leaves a zeroed entry";

    profile.RemoveCheckpoint("MIDWAY_1");
    EXPECT_FALSE(profile.IsCheckpointAvailable("Midway_1"));
    EXPECT_TRUE(profile.IsCheckpointAvailable("Coral"));
}

TEST_F(ProfileRulesTest, ACheckpointUnlockNeedsItsVehicleClass)
{
    auto game = std::make_unique<GGame>("cachedload");
    ASSERT_TRUE(game->m_Lua.InitDataState());
    struct Case
    {
        const char* name;
        int32_t unlockTo;
        bool available;
    };
    const Case kCases[] = {
        {"unlocks nothing", -1, true},
        {"class exists", 4, true},
        {"class missing", 5, false},
        {"entry not a table", 6, false},
    };
    for (const Case& c : kCases)
    {
        CheckPointExtraInfo info;
        info.unlockTo = c.unlockTo;
        profile.AddCheckpoint(c.name, info);
    }
    EXPECT_FALSE(profile.IsCheckpointUnlockAvailable("class exists")) << "no VehicleClass table at all";
    EXPECT_TRUE(profile.IsCheckpointUnlockAvailable("unlocks nothing"));
    ASSERT_TRUE(game->m_Lua.DoString("VehicleClass = { [4] = { Name = 'Fletcher' }, [6] = 'Fletcher' }"));
    for (const Case& c : kCases)
        EXPECT_EQ(profile.IsCheckpointUnlockAvailable(c.name), c.available) << c.name;
    EXPECT_FALSE(profile.IsCheckpointUnlockAvailable("no such checkpoint"));
}

} // namespace
