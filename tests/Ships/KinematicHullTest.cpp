#include "ShipPhysics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

float Retardation(const MShip*)
{
    return 5.0f;
}

float TurnRate(const MShip*, float rudder)
{
    return -0.1f * rudder;
}

ShipPhysics MakeHull()
{
    ShipPhysics hull(nullptr);
    ShipHullLink link;
    link.maxAccel = 1.0f;
    link.maxSpeed = 10.0f;
    link.retardation = Retardation;
    link.turnRate = TurnRate;
    hull.SetLink(link);
    return hull;
}

// Ticks of 0.05 s until the speed reaches the target (or a bound).
int TicksTo(ShipPhysics& hull, float target)
{
    int ticks = 0;
    while (std::fabs(hull.GetSpd() - target) > 1e-4f && ticks < 10000)
    {
        hull.Accelerate(target, 0.05f);
        ++ticks;
    }
    return ticks;
}

TEST(ShipPhysics, SpeedFollowsTheTargetAtTheTypesRates)
{
    struct Case
    {
        float from, to;
        int ticks;  // at 0.05 s
    };
    const Case kCases[] = {
        {0.0f, 10.0f, 200},  // MaxAccel 1: 10 s
        {2.0f, 0.0f, 20},    // below 3 m/s: twice MaxAccel
        {10.0f, 5.0f, 20},   // above 3 m/s: the retardation
        {0.0f, -2.0f, 40},   // astern
    };
    for (const Case& c : kCases)
    {
        ShipPhysics hull = MakeHull();
        hull.SetSpd(c.from);
        EXPECT_NEAR(TicksTo(hull, c.to), c.ticks, 1) << c.from << " -> " << c.to;
    }

    // A bow pitched up to forward.y 0.2 aims at 8 of 10.
    ShipPhysics pitched = MakeHull();
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(2, Orn::cVector3(0.0f, 0.2f, std::sqrt(0.96f)));
    pitched.SetPosition(m);
    for (int i = 0; i < 400; ++i)
        pitched.Accelerate(10.0f, 0.05f);
    EXPECT_NEAR(pitched.GetSpd(), 8.0f, 1e-4f);

    // Non-finite input changes nothing.
    pitched.Accelerate(NAN, 0.05f);
    pitched.SetSpd(INFINITY);
    EXPECT_NEAR(pitched.GetSpd(), 8.0f, 1e-4f);
}

TEST(ShipPhysics, RudderAndYawRateMoveAtBoundedRates)
{
    ShipPhysics hull = MakeHull();
    hull.AngularAccelerate(1.0f, 0.05f);
    EXPECT_FLOAT_EQ(hull.GetRudder(), 0.025f);
    for (int i = 0; i < 100; ++i)
        hull.AngularAccelerate(1.0f, 0.05f);
    EXPECT_FLOAT_EQ(hull.GetRudder(), 1.0f);
    EXPECT_FLOAT_EQ(hull.GetAngularVelocity().y, -0.1f);
}

} // namespace
