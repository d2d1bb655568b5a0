#include "PilotAttackScene.h"

#include "EntityHit.h"
#include "MCommand.h"
#include "MDevice.h"
#include "MPilotBot.h"
#include "MPilotBotCmdRocket.h"
#include "MPlaneBomber.h"
#include "MPlaneSquadron.h"
#include "PilotAttackLink.h"
#include "TvExtrapolated.h"

#include <cmath>
#include <memory>

using PilotBotCmd::Strike::RocketCmd;

namespace
{

// A stand-in for the plane's rocket: its flight time is what the test says.
float g_RocketFlyTime = 1.0f;

class PilotRocket : public PlanesTest::PilotAttackScene
{
protected:
    void SetUp() override
    {
        PilotAttackScene::SetUp();
        m_SavedReload = MDevice::sReloadEnabled;
        MDevice::sReloadEnabled = false;
        leader = Fly({0.0f, 600.0f, 0.0f}, 0.0f, 100.0f);
        wingman = Fly({30.0f, 600.0f, -30.0f}, 0.0f, 100.0f);
        own = Squad({leader, wingman});
        own->pilotSettings.maxattackalt = 500.0f;
        target = Fly({0.0f, 10.0f, 3000.0f}, 0.0f, 0.0f);
        PilotBotCmd::Strike::Register();
    }
    void TearDown() override
    {
        MDevice::sReloadEnabled = m_SavedReload;
        PilotAttackScene::TearDown();
    }

    std::unique_ptr<RocketCmd> Make(MPlane* plane)
    {
        return std::unique_ptr<RocketCmd>(static_cast<RocketCmd*>(PilotBotCmd::Strike::CreateCmd(plane->GetPilotBot(), target)));
    }
    static const char* Name(const RocketCmd& cmd) { return cmd.getNiceStateName(cmd.mFSM.mCurrent); }
    // A range test on the next data update.
    static void TestRangeNow(RocketCmd& cmd) { cmd.rangeTimer.mTime = -0.5f; }

    MPlane* leader = nullptr;
    MPlane* wingman = nullptr;
    MPlane* target = nullptr;
    MPlaneSquadron* own = nullptr;
    bool m_SavedReload = false;
};

TEST_F(PilotRocket, RunGeometryAtCreation)
{
    auto cmd = Make(leader);
    // "StrikeGoAwayDistance" 1500 and "AttackDist" 1200: always 0.8 x 1200.
    EXPECT_FLOAT_EQ(cmd->attackDist, 960.0f);
    // A plane target is "any other target": entry 3 (600 m) x U(0.9, 1.1).
    EXPECT_GE(cmd->fireDist, 540.0f);
    EXPECT_LT(cmd->fireDist, 660.0f);
    EXPECT_FLOAT_EQ(cmd->tooCloseDist, 200.0f);
    // maxattackalt 500 seen from 960 m is above the skill's 0.3 rad.
    EXPECT_GE(cmd->attackAngle, 0.8f * 0.3f);
    EXPECT_LT(cmd->attackAngle, 1.2f * 0.3f);
    EXPECT_NEAR(cmd->attackSlope, std::tan(cmd->attackAngle), 1e-6f);
    EXPECT_STREQ(Name(*cmd), "moveto (Rocket)");
    EXPECT_STREQ(Name(*Make(wingman)), "follow (Rocket)");
    EXPECT_EQ(cmd->Doing2(), 9);
    EXPECT_STREQ(cmd->Doing(), "Rocket");
    EXPECT_EQ(cmd->getCreator(), nullptr);
}

TEST_F(PilotRocket, AttackRangeTestedOnceASecondWithA100MetreMargin)
{
    auto cmd = Make(leader);
    struct Step { float dist; bool reload; bool inside; };
    const Step kSteps[] = {
        {1250.0f, false, false}, {1150.0f, false, true}, {1290.0f, false, true},
        {1310.0f, false, false}, {1150.0f, true, true},  {5000.0f, true, true},
    };
    for (const Step& s : kSteps)
    {
        Place(target, {0.0f, 10.0f, s.dist}, 0.0f);
        MDevice::sReloadEnabled = s.reload;
        own->reloadEnabled = s.reload;
        TestRangeNow(*cmd);
        cmd->RocketData::move(0.0f);
        EXPECT_EQ(cmd->insideAttackRange, s.inside) << s.dist << " reload " << s.reload;
    }
    // Between tests nothing changes.
    MDevice::sReloadEnabled = false;
    Place(target, {0.0f, 10.0f, 5000.0f}, 0.0f);
    cmd->rangeTimer.mTime = 0.5f;
    cmd->RocketData::move(0.1f);
    EXPECT_TRUE(cmd->insideAttackRange);
}

TEST_F(PilotRocket, StateRules)
{
    auto cmd = Make(leader);
    // Outside and not ordered: the approach.
    cmd->insideAttackRange = false;
    own->attackRun = 1;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "moveto (Rocket)");
    // Regroup while engaged.
    cmd->insideAttackRange = true;
    own->attackRun = 0;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "Rocket/prepare");
    // Ordered, still outside: attack run; inside: line up.
    own->attackRun = 2;
    cmd->insideAttackRange = false;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "Rocket/attackrun");
    cmd->insideAttackRange = true;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "Rocket/gotowards");
    // Aligned and within fire distance + 2 x MaxSpd (100): aim.
    cmd->fireDist = 800.0f;
    cmd->goTowardsState.aligned = true;
    cmd->goTowardsState.dist = 1001.0f;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "Rocket/gotowards");
    cmd->goTowardsState.dist = 999.0f;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "Rocket/aim");
    EXPECT_EQ(cmd->WantedBayDoorState(), 2);
    cmd->aimState.noRocket = true;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "Rocket/goaway");
    EXPECT_EQ(cmd->WantedBayDoorState(), 0);
    cmd->goAwayState.done = true;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "Rocket/gotowards");
}

TEST_F(PilotRocket, AimReleasesOnlyInANarrowConeAheadWithinRange)
{
    PilotAttackLink::s_Hooks.firstRocket = [](MPlane& plane) { return reinterpret_cast<MRocket*>(&plane); };
    PilotAttackLink::s_Hooks.rocketFlyTime = [](MRocket&, float) { return g_RocketFlyTime; };
    auto cmd = Make(leader);
    cmd->fireDist = 800.0f;
    cmd->mFSM.changeState(&cmd->aimState);
    struct Case { Orn::cVector3 at; float fly; bool released; bool tooClose; float projTime; };
    const Case kCases[] = {
        {{0.0f, 600.0f, 600.0f}, 2.0f, true, false, 2.0f},    // dead ahead in range
        {{173.0f, 600.0f, 100.0f}, 45.0f, false, true, 30.0f},  // 173 m abeam at 100 m: q > 1, R = 150
        {{0.0f, 600.0f, 1500.0f}, -1.0f, false, false, 0.0f},   // out of range, rocket out of reach
        {{0.0f, 600.0f, -300.0f}, 1.0f, false, true, 1.0f},     // behind
    };
    for (const Case& c : kCases)
    {
        Place(target, c.at, 0.0f);
        g_RocketFlyTime = c.fly;
        cmd->aimState.enter();
        cmd->aimState.releaseTimer = -0.1f;
        cmd->RocketData::move(0.0f);
        cmd->RocketData::move(0.0f);
        const int before = leader->m_NumBombsTriggered;
        cmd->aimState.move(0.1f);
        EXPECT_EQ(leader->m_NumBombsTriggered - before, c.released ? 1 : 0) << c.at.z;
        EXPECT_EQ(cmd->aimState.tooClose, c.tooClose) << c.at.z;
        EXPECT_FALSE(cmd->aimState.noRocket);
        EXPECT_FLOAT_EQ(cmd->lock.mProjTime, c.projTime) << c.at.z;
    }
}

TEST_F(PilotRocket, BreakAwayDistanceSideAndEnd)
{
    auto cmd = Make(leader);
    TvExtrapolated::CalcTimeTick = 7;
    cmd->timeSinceHit = 100.0f;
    cmd->mFSM.changeState(&cmd->goAwayState);
    EXPECT_FLOAT_EQ(cmd->goAwayState.side, -1.0f);
    // A target that is not a vehicle: 0.8 x "AttackDist" x U(1, 1.1).
    EXPECT_GE(cmd->goAwayState.goAwayDist, 960.0f);
    EXPECT_LT(cmd->goAwayState.goAwayDist, 1056.0f);
    TvExtrapolated::CalcTimeTick = 8;
    cmd->goAwayState.enter();
    EXPECT_FLOAT_EQ(cmd->goAwayState.side, 1.0f);
    TvExtrapolated::CalcTimeTick = 0;

    cmd->attackDist = 1000.0f;
    struct Case { float dist; bool reload; bool done; };
    const Case kCases[] = {{999.0f, false, false}, {1001.0f, false, true}, {401.0f, true, false}};
    for (const Case& c : kCases)
    {
        cmd->targetDist = c.dist;
        MDevice::sReloadEnabled = c.reload;
        own->reloadEnabled = c.reload;
        cmd->goAwayState.checkTimer.mTime = -0.5f;
        cmd->RocketData::targetDist = c.dist;
        cmd->goAwayState.move(0.0f);
        EXPECT_EQ(cmd->goAwayState.done, c.done) << c.dist;
    }
}

TEST_F(PilotRocket, FreshHitDuringBreakAwayStartsOneManoeuvre)
{
    auto cmd = Make(leader);
    cmd->timeSinceHit = 100.0f;
    cmd->mFSM.changeState(&cmd->goAwayState);
    MPilotBot* bot = leader->GetPilotBot();
    const size_t queued = bot->mCommands.size();
    EXPECT_TRUE(cmd->HandleHit(cEntityHit()));
    cmd->goAwayState.move(0.1f);
    EXPECT_EQ(bot->mCommands.size(), queued + 1);
    EXPECT_FLOAT_EQ(cmd->timeSinceHit, 25.0f);
    cmd->goAwayState.move(0.1f);
    EXPECT_EQ(bot->mCommands.size(), queued + 1);
    for (MPilotBotCmd* c : bot->mCommands)
        delete c;
    bot->mCommands.clear();
}

TEST_F(PilotRocket, LevelBomberNeverEvades)
{
    MPlane* bomber = FlyAs<MPlaneBomberClass>({0.0f, 600.0f, 100.0f}, 0.0f, 100.0f);
    Squad({bomber});
    auto cmd = std::unique_ptr<RocketCmd>(static_cast<RocketCmd*>(PilotBotCmd::Strike::CreateCmd(bomber->GetPilotBot(), target)));
    cmd->timeSinceHit = 0.0f;
    cmd->mFSM.changeState(&cmd->goAwayState);
    cmd->goAwayState.move(0.1f);
    EXPECT_TRUE(bomber->GetPilotBot()->mCommands.empty());
    EXPECT_FLOAT_EQ(cmd->timeSinceHit, 0.0f);
}

} // namespace
