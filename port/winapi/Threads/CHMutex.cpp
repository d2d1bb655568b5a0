#include "winapi/Threads/CHMutex.h"

#include "winapi/Time/WinClock.h"

#include <cerrno>

CHMutex::CHMutex(std::u16string_view name) : CHSyncObject(kHandleMutex, name) {
    pthread_mutex_init(&mGuard, nullptr);
    Carapace::InitMonotonicCondition(mFree);
}

CHMutex::~CHMutex() {
    pthread_cond_destroy(&mFree);
    pthread_mutex_destroy(&mGuard);
}

void CHMutex::Lock() {
    const pthread_t self = pthread_self();
    pthread_mutex_lock(&mGuard);
    if (!(mHasOwner && pthread_equal(mOwner, self))) {
        while (mHasOwner)
            pthread_cond_wait(&mFree, &mGuard);
        mOwner = self;
        mHasOwner = true;
    }
    ++mDepth;
    pthread_mutex_unlock(&mGuard);
}

bool CHMutex::Lock(uint32_t milliseconds) {
    const pthread_t self = pthread_self();
    const timespec deadline = Carapace::MonotonicDeadline(milliseconds);
    pthread_mutex_lock(&mGuard);
    if (!(mHasOwner && pthread_equal(mOwner, self))) {
        while (mHasOwner) {
            if (milliseconds == 0 ||
                (pthread_cond_timedwait(&mFree, &mGuard, &deadline) == ETIMEDOUT && mHasOwner)) {
                pthread_mutex_unlock(&mGuard);
                return false;
            }
        }
        mOwner = self;
        mHasOwner = true;
    }
    ++mDepth;
    pthread_mutex_unlock(&mGuard);
    return true;
}

bool CHMutex::IsOwnedByCaller() const {
    pthread_mutex_lock(&mGuard);
    const bool owned = mHasOwner && pthread_equal(mOwner, pthread_self());
    pthread_mutex_unlock(&mGuard);
    return owned;
}
