#pragma once
// Pak archives (".opak", magic "OPAK"): the table block (TOC, STOC) is read once at mount; each
// opened entry becomes a memory file holding its whole content, inflated where compressed. A
// pak whose tables do not fit the file is refused at mount, never mounted half.

#include "System/OrnStringUtil.h"
#include "System/cFileArchive.h"
#include "System/cFileArchiveHandler.h"
#include "System/tSingleton.h"
#include "ZipArchive/cZipBase.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orn
{
class cCriticalSection;

class cPakArchive : public cFileArchive, public cZipBase
{
public:
    struct sTOCEntry
    {
        tString<char> m_Name;
        uint32_t m_Size = 0;
        uint32_t m_PackedSize = 0;
        bool m_Compressed = false;
        std::vector<uint32_t> m_Offsets; // absolute file offsets of the copies
    };
    struct sSearchEntry
    {
        tString<char> m_Location;
        cStringArray m_Names;
    };

    // Opens the pak through the file system; null when it cannot be opened or is malformed.
    static cPakArchive* Create(const tString<char>& path);

    Mac_cFile* OpenFile(const tString<char>& name, eOpenModeFlag mode) override;
    bool OpenFileOverlapped(const tString<char>&, const tString<char>&, tOverlappedCallback, eOpenModeFlag) override
    {
        return false;
    }
    bool FileExists(const tString<char>& name) const override { return GetTOCIndex(name) >= 0; }
    void FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive,
                   cStringArray& result) const override;
    bool GetNativeFileName(tString<char>&) const override { return false; }
    sFileDate GetFileDate(const tString<char>&) const override { return sFileDate(); }
    bool TryGetFileLocation(const tString<char>& name, tString<char>& location) override;
    void Tick() override {}

    int32_t GetTOCIndex(const tString<char>& name) const;
    Mac_cFile* DoFileOpen(int32_t index);
    const std::vector<sTOCEntry>& GetTOC() const { return m_TOC; }
    const std::vector<sSearchEntry>& GetSTOC() const { return m_STOC; }
    // The pak file itself: its pointer decides which copy of an entry is read next.
    Mac_cFile* GetPakFile() const { return m_PakFile; }

    // The extended pre-read: one pak made ahead of its mount, parked until the handler asks.
    static void InitExtendedPreRead();
    static void DoneExtendedPreRead();
    static void PrePareNext(const tString<char>& path);

    // Pak names resolved by ExpandPakNames before a scene loads.
    static std::list<tString<char>> sPaks;
    static void ExpandPakNames();

    static cCriticalSection* sCritSect;
    static cPakArchive* sNext;

private:
    explicit cPakArchive(const tString<char>& path);
    ~cPakArchive() override;
    bool ReadHeader();

    Mac_cFile* m_PakFile = nullptr;
    std::vector<sTOCEntry> m_TOC;
    std::vector<sSearchEntry> m_STOC;
    int32_t m_LastOpenedIndex = 0;
    // Lower-cased name -> index of the first TOC entry of that name (the scan's first match).
    std::unordered_map<std::string, int32_t> m_Index;
};

class cPakArchiveHandler : public cFileArchiveHandler, public tSingleton<cPakArchiveHandler>
{
public:
    cFileArchive* CreateFileArchive(const tString<char>& path, const tString<char>& mountPoint) override;
};
} // namespace Orn
