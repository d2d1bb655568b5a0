#pragma once
// The abstract base of every file object of the virtual file system (host files, memory files,
// slices and deflated archive entries): raw seek/read/write/size operations, and on top of
// them the typed little-endian reads and writes and the string encodings. Also cFileHandle,
// the scoped owner of a file opened by name.

#include "System/OrnRoot.h"
#include "System/OrnString.h"
#include "System/cFileBase.h"

#include <cstdint>

namespace Orn
{
class Mac_cFile : public cRoot, public cFileBase
{
    // Type record "cFile" (parent cRoot); memory and host files have records of their own.
    ORN_TYPE_INFO_NAMED("cFile", cRoot)

public:
    Mac_cFile() = default;
    ~Mac_cFile() override = default;

    virtual bool Valid() const = 0;
    virtual void SetFilePointer(uint64_t offset, eFilePosStart origin) = 0;
    virtual uint64_t GetFilePointer() const = 0;
    virtual void Read(void* buffer, uint32_t count, uint32_t* bytesRead) = 0;
    virtual void Write(const void* buffer, uint32_t count, uint32_t* bytesWritten) = 0;
    virtual uint64_t Size() const = 0;
    // Win32 GetFileSize convention: the low 32 bits, the high ones stored at high when given.
    virtual uint32_t Size(uint32_t* high) const;

    // Typed reads: one raw Read of exactly the width; the count goes to bytesRead. A short
    // read returns 0 (the bytes not delivered count as zero).
    virtual int32_t ReadS32(uint32_t* bytesRead);
    virtual uint32_t ReadU32(uint32_t* bytesRead);
    virtual int32_t ReadS16(uint32_t* bytesRead);   // sign-extended
    virtual uint32_t ReadU16(uint32_t* bytesRead);  // zero-extended
    virtual float ReadFloat(uint32_t* bytesRead);
    // u32 length then the characters; characters not delivered stay spaces.
    virtual tString<char> ReadString(uint32_t* bytesRead);
    // Every remaining byte of the file.
    virtual tString<char> ReadString2();
    virtual void WriteS32(int32_t value, uint32_t* bytesWritten);
    virtual void WriteU32(uint32_t value, uint32_t* bytesWritten);
    virtual void WriteFloat(float value, uint32_t* bytesWritten);
    // The characters only: no prefix, no terminator.
    virtual void WriteString(const tString<char>& text, uint32_t* bytesWritten);
    virtual tString<char> ReadBinaryString(uint32_t* bytesRead);
    // u32 length then the characters; bytesWritten ends holding the characters' count.
    virtual void WriteBinaryString(const tString<char>& text, uint32_t* bytesWritten);
};

// Scoped owner of a file opened through the file system service by name; holds null when the
// open failed.
class cFileHandle
{
public:
    cFileHandle(const tString<char>& name, cFileBase::eOpenModeFlag mode);
    ~cFileHandle();

    cFileHandle(const cFileHandle&) = delete;
    cFileHandle& operator=(const cFileHandle&) = delete;

    Mac_cFile* Get() const { return m_File; }
    Mac_cFile* operator->() const { return m_File; }
    explicit operator bool() const { return m_File != nullptr; }

private:
    Mac_cFile* m_File = nullptr;
};
} // namespace Orn
