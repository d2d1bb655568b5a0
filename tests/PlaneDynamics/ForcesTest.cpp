// The force step: thrust, lift, gravity, drag, wheels and rope, and their integration.
#include "PlaneDynamicsSupport.h"

#include <limits>

namespace {

using namespace PlaneDynamicsTest;
using Orn::cVector3;

class ForcesTest : public FlightFixture {};

TEST_F(ForcesTest, FullPowerLevelFlightSettlesAtTopSpeed)
{
    plane.in.pwrF = plane.in.pwrInput = 1.0f;
    MPlaneDynamics dyn(&plane);
    dyn.Init();
    dyn.SetVelocity(100.0f);
    for (int i = 0; i < 4000; ++i)
        dyn.MoveCalcDynFlight(0.05f);
    // Thrust Accel equals the drag Accel / MaxSpd² × v² at v = MaxSpd.
    EXPECT_NEAR(dyn.mForwardSpeed, plane.type.MaxSpd, plane.type.MaxSpd * 0.001f);
    EXPECT_NEAR(dyn.mVelocity.y, 0.0f, 1e-3f);

    const cVector3 predicted = MPlaneDynamics::CalcNextLocalVelocity(&plane.type, 0.0f, 100.0f, 0.05f, 4000);
    EXPECT_NEAR(predicted.z, plane.type.MaxSpd, plane.type.MaxSpd * 0.001f);
    EXPECT_NEAR(predicted.y, 0.0f, 1e-3f);
}

TEST_F(ForcesTest, LiftFallsWithTheSquareBelowLevelFlightSpeed)
{
    struct Case
    {
        float speedOfLevelFlight;
        float verticalAfterOneStep;
    };
    // Half the level-flight speed gives a quarter of g: -9.81 × 0.75 × 0.05.
    const Case kCases[] = {{0.5f, -0.367875f}, {1.0f, 0.0f}, {1.5f, 0.0f}};
    for (const Case& c : kCases)
    {
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetVelocity(c.speedOfLevelFlight * LevelFlightSpd());
        dyn.MoveCalcDynFlight(0.05f);
        EXPECT_NEAR(dyn.mVelocity.y, c.verticalAfterOneStep, 1e-4f) << c.speedOfLevelFlight;
    }
}

TEST_F(ForcesTest, ThrustNeedsMoreThanOnePercentThrottle)
{
    struct Case
    {
        float pwrF;
        bool thrust;
    };
    for (const Case& c : {Case{0.0f, false}, Case{0.01f, false}, Case{0.0101f, true}, Case{0.5f, true}})
    {
        plane.in.pwrF = c.pwrF;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetVelocity(80.0f);
        dyn.MoveCalcDynFlight(0.05f);
        EXPECT_EQ(dyn.mForces->mLocalForce.z > 0.0f, c.thrust) << c.pwrF;
    }
}

TEST_F(ForcesTest, DragIsFivefoldBackwardsAndHeldBelowTheReferenceSpeed)
{
    float drag[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetVelocity(cVector3(0.0f, 0.0f, i == 0 ? 60.0f : -60.0f));
        dyn.MoveCalcDynFlight(0.05f);
        drag[i] = std::sqrt(dyn.mForces->mWorldDrag.Dot(dyn.mForces->mWorldDrag));
    }
    EXPECT_NEAR(drag[1], 5.0f * drag[0], drag[0] * 1e-4f);

    const float reference = plane.type.MaxSpd * Tuning().MinDragSpdMul;
    const float atReference = MPlaneDynamics::CalcDrag(&plane.type, reference, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_LT(atReference, 0.0f);
    for (float slow : {0.0f, 1.0f, reference * 0.5f})
        EXPECT_FLOAT_EQ(MPlaneDynamics::CalcDrag(&plane.type, slow, 1.0f, 0.0f, 0.0f, 0.0f), atReference) << slow;
    EXPECT_LT(MPlaneDynamics::CalcDrag(&plane.type, reference * 2.0f, 1.0f, 0.0f, 0.0f, 0.0f), atReference);
    // Idle power and the air brake add drag.
    EXPECT_LT(MPlaneDynamics::CalcDrag(&plane.type, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f),
              MPlaneDynamics::CalcDrag(&plane.type, 100.0f, 1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_LT(MPlaneDynamics::CalcDrag(&plane.type, 100.0f, 1.0f, 0.0f, 1.0f, 0.0f),
              MPlaneDynamics::CalcDrag(&plane.type, 100.0f, 1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(ForcesTest, LiftCapStaysUntilTheFirstTakeOff)
{
    MPlaneDynamics dyn(&plane);
    dyn.Init();
    EXPECT_EQ(dyn.mLiftLimit, 99.0f);
    dyn.SetVelocity(80.0f);
    dyn.MoveCalcDynFlight(0.05f);
    EXPECT_EQ(dyn.mLiftLimit, 99.0f);
    plane.in.takingOff = true;
    dyn.MoveCalcDynFlight(0.05f);
    EXPECT_EQ(dyn.mLiftLimit, 3.0f);
    plane.in.takingOff = false;
    for (int i = 0; i < 10; ++i)
        dyn.MoveCalcDynFlight(0.1f);
    EXPECT_NEAR(dyn.mLiftLimit, 6.0f, 1e-4f);
    for (int i = 0; i < 10; ++i)
        dyn.MoveCalcDynFlight(0.1f);
    EXPECT_NEAR(dyn.mLiftLimit, 6.0f, 1e-4f) << "stays from 6 on";
}

TEST_F(ForcesTest, DragAndFrictionStopAComponentWithoutReversingIt)
{
    struct Case
    {
        float v, force, drag, friction, expected;
    };
    const Case kCases[] = {
        {2.0f, 0.0f, -100.0f, 0.0f, 0.0f},   // strong drag stops at 0
        {-2.0f, 0.0f, 100.0f, 0.0f, 0.0f},   // from the other side too
        {2.0f, 0.0f, 0.0f, 100.0f, 0.0f},    // friction by its magnitude
        {-2.0f, 0.0f, 0.0f, -100.0f, 0.0f},
        {2.0f, 0.0f, 10.0f, 0.0f, 2.0f},     // drag along the motion is ignored
        {2.0f, 10.0f, -10.0f, 0.0f, 2.0f},   // force and drag cancel
        {2.0f, 0.0f, -10.0f, 0.0f, 1.5f},
        {0.005f, 0.0f, 0.0f, 0.0f, 0.0f},    // below 0.01 becomes 0
    };
    for (const Case& c : kCases)
    {
        MForceAccumulator acc;
        acc.mLocalVelocity = cVector3(0.0f, 0.0f, c.v);
        acc.mLocalForce.z = c.force;
        acc.mLocalDrag.z = c.drag;
        acc.mLocalFriction.z = c.friction;
        acc.Accumulate(0.05f, Orn::cMatrix4x4::Identity(), Orn::cMatrix4x4::Identity());
        EXPECT_FLOAT_EQ(acc.mLocalVelocity.z, c.expected) << c.v << " " << c.force << " " << c.drag << " " << c.friction;
    }
}

TEST_F(ForcesTest, LandedPlaneIsPressedDownAboveThreeMetresPerSecond)
{
    for (float speed : {2.9f, 5.0f})
    {
        MForceAccumulator acc;
        acc.mLanded = true;
        acc.mLocalVelocity = cVector3(0.0f, 0.0f, speed);
        acc.Accumulate(0.05f, Orn::cMatrix4x4::Identity(), Orn::cMatrix4x4::Identity());
        const float length = std::sqrt(acc.mLocalVelocity.Dot(acc.mLocalVelocity));
        EXPECT_NEAR(length, speed, 1e-4f);
        EXPECT_EQ(acc.mLocalVelocity.y < -0.4f, speed > 3.0f) << speed;
    }
}

TEST_F(ForcesTest, RopeIsReleasedWhenMisalignedOrSlow)
{
    struct Case
    {
        float headingOff;
        float speed;
        bool holds;
    };
    const Case kCases[] = {
        {0.0f, 20.0f, true},
        {1.0f, 20.0f, true},   // under 60 degrees
        {1.1f, 20.0f, false},  // over 60 degrees
        {0.0f, 6.9f, false},   // 25 km/h or less
        {0.0f, 7.0f, true},
    };
    for (const Case& c : kCases)
    {
        plane.in.state = MPlaneDynamicsHost::STATE_RUNWAY;
        plane.in.flying = false;
        plane.in.onRunway = true;
        plane.in.landed = true;
        plane.in.runwayHeight = plane.type.WheelHeight;
        plane.in.runwayLength = 400.0f;
        plane.in.heading = c.headingOff;
        plane.in.runwayHeading = 0.0f;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetVelocity(c.speed);
        dyn.mWireRope = 1.0f;
        ASSERT_TRUE(dyn.MoveCalcDynRunway(0.05f, false));
        EXPECT_EQ(dyn.mWireRope > 1.0f, c.holds) << c.headingOff << " " << c.speed;
        if (!c.holds)
        {
            EXPECT_EQ(dyn.mWireRope, 0.0f);
        }
    }
    // A plane that is not landed drops the rope.
    plane.in.landed = false;
    MPlaneDynamics loose(&plane);
    loose.Init();
    loose.SetVelocity(20.0f);
    loose.mWireRope = 1.0f;
    loose.MoveCalcDynRunway(0.05f, false);
    EXPECT_EQ(loose.mWireRope, 0.0f);
}

TEST_F(ForcesTest, LockedRunwayPlaneKeepsItsVelocity)
{
    plane.in.state = MPlaneDynamicsHost::STATE_LOCKED;
    plane.in.flying = false;
    plane.in.onRunway = true;
    plane.in.pwrF = 1.0f;
    MPlaneDynamics dyn(&plane);
    dyn.Init();
    dyn.SetVelocity(cVector3(0.0f, 0.0f, 4.0f));
    ASSERT_TRUE(dyn.MoveCalcDynRunway(0.05f, true));
    EXPECT_FLOAT_EQ(dyn.mVelocity.z, 4.0f);
    EXPECT_EQ(dyn.mVelocity.y, 0.0f);
    // Off the runway surface the runway step flies instead.
    plane.in.onRunway = false;
    plane.in.state = MPlaneDynamicsHost::STATE_RUNWAY;
    EXPECT_FALSE(dyn.MoveCalcDynRunway(0.05f, false));
    EXPECT_EQ(dyn.mStepMode, MPlaneDynamics::MODE_FLIGHT);
}

TEST_F(ForcesTest, IdealDirectionBendsTheVelocityExceptOnAClient)
{
    for (int mode : {0, 2})
    {
        plane.in.networkMode = mode;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetVelocity(80.0f);
        dyn.SetIdealVelocityDir(cVector3(1.0f, 0.0f, 0.0f), 1.0f);
        dyn.MoveCalcDynFlight(0.05f);
        EXPECT_EQ(dyn.mVelocity.x > 70.0f, mode != 2) << mode;
    }
}

TEST_F(ForcesTest, NonFiniteControlsNeverReachTheVelocity)
{
    const float nan = std::nanf("");
    plane.in.pwrF = plane.in.pitchF = plane.in.rollF = plane.in.yawF = plane.in.airBrakeF = nan;
    plane.in.pwrInput = nan;
    plane.in.yawEffectMul = nan;
    for (int mode : {0, 1})
    {
        plane.in.state = mode == 0 ? MPlaneDynamicsHost::STATE_FLYING : MPlaneDynamicsHost::STATE_RUNWAY;
        plane.in.onRunway = mode == 1;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetVelocity(60.0f);
        for (int i = 0; i < 20; ++i)
            if (mode == 0)
                dyn.MoveCalcDynFlight(0.05f);
            else
                dyn.MoveCalcDynRunway(0.05f, false);
        EXPECT_TRUE(std::isfinite(dyn.mVelocity.Dot(dyn.mVelocity))) << mode;
        EXPECT_TRUE(std::isfinite(dyn.mLocalOmega.Dot(dyn.mLocalOmega))) << mode;
    }
}

TEST_F(ForcesTest, ZeroTypeSpeedsGiveNoNaN)
{
    plane.type.StallSpd = 0.0f;
    plane.type.MaxSpd = 0.0f;
    plane.type.PitchSpd = 0.0f;
    plane.type.DragCoef = std::numeric_limits<float>::infinity();  // Accel / 0²
    plane.in.pwrF = 1.0f;
    MPlaneDynamics dyn(&plane);
    dyn.Init();
    dyn.SetVelocity(30.0f);
    for (int i = 0; i < 20; ++i)
        dyn.MoveCalcDynFlight(0.05f);
    EXPECT_TRUE(std::isfinite(dyn.mVelocity.Dot(dyn.mVelocity)));
    EXPECT_TRUE(std::isfinite(dyn.mOmega.Dot(dyn.mOmega)));
    EXPECT_TRUE(std::isfinite(MPlaneDynamics::FindMaxTurnRadius(&plane.type)));
}

} // namespace
