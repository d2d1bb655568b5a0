#pragma once
// A host folder mounted as an archive. Names are resolved without regard to case through a
// per-folder index of the names on disk, refreshed when a name is missing from it. Names that
// would leave the folder (".." components, absolute paths, drive prefixes, NUL) are refused.
// A folder mounted at "persistent_data" claims that every (safe) name exists. Whole files are
// read asynchronously for the file store and handed over from Tick.

#include "System/cFileArchive.h"
#include "System/cFileArchiveHandler.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct OVERLAPPED;

namespace Orn
{
class cPhysicalDirectoryX86 : public cFileArchive
{
public:
    struct sOverlappedOperation
    {
        void* m_Handle = nullptr;
        OVERLAPPED* m_Overlapped = nullptr;
        uint8_t* m_Buffer = nullptr;
        uint8_t* m_AlignedBuffer = nullptr;
        uint64_t m_Size = 0;
        uint64_t m_BytesRead = 0; // what the read delivered; the file is handed over only when whole
        tString<char> m_Name;
        tString<char> m_UserText;
        tOverlappedCallback m_Callback = nullptr;
    };

    cPhysicalDirectoryX86(const tString<char>& path, bool persistent);
    ~cPhysicalDirectoryX86() override;

    Mac_cFile* OpenFile(const tString<char>& name, eOpenModeFlag mode) override;
    bool OpenFileOverlapped(const tString<char>& name, const tString<char>& userText, tOverlappedCallback callback,
                            eOpenModeFlag mode) override;
    bool FileExists(const tString<char>& name) const override;
    void FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive,
                   cStringArray& result) const override;
    bool GetNativeFileName(tString<char>& name) const override;
    // The folder followed by the name, in the folder's separator style, with each part in the
    // letter case found on disk (parts not on disk are kept as given).
    tString<char> RealName(const tString<char>& name) const override;
    sFileDate GetFileDate(const tString<char>& name) const override;
    void Tick() override;

    bool IsPersistent() const { return m_Persistent; }
    size_t PendingReads() const { return m_Pending.size(); }

    // Strict mode (tests): names must match the disk's letter case exactly.
    static void SetStrictCase(bool strict) { s_StrictCase = strict; }

    // The host read that starts asynchronous reads (ReadFile's shape); null restores ReadFile.
    // Tests put a failing or short read here.
    using tReadFunction = int32_t (*)(void* handle, void* buffer, uint32_t count, uint32_t* read,
                                      OVERLAPPED* overlapped);
    static void SetReadFunction(tReadFunction read) { s_ReadFunction = read; }

private:
    // Resolved relative path (disk case, '/' separators); refreshes a folder's index on a miss.
    std::string ResolveCase(const std::string& relative) const;
    const std::map<std::string, std::string>& FolderIndex(const std::string& folder, bool refresh) const;
    std::string HostPath(const std::string& relative) const;
    // Strict mode: true when the name's letter case differs from the disk's.
    bool CaseRefused(const tString<char>& name) const;
    void ReleaseOperation(sOverlappedOperation& operation);

    std::vector<sOverlappedOperation> m_Pending;
    mutable tString<char> m_LastFoundName;
    mutable std::mutex m_LastFoundLock; // existence tests also come from the model-loading worker
    bool m_Persistent;
    char m_Separator;
    mutable std::mutex m_IndexLock;
    // Folder (disk case, relative, "" for the root) -> lower-case name -> name on disk.
    mutable std::map<std::string, std::map<std::string, std::string>> m_Index;
    static inline bool s_StrictCase = false;
    static inline tReadFunction s_ReadFunction = nullptr;
};

class cPhysicalDirectoryHandlerX86 : public cFileArchiveHandler, public tSingleton<cPhysicalDirectoryHandlerX86>
{
public:
    // Accepts folder paths: non-empty, ending with '\' or '/'.
    cFileArchive* CreateFileArchive(const tString<char>& path, const tString<char>& mountPoint) override;
};
} // namespace Orn
