// Whole-file asynchronous reads of a host folder: only a read that delivered the whole file
// hands a file to the callback; a read that fails at its start is refused at once.
#include "FsTestSupport.h"

#include "System/X86/cPhysicalDirectoryX86.h"

#include "winapi/Files/FileAPI.h"
#include "winapi/System/HandleAPI.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace FsTest;
using Orn::cFileBase;
using Orn::cPhysicalDirectoryX86;
namespace fs = std::filesystem;

namespace
{
struct sArrival
{
    bool hasFile;
    std::string content;
    std::string name;
    std::string userText;
};
std::vector<sArrival> g_Arrivals;

void ReadArrived(Orn::Mac_cFile* file, const tString<char>& name, const tString<char>& userText)
{
    g_Arrivals.push_back({file != nullptr, ReadAll(file), name.GetText(), userText.GetText()});
}

// How many bytes the injected read lets through; the rest of the file never arrives.
uint32_t g_Delivered = 0;

int32_t ShortRead(void* handle, void* buffer, uint32_t count, uint32_t* read, OVERLAPPED* overlapped)
{
    return ReadFile(handle, buffer, count < g_Delivered ? count : g_Delivered, read, overlapped);
}

int32_t FailingRead(void*, void*, uint32_t, uint32_t* read, OVERLAPPED*)
{
    if (read != nullptr)
        *read = 0;
    SetLastError(static_cast<DWORD>(-36)); // ioErr: the device failed
    return 0;
}

class OverlappedReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/fs_overlapped_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = fs::path(pattern);
        g_Arrivals.clear();
        m_Folder = new cPhysicalDirectoryX86(tString<char>((m_Root.string() + "/").c_str()), false);
    }
    void TearDown() override
    {
        cPhysicalDirectoryX86::SetReadFunction(nullptr);
        m_Folder->Release();
        fs::remove_all(m_Root);
    }
    void Write(const std::string& relative, const std::string& content)
    {
        std::ofstream(m_Root / relative, std::ios::binary) << content;
    }
    bool Start(const char* name)
    {
        return m_Folder->OpenFileOverlapped(name, "user", &ReadArrived, cFileBase::eOpenExisting);
    }

    fs::path m_Root;
    cPhysicalDirectoryX86* m_Folder = nullptr;
};
} // namespace

TEST_F(OverlappedReadTest, WholeReadsHandOverTheFileOnTheNextTick)
{
    std::string big(70000, 'a');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 26);
    Write("Big.bin", big);
    Write("Empty.bin", "");
    ASSERT_TRUE(Start("Big.bin"));
    ASSERT_TRUE(Start("Empty.bin"));
    EXPECT_TRUE(g_Arrivals.empty());
    m_Folder->Tick();
    ASSERT_EQ(g_Arrivals.size(), 2u);
    EXPECT_TRUE(g_Arrivals[0].hasFile);
    EXPECT_TRUE(g_Arrivals[0].content == big) << "the file handed over differs from the disk";
    EXPECT_EQ(g_Arrivals[0].name, "Big.bin");
    EXPECT_EQ(g_Arrivals[0].userText, "user");
    EXPECT_TRUE(g_Arrivals[1].hasFile);
    EXPECT_EQ(g_Arrivals[1].content, "");
    EXPECT_EQ(m_Folder->PendingReads(), 0u);
}

// The file is as long on disk at the finish as at the start, but the read brought fewer bytes:
// the callback is told with no file rather than given a file of bytes never read.
TEST_F(OverlappedReadTest, ShortReadHandsOverNoFile)
{
    const std::string content(70000, 'q');
    Write("Shrunk.bin", content);
    cPhysicalDirectoryX86::SetReadFunction(&ShortRead);
    for (uint32_t delivered : {0u, 1u, 65536u, 69999u, 70000u})
    {
        SCOPED_TRACE(delivered);
        g_Arrivals.clear();
        g_Delivered = delivered;
        if (!Start("Shrunk.bin"))
        {
            // Nothing at all was read: the start itself fails and nothing is queued.
            EXPECT_EQ(delivered, 0u);
            EXPECT_EQ(m_Folder->PendingReads(), 0u);
            continue;
        }
        m_Folder->Tick();
        ASSERT_EQ(g_Arrivals.size(), 1u);
        EXPECT_EQ(g_Arrivals[0].name, "Shrunk.bin");
        EXPECT_EQ(g_Arrivals[0].hasFile, delivered == content.size());
        if (g_Arrivals[0].hasFile)
        {
            EXPECT_TRUE(g_Arrivals[0].content == content) << "the file handed over differs from the disk";
        }
        EXPECT_EQ(m_Folder->PendingReads(), 0u);
    }
}

TEST_F(OverlappedReadTest, FailedReadIsRefusedAtItsStart)
{
    Write("Broken.bin", "some bytes");
    Write("Fine.bin", "fine");
    cPhysicalDirectoryX86::SetReadFunction(&FailingRead);
    EXPECT_FALSE(Start("Broken.bin"));
    EXPECT_EQ(m_Folder->PendingReads(), 0u);
    m_Folder->Tick();
    EXPECT_TRUE(g_Arrivals.empty());

    // The refused request left nothing behind: the next read goes through.
    cPhysicalDirectoryX86::SetReadFunction(nullptr);
    ASSERT_TRUE(Start("Fine.bin"));
    m_Folder->Tick();
    ASSERT_EQ(g_Arrivals.size(), 1u);
    EXPECT_TRUE(g_Arrivals[0].hasFile);
    EXPECT_EQ(g_Arrivals[0].content, "fine");
}
