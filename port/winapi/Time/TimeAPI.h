#pragma once
// Win32 clocks, dates and multimedia timers. The performance counter counts microseconds of
// the monotonic clock; file times and system times are local time. Multimedia timers fire on
// the main thread's event loop.

#include "winapi/WinTypes.h"

typedef void(CALLBACK* LPTIMECALLBACK)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                       DWORD_PTR reserved2);

#define TIME_ONESHOT 0x0000u
#define TIME_PERIODIC 0x0001u
#define TIME_CALLBACK_FUNCTION 0x0000u
#define TIME_CALLBACK_EVENT_SET 0x0010u
#define TIME_CALLBACK_EVENT_PULSE 0x0020u

#define TIMERR_NOERROR 0u
#define MMSYSERR_NOERROR 0u
#define MMSYSERR_ERROR 1u
#define MMSYSERR_NOMEM 7u
#define MMSYSERR_NOTSUPPORTED 8u
#define MMSYSERR_INVALPARAM 11u

extern "C" {
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds of uptime, truncated to 32 bits.
DWORD GetTickCount(void);
DWORD timeGetTime(void);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// Returns a timer id, or MMSYSERR_NOTSUPPORTED (pulse flag), MMSYSERR_NOMEM, MMSYSERR_ERROR.
// With TIME_CALLBACK_EVENT_SET the routine argument is an event handle to set.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK routine, DWORD_PTR user, UINT flags);
// 0, or MMSYSERR_INVALPARAM for an id that is not a live timer.
MMRESULT timeKillEvent(UINT timerId);

void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME time);
}

namespace Carapace {
// 100-ns units between 1 January 1601 and 1 January 1904.
constexpr int64_t kFileTimeMacEpochOffset = 95616288000000000LL;
// Seconds since 1 January 1904 (local time) and Win32 file times.
void FileTimeToMacSeconds(const _FILETIME& fileTime, int64_t& seconds);
void MacSecondsToFileTime(int64_t seconds, _FILETIME& fileTime);
} // namespace Carapace
