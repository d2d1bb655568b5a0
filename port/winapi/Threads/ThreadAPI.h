#pragma once
// Win32 thread calls. A thread identifier is the 32-bit id of the layer's thread table; the
// identifier CreateThread stores equals what GetCurrentThreadId answers inside the thread.

#include "winapi/System/HandleAPI.h"
#include "winapi/WinTypes.h"

extern "C" {
// flags: 0 starts at once; CREATE_SUSPENDED holds the thread until ResumeThread.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                    LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD flags,
                    LPDWORD threadId);
// 1 for a live thread handle; (DWORD)-1 with ERROR_INVALID_HANDLE otherwise.
DWORD ResumeThread(HANDLE thread);
void ExitThread(DWORD exitCode);
BOOL SetThreadPriority(HANDLE thread, int priority);
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);
// The calling thread's id, or 0 for a thread the layer did not make.
DWORD GetCurrentThreadId(void);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
}

namespace Carapace {
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();
// 0 yields the processor; otherwise sleeps the given milliseconds.
void Sleep(DWORD milliseconds);
// Names the calling thread for debuggers and `ps`; the host keeps at most 15 characters.
void SetCurrentThreadName(const char* name);
} // namespace Carapace
