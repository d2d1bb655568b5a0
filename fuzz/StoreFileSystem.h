#pragma once
// The file system the archive fuzz targets mount their inputs through: the file store at "."
// and one archive handler, logging nowhere. One serves every input of a run: making one per
// input would leave a slot in the singleton registry each time and slow every later run.
#include "System/cFileStore.h"
#include "System/cFileSystem.h"

template <class Handler>
Orn::cFileSystem& StoreFileSystem()
{
    static Orn::cFileSystem* s_fs = [] {
        Orn::cFileSystem::SetLogSink([](const char*) {});
        auto* fs = new Orn::cFileSystem();
        fs->RegisterArchiveHandler(Orn::cFileStoreHandler::InstancePtr());
        fs->RegisterArchiveHandler(Handler::InstancePtr());
        fs->Mount("filestore", ".", 300, false, -1);
        return fs;
    }();
    return *s_fs;
}
