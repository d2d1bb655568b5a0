#pragma once

// The one main-thread event loop: timers (one-shot and repeating) and callbacks posted from any
// thread, run only on the main thread (the process's initial thread) while it runs the loop.
// Timers and posts may be added from any thread; a post or Wake interrupts a wait.

#include <cstdint>
#include <functional>

namespace Host {

// Identifies one installed timer; 0 is none.
using HostTimerId = uint32_t;

class HostEventLoop {
public:
    using TimerCallback = std::function<void(HostTimerId)>;
    using PostedCallback = std::function<void()>;

    // The process-wide loop.
    static HostEventLoop& Get();
    // Whether the calling thread is the main thread (the process's initial thread).
    static bool IsMainThread();
    // Microseconds of the monotonic clock the loop schedules on.
    static uint64_t NowMicroseconds();

    // Installs a timer that first fires after firstDelay seconds and then every interval
    // seconds; an interval of 0 fires once and stays installed (disarmed) until removed.
    // Returns 0 when the loop has no room for more timers.
    HostTimerId AddTimer(double firstDelay, double interval, TimerCallback callback);
    // False for an id that is not installed.
    bool RemoveTimer(HostTimerId id);
    // Re-arms an installed timer to fire the given seconds from now.
    bool SetNextFireTime(HostTimerId id, double fromNow);
    bool HasTimer(HostTimerId id) const;
    bool IsTimerArmed(HostTimerId id) const;

    // Queues a callback for the main thread; callbacks run in the order posted.
    void Post(PostedCallback callback);
    // Ends a current or the next wait of the main thread early.
    void Wake();

    // Runs posted callbacks and due timers once, without waiting; returns how many ran.
    // Does nothing (returns 0) on any thread but the main thread.
    int RunPending();
    // Runs posted callbacks and timers as they fall due until the monotonic time deadline
    // (microseconds, NowMicroseconds' clock) or until Wake; returns how many ran. A deadline
    // in the past runs what is pending once. Main thread only.
    int RunUntil(uint64_t deadline);
    // Waits (main thread only) until something is pending, Wake is called, or the time-out
    // passes, without running anything; true when work is pending.
    bool WaitForWork(uint32_t milliseconds);

    // Microseconds until the next armed timer falls due (0 when due), or UINT64_MAX.
    uint64_t TimeToNextTimer() const;

    // Removes every timer and post (tests).
    void Clear();

    struct Impl;

private:
    HostEventLoop();
    ~HostEventLoop();
    HostEventLoop(const HostEventLoop&) = delete;
    HostEventLoop& operator=(const HostEventLoop&) = delete;

    Impl* mImpl;
};

} // namespace Host
