#pragma once
// Base of objects that count their references under their own lock and delete themselves when
// the last reference goes. Created with one reference, owned by the creator.

#include "classlib/Threads/CMutex.h"

#include <cstdint>

class CRefCounted {
public:
    CRefCounted();
    virtual ~CRefCounted();

    CRefCounted(const CRefCounted&) = delete;
    CRefCounted& operator=(const CRefCounted&) = delete;

    void Retain();
    void Release();
    uint32_t GetRetainCount() const;

    // Adds a reference unless the count has already reached zero (the object is being
    // destroyed); for registers that hand out objects that other threads may be releasing.
    bool RetainIfAlive();

protected:
    // Called on every change, with the count before and after, while the count is locked.
    virtual void RefCountChanged(uint32_t oldCount, uint32_t newCount);

private:
    uint32_t mRetainCount = 1;
    mutable CMutex mCountLock;
};
