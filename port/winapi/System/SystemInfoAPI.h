#pragma once
// Win32 system queries and debugging hooks: version, work area, system colours, disk space,
// power status, memory status.

#include "winapi/WinTypes.h"

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;

struct SYSTEM_POWER_STATUS {
    BYTE ACLineStatus;
    BYTE BatteryFlag;
    BYTE BatteryLifePercent;
    BYTE Reserved1;
    DWORD BatteryLifeTime;
    DWORD BatteryFullLifeTime;
};
typedef SYSTEM_POWER_STATUS* LPSYSTEM_POWER_STATUS;

// The 32-bit record: byte counts of larger machines saturate at 0xFFFFFFFF, never wrap.
struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;

namespace Carapace {
// Heap statistics record; the layer keeps none and fills it with zeros.
struct _CrtMemState {
    void* pBlockHeader;
    SIZE_T lCounts[5];
    SIZE_T lSizes[5];
    SIZE_T lHighWaterCount;
    SIZE_T lTotalCount;
};
} // namespace Carapace

#define SPI_GETSCREENSAVEACTIVE 16u
#define SPI_SETSCREENSAVEACTIVE 17u
#define SPI_GETWORKAREA 48u
#define SPI_GETFILTERKEYS 50u
#define SPI_SETFILTERKEYS 51u
#define SPI_GETTOGGLEKEYS 52u
#define SPI_SETTOGGLEKEYS 53u
#define SPI_GETSTICKYKEYS 58u
#define SPI_SETSTICKYKEYS 59u

extern "C" {
// Zeroes the record, sets its size field and answers FALSE.
BOOL GetVersionExA(LPOSVERSIONINFOA info);
// SPI_GETWORKAREA stores a RECT (left, top, right, bottom) of the main display.
BOOL SystemParametersInfoA(UINT action, UINT value, PVOID data, UINT flags);
// The colour in the layer's 0xFFRRGGBB form, 0 for an unknown index.
DWORD GetSysColor(int index);
BOOL GetDiskFreeSpaceExA(LPCSTR path, ULONGLONG* freeToCaller, ULONGLONG* total, ULONGLONG* totalFree);
// FALSE (with mains, no battery, 100 %) when the machine reports no power sources.
BOOL GetSystemPowerStatus(LPSYSTEM_POWER_STATUS status);
void GlobalMemoryStatus(LPMEMORYSTATUS status);
void DebugBreak(void);
void RaiseException(DWORD code, DWORD flags, DWORD argumentCount, const ULONG_PTR* arguments);
// Ends the calling process (GetCurrentProcess) with the exit code, without exit handlers;
// FALSE for any other process.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
}

namespace Carapace {
int _CrtSetDbgFlag(int flags);
int _CrtMemCheckpoint(_CrtMemState* state);
// Total physical memory as the layer reports it (tests and the memory record).
uint64_t GetPhysicalMemoryBytes();
} // namespace Carapace
