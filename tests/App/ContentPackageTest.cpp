// Downloadable content: the records read from the content list, the disabled list, what gets
// mounted and unmounted, and lists or identifiers that must mount nothing.
#include "ContenPackageHandler.h"
#include "cOptions.h"

#include "System/X86/cFileSystemX86.h"
#include "System/cFileSystem.h"
#include "ZipArchive/cPackageWriter.h"
#include "ZipArchive/cZipArchive.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Keys = std::vector<std::string>;

void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string Package(const std::map<std::string, std::string>& entries)
{
    Orn::cPackageWriter writer;
    for (const auto& [name, data] : entries)
        EXPECT_TRUE(writer.AddEntry(name, std::vector<uint8_t>(data.begin(), data.end()), false));
    std::vector<uint8_t> out;
    EXPECT_TRUE(writer.Build(out));
    return std::string(out.begin(), out.end());
}

std::string PList(const std::vector<std::string>& elements)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
    for (const std::string& e : elements)
        text += e;
    return text + "</array></plist>";
}

std::string Dict(const std::string& id)
{
    return "<dict><key>Name</key><string>n</string><key>ContentID</key><string>" + id + "</string></dict>";
}

Keys ToKeys(const ContenPackageHandler::tKeyList& list)
{
    Keys keys;
    for (int i = 0; i < list.GetCount(); ++i)
        keys.emplace_back(list[i].GetText());
    return keys;
}

ContenPackageHandler::tKeyList FromKeys(const Keys& keys)
{
    ContenPackageHandler::tKeyList list;
    for (const std::string& k : keys)
        list.PushBack(Orn::tString<char>(k.c_str()));
    return list;
}

std::string ReadThrough(const char* name)
{
    uint32_t size = 0;
    uint8_t* data = Orn::cFileSystem::s_InstanceDirect->LoadFile(name, &size);
    if (data == nullptr)
        return "(missing)";
    std::string text(reinterpret_cast<const char*>(data), size);
    Orn::cFileSystem::s_InstanceDirect->FreeLoadedFileMemory(data);
    return text;
}

// A data folder with a "dlc" folder, mounted at "." priority 0 as the application does.
class ContentPackages : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Data = std::string(TestPaths::HomeDir()) + "/contentdata/";
        // Packages an earlier test of this process left would mount beside this test's own.
        std::filesystem::remove_all(m_Data);
        mkdir(m_Data.c_str(), 0700);
        mkdir((m_Data + "dlc").c_str(), 0700);
        m_Fs = new Orn::cFileSystemX86();
        m_Fs->RegisterArchiveHandler(Orn::cZipArchiveHandler::InstancePtr());
        m_Fs->Mount(m_Data.c_str(), ".", 0, true, -1);
        ContenPackageHandlerWin32::SetContentRoot(m_Data + "dlc/");
    }
    void TearDown() override
    {
        delete ContenPackageHandler::s_InstanceDirect;
        delete m_Fs;
    }
    void AddContent(const std::string& id, const std::map<std::string, std::string>& files)
    {
        const std::string folder = m_Data + "dlc/pcopak_DL_Content_" + id;
        mkdir(folder.c_str(), 0700);
        for (const auto& [name, bytes] : files)
            WriteFile(folder + "/" + name, bytes);
    }
    size_t MountsAtPriority(int32_t priority) const
    {
        size_t n = 0;
        for (const auto& mount : m_Fs->GetMountTable())
            n += mount.first == priority ? 1 : 0;
        return n;
    }
    Keys ContentPackagesOfFs() const
    {
        Keys keys;
        for (int i = 0; i < m_Fs->GetContentPackages().GetCount(); ++i)
            keys.emplace_back(m_Fs->GetContentPackages()[i].GetText());
        return keys;
    }

    std::string m_Data;
    Orn::cFileSystem* m_Fs = nullptr;
};

} // namespace

TEST_F(ContentPackages, DisabledPackageStaysUnmountedAndShutdownUnmountsTheRest)
{
    AddContent("A", {{"a.opkg", Package({{"shared.txt", "from A"}, {"onlyA.txt", "A"}})}});
    AddContent("B", {{"b.opkg", Package({{"onlyB.txt", "B"}})}});
    WriteFile(m_Data + "shared.txt", "from data");
    WriteFile(m_Data + "dlc/DLC_List.plist", PList({Dict("A"), Dict("B")}));

    cOptions options;
    options.DownloadedContent = {"globals.dl_content_B", "globals.dl_content_gone"};
    ContenPackageHandler::CheckContent(options);
    auto* handler = static_cast<ContenPackageHandlerWin32*>(ContenPackageHandler::s_InstanceDirect);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->m_ListEntryCount, 2);
    ASSERT_EQ(handler->m_Packages.GetCount(), 2);
    EXPECT_STREQ(handler->m_Packages[0].m_Key.GetText(), "globals.dl_content_A");
    EXPECT_STREQ(handler->m_Packages[1].m_Identifier.GetText(), "B");
    EXPECT_TRUE(handler->m_Packages[0].m_Mounted);
    EXPECT_FALSE(handler->m_Packages[1].m_Active);
    EXPECT_FALSE(handler->m_Packages[1].m_Mounted);
    EXPECT_FALSE(handler->m_Pending);
    // The entry that names no package left the options' list.
    EXPECT_EQ(options.DownloadedContent, Keys{"globals.dl_content_B"});

    ContenPackageHandler::tKeyList ids;
    handler->GetContentIDs(ids);
    EXPECT_EQ(ToKeys(ids), Keys{"A"});
    EXPECT_EQ(ContentPackagesOfFs(), Keys{"A"});
    EXPECT_EQ(handler->m_MountedFolders.GetCount(), handler->m_Packages.GetCount());
    EXPECT_EQ(handler->m_MountedPackageFiles.GetCount(), handler->m_Packages.GetCount());
    EXPECT_STREQ(handler->m_MountedPackageFiles[0].GetText(), "a.opkg");
    EXPECT_EQ(handler->m_MountedFolders[1].GetLength(), 0u);

    // Below the data: the data's own file wins; the package's files are found.
    EXPECT_EQ(ReadThrough("shared.txt"), "from data");
    EXPECT_EQ(ReadThrough("onlyA.txt"), "A");
    EXPECT_EQ(ReadThrough("onlyB.txt"), "(missing)");
    EXPECT_EQ(MountsAtPriority(-10), 2u);

    // Driven once: a second call mounts nothing more.
    ContenPackageHandler::CheckContent(options);
    EXPECT_EQ(MountsAtPriority(-10), 2u);

    delete handler;
    EXPECT_EQ(ContenPackageHandler::s_InstanceDirect, nullptr);
    EXPECT_EQ(MountsAtPriority(-10), 0u);
    EXPECT_TRUE(ContentPackagesOfFs().empty());
    EXPECT_EQ(ReadThrough("onlyA.txt"), "(missing)");
}

TEST_F(ContentPackages, DisabledListEntriesThatNameNoPackageAreDropped)
{
    WriteFile(m_Data + "dlc/DLC_List.plist", PList({Dict("A"), Dict("Bee")}));
    auto* handler = new ContenPackageHandlerWin32();
    handler->LoadDLCs();

    struct Case { Keys in; Keys out; };
    const Case kCases[] = {
        {{"globals.dl_content_A"}, {"globals.dl_content_A"}},
        {{"globals.dl_content_Z", "globals.dl_content_A"}, {"globals.dl_content_A"}},
        // A leading part of a key stays; an empty entry matches every key.
        {{"globals.dl_content_B", ""}, {"globals.dl_content_B", ""}},
        // Case counts here, unlike SetActive.
        {{"GLOBALS.DL_CONTENT_A"}, {}},
        // The last entry moves into the removed one's place and is examined there.
        {{"x", "globals.dl_content_A", "y", "globals.dl_content_Bee"},
         {"globals.dl_content_Bee", "globals.dl_content_A"}},
        {{"x", "y", "z"}, {}},
    };
    for (const Case& c : kCases)
    {
        ContenPackageHandler::tKeyList list = FromKeys(c.in);
        handler->RemoveNonExistentDisables(list);
        EXPECT_EQ(ToKeys(list), c.out) << ::testing::PrintToString(c.in);
    }
}

TEST_F(ContentPackages, ActiveFlagsFollowKeysButNeverADamagedRecord)
{
    WriteFile(m_Data + "dlc/DLC_List.plist", PList({Dict("A"), Dict("B"), Dict("../up")}));
    auto* handler = new ContenPackageHandlerWin32();
    handler->LoadDLCs();
    ASSERT_EQ(handler->m_Packages.GetCount(), 3);
    auto active = [&] {
        std::string flags;
        for (int i = 0; i < handler->m_Packages.GetCount(); ++i)
            flags += handler->m_Packages[i].m_Active ? '1' : '0';
        return flags;
    };
    EXPECT_TRUE(handler->m_Packages[2].m_Damaged);
    EXPECT_EQ(active(), "110");

    handler->SetActive(Orn::tString<char>("GLOBALS.dl_content_a"), false);
    EXPECT_EQ(active(), "010");
    handler->SetActive(2, true);
    handler->SetActive(Orn::tString<char>("globals.dl_content_../up"), true);
    EXPECT_EQ(active(), "010");
    handler->SetActive(99, true); // out of range: nothing
    handler->SetActiveList(FromKeys({"globals.dl_content_A", "globals.dl_content_none"}));
    EXPECT_EQ(active(), "100");
    handler->SetDisabledList(FromKeys({"globals.dl_content_a"}));
    EXPECT_EQ(active(), "010");
    EXPECT_TRUE(handler->IsActiveById("anything"));
    EXPECT_FALSE(handler->IsNewSunderaContent());
}

TEST_F(ContentPackages, OnlyTheLastListedArchiveEndingInOpkgIsMounted)
{
    AddContent("C", {{"one.opkg", Package({{"one.txt", "1"}})},
                     {"two.opkg", Package({{"two.txt", "2"}})},
                     {"twice.opkg.opkg", Package({{"twice.txt", "x"}})},
                     {"notes.txt", "n"}});
    WriteFile(m_Data + "dlc/DLC_List.plist", PList({Dict("C")}));
    cOptions options;
    ContenPackageHandler::CheckContent(options);
    auto* handler = static_cast<ContenPackageHandlerWin32*>(ContenPackageHandler::s_InstanceDirect);

    Orn::cFileSystemX86 probe;
    Orn::cFileArchive* folder = probe.Mount((m_Data + "dlc/pcopak_DL_Content_C/").c_str(), ".", 0, true, -1);
    ASSERT_NE(folder, nullptr);
    Orn::cStringArray listed;
    folder->FindFiles("", "", true, listed);
    std::string expected;
    for (int i = 0; i < listed.GetCount(); ++i)
        if (std::string(listed[i].GetText()) == "one.opkg" || std::string(listed[i].GetText()) == "two.opkg")
            expected = listed[i].GetText();
    ASSERT_EQ(handler->m_MountedPackageFiles.GetCount(), 1);
    EXPECT_EQ(std::string(handler->m_MountedPackageFiles[0].GetText()), expected);
    EXPECT_EQ(ReadThrough("twice.txt"), "(missing)");
    EXPECT_EQ(MountsAtPriority(-10), 2u);
}

// Each list is read by a fresh handler; none may mount anything outside the content folders.
TEST_F(ContentPackages, BadListsAndIdentifiersMountNothing)
{
    std::string deep = "<dict><key>ContentID</key><string>D</string><key>x</key>";
    for (int i = 0; i < 40; ++i)
        deep += "<array>";
    for (int i = 0; i < 40; ++i)
        deep += "</array>";
    deep += "</dict>";

    struct Case
    {
        const char* name;
        std::string list; // empty: no list file
        Keys ids;         // records' identifiers
        Keys damaged;     // of those, the damaged ones
    };
    const Case kCases[] = {
        {"no list", "", {}, {}},
        {"not XML", "<plist><array><dict>", {}, {}},
        {"root not an array", "<plist><dict><key>ContentID</key><string>A</string></dict></plist>", {}, {}},
        {"too deep", PList({Dict("A"), deep}), {}, {}},
        {"too large", PList({Dict("A"), "<string>" + std::string(ContenPackageHandlerWin32::kMaxListBytes, 'x') +
                                            "</string>"}), {}, {}},
        {"elements skipped", PList({"<string>A</string>", "<dict><key>Other</key><string>Q</string></dict>", Dict("A")}),
         {"A"}, {}},
        {"bad identifiers", PList({Dict("../../etc"), Dict(""), Dict("a b"), Dict("a/b"), Dict("ok_1-2")}),
         {"../../etc", "", "a b", "a/b", "ok_1-2"}, {"../../etc", "", "a b", "a/b"}},
        {"value not a string", PList({"<dict><key>ContentID</key><integer>7</integer></dict>"}), {""}, {""}},
    };
    for (const Case& c : kCases)
    {
        std::remove((m_Data + "dlc/DLC_List.plist").c_str());
        if (!c.list.empty())
            WriteFile(m_Data + "dlc/DLC_List.plist", c.list);
        cOptions options;
        ContenPackageHandler::CheckContent(options);
        auto* handler = static_cast<ContenPackageHandlerWin32*>(ContenPackageHandler::s_InstanceDirect);
        Keys ids;
        Keys damaged;
        for (int i = 0; i < handler->m_Packages.GetCount(); ++i)
        {
            ids.emplace_back(handler->m_Packages[i].m_Identifier.GetText());
            if (handler->m_Packages[i].m_Damaged)
            {
                damaged.emplace_back(handler->m_Packages[i].m_Identifier.GetText());
                EXPECT_FALSE(handler->m_Packages[i].m_Mounted) << c.name;
                EXPECT_EQ(handler->m_MountedFolders[i].GetLength(), 0u) << c.name;
            }
        }
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(damaged, c.damaged) << c.name;
        // Only valid identifiers reach the file system; a missing folder still mounts, empty.
        EXPECT_EQ(MountsAtPriority(-10), c.ids.size() - c.damaged.size()) << c.name;
        EXPECT_EQ(ContentPackagesOfFs().size(), c.ids.size() - c.damaged.size()) << c.name;
        delete handler;
        EXPECT_EQ(MountsAtPriority(-10), 0u) << c.name;
    }
}
