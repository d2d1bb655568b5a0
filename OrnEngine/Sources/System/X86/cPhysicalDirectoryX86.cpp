#include "System/X86/cPhysicalDirectoryX86.h"

#include "System/OrnDebug.h"
#include "System/cFileSystem.h"
#include "System/cMemoryFile.h"
#include "System/cPath.h"
#include "System/X86/cFileX86.h"

#include "winapi/Files/FileAPI.h"
#include "winapi/System/HandleAPI.h"
#include "winapi/Time/TimeAPI.h"

#include <cstring>
#include <new>

namespace Orn
{
namespace
{
constexpr uint32_t kAlignment = 65536;
constexpr uint32_t kSlack = 131072; // room for aligning both the buffer and the read length

std::string LowerAsciiPath(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 0x20);
    return text;
}

bool IsUnsafe(const tString<char>& name)
{
    return cPath::LeavesMount(name);
}
} // namespace

bool cPhysicalDirectoryX86::CaseRefused(const tString<char>& name) const
{
    if (!s_StrictCase)
        return false;
    std::string relative(name.GetText(), name.GetLength());
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return ResolveCase(relative) != relative;
}

cPhysicalDirectoryX86::cPhysicalDirectoryX86(const tString<char>& path, bool persistent)
    : cFileArchive(path)
    , m_Persistent(persistent)
    , m_Separator(path.GetLength() != 0 && path.GetText()[path.GetLength() - 1] == '/' ? '/' : '\\')
{
    debugPrintf("cPhysicalDirectoryX86::exit");
}

cPhysicalDirectoryX86::~cPhysicalDirectoryX86()
{
    // Reads still pending are dropped without their callbacks.
    for (sOverlappedOperation& operation : m_Pending)
        ReleaseOperation(operation);
}

void cPhysicalDirectoryX86::ReleaseOperation(sOverlappedOperation& operation)
{
    delete[] operation.m_Buffer;
    delete operation.m_Overlapped;
    if (operation.m_Handle != nullptr && operation.m_Handle != INVALID_HANDLE_VALUE)
        CloseHandle(operation.m_Handle);
    operation.m_Buffer = nullptr;
    operation.m_Overlapped = nullptr;
    operation.m_Handle = nullptr;
}

std::string cPhysicalDirectoryX86::HostPath(const std::string& relative) const
{
    std::string path = m_Name.GetText();
    for (char c : relative)
        path += c == '/' ? m_Separator : c;
    return path;
}

const std::map<std::string, std::string>& cPhysicalDirectoryX86::FolderIndex(const std::string& folder,
                                                                            bool refresh) const
{
    auto it = m_Index.find(folder);
    if (it != m_Index.end() && !refresh)
        return it->second;
    std::map<std::string, std::string>& index = m_Index[folder];
    index.clear();
    const std::string pattern = HostPath(folder.empty() ? std::string("*") : folder + "/*");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
            index.emplace(LowerAsciiPath(data.cFileName), data.cFileName);
        while (FindNextFileA(find, &data));
        FindClose(find);
    }
    return index;
}

std::string cPhysicalDirectoryX86::ResolveCase(const std::string& relative) const
{
    std::lock_guard<std::mutex> guard(m_IndexLock);
    std::string resolved;
    size_t start = 0;
    bool onDisk = true;
    while (start <= relative.size())
    {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(start, end - start);
        std::string actual = part;
        if (onDisk && !part.empty())
        {
            const std::string key = LowerAsciiPath(part);
            const auto* index = &FolderIndex(resolved, false);
            auto found = index->find(key);
            if (found == index->end())
            {
                index = &FolderIndex(resolved, true); // refreshed on a miss
                found = index->find(key);
            }
            if (found != index->end())
                actual = found->second;
            else
                onDisk = false; // below a missing part nothing is on disk
        }
        resolved += (resolved.empty() && start == 0) ? actual : "/" + actual;
        if (end == relative.size())
            break;
        start = end + 1;
    }
    return resolved;
}

tString<char> cPhysicalDirectoryX86::RealName(const tString<char>& name) const
{
    std::string relative(name.GetText(), name.GetLength());
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return tString<char>(HostPath(ResolveCase(relative)).c_str());
}

bool cPhysicalDirectoryX86::FileExists(const tString<char>& name) const
{
    if (name.IsEmpty() || IsUnsafe(name) || CaseRefused(name))
        return false;
    {
        std::lock_guard<std::mutex> guard(m_LastFoundLock);
        if (cPath::SameNoCase(name, m_LastFoundName))
            return true;
    }
    if (m_Persistent)
        return true;
    const tString<char> real = RealName(name);
    const bool exists = GetFileAttributesA(real.GetText()) != INVALID_FILE_ATTRIBUTES;
    std::lock_guard<std::mutex> guard(m_LastFoundLock);
    m_LastFoundName = exists ? name : tString<char>();
    return exists;
}

bool cPhysicalDirectoryX86::GetNativeFileName(tString<char>& name) const
{
    if (!FileExists(name))
        return false;
    name = RealName(name);
    return true;
}

Mac_cFile* cPhysicalDirectoryX86::OpenFile(const tString<char>& name, eOpenModeFlag mode)
{
    if (IsUnsafe(name))
    {
        cFileSystem::Log("refused \"%s\" in \"%s\": the name leaves the folder", name.GetText(), m_Name.GetText());
        return nullptr;
    }
    if (CaseRefused(name))
        return nullptr;
    cFileX86* file = cFileX86::Create();
    file->Init(RealName(name), mode);
    if (file->Valid())
    {
        // A written file may be new: the folder's index learns it on its next miss.
        return file;
    }
    file->Release();
    return nullptr;
}

sFileDate cPhysicalDirectoryX86::GetFileDate(const tString<char>& name) const
{
    sFileDate date;
    cFileSystem* fileSystem = cFileSystem::s_InstanceDirect;
    if (fileSystem != nullptr && fileSystem->IsPakCacheEnabled())
        return date;
    tString<char> native(name);
    GetNativeFileName(native);
    if (IsUnsafe(name))
        return date;
    WIN32_FILE_ATTRIBUTE_DATA data;
    std::memset(&data, 0, sizeof data);
    if (!GetFileAttributesExA(native.GetText(), GetFileExInfoStandard, &data))
    {
        debugPrintf("cPhysicalDirectoryX86::GetFileDate: GetFileAttributesEx failed on %s with %d", name.GetText(),
                    static_cast<int>(GetLastError()));
        return date;
    }
    SYSTEMTIME time;
    if (!FileTimeToSystemTime(&data.ftLastWriteTime, &time))
        return date;
    date.year = time.wYear;
    date.month = time.wMonth;
    date.day = time.wDay;
    date.secondsOfDay = time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
    date.milliseconds = time.wMilliseconds;
    return date;
}

void cPhysicalDirectoryX86::FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive,
                                      cStringArray& result) const
{
    if (IsUnsafe(folder))
        return;
    std::string pattern = RealName(folder).GetText();
    if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != '/'))
        pattern += m_Separator;
    pattern += "*";
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    const tString<char> hidden("TolvarDL_Content");
    do
    {
        const tString<char> entry(data.cFileName);
        if (entry.IsEmpty() || data.cFileName[0] == '.')
            continue;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        {
            if (recursive)
                FindFiles(cPath::Join(folder, entry), extension, true, result);
            continue;
        }
        if (entry.GetLength() <= extension.GetLength())
            continue;
        if (!extension.IsEmpty() && !cPath::EndsWithNoCase(entry, extension.GetText()))
            continue;
        if (cPath::SameNoCase(entry, hidden))
            continue;
        result.PushBack(cPath::Join(folder, entry));
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

bool cPhysicalDirectoryX86::OpenFileOverlapped(const tString<char>& name, const tString<char>& userText,
                                               tOverlappedCallback callback, eOpenModeFlag mode)
{
    debugPrintf("cPhysicalDirectoryX86::OpenFileOverlapped entry");
    if ((mode & eOpenWrite) != 0 || (mode & kDispositionMask) != eOpenExisting || IsUnsafe(name) ||
        CaseRefused(name))
        return false;
    const tString<char> real = RealName(name);
    debugPrintf("cPhysicalDirectoryX86::OpenFileOverlapped before CreateFile");
    HANDLE handle = CreateFileA(real.GetText(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED | FILE_FLAG_NO_BUFFERING, nullptr);
    debugPrintf("cPhysicalDirectoryX86::OpenFileOverlapped after CreateFile");
    if (handle == INVALID_HANDLE_VALUE)
    {
        debugPrintf("cPhysicalDirectoryX86::OpenFileOverlapped CreateFile Error code=%d(%s)",
                    static_cast<int>(GetLastError()), name.GetText());
        return false;
    }
    debugPrintf("cPhysicalDirectoryX86::OpenFileOverlapped GetFileSizeEx");
    LARGE_INTEGER size;
    size.QuadPart = 0;
    if (!GetFileSizeEx(handle, &size) && GetLastError() != 0)
    {
        debugPrintf("cPhysicalDirectoryX86::OpenFileOverlapped GetFileSizeEx Error code=%d(%s) size=%d",
                    static_cast<int>(GetLastError()), name.GetText(), 0);
        CloseHandle(handle);
        return false;
    }
    const uint64_t fileSize = static_cast<uint64_t>(size.QuadPart);
    if (fileSize > 0x7FFFFFFFu)
    {
        cFileSystem::Log("refused to read \"%s\" whole: %llu bytes", name.GetText(),
                         static_cast<unsigned long long>(fileSize));
        CloseHandle(handle);
        return false;
    }
    sOverlappedOperation operation;
    operation.m_Handle = handle;
    operation.m_Size = fileSize;
    operation.m_Buffer = new (std::nothrow) uint8_t[fileSize + kSlack];
    if (operation.m_Buffer == nullptr)
    {
        CloseHandle(handle);
        return false;
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(operation.m_Buffer);
    operation.m_AlignedBuffer = reinterpret_cast<uint8_t*>((address + kAlignment - 1) & ~uintptr_t(kAlignment - 1));
    const uint32_t readLength = static_cast<uint32_t>((fileSize + kAlignment - 1) & ~uint64_t(kAlignment - 1));
    operation.m_Overlapped = new OVERLAPPED();
    std::memset(operation.m_Overlapped, 0, sizeof(OVERLAPPED));
    operation.m_Name = name;
    operation.m_UserText = userText;
    operation.m_Callback = callback;
    debugPrintf("cPhysicalDirectoryX86::OpenFileOverlapped ReadFile");
    // The layer reads synchronously and reports the count at once; a short read at the end of
    // the file succeeds, so the count decides at the finish whether the whole file arrived.
    DWORD bytesRead = 0;
    const BOOL started = s_ReadFunction != nullptr
                          ? s_ReadFunction(handle, operation.m_AlignedBuffer, readLength, &bytesRead,
                                           operation.m_Overlapped)
                          : ReadFile(handle, operation.m_AlignedBuffer, readLength, &bytesRead, operation.m_Overlapped);
    // An empty file needs no bytes: a read of none that reports the end of the file is no failure.
    if (!started && readLength != 0 && GetLastError() != 997 /* ERROR_IO_PENDING */)
    {
        debugPrintf("cPhysicalDirectoryX86::OpenFileOverlapped ReadFile Error code=%d(%s)",
                    static_cast<int>(GetLastError()), name.GetText());
        ReleaseOperation(operation);
        return false;
    }
    operation.m_BytesRead = bytesRead;
    m_Pending.push_back(operation);
    debugPrintf("cPhysicalDirectoryX86::OpenFileOverlapped exit");
    return true;
}

void cPhysicalDirectoryX86::Tick()
{
    size_t i = 0;
    while (i < m_Pending.size())
    {
        sOverlappedOperation& operation = m_Pending[i];
        if (operation.m_Overlapped->Internal == 0x103) // STATUS_PENDING
        {
            ++i;
            continue;
        }
        // A host that completes reads later reports the count here; the layer's synchronous
        // read leaves the count it gave when the read started.
        DWORD transferred = static_cast<DWORD>(operation.m_BytesRead);
        const bool done = GetOverlappedResult(operation.m_Handle, operation.m_Overlapped, &transferred, FALSE) &&
                          transferred >= operation.m_Size;
        sOverlappedOperation finished = operation;
        m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(i));
        if (done)
        {
            debugPrintf("cPhysicalDirectoryX86::Tick before memory file");
            cMemoryFile* file = cMemoryFile::DuplicateMemory(finished.m_AlignedBuffer, finished.m_Size);
            debugPrintf("cPhysicalDirectoryX86::Tick before callback");
            if (finished.m_Callback != nullptr)
                finished.m_Callback(file, finished.m_Name, finished.m_UserText);
            SafeRelease(file);
        }
        else
        {
            debugPrintf("cPhysicalDirectoryX86::OpenFileOverlapped ReadFile Error code=%d(%s)",
                        static_cast<int>(GetLastError()), finished.m_Name.GetText());
            // A failed or short read hands over no file: the requester is told with a null file,
            // which the file store passes on.
            if (finished.m_Callback != nullptr)
                finished.m_Callback(nullptr, finished.m_Name, finished.m_UserText);
        }
        ReleaseOperation(finished);
    }
}

cFileArchive* cPhysicalDirectoryHandlerX86::CreateFileArchive(const tString<char>& path,
                                                              const tString<char>& mountPoint)
{
    if (path.IsEmpty())
        return nullptr;
    const char last = path.GetText()[path.GetLength() - 1];
    if (last != '\\' && last != '/')
        return nullptr;
    const bool persistent = !mountPoint.IsEmpty() && cPath::SameNoCase(mountPoint, tString<char>("persistent_data"));
    return new cPhysicalDirectoryX86(path, persistent);
}
} // namespace Orn
