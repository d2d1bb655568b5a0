#pragma once
// Scrambling of package archives (".opkg"). A package is a zip image cut into blocks of
// kScrambleBlock bytes (the last block holds the remainder); each block is stored in reverse
// byte order and every stored byte is XORed with code[p % kScrambleKeyLength], p being the
// byte's position in the stored file. The reader (cZipArchive) and the packer tool share these
// constants: changing any of them makes every existing package unreadable.

#include <cstddef>
#include <cstdint>

namespace Orn
{
inline constexpr uint32_t kScrambleBlock = 4096;     // B: bytes per reversed block
inline constexpr uint32_t kScrambleKeyLength = 61;   // K: prime, so key and block never align

// The key table: K bytes.
inline constexpr uint8_t code[kScrambleKeyLength] = {
    0x5A, 0xC3, 0x17, 0x9E, 0x42, 0xD8, 0x6B, 0x21, 0xF0, 0x3D, 0x88, 0x14, 0xB7, 0x6E, 0x09, 0xA5,
    0x71, 0x2C, 0xE3, 0x58, 0x9B, 0x04, 0xCF, 0x36, 0x8D, 0x62, 0x1F, 0xB0, 0x47, 0xEA, 0x75, 0x13,
    0xD1, 0x2E, 0x99, 0x64, 0x0B, 0xFC, 0x37, 0x80, 0x5D, 0xA6, 0x1B, 0xC4, 0x6F, 0x92, 0x2B, 0xE8,
    0x51, 0x0E, 0xB9, 0x46, 0xDD, 0x73, 0x18, 0xAF, 0x3A, 0xC7, 0x65, 0x8E, 0x27,
};

// Position in the stored file of image byte i (blocks are reversed; the map is its own inverse).
inline uint32_t ScrambledPosition(uint32_t i, uint32_t size)
{
    const uint32_t blockStart = (i / kScrambleBlock) * kScrambleBlock;
    const uint32_t remaining = size - blockStart;
    const uint32_t blockLength = remaining < kScrambleBlock ? remaining : kScrambleBlock;
    return blockStart + blockLength - 1 - (i - blockStart);
}

// stored -> image. Both buffers hold size bytes and must not overlap.
inline void UnscramblePackage(const uint8_t* stored, uint8_t* image, uint32_t size)
{
    for (uint32_t i = 0; i < size; ++i)
    {
        const uint32_t p = ScrambledPosition(i, size);
        image[i] = static_cast<uint8_t>(stored[p] ^ code[p % kScrambleKeyLength]);
    }
}

// image -> stored: the inverse of UnscramblePackage.
inline void ScramblePackage(const uint8_t* image, uint8_t* stored, uint32_t size)
{
    for (uint32_t i = 0; i < size; ++i)
    {
        const uint32_t p = ScrambledPosition(i, size);
        stored[p] = static_cast<uint8_t>(image[i] ^ code[p % kScrambleKeyLength]);
    }
}
} // namespace Orn
