#include "host/HostEventLoop.h"

#include <cerrno>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace Host {

namespace {
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

uint64_t SecondsToMicroseconds(double seconds) {
    if (!(seconds > 0.0))
        return 0; // negative, zero and NaN delays fire at once
    const double us = seconds * 1e6;
    if (us >= 9.0e18)
        return kNever / 2;
    return static_cast<uint64_t>(std::llround(us));
}

struct Timer {
    uint64_t nextFire = kNever; // kNever: disarmed
    uint64_t interval = 0;      // 0: one-shot
    HostEventLoop::TimerCallback callback;
};
} // namespace

struct HostEventLoop::Impl {
    mutable pthread_mutex_t lock;
    pthread_cond_t wake;
    std::map<HostTimerId, Timer> timers;
    std::deque<PostedCallback> posted;
    HostTimerId nextId = 1;
    bool woken = false; // Wake was called and no wait has ended on it yet

    Impl() {
        pthread_mutex_init(&lock, nullptr);
        pthread_condattr_t attributes;
        pthread_condattr_init(&attributes);
        pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
        pthread_cond_init(&wake, &attributes);
        pthread_condattr_destroy(&attributes);
    }

    uint64_t NextDueLocked() const {
        uint64_t next = kNever;
        for (const auto& entry : timers)
            if (entry.second.nextFire < next)
                next = entry.second.nextFire;
        return next;
    }

    // Runs posted callbacks, then each due timer at most once. Called without the lock.
    int RunOnce() {
        int ran = 0;
        std::deque<PostedCallback> batch;
        pthread_mutex_lock(&lock);
        batch.swap(posted);
        pthread_mutex_unlock(&lock);
        for (PostedCallback& callback : batch) {
            if (callback)
                callback();
            ++ran;
        }

        const uint64_t now = NowMicroseconds();
        std::vector<HostTimerId> due;
        pthread_mutex_lock(&lock);
        for (const auto& entry : timers)
            if (entry.second.nextFire <= now)
                due.push_back(entry.first);
        pthread_mutex_unlock(&lock);

        for (HostTimerId id : due) {
            TimerCallback callback;
            pthread_mutex_lock(&lock);
            const auto it = timers.find(id);
            // Removed or re-armed by an earlier callback of this pass.
            if (it == timers.end() || it->second.nextFire > now) {
                pthread_mutex_unlock(&lock);
                continue;
            }
            Timer& timer = it->second;
            if (timer.interval == 0) {
                timer.nextFire = kNever;
            } else {
                timer.nextFire += timer.interval;
                if (timer.nextFire <= now)
                    timer.nextFire = now + timer.interval; // skip missed ticks, never burst
            }
            callback = timer.callback;
            pthread_mutex_unlock(&lock);
            if (callback)
                callback(id);
            ++ran;
        }
        return ran;
    }
};

HostEventLoop::HostEventLoop() : mImpl(new Impl) {}

HostEventLoop::~HostEventLoop() {
    delete mImpl;
}

HostEventLoop& HostEventLoop::Get() {
    // Never destroyed: timers may be removed by exit-time destructors.
    static HostEventLoop* loop = new HostEventLoop;
    return *loop;
}

bool HostEventLoop::IsMainThread() {
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

uint64_t HostEventLoop::NowMicroseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

HostTimerId HostEventLoop::AddTimer(double firstDelay, double interval, TimerCallback callback) {
    Timer timer;
    timer.nextFire = NowMicroseconds() + SecondsToMicroseconds(firstDelay);
    timer.interval = SecondsToMicroseconds(interval);
    if (interval > 0.0 && timer.interval == 0)
        timer.interval = 1;
    timer.callback = std::move(callback);

    pthread_mutex_lock(&mImpl->lock);
    HostTimerId id = 0;
    // Ids are not reused while installed; wrap-around skips 0 and live ids.
    for (uint32_t attempts = 0; attempts < 0xFFFFFFFFu; ++attempts) {
        const HostTimerId candidate = mImpl->nextId++;
        if (candidate != 0 && mImpl->timers.count(candidate) == 0) {
            id = candidate;
            break;
        }
    }
    if (id != 0) {
        mImpl->timers.emplace(id, std::move(timer));
        pthread_cond_broadcast(&mImpl->wake);
    }
    pthread_mutex_unlock(&mImpl->lock);
    return id;
}

bool HostEventLoop::RemoveTimer(HostTimerId id) {
    pthread_mutex_lock(&mImpl->lock);
    const bool removed = mImpl->timers.erase(id) != 0;
    pthread_mutex_unlock(&mImpl->lock);
    return removed;
}

bool HostEventLoop::SetNextFireTime(HostTimerId id, double fromNow) {
    pthread_mutex_lock(&mImpl->lock);
    const auto it = mImpl->timers.find(id);
    const bool found = it != mImpl->timers.end();
    if (found) {
        it->second.nextFire = NowMicroseconds() + SecondsToMicroseconds(fromNow);
        pthread_cond_broadcast(&mImpl->wake);
    }
    pthread_mutex_unlock(&mImpl->lock);
    return found;
}

bool HostEventLoop::HasTimer(HostTimerId id) const {
    pthread_mutex_lock(&mImpl->lock);
    const bool found = mImpl->timers.count(id) != 0;
    pthread_mutex_unlock(&mImpl->lock);
    return found;
}

bool HostEventLoop::IsTimerArmed(HostTimerId id) const {
    pthread_mutex_lock(&mImpl->lock);
    const auto it = mImpl->timers.find(id);
    const bool armed = it != mImpl->timers.end() && it->second.nextFire != kNever;
    pthread_mutex_unlock(&mImpl->lock);
    return armed;
}

void HostEventLoop::Post(PostedCallback callback) {
    pthread_mutex_lock(&mImpl->lock);
    mImpl->posted.push_back(std::move(callback));
    pthread_cond_broadcast(&mImpl->wake);
    pthread_mutex_unlock(&mImpl->lock);
}

void HostEventLoop::Wake() {
    pthread_mutex_lock(&mImpl->lock);
    mImpl->woken = true;
    pthread_cond_broadcast(&mImpl->wake);
    pthread_mutex_unlock(&mImpl->lock);
}

int HostEventLoop::RunPending() {
    if (!IsMainThread())
        return 0;
    return mImpl->RunOnce();
}

int HostEventLoop::RunUntil(uint64_t deadline) {
    if (!IsMainThread())
        return 0;
    int ran = 0;
    for (;;) {
        ran += mImpl->RunOnce();
        const uint64_t now = NowMicroseconds();
        if (now >= deadline)
            return ran;
        pthread_mutex_lock(&mImpl->lock);
        if (mImpl->woken) {
            mImpl->woken = false;
            pthread_mutex_unlock(&mImpl->lock);
            return ran;
        }
        uint64_t until = mImpl->NextDueLocked();
        if (until > deadline)
            until = deadline;
        // Any change (post, new or re-armed timer, Wake) ends the wait; the next pass looks
        // again at what is due.
        if (mImpl->posted.empty() && until > now) {
            timespec t;
            t.tv_sec = static_cast<time_t>(until / 1000000u);
            t.tv_nsec = static_cast<long>((until % 1000000u) * 1000u);
            pthread_cond_timedwait(&mImpl->wake, &mImpl->lock, &t);
        }
        pthread_mutex_unlock(&mImpl->lock);
    }
}

bool HostEventLoop::WaitForWork(uint32_t milliseconds) {
    if (!IsMainThread())
        return false;
    const uint64_t deadline = NowMicroseconds() + static_cast<uint64_t>(milliseconds) * 1000u;
    pthread_mutex_lock(&mImpl->lock);
    for (;;) {
        const uint64_t now = NowMicroseconds();
        const uint64_t next = mImpl->NextDueLocked();
        if (!mImpl->posted.empty() || next <= now) {
            pthread_mutex_unlock(&mImpl->lock);
            return true;
        }
        if (mImpl->woken) {
            mImpl->woken = false;
            pthread_mutex_unlock(&mImpl->lock);
            return false;
        }
        if (now >= deadline) {
            pthread_mutex_unlock(&mImpl->lock);
            return false;
        }
        const uint64_t until = next < deadline ? next : deadline;
        timespec t;
        t.tv_sec = static_cast<time_t>(until / 1000000u);
        t.tv_nsec = static_cast<long>((until % 1000000u) * 1000u);
        pthread_cond_timedwait(&mImpl->wake, &mImpl->lock, &t);
    }
}

uint64_t HostEventLoop::TimeToNextTimer() const {
    pthread_mutex_lock(&mImpl->lock);
    const uint64_t next = mImpl->NextDueLocked();
    pthread_mutex_unlock(&mImpl->lock);
    if (next == kNever)
        return kNever;
    const uint64_t now = NowMicroseconds();
    return next <= now ? 0 : next - now;
}

void HostEventLoop::Clear() {
    pthread_mutex_lock(&mImpl->lock);
    mImpl->timers.clear();
    mImpl->posted.clear();
    mImpl->woken = false;
    pthread_mutex_unlock(&mImpl->lock);
}

} // namespace Host
