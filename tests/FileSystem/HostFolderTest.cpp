#include "FsTestSupport.h"

#include "System/X86/cFileSystemX86.h"
#include "System/X86/cFileX86.h"
#include "System/X86/cPhysicalDirectoryX86.h"
#include "System/cLoadFileBlock.h"
#include "ZipArchive/cPackageWriter.h"
#include "ZipArchive/cPakArchive.h"
#include "ZipArchive/cPakCacheHandler.h"
#include "ZipArchive/cPakWriter.h"
#include "ZipArchive/cZipArchive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace FsTest;
using Orn::cFileBase;
using Orn::tString;
namespace fs = std::filesystem;

namespace
{
class HostFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/fs_hostfolder_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = fs::path(pattern);
        Write("Data/Scripts/DataTables/Inputs.LUA", "inputs");
        Write("Data/Models/Ship.OMOD", "ship");
        Write("Data/Models/Sub/Deep.omod", "deep");
        Write("Data/Models/readme.txt", "text");
        Write("Data/TolvarDL_Content", "hidden");
        Write("secret.txt", "outside");
        m_Fs = new Orn::cFileSystemX86();
        Orn::cFileSystem::SetLogSink([this](const char* line) { m_Log.push_back(line); });
        m_DataPath = (m_Root / "Data").string() + "/";
        ASSERT_NE(m_Fs->Mount(m_DataPath.c_str(), ".", 0, true, -1), nullptr);
        ASSERT_NE(m_Fs->Mount(m_DataPath.c_str(), "persistent_data", 99, true, -1), nullptr);
    }
    void TearDown() override
    {
        delete m_Fs;
        Orn::cFileSystem::SetLogSink(nullptr);
        fs::remove_all(m_Root);
    }
    void Write(const std::string& relative, const std::string& content)
    {
        fs::create_directories((m_Root / relative).parent_path());
        std::ofstream(m_Root / relative, std::ios::binary) << content;
    }
    std::string OpenText(const char* name)
    {
        Orn::Mac_cFile* file = m_Fs->Open(name, cFileBase::eOpenExisting);
        if (file == nullptr)
            return "<none>";
        const std::string text = ReadAll(file);
        file->Release();
        return text;
    }

    fs::path m_Root;
    std::string m_DataPath;
    Orn::cFileSystemX86* m_Fs = nullptr;
    std::vector<std::string> m_Log;
};

std::vector<std::string> g_Arrived;
void Arrived(const tString<char>& located, const tString<char>& requested)
{
    g_Arrived.push_back(std::string(located.GetText()) + "|" + requested.GetText());
}
} // namespace

TEST_F(HostFolderTest, MixedCaseDataFolderIsReadWithoutRegardToCase)
{
    EXPECT_EQ(OpenText("scripts/datatables/inputs.lua"), "inputs");
    EXPECT_EQ(OpenText("SCRIPTS\\DATATABLES\\INPUTS.LUA"), "inputs");
    EXPECT_TRUE(m_Fs->FileExists("models/ship.omod"));
    EXPECT_FALSE(m_Fs->FileExists("models/boat.omod"));
    // A file that appears after the folder was indexed is found: the index refreshes on a miss.
    Write("Data/Models/Boat.Omod", "boat");
    EXPECT_EQ(OpenText("models/boat.omod"), "boat");
    tString<char> native("Models/Ship.omod");
    EXPECT_TRUE(m_Fs->GetNativeFileName(native));
    EXPECT_EQ(std::string(native.GetText()), m_DataPath + "Models/Ship.OMOD");
}

TEST_F(HostFolderTest, ListingFollowsExtensionAndRecursion)
{
    auto names = [](const Orn::cFileSystem::cFindResult& list) {
        std::vector<std::string> out;
        for (const auto& n : list)
            out.push_back(n.GetText());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(m_Fs->FindFiles("models", ".OMOD", false)), (std::vector<std::string>{"models/ship.omod"}));
    EXPECT_EQ(names(m_Fs->FindFiles("models", "omod", true)),
              (std::vector<std::string>{"models/ship.omod", "models/sub/deep.omod"}));
    const auto all = names(m_Fs->FindFiles("", "", false));
    EXPECT_TRUE(std::find(all.begin(), all.end(), "tolvardl_content") == all.end());
}

TEST_F(HostFolderTest, PersistentMountWritesCreateFoldersAndRefuseEscapes)
{
    EXPECT_TRUE(m_Fs->FileExists("persistent_data/not/on/disk.sav"));
    Orn::Mac_cFile* save =
        m_Fs->Open("persistent_data/Save/Slot1/profile.sav", cFileBase::Mode(cFileBase::eOpenWrite | cFileBase::eCreateAlways));
    ASSERT_NE(save, nullptr);
    uint32_t written = 0;
    save->WriteBinaryString("abc", &written);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(save->GetFilePointer(), 7u);
    EXPECT_EQ(save->Size(), 0u);          // measured at open
    EXPECT_EQ(save->Size(nullptr), 7u);   // the host's size now
    save->Release();
    EXPECT_TRUE(fs::exists(m_Root / "Data/save/slot1/profile.sav")); // new names are uniform

    const char* kEscapes[] = {"persistent_data/../../secret.txt", "persistent_data/../escaped.txt",
                              "persistent_data/a/../../../escaped.txt"};
    for (const char* name : kEscapes)
    {
        EXPECT_EQ(m_Fs->Open(name, cFileBase::Mode(cFileBase::eOpenWrite | cFileBase::eCreateAlways)), nullptr) << name;
        EXPECT_EQ(m_Fs->Open(name, cFileBase::eOpenExisting), nullptr) << name;
    }
    EXPECT_FALSE(fs::exists(m_Root / "escaped.txt"));
    EXPECT_EQ(OpenText("../secret.txt"), "<none>");
    Orn::cPhysicalDirectoryX86 direct(m_DataPath.c_str(), true);
    EXPECT_EQ(direct.OpenFile("../secret.txt", cFileBase::eOpenExisting), nullptr);
    EXPECT_FALSE(direct.FileExists("../secret.txt"));
    direct.AddRef(); // on the stack: never released to zero
}

TEST_F(HostFolderTest, HandlerTakesFolderPathsOnly)
{
    Orn::cPhysicalDirectoryHandlerX86* handler = Orn::cPhysicalDirectoryHandlerX86::InstancePtr();
    EXPECT_EQ(handler->CreateFileArchive((m_Root / "Data").string().c_str(), "."), nullptr);
    EXPECT_EQ(handler->CreateFileArchive("", "."), nullptr);
    Orn::cFileArchive* backslash = handler->CreateFileArchive("data\\", "Persistent_Data");
    ASSERT_NE(backslash, nullptr);
    EXPECT_TRUE(static_cast<Orn::cPhysicalDirectoryX86*>(backslash)->IsPersistent());
    backslash->Release();
}

TEST_F(HostFolderTest, HostFilesAreRecycledLastInFirstOut)
{
    Orn::Mac_cFile* a = m_Fs->Open("models/ship.omod", cFileBase::eOpenExisting);
    Orn::Mac_cFile* b = m_Fs->Open("models/readme.txt", cFileBase::eOpenExisting);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_TRUE(a->IsKindOf(Orn::cFileX86::TypeID()));
    EXPECT_STREQ(a->GetTypeName(), "cFileX86");
    a->Release();
    b->Release();
    Orn::Mac_cFile* c = m_Fs->Open("models/ship.omod", cFileBase::eOpenExisting);
    Orn::Mac_cFile* d = m_Fs->Open("models/ship.omod", cFileBase::eOpenExisting);
    EXPECT_EQ(c, b);
    EXPECT_EQ(d, a);
    EXPECT_EQ(OpenText("models/missing.omod"), "<none>");
    c->Release();
    d->Release();
}

TEST_F(HostFolderTest, FileStoreRequestArrivesOnTheNextTick)
{
    g_Arrived.clear();
    Orn::cFileStoreHandler* handler = Orn::cFileStoreHandler::InstancePtr();
    m_Fs->RegisterArchiveHandler(handler);
    m_Fs->Mount("filestore", ".", 300, false, -1);
    m_Fs->RegisterSearchPath("lua", "scripts/datatables");
    Write("Data/Big.bin", std::string(70000, 'z'));
    Orn::cFileStore* store = handler->GetFileStore();
    EXPECT_TRUE(store->RequestFile("Inputs.lua", &Arrived));
    EXPECT_TRUE(store->RequestFile("big.bin", &Arrived));
    EXPECT_FALSE(store->RequestFile("nowhere.lua", &Arrived));
    EXPECT_TRUE(g_Arrived.empty());
    m_Fs->Tick();
    EXPECT_EQ(g_Arrived, (std::vector<std::string>{"scripts/datatables/inputs.lua|Inputs.lua", "big.bin|big.bin"}));
    fs::remove(m_Root / "Data/Big.bin");
    Orn::Mac_cFile* big = m_Fs->Open("big.bin", cFileBase::eOpenExisting);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Size(), 70000u);
    big->Release();
    Orn::cFileStoreHandler::ResetInstance();
}

// The start-up mounts of the game: the data folder at 0, the same folder as persistent_data
// at 99, the file store at 300, the package at 1000, a block's pak through the pak cache.
TEST_F(HostFolderTest, DataFolderPackageAndPakOpenThroughOnePath)
{
    Orn::cPackageWriter package;
    package.AddEntry("scripts/datatables/inputs.lua", ToBytes("from package"), true);
    package.AddEntry("only/in/package.txt", ToBytes("package"), false);
    Bytes packed;
    ASSERT_TRUE(package.Build(packed));
    Write("Data/Main.opkg", std::string(packed.begin(), packed.end()));
    Orn::cPakWriter pak;
    pak.AddEntry("models/ship.omod", ToBytes("from pak"), true);
    Bytes pakBytes;
    ASSERT_TRUE(pak.Build(pakBytes));
    Write("Data/Scene_01.opak", std::string(pakBytes.begin(), pakBytes.end()));

    Orn::cFileStoreHandler* store = Orn::cFileStoreHandler::InstancePtr();
    m_Fs->RegisterArchiveHandler(store);
    m_Fs->RegisterArchiveHandler(Orn::cZipArchiveHandler::InstancePtr());
    ASSERT_NE(m_Fs->Mount("filestore", ".", 300, false, -1), nullptr);
    ASSERT_NE(m_Fs->Mount("main.opkg", ".", 1000, false, -1), nullptr);
    m_Fs->RegisterArchiveHandler(Orn::cPakArchiveHandler::InstancePtr());
    Orn::cPakCacheHandler* cache = Orn::cPakCacheHandler::InstancePtr();
    m_Fs->SetCacheHandler(cache);
    m_Fs->SetPakCacheEnabled(true);

    EXPECT_EQ(OpenText("scripts/datatables/inputs.lua"), "from package"); // 1000 over 0
    EXPECT_EQ(OpenText("only/in/package.txt"), "package");
    EXPECT_EQ(OpenText("models/ship.omod"), "ship");
    {
        Orn::cLoadFileBlock block("Scene 01", true);
        EXPECT_EQ(OpenText("models/ship.omod"), "from pak"); // 101 over 0
        EXPECT_EQ(OpenText("models/readme.txt"), "text");    // the rest still from the folder
    }
    EXPECT_EQ(OpenText("models/ship.omod"), "ship");
    m_Fs->SetPakCacheEnabled(false);
    m_Fs->SetCacheHandler(nullptr);
    Orn::cPakCacheHandler::ResetInstance();
    Orn::cFileStoreHandler::ResetInstance();
}

TEST_F(HostFolderTest, FileHandleOwnsWhatItOpened)
{
    {
        Orn::cFileHandle handle("models/ship.omod", cFileBase::eOpenExisting);
        ASSERT_TRUE(static_cast<bool>(handle));
        EXPECT_EQ(handle->Size(), 4u);
    }
    Orn::cFileHandle missing("models/none.omod", cFileBase::eOpenExisting);
    EXPECT_FALSE(static_cast<bool>(missing));
}

TEST_F(HostFolderTest, FileDatesComeFromTheHostUnlessThePakCacheIsOn)
{
    const Orn::sFileDate date = m_Fs->GetFileTime("models/ship.omod");
    EXPECT_GE(date.year, 2000);
    EXPECT_GE(date.month, 1);
    EXPECT_LE(date.month, 12);
    EXPECT_LT(date.secondsOfDay, 86400);
    EXPECT_FALSE(m_Fs->GetFileTime("models/none.omod").IsDate());
    m_Fs->SetPakCacheEnabled(true);
    EXPECT_FALSE(m_Fs->GetFileTime("models/ship.omod").IsDate());
    m_Fs->SetPakCacheEnabled(false);
}

TEST_F(HostFolderTest, StrictModeRequiresTheDisksLetterCase)
{
    Orn::cPhysicalDirectoryX86::SetStrictCase(true);
    EXPECT_EQ(OpenText("models/ship.omod"), "<none>");
    EXPECT_FALSE(m_Fs->FileExists("models/ship.omod"));
    Write("Data/lower.txt", "lower");
    EXPECT_EQ(OpenText("lower.txt"), "lower");
    Orn::cPhysicalDirectoryX86::SetStrictCase(false);
    EXPECT_EQ(OpenText("models/ship.omod"), "ship");
}
