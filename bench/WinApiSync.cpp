// Windows API layer locks and events against the standard library's.

#include "winapi/Threads/CriticalSection.h"
#include "winapi/Threads/SyncAPI.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

void BM_CriticalSection_EnterLeave(benchmark::State& state) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    for (auto _ : state) {
        EnterCriticalSection(&section);
        LeaveCriticalSection(&section);
    }
    DeleteCriticalSection(&section);
}
BENCHMARK(BM_CriticalSection_EnterLeave);

void BM_StdRecursiveMutex_EnterLeave(benchmark::State& state) {
    std::recursive_mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
    }
}
BENCHMARK(BM_StdRecursiveMutex_EnterLeave);

// One iteration: signal a partner thread and wait for its answer.
void BM_Event_SignalWaitRoundTrip(benchmark::State& state) {
    HANDLE ping = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE pong = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> stop{false};
    std::thread partner([&] {
        for (;;) {
            WaitForSingleObject(ping, INFINITE);
            if (stop.load())
                return;
            SetEvent(pong);
        }
    });
    for (auto _ : state) {
        SetEvent(ping);
        WaitForSingleObject(pong, INFINITE);
    }
    stop = true;
    SetEvent(ping);
    partner.join();
    CloseHandle(ping);
    CloseHandle(pong);
}
BENCHMARK(BM_Event_SignalWaitRoundTrip)->UseRealTime();

// The same exchange with a mutex, two condition variables and two flags.
void BM_ConditionVariable_SignalWaitRoundTrip(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable pingSignal, pongSignal;
    bool ping = false, pong = false, stop = false;
    std::thread partner([&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            pingSignal.wait(lock, [&] { return ping || stop; });
            if (stop)
                return;
            ping = false;
            pong = true;
            pongSignal.notify_one();
        }
    });
    for (auto _ : state) {
        std::unique_lock<std::mutex> lock(mutex);
        ping = true;
        pingSignal.notify_one();
        pongSignal.wait(lock, [&] { return pong; });
        pong = false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    pingSignal.notify_one();
    partner.join();
}
BENCHMARK(BM_ConditionVariable_SignalWaitRoundTrip)->UseRealTime();

} // namespace
