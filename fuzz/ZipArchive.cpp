// Fuzz target of the package (zip) reader: the input is a zip image. It is scrambled as the
// packer stores it, put in the file store and mounted through the file system, so the mount
// reads, unscrambles and indexes it exactly as the game's does. The package must be refused or
// mounted whole, and every entry must open or fail without reading outside the image.

#include "System/Mac_cFile.h"
#include "System/cFileStore.h"
#include "System/cFileSystem.h"
#include "System/cMemoryFile.h"
#include "StoreFileSystem.h"
#include "ZipArchive/cPackageWriter.h"
#include "ZipArchive/cZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orn::cFileSystem& fs = StoreFileSystem<Orn::cZipArchiveHandler>();
    Orn::cFileStore* store = Orn::cFileStoreHandler::InstancePtr()->GetFileStore();
    const std::vector<uint8_t> stored = Orn::cPackageWriter::Scramble(std::vector<uint8_t>(data, data + size));
    static const uint8_t kEmpty = 0;
    Orn::cMemoryFile* file = Orn::cMemoryFile::DuplicateMemory(stored.empty() ? &kEmpty : stored.data(), stored.size());
    store->AddFile("fuzz.opkg", file);
    Orn::SafeRelease(file);
    auto* archive = static_cast<Orn::cZipArchive*>(fs.Mount("fuzz.opkg", "pkg", 1000, false, -1));
    if (archive != nullptr)
    {
        uint8_t buffer[4096];
        const size_t count = archive->GetImpl().Entries().size();
        for (size_t i = 0; i < count && i < 64; ++i)
        {
            // The first entry as a loader asks for it, through the file system's walk.
            const Orn::tString<char> name = archive->GetImpl().Entries()[i].m_Name;
            Orn::Mac_cFile* entry = i == 0 ? fs.Open("pkg/" + name, Orn::cFileBase::eOpenExisting)
                                           : archive->OpenFile(name, Orn::cFileBase::eOpenExisting);
            if (entry == nullptr)
                continue;
            for (uint32_t got = 1; got != 0;)
                entry->Read(buffer, sizeof buffer, &got);
            entry->Release();
        }
        Orn::cFileSystem::cFindResult found;
        fs.FindFiles("pkg", "", true, found);
        if (!fs.Unmount("fuzz.opkg", "pkg"))
            __builtin_trap();
    }
    store->RemoveFile("fuzz.opkg");
    if (fs.GetMountTable().size() != 1 || store->GetStoredCount() != 0)
        __builtin_trap();
    return 0;
}
