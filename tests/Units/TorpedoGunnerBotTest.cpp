// The torpedo gunner's distance gates, the spread along the target, a friendly ship across the
// track, its targets and its save record.
#include "robots.h"

#include "LuaLoadInterface.h"
#include "MBotClasses.h"
#include "MVehicle.h"
#include "SGameEntity.h"

#include "LuaAPI/cLua.h"
#include "System/DirectSaveInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

TEST(MTorpedoGunnerBot, LaunchesOnlyWithinTheFireDistanceAndTheTorpedoRange)
{
    struct Case
    {
        const char* what;
        float dist;
        float horz;
        float fireDist;
        float maxRange;
        bool launch;
    };
    const Case kCases[] = {
        {"at both limits", 1100.0f, 1000.0f, 1000.0f, 3000.0f, true},
        {"beyond 100 m past the fire distance", 1100.5f, 900.0f, 1000.0f, 3000.0f, false},
        {"aim point beyond the fire distance", 1050.0f, 1000.5f, 1000.0f, 3000.0f, false},
        {"a loaded bot: 1.5 times the range in 3D", 4500.0f, 3000.0f, 10000.0f, 3000.0f, true},
        {"a loaded bot: past 1.5 times the range", 4500.5f, 2000.0f, 10000.0f, 3000.0f, false},
        {"a loaded bot: aim point past the range", 3500.0f, 3000.5f, 10000.0f, 3000.0f, false},
        {"no torpedo range", 10.0f, 10.0f, 1000.0f, 0.0f, false},
    };
    for (const Case& c : kCases)
    {
        const bool launch = MTorpedoGunnerBot::InLaunchReach(c.dist, c.fireDist, c.maxRange) &&
                            MTorpedoGunnerBot::InAimReach(c.horz, c.fireDist, c.maxRange);
        EXPECT_EQ(launch, c.launch) << c.what;
    }
}

class TorpedoCarrier : public MVehicle
{
public:
    TorpedoCarrier() : MVehicle(0, nullptr) {}
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

TEST(MTorpedoGunnerBot, SuccessiveTorpedoesSpreadAlongTheTarget)
{
    auto carrier = std::make_unique<TorpedoCarrier>();
    carrier->m_TorpedoDeviation = 0.0f;
    const Orn::cVector3 meet{100.0f, 0.0f, 200.0f};
    const Orn::cVector3 forward{0.6f, 0.0f, 0.8f};
    const float kOffsets[] = {0.0f, -35.0f, 35.0f, -70.0f, 70.0f, -105.0f, 0.0f, -35.0f};
    for (float offset : kOffsets)
    {
        const Orn::cVector3 aim = MTorpedoGunnerBot::SpreadAimPoint(meet, carrier->m_TorpedoDeviation, forward);
        EXPECT_NEAR(aim.x, meet.x + 0.6f * offset, 1e-3f) << offset;
        EXPECT_NEAR(aim.z, meet.z + 0.8f * offset, 1e-3f) << offset;
        carrier->CalcNextTorpedoDeviation();
    }
    carrier.reset();
    MNetEntity::ResetStatics();
    SEntity::mCreatedEntityPtrList.clear();
}

TEST(MTorpedoGunnerBot, AFriendlyShipNearTheCrossingHoldsFire)
{
    // The track runs north 1000 m from the origin at 20 m/s; a ship lying east-west crosses it
    // at z = 500, reached after 25 s, where the margin is 200 + 0.3 * 500 = 350 m.
    struct Case
    {
        const char* what;
        Orn::cVector3 pos;
        Orn::cVector3 fwd;
        Orn::cVector3 vel;
        bool hold;
    };
    const Case kCases[] = {
        {"stopped on the track", {0, 0, 500}, {1, 0, 0}, {0, 0, 0}, true},
        {"stopped 349 m aside", {349, 0, 500}, {1, 0, 0}, {0, 0, 0}, true},
        {"stopped 351 m aside", {351, 0, 500}, {1, 0, 0}, {0, 0, 0}, false},
        {"400 m aside, steaming onto the track", {400, 0, 500}, {-1, 0, 0}, {-10, 0, 0}, true},
        {"on the track, steaming clear of it", {0, 0, 500}, {1, 0, 0}, {20, 0, 0}, false},
        {"parallel to the track", {50, 0, 500}, {0, 0, 1}, {0, 0, 0}, false},
        {"beyond the track's end", {0, 0, 1500}, {1, 0, 0}, {0, 0, 0}, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MTorpedoGunnerBot::FriendlyNearTrack({0, 0}, {0, 1000}, 20.0f, c.pos, c.fwd, c.vel), c.hold)
            << c.what;
}

TEST(MTorpedoGunnerBot, TakesSkillValuesFromItsLevelAndForgetsTheFireFlagWithTheTarget)
{
    MTorpedoGunnerBotClass type;
    type.mLevels[SKILL_ELITE].FireTargetAccuracy = 0.4f;
    type.mLevels[SKILL_ELITE].AnyTargetAccuracy = 0.2f;
    type.mLevels[SKILL_ELITE].BulletThrowMul = 0.5f;
    MTorpedoGunnerBot bot;
    bot.mBotClass = &type;
    bot.SetBotLevel(SKILL_ELITE);
    EXPECT_FLOAT_EQ(bot.GetTargetAccuracy(), 0.4f);
    EXPECT_FLOAT_EQ(bot.GetBulletThrowSkillMul(), 0.5f);
    EXPECT_FLOAT_EQ(bot.fireDist, 10000.0f);
    EXPECT_FALSE(bot.isFireTarget);
    bot.SetTargetIsFireTarget(true);
    EXPECT_TRUE(bot.isFireTarget);
    bot.ClearTarget();
    EXPECT_FALSE(bot.isFireTarget) << "a cleared target is no fire target";

    auto plane = std::make_unique<SGameEntity>(false, 0);
    plane->mType = ET_FIGHTER;
    EXPECT_FALSE(bot.CanFireToTarget(plane.get()));
    EXPECT_FALSE(bot.CanFireToTarget(nullptr));
    plane.reset();
    SEntity::mCreatedEntityPtrList.clear();
}

std::string SaveTorpedoBot(MTorpedoGunnerBot& bot)
{
    std::string text;
    DirectSaveInterface out(&text);
    out.PushTable("B");
    bot.Save(out);
    out.ExitTable();
    return text;
}

TEST(MTorpedoGunnerBot, SaveRoundTripKeepsTheDecisionClockAndTheTraverse)
{
    MTorpedoGunnerBot bot;
    bot.thinkTimeLeft = 0.15f;
    bot.targetAngle = -0.7f;
    bot.fireDist = 1234.0f;
    const std::string text = SaveTorpedoBot(bot);
    EXPECT_EQ(text.find("fireDist"), std::string::npos);
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoString(text.c_str())) << text;
    LuaLoadInterface in(lua.GetGlobalTable());
    in.EnterTable("B");
    MTorpedoGunnerBot back;
    back.Init(static_cast<LoadInterface&>(in));
    in.ExitTable();
    EXPECT_FLOAT_EQ(back.thinkTimeLeft, 0.15f);
    EXPECT_FLOAT_EQ(back.targetAngle, -0.7f);
    EXPECT_FLOAT_EQ(back.fireDist, 10000.0f) << "the fire distance waits for the next target";
    EXPECT_FALSE(back.isFireTarget);
}

TEST(MTorpedoGunnerBot, ABadRecordLoadsWithoutHarm)
{
    const char* kRecords[] = {
        "B = { thinkTimeLeft = 'soon', targetAngle = {} }",
        "B = { _bot = 7 }",
        "B = {}",
    };
    for (const char* record : kRecords)
    {
        Orn::cLua lua;
        ASSERT_TRUE(lua.InitDataState());
        ASSERT_TRUE(lua.DoString(record)) << record;
        LuaLoadInterface in(lua.GetGlobalTable());
        in.EnterTable("B");
        MTorpedoGunnerBot back;
        back.Init(static_cast<LoadInterface&>(in));
        in.ExitTable();
        EXPECT_FLOAT_EQ(back.thinkTimeLeft, 0.0f) << record;
        EXPECT_FLOAT_EQ(back.targetAngle, 0.0f) << record;
        EXPECT_EQ(back.GetTarget(), nullptr) << record;
    }
}

} // namespace
