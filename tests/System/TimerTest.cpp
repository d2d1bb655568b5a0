#include "System/Win32/cTimerWin32.h"

#include <gtest/gtest.h>

namespace
{
// A timer whose counter and frequency the test sets.
class HandTimer : public Orn::cTimerWin32
{
public:
    explicit HandTimer(int64_t frequency, int64_t start = 1000)
        : cTimerWin32(sNoReset{})
        , m_Now(start)
        , m_Freq(frequency)
    {
        Reset();
    }
    int64_t m_Now;
    int64_t m_Freq;

protected:
    int64_t ReadCounter() const override { return m_Now; }
    int64_t ReadFrequency() const override { return m_Freq; }
};
} // namespace

TEST(cTimeValue, DifferenceAndAdditionRescaleToTheLeftFrequency)
{
    const Orn::cTimeValue a{3000, 1000};
    const Orn::cTimeValue b{1, 1};
    EXPECT_EQ((a - b).m_Ticks, 2000);
    EXPECT_EQ((a - b).m_Frequency, 1000);
    Orn::cTimeValue v{10, 1000};
    v += Orn::cTimeValue{1, 3};  // 1/3 s at 1000 Hz truncates to 333
    EXPECT_EQ(v.m_Ticks, 343);
    EXPECT_FLOAT_EQ(Orn::cTimeValue({500000, 1000000}).Seconds(), 0.5f);
}

TEST(cTimerWin32, RealClockFramesAndBackwardsClock)
{
    HandTimer timer(1000000);
    EXPECT_EQ(Orn::cTimer::s_InstanceDirect, &timer);
    EXPECT_EQ(timer.GetFrameTime().m_Ticks, 0);
    timer.Update();
    EXPECT_EQ(timer.GetElapsedTimeFromPrevFrame().m_Ticks, 0) << "no counter change: zero";
    timer.m_Now += 16000;
    timer.Update();
    EXPECT_EQ(timer.GetFrameTime().m_Ticks, 16000);
    EXPECT_FLOAT_EQ(timer.GetElapsedTimeFromPrevFrame().Seconds(), 0.016f);
    timer.m_Now -= 5000;  // the clock goes backwards
    timer.Update();
    EXPECT_EQ(timer.GetFrameTime().m_Ticks, 16000);
    EXPECT_EQ(timer.GetElapsedTimeFromPrevFrame().m_Ticks, 0);
    EXPECT_EQ(timer.GetPrevFrameTime().m_Ticks, 16000);
}

TEST(cTimerWin32, PauseStopsFrameTimeAndUnpauseShiftsTheBase)
{
    HandTimer timer(1000000);
    timer.m_Now += 100;
    timer.Update();
    timer.Unpause();  // not paused: nothing
    EXPECT_FALSE(timer.IsPaused());

    timer.Pause();
    const Orn::cTimeValue firstPause = timer.GetAsyncTime();
    timer.m_Now += 500;
    timer.Pause();  // second pause changes nothing
    EXPECT_GT(timer.GetAsyncTime().m_Ticks, firstPause.m_Ticks) << "async time advances while paused";
    timer.Update();
    EXPECT_EQ(timer.GetElapsedTimeFromPrevFrame().m_Ticks, 0);
    EXPECT_EQ(timer.GetFrameTime().m_Ticks, 100);
    timer.Unpause();
    timer.m_Now += 50;
    timer.Update();
    EXPECT_EQ(timer.GetFrameTime().m_Ticks, 150) << "the 500 paused ticks are not counted";
}

TEST(cTimerWin32, FixedStepAdvancesByExactlyOneStep)
{
    struct Case
    {
        int64_t frequency;
        int milliseconds;
        int64_t step;
    };
    const Case kCases[] = {{1000000, 50, 50000}, {999, 1, 0}, {1000, 7, 7}};
    for (const Case& c : kCases)
    {
        HandTimer timer(c.frequency);
        timer.SetFixUpdateTime(c.milliseconds);
        EXPECT_EQ(timer.GetFixedStep(), c.step);
        const int64_t before = timer.GetFrameTime().m_Ticks;
        for (int i = 1; i <= 3; ++i)
        {
            timer.m_Now += 123457;  // the real clock plays no part
            timer.Update();
            EXPECT_EQ(timer.GetFrameTime().m_Ticks, before + i * c.step);
        }
        if (c.frequency == 1000000)
        {
            EXPECT_FLOAT_EQ(timer.GetElapsedTimeFromPrevFrame().Seconds(), 0.05f);
        }
        // Paused in fixed mode: the pause and the resume both read the frame time.
        const Orn::cTimeValue frame = timer.GetFrameTime();
        timer.Pause();
        timer.Unpause();
        timer.Update();
        EXPECT_EQ(timer.GetFrameTime().m_Ticks, frame.m_Ticks + c.step);
        timer.ClearFixUpdate();
        EXPECT_EQ(timer.GetFixedStep(), c.step);
    }
}

TEST(cTimerWin32, RealCounterIsMonotonic)
{
    Orn::cTimerWin32 timer;
    for (int i = 0; i < 100; ++i)
    {
        timer.Update();
        EXPECT_GE(timer.GetElapsedTimeFromPrevFrame().m_Ticks, 0);
    }
    EXPECT_EQ(timer.GetFrameTime().m_Frequency, 1000000);
}
