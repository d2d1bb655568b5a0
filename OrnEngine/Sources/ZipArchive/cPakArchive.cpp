#include "ZipArchive/cPakArchive.h"

#include "System/OrnDebug.h"
#include "System/cCriticalSection.h"
#include "System/cFileSystem.h"
#include "System/cMemoryFile.h"
#include "System/cPath.h"
#include "ZipArchive/cPakCacheHandler.h"
#include "ZipArchive/cZipFileDeflated.h"

#include <cstring>

namespace Orn
{
cCriticalSection* cPakArchive::sCritSect = nullptr;
cPakArchive* cPakArchive::sNext = nullptr;
std::list<tString<char>> cPakArchive::sPaks;

namespace
{
constexpr uint32_t kHeaderSize = 16;

std::string LowerKey(const tString<char>& name)
{
    std::string key(name.GetText(), name.GetLength());
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 0x20);
    return key;
}

// Bounded little-endian reader over the table block: every read checks what remains.
class cTableReader
{
public:
    cTableReader(const uint8_t* data, uint64_t size)
        : m_Data(data)
        , m_Size(size)
    {
    }
    bool Skip(uint64_t n)
    {
        if (m_Size - m_Cursor < n)
            return Fail();
        m_Cursor += n;
        return true;
    }
    bool U8(uint8_t& v)
    {
        if (!Need(1))
            return false;
        v = m_Data[m_Cursor++];
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (!Need(2))
            return false;
        v = static_cast<uint16_t>(m_Data[m_Cursor] | (m_Data[m_Cursor + 1] << 8));
        m_Cursor += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (!Need(4))
            return false;
        const uint8_t* p = m_Data + m_Cursor;
        v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
            (static_cast<uint32_t>(p[3]) << 24);
        m_Cursor += 4;
        return true;
    }
    // Length byte, the name (up to its first zero byte), the terminator.
    bool Name(tString<char>& name)
    {
        uint8_t length = 0;
        if (!U8(length) || !Need(static_cast<uint64_t>(length) + 1))
            return false;
        const char* text = reinterpret_cast<const char*>(m_Data + m_Cursor);
        const void* zero = std::memchr(text, 0, length);
        const uint32_t used = zero != nullptr ? static_cast<uint32_t>(static_cast<const char*>(zero) - text) : length;
        name = cPath::FromBytes(text, used);
        m_Cursor += static_cast<uint64_t>(length) + 1;
        return true;
    }
    bool Failed() const { return m_Failed; }

private:
    bool Need(uint64_t n) { return m_Size - m_Cursor >= n ? true : Fail(); }
    bool Fail()
    {
        m_Failed = true;
        return false;
    }

    const uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Cursor = 0;
    bool m_Failed = false;
};
} // namespace

cPakArchive::cPakArchive(const tString<char>& path)
    : cFileArchive(path)
{
    debugPrintf("+PAK begin %s", path.GetText());
}

cPakArchive::~cPakArchive()
{
    SafeRelease(m_PakFile);
    debugPrintf("-PAK");
}

cPakArchive* cPakArchive::Create(const tString<char>& path)
{
    cPakArchive* archive = new cPakArchive(path);
    if (cFileSystem::s_InstanceDirect != nullptr)
        archive->m_PakFile = cFileSystem::s_InstanceDirect->Open(path, eOpenExisting);
    if (archive->m_PakFile == nullptr)
    {
        cFileSystem::Log("refused pak \"%s\": the file cannot be opened", path.GetText());
        archive->Release();
        return nullptr;
    }
    if (!archive->ReadHeader())
    {
        archive->Release();
        return nullptr;
    }
    return archive;
}

bool cPakArchive::ReadHeader()
{
    auto refuse = [this](const char* reason) {
        cFileSystem::Log("refused pak \"%s\": %s", m_Name.GetText(), reason);
        m_TOC.clear();
        m_STOC.clear();
        m_Index.clear();
        return false;
    };
    const uint64_t fileSize = m_PakFile->Size();
    uint8_t header[kHeaderSize];
    uint32_t got = 0;
    m_PakFile->SetFilePointer(0, eFilePosBegin);
    m_PakFile->Read(header, kHeaderSize, &got);
    if (got != kHeaderSize)
        return refuse("the header is truncated");
    if (std::memcmp(header, "OPAK", 4) != 0)
        return refuse("the magic is not OPAK");
    cTableReader headerReader(header + 4, kHeaderSize - 4);
    uint32_t first = 0, second = 0;
    uint16_t tocCount = 0, stocCount = 0;
    headerReader.U32(first);
    headerReader.U32(second);
    headerReader.U16(tocCount);
    headerReader.U16(stocCount);
    const uint64_t sum = static_cast<uint64_t>(first) + second;
    // The table block (both chunks and the "RAWD" tag) must lie inside the file.
    if (sum + 4 > fileSize - kHeaderSize || sum > 0xFFFFFFFFu - kHeaderSize)
        return refuse("the table lengths run past the end of the file");
    const uint32_t dataBase = static_cast<uint32_t>(sum) + kHeaderSize;
    std::vector<uint8_t> block(static_cast<size_t>(sum) + 4);
    m_PakFile->Read(block.data(), static_cast<uint32_t>(block.size()), &got);
    if (got != block.size())
        return refuse("the table block is truncated");

    cTableReader reader(block.data(), block.size());
    reader.Skip(4); // "TOC\0"
    m_TOC.reserve(tocCount);
    for (uint32_t i = 0; i < tocCount; ++i)
    {
        sTOCEntry entry;
        uint8_t compressed = 0;
        uint16_t copies = 0;
        if (!reader.Skip(2) || !reader.U32(entry.m_PackedSize) || !reader.U32(entry.m_Size) || !reader.U8(compressed) ||
            !reader.Name(entry.m_Name) || !reader.U16(copies))
            return refuse("the table of contents is truncated or its counts do not fit");
        entry.m_Compressed = compressed != 0;
        // Deflate expands at most about 1032 to 1: a larger claim is a damaged table.
        if (entry.m_Compressed && entry.m_Size > static_cast<uint64_t>(entry.m_PackedSize) * 1032 + 64)
            return refuse("an entry's size does not fit its compressed data");
        // A stored copy is read as size bytes, a compressed one as packed size bytes.
        const uint64_t span = entry.m_Compressed ? entry.m_PackedSize : entry.m_Size;
        for (uint32_t c = 0; c < copies; ++c)
        {
            uint32_t offset = 0;
            if (!reader.U32(offset))
                return refuse("the table of contents is truncated or its counts do not fit");
            const uint64_t absolute = static_cast<uint64_t>(dataBase) + offset;
            if (absolute > 0xFFFFFFFFu || absolute + span > fileSize)
                return refuse("an entry's copy lies past the end of the file");
            entry.m_Offsets.push_back(static_cast<uint32_t>(absolute));
        }
        m_Index.emplace(LowerKey(entry.m_Name), static_cast<int32_t>(m_TOC.size()));
        m_TOC.push_back(std::move(entry));
    }
    reader.Skip(4); // "STOC"
    m_STOC.reserve(stocCount);
    for (uint32_t i = 0; i < stocCount; ++i)
    {
        sSearchEntry entry;
        uint16_t count = 0;
        if (!reader.Name(entry.m_Location) || !reader.U16(count))
            return refuse("the search table is truncated or its counts do not fit");
        for (uint32_t n = 0; n < count; ++n)
        {
            tString<char> name;
            if (!reader.Name(name))
                return refuse("the search table is truncated or its counts do not fit");
            entry.m_Names.PushBack(name);
        }
        m_STOC.push_back(std::move(entry));
    }
    if (reader.Failed())
        return refuse("the table block is truncated");
    return true;
}

int32_t cPakArchive::GetTOCIndex(const tString<char>& name) const
{
    const auto it = m_Index.find(LowerKey(name));
    return it != m_Index.end() ? it->second : -1;
}

Mac_cFile* cPakArchive::OpenFile(const tString<char>& name, eOpenModeFlag mode)
{
    if ((mode & eOpenWrite) != 0)
        return nullptr;
    int32_t deviceID = m_DeviceID;
    cFileSystem* fileSystem = cFileSystem::s_InstanceDirect;
    if (deviceID == -1 && name.Find("_0000") >= 0 && fileSystem != nullptr)
    {
        tString<char> scratch(name);
        deviceID = fileSystem->TryGetFileDeviceID(name, scratch);
    }
    if (fileSystem != nullptr)
        fileSystem->m_LastDeviceID = deviceID;
    debugPrintf(">PAK open %s deviceid:%d", name.GetText(), deviceID);
    if (m_LastOpenedIndex > 0 && static_cast<size_t>(m_LastOpenedIndex) < m_TOC.size() &&
        cPath::SameNoCase(m_TOC[static_cast<size_t>(m_LastOpenedIndex)].m_Name, name))
        return DoFileOpen(m_LastOpenedIndex);
    return DoFileOpen(GetTOCIndex(name));
}

Mac_cFile* cPakArchive::DoFileOpen(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_TOC.size())
        return nullptr;
    m_LastOpenedIndex = index;
    const sTOCEntry& entry = m_TOC[static_cast<size_t>(index)];
    if (entry.m_Offsets.empty())
        return nullptr; // no copy holds the bytes
    // Reading goes on forward from where the last read ended: the first copy at or after
    // the pak file's pointer, else the first copy.
    const uint32_t pointer = static_cast<uint32_t>(m_PakFile->GetFilePointer());
    uint32_t chosen = entry.m_Offsets.front();
    for (uint32_t offset : entry.m_Offsets)
        if (offset >= pointer)
        {
            chosen = offset;
            break;
        }
    if (!entry.m_Compressed)
        return cMemoryFile::FromFile(m_PakFile, chosen, entry.m_Size);
    cMemoryFile* result = cZipFileDeflated::InflateToMemory(m_PakFile, chosen, entry.m_PackedSize, entry.m_Size);
    if (result == nullptr)
        cFileSystem::Log("pak \"%s\": entry \"%s\" does not inflate", m_Name.GetText(), entry.m_Name.GetText());
    return result;
}

void cPakArchive::FindFiles(const tString<char>& folder, const tString<char>& extension, bool recursive,
                            cStringArray& result) const
{
    tString<char> prefix(folder);
    if (!prefix.IsEmpty() && prefix.GetText()[prefix.GetLength() - 1] != '/')
        prefix += "/";
    for (const sTOCEntry& entry : m_TOC)
        if (cPath::Match(prefix, extension, recursive, entry.m_Name))
            result.PushBack(entry.m_Name);
}

bool cPakArchive::TryGetFileLocation(const tString<char>& name, tString<char>& location)
{
    for (const sSearchEntry& entry : m_STOC)
        for (const tString<char>& held : entry.m_Names)
            if (cPath::SameNoCase(held, name))
            {
                location = entry.m_Location;
                return true;
            }
    return false;
}

void cPakArchive::InitExtendedPreRead()
{
    if (sCritSect == nullptr)
        sCritSect = cCriticalSection::Create();
}

void cPakArchive::DoneExtendedPreRead()
{
    if (sCritSect == nullptr)
        return;
    {
        cCriticalSectionLocker locker(sCritSect);
        SafeRelease(sNext);
    }
    DestroyCriticalSection(sCritSect);
}

void cPakArchive::PrePareNext(const tString<char>& path)
{
    cCriticalSectionLocker locker(sCritSect);
    SafeRelease(sNext);
    if (!path.IsEmpty())
        sNext = Create(path);
}

void cPakArchive::ExpandPakNames()
{
    cFileSystem* fileSystem = cFileSystem::s_InstanceDirect;
    for (tString<char>& name : sPaks)
    {
        name = cPakCacheHandler::GetPakPath(name);
        if (fileSystem != nullptr)
            fileSystem->GetFileLocation(name);
    }
}

cFileArchive* cPakArchiveHandler::CreateFileArchive(const tString<char>& path, const tString<char>&)
{
    if (path.GetLength() <= 4 || !cPath::EndsWithNoCase(path, ".opak"))
        return nullptr;
    {
        cCriticalSectionLocker locker(cPakArchive::sCritSect);
        cPakArchive* parked = cPakArchive::sNext;
        cPakArchive::sNext = nullptr;
        if (parked != nullptr)
            return parked;
    }
    return cPakArchive::Create(path);
}
} // namespace Orn
