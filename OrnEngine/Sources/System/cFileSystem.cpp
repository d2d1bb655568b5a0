#include "System/cFileSystem.h"

#include "System/Mac_cFile.h"
#include "System/OrnDebug.h"
#include "System/cFileArchiveHandler.h"
#include "System/cFileLogger.h"
#include "System/cPath.h"

#include <cstdarg>
#include <cstdio>
#include <new>

namespace Orn
{
tString<char> cFileSystem::m_LogFileName("_files_.txt");
std::map<int32_t, tString<char>> sfullPathMap;

namespace
{
cFileSystem::tLogSink& LogSink()
{
    static cFileSystem::tLogSink s_Sink;
    return s_Sink;
}

class cOpenFunctor : public cFileSystem::cFunctor
{
public:
    cOpenFunctor(cFileSystem& fileSystem, cFileBase::eOpenModeFlag mode)
        : m_FileSystem(fileSystem)
        , m_Mode(mode)
    {
    }
    void Process(const cFileSystem::sArchiveEntry& entry, const tString<char>& name) override
    {
        if (m_FileSystem.GetCacheState() && entry.m_NonCached && (m_Mode & cFileBase::eOpenWrite) == 0)
            debugPrintf("ERROR: Missing file from pak files:%s", name.GetText());
        m_File = entry.m_Archive->OpenFile(name, m_Mode);
        if (m_File != nullptr)
            m_NonCached = entry.m_NonCached;
    }
    bool ReturnImmediately() const override { return m_File != nullptr; }

    cFileSystem& m_FileSystem;
    Mac_cFile* m_File = nullptr;
    cFileBase::eOpenModeFlag m_Mode;
    bool m_NonCached = false;
};

class cOpenFileOverlappedFunctor : public cFileSystem::cFunctor, public cFileBase
{
public:
    cOpenFileOverlappedFunctor(const tString<char>& name, const tString<char>& userText, eOpenModeFlag mode,
                               tOverlappedCallback callback)
        : m_Name(name)
        , m_UserText(userText)
        , m_Mode(mode)
        , m_Callback(callback)
    {
    }
    void Process(const cFileSystem::sArchiveEntry& entry, const tString<char>&) override
    {
        m_Accepted = entry.m_Archive->OpenFileOverlapped(m_Name, m_UserText, m_Callback, m_Mode);
    }
    bool ReturnImmediately() const override { return m_Accepted; }

    tString<char> m_Name;
    tString<char> m_UserText;
    bool m_Accepted = false;
    eOpenModeFlag m_Mode;
    tOverlappedCallback m_Callback;
};

class cExistsFunctor : public cFileSystem::cFunctor
{
public:
    void Process(const cFileSystem::sArchiveEntry& entry, const tString<char>& name) override
    {
        m_Exists = entry.m_Archive->FileExists(name);
    }
    bool ReturnImmediately() const override { return m_Exists; }
    bool m_Exists = false;
};

class cNoncachedExistsFunctor : public cFileSystem::cFunctor
{
public:
    void Process(const cFileSystem::sArchiveEntry& entry, const tString<char>& name) override
    {
        if (entry.m_NonCached)
            m_Exists = entry.m_Archive->FileExists(name);
    }
    bool ReturnImmediately() const override { return m_Exists; }
    bool m_Exists = false;
};

class cFileDateFunctor : public cFileSystem::cFunctor
{
public:
    void Process(const cFileSystem::sArchiveEntry& entry, const tString<char>& name) override
    {
        m_Date = entry.m_Archive->GetFileDate(name);
    }
    bool ReturnImmediately() const override { return m_Date.IsDate(); }
    sFileDate m_Date;
};

class cNativeNameFunctor : public cFileSystem::cFunctor
{
public:
    void Process(const cFileSystem::sArchiveEntry& entry, const tString<char>& name) override
    {
        m_NativeName = name;
        m_Found = entry.m_Archive->GetNativeFileName(m_NativeName);
    }
    bool ReturnImmediately() const override { return m_Found; }
    bool m_Found = false;
    tString<char> m_NativeName;
};

class cTryGetFileLocation : public cFileSystem::cFunctor
{
public:
    void Process(const cFileSystem::sArchiveEntry& entry, const tString<char>& name) override
    {
        if (!entry.m_MountPoint.IsEmpty())
        {
            tString<char> scratch;
            m_Found = entry.m_Archive->TryGetFileLocation(name, scratch);
            m_Location = entry.m_MountPoint + "/" + scratch;
        }
        else
            m_Found = entry.m_Archive->TryGetFileLocation(name, m_Location);
        if (m_Found)
            m_DeviceID = entry.m_Archive->GetDeviceID();
    }
    bool ReturnImmediately() const override { return m_Found; }
    bool m_Found = false;
    tString<char> m_Location;
    int32_t m_DeviceID = -1;
};

class cFindFilesFunctor : public cFileSystem::cFunctor, public cFileBase
{
public:
    cFindFilesFunctor(const tString<char>& extension, bool recursive, cFileSystem::cFindResult* result)
        : m_Extension(extension)
        , m_Recursive(recursive)
        , m_Result(result)
    {
    }
    void Process(const cFileSystem::sArchiveEntry& entry, const tString<char>& folder) override
    {
        cStringArray names;
        entry.m_Archive->FindFiles(folder, m_Extension, m_Recursive, names);
        for (const tString<char>& name : names)
        {
            bool duplicate = false;
            for (const tString<char>& held : *m_Result)
                if (cPath::SameNoCase(held, name))
                {
                    duplicate = true;
                    break;
                }
            if (duplicate)
                debugPrintf("FIND:rejected duplicate filename %s", name.GetText());
            else
                m_Result->push_back(name);
        }
    }
    bool ReturnImmediately() const override { return false; }
    tString<char> m_Extension;
    bool m_Recursive;
    cFileSystem::cFindResult* m_Result;
};
} // namespace

void cFileSystem::SetLogSink(tLogSink sink)
{
    LogSink() = std::move(sink);
}

void cFileSystem::Log(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (LogSink())
        LogSink()(line);
    else
        std::fprintf(stderr, "filesystem: %s\n", line);
}

cFileSystem::cFileSystem()
{
    cPath::PathTest();
}

cFileSystem::~cFileSystem()
{
    if (cFileLogger::s_InstanceDirect != nullptr)
        delete cFileLogger::s_InstanceDirect;
    // Each mount drops the reference it holds; an archive that someone else still holds (the
    // file store, kept by its handler) survives, so no holder is left with a dangling pointer.
    while (!m_Mounts.empty())
    {
        cFileArchive* archive = m_Mounts.begin()->second.m_Archive;
        m_Mounts.erase(m_Mounts.begin());
        archive->Release();
    }
}

void cFileSystem::RegisterArchiveHandler(cFileArchiveHandler* handler)
{
    if (handler != nullptr)
        m_Handlers.push_back(handler);
}

cFileArchive* cFileSystem::CreateFileArchive(const tString<char>& path, const tString<char>& mountPoint)
{
    for (cFileArchiveHandler* handler : m_Handlers)
    {
        cFileArchive* archive = handler->CreateFileArchive(path, mountPoint);
        if (archive != nullptr)
            return archive;
    }
    return nullptr;
}

cFileArchive* cFileSystem::Mount(const tString<char>& sysPath, const tString<char>& virPath, int32_t priority,
                                 bool nonCached, int32_t deviceID)
{
    cFileArchive* archive = CreateFileArchive(sysPath, virPath);
    if (archive == nullptr)
    {
        if (m_FatalErrorHook != nullptr)
            m_FatalErrorHook();
        return nullptr;
    }
    archive->SetDeviceID(deviceID);
    debugPrintf("cFileSystem::Mount(deviceid %d) filearchive=%p sys_path=%s vir_path=%s", deviceID,
                static_cast<void*>(archive), sysPath.GetText(), virPath.GetText());
    MountArchive(archive, virPath, priority, nonCached);
    return archive;
}

tString<char> cFileSystem::NormaliseMountPoint(const tString<char>& mountPoint)
{
    tString<char> point = cPath::SimplifyUniform(mountPoint);
    uint32_t length = point.GetLength();
    while (length > 1 && point.GetText()[length - 1] == '/')
        --length;
    if (length != point.GetLength())
        point = cPath::FromBytes(point.GetText(), length);
    return point;
}

void cFileSystem::MountArchive(cFileArchive* archive, const tString<char>& mountPoint, int32_t priority,
                               bool nonCached)
{
    if (archive == nullptr)
        return;
    sArchiveEntry entry;
    entry.m_MountPoint = NormaliseMountPoint(mountPoint);
    entry.m_Archive = archive;
    entry.m_NonCached = nonCached;
    // A multimap inserts behind every entry of equal priority: mount order is kept.
    m_Mounts.insert({priority, entry});
}

bool cFileSystem::Unmount(const tString<char>& path, const tString<char>& mountPoint)
{
    const tString<char> point = NormaliseMountPoint(mountPoint);
    for (auto it = m_Mounts.begin(); it != m_Mounts.end(); ++it)
    {
        if (cPath::SameNoCase(it->second.m_Archive->GetName(), path) && cPath::SameNoCase(it->second.m_MountPoint, point))
        {
            cFileArchive* archive = it->second.m_Archive;
            m_Mounts.erase(it);
            archive->Release();
            return true;
        }
    }
    return false;
}

cFileArchive* cFileSystem::GetMountArchive(const tString<char>& path) const
{
    for (const auto& mount : m_Mounts)
        if (cPath::SameNoCase(mount.second.m_Archive->GetName(), path))
            return mount.second.m_Archive;
    return nullptr;
}

void cFileSystem::ForEachArchive(const tString<char>& name, cFunctor& functor)
{
    m_LastDeviceID = -1;
    const tString<char> copy(name);
    const uint32_t nameLength = copy.GetLength();
    for (const auto& mount : m_Mounts)
    {
        const sArchiveEntry& entry = mount.second;
        const uint32_t n = entry.m_MountPoint.GetLength();
        if (n == 0)
        {
            functor.Process(entry, copy);
        }
        else
        {
            if (nameLength <= n || copy.GetText()[n] != '/')
                continue;
            if (!cPath::SameNoCase(cPath::FromBytes(copy.GetText(), n), entry.m_MountPoint))
                continue;
            functor.Process(entry, cPath::FromBytes(copy.GetText() + n + 1, nameLength - n - 1));
        }
        if (functor.ReturnImmediately())
            return;
    }
}

Mac_cFile* cFileSystem::Open(const tString<char>& name, eOpenModeFlag mode)
{
    tString<char> uniform = cPath::Uniform(name);
    MapFile(uniform);
    const bool writing = (mode & eOpenWrite) != 0;
    if (cPath::LeavesMount(uniform))
    {
        // Names from data stay inside their mount: "..", absolute paths, drives, NUL.
        Log("refused to open \"%s\": the name leaves its mount", name.GetText());
        if (!writing && m_FatalErrorHook != nullptr)
            m_FatalErrorHook();
        return nullptr;
    }
    cOpenFunctor functor(*this, mode);
    ForEachArchive(uniform, functor);
    if (writing)
        return functor.m_File;
    if (functor.m_File != nullptr)
    {
        ReportOpen(uniform, functor.m_File, functor.m_NonCached);
        return functor.m_File;
    }
    debugPrintf("ERROR: Failed to open %s", name.GetText());
    if (m_FatalErrorHook != nullptr)
        m_FatalErrorHook();
    return nullptr;
}

uint8_t* cFileSystem::LoadFile(const tString<char>& name, uint32_t* size)
{
    if (size != nullptr)
        *size = 0;
    Mac_cFile* file = Open(name, eOpenExisting);
    if (file == nullptr)
        return nullptr;
    const uint64_t fileSize = file->Size();
    uint8_t* buffer = nullptr;
    if (fileSize <= 0x7FFFFFFFu)
        buffer = new (std::nothrow) uint8_t[fileSize == 0 ? 1 : fileSize];
    if (buffer == nullptr)
    {
        Log("cannot load \"%s\": %llu bytes do not fit in memory", name.GetText(),
            static_cast<unsigned long long>(fileSize));
        file->Release();
        return nullptr;
    }
    uint32_t delivered = 0;
    if (fileSize != 0)
        file->Read(buffer, static_cast<uint32_t>(fileSize), &delivered);
    file->Release();
    // The real count: a short read is reported as such, never as the file's full size.
    if (size != nullptr)
        *size = delivered;
    return buffer;
}

void cFileSystem::FreeLoadedFileMemory(uint8_t* buffer)
{
    delete[] buffer;
}

bool cFileSystem::OpenFileOverlapped(const tString<char>& name, const tString<char>& userText,
                                     tOverlappedCallback callback, eOpenModeFlag mode)
{
    debugPrintf("cFileSystem::OpenFileOverlapped entry");
    cOpenFileOverlappedFunctor functor(name, userText, mode, callback);
    ForEachArchive(userText, functor);
    return functor.m_Accepted;
}

void cFileSystem::Tick()
{
    for (auto& mount : m_Mounts)
        mount.second.m_Archive->Tick();
}

void cFileSystem::FatalError(int32_t)
{
    if (m_FatalErrorHook != nullptr)
        m_FatalErrorHook();
}

bool cFileSystem::FileExists(const tString<char>& name)
{
    cExistsFunctor functor;
    ForEachArchive(cPath::Uniform(name), functor);
    return functor.m_Exists;
}

bool cFileSystem::NoncachedFileExists(const tString<char>& name)
{
    cNoncachedExistsFunctor functor;
    ForEachArchive(cPath::Uniform(name), functor);
    return functor.m_Exists;
}

sFileDate cFileSystem::GetFileTime(const tString<char>& name)
{
    cFileDateFunctor functor;
    ForEachArchive(cPath::Uniform(name), functor);
    return functor.m_Date;
}

bool cFileSystem::GetNativeFileName(tString<char>& name)
{
    cPath::MakeUniform(name);
    cNativeNameFunctor functor;
    ForEachArchive(name, functor);
    if (!functor.m_Found)
        return false;
    name = functor.m_NativeName;
    return true;
}

bool cFileSystem::TryGetFileLocation(const tString<char>& name, tString<char>& location)
{
    cTryGetFileLocation functor;
    ForEachArchive(cPath::Uniform(name), functor);
    if (!functor.m_Found)
        return false;
    location = functor.m_Location;
    return true;
}

int32_t cFileSystem::TryGetFileDeviceID(const tString<char>& name, tString<char>&)
{
    cTryGetFileLocation functor;
    ForEachArchive(cPath::Uniform(name), functor);
    return functor.m_DeviceID;
}

void cFileSystem::FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive,
                            cFindResult& result)
{
    cFindFilesFunctor functor(extension, recursive, &result);
    ForEachArchive(folder, functor);
}

cFileSystem::cFindResult cFileSystem::FindFiles(const tString<char>& folder, const tString<char>& extension,
                                                bool recursive)
{
    cFindResult result;
    FindFiles(cPath::Uniform(folder), extension, recursive, result);
    return result;
}

void cFileSystem::MakeUniformPath(tString<char>& path, bool trailing)
{
    const uint32_t n = path.GetLength();
    char* text = path.GetBuffer();
    for (uint32_t i = 0; i < n; ++i)
    {
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = static_cast<char>(text[i] + 0x20);
        else if (text[i] == '\\')
            text[i] = '/';
    }
    // An empty path stays empty: no folder is ever registered as "".
    if (trailing && n != 0 && text[n - 1] != '/')
        path += "/";
}
} // namespace Orn
