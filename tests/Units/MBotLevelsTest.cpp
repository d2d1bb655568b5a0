#include "MBotLevels.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "FlatSaveStore.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

int g_Mode = 0;

class BotLevels : public ::testing::Test
{
protected:
    void SetUp() override { MBotLevelHandler::SetNetworkModeQuery([] { return g_Mode; }); }
    void TearDown() override { MBotLevelHandler::SetNetworkModeQuery(nullptr); }
};

TEST_F(BotLevels, CrewToSkillDependsOnTheNetworkMode)
{
    struct Case { int crew; MSkillLevel single; MSkillLevel network; };
    const Case kCases[] = {
        {0, SKILL_STUN, SKILL_NORMAL_SP},      {1, SKILL_NORMAL_SP, SKILL_NORMAL_MP},
        {2, SKILL_VETERAN_SP, SKILL_VETERAN_MP}, {3, SKILL_ELITE, SKILL_ELITE},
        {4, SKILL_NORMAL_SP, SKILL_NORMAL_SP}, {-1, SKILL_NORMAL_SP, SKILL_NORMAL_SP},
    };
    for (const Case& c : kCases)
    {
        g_Mode = 0;
        EXPECT_EQ(MBotLevelHandler::ConvertCrewToSkill(c.crew), c.single) << c.crew;
        for (int mode : {1, 2})
        {
            g_Mode = mode;
            EXPECT_EQ(MBotLevelHandler::ConvertCrewToSkill(c.crew), c.network) << c.crew << " mode " << mode;
        }
    }
}

TEST_F(BotLevels, SkillToCrewDependsOnTheNetworkMode)
{
    struct Case { int skill; int single; int network; };
    const Case kCases[] = {
        {0, 0, 0}, {1, 1, 0}, {2, 2, 1}, {3, 2, 1}, {4, 3, 2}, {5, 3, 3}, {6, 1, 1}, {-1, 1, 1},
    };
    for (const Case& c : kCases)
    {
        g_Mode = 0;
        EXPECT_EQ(MBotLevelHandler::ConvertSkillToCrew(static_cast<MSkillLevel>(c.skill)), c.single) << c.skill;
        g_Mode = 2;
        EXPECT_EQ(MBotLevelHandler::ConvertSkillToCrew(static_cast<MSkillLevel>(c.skill)), c.network) << c.skill;
    }
}

TEST_F(BotLevels, SkillTexts)
{
    const char* const kTexts[] = {"stun", "normal_sp", "veteran_sp", "normal_mp", "veteran_mp", "elite"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(MBotLevelHandler::GetSkillLevelStr(static_cast<MSkillLevel>(i)), kTexts[i]);
    EXPECT_EQ(MBotLevelHandler::GetSkillLevelStr(static_cast<MSkillLevel>(6)), nullptr);
    EXPECT_EQ(MBotLevelHandler::GetSkillLevelStr(static_cast<MSkillLevel>(-1)), nullptr);
}

class Handler : public MBotLevelHandler
{
public:
    void SetBotSkillLevel(MSkillLevel level) override
    {
        m_SkillLevel = level;
        ++calls;
    }
    int calls = 0;
};

using OneTable = UnitsTest::FlatSaveStore;

TEST_F(BotLevels, SavedLevelRestoresThroughTheVirtualSetter)
{
    Handler saved;
    saved.m_SkillLevel = SKILL_ELITE;
    OneTable table;
    saved.Save(table);
    ASSERT_EQ(table.values.count("skilllevel"), 1u);
    Handler restored;
    restored.Init(table);
    EXPECT_EQ(restored.m_SkillLevel, SKILL_ELITE);
    EXPECT_EQ(restored.calls, 1);
}

} // namespace
