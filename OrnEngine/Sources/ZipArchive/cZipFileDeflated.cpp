#include "ZipArchive/cZipFileDeflated.h"

#include "System/cMemoryFile.h"

#include <zlib.h>

#include <cstring>

namespace Orn
{
cMemoryFile* cZipFileDeflated::InflateToMemory(Mac_cFile* source, uint32_t dataOffset, uint32_t compressedSize,
                                               uint32_t uncompressedSize)
{
    sZipParams params;
    params.m_DataOffset = dataOffset;
    params.m_CompressedSize = compressedSize;
    params.m_UncompressedSize = uncompressedSize;
    cZipFileDeflated* deflated = new cZipFileDeflated(source, params);
    // A stream that fails or ends short gives no file (FromFile checks the count).
    cMemoryFile* result = cMemoryFile::FromFile(deflated);
    deflated->Release();
    return result;
}

cZipFileDeflated::cZipFileDeflated(Mac_cFile* source, const sZipParams& params, uint32_t, uint32_t)
    : m_Source(source)
    , m_DataOffset(params.m_DataOffset)
    , m_CompressedSize(params.m_CompressedSize)
    , m_UncompressedSize(params.m_UncompressedSize)
    , m_Input(new uint8_t[kInputBufferSize])
    , m_Output(new uint8_t[kOutputBufferSize])
    , m_Stream(new z_stream_s{})
    , m_InputLeft(params.m_CompressedSize)
    , m_OutputLeft(params.m_UncompressedSize)
{
    if (m_Source != nullptr)
        m_Source->AddRef();
    // Window bits -15: a raw deflate stream without header or checksum.
    m_StreamReady = inflateInit2(m_Stream.get(), -15) == Z_OK;
    if (!m_StreamReady)
        m_Failed = true;
    if (m_Source != nullptr)
        m_Source->SetFilePointer(m_DataOffset, eFilePosBegin);
}

void cZipFileDeflated::ExpectCrc32(uint32_t crc)
{
    m_CheckCrc = true;
    m_ExpectedCrc = crc;
    if (EmptyEntryMismatch())
    {
        m_CrcMismatch = true;
        m_Failed = true;
    }
}

cZipFileDeflated::~cZipFileDeflated()
{
    if (m_StreamReady)
        inflateEnd(m_Stream.get());
    SafeRelease(m_Source);
}

void cZipFileDeflated::Inflate()
{
    m_OutputCursor = 0;
    m_OutputEnd = 0;
    if (!m_StreamReady || m_Source == nullptr || m_Ended)
        return;
    z_stream_s& stream = *m_Stream;
    // Never produce more than the entry's size, whatever the stream holds.
    const uint32_t room = m_OutputLeft < kOutputBufferSize ? m_OutputLeft : kOutputBufferSize;
    stream.next_out = m_Output.get();
    stream.avail_out = room;
    while (stream.avail_out > 0)
    {
        if (m_InputCursor == m_InputEnd && m_InputLeft != 0)
        {
            const uint32_t want = m_InputLeft < kInputBufferSize ? m_InputLeft : kInputBufferSize;
            uint32_t delivered = 0;
            m_Source->Read(m_Input.get(), want, &delivered);
            m_InputCursor = 0;
            m_InputEnd = delivered;
            // A source that ends early has no more input to give.
            m_InputLeft = delivered == 0 ? 0 : m_InputLeft - delivered;
        }
        stream.next_in = m_Input.get() + m_InputCursor;
        stream.avail_in = m_InputEnd - m_InputCursor;
        const int flush = (m_InputLeft != 0 || m_OutputLeft > stream.avail_out) ? Z_SYNC_FLUSH : Z_FINISH;
        const uLong before = stream.total_out;
        const int result = inflate(&stream, flush);
        m_InputCursor = static_cast<uint32_t>(stream.next_in - m_Input.get());
        const uint32_t produced = static_cast<uint32_t>(stream.total_out - before);
        m_OutputLeft -= produced < m_OutputLeft ? produced : m_OutputLeft;
        if (result == Z_STREAM_END)
        {
            m_Ended = true;
            break;
        }
        if (result != Z_OK)
        {
            if (result != Z_BUF_ERROR || produced == 0)
            {
                // Damaged stream, or one that cannot progress: no further output can come.
                m_Failed = true;
                m_Ended = true;
                break;
            }
        }
    }
    m_OutputEnd = room - stream.avail_out;
    if (m_Ended && m_OutputLeft != 0)
        m_Failed = true; // ended before the uncompressed size
    if (m_CheckCrc)
    {
        m_Crc = static_cast<uint32_t>(crc32(m_Crc, m_Output.get(), m_OutputEnd));
        if (m_OutputLeft == 0 && m_Crc != m_ExpectedCrc)
        {
            // Damaged data that still inflates: the last bytes are never handed over.
            m_CrcMismatch = true;
            m_Failed = true;
            m_Ended = true;
            m_OutputEnd = 0;
        }
    }
}

void cZipFileDeflated::Read(void* buffer, uint32_t count, uint32_t* bytesRead)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t copied = 0;
    while (count != 0)
    {
        if (m_OutputCursor == m_OutputEnd)
        {
            if (m_OutputLeft == 0 || m_Ended)
                break;
            Inflate();
            if (m_OutputEnd == 0)
                break;
        }
        const uint32_t available = m_OutputEnd - m_OutputCursor;
        const uint32_t n = count < available ? count : available;
        std::memcpy(out + copied, m_Output.get() + m_OutputCursor, n);
        m_OutputCursor += n;
        m_FilePointer += n;
        copied += n;
        count -= n;
    }
    if (bytesRead != nullptr)
        *bytesRead = copied;
}

void cZipFileDeflated::Restart()
{
    if (m_StreamReady)
        inflateReset(m_Stream.get());
    if (m_Source != nullptr)
        m_Source->SetFilePointer(m_DataOffset, eFilePosBegin);
    m_InputCursor = m_InputEnd = 0;
    m_OutputCursor = m_OutputEnd = 0;
    m_FilePointer = 0;
    m_InputLeft = m_CompressedSize;
    m_OutputLeft = m_UncompressedSize;
    m_Ended = false;
    m_Crc = 0;
    m_CrcMismatch = EmptyEntryMismatch();
    m_Failed = !m_StreamReady || m_CrcMismatch;
}

void cZipFileDeflated::SetFilePointer(uint64_t offset, eFilePosStart origin)
{
    uint32_t base = 0;
    if (origin == eFilePosCurrent)
        base = m_FilePointer;
    else if (origin != eFilePosBegin)
        base = m_UncompressedSize;
    const uint32_t target = base + static_cast<uint32_t>(offset);
    if (target == m_FilePointer)
        return;
    if (target < m_FilePointer)
    {
        const uint32_t windowStart = m_FilePointer - m_OutputCursor;
        if (target >= windowStart)
        {
            m_OutputCursor -= m_FilePointer - target;
            m_FilePointer = target;
            return;
        }
        Restart();
        if (target == 0)
            return;
    }
    while (m_FilePointer < target)
    {
        if (m_OutputCursor == m_OutputEnd)
        {
            if (m_OutputLeft == 0 || m_Ended)
                return; // past the end: stays at the end of the data
            Inflate();
            if (m_OutputEnd == 0)
                return;
        }
        const uint32_t available = m_OutputEnd - m_OutputCursor;
        const uint32_t distance = target - m_FilePointer;
        const uint32_t step = distance < available ? distance : available;
        m_OutputCursor += step;
        m_FilePointer += step;
    }
}
} // namespace Orn
