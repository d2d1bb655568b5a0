#include "winapi/Files/FileAPI.h"

#include "classlib/Files/CCachedFile.h"
#include "classlib/Files/CFile.h"
#include "classlib/Files/CFileUtilities.h"
#include "classlib/Files/CMacFilePath.h"
#include "classlib/System/MacTypes.h"
#include "classlib/Text/CString.h"
#include "classlib/Text/CTextUtilities.h"
#include "winapi/Files/FileHandle.h"
#include "winapi/Files/RegistryAPI.h"
#include "winapi/Time/TimeAPI.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace Carapace {

bool gInitialisedSettings = false;
bool gCanUseFileBuffering = false;
uint32_t gDefaultFileType = 0x42494E41;    // 'BINA'
uint32_t gDefaultFileCreator = 0x3F3F3F3F; // '????': this host has no creator codes

namespace {
constexpr const char* kConfigKey = "Software\\Carapace\\Config";
// Seconds between 1 January 1904 and 1 January 1970.
constexpr int64_t kMacToUnixSeconds = 2082844800;

void SetMacError(OSErr error) {
    SetLastError(static_cast<DWORD>(static_cast<int32_t>(error)));
}

void ReadSettingsOnce() {
    if (gInitialisedSettings)
        return;
    ReloadFileSettings();
}
} // namespace

void ReloadFileSettings() {
    gInitialisedSettings = true;
    DWORD openFiles = 0;
    if (GetRegistryDWord(HKEY_CURRENT_USER, kConfigKey, "NumOpenFiles", openFiles))
        RaiseOpenFileLimit(openFiles);
    gCanUseFileBuffering = GetRegistryFlag(HKEY_CURRENT_USER, kConfigKey, "UseFileBuffering");
}

namespace {

std::string CurrentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
}

// A layer path as an absolute POSIX path in UTF-8: separators become "/", a drive prefix
// stands for the root, a relative path hangs below the current directory.
std::string HostPathOf(const char* path) {
    if (!path || !*path)
        return std::string();
    std::string text = CString(path).GetStdString(kCFStringEncodingUTF8);
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0])))
        text = text.size() == 2 ? std::string("/") : text.substr(2);
    if (text.empty() || text[0] != '/') {
        const std::string base = CurrentDirectory();
        if (base.empty())
            return std::string();
        text = base + "/" + text;
    }
    return text;
}

FileHandle* AcquireFile(HANDLE handle) {
    return static_cast<FileHandle*>(CHObject::Acquire(handle, kHandleFile));
}

// Position, length and moves of a handle, through its cache when it has one. The cache counts
// from the end backwards (length minus offset); the fork forwards (length plus offset).
int64_t PositionOf(FileHandle& handle) {
    if (CCachedFile* cached = handle.GetCachedFile()) {
        int32_t position = 0;
        cached->GetPosition(position);
        return position;
    }
    return handle.GetFile()->GetForkPosition(kFileForkData);
}

bool LengthOf(FileHandle& handle, int64_t& length) {
    if (CCachedFile* cached = handle.GetCachedFile()) {
        int32_t value = 0;
        if (cached->GetLength(value) != noErr)
            return false;
        length = value;
        return true;
    }
    length = static_cast<int64_t>(handle.GetFile()->GetForkSize(kFileForkData));
    return true;
}

OSErr MoveTo(FileHandle& handle, uint16_t mode, int64_t offset) {
    if (CCachedFile* cached = handle.GetCachedFile())
        return cached->SetPosition(mode, static_cast<int32_t>(mode == fsFromLEOF ? -offset : offset));
    return handle.GetFile()->SetForkPosition(kFileForkData, offset, mode);
}

// The open file a handle names, held for one call. A handle that names none sets
// ERROR_INVALID_HANDLE, except a null one in the calls that refuse null without a code.
struct HeldFile {
    FileHandle* handle;
    explicit HeldFile(HANDLE h, bool nullSetsError = true) : handle(h ? AcquireFile(h) : nullptr) {
        if (!handle && (h || nullSetsError))
            SetLastError(ERROR_INVALID_HANDLE);
    }
    ~HeldFile() {
        if (handle)
            handle->Release();
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
};

int64_t LocalMacSeconds(time_t utc) {
    tm local;
    localtime_r(&utc, &local);
    return static_cast<int64_t>(utc) + local.tm_gmtoff + kMacToUnixSeconds;
}

time_t UtcFromLocalMacSeconds(int64_t macSeconds) {
    const time_t local = static_cast<time_t>(macSeconds - kMacToUnixSeconds);
    tm probe;
    localtime_r(&local, &probe);
    return local - probe.tm_gmtoff;
}

void ToFileTime(time_t utc, FILETIME* out) {
    if (out)
        MacSecondsToFileTime(LocalMacSeconds(utc), *out);
}

time_t CreationTime(const struct stat& st, int fd, const char* path) {
    struct statx extended;
    const int result = fd >= 0 ? statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &extended)
                               : statx(AT_FDCWD, path, 0, STATX_BTIME, &extended);
    if (result == 0 && (extended.stx_mask & STATX_BTIME))
        return static_cast<time_t>(extended.stx_btime.tv_sec);
    return st.st_mtime;
}

DWORD AttributesOf(const struct stat& st, const std::string& path) {
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    mode_t writeBit = S_IWOTH;
    if (st.st_uid == geteuid())
        writeBit = S_IWUSR;
    else if (st.st_gid == getegid())
        writeBit = S_IWGRP;
    if ((st.st_mode & writeBit) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    // Dot files are this host's hidden items.
    const size_t slash = path.find_last_of('/');
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!leaf.empty() && leaf[0] == '.')
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Snapshot of a folder's matching items served by FindNextFileA; the set of live records
// lets a stale find handle be refused.
struct FindRecord {
    uint32_t next = 0;
    std::vector<WIN32_FIND_DATAA> items;
};

std::mutex s_findLock;
std::set<FindRecord*>& LiveFinds() {
    static auto* live = new std::set<FindRecord*>;
    return *live;
}

// The live search a find handle names, or null: silently for a null or invalid handle, with
// ERROR_INVALID_HANDLE for a stale one. s_findLock is held.
FindRecord* LiveFind(HANDLE find) {
    if (!find || find == INVALID_HANDLE_VALUE)
        return nullptr;
    auto* record = static_cast<FindRecord*>(find);
    if (LiveFinds().count(record) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return record;
}

std::string SplitFolder(const std::string& pattern, std::string& namePattern) {
    const size_t cut = pattern.find_last_of("\\/");
    if (cut == std::string::npos) {
        namePattern = pattern;
        return std::string();
    }
    namePattern = pattern.substr(cut + 1);
    return pattern.substr(0, cut + 1);
}
} // namespace

// Raises the soft limit of open files to the wanted count, never past the hard limit, and
// never lowers it; the hard limit stays as it is.
void RaiseOpenFileLimit(DWORD wanted) {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    rlim_t target = wanted;
    if (limit.rlim_max != RLIM_INFINITY && target > limit.rlim_max)
        target = limit.rlim_max;
    if (limit.rlim_cur != RLIM_INFINITY && target > limit.rlim_cur) {
        limit.rlim_cur = target;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool TranslatePath(const char* path, CFile& file) {
    if (!path || !*path)
        return false;
    if (CMacFilePath::GetLibraryConvertsPaths()) {
        file = CMacFilePath(CString(path), CMacFilePath::kConvertPath).GetFile();
        // The converting layer knows no host path by its POSIX name: such a path is taken as
        // it is written.
        if (file.IsSpecified())
            return true;
    }
    const std::string host = HostPathOf(path);
    if (host.empty())
        return false;
    return file.SetFullPath(CString(host.c_str(), -1, kCFStringEncodingUTF8), kCFURLPOSIXPathStyle) == noErr;
}

DWORD GetFileSize(HANDLE handle, LPDWORD) {
    HeldFile held(handle, false);
    if (!held.handle)
        return INVALID_FILE_SIZE;
    int64_t length = 0;
    if (!LengthOf(*held.handle, length)) {
        SetMacError(ioErr);
        return INVALID_FILE_SIZE;
    }
    return static_cast<DWORD>(static_cast<uint64_t>(length) & 0xFFFFFFFFu);
}

FILE* carapace_wfopen(const WCHAR* path, const WCHAR* mode, bool translate) {
    if (!path || !mode)
        return nullptr;
    const std::string narrowPath = CString(path).GetStdString(kCFStringEncodingUTF8);
    const std::string narrowMode = CString(mode).GetStdString(kCFStringEncodingUTF8);
    std::string hostPath = narrowPath;
    CFile file;
    if (translate && TranslatePath(CString(path).GetStdString().c_str(), file))
        hostPath = file.GetPOSIXPath();
    FILE* stream = std::fopen(hostPath.c_str(), narrowMode.c_str());
    if (stream && (narrowMode.find('w') != std::string::npos || narrowMode.find('a') != std::string::npos)) {
        CFile created;
        if (created.SetFullPath(CString(hostPath.c_str(), -1, kCFStringEncodingUTF8), kCFURLPOSIXPathStyle) == noErr)
            created.SetFileCreatorAndType(gDefaultFileCreator, gDefaultFileType);
    }
    return stream;
}

FILE* carapace_fopen(const char* path, const char* mode, bool translate) {
    if (!path || !mode)
        return nullptr;
    const CString widePath(path);
    const CString wideMode(mode);
    return carapace_wfopen(widePath.GetText().c_str(), wideMode.GetText().c_str(), translate);
}

int carapace_wmkdir(const WCHAR* path, uint32_t permissions, bool translate) {
    if (!path)
        return -1;
    std::string hostPath = CString(path).GetStdString(kCFStringEncodingUTF8);
    if (translate) {
        const std::string narrow = CString(path).GetStdString();
        const std::string host = HostPathOf(narrow.c_str());
        if (!host.empty())
            hostPath = host;
    }
    return mkdir(hostPath.c_str(), static_cast<mode_t>(permissions));
}

int carapace_mkdir(const char* path, uint32_t permissions, bool translate) {
    if (!path)
        return -1;
    const CString wide(path);
    return carapace_wmkdir(wide.GetText().c_str(), permissions, translate);
}

void SetDefaultTypeCreator(uint32_t fileType, uint32_t creator) {
    gDefaultFileType = fileType;
    gDefaultFileCreator = creator;
}

void _splitpath(const char* path, char* drive, char* directory, char* name, char* extension) {
    const std::string text = path ? path : "";
    size_t start = 0;
    if (text.size() >= 2 && text[1] == ':') {
        if (drive) {
            drive[0] = text[0];
            drive[1] = ':';
            drive[2] = 0;
        }
        start = 2;
    } else if (drive) {
        drive[0] = 0;
    }
    const std::string rest = text.substr(start);
    const size_t separator = rest.find_last_of("\\/");
    const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    if (directory) {
        const std::string part = rest.substr(0, nameStart);
        std::memcpy(directory, part.c_str(), part.size() + 1);
    }
    const std::string leaf = rest.substr(nameStart);
    const size_t dot = leaf.find_last_of('.');
    const std::string stem = dot == std::string::npos ? leaf : leaf.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : leaf.substr(dot);
    if (name)
        std::memcpy(name, stem.c_str(), stem.size() + 1);
    if (extension)
        std::memcpy(extension, ext.c_str(), ext.size() + 1);
}

} // namespace Carapace

using namespace Carapace;

extern "C" {

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD flags,
                   HANDLE) {
    if (!name || !*name)
        return INVALID_HANDLE_VALUE;
    SetLastError(0);
    ReadSettingsOnce();
    // Every call is synchronous; only the no-buffering flag has an effect.
    const bool buffered = gCanUseFileBuffering && (flags & FILE_FLAG_NO_BUFFERING) == 0;

    auto* file = new CFile;
    auto fail = [file](OSErr error, bool setError) {
        if (setError)
            SetMacError(error);
        delete file;
        return INVALID_HANDLE_VALUE;
    };
    if (!TranslatePath(name, *file) || !file->IsSpecified())
        return fail(noErr, false);
    if (file->DirectoryExists())
        return fail(noErr, false);
    const bool exists = file->FileExists();
    if ((disposition == CREATE_NEW && exists) || (disposition == OPEN_EXISTING && !exists) ||
        (disposition == TRUNCATE_EXISTING && !exists))
        return fail(noErr, false);
    if (disposition == CREATE_ALWAYS && exists) {
        const OSErr deleted = file->Delete(false);
        if (deleted != noErr)
            return fail(deleted, true);
        // Point at the now missing item again.
        const std::string path = file->GetPOSIXPath();
        file->SetFullPath(CString(path.c_str(), -1, kCFStringEncodingUTF8), kCFURLPOSIXPathStyle);
    }
    if (disposition == CREATE_NEW || disposition == CREATE_ALWAYS || (disposition == OPEN_ALWAYS && !exists)) {
        const OSErr created = file->CreateNewFile(gDefaultFileCreator, gDefaultFileType);
        if (created != noErr)
            return fail(created, true);
    }
    int8_t permission = fsRdPerm;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        permission = fsRdWrPerm;
    else if (access & GENERIC_WRITE)
        permission = fsWrPerm;
    if (file->OpenFork(kFileForkData, permission, false) == -1)
        return fail(noErr, false);
    if (disposition == TRUNCATE_EXISTING) {
        const OSErr truncated = file->SetForkSize(kFileForkData, 0, fsFromStart);
        if (truncated != noErr) {
            file->CloseFork(kFileForkData);
            return fail(truncated, true);
        }
    }
    CHObject* handle = new FileHandle(file, buffered);
    return handle->AsHandle();
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped) {
    HeldFile held(handle, false);
    if (!held.handle)
        return FALSE;
    CFile* file = held.handle->GetFile();
    CCachedFile* cached = held.handle->GetCachedFile();
    if (overlapped) {
        if (cached)
            cached->SetPosition(fsFromStart, static_cast<int32_t>(overlapped->Offset));
        else
            file->SetForkPosition(kFileForkData, overlapped->Offset, fsFromStart);
    }
    uint64_t done = count;
    OSErr result;
    if (cached) {
        int32_t got = 0;
        result = cached->ReadData(buffer, static_cast<int32_t>(count), got);
        done = got < 0 ? 0 : static_cast<uint64_t>(got);
        if (result == noErr && done < count)
            result = eofErr;
    } else {
        result = file->ReadData(buffer, done, 0, fsAtMark);
    }
    SetMacError(result);
    if (read)
        *read = static_cast<DWORD>(done);
    if (done > 0)
        SetLastError(0); // a short read at the end of the file succeeds
    return GetLastError() == 0 ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED) {
    HeldFile held(handle, false);
    if (!held.handle)
        return FALSE;
    if (written)
        *written = count;
    uint64_t done = count;
    OSErr result;
    if (CCachedFile* cached = held.handle->GetCachedFile()) {
        int32_t put = 0;
        result = cached->WriteData(buffer, static_cast<int32_t>(count), put);
        done = put < 0 ? 0 : static_cast<uint64_t>(put);
    } else {
        result = held.handle->GetFile()->WriteData(buffer, done, 0, fsAtMark, false);
    }
    if (written)
        *written = static_cast<DWORD>(done);
    SetMacError(result);
    return result == noErr ? TRUE : FALSE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG, DWORD method) {
    HeldFile held(handle, false);
    if (!held.handle)
        return INVALID_SET_FILE_POINTER;
    FileHandle& file = *held.handle;
    const int64_t current = PositionOf(file);
    uint16_t mode;
    int64_t requested;
    switch (method) {
    case FILE_BEGIN:
        mode = fsFromStart;
        requested = distance;
        break;
    case FILE_CURRENT:
        mode = fsFromMark;
        requested = current + distance;
        break;
    case FILE_END: {
        mode = fsFromLEOF;
        int64_t length = 0;
        if (!LengthOf(file, length)) {
            SetMacError(ioErr);
            return INVALID_SET_FILE_POINTER;
        }
        requested = length + distance;
        break;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distance < 0 && requested < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    const OSErr result = MoveTo(file, mode, distance);
    SetMacError(result);
    if (result == eofErr) {
        // Past the end: the position stays at the end and the file is not extended, but the
        // caller is told the position it asked for.
        MoveTo(file, fsFromLEOF, 0);
        return static_cast<DWORD>(requested);
    }
    if (result != noErr) {
        MoveTo(file, fsFromStart, current);
        return INVALID_SET_FILE_POINTER;
    }
    SetLastError(0);
    return static_cast<DWORD>(PositionOf(file));
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method) {
    const DWORD position = SetFilePointer(handle, static_cast<LONG>(distance.u.LowPart), nullptr, method);
    if (position == INVALID_SET_FILE_POINTER)
        return FALSE;
    if (newPosition)
        newPosition->u.LowPart = position;
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE handle, PLARGE_INTEGER size) {
    HeldFile held(handle, false);
    if (!held.handle)
        return FALSE;
    if (!size) {
        SetLastError(static_cast<DWORD>(static_cast<int32_t>(paramErr)));
        return FALSE;
    }
    int64_t length = 0;
    if (!LengthOf(*held.handle, length)) {
        SetMacError(ioErr);
        return FALSE;
    }
    size->QuadPart = length;
    return TRUE;
}

BOOL GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
    HeldFile held(handle);
    if (!held.handle)
        return FALSE;
    const int fd = held.handle->GetFile()->GetForkRefNum(kFileForkData);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return FALSE;
    if (creation)
        ToFileTime(CreationTime(st, fd, ""), creation);
    ToFileTime(st.st_atime, lastAccess);
    ToFileTime(st.st_mtime, lastWrite);
    return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) {
    HeldFile held(handle);
    if (!held.handle)
        return FALSE;
    (void)creation; // this host cannot set a creation date
    const int fd = held.handle->GetFile()->GetForkRefNum(kFileForkData);
    timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    int64_t seconds;
    if (lastAccess) {
        FileTimeToMacSeconds(*lastAccess, seconds);
        times[0].tv_sec = UtcFromLocalMacSeconds(seconds);
        times[0].tv_nsec = 0;
    }
    if (lastWrite) {
        FileTimeToMacSeconds(*lastWrite, seconds);
        times[1].tv_sec = UtcFromLocalMacSeconds(seconds);
        times[1].tv_nsec = 0;
    }
    return fd >= 0 && futimens(fd, times) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesA(LPCSTR name) {
    CFile file;
    if (!TranslatePath(name, file))
        return INVALID_FILE_ATTRIBUTES;
    const std::string path = file.GetPOSIXPath();
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(st, path);
}

BOOL GetFileAttributesExA(LPCSTR name, GET_FILEEX_INFO_LEVELS, LPVOID information) {
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES || !information)
        return FALSE;
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
    data->dwFileAttributes = attributes;
    HANDLE file = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        GetFileTime(file, &data->ftCreationTime, &data->ftLastAccessTime, &data->ftLastWriteTime);
        LARGE_INTEGER size;
        size.QuadPart = 0;
        GetFileSizeEx(file, &size);
        data->nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(size.QuadPart) >> 32);
        data->nFileSizeLow = static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
        CloseHandle(file);
    }
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
    CFile folder;
    if (!TranslatePath(name, folder)) {
        SetMacError(fnfErr);
        return FALSE;
    }
    OSErr result = folder.CreateNewDirectory();
    if (result == dupFNErr && folder.DirectoryExists())
        result = noErr;
    SetMacError(result);
    return result == noErr ? TRUE : FALSE;
}

BOOL RemoveDirectoryA(LPCSTR name) {
    CFile folder;
    if (!TranslatePath(name, folder) || !folder.DirectoryExists())
        return FALSE;
    return folder.Delete(true) == noErr ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR name) {
    CFile file;
    if (!TranslatePath(name, file)) {
        SetMacError(fnfErr);
        return FALSE;
    }
    const OSErr result = file.Exists() ? file.Delete(false) : fnfErr;
    SetMacError(result);
    return result == noErr ? TRUE : FALSE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    std::string namePattern;
    std::string folderPart = SplitFolder(pattern, namePattern);
    if (folderPart.empty())
        folderPart = CurrentDirectory() + "/";
    CFile folder;
    if (!TranslatePath(folderPart.c_str(), folder) || !folder.DirectoryExists()) {
        SetMacError(fnfErr);
        return INVALID_HANDLE_VALUE;
    }
    const std::string folderPath = folder.GetPOSIXPath();
    DIR* listing = opendir(folderPath.c_str());
    if (!listing) {
        SetMacError(fnfErr);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(listing)) {
        const std::string leaf = entry->d_name;
        if (leaf != "." && leaf != "..")
            names.push_back(leaf);
    }
    closedir(listing);
    std::sort(names.begin(), names.end());

    const bool everything = namePattern == "*.*";
    const CString patternText(namePattern.c_str());
    auto* record = new FindRecord;
    for (const std::string& leaf : names) {
        const CString leafText(leaf.c_str(), -1, kCFStringEncodingUTF8);
        if (!everything && !CTextUtilities::MatchPattern(patternText, leafText, false))
            continue;
        const std::string full = folderPath + "/" + leaf;
        struct stat st;
        if (stat(full.c_str(), &st) != 0)
            continue;
        WIN32_FIND_DATAA item;
        std::memset(&item, 0, sizeof(item));
        item.dwFileAttributes = AttributesOf(st, full);
        ToFileTime(CreationTime(st, -1, full.c_str()), &item.ftCreationTime);
        ToFileTime(st.st_mtime, &item.ftLastAccessTime);
        ToFileTime(st.st_mtime, &item.ftLastWriteTime);
        item.nFileSizeHigh = 0;
        item.nFileSizeLow = S_ISDIR(st.st_mode) ? 0 : static_cast<DWORD>(st.st_size & 0xFFFFFFFF);
        leafText.GetNarrowInBuffer(item.cFileName, MAX_PATH - 1, CMacFilePath::GetPathEncoding());
        item.cFileName[MAX_PATH - 1] = 0;
        CFile entry;
        if (entry.SetFullPath(CString(full.c_str(), -1, kCFStringEncodingUTF8), kCFURLPOSIXPathStyle) == noErr) {
            item.dwFileType = entry.GetFileType();
            item.dwCreatorType = entry.GetFileCreator();
        }
        record->items.push_back(item);
    }
    SetLastError(0);
    if (record->items.empty()) {
        delete record;
        return INVALID_HANDLE_VALUE;
    }
    *data = record->items[0];
    record->next = 1;
    std::lock_guard<std::mutex> guard(s_findLock);
    LiveFinds().insert(record);
    return static_cast<HANDLE>(record);
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
    std::lock_guard<std::mutex> guard(s_findLock);
    FindRecord* record = LiveFind(find);
    if (!record)
        return FALSE;
    if (record->next >= record->items.size())
        return FALSE;
    if (data)
        *data = record->items[record->next];
    ++record->next;
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    std::lock_guard<std::mutex> guard(s_findLock);
    FindRecord* record = LiveFind(find);
    if (!record)
        return FALSE;
    LiveFinds().erase(record);
    delete record;
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD length, LPSTR buffer) {
    std::string text;
    if (CMacFilePath::GetLibraryConvertsPaths())
        text = CMacFilePath::GetCurrentDir().GetStdString();
    if (text.empty())
        text = CurrentDirectory();
    if (text.empty())
        return 0;
    if (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    if (text.size() >= length || !buffer)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
    if (!path)
        return E_INVALIDARG;
    std::string text;
    if (folder == CSIDL_PERSONAL)
        text = CFileUtilities::GetPreferencesFolder().GetPOSIXPath();
    else if (folder == CSIDL_APPDATA)
        text = CFileUtilities::GetApplicationSupportFolder().GetPOSIXPath();
    const size_t length = std::min<size_t>(text.size(), MAX_PATH - 1);
    std::memcpy(path, text.data(), length);
    path[length] = 0;
    return S_OK;
}

BOOL GetOverlappedResult(HANDLE, LPOVERLAPPED, LPDWORD, BOOL) {
    return TRUE;
}

} // extern "C"
