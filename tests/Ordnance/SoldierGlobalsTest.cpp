#include "SoldierGlobals.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string g_SoldierFile;
int g_SoldierReads = 0;
std::vector<std::string> g_SoldierLog;

bool ReadSoldierFile(const char* path, std::string& out)
{
    if (std::string(path).find("SoldierGlobals.lua") == std::string::npos)
        return false;
    ++g_SoldierReads;
    if (g_SoldierFile.empty())
        return false;
    out = g_SoldierFile;
    return true;
}

void NoSoldierContent(const char*, std::vector<std::string>&) {}

bool SoldierLogged(const char* text)
{
    for (const std::string& line : g_SoldierLog)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

class SoldierGlobalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedFs = Orn::cLua::GetFileSystem();
        Orn::sLuaFileSystem fs;
        fs.ReadFile = ReadSoldierFile;
        fs.GetContentFileNames = NoSoldierContent;
        fs.ListFolder = NoSoldierContent;
        Orn::cLua::SetFileSystem(fs);
        Orn::cLua::SetLogFunction([](const char* m) { g_SoldierLog.emplace_back(m); });
        g_SoldierLog.clear();
        g_SoldierReads = 0;
        SoldierGlobals::ResetInstance();
    }
    void TearDown() override
    {
        SoldierGlobals::ResetInstance();
        Orn::cLua::SetLogFunction(nullptr);
        Orn::cLua::SetFileSystem(m_SavedFs);
    }
    Orn::sLuaFileSystem m_SavedFs;
};

TEST_F(SoldierGlobalsTest, ReadsEveryKeyAndTurnsTheGradientIntoRadians)
{
    g_SoldierFile = "SoldierGlobals = { ShadowClipDistance = 150, FireEfxClipDistance = 400, "
                    "ClipDistance = 900, MaxParatrooperGradient = 30, "
                    "ParachuteOpenAltitudeMin = '110', ParachuteOpenAltitudeMax = 160 }";
    const SoldierGlobals& g = SoldierGlobals::Instance();
    EXPECT_TRUE(g.IsLoaded());
    EXPECT_EQ(g.ShadowClipDistance, 150.0f);
    EXPECT_EQ(g.FireEfxClipDistance, 400.0f);
    EXPECT_EQ(g.ClipDistance, 900.0f);
    EXPECT_EQ(g.MaxParatrooperGradient, 0.52359885f);
    EXPECT_EQ(g.ParachuteOpenAltitudeMin, 110.0f) << "a string holding a number is taken";
    EXPECT_EQ(g.ParachuteOpenAltitudeMax, 160.0f);
    EXPECT_TRUE(g_SoldierLog.empty());
}

TEST_F(SoldierGlobalsTest, MissingOrWrongKeysReadAsZeroAndAreNamed)
{
    g_SoldierFile = "SoldierGlobals = { ShadowClipDistance = 150, FireEfxClipDistance = 'far', "
                    "MaxParatrooperGradient = 30 }";
    const SoldierGlobals& g = SoldierGlobals::Instance();
    EXPECT_EQ(g.ShadowClipDistance, 150.0f);
    EXPECT_EQ(g.FireEfxClipDistance, 0.0f);
    EXPECT_EQ(g.ClipDistance, 0.0f);
    EXPECT_EQ(g.ParachuteOpenAltitudeMin, 0.0f);
    EXPECT_EQ(g.ParachuteOpenAltitudeMax, 0.0f);
    EXPECT_TRUE(SoldierLogged("SoldierGlobals.FireEfxClipDistance"));
    EXPECT_TRUE(SoldierLogged("SoldierGlobals.ClipDistance"));
    EXPECT_TRUE(SoldierLogged("SoldierGlobals.ParachuteOpenAltitudeMax"));
    EXPECT_FALSE(SoldierLogged("SoldierGlobals.ShadowClipDistance"));
}

TEST_F(SoldierGlobalsTest, NoTableOrNoFileGivesZerosWithOneLine)
{
    const char* const kFiles[] = {"Other = {}", "", "SoldierGlobals = 5", "SoldierGlobals = {"};
    for (const char* file : kFiles)
    {
        SoldierGlobals::ResetInstance();
        g_SoldierLog.clear();
        g_SoldierFile = file;
        const SoldierGlobals& g = SoldierGlobals::Instance();
        EXPECT_TRUE(g.IsLoaded()) << file;
        EXPECT_EQ(g.ClipDistance, 0.0f) << file;
        EXPECT_EQ(g.MaxParatrooperGradient, 0.0f) << file;
        EXPECT_TRUE(SoldierLogged("every value 0")) << file;
    }
}

TEST_F(SoldierGlobalsTest, LoadsOncePerObject)
{
    g_SoldierFile = "SoldierGlobals = { ClipDistance = 900 }";
    SoldierGlobals* first = SoldierGlobals::InstancePtr();
    SoldierGlobals* second = SoldierGlobals::InstancePtr();
    EXPECT_EQ(first, second);
    EXPECT_EQ(g_SoldierReads, 1);
    g_SoldierFile = "SoldierGlobals = { ClipDistance = 5 }";
    first->Load();
    EXPECT_EQ(g_SoldierReads, 1);
    EXPECT_EQ(first->ClipDistance, 900.0f);
}

} // namespace
