#pragma once
// Result codes and small types of the class library. The values are the Mac OS codes its
// callers were written against; they keep their meaning on Linux.
#include <cstdint>

using OSErr = int16_t;
using OSStatus = int32_t;
using OSType = uint32_t;

inline constexpr OSErr noErr = 0;
inline constexpr OSErr eofErr = -39;          // end of file
inline constexpr OSErr fnfErr = -43;          // not found
inline constexpr OSErr dupFNErr = -48;        // already exists
inline constexpr OSErr paramErr = -50;        // bad parameter
inline constexpr OSErr permErr = -54;         // permission refused
inline constexpr OSErr wrPermErr = -61;       // write permission refused
inline constexpr OSErr checksumErr = -69;     // checksum mismatch
inline constexpr OSErr memFullErr = -108;     // out of memory
inline constexpr OSErr dskFulErr = -34;        // disk full
inline constexpr OSErr nsvErr = -35;          // no such volume
inline constexpr OSErr ioErr = -36;           // input/output error
inline constexpr OSErr bdNamErr = -37;        // bad name (also: a path too long)
inline constexpr OSErr fBsyErr = -47;         // busy
inline constexpr OSErr dirNFErr = -120;       // folder missing
inline constexpr OSErr badFormat = -206;      // bad format
inline constexpr OSErr resNotFound = -192;    // resource not found
inline constexpr OSErr errFSNotAFolder = -1407;
inline constexpr OSErr kWin64BitImageErr = -1858;  // a 64-bit Windows image
inline constexpr OSErr invalidMovie = -2010;
inline constexpr OSErr coreFoundationUnknownErr = -4960;  // framework not loaded
inline constexpr OSErr notEnoughBufferSpace = -9993;

// Four-character code, as in 'Qapp'.
constexpr OSType FourCC(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}
