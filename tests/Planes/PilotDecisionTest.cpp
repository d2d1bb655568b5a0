// The steering decision: forbidden intervals, the push out of them, the rate-limited controls
// and the laws that turn wishes into stick targets.
#include "MPilotBotCmd.h"
#include "PilotTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Areas = MPilotBotDecision::DisabledControlAreas;

struct DecisionTest : PilotTest::PilotFixture
{
    void SetUp() override
    {
        PilotFixture::SetUp();
        FlyingPlane();
        cmd = new PilotTest::FakeCmd(bot, nullptr, "cmd");
    }
    void TearDown() override
    {
        delete cmd;
        PilotFixture::TearDown();
    }
    PilotTest::FakeCmd* cmd = nullptr;
};

bool g_ForcedSet = false;
MPilotBotDecision::ForcedControls g_Forced;

bool ForcedFromTest(const MPlane*, MPilotBotDecision::ForcedControls& out)
{
    out = g_Forced;
    return g_ForcedSet;
}

TEST(PilotControlAreas, OverlappingAndTouchingIntervalsMerge)
{
    struct Case
    {
        float a0, a1, b0, b1;
        int count;
        float lo, hi;
    };
    const Case kCases[] = {
        {0.2f, 0.4f, 0.3f, 0.6f, 1, 0.2f, 0.6f},   // overlap
        {0.1f, 0.4f, 0.4f, 0.5f, 1, 0.1f, 0.5f},   // touching counts
        {0.3f, 0.6f, 0.1f, 0.3f, 1, 0.1f, 0.6f},   // touching from below
        {-2.0f, 0.3f, 0.5f, 0.6f, 2, -5.0f, 0.3f}, // beyond the axis end
        {0.1f, 0.2f, 0.5f, 3.0f, 2, 0.1f, 0.2f},
    };
    for (const Case& c : kCases)
    {
        Areas areas;
        areas.AddArea(c.a0, c.a1);
        areas.AddArea(c.b0, c.b1);
        ASSERT_EQ(areas.Count(), c.count) << c.a0 << ".." << c.a1 << " + " << c.b0 << ".." << c.b1;
        EXPECT_FLOAT_EQ(areas.Low(0), c.lo);
        EXPECT_FLOAT_EQ(areas.High(0), c.hi);
    }
}

TEST(PilotControlAreas, AnIntervalBridgingOthersLeavesOneAndKeepsTheRest)
{
    Areas areas;
    areas.AddArea(-0.9f, -0.8f);
    areas.AddArea(0.1f, 0.2f);
    areas.AddArea(-0.5f, -0.4f);
    areas.AddArea(0.3f, 0.4f);
    areas.AddArea(-0.45f, 0.35f);
    ASSERT_EQ(areas.Count(), 2);
    float lo = 0.0f;
    float hi = 0.0f;
    ASSERT_TRUE(areas.Find(0.0f, lo, hi));
    EXPECT_FLOAT_EQ(lo, -0.5f);
    EXPECT_FLOAT_EQ(hi, 0.4f);
    ASSERT_TRUE(areas.Find(-0.85f, lo, hi));
    EXPECT_FLOAT_EQ(lo, -0.9f);
}

TEST(PilotControlAreas, TheTwentyFifthDisjointIntervalIsDropped)
{
    Areas areas;
    for (int i = 0; i < 25; ++i)
        areas.AddArea(-0.98f + 0.08f * static_cast<float>(i), -0.95f + 0.08f * static_cast<float>(i));
    EXPECT_EQ(areas.Count(), 24);
    float lo = 0.0f;
    float hi = 0.0f;
    EXPECT_FALSE(areas.Find(-0.98f + 0.08f * 24.0f + 0.01f, lo, hi));
    // Merging into a stored interval still works when full.
    areas.AddArea(-0.99f, -0.96f);
    EXPECT_EQ(areas.Count(), 24);
    EXPECT_TRUE(areas.Find(-0.985f, lo, hi));
}

TEST_F(DecisionTest, InputsInsideAnIntervalGoToTheNearerEdge)
{
    struct Case
    {
        float lo, hi, in, out;
    };
    const Case kCases[] = {
        {0.2f, 0.6f, 0.5f, 0.6f},
        {0.25f, 0.75f, 0.5f, 0.25f},  // a tie goes to the low edge
        {-2.0f, 0.3f, -0.9f, 0.3f},
        {-2.0f, 0.3f, 0.3f, 0.3f},  // on the edge: allowed
    };
    for (const Case& c : kCases)
    {
        cmd->mPitchAreas.Clear();
        cmd->mPitchAreas.AddArea(c.lo, c.hi);
        sControl ctrl;
        ctrl.pitch = c.in;
        cmd->ModifyWithAvoidCtrl(ctrl);
        EXPECT_FLOAT_EQ(ctrl.pitch, c.out) << c.in << " in " << c.lo << ".." << c.hi;
    }
}

TEST_F(DecisionTest, AWholeAxisIntervalPicksTheSideByAttitude)
{
    cmd->mPitchAreas.AddArea(-3.0f, 3.0f);
    cmd->mYawAreas.AddArea(-3.0f, 3.0f);
    cmd->mRollAreas.AddArea(-3.0f, 3.0f);
    struct Case
    {
        float bank, roll;
        float pitchOut, yawOut, rollOut;
    };
    const Case kCases[] = {
        {0.3f, -0.2f, 1.0f, 1.0f, -1.0f},
        {-0.3f, 0.2f, 1.0f, -1.0f, 1.0f},
        {2.5f, 0.0f, -1.0f, 1.0f, 1.0f},  // inverted: pitch down
    };
    for (const Case& c : kCases)
    {
        PilotFixture::Place(plane, {0, 500, 0}, 0.0f, 0.0f, c.bank);
        sControl ctrl;
        ctrl.pitch = 0.1f;
        ctrl.yaw = 0.1f;
        ctrl.roll = c.roll;
        cmd->ModifyWithAvoidCtrl(ctrl);
        EXPECT_FLOAT_EQ(ctrl.pitch, c.pitchOut) << "bank " << c.bank;
        EXPECT_FLOAT_EQ(ctrl.yaw, c.yawOut) << "bank " << c.bank;
        EXPECT_FLOAT_EQ(ctrl.roll, c.rollOut) << "bank " << c.bank;
    }
}

TEST_F(DecisionTest, OnTheGroundOnlyYawAndPowerAreCorrected)
{
    plane->StartInState(MPlane::PLANE_RUNWAY);
    cmd->mPitchAreas.AddArea(-0.5f, 0.5f);
    cmd->mRollAreas.AddArea(-0.5f, 0.5f);
    cmd->mYawAreas.AddArea(-0.5f, 0.4f);
    cmd->mPowerLimit = 0.3f;
    sControl ctrl;
    ctrl.pitch = 0.1f;
    ctrl.roll = 0.1f;
    ctrl.yaw = 0.1f;
    ctrl.power = 0.9f;
    cmd->ModifyWithAvoidCtrl(ctrl);
    EXPECT_FLOAT_EQ(ctrl.pitch, 0.1f);
    EXPECT_FLOAT_EQ(ctrl.roll, 0.1f);
    EXPECT_FLOAT_EQ(ctrl.yaw, 0.4f);
    EXPECT_FLOAT_EQ(ctrl.power, 0.3f);
}

TEST_F(DecisionTest, PowerCapsAndBraking)
{
    struct Case
    {
        float limit, power, brake;
    };
    const Case kCases[] = {{0.3f, 0.3f, 0.1f}, {-0.4f, 0.01f, 0.4f}, {1.0f, 0.9f, 0.1f}, {0.0f, 0.01f, 0.1f}};
    for (const Case& c : kCases)
    {
        cmd->mPowerLimit = c.limit;
        sControl ctrl;
        ctrl.power = 0.9f;
        ctrl.airBrake = 0.1f;
        cmd->ModifyWithAvoidCtrl(ctrl);
        EXPECT_FLOAT_EQ(ctrl.power, c.power) << c.limit;
        EXPECT_FLOAT_EQ(ctrl.airBrake, c.brake) << c.limit;
    }
}

TEST_F(DecisionTest, ControlsMoveAtTheRateAndStayInRange)
{
    cmd->Init();
    cmd->mYaw.mCur = 0.0f;
    cmd->mYaw.Set(1.0f);
    cmd->mPitch.mCur = 0.9f;
    cmd->mPitch.Set(3.0f);
    cmd->mRoll.mCur = 0.1f;
    cmd->mRoll.Set(0.1f);
    cmd->mPower.mCur = 0.5f;
    cmd->mPower.Set(-2.0f);
    cmd->mGunFire = true;
    sControl ctrl;
    cmd->GetBotControls(ctrl, 4.0f, 0.1f);
    EXPECT_FLOAT_EQ(ctrl.yaw, 0.4f);
    EXPECT_FLOAT_EQ(ctrl.pitch, 1.0f);
    EXPECT_FLOAT_EQ(ctrl.roll, 0.1f);
    EXPECT_FLOAT_EQ(ctrl.power, 0.1f);
    EXPECT_EQ(ctrl.fire, 1);
    // The channels themselves are untouched.
    EXPECT_FLOAT_EQ(cmd->mYaw.mCur, 0.0f);
}

TEST_F(DecisionTest, ScriptForcedValues)
{
    MPilotBotDecision::s_ForcedControls = &ForcedFromTest;
    g_ForcedSet = true;
    struct Case
    {
        float power;
        float wantPower, wantBrake;
    };
    for (const Case& c : {Case{2.0f, 1.0f, 0.0f}, Case{-0.5f, 0.0f, 0.5f}})
    {
        g_Forced = MPilotBotDecision::ForcedControls();
        g_Forced.power = c.power;
        cmd->Init();
        cmd->Apply(0.1f);
        EXPECT_FLOAT_EQ(cmd->mPower.mTrg, c.wantPower) << c.power;
        EXPECT_FLOAT_EQ(cmd->mAirBrake.mTrg, c.wantBrake) << c.power;
        EXPECT_EQ(cmd->mSpeedMode, 0);
    }
    // A forced target roll is wrapped and overrides a forced roll control.
    g_Forced = MPilotBotDecision::ForcedControls();
    g_Forced.roll = 0.7f;
    g_Forced.targetRoll = 7.0f;
    cmd->Init();
    cmd->Apply(0.1f);
    EXPECT_NEAR(cmd->mTrgRoll, 7.0f - 6.2831853f, 1e-5f);
    EXPECT_NE(cmd->mRoll.mTrg, 0.7f) << "the roll law replaced the forced control";
    // Values that are not numbers are not forced.
    g_Forced = MPilotBotDecision::ForcedControls();
    g_Forced.power = std::nanf("");
    g_Forced.targetPitch = std::nanf("");
    cmd->Init();
    cmd->mTrgSpeed = 0.0f;
    cmd->Apply(0.1f);
    EXPECT_FLOAT_EQ(cmd->mPower.mTrg, 0.001f) << "the speed law still ran";
    EXPECT_TRUE(std::isfinite(cmd->mTrgPitch));
    g_ForcedSet = false;
}

TEST_F(DecisionTest, SpeedLawEdges)
{
    // No wanted speed: idle and full brake.
    cmd->Init();
    cmd->mTrgSpeed = 0.0f;
    cmd->Apply(0.1f);
    EXPECT_FLOAT_EQ(cmd->mPower.mTrg, 0.001f);
    EXPECT_FLOAT_EQ(cmd->mAirBrake.mTrg, 1.0f);
    EXPECT_EQ(cmd->mSpeedMode, 0);
    // Inside the small-error band the power target stays where it was.
    cmd->Init();
    cmd->mPower.mCur = 0.45f;
    cmd->mTrgSpeed = 60.5f;
    cmd->Apply(0.1f);
    EXPECT_FLOAT_EQ(cmd->mPower.mTrg, 0.45f);
    // Far too slow: power rises at the full rate of 2 per second; far too fast, it falls at 1.2.
    cmd->Init();
    cmd->mPower.mCur = 0.45f;
    cmd->mTrgSpeed = 100.0f;
    cmd->Apply(0.1f);
    EXPECT_NEAR(cmd->mPower.mTrg, 0.45f + 0.1f * 2.0f, 1e-5f);
    cmd->Init();
    cmd->mPower.mCur = 0.45f;
    cmd->mTrgSpeed = 20.0f;
    cmd->Apply(0.1f);
    EXPECT_NEAR(cmd->mPower.mTrg, 0.45f - 0.1f * 1.2f, 1e-5f);
}

TEST_F(DecisionTest, RunwayOnPathCapsPowerAndNeverGoesQuiet)
{
    plane->StartInState(MPlane::PLANE_RUNWAY_ON_PATH);
    cmd->Init();
    cmd->mSpeedMode = 0;
    cmd->mPower.Set(1.0f);
    cmd->mMoveMode = 1;
    cmd->mHdgMode = 0;
    cmd->mPitchMode = 0;
    cmd->mYawMode = 0;
    cmd->Apply(0.1f);
    EXPECT_FLOAT_EQ(cmd->mPower.mTrg, 0.6f);
    EXPECT_FALSE(plane->m_FormationLocked);
}

TEST_F(DecisionTest, HeadingChangeWhileLevellingTheWings)
{
    EXPECT_TRUE(std::signbit(cmd->calcHdgDiffToNullRoll(0.0f)));
    EXPECT_FLOAT_EQ(cmd->calcHdgDiffToNullRoll(0.05f), -0.05f);
    EXPECT_LT(cmd->calcHdgDiffToNullRoll(0.8f), -0.05f);
    EXPECT_FLOAT_EQ(cmd->calcHdgDiffToNullRoll(0.8f), -cmd->calcHdgDiffToNullRoll(-0.8f));
    MPilotBotDecision lone(nullptr);
    EXPECT_FLOAT_EQ(lone.calcHdgDiffToNullRoll(0.8f), 0.5f);
    EXPECT_FLOAT_EQ(lone.getHdgDiffToNullRoll(), 0.0f);
}

TEST_F(DecisionTest, TheSmallBankBranchesOfTheHeadingLaw)
{
    PlaneGlobalsRecord& g = PlaneGlobals::Instance();
    g.General.TurnRollPitchLimitRoll[0] = 2.0f;
    g.General.TurnRollPitchLimitRoll[1] = 2.0f;
    struct Case
    {
        float bank;
        float wantRoll;  // as a share of the bank limit 1.0
    };
    // Wings level: h = 0.01, a full bank toward the turn. A bank of 0.005 rad: h = -0.1.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.005f, -0.28f}})
    {
        PilotFixture::Place(plane, {0, 500, 0}, 0.0f, 0.0f, c.bank);
        cmd->Init();
        cmd->mTrgHeading = 0.05f;
        cmd->mHdgMode = 2;
        cmd->Apply(0.1f);
        EXPECT_NEAR(cmd->mTrgRoll, c.wantRoll, 1e-3f) << "bank " << c.bank;
    }
}

} // namespace
