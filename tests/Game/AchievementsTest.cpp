// The achievement table: records by key in any letter case, the fields' defaults and Lua
// conversions, the Params walk with its holes, and the queries for keys without a record.
#include "Achievements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Text = Achievements::Text;

std::unique_ptr<Achievements> ReadAchievements(const char* text)
{
    return std::unique_ptr<Achievements>(Achievements::FromText(text));
}

TEST(Achievements, FieldsTakeTheirDefaultsAndLuaConversions)
{
    const auto table = ReadAchievements(
        "Achievements = {"
        " CA_Full = { Name = 'ach.full', Description = 'ach.full_d', GUITexture = 'full.tga', Sound = 'fanfare',"
        "   ID = '12', Multi = 0, Score = 250.9, XLastAchievementID = 7,"
        "   Unlock = { Type = 'Vehicle', Index = { 3, '4', 9, nil, 11 } } },"
        " GA_Empty = {},"
        " MA_Odd = { Name = 42, Multi = false, Score = '100', XLastAchievementID = 'x', ID = 'abc' },"
        " 'an array element',"
        "}");
    ASSERT_EQ(table->GetNumOfAwards(), 3) << "the number key is no achievement";
    const Achievements::AwardTypeStruct* full = table->Find("ca_full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->Name, Text("ach.full"));
    EXPECT_EQ(full->Description, Text("ach.full_d"));
    EXPECT_EQ(full->GUITexture, Text("full.tga"));
    EXPECT_EQ(full->Sound, Text("fanfare"));
    EXPECT_EQ(full->ID, 12) << "a numeric string converts";
    EXPECT_TRUE(full->Multi) << "0 is true in Lua";
    EXPECT_EQ(full->Score, 250);
    EXPECT_EQ(full->XLastAchievementID, 7);
    EXPECT_EQ(full->Unlock.Type, Text("Vehicle"));
    EXPECT_EQ(full->Unlock.Index, (std::vector<int32_t>{3, 4, 9})) << "up to the first missing index";

    const Achievements::AwardTypeStruct* empty = table->Find("GA_Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->Name.IsEmpty());
    EXPECT_EQ(empty->ID, 0);
    EXPECT_FALSE(empty->Multi);
    EXPECT_EQ(empty->Score, 0);
    EXPECT_EQ(empty->XLastAchievementID, -1);
    EXPECT_TRUE(empty->Params.empty());
    EXPECT_TRUE(empty->Unlock.Type.IsEmpty());
    EXPECT_TRUE(empty->Unlock.Index.empty());

    const Achievements::AwardTypeStruct* odd = table->Find("MA_ODD");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->Name, Text("42")) << "a number given for a text becomes its decimal text";
    EXPECT_FALSE(odd->Multi);
    EXPECT_EQ(odd->Score, 0) << "only a number is a score";
    EXPECT_EQ(odd->XLastAchievementID, -1);
    EXPECT_EQ(odd->ID, 0);
}

TEST(Achievements, ParamsSkipHolesAfterTheFirstPlace)
{
    struct Case
    {
        const char* params;
        std::vector<int32_t> expected;
    };
    const Case kCases[] = {
        {"{ 5, nil, 7 }", {5, 7}},
        {"{ nil, 3 }", {0, 3}},
        {"{ 1, 'two', 3 }", {1, 0, 3}},
        {"{ 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22 }",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {"{ [21] = 4, [30] = 5 }", {0, 4}},
        {"nil", {}},
        {"7", {0}},
    };
    for (const Case& c : kCases)
    {
        const std::string text = std::string("Achievements = { RANK = { Params = ") + c.params + " } }";
        const auto table = ReadAchievements(text.c_str());
        const Achievements::AwardTypeStruct* rank = table->Find("RANK");
        ASSERT_NE(rank, nullptr) << c.params;
        EXPECT_EQ(rank->Params, c.expected) << c.params;
    }
}

TEST(Achievements, KeysDifferingOnlyInCaseMakeOneRecord)
{
    const auto table = ReadAchievements(
        "Achievements = { CA_X = { Score = 1, Params = { 10 } }, ca_x = { Score = 2, Params = { 20 } },"
        " B_Badge = { Score = 3 } }");
    EXPECT_EQ(table->GetNumOfAwards(), 2);
    ASSERT_EQ(table->m_Names.size(), 3u) << "both spellings are listed";
    const Achievements::AwardTypeStruct* x = table->Find("Ca_X");
    ASSERT_NE(x, nullptr);
    std::vector<int32_t> params = x->Params;
    std::sort(params.begin(), params.end());
    EXPECT_EQ(params, (std::vector<int32_t>{10, 20})) << "the lists of both entries are kept";
    // The scalar fields come from whichever spelling the walk met last.
    const auto last = std::find_if(table->m_Names.rbegin(), table->m_Names.rend(),
                                   [](const std::string& n) { return n == "CA_X" || n == "ca_x"; });
    EXPECT_EQ(x->Score, *last == "CA_X" ? 1 : 2);
    EXPECT_EQ(x->Params.back(), *last == "CA_X" ? 10 : 20);

    // Records are in key order without regard to case.
    std::vector<std::string> order;
    auto it = table->GetFirstAwardIt();
    for (int i = 0; i < table->GetNumOfAwards(); ++i, ++it)
        order.push_back(it->first);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "B_Badge");
}

TEST(Achievements, QueriesForUnknownKeysAnswerEmptyAndAddNothing)
{
    const auto table = ReadAchievements(
        "Achievements = { SA_Secret = { Name = 'ach.secret', GUITexture = 'secret.tga', XLastAchievementID = 42 } }");
    EXPECT_EQ(table->GetValidXLastAchievementID("sa_secret"), 42);
    EXPECT_EQ(table->GetAchievementName("SA_SECRET"), Text("ach.secret"));
    EXPECT_EQ(table->GetTextureName("SA_Secret"), Text("secret.tga"));
    EXPECT_EQ(table->GetValidXLastAchievementID("nope"), 0);
    EXPECT_TRUE(table->GetAchievementName("nope").IsEmpty());
    EXPECT_TRUE(table->GetTextureName("").IsEmpty());
    EXPECT_EQ(table->GetNumOfAwards(), 1);
    EXPECT_EQ(table->m_Names.size(), 1u);
}

TEST(Achievements, AFaultyOrTablelessSourceGivesAnEmptyTable)
{
    for (const char* text : {"Achievements = { CA_A = { Score = 1 }", "Achievements = 5", "", "error('boom')"})
    {
        const auto table = ReadAchievements(text);
        EXPECT_EQ(table->GetNumOfAwards(), 0) << text;
        EXPECT_TRUE(table->m_Names.empty()) << text;
    }
    EXPECT_STREQ(Achievements::rankNames[0], "FE.playerrank_01");
    EXPECT_STREQ(Achievements::rankNames[Achievements::kRankCount - 1], "FE.playerrank_20");
}

} // namespace
