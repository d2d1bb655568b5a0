#pragma once
// A read-only file whose bytes lie in a shared cMemoryBlock; several memory files may read one
// block, each with its own file pointer.

#include "System/Mac_cFile.h"

#include <cstdint>

namespace Orn
{
class cMemoryBlock;

class cMemoryFile : public Mac_cFile
{
public:
    // Each factory returns a new file holding one reference for the caller, or null (null
    // source, a size of 2 GiB or more, no memory, or a source that delivered fewer bytes than
    // its size: a damaged or truncated source never becomes a file of undefined bytes).
    static cMemoryFile* FromMemblock(cMemoryBlock* block);
    static cMemoryFile* FromFile(Mac_cFile* file);
    static cMemoryFile* FromFile(Mac_cFile* file, uint64_t offset, uint64_t size);
    static cMemoryFile* DuplicateMemory(const void* data, uint64_t size);

    ORN_TYPE_INFO(cMemoryFile, Mac_cFile)

public:
    bool Valid() const override { return true; }
    uint64_t Size() const override;
    using Mac_cFile::Size;
    uint64_t GetFilePointer() const override { return m_Position; }
    // Wraps as a 32-bit displacement from the origin; a position outside the data reads nothing.
    void SetFilePointer(uint64_t offset, eFilePosStart origin) override;
    void Read(void* buffer, uint32_t count, uint32_t* bytesRead) override;
    // Memory files are read-only: nothing is written and the count is left untouched.
    void Write(const void*, uint32_t, uint32_t*) override {}

    // The first byte of the file, wherever the file pointer stands.
    const uint8_t* Buffer() const;
    cMemoryBlock* GetBlock() const { return m_Block; }

private:
    explicit cMemoryFile(cMemoryBlock* block);
    ~cMemoryFile() override;

    cMemoryBlock* m_Block;
    uint64_t m_Position = 0;
};
} // namespace Orn
