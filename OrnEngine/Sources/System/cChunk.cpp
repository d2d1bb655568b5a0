#include "System/cChunk.h"

#include <cstring>
#include <string>

namespace Orn {

namespace {

uint32_t LoadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

const tString<char> kNoName;

} // namespace

cChunk::cChunk() = default;
cChunk::~cChunk() = default;
cChunk::cChunk(const cChunk&) = default;
cChunk& cChunk::operator=(const cChunk&) = default;

cChunk cChunk::Open(const std::shared_ptr<sChunkFileData>& file, size_t& pos, size_t end)
{
    cChunk chunk;
    chunk.m_State = std::make_shared<sState>();
    sState& s = *chunk.m_State;
    s.m_File = file;
    s.m_Pos = s.m_End = end;
    const uint8_t* bytes = file->m_Bytes.data();
    auto fail = [&]() {
        file->m_Error = true;
        pos = end;
        return chunk;
    };
    if (pos > end || end - pos < 4)
        return fail();
    const uint32_t nameLength = LoadU32(bytes + pos);
    if (nameLength > end - pos - 4 || end - pos - 4 - nameLength < 4)
        return fail();
    const std::string name(reinterpret_cast<const char*>(bytes + pos + 4), nameLength);
    s.m_Name = name.c_str();
    const size_t sizeAt = pos + 4 + nameLength;
    const int32_t size = static_cast<int32_t>(LoadU32(bytes + sizeAt));
    const size_t contentAt = sizeAt + 4;
    if (size < 0 || static_cast<size_t>(size) > end - contentAt) {
        s.m_Name = "";
        return fail();
    }
    s.m_Size = size;
    s.m_Pos = contentAt;
    s.m_End = contentAt + static_cast<size_t>(size);
    pos = s.m_End;
    return chunk;
}

const tString<char>& cChunk::GetName() const
{
    return m_State ? m_State->m_Name : kNoName;
}

bool cChunk::IsNamed(const char* name) const
{
    return name != nullptr && GetName() == name;
}

int32_t cChunk::GetSize() const
{
    return m_State ? m_State->m_Size : 0;
}

uint32_t cChunk::GetRemaining() const
{
    return m_State ? static_cast<uint32_t>(m_State->m_End - m_State->m_Pos) : 0;
}

bool cChunk::HasError() const
{
    return !m_State || m_State->m_File->m_Error;
}

void cChunk::Fail()
{
    if (!m_State)
        return;
    m_State->m_Pos = m_State->m_End;
    m_State->m_File->m_Error = true;
}

cChunk cChunk::GetChunk()
{
    if (!m_State)
        return cChunk();
    return Open(m_State->m_File, m_State->m_Pos, m_State->m_End);
}

void cChunk::Skip()
{
    if (m_State)
        m_State->m_Pos = m_State->m_End;
}

bool cChunk::Read(void* dest, size_t size)
{
    if (size == 0)
        return true;
    if (!m_State || size > m_State->m_End - m_State->m_Pos) {
        std::memset(dest, 0, size);
        Fail();
        return false;
    }
    std::memcpy(dest, m_State->m_File->m_Bytes.data() + m_State->m_Pos, size);
    m_State->m_Pos += size;
    return true;
}

uint32_t cChunk::ReadU32()
{
    uint8_t b[4];
    Read(b, 4);
    return LoadU32(b);
}

int32_t cChunk::ReadInt()
{
    return static_cast<int32_t>(ReadU32());
}

float cChunk::ReadFloat()
{
    const uint32_t bits = ReadU32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

tString<char> cChunk::ReadString()
{
    const uint32_t length = ReadU32();
    if (length > GetRemaining()) {
        Fail();
        return tString<char>();
    }
    std::string text(length, '\0');
    Read(text.data(), length);
    return tString<char>(text.c_str());
}

uint32_t cChunk::ReadVersion()
{
    const uint32_t version = ReadU32();
    if (m_State)
        m_State->m_File->m_Version = version;
    return version;
}

uint32_t cChunk::GetVersion() const
{
    return m_State ? m_State->m_File->m_Version : 0;
}

cChunk& cChunk::operator>>(int& value)
{
    value = ReadInt();
    return *this;
}

cChunk& cChunk::operator>>(unsigned int& value)
{
    value = ReadU32();
    return *this;
}

cChunk& cChunk::operator>>(float& value)
{
    value = ReadFloat();
    return *this;
}

} // namespace Orn
