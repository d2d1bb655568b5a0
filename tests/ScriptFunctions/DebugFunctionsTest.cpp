// Timing sections, measurements and debugging aids for script authors: what they count and
// what they hand to the debug output.
#include "ScriptLogCapture.h"
#include "ScriptTestSupport.h"

#include "LuaPerfAnalyzer.h"
#include "TvExtrapolated.h"
#include "TvLuaDebugOutput.h"

#include "System/Win32/OrnRenderWindowWin32.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

std::vector<std::string>* g_DebugTexts = nullptr;

class DebugFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        StartHost(nullptr);
        g_DebugTexts = &texts;
        TvLuaDebugOutput::SetWatcher([](const std::string& text) { g_DebugTexts->push_back(text); });
        savedTick = TvExtrapolated::CalcTimeTick;
        savedTime = TvExtrapolated::CalcTimeSum;
    }
    void TearDown() override
    {
        TvLuaDebugOutput::SetWatcher(nullptr);
        g_DebugTexts = nullptr;
        TvExtrapolated::CalcTimeTick = savedTick;
        TvExtrapolated::CalcTimeSum = savedTime;
        LuaPerfAnalyzer::ResetInstance();
        g_QuitImmediately = false;
        ScriptFixture::TearDown();
    }

    std::vector<std::string> texts;
    int32_t savedTick = 0;
    float savedTime = 0.0f;
    scripttest::ScriptLogCapture capture;
};

} // namespace

TEST_F(DebugFunctionsTest, NestedSectionsShareOneBlockAndNamesIgnoreCase)
{
    LuaPerfAnalyzer& perf = LuaPerfAnalyzer::Instance();
    const LuaPerfAnalyzer::Name think("Think");
    ASSERT_EQ(Run("PerfTimingStart('Think') PerfTimingStart('THINK')"), "");
    EXPECT_EQ(perf.Count(think), 2);
    EXPECT_TRUE(perf.HasBlock(think));
    ASSERT_EQ(Run("PerfTimingEnd('think')"), "");
    EXPECT_TRUE(perf.HasBlock(think)) << "the outer section is still open";
    ASSERT_EQ(Run("PerfTimingEnd('Think')"), "");
    EXPECT_EQ(perf.Count(think), 0);
    EXPECT_FALSE(perf.HasBlock(think));

    // An end without a start goes below zero; the next start only brings it back.
    const LuaPerfAnalyzer::Name move("Move");
    ASSERT_EQ(Run("PerfTimingEnd('Move')"), "");
    EXPECT_EQ(perf.Count(move), -1);
    ASSERT_EQ(Run("PerfTimingStart('Move')"), "");
    EXPECT_EQ(perf.Count(move), 0);
    EXPECT_FALSE(perf.HasBlock(move));
}

TEST_F(DebugFunctionsTest, AMeasurementCountsTicksSinceItsStart)
{
    TvExtrapolated::CalcTimeTick = 1000;
    ASSERT_EQ(Run("StartMeasure()"), "");
    TvExtrapolated::CalcTimeTick = 1120;
    ASSERT_EQ(Run("StopMeasure()"), "");
    ASSERT_EQ(texts.size(), 1u);
    int ticks = 0;
    double ms = -1.0, fps = -1.0;
    ASSERT_EQ(std::sscanf(texts[0].c_str(), "tickcount:%d realtime:%lf ms fps:%lf", &ticks, &ms, &fps), 3)
        << texts[0];
    EXPECT_EQ(ticks, 120);
    EXPECT_GE(ms, 0.0);
    EXPECT_GE(fps, 0.0);
    EXPECT_EQ(texts[0].back(), '\n');
}

TEST_F(DebugFunctionsTest, PrintsCarryTheTickAndTimeAndTheRegionIsFixed)
{
    TvExtrapolated::CalcTimeTick = 42;
    TvExtrapolated::CalcTimeSum = 2.1f;
    ASSERT_EQ(Run("dprintf('hello') MemoryStatus('menu')"), "");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "[tick: 42, time: 2.100] hello");
    EXPECT_EQ(texts[1].rfind("Free memory @menu ", 0), 0u) << texts[1];
    EXPECT_EQ(Eval("Region()"), "USA");
    EXPECT_EQ(Eval("Region()"), "USA");
}

TEST_F(DebugFunctionsTest, ATrapHandsItsMessageBeforeTheTrace)
{
    ASSERT_EQ(Run("debugtrap('stop here')"), "");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "stop here");
    EXPECT_NE(texts[1].find("traceback"), std::string::npos) << texts[1];
    texts.clear();
    ASSERT_EQ(Run("debugtrap()"), "");
    EXPECT_EQ(texts.size(), 1u);
}

TEST_F(DebugFunctionsTest, TerminatingAsksTheApplicationToQuit)
{
    g_QuitImmediately = false;
    ASSERT_EQ(Run("TerminateExecution()"), "");
    EXPECT_TRUE(g_QuitImmediately.load());
}
