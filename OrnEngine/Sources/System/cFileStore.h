#pragma once
// The in-memory file store: whole files kept in memory under their uniform paths, served as an
// archive (mounted as "filestore" above the data folders). Files enter by AddFile, or by
// RequestFile, which reads them asynchronously and calls the requester back from Tick.

#include "System/OrnRefCounter.h"
#include "System/cFileArchive.h"
#include "System/cFileArchiveHandler.h"
#include "System/tSingleton.h"

#include <map>
#include <utility>

namespace Orn
{
class Mac_cFile;

class cFileStore : public cFileArchive
{
public:
    // The requester's callback: the located path, then the path it requested. A request that
    // fails after it was accepted calls back too (the file is then not in the store).
    using tRequestCallback = void (*)(const tString<char>& locatedPath, const tString<char>& requestedPath);

    cFileStore();

    Mac_cFile* OpenFile(const tString<char>& name, eOpenModeFlag mode) override;
    bool OpenFileOverlapped(const tString<char>&, const tString<char>&, tOverlappedCallback, eOpenModeFlag) override
    {
        return false;
    }
    bool FileExists(const tString<char>& name) const override;
    void FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive,
                   cStringArray& result) const override;
    bool GetNativeFileName(tString<char>& name) const override { return FileExists(name); }
    sFileDate GetFileDate(const tString<char>& name) const override;
    void Tick() override;

    void AddFile(const tString<char>& path, Mac_cFile* file);
    void AddFile(const tString<char>& path, eOpenModeFlag mode);
    void RemoveFile(const tString<char>& path);
    void ClearStore();
    bool RequestFile(const tString<char>& path, tRequestCallback callback);
    void AddRequestedFile(const tString<char>& locatedPath, const tString<char>& requestedPath, Mac_cFile* file);
    static void MyCallback(Mac_cFile* file, const tString<char>& locatedPath, const tString<char>& requestedPath);

    bool IsRequested(const tString<char>& path) const;
    size_t GetStoredCount() const { return m_Files.size(); }

private:
    ~cFileStore() override;

    std::map<tString<char>, tRefPtr<Mac_cFile>> m_Files;
    std::map<tString<char>, tRequestCallback> m_Requests;
    // Requests whose read failed: their callbacks run from the next Tick.
    struct sFailedRequest
    {
        tString<char> m_Requested;
        tRequestCallback m_Callback = nullptr;
    };
    std::map<tString<char>, sFailedRequest> m_Failed;
};

class cFileStoreHandler : public cFileArchiveHandler, public tSingleton<cFileStoreHandler>
{
public:
    cFileStoreHandler() = default;
    ~cFileStoreHandler() override;

    cFileStore* GetFileStore();
    // The store for "filestore" (any case); each archive returned carries a reference for
    // the mount that takes it.
    cFileArchive* CreateFileArchive(const tString<char>& path, const tString<char>& mountPoint) override;

private:
    cFileStore* m_Store = nullptr;
};
} // namespace Orn
