#include "classlib/Threads/CMutex.h"

#include <unistd.h>

namespace {
// Sleep between attempts of a contended spin lock, in microseconds.
constexpr useconds_t kSpinRetryMicroseconds = 300;
} // namespace

CMutex::CMutex(MutexType type, bool enabled) : mEnabled(enabled ? 1 : 0), mType(type) {
    if (mType == kMutexRecursive && mEnabled)
        pthread_mutex_init(&mGuard, nullptr);
}

CMutex::~CMutex() {
    if (mType == kMutexRecursive && mEnabled)
        pthread_mutex_destroy(&mGuard);
}

void CMutex::Lock() {
    if (mType == kMutexSpin) {
        for (;;) {
            uint8_t expected = 0;
            if (mSpinFlag.compare_exchange_strong(expected, 1, std::memory_order_acquire))
                return;
            usleep(kSpinRetryMicroseconds);
        }
    }
    if (mType != kMutexRecursive || !mEnabled)
        return;
    const pthread_t self = pthread_self();
    // Only this thread can have stored itself as owner, so the test needs no lock.
    if (mHeld.load(std::memory_order_relaxed) && pthread_equal(mOwner.load(std::memory_order_relaxed), self)) {
        // Only the owner changes the depth: a plain load and store suffice.
        mDepth.store(mDepth.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return;
    }
    pthread_mutex_lock(&mGuard);
    mOwner.store(self, std::memory_order_relaxed);
    mDepth.store(1, std::memory_order_relaxed);
    mHeld.store(true, std::memory_order_relaxed);
}

void CMutex::Unlock() {
    if (mType == kMutexSpin) {
        mSpinFlag.store(0, std::memory_order_release);
        return;
    }
    if (mType != kMutexRecursive || !mEnabled)
        return;
    // Unlocking a lock nobody holds does nothing; the caller is trusted to be the owner.
    if (!mHeld.load(std::memory_order_relaxed))
        return;
    const uint32_t depth = mDepth.load(std::memory_order_relaxed);
    if (depth == 0)
        return;
    mDepth.store(depth - 1, std::memory_order_relaxed);
    if (depth != 1)
        return;
    mOwner.store(pthread_t{}, std::memory_order_relaxed);
    mHeld.store(false, std::memory_order_relaxed);
    pthread_mutex_unlock(&mGuard);
}

bool CMutex::IsLocked() const {
    if (mType == kMutexSpin)
        return mSpinFlag.load(std::memory_order_acquire) != 0;
    if (mType != kMutexRecursive || !mEnabled)
        return false;
    return mHeld.load(std::memory_order_relaxed);
}
