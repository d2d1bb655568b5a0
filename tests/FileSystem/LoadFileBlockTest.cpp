#include "FsTestSupport.h"

#include "System/OrnFormat.h"
#include "System/cFileCacheHandler.h"
#include "System/cLoadFileBlock.h"
#include "ZipArchive/cPakArchive.h"
#include "ZipArchive/cPakCacheHandler.h"
#include "ZipArchive/cPakWriter.h"

using namespace FsTest;
using Orn::cLoadFileBlock;
using Orn::tString;

TEST(cLoadFileBlock, FixNameMakesBlockNamesSafeAndShort)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case kCases[] = {
        {"Skel_Init", "Skel_Init"},
        {"a b/c.d\\e|f", "a_b_c_d_e_f"},
        {"Loading the very long scene of mission 12", "L_t_v_l_s_o_m_12"},
        {"zero 0 counts as a word here, not number", "z_0_c_a_a_w_h_n_n"},
        {"OneVeryLongNameWithoutAnySeparatorsInIt_AndMore", "OneVeryLongNameWithoutAnySeparatorsInIt_AndMore"},
        {"p1_p2_p3_p4_p5_p6_p7_p8_p9_p10_p11_p12_long_enough_to_cut_off_at_sixty_four",
         "p1_p2_p3_p4_p5_p6_p7_p8_p9_p10_p11_p12_long_enough_to_cut_off_at"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(std::string(cLoadFileBlock::FixedName(c.in).GetText()), c.out) << c.in;
}

namespace
{
struct RecordingCacheHandler : Orn::cFileCacheHandler
{
    void Begin(const tString<char>& name) override { calls.push_back(std::string("begin ") + name.GetText()); }
    void End(const tString<char>& name) override { calls.push_back(std::string("end ") + name.GetText()); }
    std::vector<std::string> calls;
};
} // namespace

TEST_F(FileSystemTest, NestedLoadBlocksKeepReportFlagsAndNames)
{
    RecordingCacheHandler handler;
    m_Fs->SetCacheHandler(&handler);
    m_Fs->SetPakCacheEnabled(true);
    {
        cLoadFileBlock outer("Outer Block", true);
        EXPECT_TRUE(m_Fs->GetReportFlag());
        {
            cLoadFileBlock quiet(Orn::cFormatter() << "Quiet", false);
            EXPECT_FALSE(m_Fs->GetReportFlag());
            {
                cLoadFileBlock inner("inner", true); // cannot switch reporting back on
                EXPECT_FALSE(m_Fs->GetReportFlag());
                EXPECT_EQ(m_Fs->GetLoadFileBlockDepth(), 3);
            }
            EXPECT_EQ(std::string(m_Fs->GetLoadFileBlockName().GetText()), ""); // not restored
            m_Fs->EndLoadFileBlock(""); // ends "quiet" under the current (empty) name
            m_Fs->BeginLoadFileBlock("Quiet", false);
        }
        EXPECT_TRUE(m_Fs->GetReportFlag());
    }
    EXPECT_EQ(m_Fs->GetLoadFileBlockDepth(), 0);
    m_Fs->EndLoadFileBlock("unmatched"); // ignored: nothing to pop
    EXPECT_EQ(m_Fs->GetLoadFileBlockDepth(), 0);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"begin Outer_Block", "begin Quiet", "begin inner", "end inner",
                                                       "end ", "begin Quiet", "end Quiet", "end Outer_Block"}));
    m_Fs->SetCacheHandler(nullptr);
    handler.AddRef(); // lives on the stack
}

TEST_F(FileSystemTest, CacheStateFollowsDepthAndOverrides)
{
    m_Fs->OverrideCacheState(true);
    EXPECT_TRUE(m_Fs->GetCacheState());
    m_Fs->RestoreCacheState();
    EXPECT_FALSE(m_Fs->GetCacheState());
    m_Fs->BeginCahceBlock();
    m_Fs->BeginCahceBlock();
    m_Fs->EndCacheBlock();
    EXPECT_TRUE(m_Fs->GetCacheState());
    m_Fs->EndCacheBlock();
    m_Fs->EndCacheBlock();
    EXPECT_FALSE(m_Fs->GetCacheState());
    EXPECT_EQ(m_Fs->GetCacheDepth(), -1);
}

TEST(cPakCacheHandler, GetPakPath)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case kCases[] = {{"scene", "scene.opak"},          {"menu.opak", "menu.opak"},
                           {"abcd", "abcd.opak"},            {"a.opak.b", "a.opak.b.opak"},
                           {"a.opak.opak", "a.opak.opak.opak"}, {"MENU.OPAK", "MENU.OPAK.opak"}};
    for (const Case& c : kCases)
        EXPECT_EQ(std::string(Orn::cPakCacheHandler::GetPakPath(c.in).GetText()), c.out) << c.in;
}

TEST_F(FileSystemTest, PakCacheMountsEachBlocksPakAboveTheData)
{
    MountStore();
    m_Fs->RegisterArchiveHandler(Orn::cPakArchiveHandler::InstancePtr());
    MountFake("data\\", {{"ships.lua", "loose"}, {"menu.lua", "loose"}}, 0, ".", true);
    auto pak = [](const char* name, const char* content) {
        Orn::cPakWriter writer;
        writer.AddEntry(name, ToBytes(content), false);
        Bytes bytes;
        EXPECT_TRUE(writer.Build(bytes));
        return bytes;
    };
    Store("scene_1.opak", pak("ships.lua", "from scene pak"));
    Store("menu.opak", pak("menu.lua", "from menu pak"));

    Orn::cPakCacheHandler* cache = Orn::cPakCacheHandler::InstancePtr();
    m_Fs->SetCacheHandler(cache);
    m_Fs->SetPakCacheEnabled(true);
    {
        cLoadFileBlock scene("Scene 1", true);
        EXPECT_EQ(cache->GetPriority(), 101);
        EXPECT_TRUE(m_Fs->GetCacheState());
        EXPECT_EQ(OpenText("ships.lua"), "from scene pak");
        {
            cLoadFileBlock menu("menu", true);
            EXPECT_EQ(cache->GetPriority(), 102);
            EXPECT_EQ(OpenText("menu.lua"), "from menu pak");
            {
                cLoadFileBlock nopak("no pak here", true);
                EXPECT_EQ(cache->GetPriority(), 102);
            }
            EXPECT_EQ(cache->GetMounted().size(), 2u);
        }
        EXPECT_EQ(cache->GetPriority(), 101);
        EXPECT_EQ(OpenText("menu.lua"), "loose"); // read outside the pak while caching: still served
    }
    EXPECT_EQ(cache->GetPriority(), 100);
    EXPECT_FALSE(m_Fs->GetCacheState());
    EXPECT_EQ(OpenText("ships.lua"), "loose");
    EXPECT_TRUE(cache->GetMounted().empty());
    tString<char> scratch;
    m_Fs->SetPakCacheEnabled(false);
    m_Fs->SetCacheHandler(nullptr);
    Orn::cPakCacheHandler::ResetInstance();
}
