#include "System/X86/cFileX86.h"

#include "System/OrnDebug.h"
#include "System/cCriticalSection.h"
#include "System/cFileSystem.h"

#include "winapi/Files/FileAPI.h"
#include "winapi/System/HandleAPI.h"

#include <new>

namespace Orn
{
ORN_TYPE_INFO_DEFINE(cFileX86)

cFileX86::cRecycler::cRecycler()
    : m_Lock(cCriticalSection::Create())
{
}

cFileX86::cRecycler::~cRecycler()
{
    for (void* storage : m_Storage)
        ::operator delete(storage);
    m_Storage.clear();
    DestroyCriticalSection(m_Lock);
}

void* cFileX86::cRecycler::Take()
{
    cCriticalSectionLocker locker(m_Lock);
    if (m_Storage.empty())
        return nullptr;
    void* storage = m_Storage.back();
    m_Storage.pop_back();
    return storage;
}

void cFileX86::cRecycler::Put(void* storage)
{
    cCriticalSectionLocker locker(m_Lock);
    m_Storage.push_back(storage);
}

size_t cFileX86::cRecycler::Count()
{
    cCriticalSectionLocker locker(m_Lock);
    return m_Storage.size();
}

cFileX86* cFileX86::Create()
{
    void* storage = cRecycler::InstancePtr()->Take();
    if (storage != nullptr)
        return ::new (storage) cFileX86();
    return new cFileX86();
}

cFileX86::cFileX86()
    : m_Handle(INVALID_HANDLE_VALUE)
{
}

cFileX86::~cFileX86()
{
    if (m_Handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_Handle);
    m_Handle = INVALID_HANDLE_VALUE;
}

void cFileX86::Destroy()
{
    this->~cFileX86();
    cRecycler::InstancePtr()->Put(this);
}

bool cFileX86::Valid() const
{
    return m_Handle != INVALID_HANDLE_VALUE;
}

bool cFileX86::Init(const tString<char>& path, eOpenModeFlag mode)
{
    return InternalOpen(path, mode);
}

bool cFileX86::InternalOpen(const tString<char>& path, eOpenModeFlag mode)
{
    const bool writing = (mode & eOpenWrite) != 0;
    const DWORD access = writing ? GENERIC_WRITE : GENERIC_READ;
    const DWORD share = writing ? 0 : FILE_SHARE_READ;
    static const DWORD kDispositions[] = {OPEN_ALWAYS, OPEN_EXISTING, CREATE_ALWAYS, CREATE_NEW, TRUNCATE_EXISTING};
    const uint32_t code = (mode & kDispositionMask) >> 1;
    m_FilePointer = 0;
    if (code > 4)
        return false; // codes 5 to 7 are not dispositions: nothing is opened
    const DWORD disposition = kDispositions[code];
    m_Handle = CreateFileA(path.GetText(), access, share, nullptr, disposition, 0, nullptr);
    if (m_Handle == INVALID_HANDLE_VALUE)
    {
        const DWORD error = GetLastError();
        debugPrintf("Error code=%d(%s)", static_cast<int>(error), path.GetText());
        // The file layer does not report a missing parent folder as ERROR_PATH_NOT_FOUND
        // reliably: any failed open for writing makes the missing folders and retries once.
        if (writing)
        {
            // Create the missing folders, outer first; the first three characters (a drive
            // prefix such as "c:\") are never searched.
            const char* text = path.GetText();
            const uint32_t length = path.GetLength();
            for (uint32_t position = 3; position < length; ++position)
            {
                if (text[position] != '\\' && text[position] != '/')
                    continue;
                const tString<char> folder = path.Substring(0, static_cast<int>(position));
                if (!CreateDirectoryA(folder.GetText(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                {
                    debugPrintf("Error code=%d(%s)", static_cast<int>(GetLastError()), folder.GetText());
                    break;
                }
            }
            m_Handle = CreateFileA(path.GetText(), access, share, nullptr, disposition, 0, nullptr);
            if (m_Handle == INVALID_HANDLE_VALUE)
                debugPrintf("Error code=%d(%s)", static_cast<int>(GetLastError()), path.GetText());
        }
    }
    if (m_Handle != INVALID_HANDLE_VALUE)
    {
        LARGE_INTEGER size;
        size.QuadPart = 0;
        if (GetFileSizeEx(m_Handle, &size))
            m_Size = static_cast<uint64_t>(size.QuadPart);
    }
    m_FilePointer = 0;
    return m_Handle != INVALID_HANDLE_VALUE;
}

void cFileX86::Read(void* buffer, uint32_t count, uint32_t* bytesRead)
{
    DWORD n = 0;
    if (count != 0 && !ReadFile(m_Handle, buffer, count, &n, nullptr))
    {
        // A read at the end of the file that reads nothing is an end, not a failure.
        if (n == 0 && m_FilePointer < m_Size && cFileSystem::s_InstanceDirect != nullptr)
            cFileSystem::s_InstanceDirect->FatalError(cFileSystem::s_InstanceDirect->m_LastDeviceID);
    }
    m_FilePointer += n;
    if (bytesRead != nullptr)
        *bytesRead = n;
}

void cFileX86::Write(const void* buffer, uint32_t count, uint32_t* bytesWritten)
{
    DWORD n = 0;
    if (count != 0)
        WriteFile(m_Handle, buffer, count, &n, nullptr);
    m_FilePointer += n;
    if (bytesWritten != nullptr)
        *bytesWritten = n;
}

void cFileX86::SetFilePointer(uint64_t offset, eFilePosStart origin)
{
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(m_FilePointer);
    if (SetFilePointerEx(m_Handle, distance, &position, static_cast<DWORD>(origin)))
        m_FilePointer = static_cast<uint64_t>(position.QuadPart);
}

uint32_t cFileX86::Size(uint32_t*) const
{
    return Carapace::GetFileSize(m_Handle, nullptr);
}
} // namespace Orn
