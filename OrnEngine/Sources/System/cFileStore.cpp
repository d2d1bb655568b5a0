#include "System/cFileStore.h"

#include "System/Mac_cFile.h"
#include "System/OrnDebug.h"
#include "System/cFileSystem.h"
#include "System/cMemoryFile.h"
#include "System/cPath.h"

#include <cstring>

namespace Orn
{
cFileStore::cFileStore()
    : cFileArchive(tString<char>())
{
}

cFileStore::~cFileStore()
{
    ClearStore();
}

Mac_cFile* cFileStore::OpenFile(const tString<char>& name, eOpenModeFlag mode)
{
    if ((mode & eOpenWrite) != 0)
        return nullptr;
    auto it = m_Files.find(name);
    if (it == m_Files.end())
        return nullptr;
    debugPrintf("cFileStore: opened %s", name.GetText());
    return cMemoryFile::FromFile(it->second.Get());
}

bool cFileStore::FileExists(const tString<char>& name) const
{
    return m_Files.find(name) != m_Files.end();
}

sFileDate cFileStore::GetFileDate(const tString<char>& name) const
{
    sFileDate date;
    if (FileExists(name))
        date = sFileDate{-1, -1, -1, -1, -1};
    return date;
}

void cFileStore::FindFiles(const tString<char>& folder, const tString<char>& extension, bool,
                           cStringArray& result) const
{
    for (const auto& stored : m_Files)
    {
        const tString<char>& key = stored.first;
        if (folder.IsEmpty() || key.GetLength() < folder.GetLength() ||
            std::memcmp(key.GetText(), folder.GetText(), folder.GetLength()) != 0)
            continue;
        if (extension.IsEmpty())
            continue;
        const int32_t at = key.Find(extension.GetText());
        if (at < 0 || static_cast<uint32_t>(at) + extension.GetLength() != key.GetLength())
            continue;
        result.PushBack(key);
    }
}

void cFileStore::Tick()
{
    // Failed requests still call back, once, so no requester waits for ever.
    while (!m_Failed.empty())
    {
        const tString<char> path = m_Failed.begin()->first;
        const sFailedRequest failed = m_Failed.begin()->second;
        m_Failed.erase(m_Failed.begin());
        if (failed.m_Callback != nullptr)
            failed.m_Callback(path, failed.m_Requested);
    }
}

void cFileStore::AddFile(const tString<char>& path, Mac_cFile* file)
{
    const tString<char> key = cPath::Uniform(path);
    if (m_Files.find(key) != m_Files.end())
    {
        debugPrintf("WARNING: cFileStore::AddFile: File %s added twice to cFileStore", key.GetText());
        return;
    }
    if (file == nullptr)
        return;
    m_Files.emplace(key, tRefPtr<Mac_cFile>(file));
}

void cFileStore::AddFile(const tString<char>& path, eOpenModeFlag mode)
{
    cFileSystem* fileSystem = cFileSystem::s_InstanceDirect;
    if (fileSystem == nullptr)
        return;
    Mac_cFile* opened = fileSystem->Open(path, mode);
    cMemoryFile* memory = cMemoryFile::FromFile(opened);
    AddFile(path, memory);
    SafeRelease(memory);
    SafeRelease(opened);
}

void cFileStore::RemoveFile(const tString<char>& path)
{
    const tString<char> key = cPath::Uniform(path);
    auto it = m_Files.find(key);
    if (it == m_Files.end())
    {
        debugPrintf("WARNING: cFileStore::RemoveFile: remove file %s not in store!", key.GetText());
        return;
    }
    m_Files.erase(it);
    debugPrintf("cFileStore::RemoveFile: %s removed!", key.GetText());
}

void cFileStore::ClearStore()
{
    while (!m_Files.empty())
    {
        auto it = m_Files.begin();
        if (it->second.Get() != nullptr && it->second->GetRefCount() != 1)
            debugPrintf("WARNING: cFileStore::ClearStore: remove file %s with refcount %d! Possible error!",
                        it->first.GetText(), it->second->GetRefCount());
        m_Files.erase(it);
    }
}

bool cFileStore::IsRequested(const tString<char>& path) const
{
    return m_Requests.find(cPath::Uniform(path)) != m_Requests.end();
}

bool cFileStore::RequestFile(const tString<char>& path, tRequestCallback callback)
{
    cFileSystem* fileSystem = cFileSystem::s_InstanceDirect;
    if (fileSystem == nullptr)
        return false;
    debugPrintf("cFileStore::RequestFile entry");
    tString<char> located = cPath::Uniform(path);
    const bool found = fileSystem->GetFileLocation(located);
    debugPrintf("cFileStore::RequestFile after getfilelocation");
    if (!found)
    {
        debugPrintf("ERROR: cFileStore::RequestFile file %s not found!", path.GetText());
        return false;
    }
    if (m_Files.find(located) != m_Files.end())
    {
        debugPrintf("WARNING: cFileStore::RequestFile : File %s already in cFileStore", located.GetText());
        return true;
    }
    if (m_Requests.find(located) != m_Requests.end())
    {
        debugPrintf("WARNING: cFileStore::RequestFile : File %s already requested!", located.GetText());
        return true;
    }
    m_Requests[located] = callback;
    if (!fileSystem->OpenFileOverlapped(located, path, &cFileStore::MyCallback, eOpenExisting))
    {
        debugPrintf("ERROR: cFileStore::RequestFile Overlapped load failed on %s !", path.GetText());
        m_Requests.erase(located);
        fileSystem->FatalError(-1);
        return false;
    }
    return true;
}

void cFileStore::AddRequestedFile(const tString<char>& locatedPath, const tString<char>& requestedPath, Mac_cFile* file)
{
    const tString<char> key = cPath::Uniform(locatedPath);
    tRequestCallback callback = nullptr;
    auto it = m_Requests.find(key);
    if (it != m_Requests.end())
    {
        callback = it->second;
        m_Requests.erase(it);
    }
    AddFile(key, file);
    if (callback != nullptr)
        callback(locatedPath, requestedPath);
}

void cFileStore::MyCallback(Mac_cFile* file, const tString<char>& locatedPath, const tString<char>& requestedPath)
{
    cFileStore* store = cFileStoreHandler::InstancePtr()->GetFileStore();
    if (file != nullptr)
    {
        store->AddRequestedFile(locatedPath, requestedPath, file);
        return;
    }
    // A read that failed at its finish: the request ends, and its requester is told from the
    // store's next Tick (the file is then not in the store).
    const tString<char> key = cPath::Uniform(locatedPath);
    auto it = store->m_Requests.find(key);
    if (it != store->m_Requests.end())
    {
        store->m_Failed[key] = sFailedRequest{requestedPath, it->second};
        store->m_Requests.erase(it);
    }
}

cFileStoreHandler::~cFileStoreHandler()
{
    SafeRelease(m_Store);
}

cFileStore* cFileStoreHandler::GetFileStore()
{
    if (m_Store == nullptr)
        m_Store = new cFileStore();
    return m_Store;
}

cFileArchive* cFileStoreHandler::CreateFileArchive(const tString<char>& path, const tString<char>&)
{
    if (path.IsEmpty() || !cPath::SameNoCase(path, tString<char>("filestore")))
        return nullptr;
    cFileStore* store = GetFileStore();
    store->AddRef();
    return store;
}
} // namespace Orn
