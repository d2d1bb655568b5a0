// opkgtool: maker and dumper of package archives (".opkg": zip images stored scrambled).
//
//   opkgtool pack OUT.opkg FOLDER [--store]   every file below FOLDER, names in uniform form
//                                             (two files of one such name are refused);
//                                             deflated where that is smaller (--store: never)
//   opkgtool list IN.opkg                     method, stored size, size and name of each entry
//   opkgtool cat IN.opkg NAME                 the entry's bytes on standard output

#include "ArchiveToolSupport.h"

#include "ZipArchive/cPackageWriter.h"
#include "ZipArchive/cZipArchive.h"

#include <cstring>

using namespace ArchiveTool;

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: opkgtool pack OUT.opkg FOLDER [--store] | list IN.opkg | cat IN.opkg NAME\n");
    return 2;
}

int Pack(int argc, char** argv)
{
    const std::string out = argv[2];
    const std::string folder = argv[3];
    bool store = false;
    for (int i = 4; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--store") != 0)
            return Usage();
        store = true;
    }
    std::vector<std::pair<std::string, std::string>> files;
    if (!FolderFiles("opkgtool", folder, files))
        return 1;
    Orn::cPackageWriter writer;
    for (const auto& [name, path] : files)
    {
        Bytes bytes;
        if (!ReadHostFile(path, bytes))
        {
            std::fprintf(stderr, "opkgtool: cannot read %s\n", path.c_str());
            return 1;
        }
        // The writer stores whatever deflate would not make smaller.
        if (!writer.AddEntry(name, bytes, !store))
        {
            std::fprintf(stderr, "opkgtool: %s\n", writer.LastError());
            return 1;
        }
    }
    Bytes stored;
    if (!writer.Build(stored) || !WriteHostFileAtomically(out, stored))
    {
        std::fprintf(stderr, "opkgtool: cannot write %s: %s\n", out.c_str(), writer.LastError());
        return 1;
    }
    return 0;
}

void List(Orn::cFileArchive* archive)
{
    for (const auto& entry : static_cast<Orn::cZipArchive*>(archive)->GetImpl().Entries())
    {
        char method[16];
        if (entry.m_Method == 0 || entry.m_Method == 8)
            std::snprintf(method, sizeof method, "%s", entry.m_Method == 0 ? "stored  " : "deflated");
        else
            std::snprintf(method, sizeof method, "method%-2u", entry.m_Method);
        std::printf("%s %10u %10u %s\n", method, entry.m_CompressedSize, entry.m_UncompressedSize,
                    entry.m_Name.GetText());
    }
}

int Dump(const std::string& in, const char* entryName)
{
    return DumpArchive("opkgtool", in, "input.opkg", Orn::cZipArchiveHandler::InstancePtr(), entryName, List);
}
} // namespace

int main(int argc, char** argv)
{
    return RunCommand(argc, argv, Pack, Dump, Usage);
}
