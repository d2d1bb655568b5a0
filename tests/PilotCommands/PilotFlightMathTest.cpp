#include "PilotFlightMath.h"

#include "geom2d.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace PilotFlightMath;

namespace
{
constexpr float kMathPi = 3.14159265f;
}

TEST(PilotFlightMath, MoveSpeedBlendsByDistanceAndLag)
{
    struct Case
    {
        float lo, hi, dist, lag, expected;
    };
    // wanted 100, level 60
    const Case kCases[] = {
        {500, 1500, 0, 0, 60},      {500, 1500, 1000, 0, 70},    {500, 1500, 5000, 0, 80},
        {500, 1500, 0, 1, 100},     {500, 1500, 5000, 0.75f, 90}, {800, 800, 5000, 0, 60},
        {800, 800, 5000, 0.5f, 80}, {800, 800, 0, 0.25f, 70},
    };
    for (const Case& c : kCases)
        EXPECT_NEAR(MoveSpeed(100.0f, 60.0f, c.dist, c.lo, c.hi, c.lag), c.expected, 1e-4f)
            << c.lo << "," << c.hi << " at " << c.dist << " lag " << c.lag;
    EXPECT_NEAR(MoveSpeed(100.0f, 60.0f, 5000.0f, NAN, 1500.0f, 0.0f), 60.0f, 1e-4f);
}

TEST(PilotFlightMath, ApproachClimbFactorIsCapped)
{
    EXPECT_FLOAT_EQ(ApproachClimbFactor(400.0f, 3000.0f), 1.6f);
    EXPECT_FLOAT_EQ(ApproachClimbFactor(1500.0f, 500.0f), 1.6f);
    // r = 200 / 2000 = 0.1: 0.35 + 0.05 x 3.5714288
    EXPECT_NEAR(ApproachClimbFactor(1200.0f, 3000.0f), 0.35f + 0.05f * 3.5714288f, 1e-5f);
    EXPECT_FLOAT_EQ(ApproachClimbFactor(1400.0f, NAN), 1.6f);
    EXPECT_FLOAT_EQ(ApproachClimbFactor(1380.0f, 1e9f), 0.35f);
}

TEST(PilotFlightMath, WingmanLagRows)
{
    struct Case
    {
        bool inPos;
        float off, dist, dontWait, wait, good, nearby, expected;
    };
    const Case kCases[] = {
        {true, 0, 5000, 1, 2, 20, 200, 1},      // in its slot
        {false, 0, 400, 1, 2, 20, 200, 0},      // far ahead of the slot
        {false, kMathPi, 400, 1, 2, 20, 200, 1},  // far behind: heading part past 1
        {false, 1.5f, 400, 1, 2, 20, 200, 0.5f},  // half way along the heading ramp
        {false, 0, 110, 1, 2, 20, 200, 0.5f},   // half way along the distance ramp
        {false, 0, 10, 1, 2, 20, 200, 1},       // inside the good distance
        {false, 0, 400, 1, 1, 20, 20, 1},       // degenerate ramps: always 1
        {false, 1.25f, 155, 1, 2, 20, 200, 0.5f},  // 0.25 + 0.25
        {false, 1.25f, 50, 1, 2, 20, 200, 1},   // 0.25 + 0.83 capped at 1
    };
    for (const Case& c : kCases)
        EXPECT_NEAR(WingmanLag(c.inPos, c.off, c.dist, c.dontWait, c.wait, c.good, c.nearby), c.expected, 1e-5f)
            << c.off << " " << c.dist;
}

TEST(PilotFlightMath, ThrottleShapeIsFlatNearZero)
{
    struct Case
    {
        float x, f;
    };
    const Case kCases[] = {{7, 5.2f}, {-7, -5.2f}, {3, 1.2f}, {12, 12}, {-12, -12}, {5, 2}, {-5, -2}, {10, 10}, {0, 0}};
    for (const Case& c : kCases)
        EXPECT_NEAR(ThrottleShape(c.x), c.f, 1e-5f) << c.x;
}

TEST(PilotFlightMath, BankWeightsFromLeaderRoll)
{
    struct Case
    {
        float roll, w, k;
    };
    const Case kCases[] = {{0.1f, 1, 0.6f}, {0.6f, 1.0f / 3.0f, 0.2f}, {-0.6f, 1.0f / 3.0f, 0.2f}, {0.8f, 0, 0}, {1.2f, 0, 0}};
    for (const Case& c : kCases)
    {
        float w = -1, k = -1;
        BankWeights(c.roll, w, k);
        EXPECT_NEAR(w, c.w, 1e-5f) << c.roll;
        EXPECT_NEAR(k, c.k, 1e-5f) << c.roll;
    }
}

TEST(PilotFlightMath, SlotLawBlendsTowardTheFollowPointInSteepBanks)
{
    SlotLawGains g;
    g.yf_hdg_rad = 1.0f;
    g.rf_hdg_rad = 1.0f;
    SlotLawInput in;
    in.dHeading = 0.3f;
    in.followLocal = Orn::cVector3(100.0f, 0.0f, 100.0f);
    in.levelSpeed = 50.0f;
    in.planeSpeed = 50.0f;
    in.leaderSpeed = 50.0f;

    in.leaderRoll = 0.1f;  // w 1, no blend, direct roll
    SlotLawOutput o = SlotLaw(in, g);
    EXPECT_NEAR(o.yaw, 0.3f, 1e-5f);
    EXPECT_NEAR(o.roll, 0.3f, 1e-5f);
    EXPECT_FALSE(o.bankMode);

    in.leaderRoll = 0.6f;  // w 1/3, blend weight 1/3 toward yP = 1
    o = SlotLaw(in, g);
    const float y0 = 0.1f;
    EXPECT_NEAR(o.yaw, y0 + (1.0f - y0) / 3.0f, 1e-4f);
    EXPECT_FALSE(o.bankMode);

    in.leaderRoll = 0.8f;  // heading terms off, pure pointing, roll by target bank
    in.leaderRollRate = 0.1f;
    o = SlotLaw(in, g);
    EXPECT_NEAR(o.yaw, 1.0f, 1e-5f);
    EXPECT_NEAR(o.roll, 0.0f, 1e-5f);
    EXPECT_TRUE(o.bankMode);
    EXPECT_NEAR(o.targetBank, 0.7f, 1e-5f);
}

TEST(PilotFlightMath, SlotLawSpeedFloorGivesFullThrottleWhenSlow)
{
    SlotLawGains g;
    g.pwr_spd_meterPerSec = 0.1f;
    g.pwr_back_meter = 0.1f;
    SlotLawInput in;
    in.levelSpeed = 60.0f;
    in.planeSpeed = 60.0f - 5.6f;
    in.leaderSpeed = 30.0f;  // P strongly negative
    SlotLawOutput o = SlotLaw(in, g);
    EXPECT_FLOAT_EQ(o.throttle, 1.0f);
    EXPECT_FLOAT_EQ(o.brake, 0.0f);

    in.planeSpeed = 80.0f;  // fast: floor -1, P = F(-50) x 0.1 = -5
    o = SlotLaw(in, g);
    EXPECT_FLOAT_EQ(o.throttle, 0.0f);
    EXPECT_FLOAT_EQ(o.brake, 1.0f);
    EXPECT_NEAR(o.speedTerm, -5.0f, 1e-5f);

    in.planeSpeed = 60.0f;
    in.leaderSpeed = 67.0f;
    in.slotLocal = Orn::cVector3(0.0f, 0.0f, 3.0f);
    o = SlotLaw(in, g);
    EXPECT_NEAR(o.speedTerm, 0.52f, 1e-5f);
    EXPECT_NEAR(o.positionTerm, 0.12f, 1e-5f);
    EXPECT_NEAR(o.throttle, 0.64f, 1e-5f);
}

TEST(PilotFlightMath, ApproachSpeedRampsToCatchUp)
{
    // leader 50, max 80, turbo 1.5: catch 120; no direction blend (equal angles)
    EXPECT_FLOAT_EQ(ApproachSpeed(50.0f, 80.0f, 1.5f, 200.0f, 100.0f, 0.0f, 0.5f, 0.5f, 40.0f), 120.0f);
    EXPECT_FLOAT_EQ(ApproachSpeed(50.0f, 80.0f, 1.5f, 50.0f, 100.0f, 0.0f, 0.5f, 0.5f, 40.0f), 85.0f);
    EXPECT_FLOAT_EQ(ApproachSpeed(50.0f, 80.0f, 1.5f, 50.0f, 0.0f, 0.0f, 0.5f, 0.5f, 40.0f), 50.0f);
    // pointing away (theta at the min-speed angle): 0.9 x level
    EXPECT_FLOAT_EQ(ApproachSpeed(50.0f, 80.0f, 1.5f, 200.0f, 100.0f, 2.0f, 0.5f, 2.0f, 40.0f), 36.0f);
    // pointing at the slot keeps the catch-up speed
    EXPECT_FLOAT_EQ(ApproachSpeed(50.0f, 80.0f, 1.5f, 200.0f, 100.0f, 0.0f, 0.5f, 2.0f, 40.0f), 120.0f);
}

TEST(PilotFlightMath, AimTermsLeaveTheWindow)
{
    float y = 9, p = 9;
    EXPECT_TRUE(AimTerms(Orn::cVector3(1.0f, 0.5f, 100.0f), y, p));
    EXPECT_NEAR(y, 0.3f, 1e-5f);
    EXPECT_NEAR(p, 0.1f, 1e-5f);
    EXPECT_FALSE(AimTerms(Orn::cVector3(20.0f, 0.0f, 100.0f), y, p));
    EXPECT_TRUE(AimTerms(Orn::cVector3(20.0f, 0.0f, 0.5f), y, p));
    EXPECT_EQ(y, 0.0f);
}

TEST(PilotFlightMath, PlanQuadrantTable)
{
    struct Case
    {
        bool left;
        float phi;
        int q;
    };
    const Case kCases[] = {
        {false, 0.0f, 2},  {false, 1.0f, 2},  {false, 2.0f, 4}, {false, -1.0f, 1}, {false, -2.0f, 3},
        {true, 0.0f, 1},   {true, 1.0f, 1},   {true, 2.0f, 3},  {true, -1.0f, 2},  {true, -2.0f, 4},
        {false, kMathPi / 2, 2}, {true, -kMathPi / 2, 2},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(PlanQuadrant(c.left, c.phi), c.q) << c.left << " " << c.phi;
}

TEST(PilotFlightMath, TangentPointsOfACircle)
{
    Orn::cVector2 t1, t2;
    ASSERT_TRUE(MGeom2::CircleTangentPoints(Orn::cVector2(0, 0), 3.0f, Orn::cVector2(5, 0), &t1, &t2));
    EXPECT_NEAR(t1.x, 1.8f, 1e-5f);
    EXPECT_NEAR(t1.y, 2.4f, 1e-5f);
    EXPECT_NEAR(t2.x, 1.8f, 1e-5f);
    EXPECT_NEAR(t2.y, -2.4f, 1e-5f);
    EXPECT_FALSE(MGeom2::CircleTangentPoints(Orn::cVector2(0, 0), 3.0f, Orn::cVector2(2, 0), &t1, &t2));
}

TEST(PilotFlightMath, PlanOnTheSlotLineAhead)
{
    PlanInput in;
    in.u = 50.0f;
    in.Q = 2.0f;  // R = 100 at 50 m/s, full-turn run 2 pi Q u
    const float run = in.u * 2.0f * kMathPi * in.Q;
    in.lon = 0.4f * run;
    Plan p = PlanJoin(in, 50.0f);
    EXPECT_EQ(p.bits, MT_WAIT);
    in.lon = 0.5f * run + 1.0f;
    p = PlanJoin(in, 50.0f);
    EXPECT_EQ(p.bits, MT_RIGHT);
    EXPECT_NEAR(p.c, run, 0.05f);
    in.lon = -30.0f;  // behind: join over a circle touching the line at the slot
    p = PlanJoin(in, 50.0f);
    EXPECT_EQ(p.bits, MT_RIGHT | MT_CIRCLE);
    EXPECT_NEAR(p.c, 0.0f, 1e-3f);
}

TEST(PilotFlightMath, PlanBackwardsTowardTheLineCirclesOnItsSide)
{
    PlanInput in;
    in.u = 50.0f;
    in.Q = 2.0f;
    in.lat = -200.0f;  // left of the line
    in.phi = 3.0f;     // backwards toward it
    Plan p = PlanJoin(in, 50.0f);
    EXPECT_EQ(p.bits, MT_LEFT | MT_CIRCLE);
    EXPECT_NEAR(p.c, in.u * 3.0f * in.Q, 1e-3f);
    EXPECT_LE(p.c, in.u * kMathPi * in.Q);
    in.lat = 200.0f;
    in.phi = -1.7f;
    p = PlanJoin(in, 50.0f);
    EXPECT_EQ(p.bits, MT_RIGHT | MT_CIRCLE);
    EXPECT_NEAR(p.c, in.u * 1.7f * in.Q, 1e-3f);
}

TEST(PilotFlightMath, PlanWithoutATurnRateWaits)
{
    PlanInput in;
    in.u = 50.0f;
    in.lat = 100.0f;
    in.Q = INFINITY;
    EXPECT_EQ(PlanJoin(in, 50.0f).bits, MT_WAIT);
    in.Q = 0.0f;
    EXPECT_EQ(PlanJoin(in, 50.0f).bits, MT_WAIT);
    in.Q = 2.0f;
    EXPECT_EQ(PlanJoin(in, 0.0f).bits, MT_WAIT);
}

TEST(PilotFlightMath, PlansAreAlwaysOneOfTheFiveShapes)
{
    PlanInput in;
    in.u = 60.0f;
    in.Q = 1.5f;
    for (float lat = -900.0f; lat <= 900.0f; lat += 150.0f)
        for (float lon = -900.0f; lon <= 900.0f; lon += 150.0f)
            for (float phi = -3.1f; phi <= 3.1f; phi += 0.31f)
            {
                in.lat = lat;
                in.lon = lon;
                in.phi = phi;
                const Plan p = PlanJoin(in, 60.0f);
                const bool ok = p.bits == MT_WAIT || p.bits == MT_LEFT || p.bits == MT_RIGHT ||
                                p.bits == (MT_LEFT | MT_CIRCLE) || p.bits == (MT_RIGHT | MT_CIRCLE);
                ASSERT_TRUE(ok) << lat << " " << lon << " " << phi;
                ASSERT_TRUE(std::isfinite(p.c));
                if (p.bits & MT_CIRCLE)
                {
                    ASSERT_EQ((p.bits & MT_LEFT) != 0, lat < 0.0f);
                }
            }
}

TEST(PilotFlightMath, CirclePlanPushesAPlaneInsideTheCircleOut)
{
    PlanGeometryInput in;
    in.slot = Orn::cVector3(0.0f, 500.0f, 0.0f);
    in.dir = Orn::cVector3(0.0f, 0.0f, 1.0f);
    in.h = 0.0f;
    in.left = false;
    in.R = 100.0f;
    in.fpd = 50.0f;
    // Right of heading 0 is +x: the centre lies at (100, 0); put the plane on it.
    in.plane = Orn::cVector3(100.0f, 480.0f, 0.0f);
    Plan plan;
    plan.bits = MT_RIGHT | MT_CIRCLE;
    plan.c = 0.0f;
    const PlanGeometry g = PlanPoints(in, plan);
    EXPECT_FLOAT_EQ(g.circleRadius, 100.0f);
    EXPECT_NEAR(g.circleCentre.x, 100.0f, 1e-4f);
    EXPECT_NEAR(g.circleCentre.z, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(g.circleCentre.y, 480.0f);
    // The turn point lies on the circle.
    const float dx = g.turnPoint.x - 100.0f, dz = g.turnPoint.z;
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 100.0f, 0.05f);
    EXPECT_TRUE(std::isfinite(g.followPoint.x) && std::isfinite(g.followPoint.z));
    EXPECT_FLOAT_EQ(g.followPoint.y, 500.0f);
}

TEST(PilotFlightMath, TurnPlansPointSquareToTheSide)
{
    PlanGeometryInput in;
    in.plane = Orn::cVector3(0.0f, 100.0f, 0.0f);
    in.slot = Orn::cVector3(0.0f, 120.0f, 0.0f);
    in.dir = Orn::cVector3(0.0f, 0.0f, 1.0f);
    in.planeForward = Orn::cVector2(0.0f, 2.0f);  // along +z
    in.fpd = 50.0f;
    Plan plan;
    plan.bits = MT_LEFT;
    PlanGeometry g = PlanPoints(in, plan);
    EXPECT_NEAR(g.followPoint.x, -50.0f, 1e-4f);  // compass left of +z is -x
    EXPECT_NEAR(g.followPoint.z, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(g.followPoint.y, 120.0f);
    plan.bits = MT_RIGHT;
    g = PlanPoints(in, plan);
    EXPECT_NEAR(g.followPoint.x, 50.0f, 1e-4f);
}

TEST(PilotFlightMath, AltitudeBounds)
{
    float low = 0, high = 0;
    AltitudeBounds(500.0f, 0.0f, 100.0f, 3000.0f, low, high);
    EXPECT_FLOAT_EQ(low, 380.0f);
    EXPECT_FLOAT_EQ(high, 620.0f);
    AltitudeBounds(2950.0f, 0.0f, 100.0f, 3000.0f, low, high);
    EXPECT_FLOAT_EQ(high, 3000.0f);
    EXPECT_FLOAT_EQ(ClampAltitude(3100.0f, low, high), 3000.0f);
    EXPECT_FLOAT_EQ(ClampAltitude(10.0f, low, high), low);
}

TEST(PilotFlightMath, InSlotFollowPointLiesOnTheSlotLine)
{
    const Orn::cVector3 slot(10.0f, 200.0f, 40.0f);
    const Orn::cVector3 fwd(0.0f, 0.0f, 1.0f);
    Orn::cVector3 p = InSlotFollowPoint(slot, fwd, 40.0f, 1.0f, 100.0f);
    EXPECT_FLOAT_EQ(p.z, 100.0f);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, 200.0f);
    p = InSlotFollowPoint(slot, fwd, 40.0f, 0.0f, 100.0f);  // kf 0: no division
    EXPECT_TRUE(std::isfinite(p.z));
}

TEST(PilotFlightMath, LookAheadTimeAndBearing)
{
    const float times[2] = {1.0f, 3.0f};
    const float dists[2] = {100.0f, 300.0f};
    EXPECT_FLOAT_EQ(LookAheadTime(200.0f, times, dists), 2.0f);
    EXPECT_FLOAT_EQ(LookAheadTime(900.0f, times, dists), 3.0f);
    const float same[2] = {100.0f, 100.0f};
    EXPECT_FLOAT_EQ(LookAheadTime(900.0f, times, same), 1.0f);
    EXPECT_NEAR(Bearing(1.0f, 0.0f), kMathPi / 2, 1e-6f);
    EXPECT_NEAR(Bearing(-1.0f, 0.0f), 1.5f * kMathPi, 1e-5f);
    EXPECT_NEAR(Bearing(0.0f, -1.0f), kMathPi, 1e-6f);
}

TEST(PilotFlightMath, LandingGuidanceFadesWithDistanceAndFreeFlight)
{
    EXPECT_FLOAT_EQ(LandingGuidanceWeight(80.0f, 256.0f), 0.8f);
    EXPECT_FLOAT_EQ(LandingGuidanceWeight(20.0f, 256.0f), 0.8f);
    EXPECT_FLOAT_EQ(LandingGuidanceWeight(260.0f, 256.0f), 0.0f);
    EXPECT_FLOAT_EQ(LandingGuidanceWeight(500.0f, 256.0f), 0.0f);
    const float w = 0.8f - 90.0f / 225.0f;  // 170 m
    EXPECT_NEAR(LandingGuidanceWeight(170.0f, 256.0f), w * (1.0f - 0.3f * (0.8f - w)), 1e-6f);
    EXPECT_NEAR(LandingGuidanceWeight(80.0f, 5.0f), 0.8f * 0.01f, 1e-6f);
    EXPECT_NEAR(LandingGuidanceWeight(80.0f, 10.0f), 0.8f, 1e-6f);
}
