// opaktool: maker and dumper of pak archives (".opak", magic "OPAK").
//
//   opaktool pack OUT.opak FOLDER [--compress] [--locate NAME=LOCATION]...
//        every file below FOLDER (names in uniform form; two files of one such name are
//        refused), stored, or with --compress deflated where that is smaller; each --locate
//        adds a search-table record mapping NAME to LOCATION
//   opaktool list IN.opak        the table of contents and the search table
//   opaktool cat IN.opak NAME    the entry's bytes on standard output

#include "ArchiveToolSupport.h"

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
    std::vector<std::pair<std::string, std::string>> files;
    if (!FolderFiles("opaktool", folder, files))
        return 1;
    Orn::cPakWriter writer;
    for (const auto& [name, path] : files)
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

void List(Orn::cFileArchive* archive)
{
    auto* pak = static_cast<Orn::cPakArchive*>(archive);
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
}

int Dump(const std::string& in, const char* entryName)
{
    return DumpArchive("opaktool", in, "input.opak", Orn::cPakArchiveHandler::InstancePtr(), entryName, List);
}
} // namespace

int main(int argc, char** argv)
{
    return RunCommand(argc, argv, Pack, Dump, Usage);
}
