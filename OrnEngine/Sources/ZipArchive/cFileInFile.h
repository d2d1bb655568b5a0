#pragma once
// A stretch of another file shown as a file of its own, positions counted from the stretch's
// start. Reads and writes are clamped to the stretch.

#include "System/Mac_cFile.h"

#include <cstdint>

namespace Orn
{
class cFileInFile : public Mac_cFile
{
public:
    // Takes over the caller's reference to inner; moves inner's pointer to start.
    cFileInFile(Mac_cFile* inner, uint64_t start, uint64_t size);

    bool Valid() const override { return m_Inner != nullptr && m_Inner->Valid(); }
    uint64_t Size() const override { return m_End - m_Start; }
    using Mac_cFile::Size;
    uint64_t GetFilePointer() const override { return m_Position - m_Start; }
    void SetFilePointer(uint64_t offset, eFilePosStart origin) override;
    void Read(void* buffer, uint32_t count, uint32_t* bytesRead) override;
    void Write(const void* buffer, uint32_t count, uint32_t* bytesWritten) override;

private:
    ~cFileInFile() override;
    uint32_t Clamp(uint32_t count) const;

    Mac_cFile* m_Inner;
    uint64_t m_Start;
    uint64_t m_End;
    uint64_t m_Position;
};
} // namespace Orn
