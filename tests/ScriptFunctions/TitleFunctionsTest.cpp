// Narrative titles, the countdown and the day time as scripts see them.
#include "BattleScriptFixture.h"
#include "FakeWorld.h"
#include "ScriptTestSupport.h"

#include "TvLuaLibWorld.h"

#include <chrono>
#include <string>

namespace
{

using scripttest::FakeWorld;

class TitleFunctionsTest : public scripttest::BattleScriptFixture
{
protected:
    void SetUp() override { StartBattle(); }
    FakeWorld world;
};

TEST_F(TitleFunctionsTest, BothNamesQueueTitlesWithTheirCallbacksAndArguments)
{
    ASSERT_EQ(Run("MissionNarrativeEnqueue('one') MissionNarrative('two', 'Done') "
                  "MissionNarrativeEnqueue('three', 'Later', true, false, function() end, {a = {b = 1}}, 'x')"),
              "");
    EXPECT_EQ(Eval("MissionNarrativeSize()"), "3");
    ASSERT_EQ(world.titles.size(), 3u);
    EXPECT_EQ(world.titles[0].callback, "");
    EXPECT_EQ(world.titles[0].params, nullptr) << "one argument: no callback parameters";
    EXPECT_EQ(world.titles[1].callback, "Done");
    EXPECT_EQ(world.titles[1].params, nullptr);
    const tScriptParamArray* p = world.titles[2].params.get();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetCount(), 5);
    EXPECT_EQ((*p)[0].GetType(), cScriptParam::TYPE_NUMBER);
    EXPECT_EQ((*p)[0].GetNumber(), 1.0f) << "true arrives as 1";
    EXPECT_EQ((*p)[1].GetNumber(), 0.0f) << "false arrives as 0";
    EXPECT_STREQ((*p)[2].GetString(), "<Function>");
    EXPECT_EQ((*p)[3].GetType(), cScriptParam::TYPE_TABLE) << "a table arrives as a copy";
    EXPECT_STREQ((*p)[4].GetString(), "x");
}

TEST_F(TitleFunctionsTest, TitlesAndCallbackNamesMustBeTexts)
{
    const char* kCalls[] = {"MissionNarrativeEnqueue(5)", "MissionNarrativeEnqueue()", "MissionNarrativeUrgent('t', 7)",
                            "MissionNarrativeOverride({})"};
    for (const char* call : kCalls)
        EXPECT_EQ(Run(call), "") << call;
    EXPECT_TRUE(world.titles.empty());
    ASSERT_EQ(Run("MissionNarrativeUrgent('t', 'cb') MissionNarrativeClear()"), "");
    EXPECT_EQ(Eval("MissionNarrativeSize()"), "0");
}

TEST_F(TitleFunctionsTest, ACountdownTakesItsCallbackAndTheArgumentsAfterIt)
{
    ASSERT_EQ(Run("Countdown('Hold', 2, 30)"), "");
    EXPECT_EQ(world.countdown, "Hold|");
    EXPECT_EQ(world.countdownParams, nullptr);
    ASSERT_EQ(Run("Countdown('Again', 1, 10, 'OnEnd', true, 'x')"), "");
    EXPECT_EQ(world.countdown, "Again|OnEnd") << "a second countdown replaces the first";
    EXPECT_EQ(world.countdownDuration, 10.0f);
    ASSERT_NE(world.countdownParams, nullptr);
    EXPECT_EQ(world.countdownParams->GetCount(), 2);
    // Texts and numbers are not converted into each other.
    ASSERT_EQ(Run("Countdown('Bad', '1', 10)"), "");
    ASSERT_EQ(Run("Countdown(3, 1, 10)"), "");
    EXPECT_EQ(world.countdown, "Again|OnEnd");
}

TEST_F(TitleFunctionsTest, WithoutTheServicesTheGettersAnswerZero)
{
    SetTvLuaWorldAccess(nullptr);
    EXPECT_EQ(Eval("CountdownTimeLeft()"), "0");
    EXPECT_EQ(Eval("CountdownCancel()"), "0");
    EXPECT_EQ(Eval("MissionNarrativeSize()"), "0");
    EXPECT_EQ(Eval("#GetActDialogIDs()"), "0");
    SetTvLuaWorldAccess(&world);
}

TEST_F(TitleFunctionsTest, DayTimeFoldsIntoTheClockAndReadsBackTruncated)
{
    struct Case { const char* args; float hours; };
    const Case kCases[] = {
        {"25", 1.0f}, {"-1", 23.0f}, {"24", 24.0f}, {"48", 24.0f}, {"-24", 0.0f}, {"12, 90", 13.5f}, {"0", 0.0f},
    };
    for (const Case& c : kCases)
    {
        ASSERT_EQ(Run(std::string("SetDayTime(") + c.args + ")"), "") << c.args;
        EXPECT_FLOAT_EQ(world.dayTime, c.hours) << c.args;
    }
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run("SetDayTime(1e9) SetDayTime(-1e9, 1e9, 1e9)"), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "huge hours fold at once";
    EXPECT_GE(world.dayTime, 0.0f);
    EXPECT_LE(world.dayTime, 24.0f);

    struct Read { int h, m, s; const char* expect; };
    const Read kReads[] = {{6, 30, 15, "6:30:14"}, {23, 59, 59, "23:59:58"}, {6, 30, 0, "6:30:0"}, {24, 0, 0, "24:0:0"}};
    for (const Read& r : kReads)
    {
        world.dayTime = FoldDayTime(r.h, r.m, r.s);
        EXPECT_EQ(Eval("(function() local t = GetDayTime() return t.hours .. ':' .. t.minutes .. ':' .. t.seconds end)()"),
                  r.expect);
    }
}

} // namespace
