// The depth-charge gunner's release test: depth, the attack distance floor, the position after
// the sink time, a sink speed of 0, its targets and its save record.
#include "robots.h"

#include "LuaLoadInterface.h"
#include "SGameEntity.h"

#include "LuaAPI/cLua.h"
#include "System/DirectSaveInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

TEST(MDepthChargeGunnerBot, ReleaseNeedsDepthAndReachNowOrAfterTheSinkTime)
{
    struct Case
    {
        const char* what;
        Orn::cVector3 gun;
        Orn::cVector3 sub;
        Orn::cVector3 vel;
        float dive;
        float attack;
        bool release;
    };
    const Case kCases[] = {
        {"2 m deep", {0, 5, 0}, {50, -2.0f, 0}, {0, 0, 0}, 2.0f, 100.0f, true},
        {"1.9 m is too shallow", {0, 5, 0}, {50, -1.9f, 0}, {0, 0, 0}, 2.0f, 100.0f, false},
        {"99 m with the 100 m floor", {0, 5, 0}, {99, -20, 0}, {0, 0, 0}, 2.0f, 50.0f, true},
        {"100 m is out", {0, 5, 0}, {100, -20, 0}, {0, 0, 0}, 2.0f, 50.0f, false},
        // Sink time (5 + 40 - 15) / 3 = 10 s at -9 m/s in x: 150 m now, 60 m then.
        {"where a fast boat will be", {0, 5, 0}, {150, -40, 0}, {-9, 0, 0}, 3.0f, 100.0f, true},
        {"no sink time above 15 m", {0, 5, 0}, {150, -10, 0}, {-9, 0, 0}, 3.0f, 100.0f, false},
        {"a sink speed of 0 never divides", {0, 5, 0}, {150, -40, 0}, {-9, 0, 0}, 0.0f, 100.0f, false},
        {"a longer attack distance", {0, 5, 0}, {0, -30, 250}, {0, 0, 0}, 3.0f, 300.0f, true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MDepthChargeGunnerBot::InAttackReach(c.gun, c.sub, c.vel, c.dive, c.attack), c.release) << c.what;
}

TEST(MDepthChargeGunnerBot, OnlySubmarinesAreTargetsAndThePauseIsNotSaved)
{
    MDepthChargeGunnerBot bot;
    auto sub = std::make_unique<SGameEntity>(false, 0);
    sub->mType = ET_SUBMARINE;
    auto ship = std::make_unique<SGameEntity>(false, 0);
    ship->mType = ET_DESTROYER;
    EXPECT_TRUE(bot.CanFireToTarget(sub.get()));
    EXPECT_FALSE(bot.CanFireToTarget(ship.get()));
    EXPECT_FALSE(bot.CanFireToTarget(nullptr));

    bot.thinkTimeLeft = 0.04f;
    bot.fireTimer = 0.3f;
    std::string text;
    {
        DirectSaveInterface out(&text);
        out.PushTable("B");
        bot.Save(out);
        out.ExitTable();
    }
    EXPECT_EQ(text.find("fireTimer"), std::string::npos);
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString(text.c_str())) << text;
    LuaLoadInterface in(lua.GetGlobalTable());
    in.EnterTable("B");
    MDepthChargeGunnerBot back;
    back.Init(static_cast<LoadInterface&>(in));
    in.ExitTable();
    EXPECT_FLOAT_EQ(back.thinkTimeLeft, 0.04f);
    EXPECT_EQ(back.fireTimer, -1.0f) << "a loaded bot may release at its first decision";
    sub.reset();
    ship.reset();
    SEntity::mCreatedEntityPtrList.clear();
}

} // namespace
