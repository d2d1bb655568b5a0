#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "System/OrnString.h"

// Chunked binary files (models, terrain, clouds): the handle of one open chunk.
//
// Format, all numbers little-endian, floats IEEE 754 single precision:
//   chunk  = name length (u32), name bytes (no terminator), content size (s32), content
//   string = length (u32), bytes (no terminator)
// A chunk's content holds its own fields and then its child chunks; the size counts both,
// child headers included. A version, where a file has one, is a u32 at the start of the top
// chunk's content.
//
// Bounds: the whole file is held in memory and every read is checked against the end of the
// chunk it reads from. A read past that end, a child or name that claims more bytes than its
// parent has left, or a negative size, sets the error flag, yields zeros (an empty child) and
// exhausts the chunk; nothing is ever read outside the data.
namespace Orn {

// Bytes of one open file, shared by the stream and every chunk handle opened from it, so a
// handle that outlives its stream stays safe.
struct sChunkFileData {
    std::vector<uint8_t> m_Bytes;
    uint32_t m_Version = 0;
    bool m_Error = false;
};

// Counted handle of one open chunk; copies share the chunk. Reading moves the chunk's own
// cursor; a child's bytes leave the parent as soon as the child is opened, so a child that
// is dropped unread is skipped (Skip is idempotent).
class cChunk {
public:
    cChunk();
    ~cChunk();
    cChunk(const cChunk&);
    cChunk& operator=(const cChunk&);

    bool IsValid() const { return m_State != nullptr; }
    const tString<char>& GetName() const;
    // Case-insensitive comparison with the chunk's name (as GetName() == name).
    bool IsNamed(const char* name) const;
    int32_t GetSize() const;
    // Content bytes not yet read.
    uint32_t GetRemaining() const;
    bool HasMore() const { return GetRemaining() > 0; }
    bool HasError() const;

    cChunk GetChunk();
    void Skip();

    bool Read(void* dest, size_t size);
    uint32_t ReadU32();
    int32_t ReadInt();
    int32_t ReadS32() { return ReadInt(); }
    float ReadFloat();
    tString<char> ReadString();
    // Reads a u32 and records it as the file's version.
    uint32_t ReadVersion();
    uint32_t GetVersion() const;

    cChunk& operator>>(int& value);
    cChunk& operator>>(unsigned int& value);
    cChunk& operator>>(float& value);

private:
    friend class cChunkStream;
    struct sState {
        std::shared_ptr<sChunkFileData> m_File;
        tString<char> m_Name;
        int32_t m_Size = 0;
        size_t m_Pos = 0;
        size_t m_End = 0;
    };
    // Opens the chunk whose header starts at `pos`, bounded by `end`; advances `pos` past it.
    static cChunk Open(const std::shared_ptr<sChunkFileData>& file, size_t& pos, size_t end);
    void Fail();

    std::shared_ptr<sState> m_State;
};

} // namespace Orn
