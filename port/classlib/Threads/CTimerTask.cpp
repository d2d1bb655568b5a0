#include "classlib/Threads/CTimerTask.h"

#include "classlib/System/CProcessUtilities.h"
#include "host/HostEventLoop.h"

namespace {
// Seconds until a held one-shot task tries again.
constexpr double kPausedRetrySeconds = 1.0;
} // namespace

CTimerTask::CTimerTask() = default;

CTimerTask::~CTimerTask() {
    RemoveTimer();
}

void CTimerTask::InstallTimer(double firstDelay, double interval, Host::HostEventLoop* loop) {
    RemoveTimer();
    mLoop = loop ? loop : &Host::HostEventLoop::Get();
    mFirstDelay = firstDelay;
    mOneShot = interval == 0.0;
    mTimer = mLoop->AddTimer(firstDelay, interval,
                             [this](Host::HostTimerId timer) { TimerCallback(timer, this); });
}

void CTimerTask::RemoveTimer() {
    if (mTimer != 0 && mLoop)
        mLoop->RemoveTimer(mTimer);
    mTimer = 0;
}

void CTimerTask::TimerCallback(uint32_t timer, CTimerTask* task) {
    if (!task || task->mTimer != timer)
        return;
    if (CProcessUtilities::IsApplicationPaused() && CProcessUtilities::ShouldPauseTimers()) {
        if (task->mOneShot && task->mLoop)
            task->mLoop->SetNextFireTime(timer, kPausedRetrySeconds);
        return;
    }
    task->DoTask();
}
