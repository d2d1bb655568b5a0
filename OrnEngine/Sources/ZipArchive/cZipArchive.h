#pragma once
// Package archives (".opkg"): zip images stored scrambled as a whole. The package is read into
// memory, unscrambled, and its central directory read into an entry table. A damaged package
// (no end-of-central-directory record, a directory or entry that does not fit the image) or a
// zip64 one (a field at all ones) is refused at mount, never mounted half. An entry that is
// encrypted, of a method other than stored or deflated, or whose bytes fail their CRC-32 does
// not open; each such open logs one line naming the entry.

#include "System/cFileArchive.h"
#include "System/cFileArchiveHandler.h"
#include "System/tSingleton.h"
#include "ZipArchive/cZipBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orn
{
class cMemoryFile;

class cZipArchiveImpl : public cZipBase
{
public:
    // Stored entries above this size are handed out as slices of the image, not copies.
    static constexpr uint32_t kMaxCopiedStoredEntry = 0x40000;

    explicit cZipArchiveImpl(const tString<char>& name);
    ~cZipArchiveImpl();

    // Loads the package; false (with a log line naming the fault) for a damaged one.
    bool Load();
    // Loads an already unscrambled image (takes a reference of its own).
    bool LoadImage(cMemoryFile* image);

    int32_t Find(const tString<char>& name) const;
    Mac_cFile* DoFileOpen(sZipEntry& entry);
    const std::vector<sZipEntry>& Entries() const { return m_Entries; }
    std::vector<sZipEntry>& Entries() { return m_Entries; }

    static std::vector<uint8_t> Unscramble(const uint8_t* stored, uint32_t size);

private:
    bool SearchCentralDir();
    bool FindZip64EndRecord(uint32_t& directoryEnd);
    bool ReadTableOfContents();
    bool GetFileDataOffset(sZipEntry& entry, uint32_t& offset);
    Mac_cFile* OpenDeflated(sZipEntry& entry, uint32_t offset);
    bool Refuse(const char* reason);
    void LogEntry(const sZipEntry& entry, const char* problem) const;

    tString<char> m_Name;
    cMemoryFile* m_Image = nullptr;
    uint32_t m_FileSize = 0;
    uint16_t m_EntryCount = 0;
    uint32_t m_BaseAdjustment = 0;
    uint32_t m_EndOfCentralDirOffset = 0xFFFFFFFFu;
    uint32_t m_CentralDirSize = 0;
    uint32_t m_CentralDirOffset = 0;
    std::vector<sZipEntry> m_Entries;
    // Lower-cased name -> index of the first entry of that name (the scan's first match).
    std::unordered_map<std::string, int32_t> m_Index;
};

class cZipArchive : public cFileArchive, public cZipBase
{
public:
    // Null when the package cannot be opened or is damaged.
    static cZipArchive* Create(const tString<char>& path);
    // An archive over an unscrambled zip image in memory (tests, tools); null when damaged.
    static cZipArchive* CreateFromImage(const tString<char>& name, cMemoryFile* image);

    Mac_cFile* OpenFile(const tString<char>& name, eOpenModeFlag mode) override;
    bool OpenFileOverlapped(const tString<char>&, const tString<char>&, tOverlappedCallback, eOpenModeFlag) override
    {
        return false;
    }
    bool FileExists(const tString<char>& name) const override;
    void FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive,
                   cStringArray& result) const override;
    bool GetNativeFileName(tString<char>&) const override { return false; }
    sFileDate GetFileDate(const tString<char>&) const override { return sFileDate(); }
    void Tick() override {}

    const cZipArchiveImpl& GetImpl() const { return *m_Impl; }

private:
    explicit cZipArchive(const tString<char>& path);
    ~cZipArchive() override;

    std::unique_ptr<cZipArchiveImpl> m_Impl;
};

class cZipArchiveHandler : public cFileArchiveHandler, public tSingleton<cZipArchiveHandler>
{
public:
    cFileArchive* CreateFileArchive(const tString<char>& path, const tString<char>& mountPoint) override;
};
} // namespace Orn
