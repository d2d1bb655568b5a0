// The command base: its description, whether it still serves the order, the attack-run check,
// and steering that stays finite whatever the tuning divides by.
#include "MCommand.h"
#include "PilotTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using PilotTest::FakeCmd;

struct CmdTest : PilotTest::PilotFixture
{
    void SetUp() override
    {
        PilotFixture::SetUp();
        FlyingPlane();
        cmd = new FakeCmd(bot, nullptr, "cmd", &Command_MoveTo);
    }
    void TearDown() override
    {
        delete cmd;
        PilotFixture::TearDown();
    }
    FakeCmd* cmd = nullptr;
};

TEST_F(CmdTest, TheDescriptionNamesOneAvoidanceKind)
{
    struct Case
    {
        int active;
        const char* text;
    };
    for (const Case& c : {Case{7, "AV_TERR"}, Case{6, "AV_VEH "}, Case{4, "AV_GUN "}, Case{0, ""}})
    {
        cmd->mAvoidActive = c.active;
        EXPECT_EQ(cmd->Desc(), c.text) << c.active;
    }
}

TEST_F(CmdTest, ACommandServesItsOrderUntilTheTargetMovesAHundredMetres)
{
    struct Case
    {
        const MCommand* order;
        const MCommand* own;
        float offset;  // < 0: no target point
        int answer;
    };
    const Case kCases[] = {
        {&Command_MoveTo, &Command_MoveTo, 99.9f, 1},
        {&Command_MoveTo, &Command_MoveTo, 100.0f, 0},
        {&Command_MoveTo, &Command_MoveTo, -1.0f, 1},
        {&Command_Retreat, &Command_MoveTo, -1.0f, 0},
        {&Command_AttackMove, &Command_DiveBombAttack, 50.0f, 1},
        {&Command_AttackMove, &Command_MoveTo, 50.0f, 0},
        {&Command_MoveTo, nullptr, -1.0f, 2},
    };
    for (const Case& c : kCases)
    {
        unit->Order(c.order, CmdTarget::Point({1000.0f, 0.0f, 2000.0f}));
        cmd->mOrder = c.own;
        cmd->mTrgPos.reset();
        if (c.offset >= 0.0f)
            cmd->mTrgPos = Orn::cVector3{1000.0f, 0.0f, 2000.0f + c.offset};
        EXPECT_EQ(cmd->CheckUnitCommand(), c.answer) << c.order->CommandName() << " " << c.offset;
    }
    cmd->mSquadron = nullptr;
    EXPECT_EQ(cmd->CheckUnitCommand(), 2);
}

TEST_F(CmdTest, OnlyAReplaceableLeaderDecidesTheAttackRun)
{
    static int s_Runs = 0;
    MPilotBot::s_Link.setAttackRunState = [](MPlaneSquadron*, int state) { s_Runs += state; };
    cmd->checkDecideAttackRun();
    EXPECT_EQ(s_Runs, 1);
    cmd->mReplaceable = false;
    cmd->checkDecideAttackRun();
    EXPECT_EQ(s_Runs, 1);
    MPlane* wing = FlyingPlane();
    FakeCmd wingCmd(wing->m_PilotBot, nullptr, "w", &Command_MoveTo);
    wingCmd.checkDecideAttackRun();
    EXPECT_EQ(s_Runs, 1);
    // The attack-run timer of a new command fires at its first step.
    EXPECT_LE(cmd->mAttackRunTimer.mTime, 0.0f);
    EXPECT_TRUE(cmd->mAttackRunTimer.advance(0.1f));
}

TEST_F(CmdTest, ZeroDivisorsInTheTuningLeaveTheControlsFinite)
{
    MPlaneClass* type = plane->GetPlaneClass();
    type->RollAccel = 0.0f;
    type->RollSpd = 0.0f;
    type->PitchSpd = 0.0f;
    type->YawSpd = 0.0f;
    type->TurnRoll = 0.0f;
    PlaneGlobalsRecord& g = PlaneGlobals::Instance();
    g.General.WaggleLimit = 0.0f;
    g.General.TrgSpeedCorrMinPitch = 0.0f;
    g.General.TurnRollPitchLimitRoll[0] = g.General.TurnRollPitchLimitRoll[1] = 1.0f;
    Place(plane, {0.0f, 500.0f, 0.0f}, 0.0f, 0.2f, 0.7f);
    cmd->Init();
    cmd->mTrgHeading = 2.0f;
    cmd->mHdgMode = 2;
    cmd->mTrgPitch = 0.3f;
    cmd->Apply(0.1f);
    sControl ctrl;
    cmd->GetBotControls(ctrl, 4.0f, 0.1f);
    for (float v : {ctrl.yaw, ctrl.pitch, ctrl.roll, ctrl.power, ctrl.airBrake})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(cmd->calcHdgDiffToNullRoll(0.7f)));
}

} // namespace
