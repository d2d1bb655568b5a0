#pragma once
// Helpers shared by the archive writers: little-endian fields appended to an image, the bytes
// an entry stores, and the name under which the file system finds an entry.

#include "System/cPath.h"
#include "ZipArchive/RawDeflate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orn
{
inline void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// The entry's bytes as they lie in the archive: raw deflate when deflate is set and the stream
// is smaller than the data, else the data itself (deflate then comes back false). False when
// deflate fails.
inline bool StoreEntryBytes(const std::vector<uint8_t>& data, bool& deflate, std::vector<uint8_t>& stored)
{
    if (deflate)
    {
        if (!RawDeflate(data.data(), data.size(), stored))
            return false;
        if (stored.size() < data.size())
            return true;
        deflate = false;
    }
    stored = data;
    return true;
}

// The name as the file system asks archives for it: ASCII capitals lowered, '\' turned into '/',
// spaces at either end cut. Two entries of one folded name cannot both be opened.
inline std::string FoldedEntryName(const std::string& name)
{
    const tString<char> uniform = cPath::Uniform(cPath::FromBytes(name.data(), static_cast<uint32_t>(name.size())));
    return std::string(uniform.GetText(), uniform.GetLength());
}
} // namespace Orn
