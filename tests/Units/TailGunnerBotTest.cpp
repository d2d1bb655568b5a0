// The tail gunner's fire switch: hysteresis in range and angle, the arming and disarming
// delays, the aim refresh on every new target, the level values and the save record.
#include "robots.h"

#include "LuaLoadInterface.h"
#include "MBotClasses.h"

#include "LuaAPI/cLua.h"
#include "System/DirectSaveInterface.h"
#include "System/OrnRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(MTailGunnerBot, FireStartsInsideAndStopsOutsideWithHysteresis)
{
    struct Case
    {
        const char* what;
        bool firing;
        float dist;
        float angle;
        bool want;
    };
    const float deg = 0.017453294f;
    const Case kCases[] = {
        {"770 m with ShootRange 800 is not engaged", false, 770.0f, 0.0f, false},
        {"759 m is", false, 759.0f, 0.0f, true},
        {"firing goes on to 820 m", true, 819.0f, 0.0f, true},
        {"and stops beyond it", true, 821.0f, 0.0f, false},
        {"7 degrees starts nothing", false, 100.0f, 7.0f * deg, false},
        {"7 degrees stops nothing", true, 100.0f, 7.0f * deg, true},
        {"beyond 9 degrees stops", true, 100.0f, 9.5f * deg, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MTailGunnerBot::DesiredFire(c.firing, c.dist, 800.0f, c.angle), c.want) << c.what;
}

TEST(MTailGunnerBot, TheFireStateFollowsAfterItsDelayAndAFlipNeverReachesTheGun)
{
    MTailGunnerBot bot;
    const float dt = 0.05f;
    // Arming: the wanted state is taken on the first tick, the delay runs from the next.
    bot.StepFireState(true, dt);
    EXPECT_FALSE(bot.actFireState);
    int ticks = 0;
    while (!bot.actFireState && ticks < 100)
    {
        bot.StepFireState(true, dt);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 2, 1) << "0.1 s, within a tick of rounding";
    bot.StepFireState(false, dt);
    ticks = 0;
    while (bot.actFireState && ticks < 100)
    {
        bot.StepFireState(false, dt);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 6, 1) << "0.3 s, within a tick of rounding";

    MTailGunnerBot flip;
    std::vector<bool> seen;
    for (bool w : {true, false, true, false, false, false, false, false, false, false})
    {
        flip.StepFireState(w, dt);
        seen.push_back(flip.actFireState);
    }
    for (bool s : seen)
        EXPECT_FALSE(s);
}

TEST(MTailGunnerBot, LevelsSetTheAimAndANewTargetAimsAtOnce)
{
    MAATailGunnerBotClass cls;
    MTailGunnerBot bot;
    bot.mBotClass = &cls;
    Orn::ThreadRandom::SetSeed(1, 5);
    bot.SetBotLevel(SKILL_ELITE);
    EXPECT_EQ(bot.angleError, 1.5f);
    EXPECT_EQ(bot.aimPeriodMin, 0.2f);
    EXPECT_EQ(bot.aimPeriodMax, 0.5f);
    EXPECT_EQ(bot.shootRange, 800.0f);
    EXPECT_GE(bot.aimTime, 0.2f);
    EXPECT_LT(bot.aimTime, 0.5f);
    bot.SetTarget(static_cast<SGameEntity*>(nullptr));
    EXPECT_EQ(bot.aimTime, -1.0f);
    bot.aimTime = 0.3f;
    bot.SetTarget(static_cast<SGameEntity*>(nullptr));
    EXPECT_EQ(bot.aimTime, -1.0f) << "also when the target did not change";
    EXPECT_EQ(bot.GetBulletThrowSkillMul(), 1.0f);
}

TEST(MTailGunnerBot, TheSaveRecordRoundTrips)
{
    MTailGunnerBot bot;
    bot.actFireState = true;
    bot.fireDelay = 0.2f;
    bot.horzAngleError = 0.5f;
    bot.aimTime = 0.33f;
    bot.aimAngles = {1.0f, 0.25f};
    bot.shootRange = 650.0f;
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
    MTailGunnerBot back;
    back.Init(static_cast<LoadInterface&>(in));
    in.ExitTable();
    EXPECT_TRUE(back.actFireState);
    EXPECT_FALSE(back.nextFireState);
    EXPECT_FLOAT_EQ(back.fireDelay, 0.2f);
    EXPECT_FLOAT_EQ(back.horzAngleError, 0.5f);
    EXPECT_FLOAT_EQ(back.aimTime, 0.33f);
    EXPECT_FLOAT_EQ(back.aimAngles.x, 1.0f);
    EXPECT_FLOAT_EQ(back.aimAngles.y, 0.25f);
    EXPECT_FLOAT_EQ(back.shootRange, 650.0f);
}

} // namespace
