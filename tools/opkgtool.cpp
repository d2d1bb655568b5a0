// opkgtool: maker and dumper of package archives (".opkg": zip images stored scrambled).
//
//   opkgtool pack OUT.opkg FOLDER [--store]   every file below FOLDER, names in uniform form;
//                                             deflated where that is smaller (--store: never)
//   opkgtool list IN.opkg                     method, stored size, size and name of each entry
//   opkgtool cat IN.opkg NAME                 the entry's bytes on standard output

#include "ArchiveToolSupport.h"

#include "System/Mac_cFile.h"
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

int Pack(const std::string& out, const std::string& folder, bool store)
{
    Orn::cPackageWriter writer;
    for (const auto& [name, path] : FolderFiles(folder))
    {
        Bytes bytes;
        if (!ReadHostFile(path, bytes))
        {
            std::fprintf(stderr, "opkgtool: cannot read %s\n", path.c_str());
            return 1;
        }
        // Tiny files gain nothing from deflate; the writer keeps whatever the caller asks.
        const bool deflate = !store && bytes.size() > 64;
        if (!writer.AddEntry(name, bytes, deflate))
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

int Dump(const std::string& in, const char* entryName)
{
    Bytes bytes;
    if (!ReadHostFile(in, bytes))
    {
        std::fprintf(stderr, "opkgtool: cannot read %s\n", in.c_str());
        return 1;
    }
    cMountedBytes mounted("input.opkg", bytes, Orn::cZipArchiveHandler::InstancePtr());
    if (mounted.m_Archive == nullptr)
        return 1; // the reader has logged why
    const auto& impl = static_cast<Orn::cZipArchive*>(mounted.m_Archive)->GetImpl();
    if (entryName == nullptr)
    {
        for (const auto& entry : impl.Entries())
            std::printf("%s %10u %10u %s\n", entry.m_Method == 0 ? "stored  " : "deflated", entry.m_CompressedSize,
                        entry.m_UncompressedSize, entry.m_Name.GetText());
        return 0;
    }
    Orn::Mac_cFile* file = mounted.m_Archive->OpenFile(entryName, Orn::cFileBase::eOpenExisting);
    if (file == nullptr)
    {
        std::fprintf(stderr, "opkgtool: no entry %s\n", entryName);
        return 1;
    }
    char chunk[65536];
    for (uint32_t got = 0;; )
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
        return Pack(argv[2], argv[3], argc >= 5 && std::strcmp(argv[4], "--store") == 0);
    if (argc == 3 && std::strcmp(argv[1], "list") == 0)
        return Dump(argv[2], nullptr);
    if (argc == 4 && std::strcmp(argv[1], "cat") == 0)
        return Dump(argv[2], argv[3]);
    return Usage();
}
