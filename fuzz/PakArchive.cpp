// Fuzz target of the pak reader: the input is a pak file. It is mounted through the file system
// as the game mounts one, and every entry is opened and read; a malformed pak must be refused,
// never half-read. One file system serves every input: making one per input would leave a slot
// in the singleton registry each time and slow every later run.

#include "System/Mac_cFile.h"
#include "System/cFileStore.h"
#include "System/cFileSystem.h"
#include "System/cMemoryFile.h"
#include "StoreFileSystem.h"
#include "ZipArchive/cPakArchive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint8_t kEmpty = 0;
    Orn::cFileSystem& fs = StoreFileSystem<Orn::cPakArchiveHandler>();
    Orn::cFileStore* store = Orn::cFileStoreHandler::InstancePtr()->GetFileStore();
    Orn::cMemoryFile* file = Orn::cMemoryFile::DuplicateMemory(size != 0 ? data : &kEmpty, size);
    store->AddFile("fuzz.opak", file);
    Orn::SafeRelease(file);
    auto* pak = static_cast<Orn::cPakArchive*>(fs.Mount("fuzz.opak", "pak", 101, false, -1));
    if (pak != nullptr)
    {
        uint8_t buffer[4096];
        for (size_t i = 0; i < pak->GetTOC().size() && i < 64; ++i)
        {
            // The first entry as a loader asks for it, through the file system's walk.
            const Orn::tString<char>& name = pak->GetTOC()[i].m_Name;
            Orn::Mac_cFile* entry = i == 0 ? fs.Open("pak/" + name, Orn::cFileBase::eOpenExisting)
                                           : pak->OpenFile(name, Orn::cFileBase::eOpenExisting);
            if (entry == nullptr)
                continue;
            for (uint32_t got = 1; got != 0;)
                entry->Read(buffer, sizeof buffer, &got);
            entry->Release();
        }
        Orn::tString<char> location;
        pak->TryGetFileLocation("a", location);
        if (!fs.Unmount("fuzz.opak", "pak"))
            __builtin_trap();
    }
    store->RemoveFile("fuzz.opak");
    if (fs.GetMountTable().size() != 1 || store->GetStoredCount() != 0)
        __builtin_trap();
    return 0;
}
