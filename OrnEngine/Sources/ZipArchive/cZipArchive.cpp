#include "ZipArchive/cZipArchive.h"

#include "System/cFileSystem.h"
#include "System/cMemoryBlock.h"
#include "System/cMemoryFile.h"
#include "System/cPath.h"
#include "ZipArchive/PackageScramble.h"
#include "ZipArchive/cFileInFile.h"
#include "ZipArchive/cZipFileDeflated.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace Orn
{
namespace
{
constexpr uint32_t kEndRecordSize = 22;
constexpr uint32_t kCentralHeaderSize = 46;
constexpr uint32_t kLocalHeaderSize = 30;
constexpr uint32_t kSearchWindow = 65535;
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint32_t kZip64LocatorSize = 20;
constexpr uint32_t kZip64EndRecordSize = 56; // without an extensible data sector
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kFlagEncrypted = 0x0001;

uint16_t LE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t LE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t LE64(const uint8_t* p)
{
    return static_cast<uint64_t>(LE32(p)) | (static_cast<uint64_t>(LE32(p + 4)) << 32);
}
} // namespace

cZipArchiveImpl::cZipArchiveImpl(const tString<char>& name)
    : m_Name(name)
{
}

cZipArchiveImpl::~cZipArchiveImpl()
{
    SafeRelease(m_Image);
}

bool cZipArchiveImpl::Refuse(const char* reason)
{
    cFileSystem::Log("refused package \"%s\": %s", m_Name.GetText(), reason);
    m_Entries.clear();
    m_Index.clear();
    return false;
}

std::vector<uint8_t> cZipArchiveImpl::Unscramble(const uint8_t* stored, uint32_t size)
{
    std::vector<uint8_t> image(size);
    UnscramblePackage(stored, image.data(), size);
    return image;
}

bool cZipArchiveImpl::Load()
{
    cFileSystem* fileSystem = cFileSystem::s_InstanceDirect;
    if (fileSystem == nullptr)
        return Refuse("no file system");
    Mac_cFile* file = fileSystem->Open(m_Name, cFileBase::eOpenExisting);
    if (file == nullptr)
        return Refuse("the file cannot be opened");
    cMemoryFile* scrambled = cMemoryFile::FromFile(file);
    file->Release();
    if (scrambled == nullptr)
        return Refuse("the file cannot be read whole into memory");
    const uint32_t size = static_cast<uint32_t>(scrambled->Size());
    cMemoryBlock* block = cMemoryBlock::Create(size);
    if (block == nullptr)
    {
        scrambled->Release();
        return Refuse("no memory for the image");
    }
    UnscramblePackage(scrambled->Buffer(), block->Data(), size);
    scrambled->Release();
    cMemoryFile* image = cMemoryFile::FromMemblock(block);
    block->Release();
    const bool loaded = LoadImage(image);
    image->Release();
    return loaded;
}

bool cZipArchiveImpl::LoadImage(cMemoryFile* image)
{
    if (image == nullptr)
        return Refuse("no image");
    image->AddRef();
    SafeRelease(m_Image);
    m_Image = image;
    m_FileSize = static_cast<uint32_t>(m_Image->Size());
    if (!SearchCentralDir())
        return Refuse("no end-of-central-directory record");
    const uint8_t* end = m_Image->Buffer() + m_EndOfCentralDirOffset;
    // A field at all ones says the true value lies in a zip64 record.
    for (uint32_t field : {4u, 6u, 8u, 10u})
        if (LE16(end + field) == 0xFFFF)
            return Refuse("zip64 not supported");
    m_EntryCount = LE16(end + 10);
    m_CentralDirSize = LE32(end + 12);
    m_CentralDirOffset = LE32(end + 16);
    if (m_CentralDirSize == 0xFFFFFFFFu || m_CentralDirOffset == 0xFFFFFFFFu)
        return Refuse("zip64 not supported");
    uint32_t directoryEnd = m_EndOfCentralDirOffset;
    if (!FindZip64EndRecord(directoryEnd))
        return false;
    const uint64_t storedEnd = static_cast<uint64_t>(m_CentralDirOffset) + m_CentralDirSize;
    if (storedEnd > directoryEnd)
        return Refuse("the central directory runs past its end record");
    m_BaseAdjustment = directoryEnd - static_cast<uint32_t>(storedEnd);
    return ReadTableOfContents();
}

// Zip tools that write to a stream cannot know the sizes ahead, so they add a zip64 end record
// and its locator before the regular end record even when every value fits 32 bits. The
// central directory then ends where the zip64 record starts. The regular record is taken as
// long as the zip64 one agrees with it; a zip64 record holding anything larger is refused.
bool cZipArchiveImpl::FindZip64EndRecord(uint32_t& directoryEnd)
{
    const uint8_t* data = m_Image->Buffer();
    if (m_EndOfCentralDirOffset < kZip64LocatorSize)
        return true;
    const uint32_t locator = m_EndOfCentralDirOffset - kZip64LocatorSize;
    if (LE32(data + locator) != kZip64LocatorSignature)
        return true;
    // The record lies where the locator says when nothing stands before the archive; with
    // bytes before it, the record of the usual size ends right at the locator.
    const uint64_t stated = LE64(data + locator + 8);
    uint64_t record = 0xFFFFFFFFFFFFFFFFull;
    auto fits = [&](uint64_t at) {
        return at + kZip64EndRecordSize <= locator && LE32(data + at) == kZip64EndSignature &&
               LE64(data + at + 4) == locator - at - 12;
    };
    if (stated <= locator && fits(stated))
        record = stated;
    else if (locator >= kZip64EndRecordSize && fits(locator - kZip64EndRecordSize))
        record = locator - kZip64EndRecordSize;
    if (record == 0xFFFFFFFFFFFFFFFFull)
        return Refuse("the zip64 end record does not match its locator");
    const uint8_t* z = data + record;
    if (LE32(z + 16) != 0 || LE32(z + 20) != 0 || LE64(z + 24) != m_EntryCount || LE64(z + 32) != m_EntryCount ||
        LE64(z + 40) != m_CentralDirSize || LE64(z + 48) != m_CentralDirOffset)
        return Refuse("zip64 not supported");
    directoryEnd = static_cast<uint32_t>(record);
    return true;
}

bool cZipArchiveImpl::SearchCentralDir()
{
    m_EndOfCentralDirOffset = 0xFFFFFFFFu;
    if (m_FileSize < kEndRecordSize)
        return false;
    const uint32_t window = m_FileSize < kSearchWindow ? m_FileSize : kSearchWindow;
    const uint8_t* data = m_Image->Buffer();
    // From the end backwards; the record needs its 22 bytes inside the image. The window's
    // first byte is tested too, so an archive holding nothing but its end record is found.
    const uint32_t lowest = m_FileSize - window;
    for (uint32_t start = m_FileSize - kEndRecordSize + 1; start-- > lowest;)
    {
        if (data[start] == 0x50 && data[start + 1] == 0x4B && data[start + 2] == 0x05 && data[start + 3] == 0x06)
        {
            m_EndOfCentralDirOffset = start;
            return true;
        }
    }
    return false;
}

bool cZipArchiveImpl::ReadTableOfContents()
{
    m_Entries.clear();
    m_Index.clear();
    const uint64_t start = static_cast<uint64_t>(m_CentralDirOffset) + m_BaseAdjustment;
    if (start > m_FileSize)
        return Refuse("the central directory lies past the end of the package");
    const uint8_t* data = m_Image->Buffer();
    const uint64_t limit = m_FileSize;
    if (static_cast<uint64_t>(m_EntryCount) * kCentralHeaderSize > limit - start)
        return Refuse("the entry count does not fit the central directory");
    m_Entries.reserve(m_EntryCount);
    uint64_t cursor = start;
    for (uint32_t i = 0; i < m_EntryCount; ++i)
    {
        if (limit - cursor < kCentralHeaderSize)
            return Refuse("the central directory is truncated");
        const uint8_t* header = data + cursor;
        const uint16_t nameLength = LE16(header + 28);
        const uint16_t extraLength = LE16(header + 30);
        const uint16_t commentLength = LE16(header + 32);
        const uint64_t recordLength = static_cast<uint64_t>(kCentralHeaderSize) + nameLength + extraLength + commentLength;
        if (limit - cursor < recordLength)
            return Refuse("a central directory record is truncated");
        sZipEntry entry;
        entry.m_Flags = LE16(header + 8);
        entry.m_Method = LE16(header + 10);
        entry.m_Crc32 = LE32(header + 16);
        entry.m_CompressedSize = LE32(header + 20);
        entry.m_UncompressedSize = LE32(header + 24);
        const uint32_t storedLocal = LE32(header + 42);
        // The true values of fields at all ones lie in a zip64 extra field.
        if (entry.m_CompressedSize == 0xFFFFFFFFu || entry.m_UncompressedSize == 0xFFFFFFFFu ||
            storedLocal == 0xFFFFFFFFu)
            return Refuse("zip64 not supported");
        const uint64_t local = static_cast<uint64_t>(storedLocal) + m_BaseAdjustment;
        // The local header and the entry's bytes must lie inside the image.
        if (local + kLocalHeaderSize > limit)
            return Refuse("an entry's local header lies past the end of the package");
        if (entry.m_CompressedSize > limit - local - kLocalHeaderSize)
            return Refuse("an entry's data runs past the end of the package");
        if (entry.m_Method == kMethodStored && entry.m_UncompressedSize > entry.m_CompressedSize)
            return Refuse("a stored entry is larger than its data");
        // Deflate expands at most about 1032 to 1: a larger claim is a damaged directory, and
        // honouring it would reserve memory no real entry needs. Entries of other methods are
        // never opened, so their sizes do not matter.
        if (entry.m_Method == kMethodDeflated &&
            entry.m_UncompressedSize > static_cast<uint64_t>(entry.m_CompressedSize) * kMaxDeflateRatio + 64)
            return Refuse("an entry's size does not fit its compressed data");
        entry.m_LocalHeaderOffset = static_cast<uint32_t>(local);
        entry.m_Name = cPath::FromBytes(reinterpret_cast<const char*>(header + kCentralHeaderSize), nameLength);
        std::string key(entry.m_Name.GetText(), entry.m_Name.GetLength());
        for (char& c : key)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 0x20);
        m_Index.emplace(std::move(key), static_cast<int32_t>(m_Entries.size()));
        m_Entries.push_back(std::move(entry));
        cursor += recordLength;
    }
    return true;
}

bool cZipArchiveImpl::GetFileDataOffset(sZipEntry& entry, uint32_t& offset)
{
    if (!entry.m_DataOffsetKnown)
    {
        const uint8_t* header = m_Image->Buffer() + entry.m_LocalHeaderOffset;
        const uint64_t data = static_cast<uint64_t>(entry.m_LocalHeaderOffset) + kLocalHeaderSize + LE16(header + 26) +
                              LE16(header + 28);
        if (data + entry.m_CompressedSize > m_FileSize)
        {
            LogEntry(entry, "runs past the end of the package");
            return false;
        }
        // Either header's flag makes the entry encrypted.
        entry.m_Flags = static_cast<uint16_t>(entry.m_Flags | (LE16(header + 6) & kFlagEncrypted));
        entry.m_DataOffset = static_cast<uint32_t>(data);
        entry.m_DataOffsetKnown = true;
    }
    offset = entry.m_DataOffset;
    return true;
}

void cZipArchiveImpl::LogEntry(const sZipEntry& entry, const char* problem) const
{
    cFileSystem::Log("package \"%s\": entry \"%s\" %s", m_Name.GetText(), entry.m_Name.GetText(), problem);
}

int32_t cZipArchiveImpl::Find(const tString<char>& name) const
{
    std::string key(name.GetText(), name.GetLength());
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 0x20);
    const auto it = m_Index.find(key);
    return it != m_Index.end() ? it->second : -1;
}

Mac_cFile* cZipArchiveImpl::DoFileOpen(sZipEntry& entry)
{
    uint32_t offset = 0;
    if (!GetFileDataOffset(entry, offset))
        return nullptr;
    // The ciphertext of an encrypted entry is never handed over as its content.
    if ((entry.m_Flags & kFlagEncrypted) != 0)
    {
        LogEntry(entry, "is encrypted");
        return nullptr;
    }
    if (entry.m_Method == kMethodDeflated)
        return OpenDeflated(entry, offset);
    if (entry.m_Method != kMethodStored)
    {
        char problem[48];
        std::snprintf(problem, sizeof problem, "has unsupported method %u", entry.m_Method);
        LogEntry(entry, problem);
        return nullptr;
    }
    // The image never changes, so the stored bytes are checked at their first open, whole:
    // a slice then never hands out bytes that were not checked.
    if (!entry.m_CrcChecked)
    {
        const uint32_t crc = static_cast<uint32_t>(crc32_z(0L, m_Image->Buffer() + offset, entry.m_UncompressedSize));
        if (crc != entry.m_Crc32)
        {
            LogEntry(entry, "fails its CRC-32 check");
            return nullptr;
        }
        entry.m_CrcChecked = true;
    }
    if (entry.m_UncompressedSize <= kMaxCopiedStoredEntry)
        return cMemoryFile::FromFile(m_Image, offset, entry.m_UncompressedSize);
    cMemoryFile* view = cMemoryFile::FromFile(m_Image);
    if (view == nullptr)
        return nullptr;
    return new cFileInFile(view, offset, entry.m_UncompressedSize);
}

Mac_cFile* cZipArchiveImpl::OpenDeflated(sZipEntry& entry, uint32_t offset)
{
    m_Image->SetFilePointer(offset, cFileBase::eFilePosBegin);
    sZipParams params;
    params.m_DataOffset = offset;
    params.m_CompressedSize = entry.m_CompressedSize;
    params.m_UncompressedSize = entry.m_UncompressedSize;
    cZipFileDeflated* deflated = new cZipFileDeflated(m_Image, params);
    if (!entry.m_CrcChecked)
        deflated->ExpectCrc32(entry.m_Crc32);
    // A stream that fails, ends short or fails its check gives no file (an empty entry is
    // never read, so its check is judged before).
    cMemoryFile* result = deflated->Failed() ? nullptr : cMemoryFile::FromFile(deflated);
    if (deflated->Failed())
        SafeRelease(result);
    const bool crcMismatch = deflated->CrcMismatch();
    deflated->Release();
    if (result == nullptr)
        LogEntry(entry, crcMismatch ? "fails its CRC-32 check" : "does not inflate");
    else
        entry.m_CrcChecked = true;
    return result;
}

cZipArchive::cZipArchive(const tString<char>& path)
    : cFileArchive(path)
    , m_Impl(new cZipArchiveImpl(path))
{
}

cZipArchive::~cZipArchive() = default;

cZipArchive* cZipArchive::Create(const tString<char>& path)
{
    cZipArchive* archive = new cZipArchive(path);
    if (!archive->m_Impl->Load())
    {
        archive->Release();
        return nullptr;
    }
    return archive;
}

cZipArchive* cZipArchive::CreateFromImage(const tString<char>& name, cMemoryFile* image)
{
    cZipArchive* archive = new cZipArchive(name);
    if (!archive->m_Impl->LoadImage(image))
    {
        archive->Release();
        return nullptr;
    }
    return archive;
}

Mac_cFile* cZipArchive::OpenFile(const tString<char>& name, eOpenModeFlag mode)
{
    if ((mode & eOpenWrite) != 0)
        return nullptr;
    const int32_t index = m_Impl->Find(name);
    if (index < 0)
        return nullptr;
    return m_Impl->DoFileOpen(m_Impl->Entries()[static_cast<size_t>(index)]);
}

bool cZipArchive::FileExists(const tString<char>& name) const
{
    return m_Impl->Find(name) >= 0;
}

void cZipArchive::FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive,
                            cStringArray& result) const
{
    tString<char> prefix(folder);
    if (!prefix.IsEmpty() && prefix.GetText()[prefix.GetLength() - 1] != '/')
        prefix += "/";
    for (const sZipEntry& entry : m_Impl->Entries())
        if (cPath::Match(prefix, extension, recursive, entry.m_Name))
            result.PushBack(entry.m_Name);
}

cFileArchive* cZipArchiveHandler::CreateFileArchive(const tString<char>& path, const tString<char>&)
{
    if (path.GetLength() <= 5 || !cPath::EndsWithNoCase(path, ".opkg"))
        return nullptr;
    return cZipArchive::Create(path);
}
} // namespace Orn
