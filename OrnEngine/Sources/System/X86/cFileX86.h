#pragma once
// A file of the host file system, read and written through the Win32 file calls. Released host
// files are not freed: their storage goes onto a recycler from which the next open takes it.

#include "System/Mac_cFile.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <vector>

namespace Orn
{
class cCriticalSection;

class cFileX86 : public Mac_cFile
{
    ORN_TYPE_INFO(cFileX86, Mac_cFile)

public:
    // Keeps the storage of released host files for reuse, last in first out.
    class cRecycler : public tSingleton<cRecycler>
    {
    public:
        cRecycler();
        ~cRecycler() override;
        void* Take();              // storage of the file released last, or null
        void Put(void* storage);   // storage whose destructor has run
        size_t Count();

    private:
        cCriticalSection* m_Lock;
        std::vector<void*> m_Storage;
    };

    // A host file in recycled storage when there is some, else a new one (count 1).
    static cFileX86* Create();

    cFileX86();
    ~cFileX86() override;

    // Opens the host path; Valid() tells whether it opened.
    bool Init(const tString<char>& path, eOpenModeFlag mode);
    bool InternalOpen(const tString<char>& path, eOpenModeFlag mode);

    bool Valid() const override;
    void SetFilePointer(uint64_t offset, eFilePosStart origin) override;
    uint64_t GetFilePointer() const override { return m_FilePointer; }
    void Read(void* buffer, uint32_t count, uint32_t* bytesRead) override;
    void Write(const void* buffer, uint32_t count, uint32_t* bytesWritten) override;
    // The size measured at open; not refreshed by writes.
    uint64_t Size() const override { return m_Size; }
    // The host's current size, low 32 bits; high is never written.
    uint32_t Size(uint32_t* high) const override;
    // Recycles instead of freeing.
    void Destroy() override;

    static void operator delete(void* storage) { ::operator delete(storage); }

private:
    void* m_Handle;
    uint64_t m_FilePointer = 0;
    uint64_t m_Size = 0;
};
} // namespace Orn
