#pragma once
// Win32 calls common to every handle, and the process-wide last error.

#include "winapi/WinTypes.h"

extern "C" {
// FALSE for null and INVALID_HANDLE_VALUE (last error untouched) and, with
// ERROR_INVALID_HANDLE, for a stale or foreign handle; otherwise drops the caller's reference
// unless the object is not releasable, and answers TRUE.
BOOL CloseHandle(HANDLE object);
// The same object with one more reference; process handles, access and options are ignored.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                     DWORD access, BOOL inherit, DWORD options);
DWORD GetLastError(void);
// Unlike Win32, returns the code it stored. The value is one for the whole process.
DWORD SetLastError(DWORD code);
}
