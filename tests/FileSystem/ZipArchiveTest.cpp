#include "FsTestSupport.h"

#include "ZipArchive/RawDeflate.h"
#include "ZipArchive/cFileInFile.h"
#include "ZipArchive/cPackageWriter.h"
#include "ZipArchive/cZipArchive.h"

#include <zlib.h>

#include <cstring>

using namespace FsTest;
using Orn::cFileBase;
using Orn::cPackageWriter;
using Orn::tString;

namespace
{
// Text-like bytes that deflate well: words drawn from a small vocabulary.
Bytes Compressible(size_t size, uint32_t seed)
{
    static const char* const kWords[] = {"ship ", "hull ", "radar ", "torpedo ", "wing ", "flak ", "\n"};
    Bytes bytes;
    uint32_t x = seed;
    while (bytes.size() < size)
    {
        x = x * 1664525u + 1013904223u;
        const char* word = kWords[(x >> 24) % 7];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
    }
    bytes.resize(size);
    return bytes;
}

std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

void PutU16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutZipU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetZipU32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t GetZipU16(const Bytes& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

void Append16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Append32(Bytes& b, uint32_t v)
{
    Append16(b, v & 0xFFFF);
    Append16(b, v >> 16);
}

void Append64(Bytes& b, uint64_t v)
{
    Append32(b, static_cast<uint32_t>(v));
    Append32(b, static_cast<uint32_t>(v >> 32));
}

// Where one entry's headers and data lie in an image without prefix or comment.
struct EntryLayout
{
    size_t central;
    size_t local;
    size_t data;
};

std::vector<EntryLayout> Layout(const Bytes& image)
{
    const size_t eocd = image.size() - 22;
    std::vector<EntryLayout> entries;
    size_t central = GetZipU32(image, eocd + 16);
    for (uint16_t i = 0; i < GetZipU16(image, eocd + 10); ++i)
    {
        const size_t local = GetZipU32(image, central + 42);
        entries.push_back({central, local, local + 30 + GetZipU16(image, local + 26) + GetZipU16(image, local + 28)});
        central += 46 + GetZipU16(image, central + 28) + GetZipU16(image, central + 30) + GetZipU16(image, central + 32);
    }
    return entries;
}

struct StreamedEntry
{
    std::string name;
    Bytes data;
    bool deflate;
};

// An archive as zip tools write it to a stream: sizes unknown when each local header is
// written (all ones, a zip64 extra field, a data descriptor with 8-byte sizes behind the data),
// then a central directory of plain 32-bit values, a zip64 end record and its locator, and the
// regular end record. prefix: bytes put before the archive, its offsets left unchanged (as a
// self-extracting stub does). entriesInZip64: what the zip64 record claims.
Bytes StreamedZip(const std::vector<StreamedEntry>& entries, size_t prefix = 0, uint64_t entriesInZip64 = ~0ull)
{
    Bytes out;
    std::vector<uint32_t> offsets;
    std::vector<Bytes> stored;
    for (const StreamedEntry& e : entries)
    {
        Bytes packed = e.data;
        if (e.deflate)
        {
            EXPECT_TRUE(Orn::RawDeflate(e.data.data(), e.data.size(), packed));
        }
        offsets.push_back(static_cast<uint32_t>(out.size()));
        Append32(out, 0x04034B50);
        Append16(out, 45);
        Append16(out, 0x0008); // sizes and CRC follow the data
        Append16(out, e.deflate ? 8 : 0);
        Append32(out, 0x5D915B34); // time and date
        Append32(out, 0);
        Append32(out, 0xFFFFFFFFu);
        Append32(out, 0xFFFFFFFFu);
        Append16(out, static_cast<uint32_t>(e.name.size()));
        Append16(out, 20);
        out.insert(out.end(), e.name.begin(), e.name.end());
        Append16(out, 0x0001); // zip64 extra field: sizes still unknown
        Append16(out, 16);
        Append64(out, 0);
        Append64(out, 0);
        out.insert(out.end(), packed.begin(), packed.end());
        Append32(out, 0x08074B50);
        Append32(out, static_cast<uint32_t>(crc32(0, e.data.data(), static_cast<uInt>(e.data.size()))));
        Append64(out, packed.size());
        Append64(out, e.data.size());
        stored.push_back(std::move(packed));
    }
    const size_t centralOffset = out.size();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const StreamedEntry& e = entries[i];
        Append32(out, 0x02014B50);
        Append16(out, 0x031E);
        Append16(out, 45);
        Append16(out, 0x0008);
        Append16(out, e.deflate ? 8 : 0);
        Append32(out, 0x5D915B34);
        Append32(out, static_cast<uint32_t>(crc32(0, e.data.data(), static_cast<uInt>(e.data.size()))));
        Append32(out, static_cast<uint32_t>(stored[i].size()));
        Append32(out, static_cast<uint32_t>(e.data.size()));
        Append16(out, static_cast<uint32_t>(e.name.size()));
        Append16(out, 0);
        Append16(out, 0);
        Append16(out, 0);
        Append16(out, 0);
        Append32(out, 0x81A40000u);
        Append32(out, offsets[i]);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const size_t centralSize = out.size() - centralOffset;
    const size_t zip64Record = out.size();
    Append32(out, 0x06064B50);
    Append64(out, 44);
    Append16(out, 0x031E);
    Append16(out, 45);
    Append32(out, 0);
    Append32(out, 0);
    const uint64_t count = entriesInZip64 != ~0ull ? entriesInZip64 : entries.size();
    Append64(out, count);
    Append64(out, count);
    Append64(out, centralSize);
    Append64(out, centralOffset);
    Append32(out, 0x07064B50);
    Append32(out, 0);
    Append64(out, zip64Record);
    Append32(out, 1);
    Append32(out, 0x06054B50);
    Append16(out, 0);
    Append16(out, 0);
    Append16(out, static_cast<uint32_t>(count & 0xFFFF));
    Append16(out, static_cast<uint32_t>(count & 0xFFFF));
    Append32(out, static_cast<uint32_t>(centralSize));
    Append32(out, static_cast<uint32_t>(centralOffset));
    Append16(out, 0);
    out.insert(out.begin(), prefix, '#');
    return out;
}

class ZipArchiveTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        MountStore();
        m_Fs->RegisterArchiveHandler(Orn::cZipArchiveHandler::InstancePtr());
    }
    // Stores a scrambled package and mounts it; null when the mount is refused.
    Orn::cFileArchive* MountPackage(const Bytes& image, const char* name = "main.opkg", int32_t priority = 1000)
    {
        Store(name, cPackageWriter::Scramble(image));
        return m_Fs->Mount(name, ".", priority, false, -1);
    }
    // Whether the name opens; a file that does is released at once.
    bool Opens(const char* name)
    {
        Orn::Mac_cFile* file = m_Fs->Open(name, cFileBase::eOpenExisting);
        Orn::SafeRelease(file);
        return file != nullptr;
    }
    Bytes Image(cPackageWriter& writer)
    {
        Bytes image;
        EXPECT_TRUE(writer.BuildImage(image));
        return image;
    }
};
} // namespace

TEST_F(ZipArchiveTest, ScrambleIsReversibleAndBlockwise)
{
    for (size_t size : {0u, 1u, 4095u, 4096u, 4097u, 12000u})
    {
        const Bytes image = Noise(size, static_cast<uint32_t>(size));
        const Bytes stored = cPackageWriter::Scramble(image);
        EXPECT_EQ(cPackageWriter::Unscramble(stored), image) << size;
        if (size > 16)
        {
            EXPECT_NE(stored, image);
        }
    }
}

TEST_F(ZipArchiveTest, EntriesStoredDeflatedAndAcrossTheSliceBoundary)
{
    const Bytes small = ToBytes("-- inputs\nreturn {}\n");
    const Bytes big = Compressible(100000, 1);
    const Bytes atLimit = Noise(262144, 2);
    const Bytes aboveLimit = Noise(262145, 3);
    cPackageWriter writer;
    writer.AddEntry("scripts/datatables/inputs.lua", small, false);
    writer.AddEntry("models/ship.omod", big, true);
    writer.AddEntry("limit.bin", atLimit, false);
    writer.AddEntry("slice.bin", aboveLimit, false);
    writer.AddEntry("after.bin", ToBytes("AFTER"), false, 40); // local extra longer than central
    Orn::cFileArchive* archive = MountPackage(Image(writer));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(static_cast<Orn::cZipArchive*>(archive)->GetImpl().Entries()[1].m_Method, 8);

    EXPECT_EQ(OpenText("Scripts/DataTables/Inputs.LUA"), Text(small));
    EXPECT_EQ(OpenText("models/ship.omod"), Text(big));
    EXPECT_EQ(OpenText("after.bin"), "AFTER");

    Orn::Mac_cFile* copy = m_Fs->Open("limit.bin", cFileBase::eOpenExisting);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsKindOf(Orn::cMemoryFile::TypeID()));
    EXPECT_EQ(ReadAll(copy), Text(atLimit));
    copy->Release();

    Orn::Mac_cFile* slice = m_Fs->Open("slice.bin", cFileBase::eOpenExisting);
    ASSERT_NE(slice, nullptr);
    EXPECT_FALSE(slice->IsKindOf(Orn::cMemoryFile::TypeID()));
    EXPECT_STREQ(slice->GetTypeName(), "cFile");
    EXPECT_EQ(slice->Size(), 262145u);
    EXPECT_EQ(ReadAll(slice), Text(aboveLimit)); // clamped: the next entry's bytes never follow
    slice->SetFilePointer(static_cast<uint64_t>(-2), cFileBase::eFilePosEnd);
    EXPECT_EQ(slice->GetFilePointer(), 262143u);
    char tail[8];
    uint32_t got = 0;
    slice->Read(tail, 8, &got);
    EXPECT_EQ(got, 2u);
    slice->Release();

    EXPECT_EQ(m_Fs->Open("slice.bin", cFileBase::Mode(cFileBase::eOpenWrite | cFileBase::eCreateAlways)), nullptr);
    EXPECT_FALSE(m_Fs->GetFileTime("slice.bin").IsDate());
}

TEST_F(ZipArchiveTest, CommentAndEmptyPackagesMount)
{
    cPackageWriter withComment;
    withComment.AddEntry("a.txt", ToBytes("A"), false);
    withComment.SetComment("built by the packer");
    EXPECT_NE(MountPackage(Image(withComment), "c.opkg"), nullptr);
    EXPECT_EQ(OpenText("a.txt"), "A");

    cPackageWriter empty;
    const Bytes image = Image(empty);
    ASSERT_EQ(image.size(), 22u);
    Orn::cFileArchive* archive = MountPackage(image, "empty.opkg");
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(static_cast<Orn::cZipArchive*>(archive)->GetImpl().Entries().empty());
}

TEST_F(ZipArchiveTest, ListingFiltersFolderAndExtension)
{
    cPackageWriter writer;
    for (const char* name : {"lockit/english.lng", "lockit/german.lng", "lockit/sub/x.lng", "lockitx/y.lng", "lockit/a.lan"})
        writer.AddEntry(name, ToBytes("x"), false);
    ASSERT_NE(MountPackage(Image(writer)), nullptr);
    const auto flat = m_Fs->FindFiles("lockit", ".lng", false);
    EXPECT_EQ(std::vector<tString<char>>(flat.begin(), flat.end()).size(), 2u);
    const auto deep = m_Fs->FindFiles("Lockit\\", "lng", true);
    std::vector<std::string> names;
    for (const auto& n : deep)
        names.push_back(n.GetText());
    EXPECT_EQ(names, (std::vector<std::string>{"lockit/english.lng", "lockit/german.lng", "lockit/sub/x.lng"}));
}

TEST_F(ZipArchiveTest, MalformedPackagesAreRefusedAtMount)
{
    cPackageWriter writer;
    writer.AddEntry("one.txt", ToBytes("first entry"), false);
    writer.AddEntry("two.txt", Compressible(5000, 9), true);
    const Bytes good = Image(writer);
    ASSERT_EQ(GetZipU16(good, Layout(good)[1].central + 10), 8); // deflated
    const size_t eocd = good.size() - 22;
    const uint32_t cdOffset = GetZipU32(good, eocd + 16);

    struct Case
    {
        const char* what;
        Bytes image;
        const char* logged;
    };
    std::vector<Case> cases;
    {
        Bytes b = good;
        b[eocd] = 'X'; // no end-of-central-directory record
        cases.push_back({"missing end record", b, "no end-of-central-directory"});
    }
    {
        Bytes b = good;
        PutU16(b, eocd + 10, 900); // more entries than the directory holds
        cases.push_back({"entry count", b, "entry count"});
    }
    {
        Bytes b = good;
        PutZipU32(b, eocd + 12, 0xFFFFFF00u); // directory size larger than the package
        cases.push_back({"directory size", b, "central directory"});
    }
    {
        Bytes b = good;
        PutZipU32(b, cdOffset + 42, 0x7FFFFFF0u); // local header offset past the end
        cases.push_back({"local offset", b, "past the end"});
    }
    {
        Bytes b = good;
        PutZipU32(b, cdOffset + 20, 0x7FFFFFF0u); // compressed size past the end
        cases.push_back({"entry size", b, "past the end"});
    }
    {
        Bytes b = good;
        // The second record's uncompressed size: far more than its deflated bytes can hold.
        const size_t second = cdOffset + 46 + 7;
        PutZipU32(b, second + 24, 0x7FFFFFF0u);
        cases.push_back({"inflated size", b, "does not fit its compressed data"});
    }
    {
        Bytes b = good;
        PutU16(b, cdOffset + 28, 60000); // name length runs off the directory
        cases.push_back({"truncated record", b, "truncated"});
    }
    {
        Bytes b(good.begin(), good.begin() + cdOffset + 20); // truncated table of contents
        b.insert(b.end(), good.begin() + eocd, good.end());
        cases.push_back({"truncated directory", b, "central directory"});
    }
    int n = 0;
    for (const Case& c : cases)
    {
        m_Log.clear();
        const std::string name = "bad" + std::to_string(n++) + ".opkg";
        const size_t mountsBefore = m_Fs->GetMountTable().size();
        EXPECT_EQ(MountPackage(c.image, name.c_str()), nullptr) << c.what;
        EXPECT_EQ(m_Fs->GetMountTable().size(), mountsBefore) << c.what;
        EXPECT_TRUE(LogHas("refused package")) << c.what;
        EXPECT_TRUE(LogHas(c.logged)) << c.what << ": " << (m_Log.empty() ? "" : m_Log.back());
        EXPECT_FALSE(m_Fs->FileExists("one.txt")) << c.what;
    }
}

TEST_F(ZipArchiveTest, FailedInflateIsAFailedOpen)
{
    cPackageWriter writer;
    writer.AddEntry("good.txt", ToBytes("good"), false);
    writer.AddEntry("bad.bin", Compressible(3000, 4), true);
    Bytes image = Image(writer);
    ASSERT_EQ(GetZipU16(image, Layout(image)[1].central + 10), 8); // deflated
    // The deflated data follows the second local header (30 bytes + name).
    const size_t second = 30 + 8 + 4;
    const size_t data = second + 30 + 7;
    for (size_t i = data; i < data + 40; ++i)
        image[i] = 0xFF;
    ASSERT_NE(MountPackage(image), nullptr);
    EXPECT_EQ(OpenText("good.txt"), "good");
    m_Log.clear();
    EXPECT_EQ(m_Fs->Open("bad.bin", cFileBase::eOpenExisting), nullptr);
    EXPECT_TRUE(LogHas("does not inflate"));
}

// The ciphertext of an encrypted entry is never handed over as its content, whichever header
// carries the flag; the package's other entries stay readable.
TEST_F(ZipArchiveTest, EncryptedEntriesDoNotOpenAndAreNamedInTheLog)
{
    cPackageWriter writer;
    writer.AddEntry("plain.txt", ToBytes("plain"), false);
    writer.AddEntry("central.bin", Compressible(4000, 2), true);
    writer.AddEntry("local.txt", ToBytes("flag in the local header only"), false);
    Bytes image = Image(writer);
    const std::vector<EntryLayout> at = Layout(image);
    image[at[1].central + 8] |= 0x01;
    image[at[1].local + 6] |= 0x01;
    image[at[2].local + 6] |= 0x01;
    ASSERT_NE(MountPackage(image), nullptr);
    for (const char* name : {"central.bin", "local.txt"})
    {
        m_Log.clear();
        EXPECT_TRUE(m_Fs->FileExists(name)) << name;
        EXPECT_FALSE(Opens(name)) << name;
        EXPECT_TRUE(LogHas(std::string("\"") + name + "\" is encrypted")) << name;
    }
    EXPECT_EQ(OpenText("plain.txt"), "plain");
}

// Bytes that do not match their CRC-32 never reach a reader: stored copies, stored slices and
// deflated entries alike, whether the data or the recorded CRC is what was damaged.
TEST_F(ZipArchiveTest, EntriesFailingTheirCrcDoNotOpen)
{
    const Bytes copy = Noise(1000, 11);
    const Bytes slice = Noise(Orn::cZipArchiveImpl::kMaxCopiedStoredEntry + 1000, 12);
    const Bytes deflated = Compressible(100000, 13);
    cPackageWriter writer;
    writer.AddEntry("good.txt", ToBytes("good"), false);
    writer.AddEntry("copy.bin", copy, false);
    writer.AddEntry("slice.bin", slice, false);
    writer.AddEntry("deflated.txt", deflated, true);
    writer.AddEntry("empty.txt", Bytes(), false);
    const Bytes good = Image(writer);
    const std::vector<EntryLayout> at = Layout(good);
    ASSERT_EQ(GetZipU16(good, at[3].central + 10), 8);

    // A byte of the deflate stream whose change still inflates to the full size, with other
    // bytes: the damage that only the CRC can tell.
    size_t silent = 0;
    const uint32_t packedSize = GetZipU32(good, at[3].central + 20);
    for (size_t i = at[3].data + packedSize / 2; i < at[3].data + packedSize && silent == 0; ++i)
    {
        Bytes probe(good.begin() + at[3].data, good.begin() + at[3].data + packedSize);
        probe[i - at[3].data] ^= 0x10;
        z_stream stream{};
        Bytes out(deflated.size());
        inflateInit2(&stream, -15);
        stream.next_in = probe.data();
        stream.avail_in = static_cast<uInt>(probe.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&stream, Z_FINISH);
        if ((result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR) && stream.avail_out == 0 &&
            out != deflated)
            silent = i;
        inflateEnd(&stream);
    }
    ASSERT_NE(silent, 0u);

    struct Case
    {
        const char* name;
        size_t byte;   // the image byte to change
        uint8_t flip;  // XOR mask
    };
    const Case kCases[] = {
        {"copy.bin", at[1].data + 500, 0x01},
        {"copy.bin", at[1].central + 16, 0x80},
        {"slice.bin", at[2].data + slice.size() - 1, 0x40},
        {"slice.bin", at[2].central + 19, 0x01},
        {"deflated.txt", silent, 0x10},
        {"deflated.txt", at[3].central + 17, 0x02},
        {"empty.txt", at[4].central + 16, 0x01},
    };
    int n = 0;
    for (const Case& c : kCases)
    {
        Bytes image = good;
        image[c.byte] ^= c.flip;
        const std::string package = "crc" + std::to_string(n++) + ".opkg";
        ASSERT_NE(MountPackage(image, package.c_str(), 1000 + n), nullptr) << package;
        for (int attempt = 0; attempt < 2; ++attempt) // a failed check is not remembered as passed
        {
            m_Log.clear();
            EXPECT_FALSE(Opens(c.name)) << c.name << " at " << c.byte;
            EXPECT_TRUE(LogHas(std::string("\"") + c.name + "\" fails its CRC-32 check")) << c.name;
        }
        EXPECT_EQ(OpenText("good.txt"), "good") << package;
        m_Fs->Unmount(package.c_str(), ".");
    }

    // Undamaged, each opens (twice: the second open takes the remembered check).
    ASSERT_NE(MountPackage(good, "intact.opkg"), nullptr);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        EXPECT_EQ(OpenText("copy.bin"), Text(copy));
        EXPECT_EQ(OpenText("slice.bin"), Text(slice));
        EXPECT_EQ(OpenText("deflated.txt"), Text(deflated));
        EXPECT_EQ(OpenText("empty.txt"), "");
    }
}

// Streaming zip tools put a zip64 end record and its locator before the regular end record;
// the archive is read from the regular record, with or without bytes before the archive.
TEST_F(ZipArchiveTest, Zip64EndRecordsBeforeAValidEndRecordAreRead)
{
    const Bytes text = Compressible(70000, 21);
    const Bytes noise = Noise(3000, 22);
    const std::vector<StreamedEntry> entries = {
        {"scripts/mission.lua", text, true}, {"noise.bin", noise, false}, {"empty.txt", Bytes(), false}};
    for (size_t prefix : {size_t(0), size_t(100)})
    {
        const std::string package = "streamed" + std::to_string(prefix) + ".opkg";
        m_Log.clear();
        Orn::cFileArchive* archive = MountPackage(StreamedZip(entries, prefix), package.c_str());
        ASSERT_NE(archive, nullptr) << prefix << ": " << (m_Log.empty() ? "" : m_Log.back());
        EXPECT_EQ(static_cast<Orn::cZipArchive*>(archive)->GetImpl().Entries().size(), 3u);
        EXPECT_EQ(OpenText("scripts/mission.lua"), Text(text)) << prefix;
        EXPECT_EQ(OpenText("noise.bin"), Text(noise)) << prefix;
        EXPECT_EQ(OpenText("empty.txt"), "") << prefix;
        m_Fs->Unmount(package.c_str(), ".");
    }
}

// An archive that needs its zip64 values is refused as such, never read from truncated fields.
TEST_F(ZipArchiveTest, Zip64ArchivesAreRefused)
{
    cPackageWriter writer;
    writer.AddEntry("one.txt", ToBytes("first entry"), false);
    writer.AddEntry("two.txt", Compressible(5000, 9), true);
    const Bytes good = Image(writer);
    const size_t eocd = good.size() - 22;
    const std::vector<EntryLayout> at = Layout(good);
    const std::vector<StreamedEntry> streamed = {{"one.txt", ToBytes("first entry"), false}};

    struct Case
    {
        const char* what;
        Bytes image;
        const char* logged;
    };
    std::vector<Case> cases;
    auto mutated = [&](size_t field, uint32_t value, int width) {
        Bytes b = good;
        if (width == 2)
            PutU16(b, field, static_cast<uint16_t>(value));
        else
            PutZipU32(b, field, value);
        return b;
    };
    cases.push_back({"entries on this disk", mutated(eocd + 8, 0xFFFF, 2), "zip64 not supported"});
    cases.push_back({"total entries", mutated(eocd + 10, 0xFFFF, 2), "zip64 not supported"});
    cases.push_back({"directory size", mutated(eocd + 12, 0xFFFFFFFFu, 4), "zip64 not supported"});
    cases.push_back({"directory offset", mutated(eocd + 16, 0xFFFFFFFFu, 4), "zip64 not supported"});
    cases.push_back({"compressed size", mutated(at[1].central + 20, 0xFFFFFFFFu, 4), "zip64 not supported"});
    cases.push_back({"uncompressed size", mutated(at[0].central + 24, 0xFFFFFFFFu, 4), "zip64 not supported"});
    cases.push_back({"local header offset", mutated(at[1].central + 42, 0xFFFFFFFFu, 4), "zip64 not supported"});
    // 65,537 entries: the regular record's count wrapped to 1.
    cases.push_back({"zip64 record disagrees", StreamedZip(streamed, 0, 65537), "zip64 not supported"});
    {
        Bytes b = StreamedZip(streamed);
        b[b.size() - 22 - 20 - 56] = 'X'; // the zip64 record's signature
        cases.push_back({"zip64 record missing", b, "zip64 end record does not match its locator"});
    }
    int n = 0;
    for (const Case& c : cases)
    {
        m_Log.clear();
        const std::string name = "big" + std::to_string(n++) + ".opkg";
        EXPECT_EQ(MountPackage(c.image, name.c_str()), nullptr) << c.what;
        EXPECT_TRUE(LogHas("refused package")) << c.what;
        EXPECT_TRUE(LogHas(c.logged)) << c.what << ": " << (m_Log.empty() ? "" : m_Log.back());
        EXPECT_FALSE(m_Fs->FileExists("one.txt")) << c.what;
    }
}

// Methods other than stored and deflated (bzip2, LZMA, ...) are named when an open is refused;
// their size ratio is no sign of damage, so the package still mounts.
TEST_F(ZipArchiveTest, UnsupportedMethodsAreNamed)
{
    cPackageWriter writer;
    writer.AddEntry("good.txt", ToBytes("good"), false);
    writer.AddEntry("other.bin", Compressible(3000, 6), true);
    const Bytes good = Image(writer);
    const std::vector<EntryLayout> at = Layout(good);
    for (uint16_t method : {1, 12, 14, 99})
    {
        Bytes image = good;
        PutU16(image, at[1].central + 10, method);
        PutU16(image, at[1].local + 8, method);
        PutZipU32(image, at[1].central + 24, 0x7FFFFFF0u); // more than deflate could give
        const std::string package = "method" + std::to_string(method) + ".opkg";
        ASSERT_NE(MountPackage(image, package.c_str(), 1000 + method), nullptr) << method;
        m_Log.clear();
        EXPECT_FALSE(Opens("other.bin")) << method;
        EXPECT_TRUE(LogHas("\"other.bin\" has unsupported method " + std::to_string(method)))
            << method << ": " << (m_Log.empty() ? "" : m_Log.back());
        EXPECT_FALSE(LogHas("does not inflate")) << method;
        EXPECT_EQ(OpenText("good.txt"), "good");
        m_Fs->Unmount(package.c_str(), ".");
    }
}
