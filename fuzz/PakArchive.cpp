// Fuzz target of the pak reader: the input is a pak file. It is mounted through the file store
// and every entry is opened and read; a malformed pak must be refused, never half-read.

#include "System/Mac_cFile.h"
#include "System/cFileStore.h"
#include "System/cFileSystem.h"
#include "System/cMemoryFile.h"
#include "ZipArchive/cPakArchive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint8_t kEmpty = 0;
    Orn::cFileSystem::SetLogSink([](const char*) {});
    Orn::cFileSystem* fs = new Orn::cFileSystem();
    Orn::cFileStoreHandler* store = Orn::cFileStoreHandler::InstancePtr();
    fs->RegisterArchiveHandler(store);
    fs->RegisterArchiveHandler(Orn::cPakArchiveHandler::InstancePtr());
    fs->Mount("filestore", ".", 300, false, -1);
    Orn::cMemoryFile* file = Orn::cMemoryFile::DuplicateMemory(size != 0 ? data : &kEmpty, size);
    store->GetFileStore()->AddFile("fuzz.opak", file);
    Orn::SafeRelease(file);
    auto* pak = static_cast<Orn::cPakArchive*>(fs->Mount("fuzz.opak", "pak", 101, false, -1));
    if (pak != nullptr)
    {
        uint8_t buffer[4096];
        for (size_t i = 0; i < pak->GetTOC().size() && i < 64; ++i)
        {
            Orn::Mac_cFile* entry = pak->OpenFile(pak->GetTOC()[i].m_Name, Orn::cFileBase::eOpenExisting);
            if (entry == nullptr)
                continue;
            for (uint32_t got = 1; got != 0;)
                entry->Read(buffer, sizeof buffer, &got);
            entry->Release();
        }
        Orn::tString<char> location;
        pak->TryGetFileLocation("a", location);
    }
    store->GetFileStore()->ClearStore();
    delete fs;
    return 0;
}
