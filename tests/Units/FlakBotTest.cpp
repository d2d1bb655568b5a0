// The flak gunner's error draws (good and bad ratios, signs), the elevation floor below the
// horizon and its save record.
#include "robots.h"

#include "LuaLoadInterface.h"
#include "MBotClasses.h"

#include "LuaAPI/cLua.h"
#include "System/DirectSaveInterface.h"
#include "System/OrnRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

TEST(MAAFlakBot, GoodRatioZeroDrawsOnlyBadErrorsAndOneOnlyGoodOnes)
{
    MAAFlakBotClass cls;
    for (MAAFlakBotClass::Level& l : cls.mLevels)
        l = {0.0f, 1.0f, 2.0f, 6.0f, 10.0f, 20.0f, 50.0f, 1.0f};
    MAAFlakBot bot;
    bot.mBotClass = &cls;
    const float deg = 0.017453294f;
    struct Case
    {
        float ratio;
        float angleLo, angleHi, distLo, distHi;
    };
    const Case kCases[] = {{0.0f, 2.0f, 6.0f, 20.0f, 50.0f}, {1.0f, 1.0f, 2.0f, 10.0f, 20.0f}};
    for (const Case& c : kCases)
    {
        for (MAAFlakBotClass::Level& l : cls.mLevels)
            l.GoodRatio = c.ratio;
        Orn::ThreadRandom::SetSeed(1, 42);
        bool negative = false;
        bool positive = false;
        for (int i = 0; i < 500; ++i)
        {
            bot.MakeError();
            for (float a : {bot.horzAngleError, bot.vertAngleError})
            {
                EXPECT_GE(std::fabs(a), c.angleLo * deg - 1e-6f) << c.ratio;
                EXPECT_LE(std::fabs(a), c.angleHi * deg + 1e-6f) << c.ratio;
            }
            EXPECT_GE(std::fabs(bot.distError), c.distLo) << c.ratio;
            EXPECT_LE(std::fabs(bot.distError), c.distHi) << c.ratio;
            negative = negative || bot.distError < 0.0f;
            positive = positive || bot.distError > 0.0f;
        }
        EXPECT_TRUE(negative && positive) << "both signs are drawn";
    }
    EXPECT_EQ(MAAFlakBot::GetPlayerDistError(), 0.0f);
}

TEST(MAAFlakBot, BelowTheHorizonPlanesAreAimedLevelAndOtherTargetsHalfway)
{
    struct Case
    {
        float e;
        bool plane;
        float want;
    };
    const Case kCases[] = {
        {-0.1f, true, 0.0f}, {-0.1f, false, -0.06f}, {-0.01f, false, -0.01f}, {0.2f, true, 0.2f}, {0.0f, false, 0.0f},
    };
    for (const Case& c : kCases)
        EXPECT_NEAR(MAAFlakBot::ElevationFloor(c.e, c.plane), c.want, 1e-6f) << c.e << (c.plane ? " plane" : "");
}

TEST(MAAFlakBot, TheSaveRecordRoundTrips)
{
    MAAFlakBot bot;
    bot.horzAngleError = 0.01f;
    bot.vertAngleError = -0.02f;
    bot.distError = -3.5f;
    std::string text;
    {
        DirectSaveInterface out(&text);
        out.PushTable("B");
        bot.Save(out);
        out.ExitTable();
    }
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString(text.c_str())) << text;
    LuaLoadInterface in(lua.GetGlobalTable());
    in.EnterTable("B");
    MAAFlakBot back;
    back.Init(static_cast<LoadInterface&>(in));
    in.ExitTable();
    EXPECT_FLOAT_EQ(back.horzAngleError, 0.01f);
    EXPECT_FLOAT_EQ(back.vertAngleError, -0.02f);
    EXPECT_FLOAT_EQ(back.distError, -3.5f);
}

} // namespace
