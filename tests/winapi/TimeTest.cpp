// Clocks, date conversions and multimedia timers on the main event loop.

#include "classlib/System/CProcessUtilities.h"
#include "host/HostEventLoop.h"
#include "winapi/Threads/SyncAPI.h"
#include "winapi/Threads/ThreadAPI.h"
#include "winapi/Time/TimeAPI.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Firing {
    UINT id;
    UINT message;
    DWORD_PTR user;
    DWORD thread;
};

std::vector<Firing> s_firings;

void CALLBACK Record(UINT id, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    s_firings.push_back({id, message, user, GetCurrentThreadId()});
}

uint64_t DeadlineIn(uint64_t ms) {
    return Host::HostEventLoop::NowMicroseconds() + ms * 1000u;
}

// Runs the main loop until the predicate holds or a generous limit passes.
template <typename Predicate>
void RunUntil(Predicate done, uint64_t limitMs = 5000) {
    const uint64_t limit = DeadlineIn(limitMs);
    while (!done() && Host::HostEventLoop::NowMicroseconds() < limit)
        Host::HostEventLoop::Get().RunUntil(DeadlineIn(5));
}

class MultimediaTimer : public ::testing::Test {
protected:
    void SetUp() override {
        s_firings.clear();
        CProcessUtilities::sIsPaused = false;
        CProcessUtilities::sPauseTimers = false;
    }
    void TearDown() override {
        CProcessUtilities::sIsPaused = false;
        CProcessUtilities::sPauseTimers = false;
    }
};

TEST(Clock, PerformanceCounterCountsMicroseconds) {
    LARGE_INTEGER frequency;
    EXPECT_EQ(QueryPerformanceFrequency(&frequency), TRUE);
    EXPECT_EQ(frequency.QuadPart, 1000000);
    LARGE_INTEGER before, after;
    EXPECT_EQ(QueryPerformanceCounter(&before), TRUE);
    const DWORD tickBefore = GetTickCount();
    Carapace::Sleep(10);
    QueryPerformanceCounter(&after);
    EXPECT_GE(after.QuadPart - before.QuadPart, 10000); // at least the 10 ms slept
    EXPECT_GE(GetTickCount() - tickBefore, 10u);
    EXPECT_GE(timeGetTime(), GetTickCount() - 1);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
}

TEST(DateConversion, EpochOffsetAndRoundTrips) {
    FILETIME fileTime;
    Carapace::MacSecondsToFileTime(0, fileTime);
    const uint64_t units = (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    EXPECT_EQ(units, 95616288000000000ull);
    int64_t seconds = -1;
    Carapace::FileTimeToMacSeconds(fileTime, seconds);
    EXPECT_EQ(seconds, 0);

    // Sub-second units are dropped.
    fileTime.dwLowDateTime += 9999999;
    Carapace::FileTimeToMacSeconds(fileTime, seconds);
    EXPECT_EQ(seconds, 0);

    struct Case { WORD year, month, day, hour, minute, second, dayOfWeek; };
    const Case cases[] = {
        {1904, 1, 1, 0, 0, 0, 5},     {2000, 1, 2, 12, 30, 45, 0}, {2000, 2, 29, 23, 59, 59, 2},
        {2026, 12, 17, 7, 13, 49, 4}, {1999, 12, 31, 0, 0, 1, 5},  {2038, 1, 19, 3, 14, 8, 2},
    };
    for (const Case& c : cases) {
        SYSTEMTIME in{c.year, c.month, 3, c.day, c.hour, c.minute, c.second, 500};
        FILETIME ft;
        EXPECT_EQ(SystemTimeToFileTime(&in, &ft), TRUE);
        SYSTEMTIME out;
        EXPECT_EQ(FileTimeToSystemTime(&ft, &out), TRUE);
        EXPECT_EQ(out.wYear, c.year);
        EXPECT_EQ(out.wMonth, c.month);
        EXPECT_EQ(out.wDay, c.day);
        EXPECT_EQ(out.wHour, c.hour);
        EXPECT_EQ(out.wMinute, c.minute);
        EXPECT_EQ(out.wSecond, c.second);
        EXPECT_EQ(out.wMilliseconds, 0);
        EXPECT_EQ(out.wDayOfWeek, c.dayOfWeek) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DateConversion, SystemTimeIsAPlausibleLocalDate) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    EXPECT_GE(now.wYear, 2024);
    EXPECT_GE(now.wMonth, 1);
    EXPECT_LE(now.wMonth, 12);
    EXPECT_LE(now.wDayOfWeek, 6);
    EXPECT_EQ(now.wMilliseconds, 0);
}

TEST_F(MultimediaTimer, OneShotFiresOnceOnTheMainThreadWithItsId) {
    const UINT id = timeSetEvent(20, 1, Record, 77, TIME_ONESHOT);
    ASSERT_GT(id, MMSYSERR_INVALPARAM);
    RunUntil([] { return !s_firings.empty(); });
    Host::HostEventLoop::Get().RunUntil(DeadlineIn(60));
    ASSERT_EQ(s_firings.size(), 1u);
    EXPECT_EQ(s_firings[0].id, id);
    EXPECT_EQ(s_firings[0].message, 0u);
    EXPECT_EQ(s_firings[0].user, 77u);
    EXPECT_EQ(s_firings[0].thread, GetCurrentThreadId());
    EXPECT_EQ(timeKillEvent(id), 0u);
}

TEST_F(MultimediaTimer, PeriodicFiresUntilKilled) {
    const UINT id = timeSetEvent(5, 1, Record, 1, TIME_PERIODIC);
    RunUntil([] { return s_firings.size() >= 3; });
    EXPECT_GE(s_firings.size(), 3u);
    EXPECT_EQ(timeKillEvent(id), 0u);
    const size_t fired = s_firings.size();
    Host::HostEventLoop::Get().RunUntil(DeadlineIn(30));
    EXPECT_EQ(s_firings.size(), fired);
}

TEST_F(MultimediaTimer, EventKindSetsTheEventGivenAsRoutine) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const UINT id = timeSetEvent(5, 1, reinterpret_cast<LPTIMECALLBACK>(event), 0,
                                 TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
    RunUntil([&] { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; });
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    timeKillEvent(id);
    CloseHandle(event);
}

TEST_F(MultimediaTimer, PulseIsRefusedAndIdsAreCheckedAndReused) {
    EXPECT_EQ(timeSetEvent(5, 1, Record, 0, TIME_CALLBACK_EVENT_PULSE), MMSYSERR_NOTSUPPORTED);
    const UINT first = timeSetEvent(1000, 1, Record, 0, TIME_ONESHOT);
    EXPECT_EQ(timeKillEvent(first), 0u);
    EXPECT_EQ(timeKillEvent(first), MMSYSERR_INVALPARAM); // already killed
    EXPECT_EQ(timeKillEvent(0xDEADBEEF), MMSYSERR_INVALPARAM);
    const UINT second = timeSetEvent(1000, 1, Record, 0, TIME_ONESHOT);
    EXPECT_EQ(second, first);
    EXPECT_EQ(timeKillEvent(second), 0u);
}

// The sound layer's pattern: a one-shot routine kills its own timer and sets the next one.
UINT s_chainId = 0;
int s_chainLeft = 0;
void CALLBACK Chain(UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    EXPECT_EQ(timeKillEvent(id), 0u);
    s_firings.push_back({id, 0, 0, GetCurrentThreadId()});
    s_chainId = --s_chainLeft > 0 ? timeSetEvent(1, 1, Chain, 0, TIME_ONESHOT) : 0;
}

TEST_F(MultimediaTimer, RoutineMayKillItsTimerAndSetTheNext) {
    s_chainLeft = 3;
    s_chainId = timeSetEvent(1, 1, Chain, 0, TIME_ONESHOT);
    RunUntil([] { return s_chainLeft == 0; });
    EXPECT_EQ(s_firings.size(), 3u);
    EXPECT_EQ(s_chainId, 0u);
    // Each killed id was free again for the next timer.
    for (const Firing& f : s_firings)
        EXPECT_EQ(f.id, s_firings[0].id);
}

TEST_F(MultimediaTimer, PausedTimersHoldTheirFirings) {
    CProcessUtilities::sIsPaused = true;
    CProcessUtilities::sPauseTimers = true;
    const UINT periodic = timeSetEvent(5, 1, Record, 1, TIME_PERIODIC);
    const UINT oneShot = timeSetEvent(5, 1, Record, 2, TIME_ONESHOT);
    Host::HostEventLoop::Get().RunUntil(DeadlineIn(60));
    EXPECT_TRUE(s_firings.empty());
    CProcessUtilities::sIsPaused = false;
    // The one-shot timer fires at its one-second re-arm point; the periodic one resumes.
    RunUntil([] {
        bool one = false, two = false;
        for (const Firing& f : s_firings) {
            one |= f.user == 1;
            two |= f.user == 2;
        }
        return one && two;
    });
    size_t oneShotFirings = 0;
    for (const Firing& f : s_firings)
        oneShotFirings += f.user == 2;
    EXPECT_EQ(oneShotFirings, 1u);
    timeKillEvent(periodic);
    timeKillEvent(oneShot);
}

} // namespace
