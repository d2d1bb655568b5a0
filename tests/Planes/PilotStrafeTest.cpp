#include "PilotAttackScene.h"

#include "EntityHit.h"
#include "MCommand.h"
#include "MPilotBot.h"
#include "MPilotBotCmdStrafe.h"
#include "MPlaneBomber.h"
#include "MPlaneSquadron.h"
#include "NavPoint.h"
#include "PilotAttackLink.h"

#include <cmath>
#include <memory>

using PilotBotCmd::Strafe::StrafeCmd;

namespace
{

class PilotStrafe : public PlanesTest::PilotAttackScene
{
protected:
    void SetUp() override
    {
        PilotAttackScene::SetUp();
        leader = Fly({0.0f, 500.0f, 0.0f}, 0.0f, 100.0f);
        wingman = Fly({30.0f, 500.0f, -30.0f}, 0.0f, 100.0f);
        own = Squad({leader, wingman});
        own->pilotSettings.maxattackalt = 400.0f;
        target = Fly({0.0f, 10.0f, 4000.0f}, 0.0f, 0.0f);
        PilotBotCmd::Strafe::Register();
    }

    std::unique_ptr<StrafeCmd> Make(MPlane* plane, SGameEntity* at = nullptr)
    {
        return std::unique_ptr<StrafeCmd>(static_cast<StrafeCmd*>(
            PilotBotCmd::Strafe::CreateCmd(plane->GetPilotBot(), at != nullptr ? at : static_cast<SGameEntity*>(target))));
    }
    static const char* Name(const StrafeCmd& cmd) { return cmd.getNiceStateName(cmd.mFSM.mCurrent); }

    MPlane* leader = nullptr;
    MPlane* wingman = nullptr;
    MPlane* target = nullptr;
    MPlaneSquadron* own = nullptr;
};

TEST_F(PilotStrafe, StateRules)
{
    auto cmd = Make(leader);
    EXPECT_STREQ(Name(*cmd), "moveto (strafe)");
    EXPECT_STREQ(Name(*Make(wingman)), "follow (strafe)");
    EXPECT_EQ(cmd->Doing2(), 6);
    EXPECT_STREQ(cmd->Doing(), "strafe");
    struct Case { const char* what; bool inRange; int stage; const char* to; };
    const Case kCases[] = {
        {"ordered, far off", false, 2, "strafe/attackrun"},
        {"reach", true, 2, "strafe/gotowards"},
        {"regroup", true, 0, "strafe/prepare"},
        {"out of reach", false, 1, "moveto (strafe)"},
    };
    for (const Case& c : kCases)
    {
        cmd->inRange = c.inRange;
        own->attackRun = c.stage;
        cmd->moveStateChange(0.1f);
        EXPECT_STREQ(Name(*cmd), c.to) << c.what;
    }
    // Regroup in the middle of aiming.
    cmd->mFSM.changeState(&cmd->aimState);
    cmd->inRange = true;
    own->attackRun = 0;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "strafe/prepare");
    // Line-up to aim needs alignment and the shooting distance + 2 x MaxSpd.
    own->attackRun = 1;
    cmd->mFSM.changeState(&cmd->goTowardsState);
    cmd->goTowardsState.aligned = true;
    cmd->goTowardsState.targetDist = cmd->shootDist + 2.0f * 100.0f - 1.0f;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "strafe/aim");
    cmd->aimState.breakOff = true;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "strafe/goaway");
    cmd->goAwayState.done = true;
    cmd->moveStateChange(0.1f);
    EXPECT_STREQ(Name(*cmd), "strafe/gotowards");
}

TEST_F(PilotStrafe, LevelBomberRunsInFromFartherAfterItsFirstAngle)
{
    MPlane* bomber = FlyAs<MPlaneBomberClass>({0.0f, 500.0f, 100.0f}, 0.0f, 100.0f);
    MPlaneSquadron* squad = Squad({bomber});
    squad->pilotSettings.maxattackalt = 400.0f;
    auto cmd = Make(bomber);
    const float unscaled = cmd->goAwayDist / 1.4f;
    // "StrafeGoAwayDistance" 1200 x U(0.9, 1.05) against 0.8 x 1000: always 800.
    EXPECT_FLOAT_EQ(unscaled, 800.0f);
    // The first run start height rests on the unscaled distance.
    EXPECT_GE(cmd->runStartAlt, cmd->attackAngleTan * unscaled - 10.0f);
    EXPECT_LT(cmd->runStartAlt, cmd->attackAngleTan * unscaled + 40.0f);
    EXPECT_FLOAT_EQ(cmd->tooCloseDist / 1.4f >= 135.0f, true);
}

TEST_F(PilotStrafe, NavPointTargetAndDeadMeatLeaveReach)
{
    auto* nav = new NavPoint();
    nav->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    auto cmd = Make(leader, nav);
    EXPECT_EQ(cmd->navTarget.Get(), nav);
    EXPECT_EQ(cmd->lock.mTarget, nullptr);
    cmd.reset();
    delete nav;

    auto live = Make(leader);
    Place(target, {0.0f, 10.0f, 600.0f}, 0.0f);
    live->rangeCheckTimer = -0.5f;
    live->StrafeData::move(0.0f);
    live->rangeCheckTimer = -0.5f;
    live->StrafeData::move(0.0f);
    EXPECT_TRUE(live->inRange);
    target->mDeadMeat = true;
    live->StrafeData::move(1.0f);
    EXPECT_FALSE(live->inRange);
}

TEST_F(PilotStrafe, AbeamTargetBreaksOff)
{
    PilotAttackLink::s_Hooks.maxTurnRadius = [](const MPlane&) { return 1000.0f; };
    auto cmd = Make(leader);
    Place(target, {400.0f, 500.0f, 0.0f}, 0.0f);
    cmd->StrafeData::move(0.0f);
    cmd->tooCloseDist = 150.0f;
    cmd->mFSM.changeState(&cmd->aimState);
    cmd->aimState.move(0.1f);
    EXPECT_FALSE(cmd->aimState.tooClose);
    EXPECT_TRUE(cmd->aimState.breakOff);
}

TEST_F(PilotStrafe, TwoHitsWithinASecondGiveOneManoeuvre)
{
    auto cmd = Make(leader);
    cmd->timeSinceHit = 100.0f;
    cmd->mFSM.changeState(&cmd->goAwayState);
    MPilotBot* bot = leader->GetPilotBot();
    EXPECT_TRUE(cmd->HandleHit(cEntityHit()));
    cmd->goAwayState.move(0.1f);
    EXPECT_EQ(bot->mCommands.size(), 1u);
    EXPECT_FLOAT_EQ(cmd->timeSinceHit, 25.0f);
    cmd->goAwayState.move(0.1f);
    EXPECT_EQ(bot->mCommands.size(), 1u);
    for (MPilotBotCmd* c : bot->mCommands)
        delete c;
    bot->mCommands.clear();

    // A level bomber never evades.
    MPlane* bomber = FlyAs<MPlaneBomberClass>({0.0f, 500.0f, 100.0f}, 0.0f, 100.0f);
    Squad({bomber});
    auto heavy = Make(bomber);
    heavy->timeSinceHit = 0.0f;
    heavy->mFSM.changeState(&heavy->goAwayState);
    heavy->goAwayState.move(0.1f);
    EXPECT_TRUE(bomber->GetPilotBot()->mCommands.empty());
}

TEST_F(PilotStrafe, PlaneWithoutSquadronDoesNothing)
{
    MPlane* stray = Fly({0.0f, 500.0f, 0.0f}, 0.0f, 100.0f);
    auto cmd = Make(stray);
    EXPECT_EQ(cmd->CheckUnitCommand(), 2);
    const float before = cmd->timeSinceHit;
    cmd->Process(0.5f);
    EXPECT_FLOAT_EQ(cmd->timeSinceHit, before);
}

} // namespace
