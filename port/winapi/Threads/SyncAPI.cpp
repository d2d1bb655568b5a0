#include "winapi/Threads/SyncAPI.h"

#include "winapi/System/CHObject.h"
#include "winapi/Threads/CHEvent.h"
#include "winapi/Threads/CHMutex.h"
#include "winapi/Threads/CHSemaphore.h"
#include "winapi/Threads/CHThread.h"
#include "winapi/Time/WinClock.h"

#include <sched.h>
#include <string>

namespace {
std::u16string WideName(LPCWSTR name) {
    return name ? std::u16string(name) : std::u16string();
}

// An existing object of that type and name with one more reference, marking the last error;
// null when there is none.
HANDLE FindExisting(HandleType type, const std::u16string& name) {
    CHObject* existing = CHObject::FindByNameRetained(type, name);
    if (!existing)
        return nullptr;
    SetLastError(ERROR_ALREADY_EXISTS);
    return existing->AsHandle();
}

// A held reference to a live handle object, or null (stale handles are never dereferenced).
struct Held {
    CHObject* object;
    explicit Held(const void* handle) : object(CHObject::Acquire(handle)) {}
    ~Held() {
        if (object)
            object->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

bool WaitOn(CHObject* object, DWORD milliseconds) {
    switch (object->GetType()) {
    case kHandleEvent: {
        auto* event = static_cast<CHEvent*>(object);
        if (milliseconds == 0)
            return event->IsSet(); // a test only: an auto-reset event stays set
        if (milliseconds == INFINITE) {
            event->Wait();
            return true;
        }
        return event->Wait(milliseconds);
    }
    case kHandleMutex: {
        auto* mutex = static_cast<CHMutex*>(object);
        if (milliseconds == INFINITE) {
            mutex->Lock();
            return true;
        }
        return mutex->Lock(milliseconds);
    }
    case kHandleSemaphore: {
        auto* semaphore = static_cast<CHSemaphore*>(object);
        if (milliseconds == INFINITE) {
            semaphore->Wait();
            return true;
        }
        return semaphore->Wait(milliseconds);
    }
    case kHandleThread:
        // Only an unlimited wait looks at a thread; any other time-out times out at once.
        if (milliseconds != INFINITE)
            return false;
        static_cast<CHThread*>(object)->WaitForExit();
        return true;
    default:
        return false;
    }
}

// One non-blocking test inside a multiple wait: a mutex is taken, a semaphore decremented, an
// event read. Threads cannot be tested and set untestable.
bool TestOnce(CHObject* object, bool& untestable) {
    switch (object->GetType()) {
    case kHandleEvent:
        return static_cast<CHEvent*>(object)->IsSet();
    case kHandleMutex:
        return static_cast<CHMutex*>(object)->Lock(0);
    case kHandleSemaphore:
        return static_cast<CHSemaphore*>(object)->Wait(0);
    default:
        untestable = true;
        return false;
    }
}
} // namespace

extern "C" {

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                    LPCSTR name) {
    const std::u16string wide = WinNarrowToWide(name);
    return CreateEventW(attributes, manualReset, initialState, wide.c_str());
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    const std::u16string wide = WideName(name);
    if (HANDLE existing = FindExisting(kHandleEvent, wide))
        return existing;
    CHObject* event = new CHEvent(wide, manualReset != FALSE, initialState != FALSE);
    return event->AsHandle();
}

BOOL SetEvent(HANDLE handle) {
    Held held(handle);
    if (!held.object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (held.object->GetType() == kHandleEvent)
        static_cast<CHEvent*>(held.object)->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    Held held(handle);
    if (!held.object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (held.object->GetType() == kHandleEvent)
        static_cast<CHEvent*>(held.object)->Reset();
    return TRUE;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name) {
    const std::u16string wide = WinNarrowToWide(name);
    return CreateMutexW(attributes, initialOwner, wide.c_str());
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    const std::u16string wide = WideName(name);
    if (HANDLE existing = FindExisting(kHandleMutex, wide))
        return existing;
    auto* mutex = new CHMutex(wide);
    if (initialOwner)
        mutex->Lock();
    return static_cast<CHObject*>(mutex)->AsHandle();
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount,
                        LPCSTR name) {
    const std::u16string wide = WinNarrowToWide(name);
    return CreateSemaphoreW(attributes, initialCount, maximumCount, wide.c_str());
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount,
                        LPCWSTR name) {
    const std::u16string wide = WideName(name);
    if (HANDLE existing = FindExisting(kHandleSemaphore, wide))
        return existing;
    CHObject* semaphore = new CHSemaphore(wide, initialCount, maximumCount);
    return semaphore->AsHandle();
}

BOOL ReleaseSemaphore(HANDLE handle, LONG amount, LPLONG previousCount) {
    if (!handle)
        return FALSE;
    CHObject* object = CHObject::Acquire(handle, kHandleSemaphore);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const bool done = static_cast<CHSemaphore*>(object)->Increment(amount, previousCount);
    object->Release();
    return done ? TRUE : FALSE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    if (!handle)
        return WAIT_FAILED;
    Held held(handle);
    if (!held.object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (!CHSyncObject::IsCHSyncObject(held.object->GetType()))
        return WAIT_FAILED;
    return WaitOn(held.object, milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                             DWORD milliseconds) {
    if (count == 0 || !handles)
        return WAIT_FAILED;
    if (count == 1)
        return WaitForSingleObject(handles[0], milliseconds);

    const bool hasDeadline = milliseconds != 0 && milliseconds != INFINITE;
    const uint64_t deadline = Carapace::UptimeMilliseconds() + milliseconds;
    for (;;) {
        bool untestable = false;
        DWORD signalled = 0;
        for (DWORD i = 0; i < count; ++i) {
            Held held(handles[i]);
            if (!held.object) {
                if (handles[i])
                    SetLastError(ERROR_INVALID_HANDLE);
                return WAIT_FAILED;
            }
            if (!CHSyncObject::IsCHSyncObject(held.object->GetType()))
                return WAIT_FAILED;
            if (TestOnce(held.object, untestable)) {
                if (!waitAll)
                    return WAIT_OBJECT_0 + i;
                if (++signalled == count)
                    return WAIT_OBJECT_0 + i;
            }
            if (hasDeadline && Carapace::UptimeMilliseconds() >= deadline)
                return WAIT_TIMEOUT;
        }
        // A thread cannot be polled; a time-out of 0 polls once.
        if (untestable || milliseconds == 0)
            return WAIT_TIMEOUT;
        sched_yield();
    }
}

} // extern "C"
