#include "System/Mac_cFile.h"

#include "System/cFileSystem.h"

#include <cstring>

namespace Orn
{
ORN_TYPE_INFO_DEFINE(Mac_cFile)

uint32_t Mac_cFile::Size(uint32_t* high) const
{
    const uint64_t size = Size();
    if (high != nullptr)
        *high = static_cast<uint32_t>(size >> 32);
    return static_cast<uint32_t>(size);
}

namespace
{
uint32_t LoadLE32(const uint8_t* b)
{
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void StoreLE32(uint8_t* b, uint32_t v)
{
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}
} // namespace

uint32_t Mac_cFile::ReadU32(uint32_t* bytesRead)
{
    uint8_t bytes[4] = {0, 0, 0, 0};
    Read(bytes, 4, bytesRead);
    return LoadLE32(bytes);
}

int32_t Mac_cFile::ReadS32(uint32_t* bytesRead)
{
    return static_cast<int32_t>(ReadU32(bytesRead));
}

uint32_t Mac_cFile::ReadU16(uint32_t* bytesRead)
{
    uint8_t bytes[2] = {0, 0};
    Read(bytes, 2, bytesRead);
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8);
}

int32_t Mac_cFile::ReadS16(uint32_t* bytesRead)
{
    return static_cast<int16_t>(static_cast<uint16_t>(ReadU16(bytesRead)));
}

float Mac_cFile::ReadFloat(uint32_t* bytesRead)
{
    const uint32_t bits = ReadU32(bytesRead);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

tString<char> Mac_cFile::ReadString(uint32_t* bytesRead)
{
    uint32_t prefixCount = 0;
    const uint32_t length = ReadU32(&prefixCount);
    tString<char> result;
    if (prefixCount != 4 || length == 0)
    {
        // An undelivered prefix is not acted on.
        if (bytesRead != nullptr)
            *bytesRead = prefixCount;
        return result;
    }
    // A length the rest of the file cannot hold is a damaged file: cap the buffer at what
    // remains so a huge prefix cannot exhaust memory; the characters read stay as delivered.
    const uint64_t size = Size();
    const uint64_t position = GetFilePointer();
    const uint64_t remaining = position < size ? size - position : 0;
    uint32_t wanted = length;
    if (wanted > remaining)
        wanted = static_cast<uint32_t>(remaining);
    uint32_t bodyCount = 0;
    if (wanted != 0)
    {
        result.ResizeInternal(wanted, false); // filled with spaces
        Read(result.GetBuffer(), wanted, &bodyCount);
    }
    if (length != wanted)
    {
        // Keep the full length the prefix announced when it is modest (the characters not
        // delivered are spaces); refuse to allocate for a length beyond what can be real.
        static constexpr uint32_t kMaxPaddedLength = 1u << 20;
        if (length <= kMaxPaddedLength)
            result.ResizeInternal(length, true);
    }
    if (bytesRead != nullptr)
        *bytesRead = prefixCount + bodyCount;
    return result;
}

tString<char> Mac_cFile::ReadString2()
{
    tString<char> result;
    char chunk[256];
    for (;;)
    {
        uint32_t got = 0;
        Read(chunk, sizeof chunk, &got);
        if (got == 0)
            break;
        const uint32_t old = result.GetLength();
        result.ResizeInternal(old + got, true);
        std::memcpy(result.GetBuffer() + old, chunk, got);
    }
    return result;
}

void Mac_cFile::WriteU32(uint32_t value, uint32_t* bytesWritten)
{
    uint8_t bytes[4];
    StoreLE32(bytes, value);
    Write(bytes, 4, bytesWritten);
}

void Mac_cFile::WriteS32(int32_t value, uint32_t* bytesWritten)
{
    WriteU32(static_cast<uint32_t>(value), bytesWritten);
}

void Mac_cFile::WriteFloat(float value, uint32_t* bytesWritten)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(bits, bytesWritten);
}

void Mac_cFile::WriteString(const tString<char>& text, uint32_t* bytesWritten)
{
    Write(text.GetText(), text.GetLength(), bytesWritten);
}

tString<char> Mac_cFile::ReadBinaryString(uint32_t* bytesRead)
{
    return ReadString(bytesRead);
}

void Mac_cFile::WriteBinaryString(const tString<char>& text, uint32_t* bytesWritten)
{
    WriteU32(text.GetLength(), bytesWritten);
    Write(text.GetText(), text.GetLength(), bytesWritten);
}

cFileHandle::cFileHandle(const tString<char>& name, cFileBase::eOpenModeFlag mode)
{
    cFileSystem* fileSystem = cFileSystem::s_InstanceDirect;
    if (fileSystem != nullptr)
        m_File = fileSystem->Open(name, mode);
}

cFileHandle::~cFileHandle()
{
    SafeRelease(m_File);
}
} // namespace Orn
