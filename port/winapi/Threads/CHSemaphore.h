#pragma once
// Win32 semaphore: a counting semaphore private to this process, with a maximum count.

#include "winapi/Threads/CHSyncObject.h"

#include <pthread.h>

class CHSemaphore : public CHSyncObject {
public:
    CHSemaphore(std::u16string_view name, int32_t initialCount, int32_t maximumCount);
    ~CHSemaphore() override;

    // Blocks until the count is positive, then takes one.
    void Wait();
    // False when the time-out passed first; a time-out of 0 makes one try.
    bool Wait(uint32_t milliseconds);
    // Adds amount unless that would pass the maximum; previous (when given) receives the count
    // before the call, also when the call fails.
    bool Increment(int32_t amount, int32_t* previous);

    int32_t GetCount() const;
    int32_t GetMaximumCount() const { return mMaximumCount; }

private:
    mutable pthread_mutex_t mLock;
    pthread_cond_t mPositive;
    int32_t mCount;
    int32_t mMaximumCount;
};
