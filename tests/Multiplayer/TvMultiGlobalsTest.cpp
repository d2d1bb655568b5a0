#include "TvMultiGlobals.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string g_File;
bool g_HasFile = true;
std::vector<std::string> g_Log;

struct Level
{
    int level;
    float max, min, drop, weight;
};
std::vector<Level> g_Levels;

bool ReadFile(const char* path, std::string& out)
{
    if (!g_HasFile || std::string(path).find("MultiGlobals.lua") == std::string::npos)
        return false;
    out = g_File;
    return true;
}

void NoContent(const char*, std::vector<std::string>&) {}
void NoFolder(const char*, std::vector<std::string>&) {}
void Catch(const char* message) { g_Log.emplace_back(message); }

void TakeLevel(int level, float max, float min, float drop, float weight)
{
    g_Levels.push_back({level, max, min, drop, weight});
}

void Catalogue(void* context, void (*visit)(void*, const char*, const char*))
{
    visit(context, "12", "Atoll");
    visit(context, "tutorial", "Not numbered");
    visit(context, "0", "Zero is no map");
    visit(context, "7", "Strait");
}

bool Logged(const char* text)
{
    for (const std::string& line : g_Log)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

class TvMultiGlobalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedFs = Orn::cLua::GetFileSystem();
        Orn::sLuaFileSystem fs;
        fs.ReadFile = ReadFile;
        fs.GetContentFileNames = NoContent;
        fs.ListFolder = NoFolder;
        Orn::cLua::SetFileSystem(fs);
        Orn::cLua::SetFundamentals(" ", 1);
        Orn::cLua::SetLogFunction(Catch);
        g_Log.clear();
        g_Levels.clear();
        g_HasFile = true;
        TvMultiGlobals::Links() = TvMultiGlobals::sLinks{&TakeLevel, &Catalogue};
    }
    void TearDown() override
    {
        TvMultiGlobals::Links() = TvMultiGlobals::sLinks{};
        TvMultiGlobals::ResetInstance();
        Orn::cLua::SetLogFunction(nullptr);
        Orn::cLua::SetFundamentals(nullptr, 0);
        Orn::cLua::SetFileSystem(m_SavedFs);
    }
    Orn::sLuaFileSystem m_SavedFs;
};

const char* const kTable = R"(
LatencyLevel = {
    [1] = { Latency_Min = 0, Latency_Max = 150, Packet_Drop = 0, Sync_Send_Weight = 1 },
    [2] = { Latency_Min = 140, Packet_Drop = 0.3, Sync_Send_Weight = 0.5 },
}
BandwithLevels = { 10, 20, 30, 40, 50, [9] = 90 }
PingLevelsForLobby = { [2] = 2.5, [0] = 7 }
MultiLobbySettings = {
    [0] = { [1] = { a_key = "a text", Default = true }, [2] = { b_key = "b text" } },
    [4] = { [3] = { MenuDIS = true, Default = true } },
    [5] = { [2] = { [3] = "three" } },
    [6] = "not a table",
    [20] = { [1] = { x = "out of range" } },
}
)";

TEST_F(TvMultiGlobalsTest, ReadsEveryTableWithItsDefaults)
{
    g_File = kTable;
    TvMultiGlobals& g = TvMultiGlobals::Instance();
    ASSERT_TRUE(g.InitMultiGlobals());

    // Level n goes to the datagram layer as n - 1; a missing maximum is 999.
    ASSERT_EQ(g_Levels.size(), 2u);
    const Level& second = g_Levels[0].level == 1 ? g_Levels[0] : g_Levels[1];
    const Level& first = g_Levels[0].level == 0 ? g_Levels[0] : g_Levels[1];
    EXPECT_EQ(first.level, 0);
    EXPECT_FLOAT_EQ(first.max, 150.0f);
    EXPECT_EQ(second.level, 1);
    EXPECT_FLOAT_EQ(second.max, 999.0f);
    EXPECT_FLOAT_EQ(second.min, 140.0f);
    EXPECT_FLOAT_EQ(second.drop, 0.3f);
    EXPECT_FLOAT_EQ(second.weight, 0.5f);
    EXPECT_TRUE(Logged("LatencyLevel.2.Latency_Max")) << "the missing field is named by its path";

    const int bandwidth[] = {10, 20, 30, 40, 50};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g.m_BandwidthLevels[i], bandwidth[i]) << i;
    EXPECT_FLOAT_EQ(g.m_LobbyPingLevels[1], 2.5f);
    EXPECT_FLOAT_EQ(g.m_LobbyPingLevels[0], 0.0f) << "key 0 has no place";
    EXPECT_TRUE(Logged("BandwithLevels.9"));
    EXPECT_TRUE(Logged("PingLevelsForLobby.0"));

    // Text-keyed options, the default mark and the menu flag.
    EXPECT_EQ(g.m_DefaultOption[0], 1);
    EXPECT_STREQ(g.m_OptionKeyTexts[0][2]->GetText(), "b_key");
    EXPECT_STREQ(g.m_OptionValueTexts[0][2].GetText(), "b text");
    EXPECT_EQ(g.m_OptionNumbers[0][1], 0);
    EXPECT_TRUE(g.m_OptionShownInMenu[0][1]);
    // Only booleans: hidden, default, and no texts or number.
    EXPECT_FALSE(g.m_OptionShownInMenu[4][3]);
    EXPECT_EQ(g.m_DefaultOption[4], 3);
    EXPECT_EQ(g.m_OptionKeyTexts[4].count(3), 0u);
    EXPECT_EQ(g.m_OptionValueTexts[4].count(3), 0u);
    EXPECT_EQ(g.m_OptionNumbers[4].count(3), 0u);
    // An integer key: the number, the text, no key text.
    EXPECT_EQ(g.m_OptionNumbers[5][2], 3);
    EXPECT_STREQ(g.m_OptionValueTexts[5][2].GetText(), "three");
    ASSERT_EQ(g.m_OptionKeyTexts[5].count(2), 1u);
    EXPECT_FALSE(g.m_OptionKeyTexts[5][2].has_value());
    EXPECT_EQ(g.m_OptionNumbers.count(6), 0u);
    EXPECT_EQ(g.m_OptionNumbers.count(20), 0u);
    EXPECT_TRUE(Logged("MultiLobbySettings.20"));

    // Catalogue missions with a non-zero numeric id, counted in catalogue order.
    EXPECT_EQ(g.m_OptionNumbers[1][12], 1);
    EXPECT_EQ(g.m_OptionNumbers[1][7], 2);
    EXPECT_STREQ(g.m_OptionValueTexts[1][7].GetText(), "Strait");
    EXPECT_FALSE(g.m_OptionKeyTexts[1][12].has_value());
    EXPECT_TRUE(g.m_OptionShownInMenu[1][12]);
    EXPECT_EQ(g.m_OptionNumbers[1].size(), 2u);

    // Absent tables: 0, 0.1 and 20, each logged.
    EXPECT_EQ(g.m_DropRatePlayedMinimum, 0);
    EXPECT_FLOAT_EQ(g.m_HighDropRateFraction, 0.1f);
    EXPECT_FLOAT_EQ(g.m_FallbackCapturePower, 20.0f);
    EXPECT_TRUE(Logged("DropRateSettings"));
    EXPECT_TRUE(Logged("CaptureSettings"));
}

TEST_F(TvMultiGlobalsTest, PresentSettingsAndMissingFieldsOfThem)
{
    struct Case
    {
        const char* text;
        int playedMinimum;
        float highFraction;
        float capture;
        const char* logged;
    };
    const Case kCases[] = {
        {"DropRateSettings = { DropRatePlayedMinimum = 4, HighDropRatePercent = 0.3 }\n"
         "CaptureSettings = { FallbackCapturePower = 7.5 }",
         4, 0.3f, 7.5f, nullptr},
        {"DropRateSettings = {}\nCaptureSettings = {}", 0, 0.1f, 20.0f, "CaptureSettings.FallbackCapturePower"},
        {"DropRateSettings = { HighDropRatePercent = 0.5 }\nCaptureSettings = 3", 0, 0.5f, 20.0f,
         "DropRateSettings.DropRatePlayedMinimum"},
    };
    for (const Case& c : kCases)
    {
        g_File = c.text;
        g_Log.clear();
        TvMultiGlobals& g = TvMultiGlobals::Instance();
        ASSERT_TRUE(g.InitMultiGlobals()) << c.text;
        EXPECT_EQ(g.m_DropRatePlayedMinimum, c.playedMinimum) << c.text;
        EXPECT_FLOAT_EQ(g.m_HighDropRateFraction, c.highFraction) << c.text;
        EXPECT_FLOAT_EQ(g.m_FallbackCapturePower, c.capture) << c.text;
        if (c.logged != nullptr)
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        else
            EXPECT_FALSE(Logged("Settings.")) << c.text;
    }
}

TEST_F(TvMultiGlobalsTest, SecondRunGivesTheSameValuesWithDefaultsClearedFirst)
{
    g_File = kTable;
    TvMultiGlobals& g = TvMultiGlobals::Instance();
    ASSERT_TRUE(g.InitMultiGlobals());
    const auto numbers = g.m_OptionNumbers;
    const auto shown = g.m_OptionShownInMenu;
    ASSERT_TRUE(g.InitMultiGlobals());
    EXPECT_EQ(g.m_OptionNumbers, numbers);
    EXPECT_EQ(g.m_OptionShownInMenu, shown);
    EXPECT_EQ(g.m_DefaultOption[0], 1);

    // A file without defaults leaves every default entry 0, also those set before.
    g_File = "MultiLobbySettings = { [0] = { [2] = { k = \"v\" } } }";
    ASSERT_TRUE(g.InitMultiGlobals());
    for (int s = 0; s < TvMultiGlobals::kSettingCount; ++s)
        EXPECT_EQ(g.m_DefaultOption[s], 0) << s;
}

TEST_F(TvMultiGlobalsTest, MissingOrBrokenFileIsReported)
{
    struct Case
    {
        bool hasFile;
        const char* text;
    };
    const Case kCases[] = {{false, ""}, {true, "LatencyLevel = {"}, {true, "error('stop')"}};
    for (const Case& c : kCases)
    {
        g_HasFile = c.hasFile;
        g_File = c.text;
        g_Log.clear();
        g_Levels.clear();
        EXPECT_FALSE(TvMultiGlobals::Instance().InitMultiGlobals()) << c.text;
        EXPECT_TRUE(Logged("MultiGlobals.lua")) << c.text;
        EXPECT_TRUE(g_Levels.empty());
    }
}

} // namespace
