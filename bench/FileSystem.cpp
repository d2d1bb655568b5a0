// Benchmarks of the virtual file system against plain references:
//  - open + read of a 64 KiB loose file through the file system vs fopen/fread;
//  - inflating a 1 MiB entry through cZipFileDeflated vs zlib's inflate of the same raw-deflate
//    bytes;
//  - name lookup in a 10,000-entry package vs std::unordered_map.

#include "System/Mac_cFile.h"
#include "System/X86/cFileSystemX86.h"
#include "System/cMemoryFile.h"
#include "ZipArchive/RawDeflate.h"
#include "ZipArchive/cPackageWriter.h"
#include "ZipArchive/cZipArchive.h"
#include "ZipArchive/cZipFileDeflated.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
constexpr size_t kLooseSize = 65536;

struct LooseFolder
{
    std::filesystem::path root;
    Orn::cFileSystemX86* fs = nullptr;

    LooseFolder()
    {
        char pattern[] = "/tmp/bench_fs_XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root / "Data/Scripts");
        std::ofstream(root / "Data/Scripts/Inputs.lua", std::ios::binary) << std::string(kLooseSize, 'x');
        fs = new Orn::cFileSystemX86();
        fs->Mount((root.string() + "/Data/").c_str(), ".", 0, true, -1);
    }
    ~LooseFolder()
    {
        delete fs;
        std::filesystem::remove_all(root);
    }
};

std::vector<uint8_t> Content(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 31 + (i >> 7)) % 97);
    return bytes;
}
} // namespace

static void BM_FileSystem_OpenRead(benchmark::State& state)
{
    LooseFolder folder;
    std::vector<char> buffer(kLooseSize);
    for (auto _ : state)
    {
        Orn::Mac_cFile* file = folder.fs->Open("scripts/inputs.lua", Orn::cFileBase::eOpenExisting);
        uint32_t got = 0;
        file->Read(buffer.data(), kLooseSize, &got);
        file->Release();
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_FileSystem_OpenRead);

static void BM_Stdio_OpenRead(benchmark::State& state)
{
    LooseFolder folder;
    const std::string path = (folder.root / "Data/Scripts/Inputs.lua").string();
    std::vector<char> buffer(kLooseSize);
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        const size_t got = std::fread(buffer.data(), 1, kLooseSize, file);
        std::fclose(file);
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_Stdio_OpenRead);

static void BM_FileSystem_InflateEntry(benchmark::State& state)
{
    const std::vector<uint8_t> content = Content(1 << 20);
    std::vector<uint8_t> packed;
    Orn::RawDeflate(content.data(), content.size(), packed);
    Orn::cMemoryFile* source = Orn::cMemoryFile::DuplicateMemory(packed.data(), packed.size());
    Orn::cZipBase::sZipParams params;
    params.m_CompressedSize = static_cast<uint32_t>(packed.size());
    params.m_UncompressedSize = static_cast<uint32_t>(content.size());
    std::vector<uint8_t> out(content.size());
    for (auto _ : state)
    {
        auto* entry = new Orn::cZipFileDeflated(source, params);
        uint32_t got = 0;
        entry->Read(out.data(), static_cast<uint32_t>(out.size()), &got);
        entry->Release();
        benchmark::DoNotOptimize(got);
    }
    source->Release();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(content.size()));
}
BENCHMARK(BM_FileSystem_InflateEntry);

// zlib's own inflate of the very bytes the entry reads, in one call, with a fresh stream each
// time as the entry has: what remains between the two is the entry's own work.
static void BM_Zlib_InflateEntry(benchmark::State& state)
{
    const std::vector<uint8_t> content = Content(1 << 20);
    std::vector<uint8_t> packed;
    Orn::RawDeflate(content.data(), content.size(), packed);
    std::vector<uint8_t> out(content.size());
    for (auto _ : state)
    {
        z_stream stream{};
        inflateInit2(&stream, -15);
        stream.next_in = packed.data();
        stream.avail_in = static_cast<uInt>(packed.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(content.size()));
}
BENCHMARK(BM_Zlib_InflateEntry);

namespace
{
std::string EntryName(int i)
{
    return "models/structures/part_" + std::to_string(i) + ".omod";
}
} // namespace

static void BM_FileSystem_NameLookup10k(benchmark::State& state)
{
    Orn::cPackageWriter writer;
    for (int i = 0; i < 10000; ++i)
        writer.AddEntry(EntryName(i), {1}, false);
    std::vector<uint8_t> image;
    writer.BuildImage(image);
    Orn::cMemoryFile* file = Orn::cMemoryFile::DuplicateMemory(image.data(), image.size());
    Orn::cZipArchive* archive = Orn::cZipArchive::CreateFromImage("bench.opkg", file);
    file->Release();
    std::vector<Orn::tString<char>> names;
    for (int i = 0; i < 10000; i += 97)
        names.emplace_back(EntryName(i).c_str());
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(archive->FileExists(names[next]));
        next = (next + 1) % names.size();
    }
    archive->Release();
}
BENCHMARK(BM_FileSystem_NameLookup10k);

static void BM_UnorderedMap_NameLookup10k(benchmark::State& state)
{
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < 10000; ++i)
        map.emplace(EntryName(i), i);
    std::vector<std::string> names;
    for (int i = 0; i < 10000; i += 97)
        names.push_back(EntryName(i));
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(names[next]) != map.end());
        next = (next + 1) % names.size();
    }
}
BENCHMARK(BM_UnorderedMap_NameLookup10k);
