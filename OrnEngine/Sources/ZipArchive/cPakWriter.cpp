#include "ZipArchive/cPakWriter.h"

#include "ZipArchive/ArchiveWriting.h"

namespace Orn
{
namespace
{
void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

bool NameFits(const std::string& name)
{
    // Names are length-prefixed by one byte and read up to their first zero.
    return name.size() <= 255 && name.find('\0') == std::string::npos;
}
} // namespace

bool cPakWriter::AddEntry(const std::string& name, const std::vector<uint8_t>& data, bool compressed,
                          uint16_t copies)
{
    if (!NameFits(name) || m_Entries.size() >= 65535 || data.size() > 0xFFFFFFFFu)
    {
        m_Error = "entry name too long, holds a zero byte, or too many entries: " + name;
        return false;
    }
    std::string folded = FoldedEntryName(name);
    const auto clash = m_FoldedNames.find(folded);
    if (clash != m_FoldedNames.end())
    {
        m_Error = "entries \"" + clash->second + "\" and \"" + name + "\" would both be found as \"" + folded + "\"";
        return false;
    }
    sEntry entry;
    entry.name = name;
    entry.size = static_cast<uint32_t>(data.size());
    entry.copies = copies;
    if (!StoreEntryBytes(data, compressed, entry.stored))
    {
        m_Error = "deflate failed: " + name;
        return false;
    }
    entry.compressed = compressed;
    m_FoldedNames.emplace(std::move(folded), name);
    m_Entries.push_back(std::move(entry));
    return true;
}

bool cPakWriter::AddLocation(const std::string& location, const std::vector<std::string>& names)
{
    if (!NameFits(location) || names.size() > 65535 || m_Locations.size() >= 65535)
    {
        m_Error = "bad location record: " + location;
        return false;
    }
    for (const std::string& n : names)
        if (!NameFits(n))
        {
            m_Error = "bad name in location record: " + n;
            return false;
        }
    m_Locations.push_back({location, names});
    return true;
}

bool cPakWriter::Build(std::vector<uint8_t>& out) const
{
    out.clear();
    std::vector<uint8_t> toc{'T', 'O', 'C', 0};
    std::vector<uint8_t> data{'R', 'A', 'W', 'D'};
    for (const sEntry& e : m_Entries)
    {
        PutU16(toc, 0); // reserved
        PutU32(toc, static_cast<uint32_t>(e.stored.size()));
        PutU32(toc, e.size);
        toc.push_back(e.compressed ? 1 : 0);
        PutName(toc, e.name);
        PutU16(toc, e.copies);
        for (uint16_t c = 0; c < e.copies; ++c)
        {
            // Copy offsets count from the data base, the first byte of the "RAWD" tag.
            if (data.size() + e.stored.size() > 0xFFFFFFFFu - 1024)
            {
                m_Error = "pak data area exceeds 4 GiB";
                return false;
            }
            PutU32(toc, static_cast<uint32_t>(data.size()));
            data.insert(data.end(), e.stored.begin(), e.stored.end());
        }
    }
    std::vector<uint8_t> stoc{'S', 'T', 'O', 'C'};
    for (const sLocation& l : m_Locations)
    {
        PutName(stoc, l.location);
        PutU16(stoc, static_cast<uint32_t>(l.names.size()));
        for (const std::string& n : l.names)
            PutName(stoc, n);
    }
    out.reserve(16 + toc.size() + stoc.size() + data.size());
    out.insert(out.end(), {'O', 'P', 'A', 'K'});
    PutU32(out, static_cast<uint32_t>(toc.size()));
    PutU32(out, static_cast<uint32_t>(stoc.size()));
    PutU16(out, static_cast<uint32_t>(m_Entries.size()));
    PutU16(out, static_cast<uint32_t>(m_Locations.size()));
    out.insert(out.end(), toc.begin(), toc.end());
    out.insert(out.end(), stoc.begin(), stoc.end());
    out.insert(out.end(), data.begin(), data.end());
    return true;
}
} // namespace Orn
