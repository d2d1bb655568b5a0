#pragma once
// Shared helpers of the archive tools: reading a host folder's files, writing an output file
// atomically, and mounting an archive from bytes in memory through the engine's own readers.

#include "System/cFileStore.h"
#include "System/cFileSystem.h"
#include "System/cMemoryFile.h"

#include <cstdint>
#include <cstdio>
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
inline std::vector<std::pair<std::string, std::string>> FolderFiles(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (!it->is_regular_file())
            continue;
        std::string name = std::filesystem::relative(it->path(), folder).generic_string();
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 0x20);
        files.emplace_back(name, it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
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
} // namespace ArchiveTool
