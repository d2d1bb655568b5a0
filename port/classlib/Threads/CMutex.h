#pragma once
// A lock of two kinds: a spin lock on an atomic flag (short regions, never nested) or a
// recursive lock whose owner may take it again, built on a POSIX mutex and condition.

#include <atomic>
#include <cstdint>
#include <pthread.h>

enum MutexType : int32_t {
    kMutexSpin = 0,
    kMutexRecursive = 1,
};

class CMutex {
public:
    // enabled: for the recursive kind, whether the platform objects exist; without them every
    // operation does nothing.
    CMutex(MutexType type, bool enabled);
    virtual ~CMutex();

    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    void Lock();
    void Unlock();
    bool IsLocked() const;

    MutexType GetType() const { return mType; }

private:
    std::atomic<uint8_t> mSpinFlag{0};
    int32_t mEnabled = 0;
    // Recursive kind: changed only by the owner while it holds mGuard; read by others to
    // tell whether they own it.
    std::atomic<uint32_t> mDepth{0};
    MutexType mType;
    std::atomic<bool> mHeld{false};
    // Held by the owner from its first Lock to its last Unlock; waiters block on it.
    pthread_mutex_t mGuard;
    std::atomic<pthread_t> mOwner{pthread_t{}};
};

// Holds a mutex for a scope. A null mutex is allowed and does nothing.
class StMutexLock {
public:
    explicit StMutexLock(CMutex& mutex) : mMutex(&mutex) { mMutex->Lock(); }
    explicit StMutexLock(CMutex* mutex) : mMutex(mutex) {
        if (mMutex)
            mMutex->Lock();
    }
    virtual ~StMutexLock() {
        if (mMutex)
            mMutex->Unlock();
    }

    StMutexLock(const StMutexLock&) = delete;
    StMutexLock& operator=(const StMutexLock&) = delete;

private:
    CMutex* mMutex;
};
