// Fuzz target of the package (zip) reader: the input is an unscrambled zip image. The archive
// must either refuse it or mount it, and every entry must open or fail without reading outside
// the image.

#include "System/Mac_cFile.h"
#include "System/cFileSystem.h"
#include "System/cMemoryFile.h"
#include "ZipArchive/cZipArchive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint8_t kEmpty = 0;
    Orn::cMemoryFile* image = Orn::cMemoryFile::DuplicateMemory(size != 0 ? data : &kEmpty, size);
    if (image == nullptr)
        return 0;
    Orn::cFileSystem::SetLogSink([](const char*) {});
    Orn::cZipArchive* archive = Orn::cZipArchive::CreateFromImage("fuzz.opkg", image);
    image->Release();
    if (archive == nullptr)
        return 0;
    uint8_t buffer[4096];
    const size_t count = archive->GetImpl().Entries().size();
    for (size_t i = 0; i < count && i < 64; ++i)
    {
        const Orn::tString<char> name = archive->GetImpl().Entries()[i].m_Name;
        Orn::Mac_cFile* file = archive->OpenFile(name, Orn::cFileBase::eOpenExisting);
        if (file == nullptr)
            continue;
        for (uint32_t got = 1; got != 0;)
            file->Read(buffer, sizeof buffer, &got);
        file->Release();
    }
    archive->Release();
    return 0;
}
