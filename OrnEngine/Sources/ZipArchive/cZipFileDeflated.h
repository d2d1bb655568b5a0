#pragma once
// The inflated content of a raw deflate stream lying in another file, read through two fixed
// buffers (16 KiB in, 64 KiB out). Seeking back outside the buffered window re-inflates from
// the stream's start; seeking forward inflates and discards. With an expected CRC-32 the bytes
// are checked as they are produced; a mismatch withholds the last buffer, so a read that
// reaches the end comes up short and the file reports Failed().

#include "System/Mac_cFile.h"
#include "ZipArchive/cZipBase.h"

#include <cstdint>
#include <memory>

struct z_stream_s;

namespace Orn
{
class cMemoryFile;

class cZipFileDeflated : public Mac_cFile, public cZipBase
{
public:
    static constexpr uint32_t kInputBufferSize = 16384;
    static constexpr uint32_t kOutputBufferSize = 65536;

    // The two sizes are accepted for the interface's sake; the buffers are always the above.
    cZipFileDeflated(Mac_cFile* source, const sZipParams& params, uint32_t inputBufferSize = kInputBufferSize,
                     uint32_t outputBufferSize = kOutputBufferSize);

    bool Valid() const override { return true; }
    uint64_t Size() const override { return m_UncompressedSize; }
    using Mac_cFile::Size;
    uint64_t GetFilePointer() const override { return m_FilePointer; }
    void Read(void* buffer, uint32_t count, uint32_t* bytesRead) override;
    void SetFilePointer(uint64_t offset, eFilePosStart origin) override;
    void Write(const void*, uint32_t, uint32_t*) override {}

    // The whole inflated entry as a memory file; null when the stream fails or ends short.
    static cMemoryFile* InflateToMemory(Mac_cFile* source, uint32_t dataOffset, uint32_t compressedSize,
                                        uint32_t uncompressedSize);

    // Refills the output buffer.
    void Inflate();
    // True once the stream reported an error, ended before the uncompressed size, or its bytes
    // did not match the expected CRC-32.
    bool Failed() const { return m_Failed; }

    // Checks the whole uncompressed content against crc (zlib's CRC-32) once it is produced.
    void ExpectCrc32(uint32_t crc);
    bool CrcMismatch() const { return m_CrcMismatch; }

private:
    ~cZipFileDeflated() override;
    void Restart();
    // An empty entry produces nothing to check: its CRC-32 must be that of no bytes, 0.
    bool EmptyEntryMismatch() const { return m_CheckCrc && m_UncompressedSize == 0 && m_ExpectedCrc != 0; }

    Mac_cFile* m_Source;
    uint32_t m_DataOffset;
    uint32_t m_CompressedSize;
    uint32_t m_UncompressedSize;
    std::unique_ptr<uint8_t[]> m_Input;
    uint32_t m_InputEnd = 0;
    uint32_t m_InputCursor = 0;
    std::unique_ptr<uint8_t[]> m_Output;
    uint32_t m_OutputEnd = 0;
    uint32_t m_OutputCursor = 0;
    uint32_t m_FilePointer = 0;
    std::unique_ptr<z_stream_s> m_Stream;
    bool m_StreamReady = false;
    uint32_t m_InputLeft;
    uint32_t m_OutputLeft;
    bool m_Failed = false;
    bool m_Ended = false;
    bool m_CheckCrc = false;
    uint32_t m_ExpectedCrc = 0;
    uint32_t m_Crc = 0; // of the bytes produced since the stream's start
    bool m_CrcMismatch = false;
};
} // namespace Orn
