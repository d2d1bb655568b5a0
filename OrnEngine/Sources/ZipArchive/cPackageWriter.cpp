#include "ZipArchive/cPackageWriter.h"

#include "ZipArchive/ArchiveWriting.h"
#include "ZipArchive/PackageScramble.h"

#include <zlib.h>

namespace Orn
{
namespace
{
constexpr uint16_t kFlagUtf8Name = 0x0800;

bool IsAscii(const std::string& text)
{
    for (char c : text)
        if (static_cast<uint8_t>(c) >= 0x80)
            return false;
    return true;
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        // Length of the sequence and the payload bits of its lead byte.
        uint32_t length = 1;
        uint32_t code = lead;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            code = lead & 0x1Fu;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            code = lead & 0x0Fu;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            code = lead & 0x07u;
        }
        else if (lead >= 0x80)
            return false; // a continuation byte, an overlong two-byte lead, or beyond U+10FFFF
        if (text.size() - i < length)
            return false;
        for (uint32_t k = 1; k < length; ++k)
        {
            const uint8_t next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}
} // namespace

bool cPackageWriter::AddEntry(const std::string& name, const std::vector<uint8_t>& data, bool deflate,
                              uint16_t localExtra)
{
    if (name.size() > 0xFFFF || m_Entries.size() >= 0xFFFF || data.size() > 0xFFFFFFFFu)
    {
        m_Error = "entry does not fit a zip without ZIP64: " + name;
        return false;
    }
    const bool ascii = IsAscii(name);
    if (!ascii && !IsUtf8(name))
    {
        m_Error = "entry name is neither ASCII nor UTF-8: " + name;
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
    entry.crc = static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    entry.flags = ascii ? 0 : kFlagUtf8Name;
    entry.localExtra = localExtra;
    if (!StoreEntryBytes(data, deflate, entry.stored))
    {
        m_Error = "deflate failed: " + name;
        return false;
    }
    entry.method = deflate ? 8 : 0;
    m_FoldedNames.emplace(std::move(folded), name);
    m_Entries.push_back(std::move(entry));
    return true;
}

bool cPackageWriter::BuildImage(std::vector<uint8_t>& out) const
{
    out.clear();
    if (m_Comment.size() > 0xFFFF)
    {
        m_Error = "archive comment longer than 65,535 bytes";
        return false;
    }
    std::vector<uint32_t> localOffsets;
    for (const sEntry& e : m_Entries)
    {
        if (out.size() + e.stored.size() + e.name.size() + e.localExtra + 30 > 0xFFFFFFF0u)
        {
            m_Error = "package exceeds 4 GiB";
            return false;
        }
        localOffsets.push_back(static_cast<uint32_t>(out.size()));
        PutU32(out, 0x04034B50);
        PutU16(out, 20);          // version needed
        PutU16(out, e.flags);
        PutU16(out, e.method);
        PutU16(out, 0);           // time
        PutU16(out, 0x21);        // date: 1980-01-01
        PutU32(out, e.crc);
        PutU32(out, static_cast<uint32_t>(e.stored.size()));
        PutU32(out, e.size);
        PutU16(out, static_cast<uint32_t>(e.name.size()));
        PutU16(out, e.localExtra);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.localExtra, 0);
        out.insert(out.end(), e.stored.begin(), e.stored.end());
    }
    const uint32_t centralOffset = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const sEntry& e = m_Entries[i];
        PutU32(out, 0x02014B50);
        PutU16(out, 20);          // version made by
        PutU16(out, 20);          // version needed
        PutU16(out, e.flags);
        PutU16(out, e.method);
        PutU16(out, 0);
        PutU16(out, 0x21);
        PutU32(out, e.crc);
        PutU32(out, static_cast<uint32_t>(e.stored.size()));
        PutU32(out, e.size);
        PutU16(out, static_cast<uint32_t>(e.name.size()));
        PutU16(out, 0);           // extra
        PutU16(out, 0);           // comment
        PutU16(out, 0);           // disk
        PutU16(out, 0);           // internal attributes
        PutU32(out, 0);           // external attributes
        PutU32(out, localOffsets[i]);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const uint32_t centralSize = static_cast<uint32_t>(out.size()) - centralOffset;
    PutU32(out, 0x06054B50);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, static_cast<uint32_t>(m_Entries.size()));
    PutU16(out, static_cast<uint32_t>(m_Entries.size()));
    PutU32(out, centralSize);
    PutU32(out, centralOffset);
    PutU16(out, static_cast<uint32_t>(m_Comment.size()));
    out.insert(out.end(), m_Comment.begin(), m_Comment.end());
    return true;
}

bool cPackageWriter::Build(std::vector<uint8_t>& out) const
{
    std::vector<uint8_t> image;
    if (!BuildImage(image))
        return false;
    out = Scramble(image);
    return true;
}

std::vector<uint8_t> cPackageWriter::Scramble(const std::vector<uint8_t>& image)
{
    std::vector<uint8_t> stored(image.size());
    ScramblePackage(image.data(), stored.data(), static_cast<uint32_t>(image.size()));
    return stored;
}

std::vector<uint8_t> cPackageWriter::Unscramble(const std::vector<uint8_t>& stored)
{
    std::vector<uint8_t> image(stored.size());
    UnscramblePackage(stored.data(), image.data(), static_cast<uint32_t>(stored.size()));
    return image;
}
} // namespace Orn
