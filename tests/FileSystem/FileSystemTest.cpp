#include "FsTestSupport.h"

#include "System/cFileLogger.h"

#include <algorithm>
#include <cstring>

using namespace FsTest;
using Orn::cFileBase;
using Orn::tString;

// Which mount serves a name, with archives mounted at priorities and mount points.
TEST_F(FileSystemTest, MountPriorityWalkPicksTheFirstArchiveHoldingTheName)
{
    MountFake("data\\", {{"a.txt", "data"}, {"only_data.txt", "data"}, {"textures/t.dds", "data"},
                          {"persistent_data/root.txt", "data"}}, 0, ".");
    MountFake("persist\\", {{"a.txt", "persist"}, {"save.txt", "persist"}}, 99, "persistent_data");
    MountFake("store-first", {{"a.txt", "equal-first"}}, 300, ".");
    MountFake("store-second", {{"a.txt", "equal-second"}, {"second.txt", "equal-second"}}, 300, ".");
    MountFake("package", {{"B.TXT", "package"}}, 1000, ".");
    MountFake("tex", {{"t.dds", "tex-mount"}}, 50, "Textures//");

    struct Case
    {
        const char* name;
        const char* source;
    };
    const Case kCases[] = {
        {"a.txt", "equal-first"},              // equal priority: mounted first wins
        {"b.txt", "package"},                  // highest priority, any letter case
        {"second.txt", "equal-second"},
        {"only_data.txt", "data"},             // low priority reached when the others deny
        {"persistent_data/save.txt", "persist"},
        {"PERSISTENT_DATA\\SAVE.TXT", "persist"},
        {"persistent_data/a.txt", "persist"},
        {"persistent_data/root.txt", "data"},  // root mounts see the full name, mount point included
        {"textures/t.dds", "tex-mount"},       // mount point "Textures//" is "textures"
        {"texturesx/t.dds", "<none>"},
        {"missing.txt", "<none>"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(OpenText(c.name), c.source) << c.name;
}

TEST_F(FileSystemTest, WalkPassesTheNameBelowTheMountPoint)
{
    FakeArchive* archive = MountFake("tex", {}, 10, "textures");
    struct Recorder : Orn::cFileSystem::cFunctor
    {
        void Process(const Orn::cFileSystem::sArchiveEntry&, const tString<char>& name) override
        {
            seen.push_back(name.GetText());
        }
        bool ReturnImmediately() const override { return false; }
        std::vector<std::string> seen;
    };
    const char* kNames[] = {"textures/a.dds", "TEXTURES/A.DDS", "texturesx/a.dds", "textures", "textures/"};
    Recorder recorder;
    for (const char* name : kNames)
        m_Fs->ForEachArchive(name, recorder);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"a.dds", "A.DDS", ""}));
    (void)archive;
}

TEST_F(FileSystemTest, MountPointsNormalise)
{
    struct Case
    {
        const char* given;
        const char* stored;
    };
    const Case kCases[] = {{"Textures", "textures"}, {"textures/", "textures"}, {"textures//", "textures"},
                           {".", ""},               {"", ""},                   {"/", "/"}};
    int priority = 0;
    for (const Case& c : kCases)
        MountFake(std::string("arch-") + c.given, {}, --priority, c.given);
    std::vector<std::string> stored;
    for (const auto& mount : m_Fs->GetMountTable())
        stored.push_back(mount.second.m_MountPoint.GetText());
    std::vector<std::string> expected;
    for (const Case& c : kCases)
        expected.push_back(c.stored);
    EXPECT_EQ(stored, expected);
}

TEST_F(FileSystemTest, UnmountMatchesPathIgnoringCaseAndRemovesOneEntry)
{
    MountFake("Data\\", {{"x", "first"}}, 5, "mp");
    MountFake("data\\", {{"x", "second"}}, 5, "mp");
    EXPECT_FALSE(m_Fs->Unmount("data\\", "other"));
    EXPECT_TRUE(m_Fs->Unmount("DATA\\", "MP/"));
    EXPECT_EQ(OpenText("mp/x"), "second");
    EXPECT_TRUE(m_Fs->Unmount("data\\", "mp"));
    EXPECT_FALSE(m_Fs->Unmount("data\\", "mp"));
    EXPECT_EQ(m_Fs->GetMountTable().size(), 0u);
}

TEST_F(FileSystemTest, FailedReadOpenCallsTheHookAndWriteOpenDoesNot)
{
    MountFake("data\\", {{"present.txt", "x"}}, 0);
    EXPECT_EQ(m_Fs->Open("absent.txt", cFileBase::Mode(cFileBase::eOpenWrite | cFileBase::eCreateAlways)), nullptr);
    EXPECT_EQ(s_FatalCount, 0);
    EXPECT_EQ(m_Fs->Open("absent.txt", cFileBase::eOpenExisting), nullptr);
    EXPECT_EQ(s_FatalCount, 1);
    EXPECT_FALSE(m_Fs->Mount("no handler takes this", ".", 0, false, -1) != nullptr);
    EXPECT_EQ(s_FatalCount, 2);
}

TEST_F(FileSystemTest, NamesLeavingAMountAreRefused)
{
    MountFake("data\\", {{"../secret.txt", "escaped"}, {"ok.txt", "fine"}}, 0);
    const char* kNames[] = {"../secret.txt", "a/../../secret.txt", "/etc/passwd", "c:\\windows\\x", "..\\secret.txt"};
    for (const char* name : kNames)
    {
        m_Log.clear();
        EXPECT_EQ(m_Fs->Open(name, cFileBase::eOpenExisting), nullptr) << name;
        EXPECT_EQ(m_Fs->Open(name, cFileBase::eOpenWrite), nullptr) << name;
        EXPECT_TRUE(LogHas("leaves its mount")) << name;
    }
    EXPECT_EQ(OpenText("ok.txt"), "fine");
    const std::string withNul("ok.txt\0../x", 11);
    tString<char> nulName = Orn::cPath::FromBytes(withNul.data(), static_cast<uint32_t>(withNul.size()));
    EXPECT_EQ(m_Fs->Open(nulName, cFileBase::eOpenExisting), nullptr);
}

TEST_F(FileSystemTest, FileMapRedirectsOpensOnlyAndDoesNotChain)
{
    MountFake("data\\", {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}}, 0);
    m_Fs->AddFileMap("A.TXT", "b.txt");
    m_Fs->AddFileMap("a.txt", "c.txt"); // a second record for the same source never applies
    m_Fs->AddFileMap("B.txt", "c.txt");
    EXPECT_EQ(OpenText("a.txt"), "B");
    EXPECT_EQ(OpenText("b.txt"), "C");
    EXPECT_TRUE(m_Fs->FileExists("a.txt")); // queries are not mapped
    m_Fs->ClearFileMap();
    EXPECT_EQ(OpenText("a.txt"), "A");
}

TEST_F(FileSystemTest, ContentPackagesGiveVariantsInPackageOrder)
{
    MountFake("data\\", {{"s/mission_pack1.lua", ""}, {"s/mission_pack2.lua", ""}, {"folder.d/file_pack2", ""}}, 0);
    m_Fs->AddContentPackage("pack1");
    m_Fs->AddContentPackage("pack2");
    m_Fs->AddContentPackage("PACK1");
    Orn::cStringArray names;
    m_Fs->GetContentFileNames("s/mission.lua", names);
    m_Fs->GetContentFileNames("folder.d/file", names);
    std::vector<std::string> got;
    for (const auto& n : names)
        got.push_back(n.GetText());
    EXPECT_EQ(got, (std::vector<std::string>{"s/mission_pack1.lua", "s/mission_pack2.lua", "s/mission_PACK1.lua",
                                             "folder.d/file_pack2"}));
    m_Fs->RemoveContentPackage("Pack1");
    ASSERT_EQ(m_Fs->GetContentPackages().Count(), 1);
    EXPECT_EQ(std::string(m_Fs->GetContentPackages()[0].GetText()), "pack2");
}

TEST_F(FileSystemTest, LoadFileReportsTheRealCount)
{
    MountFake("data\\", {{"ten.bin", "0123456789"}, {"empty.bin", ""}}, 0);
    uint32_t size = 99;
    uint8_t* buffer = m_Fs->LoadFile("ten.bin", &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), "0123456789");
    m_Fs->FreeLoadedFileMemory(buffer);

    buffer = m_Fs->LoadFile("empty.bin", &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 0u);
    m_Fs->FreeLoadedFileMemory(buffer);

    size = 99;
    EXPECT_EQ(m_Fs->LoadFile("missing.bin", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

// A file whose Size promises more than its Read delivers.
TEST_F(FileSystemTest, LoadFileOfAShortFileReportsWhatWasRead)
{
    struct ShortFile : Orn::Mac_cFile
    {
        bool Valid() const override { return true; }
        void SetFilePointer(uint64_t, eFilePosStart) override {}
        uint64_t GetFilePointer() const override { return 0; }
        void Read(void* buffer, uint32_t count, uint32_t* bytesRead) override
        {
            const uint32_t n = count < 3 ? count : 3;
            std::memcpy(buffer, "abc", n);
            if (bytesRead != nullptr)
                *bytesRead = n;
        }
        void Write(const void*, uint32_t, uint32_t*) override {}
        uint64_t Size() const override { return 1000; }
        using Mac_cFile::Size;
    };
    struct ShortArchive : FakeArchive
    {
        ShortArchive() : FakeArchive("short") {}
        Orn::Mac_cFile* OpenFile(const tString<char>&, eOpenModeFlag) override { return new ShortFile(); }
    };
    m_Fs->MountArchive(new ShortArchive(), ".", 0, false);
    uint32_t size = 0;
    uint8_t* buffer = m_Fs->LoadFile("anything", &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 3u);
    m_Fs->FreeLoadedFileMemory(buffer);
}

TEST_F(FileSystemTest, QueriesWalkTheMounts)
{
    MountFake("pak", {{"common/X.dds", ""}, {"common/y.dds", ""}, {"Common/w.dds", ""}}, 200);
    MountFake("data\\", {{"common/x.dds", ""}, {"common/z.dds", ""}, {"loose.txt", ""}}, 0, ".", true);
    EXPECT_TRUE(m_Fs->FileExists("COMMON\\Y.DDS"));
    EXPECT_FALSE(m_Fs->NoncachedFileExists("common/y.dds"));
    EXPECT_TRUE(m_Fs->NoncachedFileExists("loose.txt"));
    EXPECT_FALSE(m_Fs->GetFileTime("common/y.dds").IsDate());

    tString<char> native("Missing\\Name.TXT");
    EXPECT_FALSE(m_Fs->GetNativeFileName(native));
    EXPECT_EQ(std::string(native.GetText()), "missing/name.txt");

    const auto found = m_Fs->FindFiles("Common", ".dds", false);
    std::vector<std::string> names(found.size());
    std::transform(found.begin(), found.end(), names.begin(), [](const tString<char>& s) { return s.GetText(); });
    // Listed once, in the case of the higher-priority archive, archive by archive; the
    // archives' listing compares folders byte for byte.
    EXPECT_EQ(names, (std::vector<std::string>{"common/X.dds", "common/y.dds", "common/z.dds"}));
}

TEST_F(FileSystemTest, LocationAndDeviceIdComeFromTheServingMount)
{
    MountFake("persist\\", {{"profile.lua", ""}}, 99, "persistent_data");
    Orn::cFileArchive* root = MountFake("data\\", {{"root.lua", ""}}, 0);
    root->SetDeviceID(7);
    tString<char> location("unchanged");
    EXPECT_TRUE(m_Fs->TryGetFileLocation("persistent_data/profile.lua", location));
    EXPECT_EQ(std::string(location.GetText()), "persistent_data/profile.lua");
    EXPECT_TRUE(m_Fs->TryGetFileLocation("ROOT.LUA", location));
    EXPECT_EQ(std::string(location.GetText()), "root.lua");
    location = "unchanged";
    EXPECT_FALSE(m_Fs->TryGetFileLocation("nothing.lua", location));
    EXPECT_EQ(std::string(location.GetText()), "unchanged");
    tString<char> scratch;
    EXPECT_EQ(m_Fs->TryGetFileDeviceID("root.lua", scratch), 7);
    EXPECT_EQ(m_Fs->TryGetFileDeviceID("nothing.lua", scratch), -1);
}

TEST_F(FileSystemTest, FileLoggerRecordsHostOpensAndLookupsOutsideQuietBlocks)
{
    MountFake("data\\", {{"loose.txt", "x"}, {"part_0000012.opak", "x"}, {"part_000012.opak", "x"}}, 0, ".", true);
    MountFake("pak", {{"inpak.txt", "x"}}, 200);
    auto* logger = new Orn::cFileLogger(tString<char>()); // no file: records go to the sink
    std::vector<std::string> records;
    logger->m_RecordSink = [&records](const char* r) { records.push_back(r); };

    OpenText("Loose.txt");
    OpenText("inpak.txt");             // from an archive: not recorded
    OpenText("part_0000012.opak");     // numbered pak part: never recorded
    OpenText("part_000012.opak");      // six digits: recorded
    tString<char> name("loose.txt");
    m_Fs->GetFileLocation(name);
    m_Fs->BeginLoadFileBlock("quiet", false);
    OpenText("loose.txt");
    m_Fs->EndLoadFileBlock("quiet");
    EXPECT_EQ(records, (std::vector<std::string>{"<FILE><loose.txt>", "<FILE><part_000012.opak>",
                                                 "<SRCH><loose.txt|loose.txt>"}));
    delete logger;
}

// The first mounted archive in table order with the given path, compared ignoring case.
TEST_F(FileSystemTest, GetMountArchiveFindsTheHighestPriorityArchiveOfAPath)
{
    FakeArchive* low = MountFake("Patch1.opkg", {}, 1000, ".");
    FakeArchive* high = MountFake("patch1.opkg", {}, 1001, "mods");
    FakeArchive* other = MountFake("main.opkg", {}, 2000, ".");
    struct Case
    {
        const char* path;
        Orn::cFileArchive* expected;
    };
    const Case kCases[] = {
        {"patch1.opkg", high}, {"PATCH1.OPKG", high}, {"main.opkg", other}, {"patch1.opk", nullptr}, {"", nullptr},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(m_Fs->GetMountArchive(c.path), c.expected) << c.path;
    EXPECT_TRUE(m_Fs->Unmount("patch1.opkg", "mods"));
    EXPECT_EQ(m_Fs->GetMountArchive("patch1.opkg"), low);
}

// Handlers are asked in registration order; the first archive returned wins and the later
// handlers are not asked.
TEST_F(FileSystemTest, FirstHandlerThatAcceptsCreatesTheArchive)
{
    struct Handler : Orn::cFileArchiveHandler
    {
        Handler(const char* tag, const char* suffix) : m_Tag(tag), m_Suffix(suffix) {}
        Orn::cFileArchive* CreateFileArchive(const tString<char>& path, const tString<char>&) override
        {
            ++m_Asked;
            if (!Orn::cPath::EndsWithNoCase(path, m_Suffix))
                return nullptr;
            return new FakeArchive(std::string(m_Tag) + ":" + path.GetText());
        }
        const char* m_Tag;
        const char* m_Suffix;
        int m_Asked = 0;
    };
    Handler folders("folder", "\\");
    Handler everything("any", "");
    m_Fs->RegisterArchiveHandler(&folders);
    m_Fs->RegisterArchiveHandler(&everything);
    Orn::cFileArchive* first = m_Fs->Mount("data\\", ".", 0, false, 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->GetName().GetText()), "folder:data\\");
    EXPECT_EQ(first->GetDeviceID(), 7);
    EXPECT_EQ(everything.m_Asked, 0);
    Orn::cFileArchive* second = m_Fs->Mount("main.opkg", ".", 1000, false, -1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second->GetName().GetText()), "any:main.opkg");
    EXPECT_EQ(folders.m_Asked, 2);
    EXPECT_EQ(everything.m_Asked, 1);
    EXPECT_EQ(s_FatalCount, 0);
}
