#include "System/MLPerformanceMeter.h"
#include "System/cConsole.h"
#include "winapi/Time/TimeAPI.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Quad
{
    float x, y, w, h;
    uint32_t colour;
};

struct RecordingSink : Orn::cDebugSpriteSink
{
    std::vector<Quad> quads;
    void Draw2DSprite(void* texture, const Orn::cVector2& p, float w, float h, Orn::cColA8R8G8B8 colour,
                      const Orn::cVector2& c0, const Orn::cVector2& c1) override
    {
        EXPECT_EQ(texture, nullptr);
        EXPECT_EQ(c0, Orn::cVector2(0, 0));
        EXPECT_EQ(c1, Orn::cVector2(1, 1));
        quads.push_back({p.x, p.y, w, h, colour.m_Value});
    }
};

class Meters : public ::testing::Test
{
protected:
    void SetUp() override { MLPerformanceMeter::ResetInstance(); }
    void TearDown() override
    {
        MLPerformanceMeter::s_SpriteSink = nullptr;
        MLPerformanceMeter::ResetInstance();
    }
};
} // namespace

TEST_F(Meters, StartUpIdsAndNames)
{
    EXPECT_EQ(PERF_APP_UPDATE, 1);
    EXPECT_EQ(PERF_SHADERACTIVATE, 17);
    EXPECT_EQ(PERF_LAST, 18);
    EXPECT_EQ(PERF_VSYNC, 0) << "never registered";
    EXPECT_STREQ(g_names[PERF_HITLINE].GetText(), "PERF_HITLINE");
    EXPECT_EQ(freq, 1000000.0);
    MLPerformanceMeter* meter = MLPerformanceMeter::InstancePtr();
    EXPECT_EQ(meter->GetIdCapacity(), PERF_LAST + 50);
    EXPECT_EQ(meter->m_Colours[PERF_GAME_RENDER].m_Value, 0xFFFF0000u);
    EXPECT_EQ(meter->m_Colours[PERF_HITLINE].m_Value, 0xFFFFFF0Fu);
    EXPECT_EQ(meter->m_Colours[0].m_Value, 0xFFFFFFFFu) << "the last colour given to an unregistered id";
}

// Ten times the ticks of a 100 ms sleep: at least the counter's own figure (the sleep lasts no
// less than 100 ms), at most ten times the ticks that the whole call took.
TEST_F(Meters, MeasuredFrequencyIsTheTicksOfATenthOfASecondTimesTen)
{
    LARGE_INTEGER exact;
    ASSERT_TRUE(QueryPerformanceFrequency(&exact));
    const int64_t before = ReadPerfCounter();
    const double measured = MeasureCounterFrequency();
    const int64_t after = ReadPerfCounter();
    EXPECT_GE(measured, static_cast<double>(exact.QuadPart));
    EXPECT_LE(measured, static_cast<double>(after - before) * 10.0);
}

TEST_F(Meters, NestingTimesTheOuterPairOnly)
{
    MLPS2Timer t;
    t.Start();
    const int64_t outer = t.m_Start;
    t.Start();
    t.Stop();
    EXPECT_EQ(t.m_Accumulated, 0) << "inner stop does not time";
    t.Stop();
    EXPECT_EQ(t.m_StartCount, 2);
    EXPECT_EQ(t.m_FirstStart, outer);
    EXPECT_EQ(t.m_Accumulated, t.m_LastStop - outer);
    EXPECT_EQ(t.m_Depth.load(), 0);
    t.Stop();
    EXPECT_EQ(t.m_Depth.load(), -1) << "one stop too many";
    t.m_Accumulated = 500000;
    EXPECT_FLOAT_EQ(t.Seconds(), 0.5f);
}

TEST_F(Meters, FlipFillsTheHistoryAndWraps)
{
    MLPerformanceMeter* meter = MLPerformanceMeter::InstancePtr();
    meter->Start(0);  // nothing
    meter->Stop(0);
    meter->Start(10000);  // beyond the arrays: nothing
    meter->Stop(-3);
    meter->Stop(PERF_HITLINE);
    meter->m_Timers[PERF_APP_UPDATE].m_FirstStart = 1000;
    meter->m_Timers[PERF_HITLINE].m_Accumulated = 16000;
    meter->m_Timers[PERF_HITLINE].m_FirstStart = 1000 + 20000;
    meter->Flip();
    EXPECT_FLOAT_EQ(meter->m_Durations[PERF_HITLINE][0], 0.016f);
    EXPECT_FLOAT_EQ(meter->m_Averages[PERF_HITLINE], 0.016f);
    EXPECT_FLOAT_EQ(meter->m_Starts[PERF_HITLINE][0], 0.25f);  // 0.02 s / 0.1 s + 0.05
    EXPECT_EQ(meter->m_Timers[PERF_HITLINE].m_Depth.load(), 0) << "a stray stop is cleared";
    EXPECT_EQ(meter->m_Timers[PERF_HITLINE].m_Accumulated, 0);
    EXPECT_EQ(meter->m_FrameSlot, 1);
    for (int i = 1; i < MLPerformanceMeter::kHistory; ++i)
        meter->Flip();
    EXPECT_EQ(meter->m_FrameSlot, 0);
}

TEST_F(Meters, DrawMeterBarsAndGrid)
{
    RecordingSink sink;
    MLPerformanceMeter::s_SpriteSink = &sink;
    MLPerformanceMeter* meter = MLPerformanceMeter::InstancePtr();
    meter->m_Timers[PERF_GAME_ONMOVE].m_Accumulated = 20000;  // 0.02 s in one frame of 20
    meter->Flip();
    meter->DrawMeter();
    const int bars = PERF_LAST - 1;
    ASSERT_EQ(static_cast<int>(sink.quads.size()), bars + 6);
    const Quad& first = sink.quads[0];
    EXPECT_FLOAT_EQ(first.x, 0.05f);
    EXPECT_FLOAT_EQ(first.y, 0.8f - meter->m_BarHeight);
    const Quad& onMove = sink.quads[static_cast<size_t>(PERF_GAME_ONMOVE - 1)];
    EXPECT_FLOAT_EQ(onMove.w, 0.001f / 0.1f);  // mean 0.02 / 20 over the scale
    EXPECT_EQ(onMove.colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(meter->m_Averages[PERF_GAME_ONMOVE], 0.001f);
    EXPECT_EQ(sink.quads[static_cast<size_t>(PERF_VALIDATEBOXES - 1)].w, 0.0f) << "an idle meter draws a bar of width 0 and keeps its row";
    const float expectedGrid[6] = {0.05f, 0.2166667f, 0.3833333f, 0.55f, 0.7166667f, 0.8833333f};
    for (int i = 0; i < 6; ++i)
    {
        const Quad& g = sink.quads[static_cast<size_t>(bars + i)];
        EXPECT_NEAR(g.x, expectedGrid[i], 1e-5f);
        EXPECT_EQ(g.colour, 0x701F1F1Fu);
        EXPECT_NEAR(g.y + g.h + 0.2f, 1.0f, 1e-5f);
    }
    Orn::cConsole::InstancePtr()->cPrintf(1, 2, "%s %d", "no effect", 3);
}

TEST_F(Meters, IdTableIsBounded)
{
    const int saved = PERF_LAST;
    int last = 0;
    for (int i = PERF_LAST; i < kPerfNameCount; ++i)
        last = RegisterPerfMeter("extra");
    EXPECT_EQ(last, kPerfNameCount - 1);
    EXPECT_EQ(RegisterPerfMeter("one too many"), 0) << "no id past the 100 names";
    EXPECT_EQ(PERF_LAST, kPerfNameCount);
    for (int i = saved; i < kPerfNameCount; ++i)
        g_names[i] = "";
    PERF_LAST = saved;
}
