#include "FsTestSupport.h"

using namespace FsTest;
using Orn::cFileBase;
using Orn::cFileStore;
using Orn::tString;

namespace
{
std::vector<std::string> g_Calls;

void Callback(const tString<char>& located, const tString<char>& requested)
{
    g_Calls.push_back(std::string(located.GetText()) + "|" + requested.GetText());
}

class FileStoreTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        g_Calls.clear();
        m_Store = MountStore();
        m_Data = MountFake("data\\", {{"scripts/datatables/inputs.lua", "inputs"}, {"music/menu.fsb", "bank"}}, 0,
                           ".", true);
        m_Data->m_AcceptOverlapped = true;
        m_Fs->RegisterSearchPath("lua", "scripts/datatables");
    }
    cFileStore* m_Store = nullptr;
    FakeArchive* m_Data = nullptr;
};
} // namespace

TEST_F(FileStoreTest, RequestThenTickThenCallback)
{
    EXPECT_TRUE(m_Store->RequestFile("Inputs.lua", &Callback));
    EXPECT_TRUE(m_Store->RequestFile("inputs.lua", &Callback)); // already requested: dropped
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_TRUE(m_Store->IsRequested("scripts/datatables/inputs.lua"));
    m_Fs->Tick();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"scripts/datatables/inputs.lua|Inputs.lua"}));
    EXPECT_TRUE(m_Store->FileExists("scripts/datatables/inputs.lua"));
    EXPECT_EQ(m_Store->GetFileDate("scripts/datatables/inputs.lua").year, -1);

    m_Data->m_Files.clear(); // the loose file is gone: the stored copy still serves
    Orn::Mac_cFile* reader = m_Fs->Open("scripts/datatables/inputs.lua", cFileBase::eOpenExisting);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(m_Store->RequestFile("inputs.lua", &Callback)); // found in the store itself: no new read
    m_Store->RemoveFile("SCRIPTS\\DataTables\\inputs.lua");
    EXPECT_FALSE(m_Fs->FileExists("scripts/datatables/inputs.lua"));
    EXPECT_EQ(ReadAll(reader), "inputs"); // shares the block
    reader->Release();
    m_Fs->Tick();
    EXPECT_EQ(g_Calls.size(), 1u);
}

TEST_F(FileStoreTest, StoredFilesAreNotRequestedAgain)
{
    m_Store->AddFile("music/menu.fsb", cFileBase::eOpenExisting);
    EXPECT_TRUE(m_Store->FileExists("music/menu.fsb"));
    EXPECT_TRUE(m_Store->RequestFile("music/menu.fsb", &Callback));
    m_Fs->Tick();
    EXPECT_TRUE(g_Calls.empty());
    m_Store->AddFile("absent.bin", cFileBase::eOpenExisting); // does not open: nothing stored
    EXPECT_EQ(m_Store->GetStoredCount(), 1u);
    EXPECT_EQ(m_Fs->Open("music/menu.fsb", cFileBase::eOpenWrite), nullptr);
}

TEST_F(FileStoreTest, AddingTwiceKeepsTheFirstFile)
{
    Orn::cMemoryFile* first = MemoryFileOf(ToBytes("first"));
    Orn::cMemoryFile* second = MemoryFileOf(ToBytes("second"));
    m_Store->AddFile("Dup.txt", first);
    m_Store->AddFile("dup.txt", second);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(OpenText("dup.txt"), "first");
    first->Release();
    second->Release();
}

TEST_F(FileStoreTest, FailedRequestStillCallsBack)
{
    EXPECT_TRUE(m_Store->RequestFile("music/menu.fsb", &Callback));
    m_Data->m_Files.clear(); // the read fails at its finish
    m_Fs->Tick();            // the data folder reports the failure
    m_Fs->Tick();            // the store tells the requester
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"music/menu.fsb|music/menu.fsb"}));
    EXPECT_FALSE(m_Store->FileExists("music/menu.fsb"));
    EXPECT_FALSE(m_Store->IsRequested("music/menu.fsb"));

    // No archive takes the request: refused at once, with the hook.
    m_Data->m_AcceptOverlapped = false;
    m_Data->m_Files["scripts/datatables/inputs.lua"] = "inputs";
    EXPECT_FALSE(m_Store->RequestFile("inputs.lua", &Callback));
    EXPECT_EQ(s_FatalCount, 1);
    EXPECT_FALSE(m_Store->IsRequested("scripts/datatables/inputs.lua"));
}

TEST_F(FileStoreTest, ListingMatchesFolderAndExtensionAtAnyDepth)
{
    for (const char* name : {"scripts/a.lua", "scripts/deep/b.lua", "Scripts/c.lua", "scripts/d.lua.lua", "other/e.lua"})
        Store(name, ToBytes("x"));
    Orn::cStringArray list;
    m_Store->FindFiles("scripts/", ".lua", false, list);
    std::vector<std::string> names;
    for (const auto& n : list)
        names.push_back(n.GetText());
    // Keys are uniform; "scripts/d.lua.lua" holds the extension twice and is not listed.
    EXPECT_EQ(names, (std::vector<std::string>{"scripts/a.lua", "scripts/c.lua", "scripts/deep/b.lua"}));
}
