#include "winapi/Threads/CHEvent.h"

#include "winapi/Time/WinClock.h"

#include <cerrno>

CHEvent::CHEvent(std::u16string_view name, bool manualReset, bool initialState)
    : CHSyncObject(kHandleEvent, name), mManualReset(manualReset), mSignalled(initialState) {
    pthread_mutex_init(&mLock, nullptr);
    Carapace::InitMonotonicCondition(mCondition);
}

CHEvent::~CHEvent() {
    pthread_cond_destroy(&mCondition);
    pthread_mutex_destroy(&mLock);
}

void CHEvent::Set() {
    pthread_mutex_lock(&mLock);
    if (!mSignalled) {
        mSignalled = true;
        if (mManualReset)
            pthread_cond_broadcast(&mCondition);
        else
            pthread_cond_signal(&mCondition);
    }
    pthread_mutex_unlock(&mLock);
}

void CHEvent::Reset() {
    pthread_mutex_lock(&mLock);
    mSignalled = false;
    pthread_mutex_unlock(&mLock);
}

bool CHEvent::IsSet() const {
    pthread_mutex_lock(&mLock);
    const bool signalled = mSignalled;
    pthread_mutex_unlock(&mLock);
    return signalled;
}

void CHEvent::Wait() {
    pthread_mutex_lock(&mLock);
    while (!mSignalled)
        pthread_cond_wait(&mCondition, &mLock);
    if (!mManualReset)
        mSignalled = false;
    pthread_mutex_unlock(&mLock);
}

bool CHEvent::Wait(uint32_t milliseconds) {
    const timespec deadline = Carapace::MonotonicDeadline(milliseconds);
    pthread_mutex_lock(&mLock);
    while (!mSignalled) {
        if (pthread_cond_timedwait(&mCondition, &mLock, &deadline) == ETIMEDOUT && !mSignalled) {
            pthread_mutex_unlock(&mLock);
            return false;
        }
    }
    if (!mManualReset)
        mSignalled = false;
    pthread_mutex_unlock(&mLock);
    return true;
}
