#include "classlib/Threads/CRefCounted.h"

CRefCounted::CRefCounted() : mCountLock(kMutexRecursive, true) {}

CRefCounted::~CRefCounted() = default;

// The change hook runs while the lock is held: once the lock is released another thread's
// Release may delete the object, so nothing may touch it afterwards but the thread whose
// Release produced zero.

void CRefCounted::Retain() {
    StMutexLock lock(mCountLock);
    const uint32_t before = mRetainCount++;
    RefCountChanged(before, before + 1);
}

bool CRefCounted::RetainIfAlive() {
    StMutexLock lock(mCountLock);
    const uint32_t before = mRetainCount;
    if (before == 0)
        return false;
    mRetainCount = before + 1;
    RefCountChanged(before, before + 1);
    return true;
}

void CRefCounted::Release() {
    uint32_t after;
    {
        StMutexLock lock(mCountLock);
        const uint32_t before = mRetainCount;
        if (before == 0)
            return; // an extra release of a dying object must not wrap the count
        after = --mRetainCount;
        RefCountChanged(before, after);
    }
    if (after == 0)
        delete this;
}

uint32_t CRefCounted::GetRetainCount() const {
    StMutexLock lock(mCountLock);
    return mRetainCount;
}

void CRefCounted::RefCountChanged(uint32_t, uint32_t) {}
