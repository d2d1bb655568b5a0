#pragma once
// Empty scope of the types shared by the archive readers.

#include "System/OrnString.h"

#include <cstdint>

namespace Orn
{
class cZipBase
{
public:
    // A raw deflate stream inside a source file.
    struct sZipParams
    {
        uint32_t m_DataOffset = 0;
        uint32_t m_CompressedSize = 0;
        uint32_t m_UncompressedSize = 0;
    };

    // One central-directory entry of a package.
    struct sZipEntry
    {
        tString<char> m_Name;              // exactly the stored bytes
        uint32_t m_LocalHeaderOffset = 0;  // plus the base adjustment
        bool m_DataOffsetKnown = false;
        uint32_t m_DataOffset = 0;
        uint16_t m_Method = 0;
        uint32_t m_CompressedSize = 0;
        uint32_t m_UncompressedSize = 0;
        uint16_t m_Flags = 0;              // general-purpose bits of the central header
        uint32_t m_Crc32 = 0;              // of the uncompressed bytes
        bool m_CrcChecked = false;         // the image never changes: one good check holds
    };
};
} // namespace Orn
