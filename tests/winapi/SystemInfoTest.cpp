// System queries, COM base and creation map.

#include "winapi/System/ComRegistry.h"
#include "winapi/System/IUnknown.h"
#include "winapi/System/SystemInfoAPI.h"
#include "winapi/Threads/ThreadAPI.h"
#include "winapi/User Interface/WinUser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SystemInfo, VersionRecordIsZeroedWithItsSizeAndFalse) {
    OSVERSIONINFOA info;
    std::memset(&info, 0x5A, sizeof(info));
    EXPECT_EQ(GetVersionExA(&info), FALSE);
    EXPECT_EQ(info.dwOSVersionInfoSize, 148u);
    EXPECT_EQ(info.dwMajorVersion, 0u);
    EXPECT_EQ(info.szCSDVersion[127], 0);
}

TEST(SystemInfo, ParametersByAction) {
    BOOL active = TRUE;
    EXPECT_EQ(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0), TRUE);
    EXPECT_EQ(active, FALSE);
    int record[4] = {7, 7, 7, 7};
    for (UINT action : {SPI_GETFILTERKEYS, SPI_SETFILTERKEYS, SPI_GETSTICKYKEYS, SPI_SETTOGGLEKEYS}) {
        EXPECT_EQ(SystemParametersInfoA(action, 0, record, 0), TRUE) << action;
        EXPECT_EQ(record[0], 7) << "a get action leaves the record alone";
    }
    EXPECT_EQ(SystemParametersInfoA(9999, 0, record, 0), FALSE);
    RECT area{-1, -1, -1, -1};
    EXPECT_EQ(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0), TRUE);
    EXPECT_LE(area.left, area.right);
    EXPECT_LE(area.top, area.bottom);
}

TEST(SystemInfo, MemoryFigureSaturatesInsteadOfWrapping) {
    MEMORYSTATUS status;
    std::memset(&status, 0, sizeof(status));
    status.dwLength = 12345;
    GlobalMemoryStatus(&status);
    const uint64_t total = Carapace::GetPhysicalMemoryBytes();
    ASSERT_GT(total, 0u);
    const uint64_t expected = total > 0xFFFFFFFFull ? 0xFFFFFFFFull : total;
    EXPECT_EQ(status.dwTotalPhys, expected);
    EXPECT_EQ(status.dwTotalVirtual, expected);
    EXPECT_EQ(status.dwLength, 12345u);
    EXPECT_EQ(status.dwTotalPageFile, 0u);
    EXPECT_LE(status.dwMemoryLoad, 100u);
}

TEST(SystemInfo, DiskSpaceOfAFolderAndTheFallbackVolume) {
    for (const char* path : {"/tmp", "C:\\no\\such\\folder", static_cast<const char*>(nullptr)}) {
        ULONGLONG freeBytes = 0, total = 0, totalFree = 0;
        EXPECT_EQ(GetDiskFreeSpaceExA(path, &freeBytes, &total, &totalFree), TRUE) << (path ? path : "null");
        EXPECT_GT(total, 0u);
        EXPECT_LE(totalFree, total);
        EXPECT_EQ(freeBytes, totalFree);
    }
}

TEST(SystemInfo, PowerStatusDefaultsHoldWhenNoBatteryAnswers) {
    EXPECT_EQ(GetSystemPowerStatus(nullptr), FALSE);
    SYSTEM_POWER_STATUS status;
    std::memset(&status, 0, sizeof(status));
    if (GetSystemPowerStatus(&status) == FALSE) {
        EXPECT_EQ(status.ACLineStatus, 1);
        EXPECT_EQ(status.BatteryFlag, 128);
        EXPECT_EQ(status.BatteryLifePercent, 100);
    } else {
        EXPECT_LE(status.BatteryLifePercent, 100);
    }
}

TEST(SystemInfo, TerminateProcessEndsOnlyTheCallerWithItsCode) {
    EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(1), 1));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An exit handler must not run: it would change the exit code.
        std::atexit([] { _exit(99); });
        TerminateProcess(Carapace::GetCurrentProcess(), 7);
        _exit(98);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(SystemInfo, HeapCheckpointIsZeroed) {
    Carapace::_CrtMemState state;
    std::memset(&state, 0xFF, sizeof(state));
    EXPECT_EQ(Carapace::_CrtMemCheckpoint(&state), 0);
    EXPECT_EQ(state.pBlockHeader, nullptr);
    EXPECT_EQ(state.lSizes[1], 0u);
    EXPECT_EQ(state.lTotalCount, 0u);
    EXPECT_EQ(GetSysColor(5), 0xFFFFFFFFu); // window background: white, opaque top byte
    EXPECT_EQ(GetSysColor(-1), 0u);
}

// A COM object that reports its destruction.
class Probe : public Carapace::IUnknown {
public:
    explicit Probe(int* destroyed) : mDestroyed(destroyed) {}
    ~Probe() override { ++*mDestroyed; }

private:
    int* mDestroyed;
};

TEST(IUnknown, CountStartsAtZeroAndLastReleaseDeletes) {
    int destroyed = 0;
    Carapace::IUnknown* object = new Probe(&destroyed);
    EXPECT_EQ(object->AddRef(), 1u);
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    void* out = &destroyed;
    EXPECT_EQ(object->QueryInterface(GUID{1, 2, 3, {4}}, &out), static_cast<HRESULT>(0x80000004));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

int s_created = 0;
Carapace::IUnknown* CreateFirst(const GUID&) {
    ++s_created;
    return new Carapace::IUnknown;
}
Carapace::IUnknown* CreateSecond(const GUID&) {
    s_created += 100;
    return new Carapace::IUnknown;
}
Carapace::IUnknown* CreateNothing(const GUID&) { return nullptr; }

TEST(CoCreateInstance, FindsCreatorByInterfaceIdOnly) {
    const GUID registered{0xC0FFEE, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
    const GUID failing{0xC0FFEE, 1, 2, {1, 2, 3, 4, 5, 6, 7, 9}};
    const GUID unknown{0xC0FFEE, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8}};
    const GUID anyClass{0xDEAD, 0, 0, {0}};
    Carapace::CoRegister(CreateFirst, registered);
    Carapace::CoRegister(CreateSecond, registered); // ignored: the first creator stays
    Carapace::CoRegister(CreateNothing, failing);

    s_created = 0;
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(anyClass, nullptr, 0, registered, &object), S_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(s_created, 1);
    static_cast<Carapace::IUnknown*>(object)->AddRef();
    static_cast<Carapace::IUnknown*>(object)->Release();

    for (const GUID* id : {&failing, &unknown}) {
        object = &s_created;
        EXPECT_EQ(CoCreateInstance(anyClass, nullptr, 0, *id, &object), E_NOINTERFACE);
        EXPECT_EQ(object, nullptr);
    }
}

TEST(CoCreateInstance, GuidOrderIsFieldByField) {
    struct Case { GUID a; GUID b; bool less; };
    const Case cases[] = {
        {{1, 9, 9, {9}}, {2, 0, 0, {0}}, true},
        {{1, 1, 9, {9}}, {1, 2, 0, {0}}, true},
        {{1, 1, 1, {9}}, {1, 1, 2, {0}}, true},
        {{1, 1, 1, {0, 1}}, {1, 1, 1, {0, 2}}, true},
        {{1, 1, 1, {0, 2}}, {1, 1, 1, {0, 1}}, false},
        {{1, 1, 1, {5}}, {1, 1, 1, {5}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Carapace::GuidLess(c.a, c.b), c.less) << c.a.Data1 << "." << c.a.Data2;
}

} // namespace
