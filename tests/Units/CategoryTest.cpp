#include "DamageCategories.h"
#include "MUnitCategory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(UnitCategory, FindIgnoresCaseAndFallsBackToOther)
{
    struct Case { const char* name; int number; };
    const Case kCases[] = {
        {"destroyer", 1}, {"Destroyer", 1}, {"PATH", 18},  {"mothership", 0}, {"shipyard", 17},
        {"other", 19},    {"OTHER", 19},    {"frigate", 19}, {"", 19},        {"destroyers", 19},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(UnitCategory::FindUnitCategory(Orn::tString<char>(c.name)), c.number) << c.name;
}

TEST(UnitCategory, EveryNameFindsItsOwnNumber)
{
    for (int i = 0; i < UnitCategory::UC_COUNT; ++i)
        EXPECT_EQ(UnitCategory::FindUnitCategory(Orn::tString<char>(UnitCategory::UCN[i])), i);
    EXPECT_EQ(UnitCategory::UCN[UnitCategory::UC_COUNT], nullptr);
}

TEST(UnitCategory, PathAndOtherHaveEmptyKeysNotMissingOnes)
{
    for (int i : {18, 19})
    {
        ASSERT_NE(UnitCategory::UCGN[i], nullptr);
        ASSERT_NE(UnitCategory::UCLOST[i], nullptr);
        EXPECT_STREQ(UnitCategory::UCGN[i], "");
        EXPECT_STREQ(UnitCategory::UCLOST[i], "");
    }
    EXPECT_EQ(UnitCategory::UCGN[20], nullptr);
    EXPECT_EQ(UnitCategory::UCLOST[20], nullptr);
    // The carrier's keys say "carrier" though its internal name is "mothership".
    EXPECT_STREQ(UnitCategory::UCGN[0], "globals.unitcat_carrier");
    EXPECT_STREQ(UnitCategory::UCLOST[0], "globals.warn_carrier_lost");
    for (int i = 1; i < 18; ++i)
    {
        EXPECT_EQ(std::string(UnitCategory::UCGN[i]), std::string("globals.unitcat_") + UnitCategory::UCN[i]);
        EXPECT_EQ(std::string(UnitCategory::UCLOST[i]),
                  std::string("globals.warn_") + UnitCategory::UCN[i] + "_lost");
    }
}

TEST(UnitCategory, BaseAnswerIsOther)
{
    UnitCategory plain;
    EXPECT_EQ(plain.GetUnitCategory(), UnitCategory::UC_OTHER);
}

TEST(DamageCategories, FindIgnoresCase)
{
    struct Case { const char* name; int number; };
    const Case kCases[] = {
        {"underwater", 4}, {"Underwater", 4}, {"LWING", 0}, {"bullet", 14},
        {"fizika", 13},    {"keel", -1},      {"", -1},     {nullptr, -1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(DamageCategories::Find(c.name), c.number) << (c.name ? c.name : "null");
    EXPECT_EQ(DamageCategories::Categories[DamageCategories::DC_COUNT], nullptr);
}

} // namespace
