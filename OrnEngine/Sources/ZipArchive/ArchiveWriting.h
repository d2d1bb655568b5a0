#pragma once
// Helpers shared by the archive writers: little-endian fields appended to an image, and the
// bytes an entry stores.

#include "ZipArchive/RawDeflate.h"

#include <cstdint>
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
} // namespace Orn
