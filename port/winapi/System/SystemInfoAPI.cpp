#include "winapi/System/SystemInfoAPI.h"

#include "host/HostDisplay.h"
#include "host/HostFolders.h"
#include "winapi/Threads/ThreadAPI.h"
#include "winapi/User Interface/WinUser.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
constexpr DWORD kSaturated = 0xFFFFFFFFu;

DWORD Saturate32(uint64_t value) {
    return value > kSaturated ? kSaturated : static_cast<DWORD>(value);
}

// Classic colours of the Win32 system colour indices 0 to 30, as 0xRRGGBB.
constexpr uint32_t kSystemColours[] = {
    0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x0000FF, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xECE9D8,
};

std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool ReadNumber(const std::string& path, int64_t& value) {
    const std::string line = ReadLine(path);
    if (line.empty())
        return false;
    char* end = nullptr;
    const long long parsed = std::strtoll(line.c_str(), &end, 10);
    if (end == line.c_str())
        return false;
    value = parsed;
    return true;
}

std::string ForwardSlashed(const char* path) {
    std::string host(path);
    for (char& c : host)
        if (c == '\\')
            c = '/';
    return host;
}

bool DebuggerAttached() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    return false;
}
} // namespace

namespace Carapace {

int _CrtSetDbgFlag(int) {
    return 0;
}

int _CrtMemCheckpoint(_CrtMemState* state) {
    if (state)
        std::memset(state, 0, sizeof(*state));
    return 0;
}

uint64_t GetPhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

} // namespace Carapace

extern "C" {

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
    if (info) {
        std::memset(info, 0, sizeof(*info));
        info->dwOSVersionInfoSize = sizeof(*info);
    }
    return FALSE;
}

BOOL SystemParametersInfoA(UINT action, UINT, PVOID data, UINT) {
    switch (action) {
    case SPI_GETSCREENSAVEACTIVE:
        if (data)
            *static_cast<BOOL*>(data) = FALSE;
        return TRUE;
    case SPI_SETSCREENSAVEACTIVE:
    case SPI_GETFILTERKEYS:
    case SPI_SETFILTERKEYS:
    case SPI_GETTOGGLEKEYS:
    case SPI_SETTOGGLEKEYS:
    case SPI_GETSTICKYKEYS:
    case SPI_SETSTICKYKEYS:
        return TRUE;
    case SPI_GETWORKAREA: {
        // No menu bar or dock is reserved on this host: the whole main display.
        const Host::HostDisplayMode mode = Host::GetMainDisplayMode();
        if (data) {
            auto* rect = static_cast<RECT*>(data);
            rect->left = mode.x;
            rect->top = mode.y;
            rect->right = mode.x + static_cast<LONG>(mode.width);
            rect->bottom = mode.y + static_cast<LONG>(mode.height);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

DWORD GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(sizeof(kSystemColours) / sizeof(kSystemColours[0])))
        return 0;
    return 0xFF000000u | kSystemColours[index];
}

BOOL GetDiskFreeSpaceExA(LPCSTR path, ULONGLONG* freeToCaller, ULONGLONG* total, ULONGLONG* totalFree) {
    struct statvfs info;
    bool found = false;
    if (path && *path)
        found = statvfs(ForwardSlashed(path).c_str(), &info) == 0;
    if (!found)
        found = statvfs(HostFolders::Desktop().c_str(), &info) == 0 || statvfs(HostFolders::Home().c_str(), &info) == 0;
    if (!found)
        return FALSE;
    const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    if (total)
        *total = static_cast<uint64_t>(info.f_blocks) * unit;
    if (totalFree)
        *totalFree = static_cast<uint64_t>(info.f_bavail) * unit;
    if (freeToCaller)
        *freeToCaller = static_cast<uint64_t>(info.f_bavail) * unit;
    return TRUE;
}

BOOL GetSystemPowerStatus(LPSYSTEM_POWER_STATUS status) {
    if (!status)
        return FALSE;
    status->ACLineStatus = 1;
    status->BatteryFlag = 128;
    status->BatteryLifePercent = 100;

    const std::string root = "/sys/class/power_supply/";
    DIR* folder = opendir(root.c_str());
    if (!folder)
        return FALSE;
    bool anySource = false;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string base = root + entry->d_name + "/";
        if (ReadLine(base + "type") != "Battery")
            continue;
        anySource = true;
        int64_t present = 1;
        if (ReadNumber(base + "present", present) && present == 0)
            continue;
        const std::string state = ReadLine(base + "status");
        if (state == "Discharging") {
            status->ACLineStatus = 0;
            status->BatteryFlag = 255;
        } else if (!state.empty()) {
            status->BatteryFlag = state == "Charging" ? 8 : 255;
        }
        if (status->BatteryFlag == 128)
            continue;
        int64_t percent = 0;
        int64_t now = 0, full = 0;
        if (ReadNumber(base + "capacity", percent)) {
        } else if ((ReadNumber(base + "energy_now", now) && ReadNumber(base + "energy_full", full)) ||
                   (ReadNumber(base + "charge_now", now) && ReadNumber(base + "charge_full", full))) {
            percent = full > 0 ? now * 100 / full : 0;
        }
        if (percent < 0)
            percent = 0;
        if (percent > 100)
            percent = 100;
        status->BatteryLifePercent = static_cast<BYTE>(percent);
        status->BatteryFlag = percent > 33 ? 1 : percent >= 6 ? 2 : 4;
    }
    closedir(folder);
    return anySource ? TRUE : FALSE;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
    if (!status)
        return;
    const uint64_t total = Carapace::GetPhysicalMemoryBytes();
    const long available = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const uint64_t free =
        available > 0 && pageSize > 0 ? static_cast<uint64_t>(available) * static_cast<uint64_t>(pageSize) : 0;
    status->dwTotalPhys = Saturate32(total);
    status->dwTotalVirtual = Saturate32(total);
    status->dwAvailPhys = Saturate32(free);
    status->dwAvailVirtual = Saturate32(free);
    status->dwTotalPageFile = 0;
    status->dwAvailPageFile = 0;
    status->dwMemoryLoad = total > 0 ? static_cast<DWORD>(100 - (free * 100 / total)) : 0;
}

void DebugBreak(void) {
    // Without a debugger the trap would end the process; only stop when one is attached.
    if (DebuggerAttached())
        std::raise(SIGTRAP);
}

void RaiseException(DWORD, DWORD, DWORD, const ULONG_PTR*) {}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    // Only the calling process can be ended: it stops at once, without running exit handlers.
    if (process != Carapace::GetCurrentProcess())
        return FALSE;
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}

} // extern "C"
