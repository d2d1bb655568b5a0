#include "System/cChunkReader.h"

#include "System/Mac_cFile.h"
#include "System/cChunk.h"
#include "System/OrnString.h"

#include <cstring>

namespace Orn {

namespace {

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    out.insert(out.end(), b, b + 4);
}

} // namespace

cChunkReader::cChunkReader() = default;
cChunkReader::~cChunkReader() = default;

bool cChunkReader::OpenMemory(const void* data, size_t size, const char* name)
{
    auto file = std::make_shared<sChunkFileData>();
    if (data && size)
        file->m_Bytes.assign(static_cast<const uint8_t*>(data),
                             static_cast<const uint8_t*>(data) + size);
    m_File = std::move(file);
    m_Name = name ? name : "";
    m_TopPos = 0;
    return true;
}

bool cChunkReader::OpenFile(Mac_cFile* file)
{
    // Chunk files above this are refused rather than read into memory.
    constexpr uint64_t kMaxFileSize = uint64_t(1) << 30;
    auto data = std::make_shared<sChunkFileData>();
    bool ok = file != nullptr && file->Valid();
    const uint64_t size = ok ? file->Size() : 0;
    ok = ok && size <= kMaxFileSize;
    if (ok) {
        data->m_Bytes.resize(static_cast<size_t>(size));
        file->SetFilePointer(0, cFileBase::eFilePosBegin);
        size_t done = 0;
        while (ok && done < data->m_Bytes.size()) {
            uint32_t got = 0;
            const size_t want = data->m_Bytes.size() - done;
            file->Read(data->m_Bytes.data() + done, want > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(want), &got);
            ok = got > 0;
            done += got;
        }
    }
    if (!ok) {
        data->m_Bytes.clear();
        data->m_Error = true;
    }
    m_File = std::move(data);
    m_Name = "";
    m_TopPos = 0;
    return ok;
}

void cChunkReader::CloseFile()
{
    m_File.reset();
    m_Name.clear();
    m_TopPos = 0;
}

uint32_t cChunkReader::GetVersion() const
{
    return m_File ? m_File->m_Version : 0;
}

bool cChunkReader::HasError() const
{
    return m_File && m_File->m_Error;
}

void cChunkReader::BeginChunk(const tString<char>& name)
{
    AppendU32(m_Out, name.GetLength());
    m_Out.insert(m_Out.end(), name.GetText(), name.GetText() + name.GetLength());
    m_OpenChunks.push_back(m_Out.size());
    AppendU32(m_Out, 0);  // filled by EndChunk
}

bool cChunkReader::EndChunk(const tString<char>&)
{
    if (m_OpenChunks.empty())
        return false;
    const size_t sizeAt = m_OpenChunks.back();
    m_OpenChunks.pop_back();
    const uint32_t size = static_cast<uint32_t>(m_Out.size() - sizeAt - 4);
    for (int i = 0; i < 4; ++i)
        m_Out[sizeAt + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
    return true;
}

void cChunkReader::Write(const void* data, unsigned long size, unsigned long& counter)
{
    if (size)
        m_Out.insert(m_Out.end(), static_cast<const uint8_t*>(data),
                     static_cast<const uint8_t*>(data) + size);
    counter -= size;
}

void cChunkReader::WriteFloat(float value, unsigned long& counter)
{
    WriteFloat(value);
    counter -= 4;
}

void cChunkReader::WriteU32(uint32_t value)
{
    AppendU32(m_Out, value);
}

void cChunkReader::WriteInt(int32_t value)
{
    AppendU32(m_Out, static_cast<uint32_t>(value));
}

void cChunkReader::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendU32(m_Out, bits);
}

void cChunkReader::WriteString(const tString<char>& text)
{
    AppendU32(m_Out, text.GetLength());
    m_Out.insert(m_Out.end(), text.GetText(), text.GetText() + text.GetLength());
}

void cChunkReader::ClearWritten()
{
    m_Out.clear();
    m_OpenChunks.clear();
}

} // namespace Orn
