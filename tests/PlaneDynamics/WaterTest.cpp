// The water step, parent changes and the arresting rope's start.
#include "PlaneDynamicsSupport.h"

#include "TvOcean.h"

#include <memory>

namespace {

using namespace PlaneDynamicsTest;
using Orn::cVector3;

// A sea sloping up toward +x.
class SlopedOcean : public TvOcean
{
public:
    SlopedOcean()
        : TvOcean(nullptr, false)
    {
    }

protected:
    float SurfaceHeight(float x, float) const override { return 0.1f * x; }
};

class WaterTest : public FlightFixture
{
protected:
    void SetUp() override
    {
        FlightFixture::SetUp();
        plane.in.state = MPlaneDynamicsHost::STATE_WATER;
        plane.in.flying = false;
    }
    void TearDown() override
    {
        TvOcean::SetCurrent(nullptr);
        FlightFixture::TearDown();
    }
};

TEST_F(WaterTest, SeaplaneSamplesItsWingTips)
{
    SlopedOcean ocean;
    TvOcean::SetCurrent(&ocean);
    struct Case
    {
        float minWaterSpd;
        bool leans;
    };
    for (const Case& c : {Case{0.0f, false}, Case{6.0f, true}})
    {
        plane.type.MinWaterSpd = c.minWaterSpd;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.MoveCalcDynWater(0.05f, 0.0f);
        // Buoyancy pushes along the normal: the raised tip on -x takes its lean out.
        const float x = dyn.mForces->mWorldForce.x;
        EXPECT_EQ(x < -0.1f, c.leans) << c.minWaterSpd << " " << x;
        EXPECT_GT(dyn.mForces->mWorldForce.y, 0.0f);
    }
}

TEST_F(WaterTest, WaterFillRemovesBuoyancy)
{
    struct Case
    {
        float fill;
        bool floats;
    };
    plane.type.DragCoef = 0.0f;  // no air drag beside the impact damping
    for (const Case& c : {Case{0.0f, true}, Case{5.0f, true}, Case{10.0f, false}, Case{20.0f, false}})
    {
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetVelocity(cVector3(0.0f, -2.0f, 0.0f));
        const float depth = dyn.MoveCalcDynWater(0.05f, c.fill);
        EXPECT_NEAR(depth, plane.type.SwimHeight, 1e-5f);
        const float gravity = -9.81f * Tuning().AccelCheatMul;
        EXPECT_EQ(dyn.mForces->mWorldForce.y > gravity + 0.01f, c.floats) << c.fill;
        EXPECT_EQ(dyn.mForces->mWorldDrag.y > 0.01f, c.floats) << "impact damping, fill " << c.fill;
    }
}

TEST_F(WaterTest, SlowFloatingPlaneLosesItsRotation)
{
    // The same yaw step at 1 m/s, at or above the stall speed (no decay) and far below it (a decay
    // rate of about 1 per second).
    struct Case
    {
        float stallSpd;
        float keep;  // 1 + (f² - 1) dt
    };
    plane.type.WaterRotAccel = 0.0f;
    float reference = 0.0f;
    for (const Case& c : {Case{0.5f, 1.0f}, Case{0.9f, 1.0f}, Case{100.0f, 1.0f + (1e-4f - 1.0f) * 0.05f}})
    {
        plane.type.StallSpd = c.stallSpd;
        MPlaneDynamics dyn(&plane);
        dyn.Init();
        dyn.SetVelocity(1.0f);
        dyn.mOmega = cVector3(0.0f, 1.0f, 0.0f);
        dyn.MoveCalcDynWater(0.05f, 0.0f);
        if (c.stallSpd == 0.5f)
            reference = dyn.mOmega.y;
        EXPECT_GT(reference, 0.0f);
        EXPECT_NEAR(dyn.mOmega.y, reference * c.keep, 1e-4f) << c.stallSpd;
    }
}

TEST_F(WaterTest, ParentChangeCarriesTheVelocityOnce)
{
    std::unique_ptr<MovingEntity> owned(new MovingEntity());
    MovingEntity& carrier = *owned;
    carrier.velocity = cVector3(0, 0, 10);
    plane.parent = &carrier;
    MPlaneDynamics dyn(&plane);
    dyn.Init();
    dyn.SetVelocity(cVector3(0, 0, 20));
    dyn.ChangeParent(&carrier);
    EXPECT_EQ(dyn.mVelocity.z, 20.0f) << "the same parent changes nothing";
    dyn.ChangeParent(nullptr);
    EXPECT_FLOAT_EQ(dyn.mVelocity.z, 30.0f);
    EXPECT_FLOAT_EQ(dyn.mSmoothVelocity.z, 30.0f);
    plane.parent = nullptr;
    dyn.ChangeParent(&carrier);
    EXPECT_FLOAT_EQ(dyn.mVelocity.z, 20.0f);
}

TEST_F(WaterTest, RopeStrengthIsCappedAtItsMaximum)
{
    MPlaneDynamics dyn(&plane);
    const float cap = PlaneGlobals::Instance().Landing.MaxWireRope;
    dyn.SetWireRopeStrength(cap * 0.5f);
    EXPECT_EQ(dyn.mWireRope, cap * 0.5f);
    dyn.SetWireRopeStrength(cap * 3.0f);
    EXPECT_EQ(dyn.mWireRope, cap);
}

} // namespace
