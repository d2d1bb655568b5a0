#include "FsTestSupport.h"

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
Bytes Pattern(size_t size, uint32_t seed)
{
    Bytes bytes(size);
    uint32_t x = seed;
    for (auto& b : bytes)
    {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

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

void PutU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t GetU16(const Bytes& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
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
    size_t central = GetU32(image, eocd + 16);
    for (uint16_t i = 0; i < GetU16(image, eocd + 10); ++i)
    {
        const size_t local = GetU32(image, central + 42);
        entries.push_back({central, local, local + 30 + GetU16(image, local + 26) + GetU16(image, local + 28)});
        central += 46 + GetU16(image, central + 28) + GetU16(image, central + 30) + GetU16(image, central + 32);
    }
    return entries;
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
        const Bytes image = Pattern(size, static_cast<uint32_t>(size));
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
    const Bytes atLimit = Pattern(262144, 2);
    const Bytes aboveLimit = Pattern(262145, 3);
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
    ASSERT_EQ(GetU16(good, Layout(good)[1].central + 10), 8); // deflated
    const size_t eocd = good.size() - 22;
    const uint32_t cdOffset = GetU32(good, eocd + 16);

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
        PutU32(b, eocd + 12, 0xFFFFFF00u); // directory size larger than the package
        cases.push_back({"directory size", b, "central directory"});
    }
    {
        Bytes b = good;
        PutU32(b, cdOffset + 42, 0x7FFFFFF0u); // local header offset past the end
        cases.push_back({"local offset", b, "past the end"});
    }
    {
        Bytes b = good;
        PutU32(b, cdOffset + 20, 0x7FFFFFF0u); // compressed size past the end
        cases.push_back({"entry size", b, "past the end"});
    }
    {
        Bytes b = good;
        // The second record's uncompressed size: far more than its deflated bytes can hold.
        const size_t second = cdOffset + 46 + 7;
        PutU32(b, second + 24, 0x7FFFFFF0u);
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
    ASSERT_EQ(GetU16(image, Layout(image)[1].central + 10), 8); // deflated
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
    const Bytes copy = Pattern(1000, 11);
    const Bytes slice = Pattern(Orn::cZipArchiveImpl::kMaxCopiedStoredEntry + 1000, 12);
    const Bytes deflated = Compressible(100000, 13);
    cPackageWriter writer;
    writer.AddEntry("good.txt", ToBytes("good"), false);
    writer.AddEntry("copy.bin", copy, false);
    writer.AddEntry("slice.bin", slice, false);
    writer.AddEntry("deflated.txt", deflated, true);
    writer.AddEntry("empty.txt", Bytes(), false);
    const Bytes good = Image(writer);
    const std::vector<EntryLayout> at = Layout(good);
    ASSERT_EQ(GetU16(good, at[3].central + 10), 8);

    // A byte of the deflate stream whose change still inflates to the full size, with other
    // bytes: the damage that only the CRC can tell.
    size_t silent = 0;
    const uint32_t packedSize = GetU32(good, at[3].central + 20);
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
