#pragma once
// The virtual file system: the one road by which every loader reaches data. Archives (host
// folders, the file store, zip packages, pak files) are created by registered handlers and
// mounted under virtual folders with priorities; every lookup walks the mounts by descending
// priority. The same object holds the extension groups and search paths, the file maps and
// content packages, the load-file blocks with the cache state, and the file-access reporting.

#include "System/OrnString.h"
#include "System/OrnStringUtil.h"
#include "System/cFileArchive.h"
#include "System/cFileBase.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <vector>

namespace Orn
{
class Mac_cFile;
class cFileArchiveHandler;
class cFileCacheHandler;

class cFileSystem : public tSingletonDirect<cFileSystem>, public cFileBase
{
public:
    struct sArchiveEntry
    {
        tString<char> m_MountPoint;   // simplified uniform form, no trailing '/'; empty = root
        cFileArchive* m_Archive = nullptr; // the entry holds the archive's creation reference
        bool m_NonCached = false;     // host folders: not served through the pak cache
    };

    // Visitor of the archive walk.
    class cFunctor
    {
    public:
        virtual ~cFunctor() = default;
        virtual void Process(const sArchiveEntry& entry, const tString<char>& nameBelowMount) = 0;
        virtual bool ReturnImmediately() const = 0;
    };

    using cFindResult = std::list<tString<char>>;
    using tFatalErrorHook = void (*)();

    enum eREGISTERTYPE
    {
        eRegisterExtension = 0,
        eRegisterFolder = 1,
    };

    struct sExtensionGroup
    {
        tString<char> m_Name;
        std::list<tString<char>> m_Extensions; // lower-case, no dot
        std::list<tString<char>> m_Folders;    // uniform, with a trailing '/'
    };
    using tGroupList = std::list<sExtensionGroup>;

    struct mapfilename
    {
        tString<char> m_Source;
        tString<char> m_Replacement;
    };

    cFileSystem();
    virtual ~cFileSystem();

    cFileSystem(const cFileSystem&) = delete;
    cFileSystem& operator=(const cFileSystem&) = delete;

    // --- service: handlers, mounts, the walk, opening -------------------------------------
    virtual Mac_cFile* Open(const tString<char>& name, eOpenModeFlag mode);
    virtual bool FileExists(const tString<char>& name);
    virtual bool NoncachedFileExists(const tString<char>& name);
    // The whole file in a new[] buffer; the real number of bytes read is stored at size.
    // Null (size 0) when the file cannot be opened or memory cannot be had.
    virtual uint8_t* LoadFile(const tString<char>& name, uint32_t* size);
    virtual void FreeLoadedFileMemory(uint8_t* buffer);
    virtual cFileArchive* CreateFileArchive(const tString<char>& path, const tString<char>& mountPoint);

    void RegisterArchiveHandler(cFileArchiveHandler* handler);
    cFileArchive* Mount(const tString<char>& sysPath, const tString<char>& virPath, int32_t priority,
                        bool nonCached, int32_t deviceID);
    void MountArchive(cFileArchive* archive, const tString<char>& mountPoint, int32_t priority, bool nonCached);
    bool Unmount(const tString<char>& path, const tString<char>& mountPoint);
    cFileArchive* GetMountArchive(const tString<char>& path) const;
    void ForEachArchive(const tString<char>& name, cFunctor& functor);
    bool OpenFileOverlapped(const tString<char>& name, const tString<char>& userText, tOverlappedCallback callback,
                            eOpenModeFlag mode);
    void Tick();
    void FatalError(int32_t code);
    void SetFatalErrorHook(tFatalErrorHook hook) { m_FatalErrorHook = hook; }

    // --- queries --------------------------------------------------------------------------
    sFileDate GetFileTime(const tString<char>& name);
    bool GetNativeFileName(tString<char>& name);
    bool TryGetFileLocation(const tString<char>& name, tString<char>& location);
    int32_t TryGetFileDeviceID(const tString<char>& name, tString<char>& scratch);
    void FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive, cFindResult& result);
    cFindResult FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive);

    // --- paths ----------------------------------------------------------------------------
    // Lowers 'A'..'Z', turns '\' into '/', and with trailing set ends the path with one '/'.
    static void MakeUniformPath(tString<char>& path, bool trailing);

    // --- extension groups, search paths, file location ------------------------------------
    void RegisterGroupExtension(const tString<char>& group, const tString<char>& extension);
    void RegisterGroupPath(const tString<char>& group, const tString<char>& folder);
    void RegisterGroup(const tString<char>& group, const tString<char>& value, eREGISTERTYPE type);
    tGroupList::iterator GetExtensionGroup(const tString<char>& group);
    tGroupList::iterator GetExtensionGroupByExtension(const tString<char>& extension);
    tGroupList::iterator GroupsEnd() { return m_Groups.end(); }
    void RegisterSearchPath(const tString<char>& extension, const tString<char>& folder);
    std::multimap<tString<char>, tString<char>>::iterator GetFirstOccurance(const tString<char>& extension,
                                                                            const tString<char>& folder);
    std::multimap<tString<char>, tString<char>>::iterator SearchPathsEnd() { return m_SearchPaths.end(); }
    // Turns a short or stale name into the name under which the file exists.
    bool GetFileLocation(tString<char>& name);
    bool InternalGetFileLocation(tString<char>& name);
    bool DoCheckFileLocation(tString<char>& result, const tString<char>& stem, const tString<char>& extension);
    bool CheckFileLocationForCommonPath(tString<char>& folder, const tString<char>& stem, const tString<char>& extension);

    // --- file maps and content packages ---------------------------------------------------
    void AddFileMap(const tString<char>& source, const tString<char>& replacement);
    void MapFile(tString<char>& name) const;
    void ClearFileMap();
    void AddContentPackage(const tString<char>& package);
    void RemoveContentPackage(const tString<char>& package);
    void GetContentFileNames(const tString<char>& fileName, cStringArray& list);
    const cStringArray& GetContentPackages() const { return m_ContentPackages; }

    // --- load-file blocks and cache control -----------------------------------------------
    void BeginLoadFileBlock(const tString<char>& name, bool report);
    void EndLoadFileBlock(const tString<char>& name);
    void BeginCahceBlock();
    void EndCacheBlock();
    void OverrideCacheState(bool flag) { m_CacheState = flag; }
    void RestoreCacheState() { m_CacheState = m_CacheDepth > 0; }
    void SetCacheHandler(cFileCacheHandler* handler) { m_CacheHandler = handler; }
    void SetPakCacheEnabled(bool enabled) { m_PakCacheEnabled = enabled; }
    bool IsPakCacheEnabled() const { return m_PakCacheEnabled; }
    bool GetCacheState() const { return m_CacheState; }
    int32_t GetCacheDepth() const { return m_CacheDepth; }
    int32_t GetLoadFileBlockDepth() const { return m_BlockDepth; }
    const tString<char>& GetLoadFileBlockName() const { return m_BlockName; }
    bool GetReportFlag() const { return m_ReportFlag; }

    // --- file-access reporting ------------------------------------------------------------
    void ReportOpen(const tString<char>& name, Mac_cFile* file, bool nonCached);
    void ReportGetFileLocation(const tString<char>& requested, const tString<char>& found);
    static bool IsNumberedName(const tString<char>& name);

    // --- diagnostics ----------------------------------------------------------------------
    // Refusals of bad input (malformed archives, names leaving a mount) are logged here; the
    // default sink writes the line to stderr.
    using tLogSink = std::function<void(const char* line)>;
    static void SetLogSink(tLogSink sink);
    static void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

    int32_t m_LastDeviceID = -1;
    static tString<char> m_LogFileName;

    using tMountTable = std::multimap<int32_t, sArchiveEntry, std::greater<int32_t>>;
    const tMountTable& GetMountTable() const { return m_Mounts; }

private:
    static tString<char> NormaliseMountPoint(const tString<char>& mountPoint);

    // Load-file blocks and cache state.
    tString<char> m_BlockName;
    int32_t m_BlockDepth = 0;
    int32_t m_CacheDepth = 0;
    bool m_CacheState = false;
    bool m_PakCacheEnabled = false;
    bool m_ReportFlag = true;
    std::list<bool> m_SavedReportFlags;
    cFileCacheHandler* m_CacheHandler = nullptr;

    // Extension groups and search paths.
    tGroupList m_Groups;
    std::multimap<tString<char>, tString<char>> m_SearchPaths;

    // File maps and content packages.
    std::vector<mapfilename> m_FileMaps;
    cStringArray m_ContentPackages;

    // Handlers, mounts, hook.
    std::list<cFileArchiveHandler*> m_Handlers;
    tMountTable m_Mounts;
    tFatalErrorHook m_FatalErrorHook = nullptr;
};

// Radar-shot names rewritten once: hash -> rewritten name, for the whole run.
extern std::map<int32_t, tString<char>> sfullPathMap;
} // namespace Orn
