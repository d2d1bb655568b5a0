// Win32 file calls in a temporary folder made by the test.

#include "winapi/Files/FileAPI.h"
#include "winapi/Files/FileHandle.h"
#include "winapi/Files/RegistryAPI.h"
#include "winapi/Time/TimeAPI.h"

#include "classlib/Files/CMacFilePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr DWORD kEndOfFile = static_cast<DWORD>(-39);

// Every case runs on direct handles and on handles buffered through the file cache.
class FileApi : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/wk-files-XXXXXX";
        mFolder = mkdtemp(pattern);
        Carapace::SetRegistryFlag(HKEY_CURRENT_USER, "Software\\Carapace\\Config", "UseFileBuffering", GetParam());
        Carapace::ReloadFileSettings();
    }
    void TearDown() override {
        Carapace::SetRegistryFlag(HKEY_CURRENT_USER, "Software\\Carapace\\Config", "UseFileBuffering", false);
        Carapace::ReloadFileSettings();
        chmod((mFolder + "/locked.txt").c_str(), 0644);
        const std::string command = "rm -rf '" + mFolder + "'";
        (void)std::system(command.c_str());
    }
    std::string Path(const std::string& leaf) const { return mFolder + "/" + leaf; }
    // The same path in Windows form, as the engine writes them.
    std::string WinPath(const std::string& leaf) const {
        std::string path = "C:" + mFolder + "\\" + leaf;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    void MakeFile(const std::string& leaf, size_t size) const {
        std::ofstream out(Path(leaf), std::ios::binary);
        for (size_t i = 0; i < size; ++i)
            out.put(static_cast<char>('a' + i % 26));
    }
    std::string mFolder;
};

TEST_P(FileApi, CreateDispositions) {
    EXPECT_EQ(CreateFileA("", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    MakeFile("exists.bin", 10);

    struct Case { const char* leaf; DWORD disposition; bool opens; DWORD lastError; long size; };
    const Case cases[] = {
        {"exists.bin", CREATE_NEW, false, 0, 10},
        {"exists.bin", OPEN_EXISTING, true, 0, 10},
        {"exists.bin", OPEN_ALWAYS, true, 0, 10},
        {"exists.bin", TRUNCATE_EXISTING, true, 0, 0},
        {"missing.bin", OPEN_EXISTING, false, 0, -1},
        {"missing.bin", TRUNCATE_EXISTING, false, 0, -1},
        {"fresh.bin", OPEN_ALWAYS, true, 0, 0},
        {"new.bin", CREATE_NEW, true, 0, 0},
        {"no/such/folder.bin", CREATE_ALWAYS, false, 0, -1},
    };
    for (const Case& c : cases) {
        if (std::string(c.leaf) == "exists.bin")
            MakeFile("exists.bin", 10);
        SetLastError(12345);
        HANDLE file = CreateFileA(WinPath(c.leaf).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  c.disposition, 0, nullptr);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.leaf << " " << c.disposition;
        EXPECT_EQ(GetLastError(), c.lastError) << c.leaf << " " << c.disposition;
        struct stat st;
        const long size = stat(Path(c.leaf).c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
        EXPECT_EQ(size, c.size) << c.leaf << " " << c.disposition;
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    MakeFile("exists.bin", 10);
    HANDLE emptied = CreateFileA(Path("EXISTS.BIN").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(emptied, INVALID_HANDLE_VALUE) << "names are found without regard to case";
    EXPECT_EQ(Carapace::GetFileSize(emptied, nullptr), 0u);
    CloseHandle(emptied);
    // A folder is never opened as a file.
    EXPECT_EQ(CreateFileA(mFolder.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

TEST_P(FileApi, SetFilePointerEdges) {
    MakeFile("fifty.bin", 50);
    HANDLE file = CreateFileA(Path("fifty.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    struct Case { LONG start; LONG distance; DWORD method; DWORD result; DWORD lastError; LONG positionAfter; };
    const Case cases[] = {
        {5, -10, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK, 5},
        {0, -10, FILE_END, 40, 0, 40},
        {0, 100, FILE_BEGIN, 100, kEndOfFile, 50},
        {0, 50, FILE_END, 100, kEndOfFile, 50},
        {10, 5, FILE_CURRENT, 15, 0, 15},
        {10, -60, FILE_END, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK, 10},
        {20, 0, FILE_END, 50, 0, 50},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SetFilePointer(file, c.start, nullptr, FILE_BEGIN), static_cast<DWORD>(c.start));
        SetLastError(777);
        EXPECT_EQ(SetFilePointer(file, c.distance, nullptr, c.method), c.result)
            << c.start << " " << c.distance << " " << c.method;
        EXPECT_EQ(GetLastError(), c.lastError) << c.start << " " << c.distance << " " << c.method;
        EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), static_cast<DWORD>(c.positionAfter));
    }
    EXPECT_EQ(SetFilePointer(nullptr, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    LARGE_INTEGER distance, position;
    distance.QuadPart = 7;
    position.QuadPart = 0;
    EXPECT_EQ(SetFilePointerEx(file, distance, &position, FILE_BEGIN), TRUE);
    EXPECT_EQ(position.QuadPart, 7);
    CloseHandle(file);
}

TEST_P(FileApi, ReadsStopAtTheEndAndWritesAppendAfterASeekPastIt) {
    HANDLE file = CreateFileA(WinPath("data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(static_cast<Carapace::FileHandle*>(CHObject::FromHandle(file))->IsBuffered(), GetParam());
    HANDLE direct = CreateFileA(WinPath("data.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_NO_BUFFERING, nullptr);
    EXPECT_FALSE(static_cast<Carapace::FileHandle*>(CHObject::FromHandle(direct))->IsBuffered());
    CloseHandle(direct);
    DWORD written = 0;
    ASSERT_EQ(WriteFile(file, "0123456789", 10, &written, nullptr), TRUE);
    EXPECT_EQ(written, 10u);

    SetFilePointer(file, 6, nullptr, FILE_BEGIN);
    char buffer[16] = {};
    DWORD read = 99;
    EXPECT_EQ(ReadFile(file, buffer, 10, &read, nullptr), TRUE);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(ReadFile(file, buffer, 10, &read, nullptr), FALSE);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(GetLastError(), kEndOfFile);

    // A seek past the end does not extend the file: the write lands at the end.
    EXPECT_EQ(SetFilePointer(file, 30, nullptr, FILE_BEGIN), 30u);
    ASSERT_EQ(WriteFile(file, "AB", 2, &written, nullptr), TRUE);
    LARGE_INTEGER size;
    ASSERT_EQ(GetFileSizeEx(file, &size), TRUE);
    EXPECT_EQ(size.QuadPart, 12);

    OVERLAPPED at{};
    at.Offset = 2;
    EXPECT_EQ(ReadFile(file, buffer, 3, &read, &at), TRUE);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(ReadFile(nullptr, buffer, 3, &read, nullptr), FALSE);
    CloseHandle(file);

    // The closed handle is refused, not followed.
    SetLastError(0);
    EXPECT_EQ(ReadFile(file, buffer, 3, &read, nullptr), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(WriteFile(file, "x", 1, &written, nullptr), FALSE);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
}

TEST_P(FileApi, AttributesOfFilesAndFolders) {
    MakeFile("plain.txt", 3);
    MakeFile("locked.txt", 3);
    MakeFile(".hidden", 1);
    chmod(Path("locked.txt").c_str(), 0444);
    struct Case { std::string path; DWORD attributes; };
    const Case cases[] = {
        {Path("plain.txt"), FILE_ATTRIBUTE_NORMAL},
        {Path("locked.txt"), FILE_ATTRIBUTE_READONLY},
        {Path(".hidden"), FILE_ATTRIBUTE_HIDDEN},
        {mFolder, FILE_ATTRIBUTE_DIRECTORY},
        {Path("absent"), INVALID_FILE_ATTRIBUTES},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileAttributesA(c.path.c_str()), c.attributes) << c.path;

    WIN32_FILE_ATTRIBUTE_DATA data;
    std::memset(&data, 0, sizeof(data));
    ASSERT_EQ(GetFileAttributesExA(Path("plain.txt").c_str(), GetFileExInfoStandard, &data), TRUE);
    EXPECT_EQ(data.nFileSizeLow, 3u);
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    EXPECT_EQ(GetFileAttributesExA(Path("absent").c_str(), GetFileExInfoStandard, &data), FALSE);
}

TEST_P(FileApi, FileTimesRoundTripInWholeSeconds) {
    MakeFile("timed.bin", 1);
    HANDLE file = CreateFileA(Path("timed.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SYSTEMTIME when{2020, 2, 0, 29, 13, 45, 10, 0};
    FILETIME stamp;
    SystemTimeToFileTime(&when, &stamp);
    ASSERT_EQ(SetFileTime(file, nullptr, &stamp, &stamp), TRUE);
    FILETIME access, write;
    ASSERT_EQ(GetFileTime(file, nullptr, &access, &write), TRUE);
    SYSTEMTIME back;
    FileTimeToSystemTime(&write, &back);
    EXPECT_EQ(back.wYear, 2020);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wHour, 13);
    EXPECT_EQ(back.wMinute, 45);
    EXPECT_EQ(back.wSecond, 10);
    CloseHandle(file);
}

TEST_P(FileApi, FoldersAreCreatedIdempotentlyAndRemovedWithTheirContents) {
    const std::string folder = WinPath("sub");
    EXPECT_EQ(CreateDirectoryA(folder.c_str(), nullptr), TRUE);
    EXPECT_EQ(CreateDirectoryA(folder.c_str(), nullptr), TRUE);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(CreateDirectoryA(WinPath("none\\deeper").c_str(), nullptr), FALSE);
    MakeFile("sub/inner.txt", 4);
    EXPECT_EQ(RemoveDirectoryA(folder.c_str()), TRUE);
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(RemoveDirectoryA(folder.c_str()), FALSE);

    MakeFile("gone.txt", 1);
    EXPECT_EQ(DeleteFileA(Path("gone.txt").c_str()), TRUE);
    EXPECT_EQ(DeleteFileA(Path("gone.txt").c_str()), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(-43));
}

TEST_P(FileApi, FindListsMatchesOfTheStarPattern) {
    MakeFile("A.TXT", 5);
    MakeFile(".txt", 1);
    MakeFile("b.dat", 2);
    mkdir(Path("folder").c_str(), 0755);

    struct Case { std::string pattern; std::set<std::string> names; };
    const Case cases[] = {
        {"*.txt", {"A.TXT"}}, // the star needs at least one character
        {"*.*", {"A.TXT", ".txt", "b.dat", "folder"}},
        {"b*", {"b.dat"}},
        {"*.none", {}},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATAA data;
        std::set<std::string> found;
        HANDLE find = FindFirstFileA(WinPath(c.pattern).c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do
                found.insert(data.cFileName);
            while (FindNextFileA(find, &data));
            EXPECT_EQ(FindClose(find), TRUE);
            EXPECT_EQ(FindClose(find), FALSE) << "a closed find handle is refused";
        } else {
            EXPECT_EQ(GetLastError(), 0u) << c.pattern;
        }
        EXPECT_EQ(found, c.names) << c.pattern;
    }
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(WinPath("A.txt").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    FindClose(find);
    EXPECT_EQ(FindFirstFileA(WinPath("nowhere\\*.*").c_str(), &data), INVALID_HANDLE_VALUE);
}

TEST_P(FileApi, FindListsAFolderGivenInEitherFormWithOrWithoutPathConversion) {
    MakeFile("sample.opkg", 3);
    MakeFile("notes.txt", 1);
    struct Case { bool converts; std::string pattern; };
    const Case cases[] = {
        {false, mFolder + "/*"},
        {true, mFolder + "/*"},
        {false, WinPath("*")},
        {true, WinPath("*")},
    };
    const bool saved = CMacFilePath::GetLibraryConvertsPaths();
    for (const Case& c : cases) {
        CMacFilePath::SetLibraryConvertsPaths(c.converts);
        WIN32_FIND_DATAA data;
        std::set<std::string> found;
        HANDLE find = FindFirstFileA(c.pattern.c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do
                found.insert(data.cFileName);
            while (FindNextFileA(find, &data));
            FindClose(find);
        }
        EXPECT_EQ(found, (std::set<std::string>{"notes.txt", "sample.opkg"})) << c.pattern << " converting " << c.converts;
    }
    CMacFilePath::SetLibraryConvertsPaths(saved);
}

TEST_P(FileApi, CurrentDirectoryAndSpecialFolders) {
    char small[2] = {'x', 'y'};
    const DWORD needed = GetCurrentDirectoryA(sizeof(small), small);
    EXPECT_GT(needed, 2u);
    EXPECT_EQ(small[0], 'x');
    std::string buffer(needed, '\0');
    EXPECT_EQ(GetCurrentDirectoryA(needed, buffer.data()), needed - 1);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    EXPECT_STREQ(buffer.c_str(), cwd);

    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, nullptr), static_cast<HRESULT>(0x80000003));
    char path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathA(nullptr, 999, nullptr, 0, path), S_OK);
    EXPECT_STREQ(path, "");
}

INSTANTIATE_TEST_SUITE_P(DirectAndBuffered, FileApi, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Buffered" : "Direct"; });

TEST(OpenFileLimit, OnlyTheSoftLimitIsRaisedAndNeverPastTheHardOne) {
    rlimit original;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    if (original.rlim_max == RLIM_INFINITY || original.rlim_max < 64)
        GTEST_SKIP() << "needs a finite hard limit of at least 64";
    rlimit low = original;
    low.rlim_cur = 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);

    struct Case { DWORD wanted; rlim_t soft; };
    const Case cases[] = {
        {48, 48},                                             // raised
        {40, 48},                                             // never lowered
        {static_cast<DWORD>(original.rlim_max) + 1000, original.rlim_max}, // capped at the hard limit
    };
    for (const Case& c : cases) {
        Carapace::RaiseOpenFileLimit(c.wanted);
        rlimit now;
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
        EXPECT_EQ(now.rlim_cur, c.soft) << c.wanted;
        EXPECT_EQ(now.rlim_max, original.rlim_max) << c.wanted;
    }
    setrlimit(RLIMIT_NOFILE, &original);
}

TEST(SplitPath, CRuntimeSplit) {
    struct Case { const char* path; const char* drive; const char* dir; const char* name; const char* ext; };
    const Case cases[] = {
        {"C:\\games\\data\\file.tar.gz", "C:", "\\games\\data\\", "file.tar", ".gz"},
        {"data/sub\\name", "", "data/sub\\", "name", ""},
        {"plain.txt", "", "", "plain", ".txt"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        char drive[4], dir[256], name[256], ext[256];
        Carapace::_splitpath(c.path, drive, dir, name, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
}

} // namespace
