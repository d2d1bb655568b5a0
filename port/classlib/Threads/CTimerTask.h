#pragma once
// Base of objects called back by a timer of the main event loop, one-shot or repeating. While
// the application is paused with timers held, a one-shot task is re-armed every second and a
// repeating task skips its ticks.

#include <cstdint>

namespace Host {
class HostEventLoop;
}

class CTimerTask {
public:
    CTimerTask();
    virtual ~CTimerTask();

    CTimerTask(const CTimerTask&) = delete;
    CTimerTask& operator=(const CTimerTask&) = delete;

    // First delay and repeat interval in seconds (interval 0: fires once). Replaces a timer
    // already installed. loop: null for the main event loop.
    void InstallTimer(double firstDelay, double interval, Host::HostEventLoop* loop = nullptr);
    void RemoveTimer();
    // A one-shot timer stays installed after it fired, until removed.
    bool IsInstalled() const { return mTimer != 0; }
    bool IsRepeating() const { return !mOneShot; }
    double GetFirstDelay() const { return mFirstDelay; }

    // The timer's callback; runs on the loop's thread.
    static void TimerCallback(uint32_t timer, CTimerTask* task);

protected:
    virtual void DoTask() = 0;

private:
    uint32_t mTimer = 0;
    double mFirstDelay = 0.0;
    bool mOneShot = false;
    Host::HostEventLoop* mLoop = nullptr;
};
