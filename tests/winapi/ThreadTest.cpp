// Threads: creation running and suspended, ids, exit codes, ExitThread, waits on threads.

#include "winapi/System/CHObject.h"
#include "winapi/Threads/SyncAPI.h"
#include "winapi/Threads/ThreadAPI.h"

#include "host/HostProcess.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct ThreadProbe {
    std::atomic<int> runs{0};
    std::atomic<DWORD> seenId{0};
    DWORD result = 0;
};

DWORD WINAPI RecordAndReturn(LPVOID parameter) {
    auto* probe = static_cast<ThreadProbe*>(parameter);
    probe->seenId = GetCurrentThreadId();
    ++probe->runs;
    return probe->result;
}

DWORD WINAPI ExitEarly(LPVOID parameter) {
    auto* probe = static_cast<ThreadProbe*>(parameter);
    ++probe->runs;
    ExitThread(probe->result);
    ++probe->runs; // never reached
    return 0;
}

TEST(Thread, RoutineResultBecomesExitCodeAndIdMatchesInsideThread) {
    struct Case { DWORD flags; DWORD result; };
    const Case cases[] = {{0, 7}, {CREATE_SUSPENDED, 0xFFFFFFFEu}};
    for (const Case& c : cases) {
        ThreadProbe probe;
        probe.result = c.result;
        DWORD id = 0;
        HANDLE thread = CreateThread(nullptr, 0, RecordAndReturn, &probe, c.flags, &id);
        ASSERT_NE(thread, nullptr);
        EXPECT_NE(id, 0u);
        if (c.flags == CREATE_SUSPENDED) {
            EXPECT_EQ(ResumeThread(thread), 1u);
        }
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(probe.runs.load(), 1);
        EXPECT_EQ(probe.seenId.load(), id);
        DWORD code = 0;
        EXPECT_EQ(GetExitCodeThread(thread, &code), TRUE);
        EXPECT_EQ(code, c.result);
        EXPECT_EQ(CloseHandle(thread), TRUE);
    }
}

TEST(Thread, SuspendedThreadRunsOnlyAfterResume) {
    ThreadProbe probe;
    HANDLE thread = CreateThread(nullptr, 0, RecordAndReturn, &probe, CREATE_SUSPENDED, nullptr);
    for (int i = 0; i < 200; ++i)
        sched_yield();
    EXPECT_EQ(probe.runs.load(), 0);
    ResumeThread(thread);
    EXPECT_EQ(ResumeThread(thread), 1u); // a running thread: no effect
    WaitForSingleObject(thread, INFINITE);
    EXPECT_EQ(probe.runs.load(), 1);
    CloseHandle(thread);
}

TEST(Thread, ExitThreadEndsTheRoutineWithItsCode) {
    ThreadProbe probe;
    probe.result = 42;
    HANDLE thread = CreateThread(nullptr, 0, ExitEarly, &probe, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(probe.runs.load(), 1);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 42u);
    CloseHandle(thread);
}

TEST(Thread, ExitThreadRightAtTheStartOfManyThreadsEndsEachRoutine) {
    // Routines that exit at once, while their creator is still inside CreateThread.
    constexpr int kThreads = 48;
    std::vector<ThreadProbe> probes(kThreads);
    std::vector<HANDLE> threads;
    for (int i = 0; i < kThreads; ++i) {
        probes[size_t(i)].result = DWORD(100 + i);
        threads.push_back(CreateThread(nullptr, 0, ExitEarly, &probes[size_t(i)], 0, nullptr));
        ASSERT_NE(threads.back(), nullptr);
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(WaitForSingleObject(threads[size_t(i)], INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(probes[size_t(i)].runs.load(), 1) << "thread " << i << " ran on after ExitThread";
        DWORD code = 0;
        GetExitCodeThread(threads[size_t(i)], &code);
        EXPECT_EQ(code, DWORD(100 + i));
        CloseHandle(threads[size_t(i)]);
    }
}

TEST(Thread, SeveralThreadsMayWaitForOneThreadsEnd) {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE worker = CreateThread(
        nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(p), INFINITE) + 9; }, go,
        0, nullptr);
    std::atomic<int> ended{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (WaitForSingleObject(worker, INFINITE) == WAIT_OBJECT_0)
                ++ended;
        });
    SetEvent(go);
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(ended.load(), 3);
    DWORD code = 0;
    GetExitCodeThread(worker, &code);
    EXPECT_EQ(code, 9u);
    CloseHandle(worker);
    CloseHandle(go);
}

TEST(Thread, ExitThreadOnTheMainThreadReturns) {
    ExitThread(3);
    SUCCEED() << "still running";
    EXPECT_NE(GetCurrentThreadId(), 0u);
}

TEST(Thread, TimedWaitOnAThreadTimesOutAtOnceEvenWhenEnded) {
    ThreadProbe probe;
    HANDLE thread = CreateThread(nullptr, 0, RecordAndReturn, &probe, 0, nullptr);
    while (probe.runs.load() == 0)
        sched_yield();
    EXPECT_EQ(WaitForSingleObject(thread, 100), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    HANDLE pair[] = {thread, thread};
    EXPECT_EQ(WaitForMultipleObjects(2, pair, TRUE, INFINITE), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
}

TEST(Thread, IdsAreDistinctAndUnknownThreadsGetZero) {
    const DWORD mainId = GetCurrentThreadId();
    EXPECT_NE(mainId, 0u);
    EXPECT_EQ(GetCurrentThreadId(), mainId);
    DWORD foreign = 1;
    std::thread([&] { foreign = GetCurrentThreadId(); }).join();
    EXPECT_EQ(foreign, 0u);
    ThreadProbe a, b;
    DWORD idA = 0, idB = 0;
    HANDLE ta = CreateThread(nullptr, 0, RecordAndReturn, &a, 0, &idA);
    HANDLE tb = CreateThread(nullptr, 0, RecordAndReturn, &b, 0, &idB);
    EXPECT_NE(idA, idB);
    EXPECT_NE(idA, mainId);
    WaitForSingleObject(ta, INFINITE);
    WaitForSingleObject(tb, INFINITE);
    CloseHandle(ta);
    CloseHandle(tb);
}

TEST(Thread, HandleClosedWhileRunningLeavesTheThreadToFinish) {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct Pair { HANDLE go, done; } pair{go, done};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* events = static_cast<Pair*>(p);
            WaitForSingleObject(events->go, INFINITE);
            SetEvent(events->done);
            return 0;
        },
        &pair, 0, nullptr);
    EXPECT_EQ(CloseHandle(thread), TRUE);
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
    CloseHandle(go);
    CloseHandle(done);
}

std::string ProcessorList(const cpu_set_t& set) {
    std::string text;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            text += (text.empty() ? "" : ",") + std::to_string(cpu);
    return "{" + text + "}";
}

// Each test runs in a process of its own, so the calling thread's set is still the one the
// process was started with.
TEST(Thread, NewThreadTakesTheStartProcessorsWhateverTheCreatorsPinning) {
    cpu_set_t start;
    ASSERT_EQ(sched_getaffinity(0, sizeof(start), &start), 0);
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &start)) {
            CPU_SET(cpu, &pinned);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof(pinned), &pinned), 0);
    static cpu_set_t s_seen;
    CPU_ZERO(&s_seen);
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            sched_getaffinity(0, sizeof(s_seen), &s_seen);
            return 0;
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    sched_setaffinity(0, sizeof(start), &start);
    EXPECT_TRUE(CPU_EQUAL(&s_seen, &start))
        << "new thread " << ProcessorList(s_seen) << ", process started with " << ProcessorList(start);
}

// A program launched pinned (taskset) keeps that pinning in its new threads: the test above
// runs again in a child started on one processor.
TEST(Thread, NewThreadKeepsThePinningTheProcessWasLaunchedWith) {
    if (sysconf(_SC_NPROCESSORS_CONF) < 2)
        GTEST_SKIP() << "one processor: a launch pinning cannot be told from none";
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof(mine), &mine), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
        if (CPU_ISSET(cpu, &mine)) {
            CPU_SET(cpu, &one);
            break;
        }
    const std::string log = std::string(TestPaths::HomeDir()) + "/pinned-child.txt";
    const int output = open(log.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);
    // The child inherits the launching thread's set, as from taskset.
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const int status = HostProcess::Run(
        {self, "--gtest_filter=Thread.NewThreadTakesTheStartProcessorsWhateverTheCreatorsPinning"}, output,
        true);
    sched_setaffinity(0, sizeof(mine), &mine);
    close(output);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test."), std::string::npos) << text;
}

// A signal handled while the thread sleeps (a profiler, a child's end) cuts the sleep short
// unless the rest is slept out.
TEST(Thread, SleepLastsItsWholeTimeThroughSignals) {
    struct sigaction quiet {};
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);
    quiet.sa_flags = 0; // no restart: the signal interrupts the sleep
    struct sigaction saved {};
    ASSERT_EQ(sigaction(SIGUSR2, &quiet, &saved), 0);
    const pthread_t sleeper = pthread_self();
    std::atomic<bool> awake{false};
    std::thread interrupter([&] {
        while (!awake.load()) {
            pthread_kill(sleeper, SIGUSR2);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto before = std::chrono::steady_clock::now();
    Carapace::Sleep(200);
    const auto slept = std::chrono::steady_clock::now() - before;
    awake = true;
    interrupter.join();
    sigaction(SIGUSR2, &saved, nullptr);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(slept).count(), 200);
}

TEST(Thread, StubCallsAnswerTheirFixedResults) {
    EXPECT_EQ(SetThreadPriority(nullptr, THREAD_PRIORITY_HIGHEST), TRUE);
    EXPECT_EQ(SetThreadAffinityMask(nullptr, 1), 0u);
    EXPECT_EQ(Carapace::GetCurrentThread(), nullptr);
    EXPECT_EQ(Carapace::GetCurrentProcess(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(ResumeThread(nullptr), static_cast<DWORD>(-1));
}

} // namespace

namespace {

struct NameProbe {
    const char* name;
    char seen[32] = {};
};

DWORD WINAPI NameAndRead(LPVOID parameter) {
    auto* probe = static_cast<NameProbe*>(parameter);
    Carapace::SetCurrentThreadName(probe->name);
    pthread_getname_np(pthread_self(), probe->seen, sizeof(probe->seen));
    return 0;
}

} // namespace

TEST(Thread, CurrentThreadNameIsKeptToFifteenCharacters) {
    struct Case { const char* name; const char* expected; };
    const Case kCases[] = {
        {"NetSend", "NetSend"},
        {"exactly15chars_", "exactly15chars_"},
        {"a much longer thread name", "a much longer t"},
    };
    for (const Case& c : kCases) {
        NameProbe probe{c.name};
        HANDLE thread = CreateThread(nullptr, 0, NameAndRead, &probe, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        // Only an unbounded wait joins a thread in this layer.
        ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        CloseHandle(thread);
        EXPECT_STREQ(probe.seen, c.expected) << c.name;
    }
}
