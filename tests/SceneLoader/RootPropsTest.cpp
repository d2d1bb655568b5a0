// Root properties: the scene-wide keys and every sub-block, applied to a scene definition and
// handed to recording services.
#include "SceneLoaderSupport.h"

#include "GGame.h"
#include "SceneDef.h"

#include <cmath>

using namespace SceneLoaderTests;

namespace {

class RootProps : public SceneLoaderTest {
protected:
    // Applies a root block given as the inside of "{ }".
    void Apply(const std::string& body, bool generate = true)
    {
        CPropTree root;
        ASSERT_TRUE(root.LoadText(("{ " + body + " }").c_str(), false, nullptr)) << CPropTree::GetLastError() << ": " << body;
        LoadSceneRootProps(&root, &def, generate);
    }
    SceneDef def;
};

TEST_F(RootProps, SceneWideKeys)
{
    struct Case {
        const char* body;
        const char* solo;
        const char* ic;
        int maxPlayers;
        int dummyAI;
        bool spectator;
    };
    const Case kCases[] = {
        {"StageScript = \"old.lua\";", "old.lua", "", 8, 3, true},
        {"StageScript = \"old.lua\"; GameStageScript = \"new.lua\"; StageScriptIslandCapture = \"ic.lua\";", "new.lua",
         "ic.lua", 8, 3, true},
        {"MaxPlayerNum = 3; DummyAIEnabled = 1; SpectatorEnabled = false;", "", "", 3, 1, false},
        {"MaxPlayerNum = 99; SpectatorEnabled = 0;", "", "", 8, 3, true},
    };
    for (const Case& c : kCases)
    {
        def = SceneDef();
        Apply(c.body);
        EXPECT_STREQ(def.mStageScripts[SceneDef::kSoloStage].GetText(), c.solo) << c.body;
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_STREQ(def.mStageScripts[slot].GetText(), c.ic) << c.body;
        EXPECT_EQ(def.mMaxPlayerNum, c.maxPlayers) << c.body;
        EXPECT_EQ(def.mDummyAIEnabled, c.dummyAI) << c.body;
        EXPECT_EQ(link.spectator, c.spectator) << c.body;
    }
    EXPECT_EQ(services.Count("idle camera none"), 4) << "the idle camera clears its positions every time";
}

TEST_F(RootProps, SoundOnlyOnTheFullPass)
{
    const std::string sound =
        "Sound { Ambient { Ocean { FileName = \"sea.ogg\"; Distance = 500; Distance2 = 20.0; }"
        " Air { FileName = \"\"; } }"
        " Music { Party0 { Action { FileName = \"act.ogg\"; Channel = \"c\"; } } } }";
    Apply(sound, false);
    EXPECT_STREQ(def.mAmbientSounds[0].m_SoundFile.GetText(), "");
    EXPECT_TRUE(services.music.empty());
    Apply(sound, true);
    EXPECT_STREQ(def.mAmbientSounds[0].m_SoundFile.GetText(), "sound/environment/sea.ogg");
    EXPECT_EQ(def.mAmbientSounds[0].m_Distance, 0.0f) << "an integer distance is ignored";
    EXPECT_EQ(def.mAmbientSounds[0].m_Distance2, 20.0f);
    EXPECT_STREQ(def.mAmbientSounds[1].m_SoundFile.GetText(), "");
    ASSERT_EQ(services.music.size(), 9u);
    EXPECT_EQ(services.music[2], "0:2:sound/music/act.ogg:c");
    EXPECT_EQ(services.music[0], "0:0::");
    SetSceneRootProps(&def);
    SetSceneRootProps(&def);
    EXPECT_EQ(services.Count("ambient 0 sound/environment/sea.ogg"), 1) << "a loaded slot is not handed over again";
}

TEST_F(RootProps, AffterEffectsLists)
{
    // Quotes cannot be written inside a scene file's text, so the quoted forms go to the
    // list reader directly.
    struct Case {
        const char* body;
        const char* list;
        std::vector<std::string> names;
    };
    const Case kCases[] = {
        {"AffterEffects = 5;", nullptr, {}},
        {"AffterEffects = \"glow,,blur\";", nullptr, {"glow", "blur"}},
        {"", "\"glow\",,blur", {"glow", "blur"}},
        {"", "\"a,b\",c\"\"", {"a,b", "c"}},
        {"", "x,\"\"", {"x", ""}},
    };
    for (const Case& c : kCases)
    {
        def = SceneDef();
        if (c.list != nullptr)
            SetAffterEffects(c.list, &def);
        else
            Apply(c.body);
        std::vector<std::string> names;
        for (const auto& n : def.mAffterEffects)
            names.push_back(n.GetText());
        EXPECT_EQ(names, c.names) << c.body << (c.list != nullptr ? c.list : "");
    }
    def = SceneDef();
    Apply("AffterEffects = \"x\";", false);
    Apply("AffterEffects = \"x\";", true);
    EXPECT_EQ(def.mAffterEffects.size(), 2u) << "both passes list the names";
}

TEST_F(RootProps, WeatherBlockOrAFreshRecord)
{
    Apply("g_Ocean { Waves { WindSpeed = 10; } } g_Environment { ReflCubemap = \"cube.dds\"; }");
    EXPECT_EQ(def.mOceanWeatherParam.m_WindSpeed, 64.0f) << "no weather block: the record starts afresh";
    EXPECT_STREQ(def.mOceanWeatherParam.m_ReflCubemap.GetText(), "cube.dds");
    Apply("g_Ocean { Waves { WindSpeed = 10; } } g_Weather { CloudsAffectedByWind = 1; "
          "Rain { IsRain = true; RainDropNum = 3000; RainSpeed { X = 0; Y = -20; Z = 0; } RainColor { R = 511; G = 0; B = 0; A = 255; } } "
          "Fog { ObjectRenderClip = 20000; FogColor { R = 0.25; G = 0.5; B = 0.5; L = 2; } DirFogColor { Right { R = 1; G = 1; B = 1; L = 3; } } } }");
    const TvOceanWeatherParam& ow = def.mOceanWeatherParam;
    EXPECT_EQ(ow.m_WindSpeed, 10.0f);
    EXPECT_TRUE(ow.m_CloudsAffectedByWind) << "an integer is not a boolean";
    EXPECT_TRUE(ow.m_IsRain);
    EXPECT_EQ(ow.m_RainDropNum, 3000);
    EXPECT_EQ(ow.m_RainSpeed[1], -20.0f);
    EXPECT_EQ(ow.m_RainColor, 0xFFFF0000u);
    EXPECT_EQ(ow.m_RainDropLengthMin, 0.15f);
    EXPECT_EQ(ow.m_ObjectRenderClip, 20000.0f);
    EXPECT_EQ(ow.m_ReflectRenderClip, 30000.0f);
    EXPECT_FLOAT_EQ(ow.m_FogColor.r, 0.5f);
    EXPECT_FLOAT_EQ(ow.m_FogColor.a, 2.0f);
    EXPECT_FLOAT_EQ(ow.m_DirFogColor[0].r, 3.0f);
    EXPECT_FLOAT_EQ(ow.m_DirFogColor[0].a, 1.0f);
}

TEST_F(RootProps, PlayerSlotsAndBorder)
{
    Apply("MultiPlay { Player3 { Party = 1; Race = 2; Unit0 { Name = \"dd\"; Icon = 4; ClassId = 3; ClassName = \"x\"; "
          "Pool1 { Icon = 7; Num = 2; } } Unit2 { Name = \"cv\"; Icon = 5; ClassId = 9; ClassName = \"y\"; } } }");
    EXPECT_EQ(def.mPlayers[1].party, 0);
    EXPECT_EQ(def.mPlayers[2].party, 1);
    const int icons[5] = {4, -1, 5, -1, -1};
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(def.mPlayers[2].units[j].icon, icons[j]) << j;
    const int pools[4] = {-1, 7, -1, -1};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(def.mPlayers[2].units[0].pools[k].icon, pools[k]) << k;
    EXPECT_EQ(link.borderInits, 1) << "no map block: the default border";

    const float savedSize[2] = {GGame::DefSceneSize[0], GGame::DefSceneSize[1]};
    Apply("Map { BorderSizeX = 12000; BorderSizeY = 9000.0; }");
    EXPECT_EQ(GGame::DefSceneSize[0], savedSize[0]) << "sizes without corners are dropped";
    EXPECT_EQ(link.borderInits, 1);
    Apply("Map { BorderSizeX = 12000; BorderSizeY = 9000.0; MultiPlayMapSizes { Siege_se = ( 5 0 -5 ); } }");
    EXPECT_EQ(GGame::DefSceneSize[0], 12000.0f);
    EXPECT_EQ(GGame::DefSceneSize[1], 9000.0f);
    EXPECT_EQ(GGame::BorderMulti[6][1].x, 5.0f);
    EXPECT_EQ(link.borderInits, 2);
    EXPECT_EQ(link.borderParties, (std::vector<std::string>{"00:0", "01:1", "02:0", "10:1", "11:0", "12:1", "20:0",
                                                            "21:1", "22:0", "30:1", "31:0", "32:1"}));
    GGame::DefSceneSize[0] = savedSize[0];
    GGame::DefSceneSize[1] = savedSize[1];
    GGame::BorderMulti[6][1] = Orn::cVector3{0.0f, 0.0f, 0.0f};
}

TEST_F(RootProps, EnvironmentNamesAndHdr)
{
    struct Case {
        bool hdr;
        const char* body;
        const char* sky;
        const char* cube;
        const char* ocean;
        float rotate;
    };
    const Case kCases[] = {
        {false, "ReflCubemap = \"cube_day.dds\"; SkyboxRotate = 90;", "sky_001", "cube_day.dds", "cube_day_ocean.dds", 0.0f},
        {true, "ReflCubemap = \"cube_day.dds\"; SkyboxRotate = 90.0;", "HDR_sky_001", "HDR_cube_day.dds",
         "HDR_cube_day_ocean.dds", 90.0f},
        {false, "ReflCubemap = \"abc\"; Skybox = \"s2\";", "s2", "abc", "abc_ocean.dds", 0.0f},
        {true, "", "HDR_sky_001", "HDR_white.tga", "HDR_white.tga", 0.0f},
    };
    for (const Case& c : kCases)
    {
        services.hdr = c.hdr;
        def = SceneDef();
        // Three passes over the same definition add the prefix once.
        for (int pass = 0; pass < 3; ++pass)
            Apply(std::string("g_Weather { } g_Environment { ") + c.body + " }");
        EXPECT_STREQ(def.mSkyBox.GetText(), c.sky) << c.body;
        EXPECT_STREQ(def.mOceanWeatherParam.m_ReflCubemap.GetText(), c.cube) << c.body;
        EXPECT_STREQ(def.mOceanWeatherParam.m_OceanReflCubemap.GetText(), c.ocean) << c.body;
        EXPECT_EQ(def.mSkyBoxRotate, c.rotate) << c.body;
    }
}

TEST_F(RootProps, LightsAndLinearisedColours)
{
    const std::string lights =
        "g_Environment { Lights { AmbientLumScale = 2; AmbientLumOffset = 0.5; Ambient { R = 0.5; G = 0.5; B = 0.5; L = 1; }"
        " UWAmbient { R = 0.5; G = 0.5; B = 0.5; L = 2; } AmbientCube { HDR { Left { R = 1; G = 1; B = 1; L = 0; } } }"
        " Diffuse { R = 1; G = 1; B = 1; Luminance = 3; } Angles { HorizontalAngle = 90.0; VerticalAngle = 45; } } }";
    for (const bool hdr : {false, true})
    {
        services.hdr = hdr;
        def = SceneDef();
        Apply(lights);
        EXPECT_FLOAT_EQ(def.mAmbientColor.a, 2.5f);
        EXPECT_FLOAT_EQ(def.mAmbientColor.r, hdr ? std::pow(0.5f, 2.2f) : 0.5f);
        EXPECT_FLOAT_EQ(def.mUWAmbientColor.r, 1.0f);
        EXPECT_FLOAT_EQ(def.mAmbientCubeColor[0].a, 0.5f);
        EXPECT_FLOAT_EQ(def.mDiffuseLuminance, hdr ? 3.0f : 1.0f);
        EXPECT_FLOAT_EQ(def.mSpecularColor.r, 0.6f) << "no specular block: grey";
        EXPECT_FLOAT_EQ(def.mSpecularLuminance, 1.0f);
        EXPECT_NEAR(def.mLightHorizontalAngle, 1.5707964f, 1e-6f);
        EXPECT_NEAR(def.mLightVerticalAngleCopy, 0.7853982f, 1e-6f);
    }
    // A later environment without lights restores the defaults.
    services.hdr = false;
    Apply("g_Environment { }");
    EXPECT_FLOAT_EQ(def.mAmbientColor.r, 0.5f);
    EXPECT_NEAR(def.mLightHorizontalAngle, 0.6108653f, 1e-7f);
}

TEST_F(RootProps, PostProcessing)
{
    struct Case {
        const char* adaptation;
        float stored;
    };
    for (const Case& c : {Case{"2", 0.98f}, Case{"2.0", 0.98f}, Case{"0", 1.0f}, Case{"100", 0.0f}})
    {
        services.calls.clear();
        Apply(std::string("g_PostProcess { HDR { AdaptationPercent = ") + c.adaptation + "; AntiBandingON = true; } }");
        EXPECT_NEAR(services.hdrParams.AdaptationPercent, c.stored, 1e-6f) << c.adaptation;
        EXPECT_TRUE(services.hdrParams.AntiBandingON);
        EXPECT_EQ(services.Count("blur"), 0);
    }
    Apply("g_PostProcess { UnderWaterWave { HorizAmplitude = 10; } Colorize { TextureName = \"grade.tga\"; } }");
    EXPECT_FLOAT_EQ(services.waveParams.HorizAmplitude, 0.01f);
    EXPECT_FLOAT_EQ(services.waveParams.VertAmplitude, 0.01f);
    EXPECT_STREQ(def.mColorizeTexture.GetText(), "grade.tga");
}

TEST_F(RootProps, CloudAreas)
{
    Apply("g_Environment { Area00 { Num = 3; BoxMinX = 1; BoxMaxX = 2.0; } Area02 { Num = 0; } Area04 { Num = 1e9; } Area05 { Num = 2; } }");
    EXPECT_EQ(def.mCloudAreaCount, 2);
    EXPECT_EQ(def.mCloudAreas[0].m_CloudNum, 3);
    EXPECT_EQ(def.mCloudAreas[0].m_BoxMin[0], 1.0f);
    EXPECT_EQ(def.mCloudAreas[1].m_CloudNum, 1000) << "a count is bounded before anything is placed";
    EXPECT_EQ(def.mCloudGenerations, 1);
    Apply("g_Environment { Area00 { Num = 3; } } Cloud { Area01 { Num = 4; } }");
    EXPECT_EQ(def.mCloudAreaCount, 1);
    EXPECT_EQ(def.mCloudAreas[0].m_CloudNum, 4);
    EXPECT_EQ(def.mCloudGenerations, 3);
}

TEST_F(RootProps, TerrainAndLookupTable)
{
    link.selected = "scenes/harbour_defence_night_raid.scn";
    Apply("g_Terrain { e_UV_Scale = 3; f_NmPower_Rock = 2; i_SHORE_subtypes { rock_subtypes { r0_width = 30; r0r1_delta = 5;"
          " r1_width = 40; r1r2_delta = 5; r2_width = 20; } } h_UW_Color1 { R = 0.1; G = 0.2; B = 0.3; } g_DiffAtlas = \"atlas\"; }");
    EXPECT_EQ(TvOceanWeatherParam::m_Ground___slope_UV_maskUV[1], 3.0f);
    EXPECT_EQ(TvOceanWeatherParam::m_Ground___slope_UV_maskUV[0], 0.7f);
    EXPECT_EQ(TvOceanWeatherParam::m_NormalPowersGDR[2], 2.0f);
    const float shore[5] = {0.3f, 0.05f, 0.4f, 0.05f, 0.2f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(TvOceanWeatherParam::m_SHORE_Rock_Subtypes[i], shore[i]) << i;
    EXPECT_EQ(TvOceanWeatherParam::m_UWColor1[3], 1.0f);
    EXPECT_STREQ(TvOceanWeatherParam::m_TerrainLUT.GetText(), "LUT_harbour_defence_nigh.tga");
    SetSceneRootProps(&def);
    EXPECT_EQ(services.Count("param DiffAtlas_A=atlas"), 1);
    EXPECT_EQ(services.Count("param DiffAtlas_B=atlas"), 1);

    struct Case {
        const char* file;
        const char* lut;
    };
    const Case kCases[] = {{"scenes\\m07.scn", "LUT_m07.tga"}, {"m07.scn", "LUT_m07.scn.tga"}, {"scenes/sub\\x/a.scn", "LUT_a.tga"}};
    for (const Case& c : kCases)
        EXPECT_STREQ(TerrainLUTName(c.file).GetText(), c.lut) << c.file;
}

TEST_F(RootProps, OceanRecords)
{
    services.hdr = false;
    Apply("g_Weather { } g_Ocean { 0_SimpleOcean = true; Fog { UWExpDistMinvalue = 97; UWExpHeightMaxvalue = 99.5;"
          " UWFogColor { R = 0.4; G = 0.2; B = 0.1; L = 0.5; MaxDarken = 0.8; } }"
          " Optics { 1SprayTintColor { R = 0.5; G = 0.5; B = 0.5; } 1ReflectionTint { R = 0.5; G = 0.5; B = 0.5; } }"
          " Caustics { CausticsType = \"Night\"; }"
          " WaterParticle { NumParticles = -20; Tex04 = 3; } Beam { NumBeams = 2000; Tex04 = 3; } }");
    const TvOceanWeatherParam& ow = def.mOceanWeatherParam;
    EXPECT_TRUE(def.mSimpleOcean);
    EXPECT_FLOAT_EQ(ow.m_UWExpDistMinvalue, 0.97f);
    EXPECT_FLOAT_EQ(ow.m_UWExpHeightMaxvalue, 0.995f);
    EXPECT_FLOAT_EQ(ow.m_UWFogColor.r, 0.2f);
    EXPECT_FLOAT_EQ(ow.m_UWFogColor.a, 0.8f);
    EXPECT_NEAR(ow.m_SprayTintColor.r, 0.2176f, 1e-4f);
    EXPECT_FLOAT_EQ(ow.m_ReflectionTint.r, 0.5f);
    EXPECT_STREQ(ow.m_CausticsType.GetText(), "Night");
    EXPECT_FLOAT_EQ(ow.m_CausticsScale, 0.3f);
    EXPECT_EQ(def.mWaterParticleParam.m_Count, 0) << "a negative count is refused";
    EXPECT_FLOAT_EQ(def.mWaterParticleParam.m_Values[4], 1.5f);
    EXPECT_EQ(def.mBeamParam.m_Count, 2000);
    EXPECT_FLOAT_EQ(def.mBeamParam.m_Values[4], 3.0f);
}

TEST_F(RootProps, FileSystemScriptMapsRelativePathsOnly)
{
    AddFile("fs.lua", "Files = { { name = 'a.txt', newname = 'b.txt' }, { name = 'c.txt', newname = '../x' },"
                      " { name = 'd.txt', newname = '/etc/passwd' }, { name = 'e.txt', newname = 'C:/x' },"
                      " { name = 'f.txt', newname = 'ok\\0bad' }, { name = 'g.txt', newname = 'sub\\\\h.txt' } }");
    def.mFileSystemLua = "fs.lua";
    SetSceneRootProps(&def);
    EXPECT_EQ(services.fileMap, (std::vector<std::pair<std::string, std::string>>{{"a.txt", "b.txt"}, {"g.txt", "sub\\h.txt"}}));
    def.mFileSystemLua = "";
    SetSceneRootProps(&def);
    EXPECT_TRUE(services.fileMap.empty());
    def.mFileSystemLua = "missing.lua";
    SetSceneRootProps(&def);
    EXPECT_TRUE(services.fileMap.empty());
}

} // namespace
