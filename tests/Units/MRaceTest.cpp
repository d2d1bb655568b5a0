#include "MRaces.h"

#include "UnitsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string g_File;
bool g_HaveFile = true;

bool ReadFile(const char* path, std::string& out)
{
    if (!g_HaveFile || Orn::StringCompareNoCase(path, MRace::kFileName) != 0)
        return false;
    out = g_File;
    return true;
}

class MRaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_HaveFile = true;
        Orn::sLuaFileSystem fs;
        fs.ReadFile = ReadFile;
        Orn::cLua::SetFileSystem(fs);
    }
    void TearDown() override
    {
        MRace::UnloadLib();
        races.clear();
        Orn::cLua::SetFileSystem(Orn::sLuaFileSystem());
    }
};

TEST_F(MRaceTest, RacesStandAtTheirNumbersWithHolesNull)
{
    g_File = "Races = { [1] = { Name = 'Japan', Color = { 1, 0.5 } }, [3] = { Name = 'US' } }";
    ASSERT_TRUE(MRace::LoadLib());
    ASSERT_EQ(races.size(), 4u);
    EXPECT_EQ(races[0], nullptr);
    EXPECT_EQ(races[2], nullptr);
    ASSERT_NE(races[1], nullptr);
    EXPECT_EQ(races[1]->m_Race, 1);
    EXPECT_STREQ(races[1]->m_Name.GetText(), "Japan");
    const float japan[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(races[1]->m_Color[i], japan[i]) << i;
    // Without "Color" a race is black.
    ASSERT_NE(races[3], nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(races[3]->m_Color[i], 0.0f);
    EXPECT_EQ(races[3]->m_Color[3], 1.0f);
    EXPECT_TRUE(races[3]->Check());
}

TEST_F(MRaceTest, LoadingAgainReplacesAndUnloadKeepsTheLength)
{
    g_File = "Races = { [1] = { Name = 'Old' }, [2] = { Name = 'Two' } }";
    ASSERT_TRUE(MRace::LoadLib());
    g_File = "Races = { [1] = { Name = 'New' } }";
    ASSERT_TRUE(MRace::LoadLib());
    ASSERT_EQ(races.size(), 3u);
    EXPECT_STREQ(races[1]->m_Name.GetText(), "New");
    EXPECT_STREQ(races[2]->m_Name.GetText(), "Two");
    MRace::UnloadLib();
    ASSERT_EQ(races.size(), 3u);
    for (MRace* r : races)
        EXPECT_EQ(r, nullptr);
}

TEST_F(MRaceTest, BadFilesLeaveTheRacesAsTheyWere)
{
    g_File = "Races = { [0] = { Name = 'Zero' } }";
    ASSERT_TRUE(MRace::LoadLib());
    struct Case { bool haveFile; const char* text; };
    const Case kCases[] = {
        {false, ""},
        {true, "Racing = {}"},
        {true, "Races = { [0] = { Name = 'broken' "},
        {true, "Races = 5"},
    };
    for (const Case& c : kCases)
    {
        UnitsTest::LogCapture log;
        g_HaveFile = c.haveFile;
        g_File = c.text;
        EXPECT_FALSE(MRace::LoadLib()) << c.text;
        ASSERT_EQ(races.size(), 1u);
        EXPECT_STREQ(races[0]->m_Name.GetText(), "Zero");
        EXPECT_FALSE(log.Lines().empty()) << c.text;
    }
}

TEST_F(MRaceTest, KeysOutOfRangeAreRefusedBeforeTheArrayGrows)
{
    UnitsTest::LogCapture log;
    g_File = "Races = { [1e9] = { Name = 'Huge' }, [-1] = { Name = 'Negative' }, [1/0] = {},"
             " [2.7] = { Name = 'Two' }, named = { Name = 'Text' }, [4] = 'not a table' }";
    ASSERT_TRUE(MRace::LoadLib());
    ASSERT_EQ(races.size(), 5u);
    ASSERT_NE(races[2], nullptr);
    EXPECT_STREQ(races[2]->m_Name.GetText(), "Two");
    // A key that is not a number reads as race 0.
    ASSERT_NE(races[0], nullptr);
    EXPECT_STREQ(races[0]->m_Name.GetText(), "Text");
    ASSERT_NE(races[4], nullptr);
    EXPECT_TRUE(races[4]->m_Name.IsEmpty());
    EXPECT_TRUE(log.Has("outside"));
    EXPECT_TRUE(log.Has("Races[4]"));
}

} // namespace
