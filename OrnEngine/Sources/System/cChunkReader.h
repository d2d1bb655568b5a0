#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reader and writer of chunked binary files; the format and its bounds are described in
// cChunk.h. The reader holds the whole file in memory; the writer builds a file in memory.
namespace Orn {

class Mac_cFile;
struct sChunkFileData;
template <class C>
class tString;

class cChunkReader {
public:
    cChunkReader();
    virtual ~cChunkReader();
    cChunkReader(const cChunkReader&) = delete;
    cChunkReader& operator=(const cChunkReader&) = delete;

    // Reading. OpenMemory copies the bytes. OpenFile reads the whole file (so the caller may
    // release its reference at once); a file that cannot be read whole opens as empty data
    // with the error flag set.
    bool OpenMemory(const void* data, size_t size, const char* name = "");
    bool OpenFile(Mac_cFile* file);
    void CloseFile();
    bool IsOpen() const { return m_File != nullptr; }
    const std::string& GetName() const { return m_Name; }
    uint32_t GetVersion() const;
    bool HasError() const;

    // Writing: builds the file in memory. BeginChunk writes the name and a size field that
    // EndChunk fills with the bytes written since the header; Write and WriteFloat subtract
    // what they wrote from `counter`.
    void BeginChunk(const tString<char>& name);
    bool EndChunk(const tString<char>& name);
    void Write(const void* data, unsigned long size, unsigned long& counter);
    void WriteFloat(float value, unsigned long& counter);
    void WriteU32(uint32_t value);
    void WriteInt(int32_t value);
    void WriteFloat(float value);
    void WriteString(const tString<char>& text);
    // The bytes written so far (complete once every chunk has ended).
    const std::vector<uint8_t>& GetWritten() const { return m_Out; }
    int GetOpenChunkCount() const { return static_cast<int>(m_OpenChunks.size()); }
    void ClearWritten();

protected:
    std::shared_ptr<sChunkFileData> m_File;
    std::string m_Name;
    size_t m_TopPos = 0;  // where the next top-level chunk starts

private:
    std::vector<uint8_t> m_Out;
    std::vector<size_t> m_OpenChunks;  // offsets of the size fields of open chunks
};

} // namespace Orn
