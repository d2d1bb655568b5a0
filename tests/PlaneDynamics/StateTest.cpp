// Flight-model state: snapshots, persistence, frame conversions, the flight step's stall and the
// drawing between ticks.
#include "PlaneDynamicsSupport.h"

#include "../Units/FlatSaveStore.h"

#include <memory>

namespace {

using namespace PlaneDynamicsTest;
using Orn::cMatrix4x4;
using Orn::cVector3;

class StateTest : public FlightFixture {};

// A plane turned 90 degrees to the right: its nose points along +x of the parent.
cMatrix4x4 FacingX()
{
    cMatrix4x4 m = cMatrix4x4::Identity();
    m.SetRow(0, cVector3(0, 0, -1));
    m.SetRow(2, cVector3(1, 0, 0));
    return m;
}

void ExpectVec(const cVector3& got, const cVector3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(StateTest, GetThenSetKeepsTheSnapshotAndZeroesTheAccelerations)
{
    plane.matrix = FacingX();
    MPlaneDynamics dyn(&plane);
    dyn.Init();
    dyn.SetVelocity(cVector3(50.0f, 2.0f, 1.0f));
    dyn.mOmega = cVector3(0.1f, 0.2f, 0.3f);
    dyn.mTurbo = true;
    dyn.mWireRope = 3.0f;
    dyn.SetIdealVelocityDir(cVector3(0, 0, 1), 0.5f);
    dyn.mAccel = cVector3(1, 1, 1);
    dyn.mSmoothVelocity = cVector3();

    const sDynamics s = dyn.Get();
    EXPECT_FALSE(s.useLocalVelocity);
    dyn.Set(s);
    ExpectVec(dyn.mVelocity, cVector3(50.0f, 2.0f, 1.0f), "velocity");
    ExpectVec(dyn.mOmega, cVector3(0.1f, 0.2f, 0.3f), "omega");
    ExpectVec(dyn.mSmoothVelocity, dyn.mVelocity, "smoothed");
    ExpectVec(dyn.mAccel, cVector3(), "accel");
    EXPECT_TRUE(dyn.mTurbo);
    EXPECT_FALSE(dyn.mBoost);
    EXPECT_EQ(dyn.mWireRope, 3.0f);
    EXPECT_EQ(dyn.mForces->mIdealWeight, 0.5f);
    EXPECT_NEAR(dyn.mForwardSpeed, 50.0f, 1e-4f) << "the local forward speed of the turned plane";

    // Sent as a local velocity, the receiver's own orientation decides the parent-frame one.
    sDynamics local = s;
    local.useLocalVelocity = true;
    local.localVelocity = cVector3(0, 0, 20);
    dyn.Set(local);
    ExpectVec(dyn.mVelocity, cVector3(20, 0, 0), "rebuilt from the local velocity");
}

TEST_F(StateTest, SaveAndLoadRestoreVelocitiesAndTurbo)
{
    plane.matrix = FacingX();
    MPlaneDynamics saved(&plane);
    saved.Init();
    saved.SetVelocity(cVector3(30.0f, 0.0f, 0.0f));
    saved.mOmega = cVector3(0, 0.5f, 0);
    saved.mTurbo = true;
    UnitsTest::FlatSaveStore store;
    saved.Save(store);
    EXPECT_EQ(store.values.size(), 3u);

    MPlaneDynamics loaded(&plane);
    loaded.Init();
    loaded.Init(store);
    ExpectVec(loaded.mVelocity, cVector3(30, 0, 0), "V");
    ExpectVec(loaded.mOmega, cVector3(0, 0.5f, 0), "Om");
    EXPECT_TRUE(loaded.mTurbo);
    ExpectVec(loaded.mLocalVelocity, cVector3(0, 0, 30), "local values from the current matrix");
    EXPECT_NEAR(loaded.mSpeed, 30.0f, 1e-4f);
}

TEST_F(StateTest, FrameConversionsAndDerivedRates)
{
    plane.matrix = FacingX();
    MPlaneDynamics dyn(&plane);
    dyn.Init();
    EXPECT_EQ(dyn.mSpeed, 0.0f) << "a plane at rest";
    dyn.SetVelocity(12.0f);
    ExpectVec(dyn.mVelocity, cVector3(12, 0, 0), "forward speed in the parent frame");
    dyn.mOmega = cVector3(0.0f, 0.3f, 0.0f);
    dyn.CalcLocalValues();
    EXPECT_NEAR(dyn.mYawRate, -0.3f, 1e-6f);
    dyn.mOmega = cVector3(1.0f, 0.0f, 0.0f);  // about the nose
    dyn.CalcLocalValues();
    EXPECT_NEAR(dyn.mRollRate, 1.0f, 1e-6f);
    EXPECT_NEAR(dyn.mPitchRate, 0.0f, 1e-6f);
}

TEST_F(StateTest, NoStallRotationInAStatesFirstSecond)
{
    struct Case
    {
        float timeInState;
        float pitch;
        bool rotates;
    };
    const Case kCases[] = {
        {0.5f, 1.0f, false},  // the first second of the state
        {2.0f, 1.0f, true},
        {2.0f, -1.0f, false}, // nose down: the pitch factor is 0
    };
    for (const Case& c : kCases)
    {
        plane.in.timeInState = c.timeInState;
        plane.in.pitch = c.pitch;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetVelocity(0.3f * plane.type.StallSpd);
        dyn.MoveCalcDynFlight(0.05f);
        const bool rotated = dyn.mOmega.Dot(dyn.mOmega) > 1e-8f;
        EXPECT_EQ(rotated, c.rotates) << c.timeInState << " " << c.pitch;
    }
    // Above the stall range a living plane is left alone; a dead one still spins.
    plane.in.timeInState = 5.0f;
    plane.in.pitch = 1.0f;
    MPlaneDynamics fast(&plane);
    fast.Init();
    fast.SetVelocity(2.0f * plane.type.StallSpd);
    fast.MoveCalcDynFlight(0.05f);
    EXPECT_EQ(fast.mOmega.Dot(fast.mOmega), 0.0f);
    plane.in.deadMeat = true;
    plane.in.timeSinceDeath = 5.0f;
    MPlaneDynamics dead(&plane);
    dead.Init();
    dead.SetVelocity(2.0f * plane.type.StallSpd);
    dead.MoveCalcDynFlight(0.05f);
    EXPECT_GT(dead.mOmega.Dot(dead.mOmega), 0.0f);
}

TEST_F(StateTest, ExtrapolationPlacesTheDrawnPlane)
{
    plane.lastTick = cMatrix4x4::Identity();
    plane.lastTick.SetRow(3, cVector3(10, 20, 30));
    MPlaneDynamics dyn(&plane);
    dyn.Init();
    dyn.SetVelocity(cVector3(0, 0, 40));
    plane.in.wanderVelocity = cVector3(1, 0, 0);

    plane.matrix.SetRow(3, cVector3(99, 99, 99));
    dyn.Extrapolate(0.0f);
    ExpectVec(plane.matrix.GetRow(3), cVector3(10, 20, 30), "time 0: back to the last tick");

    plane.matrix.SetRow(3, cVector3(99, 99, 99));
    dyn.DummyExtrapolate(0.0f);
    ExpectVec(plane.matrix.GetRow(3), cVector3(99, 99, 99), "time 0: the simple form changes nothing");

    dyn.Extrapolate(0.5f);
    ExpectVec(plane.matrix.GetRow(3), cVector3(10.5f, 20, 50), "velocity and wander");
    dyn.DummyExtrapolate(0.25f);
    ExpectVec(plane.matrix.GetRow(3), cVector3(10.25f, 20, 40), "velocity and wander, no rotation");
}

TEST_F(StateTest, DrawnPlaneOnADeckKeepsItsWheelsOnTop)
{
    // A carrier whose deck (the runway frame) lies 20 m above its origin.
    std::unique_ptr<MovingEntity> carrier(new MovingEntity());
    plane.parent = carrier.get();
    cMatrix4x4 deck = cMatrix4x4::Identity();
    deck.SetRow(3, cVector3(0, 20, 0));
    CalcRotInverse(plane.in.runwayInvWorld, deck);
    plane.in.hasRunway = true;
    plane.in.onRunway = true;
    plane.in.state = MPlaneDynamicsHost::STATE_RUNWAY;
    plane.in.runwayHeight = plane.type.WheelHeight;

    struct Case
    {
        float y;         // of the plane in the carrier's frame at the last tick
        float drawnY;
        bool contact;
    };
    const float rest = 20.0f + plane.type.WheelHeight + 0.01f;
    for (const Case& c : {Case{rest - 0.5f, rest, true}, Case{rest + 1.0f, rest + 1.0f, false}})
    {
        plane.lastTick = cMatrix4x4::Identity();
        plane.lastTick.SetRow(3, cVector3(0, c.y, 0));
        plane.matrix = plane.lastTick;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        ASSERT_TRUE(dyn.MoveCalcDynRunway(0.05f, true));
        dyn.Extrapolate(0.01f);
        EXPECT_NEAR(plane.matrix.m[3][1], c.drawnY, 1e-4f) << c.y;
        EXPECT_EQ(dyn.mForces->mContact, c.contact) << c.y;
    }
    plane.parent = nullptr;
}

TEST_F(StateTest, BankTurnOfTheDrawnPlaneNeedsForwardSpeed)
{
    struct Case
    {
        float forward;
        float share;  // of the full turn
    };
    plane.in.roll = 0.5f;
    float full = 0.0f;
    for (const Case& c : {Case{5.0f, 1.0f}, Case{3.0f, 0.0f}, Case{4.0f, 0.5f}, Case{20.0f, 1.0f}})
    {
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.mForwardSpeed = c.forward;
        dyn.Extrapolate(0.1f);
        const float turned = std::atan2(plane.matrix.m[2][0], plane.matrix.m[2][2]);
        if (c.forward == 5.0f)
            full = turned;
        EXPECT_NEAR(turned, full * c.share, 1e-5f) << c.forward;
    }
    EXPECT_NE(full, 0.0f);
}

TEST_F(StateTest, WaterHitFromOwnDetectionOnlyOffAClient)
{
    struct Case
    {
        bool gameExists;
        int mode;
        bool fromServer;
        bool hit;
    };
    const Case kCases[] = {
        {true, 0, false, true}, {true, 1, false, true}, {true, 2, false, false},
        {true, 2, true, true},  {false, 0, false, false},
    };
    for (const Case& c : kCases)
    {
        plane.in.gameExists = c.gameExists;
        plane.in.networkMode = c.mode;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetWaterHit(c.fromServer);
        EXPECT_EQ(dyn.GetWaterHit(), c.hit) << c.mode << c.fromServer;
    }
}

} // namespace
