// Control effectiveness, the commanded turn rates, external rotations and the type-level turn
// and climb limits.
#include "PlaneDynamicsSupport.h"

#include <memory>

namespace {

using namespace PlaneDynamicsTest;
using Orn::cVector3;

class RotationTest : public FlightFixture {};

TEST_F(RotationTest, ControlFactorFloorsWithTimeInState)
{
    struct Case
    {
        float timeInState;
        float flowOfStall;
        float expected;  // before the control limit
    };
    const float rangeMin = Tuning().ControlRangeMin;
    const Case kCases[] = {
        {2.0f, rangeMin * 0.5f, 0.0f},            // slow and new in the state: no control
        {6.0f, rangeMin * 0.5f, 0.0625f},         // 0.25² from 6 s on
        {4.5f, rangeMin * 0.5f, 0.125f * 0.125f}, // the floor grows over 3..6 s
        {2.0f, Tuning().ControlRangeMax * 2.0f, 1.0f},
    };
    plane.in.controlLimit = 0.8f;
    for (const Case& c : kCases)
    {
        plane.in.timeInState = c.timeInState;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetVelocity(c.flowOfStall * plane.type.StallSpd);
        EXPECT_NEAR(dyn.CalcControlFactor(), c.expected * 0.8f, 1e-5f) << c.timeInState << " " << c.flowOfStall;
    }
}

TEST_F(RotationTest, FlowSpeedCountsTheParentAlongTheNose)
{
    std::unique_ptr<MovingEntity> owned(new MovingEntity());
    MovingEntity& carrier = *owned;
    plane.parent = &carrier;
    struct Case
    {
        float parentSpeed;
        float flow;
    };
    for (const Case& c : {Case{0.0f, 30.0f}, Case{10.0f, 31.0f}, Case{-10.0f, 22.0f}})
    {
        carrier.velocity = cVector3(0, 0, c.parentSpeed);
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetVelocity(30.0f);
        EXPECT_NEAR(dyn.GetFlowSpd(), c.flow, 1e-4f) << c.parentSpeed;
    }
    plane.parent = nullptr;
}

TEST_F(RotationTest, RunwaySteeringFadesInWithSpeedByPower)
{
    struct Case
    {
        float power;
        float kmh;
        bool steers;
    };
    const Case kCases[] = {
        {1.0f, 0.9f, false}, {1.0f, 1.5f, true},  // full power: from 1 km/h
        {0.0f, 5.9f, false}, {0.0f, 6.5f, true},  // idle: from 6 km/h
    };
    plane.in.state = MPlaneDynamicsHost::STATE_RUNWAY;
    plane.in.flying = false;
    plane.in.onRunway = true;
    plane.in.runwayHeight = plane.type.WheelHeight;
    for (const Case& c : kCases)
    {
        plane.in.pwrInput = c.power;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.mStepMode = MPlaneDynamics::MODE_RUNWAY;
        dyn.SetVelocity(c.kmh / 3.6f);
        float kpr = 0, ky = 0;
        bool flight = true;
        dyn.GetControlFactors(&kpr, &ky, &flight);
        EXPECT_FALSE(flight);
        EXPECT_EQ(ky > 0.0f, c.steers) << c.power << " " << c.kmh;
    }
    // Full steering above the upper fade speed (15 km/h at idle) and the blend range.
    plane.in.pwrInput = 0.0f;
    MPlaneDynamics fast(&plane);
    fast.Init();
    fast.mStepMode = MPlaneDynamics::MODE_RUNWAY;
    fast.SetVelocity(Tuning().RunwayYawTurnSpdLimit[1] + 1.0f);
    float kpr = 0, ky = 0;
    bool flight = true;
    fast.GetControlFactors(&kpr, &ky, &flight);
    EXPECT_EQ(ky, 1.0f);
}

TEST_F(RotationTest, WaterControlFadesWithTiltAndSpeed)
{
    plane.in.state = MPlaneDynamicsHost::STATE_WATER;
    plane.in.flying = false;
    struct Case
    {
        float tilt;   // radians about the nose
        float speed;
        float power;
        bool pitchRoll;
        float yaw;    // of YawControlFactor; negative: between 0 and 1 exclusive
    };
    const float normal = Tuning().NormalYawControlSpd;
    const Case kCases[] = {
        {0.0f, 0.0f, 0.0f, true, 0.0f},                // at rest without power: no rudder
        {0.0f, normal, 0.0f, true, 1.0f},              // from the normal speed: full rudder
        {1.2f, normal, 0.0f, false, 1.0f},             // heeled beyond the limit: no pitch or roll
        {0.0f, 0.5f * Tuning().MaxYawControlSpd, 1.0f, true, -1.0f},
    };
    for (const Case& c : kCases)
    {
        plane.matrix = Orn::cMatrix4x4::Identity();
        plane.matrix.SetRow(0, cVector3(std::cos(c.tilt), std::sin(c.tilt), 0));
        plane.matrix.SetRow(1, cVector3(-std::sin(c.tilt), std::cos(c.tilt), 0));
        plane.in.pwrInput = c.power;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.mStepMode = MPlaneDynamics::MODE_WATER;
        dyn.SetVelocity(c.speed);
        float kpr = 0, ky = 0;
        bool flight = true;
        dyn.GetControlFactors(&kpr, &ky, &flight);
        EXPECT_FALSE(flight);
        EXPECT_EQ(kpr > 0.0f, c.pitchRoll) << c.tilt;
        if (c.yaw >= 0.0f)
        {
            EXPECT_NEAR(ky, c.yaw * Tuning().YawControlFactor, 1e-5f) << c.speed;
        }
        else
        {
            EXPECT_GT(ky, 0.0f);
            EXPECT_LT(ky, Tuning().YawControlFactor);
        }
    }
    plane.matrix = Orn::cMatrix4x4::Identity();
}

TEST_F(RotationTest, RatesReachTheirTargetsWithoutOvershoot)
{
    plane.in.pitchF = 1.0f;
    plane.in.rollF = -1.0f;
    plane.type.PitchAccel = plane.type.RollAccel = 1000.0f;
    MPlaneDynamics dyn(&plane);
    dyn.Init();
    dyn.SetVelocity(3.0f * plane.type.StallSpd);
    float kpr = 0, ky = 0;
    bool flight = false;
    dyn.GetControlFactors(&kpr, &ky, &flight);
    ASSERT_GT(kpr, 0.0f);
    dyn.CalcLocalValues();
    dyn.CalcRotation(0.05f);
    EXPECT_FLOAT_EQ(dyn.mLocalOmega.x, kpr * plane.type.PitchSpd);
    EXPECT_FLOAT_EQ(dyn.mLocalOmega.z, -kpr * plane.type.RollSpd);

    // With a small acceleration the rate moves toward the target and stays short of it.
    plane.type.PitchAccel = 0.1f;
    MPlaneDynamics slow(&plane);
    slow.Init();
    slow.SetVelocity(3.0f * plane.type.StallSpd);
    slow.CalcLocalValues();
    slow.CalcRotation(0.05f);
    EXPECT_GT(slow.mLocalOmega.x, 0.0f);
    EXPECT_LT(slow.mLocalOmega.x, kpr * plane.type.PitchSpd);
}

TEST_F(RotationTest, YawEffectMultiplierReturnsToOne)
{
    struct Case
    {
        float start, after;
    };
    for (const Case& c : {Case{2.0f, 1.975f}, Case{1.01f, 1.0f}, Case{0.5f, 0.525f}, Case{0.99f, 1.0f}})
    {
        plane.in.yawEffectMul = c.start;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.CalcRotation(0.05f);
        EXPECT_NEAR(plane.in.yawEffectMul, c.after, 1e-6f) << c.start;
    }
}

TEST_F(RotationTest, ExternalRotationTurnsTowardTheTarget)
{
    MPlaneDynamics dyn(&plane);
    dyn.Init();
    // Nose (z) pulled down toward -y: a turn about the wing axis, pushed only up to the limit.
    dyn.AddExternalRotation(cVector3(0, 0, 1), cVector3(0, -1, 0), 2.0f, 0.5f, 1.5f);
    EXPECT_NEAR(std::fabs(dyn.mOmega.x), 1.0f, 1e-5f);
    EXPECT_EQ(dyn.mOmega.y, 0.0f);
    EXPECT_EQ(dyn.mOmega.z, 0.0f);
    for (int i = 0; i < 10; ++i)
        dyn.AddExternalRotation(cVector3(0, 0, 1), cVector3(0, -1, 0), 2.0f, 0.5f, 1.5f);
    EXPECT_LE(std::fabs(dyn.mOmega.x), 3.0f + 1e-5f) << "the push stops at the rate limit";

    // An axis already along the target turns about the last tick's wing axis.
    MPlaneDynamics along(&plane);
    along.Init();
    along.AddExternalRotation(cVector3(0, 1, 0), cVector3(0, 1, 0), 2.0f, 0.5f, 1.5f);
    EXPECT_NEAR(along.mOmega.x, 1.0f, 1e-5f);
}

TEST_F(RotationTest, TurnRadiusSearchLowersAnOverBankedLeader)
{
    // A steep bank with a slow pitch makes the pitch share o exceed 0.6.
    plane.type.TurnRollLeader = 1.3f;
    plane.type.PitchSpd = 0.2f;
    const float before = plane.type.TurnRollLeader;
    const float sp = std::sin(before);
    const float cp = std::cos(before);
    const PlaneGlobals& g = PlaneGlobals::Instance();
    const float lo = g.General.YawTurnRollRange[0];
    const float hi = g.General.YawTurnRollRange[1];
    const float gain = 0.2f * std::min(std::max(1.0f - (before - lo) / (hi - lo), 0.0f), 1.0f);
    const float m = (sp * plane.type.SlideRatio + gain) * plane.type.YawSpd;
    ASSERT_GT(sp * m / (cp * plane.type.PitchSpd), 0.6f);

    const float radius = MPlaneDynamics::FindMaxTurnRadius(&plane.type);
    const float rate = sp * plane.type.TurnRollSpd + cp * m + 0.6f * plane.type.PitchSpd * sp;
    EXPECT_NEAR(plane.type.TurnRate, rate, 1e-5f);
    EXPECT_NEAR(radius, plane.type.TravelSpeed / rate, 1e-3f);
    EXPECT_NEAR(plane.type.TurnRollLeader, std::atan(0.6f * plane.type.PitchSpd / m), 1e-6f);
    EXPECT_LT(plane.type.TurnRollLeader, before);
}

TEST_F(RotationTest, SafeClimbKeepsTheSpeed)
{
    const float speed = LevelFlightSpd();
    const float climb = MPlaneDynamics::FindMaxSafeClimb(&plane.type, speed);
    EXPECT_GT(climb, 0.0f);
    EXPECT_LT(climb, 1.3962635f);
    EXPECT_GE(MPlaneDynamics::CalcNextLocalVelocity(&plane.type, climb, speed, 0.04f, 10).z, speed);
    EXPECT_LT(MPlaneDynamics::CalcNextLocalVelocity(&plane.type, climb + 0.01f, speed, 0.04f, 10).z, speed);
}

TEST_F(RotationTest, HeadingSpeedOfABankedTurn)
{
    MPlaneDynamics dyn(&plane);
    EXPECT_EQ(dyn.GetHeadingSpd(), 0.0f) << "wings level, no input";
    plane.in.yawInput = 1.0f;
    EXPECT_NEAR(dyn.GetHeadingSpd(), plane.type.YawSpd, 1e-6f);
    plane.in.yawInput = 0.0f;
    plane.in.roll = 0.5f;
    const float expected = std::sin(0.5f) * (plane.type.TurnRollSpd + std::cos(0.5f) * plane.type.SlideRatio * plane.type.YawSpd);
    EXPECT_NEAR(dyn.GetHeadingSpd(), expected, 1e-6f);
}

} // namespace
