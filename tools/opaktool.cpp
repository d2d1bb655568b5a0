// opaktool: maker and dumper of pak archives (".opak", magic "OPAK").
//
//   opaktool pack OUT.opak FOLDER [--compress] [--locate NAME=LOCATION]...
//        every file below FOLDER (names in uniform form), stored or deflated; each --locate
//        adds a search-table record mapping NAME to LOCATION
//   opaktool list IN.opak        the table of contents and the search table
//   opaktool cat IN.opak NAME    the entry's bytes on standard output

#include "ArchiveToolSupport.h"

#include "System/Mac_cFile.h"
#include "ZipArchive/cPakArchive.h"
#include "ZipArchive/cPakWriter.h"

#include <cstring>
#include <map>

using namespace ArchiveTool;

namespace
{
int Usage()
{
    std::fprintf(stderr,
                 "usage: opaktool pack OUT.opak FOLDER [--compress] [--locate NAME=LOCATION]... | list IN.opak | "
                 "cat IN.opak NAME\n");
    return 2;
}

int Pack(int argc, char** argv)
{
    const std::string out = argv[2];
    const std::string folder = argv[3];
    bool compress = false;
    std::map<std::string, std::vector<std::string>> locations;
    for (int i = 4; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--compress") == 0)
            compress = true;
        else if (std::strcmp(argv[i], "--locate") == 0 && i + 1 < argc)
        {
            const std::string pair = argv[++i];
            const size_t at = pair.find('=');
            if (at == std::string::npos)
                return Usage();
            locations[pair.substr(at + 1)].push_back(pair.substr(0, at));
        }
        else
            return Usage();
    }
    Orn::cPakWriter writer;
    for (const auto& [name, path] : FolderFiles(folder))
    {
        Bytes bytes;
        if (!ReadHostFile(path, bytes) || !writer.AddEntry(name, bytes, compress))
        {
            std::fprintf(stderr, "opaktool: cannot add %s: %s\n", path.c_str(), writer.LastError());
            return 1;
        }
    }
    for (const auto& [location, names] : locations)
        if (!writer.AddLocation(location, names))
        {
            std::fprintf(stderr, "opaktool: %s\n", writer.LastError());
            return 1;
        }
    Bytes bytes;
    if (!writer.Build(bytes) || !WriteHostFileAtomically(out, bytes))
    {
        std::fprintf(stderr, "opaktool: cannot write %s: %s\n", out.c_str(), writer.LastError());
        return 1;
    }
    return 0;
}

int Dump(const std::string& in, const char* entryName)
{
    Bytes bytes;
    if (!ReadHostFile(in, bytes))
    {
        std::fprintf(stderr, "opaktool: cannot read %s\n", in.c_str());
        return 1;
    }
    cMountedBytes mounted("input.opak", bytes, Orn::cPakArchiveHandler::InstancePtr());
    if (mounted.m_Archive == nullptr)
        return 1; // the reader has logged why
    auto* pak = static_cast<Orn::cPakArchive*>(mounted.m_Archive);
    if (entryName == nullptr)
    {
        for (const auto& entry : pak->GetTOC())
        {
            std::printf("%s %10u %10u %s", entry.m_Compressed ? "deflated" : "stored  ", entry.m_PackedSize,
                        entry.m_Size, entry.m_Name.GetText());
            for (uint32_t offset : entry.m_Offsets)
                std::printf(" @%u", offset);
            std::printf("\n");
        }
        for (const auto& search : pak->GetSTOC())
        {
            std::printf("location %s:", search.m_Location.GetText());
            for (const auto& name : search.m_Names)
                std::printf(" %s", name.GetText());
            std::printf("\n");
        }
        return 0;
    }
    Orn::Mac_cFile* file = pak->OpenFile(entryName, Orn::cFileBase::eOpenExisting);
    if (file == nullptr)
    {
        std::fprintf(stderr, "opaktool: no entry %s\n", entryName);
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
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "pack") == 0)
        return Pack(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "list") == 0)
        return Dump(argv[2], nullptr);
    if (argc == 4 && std::strcmp(argv[1], "cat") == 0)
        return Dump(argv[2], argv[3]);
    return Usage();
}
