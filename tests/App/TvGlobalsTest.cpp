#include "TvGlobals.h"

#include "LuaAPI/cLua.h"
#include "cOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string g_File;
bool g_HaveFile = true;
std::vector<std::string> g_GlobalsLogged;

bool ReadFile(const char* path, std::string& out)
{
    if (!g_HaveFile || std::string(path) != TvGlobals::kFileName)
        return false;
    out = g_File;
    return true;
}

void CatchGlobalsMessage(const char* message)
{
    g_GlobalsLogged.emplace_back(message);
}

bool Logged(const char* text)
{
    for (const std::string& line : g_GlobalsLogged)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Every table the loader needs, with the colours present; the tests add scalar keys.
std::string Complete(const std::string& extra)
{
    std::string text = "Globals = { ExtraEffects = {}, Difficulty = {}, Damage = {}, Minimap = {},"
                       " CameraShake = {}, WarningScrollSpeeds = {}, WeaponSystems = {},"
                       " LineOfSight = {}, KillReasonMessages = {}, TargetMarkers = {}, FOVs = {},"
                       " ObjectiveSounds = {}, MapUnitColors = {";
    for (const char* key : {"us", "usAI", "jap", "japAI", "neutral", "selected", "target",
                            "usTarget", "japTarget", "dead"})
        text += std::string(key) + " = {0,0,0,0}, ";
    text += "}, MapMarkerColors = {";
    for (int i = 0; i < 6; ++i)
        text += "[" + std::to_string(i) + "] = {0,0,0,0}, ";
    text += "}, ChatColors = {";
    for (int i = 0; i < 11; ++i)
        text += "[" + std::to_string(i) + "] = {0,0,0,0}, ";
    text += "} }\n" + extra;
    return text;
}

class TvGlobalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_GlobalsLogged.clear();
        g_HaveFile = true;
        Orn::sLuaFileSystem fs;
        fs.ReadFile = ReadFile;
        Orn::cLua::SetFileSystem(fs);
        Orn::cLua::SetLogFunction(CatchGlobalsMessage);
    }
    void TearDown() override
    {
        Orn::cLua::SetLogFunction(nullptr);
        Orn::cLua::SetFileSystem(Orn::sLuaFileSystem());
    }
};

TEST_F(TvGlobalsTest, MissingKeysTakeTheirDefaults)
{
    g_File = Complete("Globals.SpawnAttemptDelay = '2' Globals.LimboMinTime = '2'");
    TvGlobals g;
    ASSERT_TRUE(g.InitGlobals()) << (g_GlobalsLogged.empty() ? "" : g_GlobalsLogged[0]);
    struct Case { const char* name; float got; float expected; };
    const Case kCases[] = {
        {"SpawnPlaneDelayRange", g.m_SpawnPlaneDelayRange, 300.0f},
        {"SpawnPlaneDelayDistance", g.m_SpawnPlaneDelayDistance, 300.0f},
        {"SpawnAttemptDelay (a text)", g.m_SpawnAttemptDelay, 0.8f},
        {"LimboMinTime (a text)", g.m_LimboMinTime, 2.0f},
        {"LockRadiusZoomModifier", g.m_LockRadiusZoomModifier, 0.8f},
        {"TargetHeightAdd", g.m_TargetHeightAdd, 5.0f},
        {"ViewerHeightAdd", g.m_ViewerHeightAdd, 5.0f},
        {"TargetHeightMul", g.m_TargetHeightMul, 0.0f},
        {"UnitCameraSpeedMul", g.m_UnitCameraSpeedMul, 0.0f},
        {"DamageRed", g.m_DamageRed, 0.0f},
        {"FovScales[0]", g.m_FovScales[0], 1.0f},
        {"FovScales[1]", g.m_FovScales[1], 0.0f},
    };
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(c.got, c.expected) << c.name;
    EXPECT_TRUE(g.m_ExtraEffects.empty());
    EXPECT_TRUE(g.m_Difficulty.m_HPMultipliers.empty());
    EXPECT_STREQ(g.m_KillReasonMessages[0].GetText(), "");
    EXPECT_STREQ(g.m_ObjectiveSounds.GetSoundName(OBJECTIVE_SOUND_NEW).GetText(), "");
}

TEST_F(TvGlobalsTest, DerivedValuesAreStoredAsReaderWantsThem)
{
    g_File = Complete(
        "Globals.Difficulty = { HPMultipliers = {2, 4}, ScoreMultipliers = {1},"
        " PlayerCheatMultipliers = {1, 8}, LockRadiusMultipliers = {3, 3} }\n"
        "Globals.TargetMarkers.MarkTargetsRadius = 100\n"
        "Globals.FOVs = { Ship = 40, Plane = 80 }\n"
        "Globals.ExtraEffects = { 'first', 'second' }\n"
        "Globals.KillReasonMessages = { harm = 'k.harm', landed = 'k.landed', other = 'k.other' }\n");
    TvGlobals g;
    ASSERT_TRUE(g.InitGlobals());
    const TvGlobals::Difficulty& d = g.m_Difficulty;
    ASSERT_EQ(d.m_HPMultipliers.size(), 2u);
    EXPECT_FLOAT_EQ(d.m_HPMultipliers[0], 0.5f);
    EXPECT_FLOAT_EQ(d.m_HPMultipliers[1], 0.25f);
    ASSERT_EQ(d.m_ScoreMultipliers.size(), 2u);
    EXPECT_FLOAT_EQ(d.m_ScoreMultipliers[0], 1.0f);
    EXPECT_FLOAT_EQ(d.m_ScoreMultipliers[1], 0.0f);
    EXPECT_FLOAT_EQ(d.m_PlayerCheatMultipliers[1], 0.125f);
    EXPECT_FLOAT_EQ(d.m_LockRadiusMultipliers[1], 3.0f);
    EXPECT_FLOAT_EQ(g.m_MarkTargetsRadiusSq, 10000.0f);
    EXPECT_NEAR(g.m_FovScales[1], 40.0f * 0.0174533f / cOptions::kDefaultFOV, 1e-6f);
    EXPECT_NEAR(g.m_FovScales[1], 1.0f, 1e-5f);
    EXPECT_NEAR(g.m_FovScales[2], 2.0f, 1e-5f);
    ASSERT_EQ(g.m_ExtraEffects.size(), 2u);
    EXPECT_STREQ(g.m_ExtraEffects[0].GetText(), "first");
    EXPECT_STREQ(g.m_ExtraEffects[1].GetText(), "second");
    EXPECT_STREQ(g.m_KillReasonMessages[0].GetText(), "k.harm");
    EXPECT_STREQ(g.m_KillReasonMessages[1].GetText(), "k.landed");
    EXPECT_STREQ(g.m_KillReasonMessages[2].GetText(), "");
    EXPECT_STREQ(g.m_KillReasonMessages[6].GetText(), "k.other");
}

TEST_F(TvGlobalsTest, ColoursAreCutBytesOverTwoFiftyFive)
{
    g_File = Complete("Globals.MapUnitColors.jap = {255, 128, 0, 255}\n"
                      "Globals.MapUnitColors.dead = {255.9, 300, -1, 64}\n"
                      "Globals.MapMarkerColors[0] = {0, 0, 255, 128}\n"
                      "Globals.ChatColors[10] = {1, 2, 3, 4}\n");
    TvGlobals g;
    ASSERT_TRUE(g.InitGlobals());
    struct Case { const char* name; Orn::cColRGBAf got; float r, g, b, a; };
    const Case kCases[] = {
        {"jap", g.m_MapUnitColors[2], 1.0f, 0.502f, 0.0f, 1.0f},
        {"dead: 255.9 cut, 300 and -1 by their low byte", g.m_MapUnitColors[9], 1.0f, 44 / 255.0f,
         1.0f, 64 / 255.0f},
        {"marker 0", g.m_MapMarkerColors[0], 0.0f, 0.0f, 1.0f, 128 / 255.0f},
        {"chat 10", g.m_ChatColors[10], 1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 4 / 255.0f},
    };
    for (const Case& c : kCases)
    {
        EXPECT_NEAR(c.got.r, c.r, 1e-3f) << c.name;
        EXPECT_NEAR(c.got.g, c.g, 1e-3f) << c.name;
        EXPECT_NEAR(c.got.b, c.b, 1e-3f) << c.name;
        EXPECT_NEAR(c.got.a, c.a, 1e-3f) << c.name;
    }
}

TEST_F(TvGlobalsTest, FourthObjectiveSoundIsIgnored)
{
    g_File = Complete("Globals.ObjectiveSounds = { 'new', 'done', 'failed', 'extra' }");
    TvGlobals g;
    EXPECT_TRUE(g.InitGlobals());
    EXPECT_STREQ(g.m_ObjectiveSounds.GetSoundName(OBJECTIVE_SOUND_NEW).GetText(), "new");
    EXPECT_STREQ(g.m_ObjectiveSounds.GetSoundName(OBJECTIVE_SOUND_COMPLETED).GetText(), "done");
    EXPECT_STREQ(g.m_ObjectiveSounds.GetSoundName(OBJECTIVE_SOUND_FAILED).GetText(), "failed");
    EXPECT_TRUE(Logged("extra"));
    ObjectiveSoundItem item;
    EXPECT_FALSE(item.LoadSound(static_cast<ObjectiveSound>(3), "x"));
}

TEST_F(TvGlobalsTest, BadDataIsRefusedWithAClearMessage)
{
    struct Case { const char* name; std::string file; bool haveFile; const char* message; };
    const Case kCases[] = {
        {"zero HP multiplier", Complete("Globals.Difficulty.HPMultipliers = {2, 0}"), true,
         "HPMultipliers[2]"},
        {"missing cheat multiplier",
         Complete("Globals.Difficulty.HPMultipliers = {2}"), true, "PlayerCheatMultipliers[1]"},
        {"missing colour", Complete("Globals.ChatColors[3] = nil"), true, "ChatColors[3]"},
        {"missing table", Complete("Globals.Damage = nil"), true, "Globals.Damage"},
        {"no Globals", "Other = {}", true, "no table Globals"},
        {"syntax error", "Globals = {", true, "did not run"},
        {"no file", "", false, "did not run"},
    };
    for (const Case& c : kCases)
    {
        g_GlobalsLogged.clear();
        g_File = c.file;
        g_HaveFile = c.haveFile;
        TvGlobals g;
        EXPECT_FALSE(g.InitGlobals()) << c.name;
        EXPECT_TRUE(Logged(c.message)) << c.name << ": " << (g_GlobalsLogged.empty() ? "" : g_GlobalsLogged[0]);
        for (float f : g.m_Difficulty.m_HPMultipliers)
            EXPECT_FLOAT_EQ(f, f == 0.5f ? 0.5f : 1.0f) << c.name;
        for (float f : g.m_Difficulty.m_PlayerCheatMultipliers)
            EXPECT_FLOAT_EQ(f, 1.0f) << c.name;
    }
}

TEST_F(TvGlobalsTest, IsAnEngineSingletonFilledOnce)
{
    g_File = Complete("Globals.UnitSellTime = 12");
    TvGlobals* g = Orn::tSingleton<TvGlobals>::InstancePtr();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_UnitSellTime, 0.0f);  // empty until loaded
    EXPECT_TRUE(g->InitGlobals());
    EXPECT_EQ(Orn::tSingleton<TvGlobals>::InstancePtr()->m_UnitSellTime, 12.0f);
    Orn::tSingleton<TvGlobals>::ResetInstance();
    EXPECT_EQ(Orn::tSingleton<TvGlobals>::s_Instance.load(), nullptr);
}

} // namespace
