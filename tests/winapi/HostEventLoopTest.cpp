// The main-thread event loop: posts from any thread, timers, wake-ups, main-thread only.

#include "classlib/System/CProcessUtilities.h"
#include "classlib/Threads/CTimerTask.h"
#include "host/HostEventLoop.h"

#include <gtest/gtest.h>

#include <chrono>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Host::HostEventLoop;

uint64_t InMilliseconds(uint64_t ms) {
    return HostEventLoop::NowMicroseconds() + ms * 1000u;
}

TEST(HostEventLoop, PostsFromOtherThreadsRunOnTheMainThreadInOrder) {
    HostEventLoop& loop = HostEventLoop::Get();
    ASSERT_TRUE(HostEventLoop::IsMainThread());
    std::vector<int> order;
    std::atomic<bool> offMain{false};
    std::thread poster([&] {
        EXPECT_FALSE(HostEventLoop::IsMainThread());
        EXPECT_EQ(loop.RunPending(), 0); // only the main thread runs the loop
        for (int i = 0; i < 5; ++i)
            loop.Post([&order, &offMain, i] {
                offMain = offMain || !HostEventLoop::IsMainThread();
                order.push_back(i);
            });
    });
    poster.join();
    EXPECT_EQ(loop.RunPending(), 5);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(offMain.load());
}

TEST(HostEventLoop, WakeFromAnotherThreadEndsALongRun) {
    HostEventLoop& loop = HostEventLoop::Get();
    std::atomic<bool> started{false};
    loop.Post([&] { started = true; });
    std::thread waker([&] {
        while (!started)
            std::this_thread::yield();
        loop.Wake();
    });
    const uint64_t farAway = InMilliseconds(60000);
    loop.RunUntil(farAway);
    EXPECT_LT(HostEventLoop::NowMicroseconds(), farAway);
    waker.join();
}

TEST(HostEventLoop, OneShotStaysInstalledDisarmedAndCanBeRearmed) {
    HostEventLoop& loop = HostEventLoop::Get();
    int fired = 0;
    const Host::HostTimerId id = loop.AddTimer(0.0, 0.0, [&](Host::HostTimerId) { ++fired; });
    ASSERT_NE(id, 0u);
    loop.RunPending();
    loop.RunPending();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(loop.HasTimer(id));
    EXPECT_FALSE(loop.IsTimerArmed(id));
    EXPECT_TRUE(loop.SetNextFireTime(id, 0.0));
    loop.RunPending();
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(loop.RemoveTimer(id));
    EXPECT_FALSE(loop.RemoveTimer(id));
    EXPECT_FALSE(loop.SetNextFireTime(id, 0.0));
}

TEST(HostEventLoop, TimerRemovedByAnEarlierCallbackOfThePassDoesNotFire) {
    HostEventLoop& loop = HostEventLoop::Get();
    int secondFired = 0;
    Host::HostTimerId second = 0;
    const Host::HostTimerId first = loop.AddTimer(0.0, 0.0, [&](Host::HostTimerId) { loop.RemoveTimer(second); });
    second = loop.AddTimer(0.0, 0.0, [&](Host::HostTimerId) { ++secondFired; });
    loop.RunPending();
    EXPECT_EQ(secondFired, 0);
    loop.RemoveTimer(first);
}

TEST(HostEventLoop, CallbacksMayRunTheLoopAgainWithoutDoubleFiring) {
    HostEventLoop& loop = HostEventLoop::Get();
    int timerRuns = 0, innerRuns = 0;
    const Host::HostTimerId timer = loop.AddTimer(0.0, 3600.0, [&](Host::HostTimerId) { ++timerRuns; });
    loop.Post([&] {
        loop.Post([&] { ++innerRuns; });
        loop.RunPending(); // a nested pump, as a window procedure may do
    });
    loop.RunPending();
    loop.RunPending();
    EXPECT_EQ(timerRuns, 1);
    EXPECT_EQ(innerRuns, 1);
    loop.RemoveTimer(timer);
}

TEST(HostEventLoop, WaitForWorkReportsAPostFromAnotherThread) {
    HostEventLoop& loop = HostEventLoop::Get();
    loop.RunPending();
    std::thread poster([&] { loop.Post([] {}); });
    poster.join();
    EXPECT_TRUE(loop.WaitForWork(5000));
    EXPECT_EQ(loop.RunPending(), 1);
    EXPECT_FALSE(loop.WaitForWork(0));
}

class CountingTask : public CTimerTask {
public:
    int runs = 0;

protected:
    void DoTask() override { ++runs; }
};

TEST(CTimerTask, OneShotRunsOnceAndStaysInstalledUntilRemoved) {
    CountingTask task;
    EXPECT_FALSE(task.IsInstalled());
    task.InstallTimer(0.0, 0.0);
    EXPECT_TRUE(task.IsInstalled());
    EXPECT_FALSE(task.IsRepeating());
    HostEventLoop::Get().RunUntil(InMilliseconds(20));
    EXPECT_EQ(task.runs, 1);
    EXPECT_TRUE(task.IsInstalled());
    task.RemoveTimer();
    EXPECT_FALSE(task.IsInstalled());
}

TEST(CTimerTask, ReinstallReplacesTheTimerAndDestructionRemovesIt) {
    {
        CountingTask task;
        task.InstallTimer(3600.0, 0.0);
        task.InstallTimer(0.0, 0.001);
        EXPECT_TRUE(task.IsRepeating());
        for (int i = 0; i < 1000 && task.runs < 3; ++i)
            HostEventLoop::Get().RunUntil(InMilliseconds(5));
        EXPECT_GE(task.runs, 3);
    }
    // The destroyed task's timer is gone: nothing is due any more.
    EXPECT_EQ(HostEventLoop::Get().TimeToNextTimer(), UINT64_MAX);
}

TEST(CTimerTask, HeldWhilePaused) {
    CProcessUtilities::sIsPaused = true;
    CProcessUtilities::sPauseTimers = true;
    CountingTask repeating, oneShot;
    repeating.InstallTimer(0.0, 0.001);
    oneShot.InstallTimer(0.0, 0.0);
    HostEventLoop::Get().RunUntil(InMilliseconds(30));
    EXPECT_EQ(repeating.runs, 0);
    EXPECT_EQ(oneShot.runs, 0);
    // The one-shot's firing was spent while paused; it runs below only if it was re-armed.
    // (The next-timer time says nothing here: the 1 ms repeating timer may be overdue.)
    CProcessUtilities::sIsPaused = false;
    CProcessUtilities::sPauseTimers = false;
    // Generous bound: a loaded machine may not run the loop for a long while.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((repeating.runs == 0 || oneShot.runs == 0) && std::chrono::steady_clock::now() < giveUp)
        HostEventLoop::Get().RunUntil(InMilliseconds(5));
    EXPECT_GT(repeating.runs, 0);
    EXPECT_EQ(oneShot.runs, 1);
}

} // namespace
