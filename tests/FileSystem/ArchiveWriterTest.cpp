// The two archive writers: an entry is deflated only where that makes it smaller, no two entries
// share a name once the file system folds it, and the package writer marks UTF-8 names.
#include "FsTestSupport.h"

#include "ZipArchive/cPackageWriter.h"
#include "ZipArchive/cPakArchive.h"
#include "ZipArchive/cPakWriter.h"
#include "ZipArchive/cZipArchive.h"

#include <functional>
#include <iterator>

using namespace FsTest;
using Orn::cPackageWriter;
using Orn::cPakWriter;

namespace
{
Bytes Repetitive(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>("hull radar flak "[i % 16]);
    return bytes;
}

uint16_t GetU16(const Bytes& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t GetU32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// One central-directory record of a package image (no comment after the end record).
struct CentralRecord
{
    std::string name;
    uint16_t flags;
    uint16_t localFlags;
    uint16_t method;
    uint32_t compressedSize;
    uint32_t size;
};

std::vector<CentralRecord> CentralRecords(const Bytes& image)
{
    const size_t eocd = image.size() - 22;
    std::vector<CentralRecord> records;
    size_t at = GetU32(image, eocd + 16);
    for (uint16_t i = 0; i < GetU16(image, eocd + 10); ++i)
    {
        const uint16_t nameLength = GetU16(image, at + 28);
        const size_t local = GetU32(image, at + 42);
        records.push_back({std::string(image.begin() + at + 46, image.begin() + at + 46 + nameLength),
                           GetU16(image, at + 8), GetU16(image, local + 6), GetU16(image, at + 10),
                           GetU32(image, at + 20), GetU32(image, at + 24)});
        at += 46 + nameLength + GetU16(image, at + 30) + GetU16(image, at + 32);
    }
    return records;
}

class ArchiveWriterTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        MountStore();
        m_Fs->RegisterArchiveHandler(Orn::cZipArchiveHandler::InstancePtr());
        m_Fs->RegisterArchiveHandler(Orn::cPakArchiveHandler::InstancePtr());
    }
    Orn::cFileArchive* MountBytes(const std::string& name, const Bytes& bytes)
    {
        Store(name, bytes);
        return m_Fs->Mount(name.c_str(), ".", 1000, false, -1);
    }
};
} // namespace

// Two names that the file system folds to one would give two entries of which only the first
// could ever be opened: the second is refused, naming both, and the first stays whole.
TEST_F(ArchiveWriterTest, NamesThatFoldToOneAreRefusedNamingBoth)
{
    struct Case
    {
        const char* first;
        const char* second;
    };
    const Case kCases[] = {
        {"Scripts/Mission.lua", "scripts/mission.lua"},
        {"models\\ship.omod", "models/ship.omod"},
        {"MODELS\\Ship.OMOD", "models/ship.omod"},
        {" readme.txt", "readme.txt"},
        {"readme.txt", "readme.txt "},
    };
    int n = 0;
    for (const Case& c : kCases)
    {
        cPackageWriter package;
        cPakWriter pak;
        const std::function<bool(const char*, const Bytes&)> adds[] = {
            [&](const char* name, const Bytes& data) { return package.AddEntry(name, data, false); },
            [&](const char* name, const Bytes& data) { return pak.AddEntry(name, data, false); },
        };
        const std::function<std::string()> errors[] = {[&] { return std::string(package.LastError()); },
                                                        [&] { return std::string(pak.LastError()); }};
        for (int w = 0; w < 2; ++w)
        {
            EXPECT_TRUE(adds[w](c.first, ToBytes("first"))) << w << ": " << c.first;
            EXPECT_TRUE(adds[w]("other.txt", ToBytes("other"))) << w;
            EXPECT_FALSE(adds[w](c.second, ToBytes("second"))) << w << ": " << c.second;
            const std::string error = errors[w]();
            EXPECT_NE(error.find(std::string("\"") + c.first + "\""), std::string::npos) << w << ": " << error;
            EXPECT_NE(error.find(std::string("\"") + c.second + "\""), std::string::npos) << w << ": " << error;
        }

        // What was written holds the first entry and the other one, nothing of the refused one.
        Bytes packageBytes, pakBytes;
        ASSERT_TRUE(package.Build(packageBytes));
        ASSERT_TRUE(pak.Build(pakBytes));
        const std::vector<CentralRecord> records = CentralRecords(cPackageWriter::Unscramble(packageBytes));
        ASSERT_EQ(records.size(), 2u) << c.first;
        EXPECT_EQ(records[0].name, c.first);
        EXPECT_EQ(records[1].name, "other.txt");
        const std::string pakName = "fold" + std::to_string(n++) + ".opak";
        auto* opak = static_cast<Orn::cPakArchive*>(MountBytes(pakName, pakBytes));
        ASSERT_NE(opak, nullptr) << c.first;
        ASSERT_EQ(opak->GetTOC().size(), 2u) << c.first;
        EXPECT_EQ(std::string(opak->GetTOC()[0].m_Name.GetText()), c.first);
        EXPECT_EQ(OpenText("other.txt"), "other");
        EXPECT_TRUE(m_Fs->Unmount(pakName.c_str(), "."));
    }

    // Names that stay apart after folding are all kept.
    cPackageWriter package;
    cPakWriter pak;
    for (const char* name : {"a.txt", "a.txt2", "a/b.txt", "a_b.txt", "ab.txt"})
    {
        EXPECT_TRUE(package.AddEntry(name, ToBytes(name), false)) << package.LastError();
        EXPECT_TRUE(pak.AddEntry(name, ToBytes(name), false)) << pak.LastError();
    }
}

// Deflate is used only where it makes an entry smaller; otherwise the entry is stored, so no
// entry is larger in the archive than on disk.
TEST_F(ArchiveWriterTest, EntriesThatDeflateDoesNotShrinkAreStored)
{
    struct Case
    {
        const char* name;
        Bytes data;
        bool deflated;
    };
    const Case kCases[] = {
        {"noise.bin", Noise(5000, 3), false},
        {"text.txt", Repetitive(5000), true},
        {"tiny.txt", ToBytes("ab"), false},
        {"empty.txt", Bytes(), false},
    };
    cPackageWriter package;
    cPakWriter pak;
    for (const Case& c : kCases)
    {
        ASSERT_TRUE(package.AddEntry(c.name, c.data, true)) << package.LastError();
        ASSERT_TRUE(pak.AddEntry(c.name, c.data, true)) << pak.LastError();
    }
    Bytes packageBytes, pakBytes;
    ASSERT_TRUE(package.Build(packageBytes));
    ASSERT_TRUE(pak.Build(pakBytes));

    const std::vector<CentralRecord> records = CentralRecords(cPackageWriter::Unscramble(packageBytes));
    ASSERT_EQ(records.size(), std::size(kCases));
    auto* opak = static_cast<Orn::cPakArchive*>(MountBytes("w.opak", pakBytes));
    ASSERT_NE(opak, nullptr);
    ASSERT_EQ(opak->GetTOC().size(), std::size(kCases));
    for (size_t i = 0; i < std::size(kCases); ++i)
    {
        const Case& c = kCases[i];
        EXPECT_EQ(records[i].method, c.deflated ? 8 : 0) << c.name;
        EXPECT_EQ(opak->GetTOC()[i].m_Compressed, c.deflated) << c.name;
        if (c.deflated)
        {
            EXPECT_LT(records[i].compressedSize, c.data.size()) << c.name;
            EXPECT_LT(opak->GetTOC()[i].m_PackedSize, c.data.size()) << c.name;
        }
        else
        {
            EXPECT_EQ(records[i].compressedSize, c.data.size()) << c.name;
            EXPECT_EQ(opak->GetTOC()[i].m_PackedSize, c.data.size()) << c.name;
        }
        EXPECT_EQ(OpenText(c.name), std::string(c.data.begin(), c.data.end())) << c.name;
    }
    m_Fs->Unmount("w.opak", ".");
    ASSERT_NE(MountBytes("w.opkg", packageBytes), nullptr);
    for (const Case& c : kCases)
        EXPECT_EQ(OpenText(c.name), std::string(c.data.begin(), c.data.end())) << c.name;
}

// A name outside ASCII is UTF-8 and says so (general-purpose bit 11, in both headers); bytes
// that are not UTF-8 cannot carry that flag and are refused.
TEST_F(ArchiveWriterTest, PackageNamesOutsideAsciiAreMarkedUtf8)
{
    struct Case
    {
        const char* name;
        bool accepted;
        uint16_t flags;
    };
    const Case kCases[] = {
        {"lockit/english.lng", true, 0},
        {"lockit/fran\xC3\xA7" "ais.lng", true, 0x0800},       // U+00E7
        {"\xE6\x97\xA5\xE6\x9C\xAC/\xE5\x90\x8D.lua", true, 0x0800}, // three-byte forms
        {"emoji_\xF0\x9F\x9A\xA2.txt", true, 0x0800},            // four-byte form
        {"latin1_\xE9t\xE9.txt", false, 0},                      // Latin-1 bytes
        {"overlong_\xC0\xAF.txt", false, 0},
        {"surrogate_\xED\xA0\x80.txt", false, 0},
        {"cut_\xE6\x97.txt", false, 0},
        {"beyond_\xF4\x90\x80\x80.txt", false, 0},
    };
    cPackageWriter writer;
    std::vector<const Case*> kept;
    for (const Case& c : kCases)
    {
        EXPECT_EQ(writer.AddEntry(c.name, ToBytes(c.name), false), c.accepted) << c.name;
        if (c.accepted)
            kept.push_back(&c);
        else
            EXPECT_NE(std::string(writer.LastError()).find("UTF-8"), std::string::npos) << writer.LastError();
    }
    Bytes stored;
    ASSERT_TRUE(writer.Build(stored));
    const std::vector<CentralRecord> records = CentralRecords(cPackageWriter::Unscramble(stored));
    ASSERT_EQ(records.size(), kept.size());
    ASSERT_NE(MountBytes("names.opkg", stored), nullptr);
    for (size_t i = 0; i < kept.size(); ++i)
    {
        EXPECT_EQ(records[i].name, kept[i]->name);
        EXPECT_EQ(records[i].flags, kept[i]->flags) << kept[i]->name;
        EXPECT_EQ(records[i].localFlags, kept[i]->flags) << kept[i]->name;
        EXPECT_EQ(OpenText(kept[i]->name), kept[i]->name);
    }
}
