#pragma once
// Shared helpers of the archive tools: reading a host folder's files, writing an output file
// atomically, mounting an archive from bytes in memory through the engine's own readers, and
// the tools' common commands.

#include "System/Mac_cFile.h"
#include "System/cFileStore.h"
#include "System/cFileSystem.h"
#include "System/cMemoryFile.h"
#include "System/cPath.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace ArchiveTool
{
using Bytes = std::vector<uint8_t>;

inline bool ReadHostFile(const std::string& path, Bytes& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Temp file, flush, rename: a reader never sees half an archive.
inline bool WriteHostFileAtomically(const std::string& path, const Bytes& bytes)
{
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    return !error;
}

// Every regular file below folder: (virtual name in uniform form, host path), sorted by name.
// False, with a message, when the folder cannot be walked or when two files would become one
// entry name (the archive could only ever give one of them).
inline bool FolderFiles(const char* tool, const std::string& folder,
                        std::vector<std::pair<std::string, std::string>>& files)
{
    files.clear();
    std::error_code error;
    auto it = std::filesystem::recursive_directory_iterator(folder, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (!it->is_regular_file())
            continue;
        const std::string relative = std::filesystem::relative(it->path(), folder, error).generic_string();
        if (error)
            break;
        const Orn::tString<char> name =
            Orn::cPath::Uniform(Orn::cPath::FromBytes(relative.data(), static_cast<uint32_t>(relative.size())));
        files.emplace_back(std::string(name.GetText(), name.GetLength()), it->path().string());
    }
    if (error)
    {
        std::fprintf(stderr, "%s: cannot list %s: %s\n", tool, folder.c_str(), error.message().c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    for (size_t i = 1; i < files.size(); ++i)
        if (files[i].first == files[i - 1].first)
        {
            std::fprintf(stderr, "%s: %s and %s would both be the entry %s\n", tool, files[i - 1].second.c_str(),
                         files[i].second.c_str(), files[i].first.c_str());
            return false;
        }
    return true;
}

// A file system holding the archive's bytes in its file store, the archive mounted from there.
class cMountedBytes
{
public:
    cMountedBytes(const std::string& name, const Bytes& bytes, Orn::cFileArchiveHandler* handler)
    {
        m_Fs = new Orn::cFileSystem();
        Orn::cFileStoreHandler* store = Orn::cFileStoreHandler::InstancePtr();
        m_Fs->RegisterArchiveHandler(store);
        m_Fs->RegisterArchiveHandler(handler);
        m_Fs->Mount("filestore", ".", 300, false, -1);
        Orn::cMemoryFile* file = Orn::cMemoryFile::DuplicateMemory(bytes.empty() ? Bytes(1).data() : bytes.data(),
                                                                   bytes.size());
        store->GetFileStore()->AddFile(name.c_str(), file);
        Orn::SafeRelease(file);
        m_Archive = m_Fs->Mount(name.c_str(), "archive", 1000, false, -1);
    }
    ~cMountedBytes() { delete m_Fs; }

    Orn::cFileSystem* m_Fs = nullptr;
    Orn::cFileArchive* m_Archive = nullptr; // null when the archive was refused
};

// The "list" and "cat" commands: reads the archive file in, mounts it with handler under
// mountName, then lists it (list gets the mounted archive) or copies entryName to standard
// output. tool names the program in messages. Returns the process exit code.
inline int DumpArchive(const char* tool, const std::string& in, const char* mountName,
                       Orn::cFileArchiveHandler* handler, const char* entryName, void (*list)(Orn::cFileArchive*))
{
    Bytes bytes;
    if (!ReadHostFile(in, bytes))
    {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, in.c_str());
        return 1;
    }
    cMountedBytes mounted(mountName, bytes, handler);
    if (mounted.m_Archive == nullptr)
        return 1; // the reader has logged why
    if (entryName == nullptr)
    {
        list(mounted.m_Archive);
        return 0;
    }
    Orn::Mac_cFile* file = mounted.m_Archive->OpenFile(entryName, Orn::cFileBase::eOpenExisting);
    if (file == nullptr)
    {
        std::fprintf(stderr, "%s: no entry %s\n", tool, entryName);
        return 1;
    }
    char chunk[65536];
    for (uint32_t got = 0;;)
    {
        file->Read(chunk, sizeof chunk, &got);
        if (got == 0)
            break;
        std::fwrite(chunk, 1, got, stdout);
    }
    file->Release();
    return 0;
}

// Both tools' command line: "pack OUT FOLDER [options]", "list IN", "cat IN NAME"; anything
// else gets the usage text.
inline int RunCommand(int argc, char** argv, int (*pack)(int, char**), int (*dump)(const std::string&, const char*),
                      int (*usage)())
{
    if (argc >= 4 && std::strcmp(argv[1], "pack") == 0)
        return pack(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "list") == 0)
        return dump(argv[2], nullptr);
    if (argc == 4 && std::strcmp(argv[1], "cat") == 0)
        return dump(argv[2], argv[3]);
    return usage();
}
} // namespace ArchiveTool
