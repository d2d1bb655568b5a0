#include "winapi/Threads/ThreadAPI.h"

#include "winapi/System/CHObject.h"
#include "winapi/Threads/CHThread.h"

#include <sched.h>
#include <unistd.h>

extern "C" {

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine,
                    LPVOID parameter, DWORD flags, LPDWORD threadId) {
    auto* thread = new CHThread(u"");
    // CREATE_SUSPENDED reaches the wrapper as its two suspend bits.
    const uint32_t wrapperFlags = flags == CREATE_SUSPENDED ? 3u : flags;
    const uint32_t stack = stackSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(stackSize);
    if (threadId)
        *threadId = thread->GetId();
    thread->Create(routine, true, parameter, wrapperFlags, stack);
    return static_cast<CHObject*>(thread)->AsHandle();
}

DWORD ResumeThread(HANDLE handle) {
    CHObject* object = CHObject::Acquire(handle, kHandleThread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    static_cast<CHThread*>(object)->Resume();
    object->Release();
    return 1;
}

void ExitThread(DWORD exitCode) {
    CHThread* current = CHThread::CurrentCHThread();
    if (current)
        current->ExitThread(exitCode);
}

BOOL SetThreadPriority(HANDLE, int) {
    return TRUE;
}

DWORD_PTR SetThreadAffinityMask(HANDLE, DWORD_PTR) {
    return 0;
}

DWORD GetCurrentThreadId(void) {
    CHThread* current = CHThread::CurrentCHThread();
    return current ? current->GetId() : 0;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
    CHObject* object = CHObject::Acquire(handle, kHandleThread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* thread = static_cast<CHThread*>(object);
    if (exitCode)
        *exitCode = thread->HasEnded() ? thread->GetExitCode() : STILL_ACTIVE;
    object->Release();
    return TRUE;
}

} // extern "C"

namespace Carapace {

HANDLE GetCurrentThread() {
    return nullptr;
}

HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(~static_cast<uintptr_t>(0));
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    // usleep takes at most a second's worth on some systems: sleep in whole parts.
    uint64_t remaining = static_cast<uint64_t>(milliseconds) * 1000u;
    while (remaining > 0) {
        const uint64_t part = remaining > 500000u ? 500000u : remaining;
        usleep(static_cast<useconds_t>(part));
        remaining -= part;
    }
}

} // namespace Carapace
