// The artillery gunner's arithmetic: the low arc's launch angle, the reach test, the offset
// that follows the fire control at 30 m/s, the gunlayer's error draws and the save record.
#include "MArtilleryGunnerBot.h"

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

TEST(MArtilleryGunnerBot, LaunchAngleOfTheLowArcAndTheReach)
{
    const float v0 = 300.0f;
    const float reach = v0 * v0 / 9.81f;
    struct Case
    {
        const char* what;
        float d;
        float v0;
        float angle;
    };
    const Case kCases[] = {
        {"k = 1: the 45-degree shot", reach, v0, 0.7853982f},
        {"beyond the reach", 2.0f * reach, v0, 0.7853982f},
        {"point blank", 0.0f, v0, 0.0f},
        {"half the reach: half the arcsine", 0.5f * reach, v0, 0.5f * std::asin(0.5f)},
        {"a muzzle speed of 0 never divides", 100.0f, 0.0f, 0.7853982f},
    };
    for (const Case& c : kCases)
        EXPECT_NEAR(MArtilleryGunnerBot::LaunchAngle(c.d, c.v0), c.angle, 1e-5f) << c.what;

    EXPECT_TRUE(MArtilleryGunnerBot::OutOfReach(1.01f * reach, v0));
    EXPECT_FALSE(MArtilleryGunnerBot::OutOfReach(0.99f * reach, v0));
    EXPECT_TRUE(MArtilleryGunnerBot::OutOfReach(1.0f, 0.0f));
}

TEST(MArtilleryGunnerBot, TheAppliedOffsetFollowsAJumpAtThirtyMetresASecond)
{
    Orn::cVector3 applied{0.0f, 0.0f, 0.0f};
    const Orn::cVector3 wanted{100.0f, 0.0f, -20.0f};
    int ticks = 0;
    while ((applied.x != wanted.x || applied.z != wanted.z) && ticks < 1000)
    {
        applied = MArtilleryGunnerBot::StepOffset(applied, wanted, 0.05f);
        ++ticks;
    }
    EXPECT_NEAR(ticks * 0.05f, 100.0f / 30.0f, 0.06f) << "about 3.3 s";
    EXPECT_EQ(applied.z, -20.0f);
    const Orn::cVector3 one = MArtilleryGunnerBot::StepOffset({0, 0, 0}, {100, 0, 1}, 0.05f);
    EXPECT_FLOAT_EQ(one.x, 1.5f);
    EXPECT_FLOAT_EQ(one.z, 1.0f) << "a smaller gap is closed at once";
}

TEST(MArtilleryGunnerBot, ErrorsStayWithinTheirBoundAndAHigherPowerShrinksThem)
{
    MArtilleryGunnerBotClass cls;
    for (MArtilleryGunnerBotClass::Level& l : cls.mLevels)
        l.MaxAngleError = 0.02f;
    MArtilleryGunnerBot bot;
    bot.mBotClass = &cls;
    auto meanSize = [&](float power) {
        for (MArtilleryGunnerBotClass::Level& l : cls.mLevels)
            l.Power = power;
        Orn::ThreadRandom::SetSeed(1, 99);
        float sum = 0.0f;
        for (int i = 0; i < 2000; ++i)
        {
            const Orn::cVector2 before = bot.nextError;
            bot.CalcError();
            EXPECT_EQ(bot.prevError.x, before.x);
            EXPECT_EQ(bot.Error.y, before.y);
            const float size = std::hypot(bot.nextError.x, bot.nextError.y);
            EXPECT_LE(size, 0.02f);
            sum += size;
        }
        return sum / 2000.0f;
    };
    const float one = meanSize(1.0f);
    const float four = meanSize(4.0f);
    EXPECT_NEAR(one, 0.02f * 0.25f, 0.001f) << "the product of two uniform draws";
    EXPECT_LT(four, 0.5f * one);
}

TEST(MArtilleryGunnerBot, TheSaveRecordRoundTrips)
{
    MArtilleryGunnerBot bot;
    bot.Error = {0.01f, -0.02f};
    bot.calcErrTick = 2.5f;
    bot.delayedFire = true;
    bot.fireDelayTime = 0.07f;
    bot.ErrorOffset = {12.0f, 0.0f, -4.0f};
    std::string text;
    {
        DirectSaveInterface out(&text);
        out.PushTable("B");
        bot.Save(out);
        out.ExitTable();
    }
    EXPECT_NE(text.find("_bot"), std::string::npos);
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString(text.c_str())) << text;
    LuaLoadInterface in(lua.GetGlobalTable());
    in.EnterTable("B");
    MArtilleryGunnerBot back;
    back.Init(static_cast<LoadInterface&>(in));
    in.ExitTable();
    EXPECT_FLOAT_EQ(back.Error.x, 0.01f);
    EXPECT_FLOAT_EQ(back.Error.y, -0.02f);
    EXPECT_FLOAT_EQ(back.calcErrTick, 2.5f);
    EXPECT_TRUE(back.delayedFire);
    EXPECT_FLOAT_EQ(back.fireDelayTime, 0.07f);
    EXPECT_FLOAT_EQ(back.ErrorOffset.x, 12.0f);
    EXPECT_FLOAT_EQ(back.ErrorOffset.z, -4.0f);
    EXPECT_EQ(back.gun, nullptr) << "no entity: no gun";
}

} // namespace
