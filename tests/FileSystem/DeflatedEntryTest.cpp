#include "FsTestSupport.h"

#include "ZipArchive/RawDeflate.h"
#include "ZipArchive/cFileInFile.h"
#include "ZipArchive/cZipFileDeflated.h"

#include <zlib.h>

using namespace FsTest;
using Orn::cFileBase;
using Orn::cZipFileDeflated;

namespace
{
// 200 bytes of padding, then a raw deflate stream of data, then 50 bytes of trailer.
struct Source
{
    Bytes data;
    Orn::cMemoryFile* file = nullptr;
    Orn::cZipBase::sZipParams params;

    explicit Source(size_t size)
    {
        data.resize(size);
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<uint8_t>((i * 7 + i / 300) & 0xFF);
        Bytes packed;
        EXPECT_TRUE(Orn::RawDeflate(data.data(), data.size(), packed));
        Bytes whole(200, 0xAA);
        whole.insert(whole.end(), packed.begin(), packed.end());
        whole.insert(whole.end(), 50, 0xBB);
        file = MemoryFileOf(whole);
        params.m_DataOffset = 200;
        params.m_CompressedSize = static_cast<uint32_t>(packed.size());
        params.m_UncompressedSize = static_cast<uint32_t>(size);
    }
    ~Source() { file->Release(); }
};

std::string ReadAt(Orn::Mac_cFile* file, uint32_t count)
{
    std::string out(count, '\0');
    uint32_t got = 0;
    file->Read(out.data(), count, &got);
    out.resize(got);
    return out;
}
} // namespace

TEST(cZipFileDeflated, ReadsAWholeEntryInOneCall)
{
    Source source(100000);
    auto* file = new cZipFileDeflated(source.file, source.params);
    std::string all(100000, '\0');
    uint32_t got = 0;
    file->Read(all.data(), 100000, &got);
    EXPECT_EQ(got, 100000u);
    EXPECT_EQ(all, std::string(source.data.begin(), source.data.end()));
    EXPECT_EQ(ReadAt(file, 10), "");
    EXPECT_FALSE(file->Failed());
    file->Release();
}

TEST(cZipFileDeflated, SeeksBackwardsAndForwards)
{
    Source source(100000);
    auto* file = new cZipFileDeflated(source.file, source.params);
    const std::string expected(source.data.begin(), source.data.end());
    struct Step
    {
        uint64_t offset;
        cFileBase::eFilePosStart origin;
        uint32_t position; // where the next read starts
    };
    const Step kSteps[] = {
        {900, cFileBase::eFilePosBegin, 900},                            // inside the window
        {70000, cFileBase::eFilePosBegin, 70000},                        // forward: inflate and discard
        {10, cFileBase::eFilePosBegin, 10},                              // back out of the window: restart
        {static_cast<uint64_t>(-10), cFileBase::eFilePosEnd, 99990},
        {static_cast<uint64_t>(-50000), cFileBase::eFilePosCurrent, 50000},
        {0, cFileBase::eFilePosBegin, 0},
        {500000, cFileBase::eFilePosBegin, 100000},                      // past the end stops at the end
    };
    ReadAt(file, 1000);
    for (const Step& s : kSteps)
    {
        file->SetFilePointer(s.offset, s.origin);
        EXPECT_EQ(file->GetFilePointer(), s.position) << s.offset;
        const std::string got = ReadAt(file, 100);
        EXPECT_EQ(got, expected.substr(s.position, 100)) << s.offset;
    }
    file->Release();
}

TEST(cZipFileDeflated, EmptyEntryAndDamagedStreamsDeliverNothingMore)
{
    Source empty(0);
    auto* none = new cZipFileDeflated(empty.file, empty.params);
    EXPECT_EQ(ReadAt(none, 10), "");
    none->Release();

    // The stream claims more than it holds: reading stops short and the entry fails.
    Source source(5000);
    Orn::cZipBase::sZipParams longer = source.params;
    longer.m_UncompressedSize = 9000;
    auto* tooLong = new cZipFileDeflated(source.file, longer);
    EXPECT_EQ(ReadAt(tooLong, 9000).size(), 5000u);
    EXPECT_TRUE(tooLong->Failed());
    EXPECT_EQ(Orn::cMemoryFile::FromFile(tooLong), nullptr);
    tooLong->Release();

    // Garbage instead of a stream.
    Orn::cMemoryFile* garbage = MemoryFileOf(Bytes(64, 0xFF));
    Orn::cZipBase::sZipParams params;
    params.m_CompressedSize = 64;
    params.m_UncompressedSize = 1000;
    auto* broken = new cZipFileDeflated(garbage, params);
    EXPECT_LT(ReadAt(broken, 1000).size(), 1000u);
    EXPECT_TRUE(broken->Failed());
    broken->Release();
    garbage->Release();
}

// With an expected CRC-32 the read that reaches the end fails when the bytes do not match,
// however the entry was read up to there; the right CRC changes nothing.
TEST(cZipFileDeflated, ChecksTheCrcOnceTheEndIsProduced)
{
    Source source(200000); // four output buffers, the last one short
    const uint32_t crc = static_cast<uint32_t>(crc32(0, source.data.data(), static_cast<uInt>(source.data.size())));
    const std::string expected(source.data.begin(), source.data.end());
    struct Case
    {
        uint32_t crc;
        uint32_t seekFirst; // read this far, then seek back to the start (0: no seek)
        bool good;
    };
    const Case kCases[] = {
        {crc, 0, true}, {crc, 70000, true}, {crc ^ 1u, 0, false}, {crc ^ 0x80000000u, 70000, false},
    };
    for (const Case& c : kCases)
    {
        auto* file = new cZipFileDeflated(source.file, source.params);
        file->ExpectCrc32(c.crc);
        if (c.seekFirst != 0)
        {
            EXPECT_TRUE(ReadAt(file, c.seekFirst) == expected.substr(0, c.seekFirst)) << c.crc;
            file->SetFilePointer(0, cFileBase::eFilePosBegin);
        }
        std::string all;
        for (std::string chunk = ReadAt(file, 7000); !chunk.empty(); chunk = ReadAt(file, 7000))
            all += chunk;
        EXPECT_EQ(file->Failed(), !c.good) << c.crc;
        EXPECT_EQ(file->CrcMismatch(), !c.good) << c.crc;
        if (c.good)
        {
            EXPECT_TRUE(all == expected) << all.size();
        }
        else
        {
            // Short of the end, and what came was the stream's own bytes.
            EXPECT_LT(all.size(), expected.size()) << c.crc;
            EXPECT_TRUE(all == expected.substr(0, all.size())) << c.crc;
        }
        // Read again whole from the start (a restart): the same verdict.
        Orn::cMemoryFile* whole = Orn::cMemoryFile::FromFile(file);
        EXPECT_EQ(whole == nullptr, !c.good) << c.crc;
        Orn::SafeRelease(whole);
        file->Release();
    }

    // Nothing is produced for an empty entry: its CRC-32 must be 0.
    Source empty(0);
    for (uint32_t emptyCrc : {0u, 1u})
    {
        auto* file = new cZipFileDeflated(empty.file, empty.params);
        file->ExpectCrc32(emptyCrc);
        EXPECT_EQ(file->Failed(), emptyCrc != 0);
        EXPECT_EQ(file->CrcMismatch(), emptyCrc != 0);
        EXPECT_EQ(ReadAt(file, 10), "");
        file->Release();
    }
}

TEST(cFileInFile, SliceIsClampedToItsStretch)
{
    Bytes bytes(200);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    Orn::cMemoryFile* inner = MemoryFileOf(bytes);
    auto* slice = new Orn::cFileInFile(inner, 100, 10); // takes over the reference
    EXPECT_EQ(slice->Size(), 10u);
    EXPECT_EQ(slice->GetFilePointer(), 0u);
    const std::string all = ReadAt(slice, 50);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(static_cast<uint8_t>(all[0]), 100);
    slice->SetFilePointer(static_cast<uint64_t>(-2), cFileBase::eFilePosEnd);
    EXPECT_EQ(inner->GetFilePointer(), 108u);
    EXPECT_EQ(ReadAt(slice, 50).size(), 2u);
    slice->Release();
}
