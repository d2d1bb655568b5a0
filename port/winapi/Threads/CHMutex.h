#pragma once
// Win32 mutex: recursive for its owner. The layer offers no ReleaseMutex, so a mutex stays
// with the thread that took it until the object is destroyed.

#include "winapi/Threads/CHSyncObject.h"

#include <pthread.h>

class CHMutex : public CHSyncObject {
public:
    explicit CHMutex(std::u16string_view name);
    ~CHMutex() override;

    void Lock();
    // False when the time-out passed first; a time-out of 0 makes one try.
    bool Lock(uint32_t milliseconds);

    bool IsOwnedByCaller() const;

private:
    mutable pthread_mutex_t mGuard;
    pthread_cond_t mFree;
    pthread_t mOwner{};
    bool mHasOwner = false;
    uint32_t mDepth = 0;
};
