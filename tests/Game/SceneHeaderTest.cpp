// The scene file's header read into a scene definition: root keys, defaults for what the file
// leaves out, the ids it carries, and files cut short or malformed.
#include "CEdFiler.h"
#include "SceneDef.h"
#include "TvTokenFile.h"

#include "System/CPropTree.h"
#include "System/CPropTreeLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Reads a header from text as the loader does after taking the word "header".
SceneDef ReadHeader(const std::string& text, CPropTree* subScene = nullptr)
{
    TvTokenFile file;
    EXPECT_TRUE(file.OpenText(text.data(), text.size(), CEdFiler::kSceneSeparators));
    SceneDef def;
    CEdFiler filer;
    EXPECT_TRUE(file.accept_str("header"));
    filer.LoadHeader(file, &def, false, subScene);
    return def;
}

const char* const kFullHeader = R"(header
{
    NextUID 17;
    uniqueID 9001;
    precache { Model = "ships/dd"; }
    properties
    {
        Title = "Sample 01";
        GameStageScript = "universe/scenes/sample01.lua";
        StageScriptIslandCapture = "ic.lua";
        StageScriptDuel = "duel.lua";
        MaxPlayerNum = 2;
        LocKitPaths = "a,b";
        DummyAIEnabled = 1;
        GroundCollision = false;
        g_Environment { Skybox = "sky_007"; SkyboxRotate = 90.0; Lights { ParticleMultiplier = 0.5; } }
    }
}
entity ship1 ( DestroyerGen ) { }
)";

} // namespace

TEST(SceneHeader, RootKeysFillTheDefinition)
{
    const SceneDef def = ReadHeader(kFullHeader);
    EXPECT_STREQ(def.mTitle.GetText(), "Sample 01");
    EXPECT_STREQ(def.mStageScripts[SceneDef::kSoloStage].GetText(), "universe/scenes/sample01.lua");
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_STREQ(def.mStageScripts[mode].GetText(), "ic.lua") << mode;
    EXPECT_STREQ(def.mStageScripts[4].GetText(), "duel.lua");
    EXPECT_STREQ(def.mStageScripts[5].GetText(), "");
    EXPECT_EQ(def.mMaxPlayerNum, 2);
    EXPECT_STREQ(def.mLocKitPaths.GetText(), "a,b");
    EXPECT_EQ(def.mDummyAIEnabled, 1);
    EXPECT_FALSE(def.mGroundCollision);
    EXPECT_STREQ(def.mSkyBox.GetText(), "sky_007");
    EXPECT_FLOAT_EQ(def.mSkyBoxRotate, 90.0f);
    EXPECT_FLOAT_EQ(def.mParticleMultiplier, 0.5f);
    EXPECT_EQ(def.mUniqueId, 9001);
    EXPECT_TRUE(def.mHasPrecache);
}

TEST(SceneHeader, AbsentKeysTakeTheirDefaults)
{
    const SceneDef def = ReadHeader("header { properties { Title = \"t\"; } }");
    EXPECT_EQ(def.mMaxPlayerNum, 8);
    EXPECT_EQ(def.mDummyAIEnabled, 3);
    EXPECT_EQ(def.mCompetitiveModeParty, 0);
    EXPECT_TRUE(def.mGroundCollision);
    EXPECT_FALSE(def.mHasPrecache);
    EXPECT_EQ(def.mUniqueId, -1);
    EXPECT_STREQ(def.mSkyBox.GetText(), "sky_001");
    EXPECT_FLOAT_EQ(def.mSkyBoxLuminance, 1.0f);
    EXPECT_STREQ(def.mStageScripts[SceneDef::kSoloStage].GetText(), "");
}

TEST(SceneHeader, StageScriptFallsBackToTheOlderKey)
{
    struct Case { const char* props; const char* solo; };
    const Case kCases[] = {
        {"StageScript = \"old.lua\";", "old.lua"},
        {"StageScript = \"old.lua\"; GameStageScript = \"new.lua\";", "new.lua"},
        {"GameStageScript = \"new.lua\"; StageScript = \"old.lua\";", "new.lua"},
    };
    for (const Case& c : kCases)
    {
        const SceneDef def = ReadHeader(std::string("header { properties { ") + c.props + " } }");
        EXPECT_STREQ(def.mStageScripts[SceneDef::kSoloStage].GetText(), c.solo) << c.props;
    }
}

TEST(SceneHeader, PlayerCountIsClampedToTheSlotTable)
{
    struct Case { const char* value; int players; };
    const Case kCases[] = {{"12", 8}, {"8", 8}, {"3", 3}, {"0", 0}, {"-4", 0}};
    for (const Case& c : kCases)
    {
        const SceneDef def = ReadHeader(std::string("header { properties { MaxPlayerNum = ") + c.value + "; } }");
        EXPECT_EQ(def.mMaxPlayerNum, c.players) << c.value;
    }
}

TEST(SceneHeader, LibraryRootPropsFillWhatTheSceneLeavesOut)
{
    CPropTreeLibrary library;
    ASSERT_TRUE(library.LoadText("SceneRootProps { Title = \"library\"; MaxPlayerNum = 4; DummyAIEnabled = 2; }"))
        << library.GetLastError();
    CPropTreeLibrary* saved = PropTreeLibrary;
    PropTreeLibrary = &library;
    const SceneDef def = ReadHeader("header { properties { Title = \"own\"; } }");
    PropTreeLibrary = saved;
    EXPECT_STREQ(def.mTitle.GetText(), "own");
    EXPECT_EQ(def.mMaxPlayerNum, 4);
    EXPECT_EQ(def.mDummyAIEnabled, 2);
}

TEST(SceneHeader, SubSceneValuesReplaceTheScenesOwn)
{
    CPropTree sub;
    ASSERT_TRUE(sub.LoadText("{ Title = \"night\"; Extra = 5; }", false, nullptr)) << CPropTree::GetLastError();
    const SceneDef def = ReadHeader("header { properties { Title = \"day\"; MaxPlayerNum = 2; } }", &sub);
    EXPECT_STREQ(def.mTitle.GetText(), "night");
    EXPECT_EQ(def.mMaxPlayerNum, 2);
}

TEST(SceneHeader, CutOrMalformedHeadersEndWithoutHarm)
{
    struct Case { const char* text; int uniqueId; const char* title; };
    const Case kCases[] = {
        {"header", -1, ""},
        {"header {", -1, ""},
        {"header { uniqueID", -1, ""},
        {"header { uniqueID 5", 5, ""},
        {"header { uniqueID x; }", -1, ""},
        {"header { uniqueID 7; properties { Title = \"cut\"", 7, ""},
        {"header { properties { Title = \"a\"; } uniqueID 3; stray words here }", 3, "a"},
        {"header { NextUID; uniqueID 4; }", 4, ""},
    };
    for (const Case& c : kCases)
    {
        const SceneDef def = ReadHeader(c.text);
        EXPECT_EQ(def.mUniqueId, c.uniqueId) << c.text;
        EXPECT_STREQ(def.mTitle.GetText(), c.title) << c.text;
    }
}
