#pragma once
// Win32 critical sections: the caller's record holds, in LockSemaphore, a pointer to a
// recursive lock made by InitializeCriticalSection. The other words stay zero.

#include "winapi/WinTypes.h"

extern "C" {
void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
}
