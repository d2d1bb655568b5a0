#include "winapi/Threads/ThreadAPI.h"

#include "winapi/System/CHObject.h"
#include "winapi/Threads/CHThread.h"

#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <ctime>
#include <sched.h>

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
    // An absolute deadline, so that a signal handled meanwhile does not cut the sleep short.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(milliseconds / 1000u);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000u) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void SetCurrentThreadName(const char* name) {
    if (name == nullptr)
        return;
    char shortName[16];
    std::strncpy(shortName, name, sizeof(shortName) - 1);
    shortName[sizeof(shortName) - 1] = '\0';
    pthread_setname_np(pthread_self(), shortName);
}

} // namespace Carapace
