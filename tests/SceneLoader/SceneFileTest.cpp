// Reading scene files: the header and body grammar, weather suffixes, library trees, external
// data paths, the passes, start commands, the generation filter, and bad input.
#include "SceneLoaderSupport.h"

#include "SceneDef.h"

#include <cmath>

using namespace SceneLoaderTests;

namespace {

class SceneFile : public SceneLoaderTest {
protected:
    void SetUp() override
    {
        SceneLoaderTest::SetUp();
        Rec("Rec", ET_NAVPOINT);
        Rec("Land", ET_LANDSCAPE);
        Rec("None", ET_STATIONARY, false);
    }
};

TEST_F(SceneFile, FormatEdgeCases)
{
    struct Case {
        const char* what;
        std::string text;
        const char* sub;
        std::vector<std::string> made;
    };
    const std::vector<Case> kCases = {
        {"no header", Entity("a", "Rec"), "", {"a"}},
        {"NextUID", "header { NextUID 77; } " + Entity("a", "Rec"), "", {"a"}},
        {"suffix matches in any case", Entity("b_W_Dusk", "Rec") + Entity("c_W_night", "Rec") + Entity("d", "Rec"),
         "DUSK", {"b_W_Dusk", "d"}},
        {"the last suffix counts", Entity("x_W_dusk_W_night", "Rec") + Entity("y_W_night_W_dusk", "Rec"), "dusk",
         {"y_W_night_W_dusk"}},
        {"empty suffix, empty id", Entity("e_W_", "Rec") + Entity("f_W_x", "Rec"), "", {"e_W_"}},
        {"the marker is upper case", Entity("g_w_dusk", "Rec") + Entity("h_W_", "Rec"), "dusk", {"g_w_dusk"}},
    };
    for (const Case& c : kCases)
    {
        MadeLog().clear();
        LoadFull(c.text, "universe/scenes/t.scn", c.sub);
        EXPECT_EQ(MadeNames(), c.made) << c.what;
    }
}

TEST_F(SceneFile, LibraryTreesFillInEarlierFirstOwnBlockWins)
{
    ASSERT_TRUE(library.LoadText("First { Party = 1; Race = 3; } Second { Party = 0; Extra = 5; }")) << library.GetLastError();
    LoadFull("entity a ( Rec ) { localframe 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ; properties ( First Second ) { } }\n"
             "entity b ( Rec ) { localframe 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ; properties ( First Second ) { Party = 2; } }\n"
             "entity c ( Rec ) { localframe 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ; properties ( Missing ) { Party = 1; } }\n");
    ASSERT_EQ(MadeLog().size(), 3u);
    EXPECT_NE(MadeLog()[0].tree.find("Party=#1"), std::string::npos) << MadeLog()[0].tree;
    EXPECT_NE(MadeLog()[0].tree.find("Extra=#5"), std::string::npos) << MadeLog()[0].tree;
    EXPECT_NE(MadeLog()[1].tree.find("Party=#2"), std::string::npos) << MadeLog()[1].tree;
    EXPECT_NE(MadeLog()[2].tree.find("Party=#1"), std::string::npos) << "a missing library tree is skipped";
}

TEST_F(SceneFile, ExternalDataPathOfLandscapes)
{
    struct Case {
        const char* file;
        const char* gen;
        const char* path;
    };
    const Case kCases[] = {
        {"universe/scenes/isle.scn", "Land", "universe/scenes/isle_LS_3.trn"},
        {"universe/scenes/isle.scn", "Rec", ""},
        {"isle", "Land", ""},
    };
    for (const Case& c : kCases)
    {
        MadeLog().clear();
        LoadFull(std::string("entity a ( ") + c.gen +
                     " ) { localframe 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ; uid 3 ; properties { } }",
                 c.file);
        ASSERT_EQ(MadeLog().size(), 1u) << c.file;
        EXPECT_NE(MadeLog()[0].tree.find(std::string("__EXTDATAPATH=") + c.path + ";"), std::string::npos)
            << c.file << " " << c.gen << ": " << MadeLog()[0].tree;
    }
    EXPECT_STREQ(EdFiler->GetBaseName().GetText(), "");
}

TEST_F(SceneFile, PassesAndBodyBlocks)
{
    struct Case {
        const char* what;
        std::string text;
        bool generate, preload;
        std::vector<std::string> made;  // generated names, or preloaded trees' "Type" values
        int preloads;
    };
    const std::string unit = Entity("u", "Rec", "Type = 5;");
    const std::vector<Case> kCases = {
        {"header only", "header { } " + unit, false, false, {}, 0},
        {"full pass reads past groups and traffic",
         unit + "groups { group { GroupName = g; Index = 1; } } traffic { a { b = 1; } } " + Entity("v", "Rec") +
             "SceneBrowserGroups { BrowserGroup { GroupName = x; GroupID = 2; Parent = y; } } " + Entity("w", "Rec"),
         true, false, {"u", "v", "w"}, 0},
        {"preload stops at groups", unit + "groups { } " + Entity("v", "Rec", "Type = 6;"), false, true, {}, 1},
        {"preload stops at traffic", unit + "traffic { } " + Entity("v", "Rec", "Type = 6;"), false, true, {}, 1},
    };
    for (const Case& c : kCases)
    {
        MadeLog().clear();
        PreloadLog().clear();
        EdFiler->AddCommand(nullptr, "Stop", "");
        AddFile("s.scn", c.text);
        EdFiler->LoadScene("s.scn", nullptr, c.generate, nullptr, "", c.preload);
        EXPECT_EQ(MadeNames(), c.made) << c.what;
        EXPECT_EQ(static_cast<int>(PreloadLog().size()), c.preloads) << c.what;
        EXPECT_TRUE(EdFiler->GetStartCommands().empty()) << c.what << ": queued commands are discarded";
    }
}

TEST_F(SceneFile, StartCommandsReachTheirTargets)
{
    // "Stop" takes no target; "SetTarget" needs one.
    const std::string text =
        Entity("target", "Rec") +
        Entity("a", "Rec", "Command { Command = \"SetTarget\"; CommandTarget = \"target\"; }") +
        Entity("b", "Rec", "Command { Command = \"SetTarget\"; CommandTarget = \"nobody\"; }") +
        Entity("c", "Rec", "Command { Command = \"SetTarget\"; }") +
        Entity("d", "Rec", "Command { Command = \"stop\"; CommandTarget = \"\"; }", "1 0 0 0 0 1 0 0 0 0 1 0 30 0 40 1") +
        Entity("e", "Rec", "Command { Command = \"NoSuchOrder\"; }") + Entity("f", "Rec", "Command = \"Stop\";");
    LoadFull(text);
    ASSERT_EQ(link.orders.size(), 2u);
    EXPECT_EQ(link.orders[0].entity, "a");
    EXPECT_EQ(link.orders[0].target, "target");
    EXPECT_EQ(link.orders[1].entity, "d");
    EXPECT_EQ(link.orders[1].target, "");
    EXPECT_FLOAT_EQ(link.orders[1].point.x, 30.0f);
    EXPECT_FLOAT_EQ(link.orders[1].point.z, 40.0f);
    EXPECT_TRUE(EdFiler->GetStartCommands().empty());
}

TEST_F(SceneFile, ProgressFollowsTheFile)
{
    // One report at the open, one per entity; three entries of one size start near 0, 1/3, 2/3.
    LoadFull(Entity("a1", "Rec") + Entity("a2", "Rec") + Entity("a3", "Rec"));
    ASSERT_EQ(services.progress.size(), 4u);
    const float kStarts[4] = {0.0f, 0.0f, 1.0f / 3.0f, 2.0f / 3.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(services.progress[i].first, 2) << i;
        EXPECT_NEAR(services.progress[i].second, kStarts[i], 0.05f) << i;
    }
}

TEST_F(SceneFile, TwoLoadsInARowDropTheFirstsLeftovers)
{
    EdFiler->AddCommand(nullptr, "Stop", "");
    AddFile("h.scn", "header { }");
    EdFiler->LoadScene("h.scn", nullptr, false, nullptr, "", false);
    EdFiler->AddCommand(nullptr, "Stop", "");
    EdFiler->LoadScene("h.scn", nullptr, false, nullptr, "", false);
    EXPECT_TRUE(EdFiler->GetStartCommands().empty());
}

TEST_F(SceneFile, FramesAreNormalisedToTheXRowsScale)
{
    LoadFull(Entity("a", "Rec", "", "2 0 0 0 0 5 0 0 0 0.5 3 0 7 8 9 1") +
             Entity("z", "Rec", "", "0 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1"));
    ASSERT_EQ(MadeLog().size(), 2u);
    const Orn::cMatrix4x4& m = MadeLog()[0].matrix;
    for (int r = 0; r < 3; ++r)
    {
        const Orn::cVector3 row = m.GetRow(r);
        EXPECT_NEAR(row.Length(), 2.0f, 1e-5f) << r;
        for (int k = r + 1; k < 3; ++k)
            EXPECT_NEAR(row.Dot(m.GetRow(k)), 0.0f, 1e-4f) << r << k;
    }
    EXPECT_NEAR(m.m[2][1] / m.m[2][2], 0.5f / 3.0f, 1e-5f) << "the z axis keeps its direction";
    EXPECT_EQ(m.GetTranslation().x, 7.0f);
    const Orn::cMatrix4x4& zero = MadeLog()[1].matrix;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(zero.m[i / 3][i % 3], 0.0f) << "a null x row gives scale 0";
}

TEST_F(SceneFile, WeatherSuffixOverridesAFilteredParent)
{
    LoadFull(Entity("p_W_night", "Rec", "", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1",
                    Entity("kid", "Rec") + Entity("kid2_W_dusk", "Rec")),
             "t.scn", "dusk");
    ASSERT_EQ(MadeNames(), std::vector<std::string>{"kid2_W_dusk"});
    EXPECT_EQ(MadeLog()[0].parent, "");
}

TEST_F(SceneFile, ModeFilterUsesTheZoneAndTheParentsTranslation)
{
    struct Case {
        const char* what;
        std::string text;
        int mode;
        float upperX;
        bool made;
    };
    const std::string siege = "MultiType { MultiSiege = true; }";
    const std::string rotated = "0 0 -1 0 0 1 0 0 1 0 0 0 100 0 0 1";
    const std::vector<Case> kCases = {
        {"inside", Entity("a", "Rec", siege.c_str(), "1 0 0 0 0 1 0 0 0 0 1 0 50 0 0 1"), 6, 60.0f, true},
        {"on the upper x", Entity("a", "Rec", siege.c_str(), "1 0 0 0 0 1 0 0 0 0 1 0 60 0 0 1"), 6, 60.0f, false},
        {"other mode's key", Entity("a", "Rec", siege.c_str(), "1 0 0 0 0 1 0 0 0 0 1 0 50 0 0 1"), 5, 60.0f, false},
        {"child at 110 under a rotated parent, zone to 115",
         Entity("p", "Rec", "", rotated.c_str(), Entity("a", "Rec", siege.c_str(), "1 0 0 0 0 1 0 0 0 0 1 0 10 0 0 1").c_str()),
         6, 115.0f, true},
        {"child at 110 under a rotated parent, zone to 105",
         Entity("p", "Rec", "", rotated.c_str(), Entity("a", "Rec", siege.c_str(), "1 0 0 0 0 1 0 0 0 0 1 0 10 0 0 1").c_str()),
         6, 105.0f, false},
        {"paths pass in every mode", Entity("a", "Path", siege.c_str()), 2, 0.0f, true},
    };
    for (const Case& c : kCases)
    {
        MadeLog().clear();
        scene.Clear();
        link.mode = c.mode;
        for (auto& z : link.zone)
        {
            z[0] = {-200.0f, 0.0f, 200.0f};
            z[1] = {c.upperX, 0.0f, -200.0f};
        }
        LoadFull(c.text);
        const std::vector<std::string> names = MadeNames();
        const bool made = std::find(names.begin(), names.end(), "a") != names.end() || scene.FindByPath("a") != nullptr;
        EXPECT_EQ(made, c.made) << c.what;
    }
}

TEST_F(SceneFile, OpeningMovieModeRecordsUnits)
{
    struct Case {
        const char* props;
        bool made;
        int recorded;
    };
    const Case kCases[] = {
        {"MultiType { } GenerateInGame = true; GenerateInEngineMovie = false;", false, 1},
        {"MultiType { } GenerateInGame = true; GenerateInEngineMovie = true;", true, 1},
        {"MultiType { } GenerateInGame = false; GenerateInEngineMovie = true;", true, 0},
        {"", true, 1},
    };
    for (const Case& c : kCases)
    {
        MadeLog().clear();
        EdFiler->ClearLaterGenGameUnits();
        link.mode = 9;
        LoadFull(Entity("a", "Rec", c.props));
        EXPECT_EQ(!MadeLog().empty(), c.made) << c.props;
        EXPECT_EQ(static_cast<int>(EdFiler->GetLaterGenGameUnits().size()), c.recorded) << c.props;
    }
}

TEST_F(SceneFile, HiddenEntitiesBecomeTemplatesOnce)
{
    LoadFull(Entity("ghost", "Rec", "Hidden = true; Party = 1; Tag = 1;") +
             Entity("GHOST", "Rec", "Hidden = true; Party = 0; Tag = 2;"));
    EXPECT_TRUE(MadeLog().empty());
    EXPECT_EQ(EdFiler->GetHiddenObjectCount(), 1);
    const CEdFiler::CGenData* data = EdFiler->GetHiddenObject("Ghost");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->party, 1);
    EXPECT_TRUE(EdFiler->GetLaterGenGameUnits().empty()) << "the template is not recorded as a unit";
}

TEST_F(SceneFile, BadInputEndsCleanly)
{
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "entity n ( Rec ) { localframe 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ; properties { } ";
    struct Case {
        const char* what;
        std::string text;
        size_t made;
    };
    const std::vector<Case> kCases = {
        {"cut in a frame", "entity a ( Rec ) { localframe 1 0 0", 0},
        {"cut in properties", "entity a ( Rec ) { localframe 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ; properties { x = ", 0},
        {"cut after the block", "entity a ( Rec ) { localframe 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ; properties { }", 1},
        {"unknown top-level word", "bogus words here " + Entity("a", "Rec"), 1},
        {"unregistered generator", Entity("x", "NoSuchGen", "", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", Entity("y", "Rec").c_str()) +
                                       Entity("a", "Rec"),
         1},
        {"NaN frame", Entity("x", "Rec", "", "nan 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1") + Entity("a", "Rec"), 1},
        {"word in a frame", Entity("x", "Rec", "", "1 0 0 0 0 1 zz 0 0 0 1 0 0 0 0 1") + Entity("a", "Rec"), 1},
        {"10,000 nested entities", deep, 64},
        {"200-character name", Entity(std::string(200, 'n').c_str(), "Rec"), 1},
    };
    for (const Case& c : kCases)
    {
        MadeLog().clear();
        scene.Clear();
        LoadFull(c.text);
        EXPECT_EQ(MadeLog().size(), c.made) << c.what;
    }
    ASSERT_EQ(MadeLog().size(), 1u);
    EXPECT_EQ(MadeLog()[0].name, std::string(CEdFiler::kMaxEntityName, 'n'));
}

TEST_F(SceneFile, MissingFilesReadAsEmpty)
{
    SceneDef def;
    def.mTitle = "kept";
    EdFiler->LoadScene("universe/scenes/absent.scn", nullptr, true, &def, "night", false);
    EXPECT_STREQ(def.mTitle.GetText(), "kept");
    EXPECT_TRUE(MadeLog().empty());
}

TEST_F(SceneFile, SubScenesOverrideTheRootProperties)
{
    AddFile("SCRIPTS/datatables/Weather.lua",
            "Weathers = { { sceneFile = 'universe/scenes/t.scn', SubScenes = {"
            " { ID = 'night', Descriptor = 'night.des', g_StaticShadowTexture = 'moon.tga', ga_StaticShadowShotSize = 77 },"
            " { ID = 'night', Descriptor = '' , g_StaticShadowTexture = 'never.tga' },"
            " { ID = 'noon', Descriptor = 'noon.des' } } },"
            " { sceneFile = 'other.scn', SubScenes = { { ID = 'night', Descriptor = 'noon.des' } } } }");
    AddFile("night.des", "{ Title = \"Night\"; g_Terrain { g_StaticShadowTexture = \"x\"; ga_StaticShadowShotSize = 5; } }");
    AddFile("noon.des", "{ Title = \"Noon\"; }");
    const std::string header =
        "header { properties { Title = \"Day\"; g_Terrain { g_StaticShadowTexture = \"day.tga\"; ga_StaticShadowShotSize = 1; } } }";
    struct Case {
        const char* sub;
        const char* title;
        const char* shadow;
        float size;
    };
    const Case kCases[] = {{"NIGHT", "Night", "moon.tga", 77.0f}, {"noon", "Noon", "day.tga", 1.0f}, {"", "Day", "day.tga", 1.0f}};
    for (const Case& c : kCases)
    {
        SceneDef def;
        AddFile("universe/scenes/t.scn", header);
        EdFiler->LoadScene("universe/scenes/t.scn", nullptr, false, &def, c.sub, false);
        EXPECT_STREQ(def.mTitle.GetText(), c.title) << c.sub;
        EXPECT_STREQ(def.mOceanWeatherParam.m_StaticShadowTexture.GetText(), c.shadow) << c.sub;
        EXPECT_FLOAT_EQ(TvOceanWeatherParam::m_StaticShot_Size_OffsetX_OffsetY[0], c.size) << c.sub;
    }
}

} // namespace
