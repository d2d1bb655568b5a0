#include "FsTestSupport.h"

#include "ZipArchive/cPakArchive.h"
#include "ZipArchive/cPakWriter.h"

using namespace FsTest;
using Orn::cFileBase;
using Orn::cPakArchive;
using Orn::cPakWriter;
using Orn::tString;

namespace
{
class PakArchiveTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        MountStore();
        m_Fs->RegisterArchiveHandler(Orn::cPakArchiveHandler::InstancePtr());
    }
    cPakArchive* MountPak(const Bytes& bytes, const char* name = "level.opak", int32_t priority = 101)
    {
        Store(name, bytes);
        return static_cast<cPakArchive*>(m_Fs->Mount(name, ".", priority, false, -1));
    }
    static Bytes Build(const cPakWriter& writer)
    {
        Bytes bytes;
        EXPECT_TRUE(writer.Build(bytes));
        return bytes;
    }
};

void PutPakU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
} // namespace

TEST_F(PakArchiveTest, LayoutOfTheSmallestPaks)
{
    const Bytes empty = Build(cPakWriter());
    EXPECT_EQ(empty.size(), 28u);
    EXPECT_EQ(std::string(empty.begin() + 16, empty.end()), std::string("TOC\0STOCRAWD", 12));

    cPakWriter writer;
    writer.AddEntry("scripts/datatables/inputs.lua", Bytes(300, 'x'), false);
    const Bytes one = Build(writer);
    const Bytes record(one.begin() + 20, one.begin() + 20 + 48);
    Bytes expected{0, 0, 0x2C, 1, 0, 0, 0x2C, 1, 0, 0, 0, 0x1D};
    const std::string name = "scripts/datatables/inputs.lua";
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), {0, 1, 0, 4, 0, 0, 0});
    EXPECT_EQ(record, expected);
}

TEST_F(PakArchiveTest, OpensStoredAndCompressedEntriesIgnoringCase)
{
    cPakWriter writer;
    writer.AddEntry("scripts/datatables/inputs.lua", ToBytes("inputs"), false);
    Bytes big(70000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i % 251);
    writer.AddEntry("models/ship.omod", big, true);
    ASSERT_NE(MountPak(Build(writer)), nullptr);
    EXPECT_EQ(OpenText("Scripts/DataTables/INPUTS.lua"), "inputs");
    EXPECT_EQ(OpenText("models/ship.omod"), std::string(big.begin(), big.end()));
    EXPECT_EQ(m_Fs->Open("models/ship.omod", cFileBase::Mode(cFileBase::eOpenWrite | cFileBase::eOpenAlways)), nullptr);
    EXPECT_FALSE(m_Fs->GetFileTime("models/ship.omod").IsDate());
}

TEST_F(PakArchiveTest, CopyChoiceFollowsThePakFilePointer)
{
    cPakWriter writer;
    writer.AddEntry("e", ToBytes("copy"), false, 2);
    Bytes bytes = Build(writer);
    cPakArchive* probe = MountPak(bytes, "probe.opak");
    ASSERT_NE(probe, nullptr);
    const std::vector<uint32_t> offsets = probe->GetTOC()[0].m_Offsets;
    ASSERT_EQ(offsets.size(), 2u);
    bytes[offsets[1]] = 'C'; // tell the copies apart
    cPakArchive* pak = MountPak(bytes, "marked.opak", 102);
    ASSERT_NE(pak, nullptr);
    const uint32_t first = offsets[0];
    const uint32_t second = offsets[1];

    struct Case
    {
        uint32_t pointer;
        const char* content;
    };
    const Case kCases[] = {
        {first - 10, "copy"}, {first, "copy"}, {first + 1, "Copy"}, {second, "Copy"}, {second + 100, "copy"},
    };
    for (const Case& c : kCases)
    {
        pak->GetPakFile()->SetFilePointer(c.pointer, cFileBase::eFilePosBegin);
        Orn::Mac_cFile* e = pak->OpenFile("e", cFileBase::eOpenExisting);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(ReadAll(e), c.content) << c.pointer;
        e->Release();
    }
}

TEST_F(PakArchiveTest, SearchTableAndListing)
{
    cPakWriter writer;
    writer.AddEntry("textures/a.dds", ToBytes("a"), false);
    writer.AddEntry("textures/sub/b.dds", ToBytes("b"), false);
    writer.AddEntry("texturesx/c.dds", ToBytes("c"), false);
    writer.AddLocation("textures/a.dds", {"a.dds", "old/a.dds"});
    writer.AddLocation("texturesx/c.dds", {"a.dds"});
    cPakArchive* pak = MountPak(Build(writer));
    ASSERT_NE(pak, nullptr);
    tString<char> location("kept");
    EXPECT_TRUE(pak->TryGetFileLocation("OLD/A.DDS", location));
    EXPECT_EQ(std::string(location.GetText()), "textures/a.dds");
    EXPECT_TRUE(pak->TryGetFileLocation("a.dds", location));
    EXPECT_EQ(std::string(location.GetText()), "textures/a.dds"); // first record in file order
    location = "kept";
    EXPECT_FALSE(pak->TryGetFileLocation("textures/sub/b.dds", location)); // TOC alone is not enough
    EXPECT_EQ(std::string(location.GetText()), "kept");

    Orn::cStringArray flat, deep;
    pak->FindFiles("textures", ".dds", false, flat);
    pak->FindFiles("textures", ".dds", true, deep);
    EXPECT_EQ(flat.Count(), 1);
    EXPECT_EQ(deep.Count(), 2);
}

TEST_F(PakArchiveTest, MalformedPaksAreRefusedAtMount)
{
    cPakWriter writer;
    writer.AddEntry("file.txt", ToBytes("content"), false);
    writer.AddLocation("file.txt", {"f"});
    const Bytes good = Build(writer);
    const uint32_t tocLength = good[4] | (good[5] << 8);

    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* logged;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated header", Bytes(good.begin(), good.begin() + 10), "header is truncated"});
    {
        Bytes b = good;
        b[0] = 'Z';
        cases.push_back({"magic", b, "magic"});
    }
    {
        Bytes b = good;
        PutPakU32(b, 4, 0xFFFFFFF0u);
        cases.push_back({"table lengths", b, "table lengths"});
    }
    {
        Bytes b = good;
        b[12] = 200; // TOC count larger than the records
        cases.push_back({"toc count", b, "table of contents"});
    }
    {
        Bytes b = good;
        b[14] = 50; // STOC count larger than the records
        cases.push_back({"stoc count", b, "search table"});
    }
    {
        Bytes b = good;
        // The copy offset is the last field of the only TOC record.
        PutPakU32(b, 16 + 4 + 2 + 4 + 4 + 1 + 1 + 8 + 1 + 2, 0x00FFFFFFu);
        cases.push_back({"copy offset", b, "past the end"});
    }
    {
        Bytes b(good.begin(), good.begin() + 16 + tocLength - 3); // truncated table of contents
        cases.push_back({"truncated toc", b, "run past the end"});
    }
    int n = 0;
    for (const Case& c : cases)
    {
        m_Log.clear();
        const std::string name = "bad" + std::to_string(n++) + ".opak";
        const size_t mounts = m_Fs->GetMountTable().size();
        EXPECT_EQ(MountPak(c.bytes, name.c_str()), nullptr) << c.what;
        EXPECT_EQ(m_Fs->GetMountTable().size(), mounts) << c.what;
        EXPECT_TRUE(LogHas("refused pak")) << c.what;
        EXPECT_TRUE(LogHas(c.logged)) << c.what << ": " << (m_Log.empty() ? "" : m_Log.back());
    }
    EXPECT_FALSE(m_Fs->FileExists("file.txt"));
}

TEST_F(PakArchiveTest, HandlerAcceptsOnlyPakNames)
{
    Orn::cPakArchiveHandler* handler = Orn::cPakArchiveHandler::InstancePtr();
    EXPECT_EQ(handler->CreateFileArchive("opak", "."), nullptr);
    EXPECT_EQ(handler->CreateFileArchive("main.opkg", "."), nullptr);
    EXPECT_EQ(handler->CreateFileArchive("missing.OPAK", "."), nullptr); // no such file: refused
}

TEST_F(PakArchiveTest, PreparedPakIsHandedOutAtTheNextMountAndNamesExpand)
{
    cPakWriter writer;
    writer.AddEntry("inside.txt", ToBytes("prepared"), false);
    Store("next.opak", Build(writer));
    cPakArchive::InitExtendedPreRead();
    cPakArchive::PrePareNext("next.opak");
    ASSERT_NE(cPakArchive::sNext, nullptr);
    // The parked pak answers the next pak mount, whatever that mount's name.
    Orn::cFileArchive* mounted = m_Fs->Mount("other.opak", ".", 101, false, -1);
    ASSERT_NE(mounted, nullptr);
    EXPECT_EQ(std::string(mounted->GetName().GetText()), "next.opak");
    EXPECT_EQ(cPakArchive::sNext, nullptr);
    EXPECT_EQ(OpenText("inside.txt"), "prepared");
    cPakArchive::PrePareNext("");
    cPakArchive::DoneExtendedPreRead();

    cPakArchive::sPaks = {"next", "missing_scene"};
    cPakArchive::ExpandPakNames();
    EXPECT_EQ(std::string(cPakArchive::sPaks.front().GetText()), "next.opak");
    EXPECT_EQ(std::string(cPakArchive::sPaks.back().GetText()), "missing_scene.opak");
    cPakArchive::sPaks.clear();
}

// A compressed entry whose stream is damaged opens as nothing, never as a file of guessed bytes;
// the other entries of the pak stay readable.
TEST_F(PakArchiveTest, FailedInflateIsAFailedOpen)
{
    cPakWriter writer;
    writer.AddEntry("bad.bin", Bytes(3000, 'q'), true);
    writer.AddEntry("good.txt", ToBytes("good"), false);
    Bytes bytes = Build(writer);
    const std::string text(bytes.begin(), bytes.end());
    const size_t tag = text.find("RAWD");
    ASSERT_NE(tag, std::string::npos);
    // The first copy begins right behind the tag: the compressed entry was added first.
    for (size_t i = tag + 4; i < tag + 4 + 16 && i < bytes.size(); ++i)
        bytes[i] = 0xFF;
    ASSERT_NE(MountPak(bytes), nullptr);
    m_Log.clear();
    EXPECT_EQ(m_Fs->Open("bad.bin", cFileBase::eOpenExisting), nullptr);
    EXPECT_TRUE(LogHas("does not inflate"));
    EXPECT_EQ(OpenText("good.txt"), "good");
}
