// The scoring service's point tables, read from their data file, and the formulas over them.
#include "MUnitCategory.h"
#include "Scoring.h"
#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string g_ScoringFile;

bool ReadScoringFile(const char* path, std::string& out)
{
    if (std::string(path) != "Scripts\\datatables\\Scoring.lua")
        return false;
    out = g_ScoringFile;
    return true;
}

void DropScoringLog(const char*) {}

class ScoringFormulas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Orn::sLuaFileSystem fs;
        fs.ReadFile = ReadScoringFile;
        Orn::cLua::SetFileSystem(fs);
        Orn::cLua::SetLogFunction(DropScoringLog);
        m_Scoring.SetScoreMultipliers({1.0f, 1.5f, 2.0f});
    }
    void TearDown() override
    {
        Orn::cLua::SetLogFunction(nullptr);
        Orn::cLua::SetFileSystem(Orn::sLuaFileSystem());
    }
    void Load(const std::string& text)
    {
        g_ScoringFile = text;
        m_Scoring.Init();
    }

    Scoring m_Scoring;
};

} // namespace

TEST_F(ScoringFormulas, KillsScaleByRelationCountDifficultyAndTheActionMultiplier)
{
    Load("Scoring = { kill = { Fighter = { destroyer = 40 } }, remaining = {}, damage = {},"
         " AllyKillMultiplier = -2, NeutralKillMultiplier = 0.5 }");
    struct Case
    {
        int32_t relation;
        int32_t points;
    };
    const Case kCases[] = {{1, 180}, {3, 180}, {0, -360}, {2, 90}};
    for (const Case& c : kCases)
        EXPECT_EQ(m_Scoring.GetKillScore(c.relation, UnitCategory::UC_FIGHTER, UnitCategory::UC_DESTROYER, 3.0f, 1, false), c.points) << c.relation;
    EXPECT_EQ(m_Scoring.GetKillScore(1, UnitCategory::UC_DESTROYER, UnitCategory::UC_FIGHTER, 3.0f, 1, false), 0) << "pair not in the table";
    // A difficulty the list does not cover counts as 1.0.
    EXPECT_EQ(m_Scoring.GetKillScore(1, UnitCategory::UC_FIGHTER, UnitCategory::UC_DESTROYER, 1.0f, 7, false), 40);
}

TEST_F(ScoringFormulas, MultipliersWithADefaultTakeItForTextsAndPlainOnesConvertThem)
{
    Load("Scoring = { kill = { fighter = { destroyer = 10 } }, remaining = { kamikaze = 10 }, damage = {},"
         " RemainingMultiplier = '2', SuicideMultiplier = 1, InGameScoreUpdateTimeInterval = '3',"
         " ActionScoreMultiplier = '4', SkirmishScoreMultiplier = 3 }");
    const Scoring::Tables& t = m_Scoring.GetTables();
    EXPECT_EQ(t.remainingMultiplier, 2.0f);
    EXPECT_EQ(t.inGameScoreUpdateTimeInterval, 1.0f);
    EXPECT_EQ(t.reCalcTimeInterval, 5.0f);
    EXPECT_EQ(t.actionScoreMultiplier, 1.0f);
    EXPECT_EQ(m_Scoring.GetKillScore(1, UnitCategory::UC_FIGHTER, UnitCategory::UC_DESTROYER, 1.0f, 0, true), 30);
    EXPECT_EQ(m_Scoring.GetRemainingScore(UnitCategory::UC_KAMIKAZE, 2), 40);
    EXPECT_EQ(m_Scoring.GetSuicideScore(UnitCategory::UC_KAMIKAZE, 0, 0), m_Scoring.GetSuicideScore(UnitCategory::UC_KAMIKAZE, 0, 1));
    EXPECT_EQ(m_Scoring.GetSuicideScore(UnitCategory::UC_KAMIKAZE, 0, 3), 30);
}

TEST_F(ScoringFormulas, CategoryKeysFoldCaseAndUnknownNamesLandInOther)
{
    Load("Scoring = { kill = {}, remaining = { DESTROYER = 5, nosuchthing = 7, [3] = 9 }, damage = {},"
         " RemainingMultiplier = 1 }");
    EXPECT_EQ(m_Scoring.GetRemainingScore(UnitCategory::UC_DESTROYER, 0), 5);
    EXPECT_EQ(m_Scoring.GetTables().remaining.count(3), 0u);
    EXPECT_EQ(m_Scoring.GetRemainingScore(UnitCategory::UC_OTHER, 0), m_Scoring.GetTables().remaining.at(UnitCategory::UC_OTHER));
}

TEST_F(ScoringFormulas, ResultsTruncateTowardZero)
{
    Load("Scoring = { kill = {}, remaining = {}, damage = { fighter = { destroyer = 0.99, cruiser = -0.99 } },"
         " AllyDamageMultiplier = 2, CommandMapUsageMultiplier = 0.5 }");
    EXPECT_EQ(m_Scoring.GetDamageScore(UnitCategory::UC_FIGHTER, UnitCategory::UC_DESTROYER, 1, 1, 0, false), 0);
    EXPECT_EQ(m_Scoring.GetDamageScore(UnitCategory::UC_FIGHTER, 4, 1, 1, 0, false), 0);
    EXPECT_EQ(m_Scoring.GetDamageScore(UnitCategory::UC_FIGHTER, UnitCategory::UC_DESTROYER, 0, 3, 0, false), 5);
    EXPECT_EQ(m_Scoring.GetDamageScore(UnitCategory::UC_FIGHTER, 2, 1, 1000, 0, false), 0) << "pair not in the table";
    EXPECT_EQ(m_Scoring.GetMapScore(5.0f), 2);
}

TEST_F(ScoringFormulas, AMissingOrBrokenFileScoresNothingAndAwardsNeedTheirLookup)
{
    for (const char* text : {"", "Scoring = 5", "this is not lua"})
    {
        Load(text);
        EXPECT_EQ(m_Scoring.GetKillScore(1, UnitCategory::UC_FIGHTER, UnitCategory::UC_DESTROYER, 3.0f, 1, false), 0) << text;
        EXPECT_EQ(m_Scoring.GetTables().actionScoreMultiplier, 1.0f) << text;
    }
    EXPECT_EQ(m_Scoring.GetAwardScore("BU_DM"), 0);
    m_Scoring.SetAwardScoreLookup([](const std::string& code) { return code == "BU_DM" ? 25 : 0; });
    EXPECT_EQ(m_Scoring.GetAwardScore("BU_DM"), 25);
}

TEST_F(ScoringFormulas, TheServiceSummarizesARecordThroughItsOwnTables)
{
    Load("Scoring = { kill = { fighter = { destroyer = 40 } }, remaining = {}, damage = {} }");
    m_Scoring.SetAwardScoreLookup([](const std::string& code) { return code == "BU_DM" ? 25 : 0; });
    PlayerSceneScore* record = m_Scoring.Record(2);
    ASSERT_NE(record, nullptr);
    record->difficulty = 1;
    record->player_kills[1][UnitCategory::UC_FIGHTER][UnitCategory::UC_DESTROYER] = 3;
    record->achievements["BU_DM"] = 1;
    m_Scoring.Summarize(2);
    EXPECT_EQ(record->total.action, 180);
    EXPECT_EQ(record->total.badge, 25);
    EXPECT_EQ(m_Scoring.GetTotalMissionScore(2), 205);
}
