#include "winapi/Threads/CHSemaphore.h"

#include "winapi/Time/WinClock.h"

#include <cerrno>

CHSemaphore::CHSemaphore(std::u16string_view name, int32_t initialCount, int32_t maximumCount)
    : CHSyncObject(kHandleSemaphore, name), mCount(initialCount < 0 ? 0 : initialCount),
      mMaximumCount(maximumCount) {
    pthread_mutex_init(&mLock, nullptr);
    Carapace::InitMonotonicCondition(mPositive);
}

CHSemaphore::~CHSemaphore() {
    pthread_cond_destroy(&mPositive);
    pthread_mutex_destroy(&mLock);
}

void CHSemaphore::Wait() {
    pthread_mutex_lock(&mLock);
    while (mCount <= 0)
        pthread_cond_wait(&mPositive, &mLock);
    --mCount;
    pthread_mutex_unlock(&mLock);
}

bool CHSemaphore::Wait(uint32_t milliseconds) {
    const timespec deadline = Carapace::MonotonicDeadline(milliseconds);
    pthread_mutex_lock(&mLock);
    while (mCount <= 0) {
        if (milliseconds == 0 ||
            (pthread_cond_timedwait(&mPositive, &mLock, &deadline) == ETIMEDOUT && mCount <= 0)) {
            pthread_mutex_unlock(&mLock);
            return false;
        }
    }
    --mCount;
    pthread_mutex_unlock(&mLock);
    return true;
}

bool CHSemaphore::Increment(int32_t amount, int32_t* previous) {
    pthread_mutex_lock(&mLock);
    const int32_t count = mCount;
    if (previous)
        *previous = count;
    // 64-bit sum: a large amount must not wrap past the maximum test.
    if (amount < 0 || static_cast<int64_t>(count) + amount > mMaximumCount) {
        pthread_mutex_unlock(&mLock);
        return false;
    }
    mCount = count + amount;
    if (amount == 1)
        pthread_cond_signal(&mPositive);
    else if (amount > 1)
        pthread_cond_broadcast(&mPositive);
    pthread_mutex_unlock(&mLock);
    return true;
}

int32_t CHSemaphore::GetCount() const {
    pthread_mutex_lock(&mLock);
    const int32_t count = mCount;
    pthread_mutex_unlock(&mLock);
    return count;
}
