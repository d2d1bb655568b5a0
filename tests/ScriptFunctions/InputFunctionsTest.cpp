// The input script functions: held-released inputs, simulated presses and the control options.
#include "ScriptTestSupport.h"

#include "GGame.h"
#include "TvExtrapolated.h"
#include "cOptions.h"

#include "Input/cInputSystem.h"

#include <memory>

namespace
{

class InputFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        savedOptions = Options;
        savedTime = TvExtrapolated::CalcTimeSum;
        TvExtrapolated::CalcTimeSum = 20.0f;
        StartHost(nullptr);
    }
    void TearDown() override
    {
        TvExtrapolated::CalcTimeSum = savedTime;
        Options = savedOptions;
        game.reset();
        ScriptFixture::TearDown();
    }
    std::unique_ptr<GGame> game;
    cOptions savedOptions;
    float savedTime = 0.0f;
};

} // namespace

TEST_F(InputFunctionsTest, ForceEnableInputHoldsAnInputReleasedUntilEnabledAgain)
{
    ASSERT_EQ(Run("ForceEnableInput(12, false)"), "");
    ASSERT_EQ(Run("ForceEnableInput(13)"), "");  // absent reads false
    EXPECT_EQ(game->m_InputsResetEveryFrame, (std::set<int>{12, 13}));
    ASSERT_EQ(Run("ForceEnableInput(12, true)"), "");
    ASSERT_EQ(Run("ForceEnableInput(99, true)"), "");  // not held: nothing
    EXPECT_EQ(game->m_InputsResetEveryFrame, (std::set<int>{13}));
}

TEST_F(InputFunctionsTest, HackPressInputStoresOneRecordPerInput)
{
    struct Case
    {
        const char* call;
        float value;
        const char* text;
        float endTime;
    };
    const Case kCases[] = {
        {"HackPressInput(5)", 1.0f, "", 20.0f},
        {"HackPressInput(5, 0.25)", 0.25f, "", 20.0f},
        {"HackPressInput(5, 1, 'fastRelease', 3)", 1.0f, "fastRelease", 23.0f},
        {"HackPressInput(5, 1, {}, 2)", 1.0f, "", 22.0f},
    };
    for (const Case& c : kCases)
    {
        game->m_InputHacks[5].started = true;
        ASSERT_EQ(Run(c.call), "") << c.call;
        ASSERT_EQ(game->m_InputHacks.size(), 1u) << c.call;
        const GGame::InputHack& hack = game->m_InputHacks[5];
        EXPECT_FLOAT_EQ(hack.duration, c.value) << c.call;
        EXPECT_STREQ(hack.text.GetText(), c.text) << c.call;
        EXPECT_FLOAT_EQ(hack.endTime, c.endTime) << c.call;
        // A replaced record is pressed anew.
        EXPECT_FALSE(hack.started) << c.call;
    }
}

TEST_F(InputFunctionsTest, GetInputOnReadsTheRowsCurrentState)
{
    Orn::cInputWrapper::cRow& row = Orn::cInputWrapper::InstancePtr()->GetRow(77);
    row.Reset();
    EXPECT_EQ(Eval("GetInputOn(77)"), "false");
    row.HackPress(0.5f, "");
    EXPECT_EQ(Eval("GetInputOn(77)"), "true");
    row.HackPress(0.0f, "");  // on with no value is not on
    EXPECT_EQ(Eval("GetInputOn(77)"), "false");
    row.Reset();
}

TEST_F(InputFunctionsTest, SetInputModifiersKeepsThePreviousValuesAndTheMapSticks)
{
    Options.swapSticks = true;
    Options.invertCameraY = false;
    Options.invertPlaneY = true;
    Options.swapMapSticks = false;
    ASSERT_EQ(Run("SetInputModifiers(false, true, false)"), "");
    EXPECT_FALSE(Options.swapSticks);
    EXPECT_TRUE(Options.invertCameraY);
    EXPECT_FALSE(Options.invertPlaneY);
    EXPECT_FALSE(Options.swapMapSticks);
    EXPECT_TRUE(Options.m_SavedInputModifiers[0]);
    EXPECT_FALSE(Options.m_SavedInputModifiers[1]);
    EXPECT_TRUE(Options.m_SavedInputModifiers[2]);
    EXPECT_FALSE(Options.m_SavedInputModifiers[3]);
    EXPECT_EQ(Eval("select(1, GetInputModifiers())") + Eval("select(2, GetInputModifiers())") +
                  Eval("select(3, GetInputModifiers())"),
              "falsetruefalse");
}
