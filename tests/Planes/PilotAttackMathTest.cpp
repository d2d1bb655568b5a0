#include "PilotAttackMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace PilotAttackMath;

namespace
{

constexpr float kPamDeg = 0.017453292f;
constexpr float kPamNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPamInf = std::numeric_limits<float>::infinity();

} // namespace

// A target at constant velocity 600 m dead ahead, guns at 800 m/s: the lock leads it by 0.75 s.
TEST(PilotAttackMath, GunLockAimsAheadByTheBulletFlightTime)
{
    const Orn::cVector3 target(0.0f, 500.0f, 600.0f);
    const Orn::cVector3 vel(40.0f, 0.0f, -20.0f);
    const float t = GunLeadTime(600.0f, 800.0f);
    EXPECT_FLOAT_EQ(t, 0.75f);
    const Orn::cVector3 aim = PredictedPoint(target, vel, t);
    EXPECT_FLOAT_EQ(aim.x - target.x, 0.75f * vel.x);
    EXPECT_FLOAT_EQ(aim.z - target.z, 0.75f * vel.z);

    struct Case { float dist, muzzle, lead; };
    const Case kCases[] = {
        {600.0f, 800.0f, 0.75f}, {1e6f, 1.0f, 30.0f},   {100.0f, 0.0f, 0.0f},
        {100.0f, -5.0f, 0.0f},   {100.0f, kPamNaN, 0.0f}, {kPamInf, 800.0f, 0.0f},
        {-10.0f, 800.0f, 0.0f},
    };
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(GunLeadTime(c.dist, c.muzzle), c.lead) << c.dist << " at " << c.muzzle;
}

TEST(PilotAttackMath, RocketLeadTakesFlyTimeCappedAndRefusesBadTimes)
{
    struct Case { float fly, lead; };
    const Case kCases[] = {
        {2.5f, 2.5f}, {0.0f, 0.0f}, {30.0f, 30.0f}, {45.0f, 30.0f},
        {-1.0f, 0.0f}, {kPamNaN, 0.0f}, {kPamInf, 0.0f}, {-kPamInf, 0.0f},
    };
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(RocketLeadTime(c.fly), c.lead) << c.fly;
}

TEST(PilotAttackMath, HeadingsWrapToCompassAndHalfTurns)
{
    EXPECT_NEAR(HeadingOf(0.0f, 1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(HeadingOf(1.0f, 0.0f), 90.0f * kPamDeg, 1e-6f);
    EXPECT_NEAR(HeadingOf(-1.0f, 0.0f), 270.0f * kPamDeg, 1e-5f);
    EXPECT_NEAR(HeadingOf(0.0f, -1.0f), 180.0f * kPamDeg, 1e-5f);
    EXPECT_NEAR(WrapPi(7.0f), 7.0f - 6.2831853f, 1e-5f);
    EXPECT_NEAR(WrapPi(-4.0f), -4.0f + 6.2831853f, 1e-5f);
    EXPECT_FLOAT_EQ(WrapPi(kPamNaN), 0.0f);
}

TEST(PilotAttackMath, RangeIsEnteredBelowAndLeftAboveTheMargin)
{
    struct Case { bool inside; float dist; bool hold; bool expect; };
    // range 1200, margin 100 (rocket); entry strictly below, exit at range + margin
    const Case kCases[] = {
        {false, 1250.0f, false, false}, {false, 1199.0f, false, true}, {false, 1200.0f, false, false},
        {true, 1299.0f, false, true},   {true, 1300.0f, false, false}, {true, 5000.0f, true, true},
        {false, 5000.0f, true, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(RangeHysteresis(c.inside, c.dist, 1200.0f, 100.0f, c.hold), c.expect)
            << c.inside << " " << c.dist << " " << c.hold;
}

TEST(PilotAttackMath, DogfightScoreFactors)
{
    const float b = 500.0f;  // gun range
    struct Case { const char* what; float value, expect; };
    const Case kCases[] = {
        {"ahead", DogfightFacingFactor(0.0f), 1.0f},
        {"behind", DogfightFacingFactor(-0.1f), 0.1f},
        {"far band start", DogfightRangeFactor(0.96f * b, b), 1.0f},
        {"far band end", DogfightRangeFactor(2.4f * b, b), 0.25f},
        {"far band beyond", DogfightRangeFactor(10.0f * b, b), 0.25f},
        {"far band middle", DogfightRangeFactor(1.68f * b, b), 0.625f},
        {"near band 100 m", DogfightRangeFactor(100.0f, b), 0.5f},
        {"near band 0.64B", DogfightRangeFactor(0.64f * b, b), 1.0f},
        {"near band 200 m", DogfightRangeFactor(200.0f, b), 0.5f + 0.5f * 100.0f / 220.0f},
        {"no range span", DogfightRangeFactor(0.0f, 0.0f), 1.0f},
        {"near span zero", DogfightRangeFactor(10.0f, 156.25f), 0.5f},
        {"on the axis", DogfightAngleFactor(Orn::cVector3(0.0f, 0.0f, 300.0f)), 1.0f},
        {"45 degrees off", DogfightAngleFactor(Orn::cVector3(300.0f, 0.0f, 300.0f)), 0.52f},
        {"far off", DogfightAngleFactor(Orn::cVector3(3000.0f, 0.0f, 300.0f)), 0.2f},
        {"no attacker", DogfightCrowdingFactor(0), 1.0f},
        {"two attackers", DogfightCrowdingFactor(2), 0.49f},
    };
    for (const Case& c : kCases)
        EXPECT_NEAR(c.value, c.expect, 1e-5f) << c.what;
}

TEST(PilotAttackMath, BestSlotKeepsTheEarlierOnTiesAndSkipsUnusable)
{
    const float scores[] = {0.4f, 0.7f, 0.7f, 0.9f, 0.2f};
    const bool all[] = {true, true, true, true, true};
    const bool noThird[] = {true, true, true, false, true};
    const bool none[] = {false, false, false, false, false};
    EXPECT_EQ(BestSlot(scores, all, 5), 3);
    EXPECT_EQ(BestSlot(scores, noThird, 5), 1);
    EXPECT_EQ(BestSlot(scores, none, 5), -1);
}

TEST(PilotAttackMath, FollowDistanceAfterEvasion)
{
    // long follow: r at or above the chance
    EXPECT_NEAR(DogfightFollowDistance(0.6f, 0.5f, 500.0f, 300.0f, 1.0f, 0.5f), 500.0f * 0.7f, 1e-3f);
    // short follow factor 0.25 - 0.875 (chance - r), limited to -0.1..0.25
    EXPECT_NEAR(DogfightFollowDistance(0.4f, 0.5f, 500.0f, 300.0f, 2.0f, 0.0f),
                600.0f * (0.25f - 0.0875f), 1e-3f);
    EXPECT_NEAR(DogfightFollowDistance(0.0f, 0.9f, 500.0f, 300.0f, 1.0f, 0.0f), -30.0f, 1e-3f);
}

TEST(PilotAttackMath, AimBoredomAndHeadOnThrottle)
{
    EXPECT_FLOAT_EQ(AimBoredomRate(true, 100.0f, 500.0f, 5.0f), -4.0f);
    EXPECT_FLOAT_EQ(AimBoredomRate(false, 500.0f, 500.0f, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(AimBoredomRate(false, 100.0f, 500.0f, 0.0f), -1.0f);
    EXPECT_NEAR(AimBoredomRate(false, 100.0f, 500.0f, 1.4166667f), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(AimBoredomRate(false, 100.0f, 500.0f, 10.0f), 2.0f);

    EXPECT_FLOAT_EQ(HeadOnThrottle(100.0f, 100.0f, 500.0f), 0.3f);
    EXPECT_FLOAT_EQ(HeadOnThrottle(500.0f, 100.0f, 500.0f), 1.0f);
    EXPECT_FLOAT_EQ(HeadOnThrottle(300.0f, 100.0f, 500.0f), 0.65f);
    EXPECT_FLOAT_EQ(HeadOnThrottle(300.0f, 500.0f, 500.0f), 0.3f);
}

TEST(PilotAttackMath, EnemyAboveIsTakenOnlyWithinTheAffordedClimb)
{
    const Orn::cVector3 own(0.0f, 1000.0f, 0.0f);
    // k = 1.6 x (v - stall)/(level - stall): at level speed 1.6 rad, at stall 0
    EXPECT_TRUE(ClimbAcceptable(50.0f, 50.0f, 100.0f, own, Orn::cVector3(0.0f, 900.0f, 100.0f)));
    EXPECT_FALSE(ClimbAcceptable(50.0f, 50.0f, 100.0f, own, Orn::cVector3(0.0f, 1001.0f, 1000.0f)));
    EXPECT_TRUE(ClimbAcceptable(75.0f, 50.0f, 100.0f, own, Orn::cVector3(0.0f, 1500.0f, 1000.0f)));
    EXPECT_FALSE(ClimbAcceptable(75.0f, 50.0f, 100.0f, own, Orn::cVector3(0.0f, 3000.0f, 1000.0f)));
    EXPECT_FALSE(ClimbAcceptable(75.0f, 60.0f, 60.0f, own, Orn::cVector3(0.0f, 1100.0f, 1000.0f)));
}

TEST(PilotAttackMath, InFrontOfNoseNeedsRangeAndA45DegreeCone)
{
    EXPECT_TRUE(InFrontOfNose(Orn::cVector3(0.0f, 0.0f, 100.0f), 750.0f));
    EXPECT_TRUE(InFrontOfNose(Orn::cVector3(60.0f, 60.0f, 100.0f), 750.0f));
    EXPECT_FALSE(InFrontOfNose(Orn::cVector3(80.0f, 80.0f, 100.0f), 750.0f));
    EXPECT_FALSE(InFrontOfNose(Orn::cVector3(0.0f, 0.0f, 10.0f), 750.0f));
    EXPECT_FALSE(InFrontOfNose(Orn::cVector3(0.0f, 0.0f, 750.0f), 750.0f));
    EXPECT_FALSE(InFrontOfNose(Orn::cVector3(0.0f, 0.0f, -100.0f), 750.0f));
}

TEST(PilotAttackMath, RunInFactorsStayFiniteOverTheTarget)
{
    EXPECT_FLOAT_EQ(RunInAltFactor(1000.0f, 0.0f, 2.1666665f, 0.35f), 1.0f);
    EXPECT_FLOAT_EQ(RunInAltFactor(1350.0f, 2000.0f, 2.1666665f, 0.35f), 0.35f);
    EXPECT_NEAR(RunInAltFactor(1000.0f, 2000.0f, 2.4f, 0.4f), 0.64f, 1e-5f);
    // strafing and rockets: over the target with room above, the full factor; without room, the floor
    EXPECT_FLOAT_EQ(ApproachAltFactor(3000.0f, 1000.0f, 0.0f, 1200.0f), 1.0f);
    EXPECT_FLOAT_EQ(ApproachAltFactor(1000.0f, 1000.0f, 0.0f, 1200.0f), 0.3f);
    EXPECT_FLOAT_EQ(ApproachAltFactor(3000.0f, 1000.0f, 500.0f, 0.0f), 1.0f);
    EXPECT_NEAR(ApproachAltFactor(3000.0f, 2500.0f, 1000.0f, 1200.0f), (0.2f - 0.1f) * 1.75f + 0.3f, 1e-5f);
}

TEST(PilotAttackMath, ManoeuvrePitchAndBankRanges)
{
    const float c = 0.5f;
    const float g = 0.8f;
    const Range full = ManeuverPitchRange(5000.0f, 1000.0f, 1000.0f, c, g);
    EXPECT_FLOAT_EQ(full.hi, c);
    EXPECT_FLOAT_EQ(full.lo, -g);
    const Range tight = ManeuverPitchRange(5000.0f, 4950.0f, 150.0f, c, g);
    EXPECT_FLOAT_EQ(tight.hi, 0.0f);
    EXPECT_FLOAT_EQ(tight.lo, 0.0f);

    const Range low = ManeuverSteepBankRange(0.0f, 100.0f, 100.0f);
    EXPECT_FLOAT_EQ(low.lo, 1.45f);
    EXPECT_FLOAT_EQ(low.hi, 1.5f);
    const Range fast = ManeuverSteepBankRange(0.0f, 200.0f, 100.0f);
    EXPECT_FLOAT_EQ(fast.lo, 0.2f);
    const Range noSpeed = ManeuverSteepBankRange(0.0f, 100.0f, 0.0f);
    EXPECT_TRUE(std::isfinite(noSpeed.lo));
}

TEST(PilotAttackMath, ManoeuvreTurnsByHeadingError)
{
    struct Case { float errDeg; int subMode; ManeuverTurn::eSteer steer; float bankGoal; };
    const Case kCases[] = {
        {49.0f, 0, ManeuverTurn::kSteer_HEADING, 0.0f},
        {50.0f, 1, ManeuverTurn::kSteer_BANK, 1.3f},
        {-50.0f, 1, ManeuverTurn::kSteer_BANK, -1.3f},
        {124.0f, 1, ManeuverTurn::kSteer_BANK, 1.3f},
        {125.0f, 1, ManeuverTurn::kSteer_BANK, 1.7f},
        {-125.0f, 1, ManeuverTurn::kSteer_BANK, -1.7f},
    };
    for (const Case& c : kCases)
    {
        const ManeuverTurn t = ManeuverStep(0, 0.0f, c.errDeg * kPamDeg, 0.0f, 0.0f, 1.7f);
        EXPECT_EQ(t.subMode, c.subMode) << c.errDeg;
        EXPECT_EQ(t.steer, c.steer) << c.errDeg;
        EXPECT_FLOAT_EQ(t.bankGoal, c.bankGoal) << c.errDeg;
        EXPECT_EQ(t.noGunfireAvoid, c.subMode != 0) << c.errDeg;
    }
}

TEST(PilotAttackMath, ManoeuvreRollsThenPullsOnTheSameSide)
{
    // Rolled to within 25 degrees of +1.3: the pull starts in the same pass, bank 1.5 on that side.
    const ManeuverTurn pull = ManeuverStep(1, 1.3f, 80.0f * kPamDeg, 0.9f, 0.0f, 0.0f);
    EXPECT_EQ(pull.subMode, 2);
    EXPECT_EQ(pull.steer, ManeuverTurn::kSteer_PULL);
    EXPECT_FLOAT_EQ(pull.bankGoal, 1.0f);
    EXPECT_FLOAT_EQ(pull.bankTarget, 1.5f);
    // Not yet rolled: hold the bank goal.
    const ManeuverTurn roll = ManeuverStep(1, -1.3f, -80.0f * kPamDeg, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(roll.steer, ManeuverTurn::kSteer_BANK);
    EXPECT_FLOAT_EQ(roll.bankTarget, -1.3f);
    EXPECT_FLOAT_EQ(ManeuverStep(2, 1.0f, -80.0f * kPamDeg, -0.5f, 0.0f, 0.0f).bankTarget, -1.5f);
    // A steep goal pulls through inverted flight and ends on heading and pitch.
    const ManeuverTurn steep = ManeuverStep(1, 2.0f, 150.0f * kPamDeg, 1.8f, 0.0f, 0.0f);
    EXPECT_EQ(steep.subMode, 2);
    EXPECT_FLOAT_EQ(steep.bankGoal, -1.0f);
    EXPECT_NEAR(steep.bankTarget, 3.1415927f, 1e-5f);
    EXPECT_EQ(ManeuverStep(2, -1.0f, 50.0f * kPamDeg, 0.2f, 20.0f * kPamDeg, 0.0f).subMode, 0);
    EXPECT_EQ(ManeuverStep(2, -1.0f, 50.0f * kPamDeg, 0.2f, 40.0f * kPamDeg, 0.0f).subMode, 2);
    EXPECT_EQ(ManeuverStep(2, 1.0f, 29.0f * kPamDeg, 1.5f, 0.0f, 0.0f).subMode, 0);
    EXPECT_EQ(ManeuverStep(2, 1.0f, 31.0f * kPamDeg, 1.5f, 0.0f, 0.0f).subMode, 2);
}

TEST(PilotAttackMath, EvasionSpeedChancesAndSticks)
{
    struct Case { float pitchDeg, throttle, brake; };
    const Case kCases[] = {{-15.0f, 1.0f, 0.0f}, {-30.0f, 0.0f, 0.0f}, {-45.0f, 0.0f, 1.0f}, {-37.5f, 0.0f, 0.5f}};
    for (const Case& c : kCases)
    {
        float throttle = -1.0f;
        float brake = -1.0f;
        AvoidSpeedByPitch(c.pitchDeg * kPamDeg, throttle, brake);
        EXPECT_NEAR(throttle, c.throttle, 1e-5f) << c.pitchDeg;
        EXPECT_NEAR(brake, c.brake, 1e-5f) << c.pitchDeg;
    }

    EXPECT_FLOAT_EQ(AvoidRollChance(-41.0f * kPamDeg, 1000.0f), 0.0f);
    EXPECT_NEAR(AvoidRollChance(10.0f * kPamDeg, 1000.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(AvoidRollChance(10.0f * kPamDeg, 50.0f), 0.2f, 1e-5f);
    EXPECT_NEAR(AvoidTurnChance(90.0f * kPamDeg, 300.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(AvoidTurnChance(-90.0f * kPamDeg + 6.2831853f, 300.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(AvoidTurnChance(0.0f, 300.0f), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(AvoidTurnChance(90.0f * kPamDeg, 100.0f), 0.0f);

    float pitch = 0.0f;
    float roll = 0.0f;
    AvoidTurnSticks(0.3f, 0.6f, pitch, roll);
    EXPECT_FLOAT_EQ(pitch, -1.0f);
    EXPECT_FLOAT_EQ(roll, 1.0f);
    AvoidTurnSticks(0.0f, 0.0f, pitch, roll);
    EXPECT_FLOAT_EQ(pitch, 1.0f);
    EXPECT_FLOAT_EQ(roll, 0.0f);
    AvoidTurnSticks(0.0f, -0.5f, pitch, roll);
    EXPECT_FLOAT_EQ(roll, 0.0f);
    EXPECT_FLOAT_EQ(AvoidTurnClearPull(0.9f, 0.0f), 0.1f);
    EXPECT_FLOAT_EQ(AvoidTurnClearPull(0.9f, 1.5f), 0.9f);
    EXPECT_FLOAT_EQ(AheadRatio(Orn::cVector3(0.0f, 0.0f, 5.0f)), kPamInf);
    EXPECT_FLOAT_EQ(AheadRatio(Orn::cVector3(10.0f, -20.0f, 5.0f)), 0.25f);
}

TEST(PilotAttackMath, RocketRunGeometry)
{
    // "StrikeGoAwayDistance" 1500 drawn anywhere in 0.9..1.05, "AttackDist" 1200: always 960 m
    EXPECT_FLOAT_EQ(RunDist(1500.0f * 0.9f, 1200.0f, 1.0f), 960.0f);
    EXPECT_FLOAT_EQ(RunDist(1500.0f * 1.05f, 1200.0f, 1.5f), 1440.0f);
    EXPECT_NEAR(AttackAngleBase(500.0f, 1000.0f, 0.6f), 0.4636476f, 1e-5f);
    EXPECT_FLOAT_EQ(AttackAngleBase(500.0f, 1000.0f, 0.3f), 0.3f);

    struct Kind { bool ship, big, mid; int index; };
    const Kind kKinds[] = {
        {true, true, false, 0}, {true, false, true, 1}, {true, false, false, 2}, {false, true, true, 2},
    };
    for (const Kind& k : kKinds)
        EXPECT_EQ(StrikeFireDistIndex(k.ship, k.big, k.mid), k.index);

    EXPECT_FLOAT_EQ(GlideDrop(200.0f, 100.0f), 200.0f);
    EXPECT_FLOAT_EQ(GlideDrop(100.0f, 200.0f), 50.0f);
    EXPECT_FLOAT_EQ(GlideDrop(10.0f, 1000.0f), -5.0f);
    EXPECT_FLOAT_EQ(SpacingCorrection(0.04f, 10.0f, 10.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(SpacingCorrection(0.5f, 0.1f, 1.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(SpacingCorrection(0.5f, 1.0f, 1.0f, 2.0f), -1.0f);
}

TEST(PilotAttackMath, RocketReleaseNeedsANarrowConeAhead)
{
    // 100 m ahead and 173 m abeam: R = 150, q = 173 / 150 > 1
    const AimGeometry abeam = AimAt(Orn::cVector3(173.0f, 0.0f, 100.0f));
    EXPECT_NEAR(abeam.reach, 0.75f * std::sqrt(173.0f * 173.0f + 100.0f * 100.0f), 1e-3f);
    EXPECT_GT(abeam.offAxis, 1.0f);
    EXPECT_FALSE(RocketRelease(-1.0f, abeam, 800.0f, true, false, 1.0f));

    const AimGeometry ahead = AimAt(Orn::cVector3(10.0f, 0.0f, 600.0f));
    EXPECT_FLOAT_EQ(ahead.reach, 600.0f);
    EXPECT_TRUE(RocketRelease(-0.1f, ahead, 800.0f, true, false, 0.05f));
    EXPECT_FALSE(RocketRelease(0.1f, ahead, 800.0f, true, false, 0.05f));
    EXPECT_FALSE(RocketRelease(-0.1f, ahead, 500.0f, true, false, 0.05f));
    EXPECT_FALSE(RocketRelease(-0.1f, ahead, 800.0f, false, false, 0.05f));
    EXPECT_FALSE(RocketRelease(-0.1f, ahead, 800.0f, true, true, 0.05f));

    const AimGeometry zero = AimAt(Orn::cVector3());
    EXPECT_FLOAT_EQ(zero.reach, 0.0f);
    EXPECT_FALSE(RocketRelease(-1.0f, zero, 800.0f, true, false, 1e30f));
    EXPECT_FALSE(std::isnan(zero.offAxis));
}

TEST(PilotAttackMath, BreakAwayBanksClimbAndEnds)
{
    struct Case { float errDeg, lo, hi; };
    // heading error in units of 30 degrees; the bank is the draw times -20 degrees
    const Case kCases[] = {{90.0f, 0.0f, 2.0f}, {15.0f, -0.5f, 1.5f}, {-90.0f, -2.0f, 0.0f}, {0.0f, -1.0f, 1.0f}};
    for (const Case& c : kCases)
    {
        const Range r = BreakAwayBankUnits(c.errDeg * kPamDeg * 1.9098593f);
        EXPECT_NEAR(r.lo, c.lo, 1e-5f) << c.errDeg;
        EXPECT_NEAR(r.hi, c.hi, 1e-5f) << c.errDeg;
    }
    EXPECT_NEAR(Draw(0.5f, BreakAwayBankUnits(3.0f)) * kBreakAwayBankUnit, -20.0f * kPamDeg, 1e-5f);

    const Range climb = BreakAwayClimbRange(-0.2f, 0.3f);
    EXPECT_FLOAT_EQ(climb.lo, -0.2f);
    EXPECT_NEAR(climb.hi, -0.2f + 0.17453294f, 1e-6f);
    EXPECT_FLOAT_EQ(BreakAwayClimbRange(0.4f, 0.3f).hi, 0.3f);
    EXPECT_FLOAT_EQ(BreakAwayClimbRange(0.4f, 0.3f).lo, 0.0f);

    EXPECT_FALSE(RocketBreakAwayDone(1000.0f, 1000.0f, false, true));
    EXPECT_TRUE(RocketBreakAwayDone(1000.5f, 1000.0f, false, false));
    EXPECT_TRUE(RocketBreakAwayDone(401.0f, 1000.0f, true, true));
    EXPECT_FALSE(RocketBreakAwayDone(399.0f, 1000.0f, true, true));
    EXPECT_FALSE(RocketBreakAwayDone(5000.0f, 1000.0f, true, false));
}

TEST(PilotAttackMath, StrafingReachAndAimChecks)
{
    EXPECT_FLOAT_EQ(StrafeReach(1.0f, 1000.0f, 150.0f, 100.0f, 0.1f), 1300.0f);
    EXPECT_FLOAT_EQ(StrafeReach(1.4f, 1000.0f, 150.0f, 100.0f, 0.1f), 1400.0f);
    EXPECT_FLOAT_EQ(StrafeReach(1.0f, 1000.0f, 150.0f, 100.0f, 0.0f), 1000.0f);
    EXPECT_FLOAT_EQ(StrafeReach(1.0f, 100.0f, 150.0f, 100.0f, 0.0f), 300.0f);

    // exactly abeam, out of the too-close range, inside the turn radius: off-nose ratio 1 > 0.75
    const StrafeAimCheck abeam = StrafeAim(Orn::cVector3(400.0f, 0.0f, 0.0f), 200.0f, 800.0f, 1000.0f);
    EXPECT_FLOAT_EQ(abeam.reach, 300.0f);
    EXPECT_FALSE(abeam.tooClose);
    EXPECT_TRUE(abeam.breakOff);
    EXPECT_NEAR(abeam.leadTime, 300.0f / 800.0f, 1e-6f);

    const StrafeAimCheck behind = StrafeAim(Orn::cVector3(0.0f, 0.0f, -400.0f), 200.0f, 800.0f, 1000.0f);
    EXPECT_TRUE(behind.breakOff);
    EXPECT_LT(behind.leadTime, 0.0f);

    const StrafeAimCheck ahead = StrafeAim(Orn::cVector3(0.0f, 0.0f, 600.0f), 200.0f, 800.0f, 1000.0f);
    EXPECT_FALSE(ahead.breakOff);
    EXPECT_FLOAT_EQ(ahead.leadTime, 0.75f);
    EXPECT_FLOAT_EQ(StrafeAim(Orn::cVector3(0.0f, 0.0f, 600.0f), 200.0f, 1.0f, 100.0f).leadTime, 30.0f);

    const StrafeAimCheck close = StrafeAim(Orn::cVector3(0.0f, 0.0f, 180.0f), 200.0f, 800.0f, 1000.0f);
    EXPECT_TRUE(close.tooClose);
    EXPECT_FALSE(close.breakOff);
    const StrafeAimCheck atZero = StrafeAim(Orn::cVector3(), 0.0f, 800.0f, 1000.0f);
    EXPECT_TRUE(atZero.breakOff);
}

TEST(PilotAttackMath, SuicideAimPointSinksAndProjects)
{
    struct Case { float ttt, lift; };
    const Case kCases[] = {{8.0f, 40.0f}, {20.0f, 40.0f}, {5.0f, 20.0f}, {2.0f, 0.0f}, {0.0f, 0.0f}};
    for (const Case& c : kCases)
        EXPECT_NEAR(KamikazeLift(c.ttt), c.lift, 1e-4f) << c.ttt;
    EXPECT_FLOAT_EQ(KamikazeTargetPoint(Orn::cVector3(5.0f, -3.0f, 7.0f), 1.0f).y, 1.0f);
    EXPECT_FLOAT_EQ(KamikazeTargetPoint(Orn::cVector3(5.0f, 10.0f, 7.0f), 8.0f).y, 50.0f);
    EXPECT_FLOAT_EQ(TimeToTarget(100.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(KamikazeProjTime(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(KamikazeProjTime(9.0f), 5.0f);
}

TEST(PilotAttackMath, SuicideLockConeTurnAwayAndGlide)
{
    struct Cone { float dist; bool gun; float cone; };
    const Cone kCones[] = {
        {100.0f, true, 0.175f}, {500.0f, true, 0.07f}, {1500.0f, true, 0.035f},
        {100.0f, false, 0.125f}, {500.0f, false, 0.05f}, {1500.0f, false, 0.025f}, {0.0f, false, 0.125f},
    };
    for (const Cone& c : kCones)
        EXPECT_NEAR(KamikazeLockCone(c.dist, c.gun), c.cone, 1e-6f) << c.dist << " " << c.gun;

    EXPECT_FLOAT_EQ(KamikazeTurnRadius(true, 0.5f, 100.0f), 360.0f);
    EXPECT_FLOAT_EQ(KamikazeTurnRadius(false, 0.5f, 100.0f), 340.0f);
    EXPECT_TRUE(KamikazeStartTurnAway(false, 340.0f, 200.0f, 400.0f));
    EXPECT_FALSE(KamikazeStartTurnAway(false, 340.0f, 200.0f, 250.0f));
    EXPECT_FALSE(KamikazeStartTurnAway(true, 360.0f, 300.0f, 50.0f));
    EXPECT_TRUE(KamikazeStartTurnAway(true, 360.0f, 300.0f, 400.0f));
    EXPECT_FLOAT_EQ(KamikazeTurnAwayPitch(0.0f, 1000.0f, 100.0f), 0.34906587f);
    EXPECT_FLOAT_EQ(KamikazeTurnAwayPitch(1000.0f, 0.0f, 100.0f), -0.5235988f);

    // close in: the line of sight
    EXPECT_NEAR(KamikazeGlidePitch(500.0f, 500.0f, 600.0f, 1200.0f, 1000.0f), std::atan2(-500.0f, 500.0f), 1e-6f);
    // on the glide line far out: no steeper than the bounds around the line of sight
    const float far = KamikazeGlidePitch(4000.0f, 600.0f, 600.0f, 1200.0f, 1000.0f);
    const float los = std::atan2(-600.0f, 4000.0f);
    EXPECT_GE(far, los - 0.34906587f - 1e-6f);
    EXPECT_LE(far, los + 0.2617994f + 1e-6f);
    EXPECT_TRUE(std::isfinite(KamikazeGlidePitch(4000.0f, 600.0f, 600.0f, 0.0f, 0.0f)));

    EXPECT_FLOAT_EQ(KamikazeSpeedClimbLimit(0.0f, 100.0f), -0.43633235f);
    EXPECT_FLOAT_EQ(KamikazeSpeedClimbLimit(300.0f, 100.0f), 0.08726647f);
    EXPECT_TRUE(std::isfinite(KamikazeSpeedClimbLimit(100.0f, 0.0f)));
    EXPECT_EQ(KamikazeAvoidFlags(500.0f, 1000.0f, true), 1);
    EXPECT_EQ(KamikazeAvoidFlags(2500.0f, 1000.0f, true), 3);
    EXPECT_EQ(KamikazeAvoidFlags(2500.0f, 1000.0f, false), 255);
}

TEST(PilotAttackMath, SuicideTerminalSticksAndBank)
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    float nx = 0.0f;
    float ny = 0.0f;
    KamikazeAimSticks(Orn::cVector3(1.0f, -0.5f, 100.0f), 1.0f, false, yaw, pitch, nx, ny);
    EXPECT_FLOAT_EQ(nx, 0.01f);
    EXPECT_FLOAT_EQ(yaw, 0.2f);
    EXPECT_FLOAT_EQ(pitch, -0.075f);
    KamikazeAimSticks(Orn::cVector3(1.0f, -0.5f, 100.0f), 1.0f, true, yaw, pitch, nx, ny);
    EXPECT_FLOAT_EQ(yaw, 0.36f);
    KamikazeAimSticks(Orn::cVector3(30.0f, 0.0f, 0.0f), 1.0f, true, yaw, pitch, nx, ny);
    EXPECT_FLOAT_EQ(nx, 1.0f);
    EXPECT_FLOAT_EQ(yaw, 1.0f);

    EXPECT_FLOAT_EQ(KamikazeTerminalBank(2.0f, true, true), 0.18f);
    EXPECT_FLOAT_EQ(KamikazeTerminalBank(2.0f, false, false), -0.6f);
    EXPECT_FLOAT_EQ(KamikazeTerminalBank(20.0f, false, true), 0.06f);

    EXPECT_TRUE(ReleaseAttitudeOk(14.0f * kPamDeg, -14.0f * kPamDeg));
    EXPECT_FALSE(ReleaseAttitudeOk(15.0f * kPamDeg, 0.0f));
    EXPECT_FALSE(ReleaseAttitudeOk(0.0f, -15.0f * kPamDeg));
}
