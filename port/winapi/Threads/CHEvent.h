#pragma once
// Win32 event: manual-reset (stays signalled until reset, wakes every waiter) or auto-reset
// (one successful wait consumes one Set).

#include "winapi/Threads/CHSyncObject.h"

#include <pthread.h>

class CHEvent : public CHSyncObject {
public:
    CHEvent(std::u16string_view name, bool manualReset, bool initialState);
    ~CHEvent() override;

    void Set();
    void Reset();
    bool IsSet() const;
    void Wait();
    // False when the time-out passed; the state is then left alone.
    bool Wait(uint32_t milliseconds);

    bool IsManualReset() const { return mManualReset; }

private:
    mutable pthread_mutex_t mLock;
    pthread_cond_t mCondition;
    bool mManualReset;
    bool mSignalled;
};
