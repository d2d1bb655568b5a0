// The scene's light, sky and shallow water from scripts, over a recording scenery.
#include "ScriptLogCapture.h"
#include "ScriptTestSupport.h"

#include "GGame.h"
#include "SceneDef.h"
#include "TvLuaScenery.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

class RecordingScenery : public TvLuaScenery
{
public:
    void ApplyLights() override { calls.push_back("Apply"); }
    void SetSkybox(const char* name) override { calls.push_back(std::string("Sky ") + name); }
    bool HasLandscape() override { return landscape; }
    void ChangeShallowWaterTexture(const char* name) override { calls.push_back(std::string("Shallow ") + name); }

    std::vector<std::string> calls;
    bool landscape = true;
};

uint32_t FloatBits(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

class SceneryFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        game->m_CurrentSceneDef = &def;
        StartHost(nullptr);
        TvLuaScenery::Set(&scenery);
    }
    void TearDown() override
    {
        TvLuaScenery::Set(nullptr);
        game->m_CurrentSceneDef = nullptr;
        game.reset();
        ScriptFixture::TearDown();
    }

    std::unique_ptr<GGame> game;
    SceneDef def;
    RecordingScenery scenery;
    scripttest::ScriptLogCapture capture;
};

TEST_F(SceneryFunctionsTest, SetLightStoresScaledColoursAndRadians)
{
    ASSERT_EQ(Run("SetLight({Ambient = {255, 128, 0}, Diffuse = {'51', {}, 255}, HorizontalAngle = 180})"), "");
    EXPECT_EQ(def.mAmbientColor.r, 1.0f);
    EXPECT_NEAR(def.mAmbientColor.g, 0.50196f, 1e-5f);
    EXPECT_EQ(def.mAmbientColor.b, 0.0f);
    EXPECT_EQ(def.mAmbientColor.a, 1.0f);
    EXPECT_NEAR(def.mDiffuseColor.r, 0.2f, 1e-6f);  // a numeric text converts
    EXPECT_EQ(def.mDiffuseColor.g, 0.0f);
    EXPECT_EQ(def.mDiffuseColor.a, 1.0f);
    // One step above the single-precision pi.
    EXPECT_EQ(FloatBits(def.mLightHorizontalAngle), 0x40490FDCu);
    EXPECT_EQ(def.mLightVerticalAngle, 0.0f);
    EXPECT_EQ(scenery.calls, std::vector<std::string>{"Apply"});
    // Angles read numbers only; no clamping of colours.
    ASSERT_EQ(Run("SetLight({Ambient = {510, 0, 0}, Diffuse = {0, 0, 0}, HorizontalAngle = '90', VerticalAngle = -90})"), "");
    EXPECT_EQ(def.mAmbientColor.r, 2.0f);
    EXPECT_EQ(def.mLightHorizontalAngle, 0.0f);
    EXPECT_NEAR(def.mLightVerticalAngle, -1.5707964f, 1e-6f);
    EXPECT_EQ(capture.size(), 0u);
}

TEST_F(SceneryFunctionsTest, RefusedLightsChangeNothing)
{
    struct Case { const char* call; bool raises; };
    const Case kCases[] = {
        {"SetLight(5)", true},
        {"SetLight({Diffuse = {1, 2, 3}})", true},
        {"SetLight({Ambient = {1, 2, 3}})", true},
        {"SetLight({Ambient = {0/0, 2, 3}, Diffuse = {1, 2, 3}})", false},
        {"SetLight({Ambient = {1, 2, 3}, Diffuse = {1, 2, 3}, VerticalAngle = 1/0})", false},
        {"SetLight()", false},
    };
    const float before = def.mAmbientColor.r;
    for (const Case& c : kCases)
    {
        const size_t logged = capture.size();
        const std::string error = Run(c.call);
        EXPECT_EQ(!error.empty(), c.raises) << c.call << ": " << error;
        if (c.raises)
        {
            EXPECT_NE(error.find("SetLight failed:"), std::string::npos) << error;
        }
        EXPECT_EQ(capture.size(), logged + (c.raises ? 0u : 1u)) << c.call;
    }
    EXPECT_EQ(def.mAmbientColor.r, before);
    EXPECT_TRUE(scenery.calls.empty());
    // Without a scene there is nothing to light.
    game->m_CurrentSceneDef = nullptr;
    EXPECT_EQ(Run("SetLight({Ambient = {1, 2, 3}, Diffuse = {1, 2, 3}})"), "");
    EXPECT_NE(capture.Last().find("SetLight failed: not available"), std::string::npos);
}

TEST_F(SceneryFunctionsTest, SkyAndShallowWater)
{
    ASSERT_EQ(Run("SetSky('Dusk') SetSky('Dusk') SetShallowWater('reef')"), "");
    EXPECT_EQ(scenery.calls, (std::vector<std::string>{"Sky Dusk", "Sky Dusk", "Shallow reef"}));
    scenery.calls.clear();
    scenery.landscape = false;
    ASSERT_EQ(Run("SetShallowWater('reef') SetShallowWater({})"), "");
    EXPECT_TRUE(scenery.calls.empty());
    EXPECT_EQ(capture.size(), 0u);  // without a landscape the name is not read
    ASSERT_EQ(Run("SetSky()"), "");
    EXPECT_EQ(capture.size(), 1u);
    EXPECT_TRUE(scenery.calls.empty());
}

} // namespace
