#include "MPilotBotCmdPrecisionBomb.h"

#include "BombRunMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PrecisionBombMathTests
{
using namespace PilotBotCmd::PrecisionBomb;

namespace
{
constexpr float kDeg = 0.017453292f;

DiveInput SteepDive()
{
    DiveInput in;
    in.planePos = {0.0f, 300.0f, -100.0f};
    in.targetPos = {0.0f, 0.0f, 0.0f};
    in.impactPos = {0.0f, 0.0f, 0.0f};
    in.fwd = 0.0f;
    in.pitch = -70.0f * kDeg;
    in.speed = 120.0f;
    in.pitchSpd = 1.0f;
    in.targetForward = 100.0f;
    in.releaseAlt = 400.0f;
    in.attackAlt = 500.0f;  // equal to the release height + 100: no margin, no gain
    in.flyAboveAlt = 650.0f;
    return in;
}
}  // namespace

TEST(PrecisionBombGeometry, ImpactLeadsByFallTimePlusATenth)
{
    GeometryInput in;
    in.hasTarget = true;
    in.planePos = {100.0f, 500.0f, -2000.0f};
    in.planeVel = {0.0f, 0.0f, 80.0f};
    in.targetPos = {100.0f, 5.0f, 0.0f};
    in.attackDist = 500.0f;
    in.forced = true;
    in.fallTime = 10.0f;
    in.predictError = 0.5f;
    const GeometryResult r = TargetGeometry(in);
    ASSERT_TRUE(r.predicted);
    EXPECT_NEAR(r.impactPos.x, 100.0f, 1e-3f);
    EXPECT_NEAR(r.impactPos.y, 5.0f, 1e-6f);
    EXPECT_NEAR(r.impactPos.z, -2000.0f + 10.1f * 80.0f, 1e-2f);
    EXPECT_NEAR(r.leadTime, 10.6f, 1e-4f);
    EXPECT_NEAR(r.targetDist, 2000.0f, 1e-2f);
    EXPECT_NEAR(r.targetHeading, 0.0f, 1e-5f);
    EXPECT_FALSE(r.inRange);

    // Out of range and not forced: the impact point sits under the plane, no lead.
    in.forced = false;
    const GeometryResult idle = TargetGeometry(in);
    EXPECT_FALSE(idle.predicted);
    EXPECT_EQ(idle.impactPos.z, -2000.0f);
    EXPECT_EQ(idle.leadTime, 0.0f);

    // The lead is clamped to [0, 30] whatever the error.
    in.forced = true;
    in.predictError = -20.0f;
    EXPECT_EQ(TargetGeometry(in).leadTime, 0.0f);
    in.predictError = 40.0f;
    EXPECT_EQ(TargetGeometry(in).leadTime, 30.0f);
}

TEST(PrecisionBombGeometry, RangeHasHysteresisReloadAndLeaderRules)
{
    struct Case
    {
        float dist;
        bool was;
        bool reload;
        bool hasBomb;
        bool leaderIsOther;
        float leaderDist;
        bool expect;
    };
    const Case cases[] = {
        {1050.0f, true, false, true, false, 0.0f, true},      // within the 100 m hysteresis
        {1050.0f, false, false, true, false, 0.0f, false},    // not yet in
        {999.0f, false, false, true, false, 0.0f, true},
        {1101.0f, true, false, true, false, 0.0f, false},
        {90000.0f, true, true, true, false, 0.0f, true},      // reloading keeps it at any distance
        {500.0f, true, false, false, true, 1001.0f, false},   // a wingman out of bombs follows its leader
        {500.0f, true, false, false, true, 999.0f, true},
        {500.0f, true, false, false, false, 5000.0f, true},   // the leader itself
    };
    for (const Case& c : cases)
    {
        GeometryInput in;
        in.hasTarget = true;
        in.planePos = {0.0f, 800.0f, 0.0f};
        in.targetPos = {c.dist, 0.0f, 0.0f};
        in.attackDist = 1000.0f;
        in.wasInRange = c.was;
        in.reload = c.reload;
        in.hasBomb = c.hasBomb;
        in.leaderIsOther = c.leaderIsOther;
        in.leaderDist = c.leaderDist;
        EXPECT_EQ(TargetGeometry(in).inRange, c.expect) << c.dist << " was " << c.was;
    }
    GeometryInput none;
    none.wasInRange = true;
    const GeometryResult r = TargetGeometry(none);
    EXPECT_FALSE(r.inRange);
    EXPECT_FALSE(r.updated);
}

TEST(PrecisionBombGeometry, ForwardDirFollowsTheDiveLine)
{
    const float up = 0.0f;  // the up axis points north in the dive
    const float east = 90.0f * kDeg;
    // Level flight east: the nose heading; inverted: the other way.
    EXPECT_NEAR(ForwardDir(east, 0.0f, 0.0f, up), east, 1e-5f);
    EXPECT_NEAR(ForwardDir(east, 0.0f, 3.0f, up), 270.0f * kDeg, 1e-4f);
    // Vertical: the up axis.
    EXPECT_NEAR(ForwardDir(east, -90.0f * kDeg, 0.0f, up), 0.0f, 1e-6f);
    // -50 degrees: halfway from the up axis (0) to the nose (90).
    EXPECT_NEAR(ForwardDir(east, -50.0f * kDeg, 0.0f, up), 45.0f * kDeg, 1e-3f);
    // At the ends of the blend.
    EXPECT_NEAR(ForwardDir(east, -39.9f * kDeg, 0.0f, up), east, 1e-5f);
    EXPECT_NEAR(ForwardDir(east, -60.1f * kDeg, 0.0f, up), 0.0f, 1e-5f);
}

TEST(PrecisionBombDive, ReleasesBelowReleaseHeightOnlyWithAlongTrackMissUnder25)
{
    struct Case
    {
        float impactZ;
        float planeY;
        float timer;
        bool release;
    };
    const Case cases[] = {
        {-24.0f, 300.0f, 0.0f, true},
        {-26.0f, 300.0f, 0.0f, false},
        {24.0f, 300.0f, 0.0f, true},     // long by 24
        {-24.0f, 401.0f, 0.0f, false},   // above the release height
        {-24.0f, 300.0f, 0.1f, false},   // spacing timer still running
    };
    for (const Case& c : cases)
    {
        DiveInput in = SteepDive();
        in.impactPos = {0.0f, 0.0f, c.impactZ};
        in.planePos.y = c.planeY;
        in.releaseTimer = c.timer;
        const DiveOutput out = AimDiveStep(in);
        EXPECT_FALSE(out.abandon);
        EXPECT_EQ(out.release, c.release) << c.impactZ << " at " << c.planeY;
    }
}

TEST(PrecisionBombDive, ElevatorWalksTheImpactPointOntoTheTarget)
{
    DiveInput in = SteepDive();
    in.skill.aimPrecPullPlus = 0.02f;
    in.skill.aimPrecPullMinus = 0.05f;
    in.impactPos = {0.0f, 0.0f, -20.0f};  // short: raise the nose
    EXPECT_NEAR(AimDiveStep(in).elevator, 0.4f, 1e-4f);
    in.impactPos = {0.0f, 0.0f, 10.0f};  // long: push
    EXPECT_NEAR(AimDiveStep(in).elevator, -0.5f, 1e-4f);
    in.impactPos = {0.0f, 0.0f, -200.0f};
    EXPECT_EQ(AimDiveStep(in).elevator, 1.0f);
    // Above -30 degrees the stick is full forward whatever the aim.
    in.pitch = -20.0f * kDeg;
    in.planePos.y = 900.0f;
    EXPECT_EQ(AimDiveStep(in).elevator, -1.0f);
}

TEST(PrecisionBombDive, ShallowDiveCloseToTheTargetIsAbandoned)
{
    DiveInput in = SteepDive();
    in.planePos = {0.0f, 200.0f, -150.0f};
    in.flyAboveAlt = 250.0f;
    in.pitch = -45.0f * kDeg;
    EXPECT_TRUE(AimDiveStep(in).abandon);
    in.planePos.z = -215.0f;  // beyond 0.3 * 200 + 150
    EXPECT_FALSE(AimDiveStep(in).abandon);
    in.planePos.z = -150.0f;
    in.pitch = -61.0f * kDeg;  // steep enough to hold
    EXPECT_FALSE(AimDiveStep(in).abandon);
}

TEST(PrecisionBombDive, PowerAndBrakesKeepAPullOutReserve)
{
    DiveInput in = SteepDive();
    in.planePos.y = 2000.0f;
    in.skill.minPowerCtrl = 0.2f;
    in.skill.maxPowerCtrl = 0.9f;
    in.skill.minBrakeCtrl = 0.1f;
    in.skill.maxBrakeCtrl = 0.8f;
    in.skill.aimPitchRatio = 0.0f;
    DiveOutput out = AimDiveStep(in);
    EXPECT_NEAR(out.throttle, 0.9f, 1e-5f);
    EXPECT_NEAR(out.brake, 0.1f, 1e-5f);
    // Close to the reserve the power goes and the brakes open.
    const float reserve = PullOutReserve(in.pitch, 0.0f, in.speed, in.pitchSpd);
    in.planePos.y = reserve + 60.0f;
    in.releaseAlt = 0.0f;
    out = AimDiveStep(in);
    EXPECT_NEAR(out.throttle, 0.5f, 1e-3f);
    EXPECT_NEAR(out.brake, 0.5f, 1e-3f);
    // Below the release height: idle and full brakes; finished under half of it.
    in = SteepDive();
    in.planePos.y = 150.0f;
    out = AimDiveStep(in);
    EXPECT_EQ(out.throttle, 0.05f);
    EXPECT_EQ(out.brake, 1.0f);
    EXPECT_TRUE(out.finished);
}

TEST(PrecisionBombDive, ZeroDivisorsAnswerLimitsNotNaN)
{
    DiveInput in = SteepDive();
    in.planePos.y = 2000.0f;
    in.pitchSpd = 0.0f;
    in.targetForward = 0.0f;
    in.targetSide = 3.0f;
    in.attackAlt = 0.0f;
    in.releaseAlt = 100.0f;  // attack height below the release height
    const DiveOutput out = AimDiveStep(in);
    EXPECT_TRUE(std::isfinite(out.elevator));
    EXPECT_EQ(out.rudder, 1.0f);
    EXPECT_NEAR(out.throttle, 0.01f, 1e-6f);  // no pull-out possible: all brakes
    EXPECT_NEAR(out.brake, 0.99f, 1e-6f);
    EXPECT_TRUE(std::isfinite(PullOutReserve(-1.0f, 0.0f, 100.0f, 0.0f)));
}

TEST(PrecisionBombGlide, SlopeFollowsTheRatio)
{
    GlideInput in;
    in.planePos = {0.0f, 500.0f, -1000.0f};
    in.targetPos = {0.0f, 0.0f, 0.0f};
    in.releaseAlt = 400.0f;
    in.skill.newReleaseMul = 0.6f;
    in.safeClimb = 0.3f;
    in.pitch = -0.2f;
    // ratio 0.75: nose hard down (the floor q is below it here).
    in.impactPos = {0.0f, 0.0f, -1000.0f + 1000.0f / 0.75f};
    GlideOutput out = AimGlideStep(in);
    EXPECT_NEAR(out.ratio, 0.75f, 1e-4f);
    const float g = 400.0f * 0.6f;
    const float q = std::fmax(std::fmin(-(500.0f - 0.7f * g) / (0.4f * g), 0.0f), -1.0f);
    EXPECT_NEAR(out.wantedPitch, std::fmax(-1.0f, q), 1e-4f);
    // ratio 1.15: the glide-slope angle.
    in.planePos.y = 150.0f;
    in.impactPos = {0.0f, 0.0f, -1000.0f + 1000.0f / 1.15f};
    out = AimGlideStep(in);
    const float dI = 1000.0f / 1.15f;
    const float a = std::fmin(std::atan((g - 150.0f) / (1000.0f - dI)), 0.3f);
    EXPECT_NEAR(out.wantedPitch, a, 1e-3f);
    // An impact point under the plane stays finite.
    in.impactPos = in.planePos;
    out = AimGlideStep(in);
    EXPECT_TRUE(std::isfinite(out.wantedPitch));
    EXPECT_TRUE(std::isfinite(out.throttle));
}

TEST(PrecisionBombGlide, ReleaseWindowAndPairs)
{
    GlideInput in;
    in.planePos = {0.0f, 200.0f, -300.0f};
    in.targetPos = {0.0f, 0.0f, 0.0f};
    in.releaseAlt = 400.0f;
    in.stickSpacing = 20.0f;
    in.releaseTimer = -0.01f;
    in.impactPos = {0.0f, 0.0f, -20.0f};  // z = 300 - 280 + 25 = 45: not yet
    EXPECT_FALSE(AimGlideStep(in).release);
    in.impactPos = {0.0f, 0.0f, 10.0f};  // z = 300 - 310 + 25 = 15: in the window
    EXPECT_TRUE(AimGlideStep(in).release);
    in.releaseTimer = 0.0f;  // the glide's timer must have run below 0
    EXPECT_FALSE(AimGlideStep(in).release);
    EXPECT_EQ(GlideReleaseCount(5), 2);
    EXPECT_EQ(GlideReleaseCount(1), 1);
    EXPECT_EQ(GlideReleaseCount(0), 0);
    EXPECT_EQ(GlideStickSpacing(1, 100.0f), 5.0f);
    EXPECT_NEAR(GlideStickSpacing(4, 100.0f), 21.0f, 1e-4f);
}

TEST(PrecisionBombStates, ChoiceFollowsTheRun)
{
    auto base = [] {
        ChoiceInput in;
        in.inRange = true;
        in.runState = 1;
        in.hasTarget = true;
        in.hasBomb = true;
        return in;
    };
    struct Case
    {
        const char* what;
        ChoiceInput in;
        State expect;
    };
    std::vector<Case> cases;
    {
        ChoiceInput in = base();
        in.inRange = false;
        in.leader = false;
        cases.push_back({"wingman out of range follows", in, State::Follow});
        in.runState = 2;
        in.current = State::AttackRun;
        cases.push_back({"run ordered engages a wingman", in, State::AttackRun});
    }
    {
        ChoiceInput in = base();
        in.runState = 0;
        in.current = State::Follow;
        cases.push_back({"undecided run prepares", in, State::Prepare});
        in.runState = 1;
        in.current = State::Prepare;
        in.hasBomb = false;
        cases.push_back({"no bombs no reload", in, State::Done});
    }
    {
        ChoiceInput in = base();
        in.current = State::FlyAbove;
        in.ready = true;
        in.diveChosen = true;
        cases.push_back({"ready to dive", in, State::TurnDown});
        in.diveChosen = false;
        cases.push_back({"ready to glide", in, State::AimGlide});
        in.ready = false;
        in.newRun = true;
        cases.push_back({"new run", in, State::GoAway});
    }
    {
        ChoiceInput in = base();
        in.current = State::TurnDown;
        in.pitch = -1.2f;
        cases.push_back({"nose not yet down", in, State::TurnDown});
        in.roll = 2.4f;
        cases.push_back({"inverted and down", in, State::AimDive});
    }
    {
        ChoiceInput in = base();
        in.current = State::AimDive;
        in.diveValid = false;
        cases.push_back({"abandoned dive glides", in, State::AimGlide});
        in.diveValid = true;
        in.diveFinished = true;
        cases.push_back({"finished dive", in, State::GoAway});
    }
    {
        ChoiceInput in = base();
        in.current = State::GoAway;
        in.awayDist = 1000.0f;
        in.targetDist = 850.0f;
        in.planeY = 1000.0f;
        in.attackAlt = 800.0f;
        in.maxAttackAlt = 900.0f;
        cases.push_back({"not clear yet", in, State::GoAway});
        in.reload = true;
        cases.push_back({"reload clears at 0.81", in, State::FlyAbove});
        in.hasBomb = false;
        cases.push_back({"reload waits for bombs", in, State::GoAway});
        in.reload = false;
        in.targetDist = 950.0f;
        cases.push_back({"clear and empty", in, State::Done});
        in.planeY = 690.0f;
        cases.push_back({"too low", in, State::GoAway});
    }
    {
        ChoiceInput in = base();
        in.current = State::AimGlide;
        in.safeToFinish = true;
        cases.push_back({"safe to finish", in, State::Done});
    }
    for (const Case& c : cases)
        EXPECT_EQ(ChooseState(c.in), c.expect) << c.what;
}

TEST(PrecisionBombStates, NamesDoorsAndReleaseHolding)
{
    EXPECT_STREQ(StateName(State::MoveTo), "moveto (DiveBomb)");
    EXPECT_STREQ(StateName(State::AttackRun), "DiveBomb/attackrun");
    EXPECT_STREQ(StateName(State::Count), "undefined state name");
    EXPECT_EQ(WantedBayDoor(State::AimDive), 2);
    EXPECT_EQ(WantedBayDoor(State::AimGlide), 0);
    EXPECT_EQ(WantedBayDoor(State::Done), 0);
    EXPECT_EQ(WantedBayDoor(State::Follow), 1);
    EXPECT_TRUE(HoldsReleases(State::Prepare));
    EXPECT_FALSE(HoldsReleases(State::GoAway));
    EXPECT_FALSE(HoldsReleases(State::Done));
    EXPECT_EQ(TurnDownSide(1, -1.0f, 0), 1);
    EXPECT_EQ(TurnDownSide(0, 0.4f, 0), 1);
    EXPECT_EQ(TurnDownSide(0, -0.4f, 1000), -1);
    EXPECT_EQ(TurnDownSide(0, 0.0f, 511), -1);
    EXPECT_EQ(TurnDownSide(0, 0.0f, 512), 1);
}

TEST(PrecisionBombStates, SafeToFinishRules)
{
    FinishInput in;
    in.hasTarget = true;
    in.distToTarget = 1500.0f;
    in.safeDist = 1000.0f;
    in.speedRatio = 1.4f;
    EXPECT_TRUE(SafeToFinish(in));
    in.speedRatio = 1.6f;
    EXPECT_FALSE(SafeToFinish(in));
    in.targetDead = true;
    EXPECT_TRUE(SafeToFinish(in));
    in.baseSafe = false;
    EXPECT_FALSE(SafeToFinish(in));
    in = FinishInput{};
    in.hasTarget = true;
    in.reload = true;
    EXPECT_FALSE(SafeToFinish(in));
    in.reload = false;
    in.inAttackState = true;
    in.hasBomb = true;
    EXPECT_FALSE(SafeToFinish(in));
}

TEST(PrecisionBombStates, TurnDownRollsOverThenPulls)
{
    TurnDownOutput out = TurnDownStep(0.0f, 0.0f, -0.9f, false);
    EXPECT_FALSE(out.rollMode);
    EXPECT_NEAR(out.aileron, -0.9f, 1e-6f);
    EXPECT_TRUE(out.elevatorMode);
    EXPECT_FALSE(out.pullingNext);
    out = TurnDownStep(0.5f, 2.7f, 1.0f, false);  // already past 150 degrees
    EXPECT_TRUE(out.rollMode);
    EXPECT_TRUE(out.pullingNext);
    EXPECT_FALSE(out.elevatorMode);
    out = TurnDownStep(-0.5f, 3.14159f, 1.0f, true);
    EXPECT_NEAR(out.elevator, 1.0f, 1e-6f);
    out = TurnDownStep(-0.5f, 3.14159f - 0.6f, 1.0f, true);
    EXPECT_EQ(out.elevator, 0.0f);
}

TEST(PrecisionBombStates, GoAwayClimbAndPullOut)
{
    // Below 60 m: the full safe climb whatever the target height.
    EXPECT_NEAR(GoAwayClimbPitch(0.3f, -1000.0f, 50.0f), 0.3f, 1e-6f);
    EXPECT_NEAR(GoAwayClimbPitch(0.3f, 500.0f, 400.0f), 0.3f * 150.0f * 0.0028571428f, 1e-5f);
    EXPECT_EQ(GoAwayClimbPitch(0.3f, 100.0f, 400.0f), 0.0f);
    float throttle = 0.0f;
    float brake = 0.0f;
    GoAwayPullOut(-1.0f, throttle, brake);
    EXPECT_EQ(throttle, 0.0f);
    EXPECT_EQ(brake, 1.0f);
    GoAwayPullOut(-0.1f, throttle, brake);
    EXPECT_NEAR(throttle, 0.6f, 1e-5f);
    EXPECT_EQ(brake, 0.0f);
    EXPECT_EQ(BombRunMath::AttackRunClimbFactor(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(BombRunMath::AttackRunClimbFactor(1390.0f, 2000.0f), 0.4f);
}

TEST(BombRunMath, HeadingsAndWrap)
{
    EXPECT_NEAR(BombRunMath::HeadingOf(0.0f, 1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(BombRunMath::HeadingOf(1.0f, 0.0f), 1.5707964f, 1e-6f);
    EXPECT_NEAR(BombRunMath::HeadingOf(0.0f, -1.0f), 3.1415927f, 1e-6f);
    EXPECT_NEAR(BombRunMath::HeadingOf(-1.0f, 0.0f), 4.712389f, 1e-5f);
    EXPECT_EQ(BombRunMath::HeadingOf(NAN, 0.0f), 0.0f);
    const float w = BombRunMath::WrapHeading(-1.0e-8f);
    EXPECT_GE(w, 0.0f);
    EXPECT_LT(w, BombRunMath::kTwoPi);
    EXPECT_EQ(BombRunMath::ClampBetween(NAN, 2.0f, -1.0f), -1.0f);
    EXPECT_EQ(BombRunMath::ClampBetween(5.0f, 2.0f, -1.0f), 2.0f);
}

namespace
{
FlyAboveInput OldStyleApproach(float z)
{
    FlyAboveInput in;
    in.planePos = {0.0f, 1000.0f, z};
    in.planeVel = {0.0f, 0.0f, 100.0f};
    in.targetPos = {0.0f, 0.0f, 0.0f};
    in.impactPos = {0.0f, 0.0f, z + 1400.0f};
    in.heightLimit = 1200.0f;
    in.oldStyle = true;
    in.turnRadius = 250.0f;
    in.turnCircleRadius = 300.0f;
    in.flyAboveAlt = 600.0f;
    in.releaseAlt = 400.0f;
    return in;
}
}  // namespace

TEST(PrecisionBombFlyAbove, OldStyleFliesOverThenTurnsDownBehindTheTarget)
{
    FlyAboveFlags flags;
    FlyAboveCourse c = FlyAboveSteer(OldStyleApproach(-1000.0f), flags);
    EXPECT_TRUE(flags.diveChosen);
    EXPECT_FALSE(flags.ready);
    EXPECT_FALSE(flags.overTarget);
    EXPECT_EQ(c.avoidMask, 3);
    EXPECT_NEAR(c.dist, 700.0f, 1e-2f);
    c = FlyAboveSteer(OldStyleApproach(-350.0f), flags);  // the 3 s point is 50 m ahead
    EXPECT_TRUE(flags.overTarget);
    EXPECT_TRUE(c.wingsLevel);
    EXPECT_EQ(c.avoidMask, 0);
    EXPECT_FALSE(flags.ready);
    FlyAboveSteer(OldStyleApproach(-290.0f), flags);  // 10 m behind: not yet
    EXPECT_FALSE(flags.ready);
    FlyAboveSteer(OldStyleApproach(-250.0f), flags);  // 50 m behind
    EXPECT_TRUE(flags.ready);
}

TEST(PrecisionBombFlyAbove, TooLowToDiveGlides)
{
    FlyAboveInput in = OldStyleApproach(0.0f);
    in.oldStyle = false;
    in.planePos = {0.0f, 300.0f, -500.0f};
    FlyAboveFlags flags;
    FlyAboveSteer(in, flags);
    EXPECT_TRUE(flags.ready);
    EXPECT_FALSE(flags.diveChosen);
    EXPECT_FALSE(flags.newRun);
    // A target far off the nose asks for a new run, and the overflight block that runs once
    // clears it again.
    in.planePos = {0.0f, 300.0f, 3000.0f};
    in.heading = 0.0f;
    FlyAboveFlags away;
    FlyAboveSteer(in, away);
    EXPECT_FALSE(away.newRun);
    EXPECT_FALSE(away.ready);
    // Run again with the flag already set: it stays set.
    away.newRun = true;
    FlyAboveSteer(in, away);
    EXPECT_TRUE(away.newRun);
}

TEST(PrecisionBombFlyAbove, SpacingHeightAndSpeed)
{
    FlyAboveFlags flags;
    FlyAboveSpacing s = FlyAboveSpace({0.01f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 1000.0f, flags);
    EXPECT_EQ(s.speedAdj, 0.0f);
    EXPECT_EQ(s.offset, 0.0f);
    flags.diveChosen = true;
    flags.ready = true;
    s = FlyAboveSpace({-1.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 1.0f}, 1000.0f, flags);
    EXPECT_NEAR(s.speedAdj, -0.5f * 1.2f - 0.2f, 1e-5f);
    EXPECT_NEAR(s.offset, 0.43633235f, 1e-5f);
    EXPECT_EQ(flags.turnSide, 1);
    EXPECT_TRUE(flags.ready);
    FlyAboveHeight a = FlyAboveAltitude(500.0f, 0.0f, 1000.0f, 800.0f, 200.0f, 1000.0f);
    EXPECT_FALSE(a.level);
    EXPECT_NEAR(a.gain, 0.9f, 1e-5f);
    EXPECT_EQ(a.height, 800.0f);
    a = FlyAboveAltitude(900.0f, 0.0f, 1000.0f, 800.0f, 200.0f, 1000.0f);
    EXPECT_TRUE(a.level);
    EXPECT_EQ(FlyAboveSpeed(100.0f, 60.0f, 0.5f), 120.0f);
    EXPECT_EQ(FlyAboveSpeed(100.0f, 60.0f, -0.5f), 80.0f);
    FlyAboveCourse c;
    c.course = 1.0f;
    c.minStep = -0.17453294f;
    c.maxStep = 0.17453294f;
    EXPECT_NEAR(FlyAboveHeading(0.0f, c, 0.0f), 0.17453294f, 1e-6f);
}

TEST(PrecisionBombClosedLoop, AStraightDiveReleasesOnTheTarget)
{
    // A plane diving straight at a still target: the bomb falls short of the dive line, less so
    // the lower the plane is; the first release comes once the along-track miss is under 25 m
    // below the release height, and the bomb, falling on its own, lands within 25 m plus one
    // decision period's travel.
    const float dt = 0.1f;
    for (float pitchDeg : {-65.0f, -75.0f, -85.0f})
        for (float speed : {120.0f, 160.0f})
        {
            const float pitch = pitchDeg * kDeg;
            const Orn::cVector3 dir{0.0f, std::sin(pitch), std::cos(pitch)};
            const Orn::cVector3 vel = dir * speed;
            Orn::cVector3 p = dir * (-1500.0f / -std::sin(pitch));
            p = Orn::cVector3{0.0f, 1500.0f, p.z};
            bool released = false;
            float landed = 0.0f;
            for (int step = 0; step < 400 && !released && p.y > 0.0f; ++step)
            {
                const float fall = (vel.y + std::sqrt(vel.y * vel.y + 19.62f * p.y)) * 0.10193679f;
                DiveInput in = SteepDive();
                in.planePos = p;
                in.impactPos = {p.x + (fall + 0.1f) * vel.x, 0.0f, p.z + (fall + 0.1f) * vel.z};
                in.pitch = pitch;
                in.speed = speed;
                in.targetForward = 100.0f;
                in.releaseAlt = 600.0f;
                in.attackAlt = 500.0f;
                in.flyAboveAlt = 850.0f;
                const DiveOutput out = AimDiveStep(in);
                ASSERT_FALSE(out.abandon);
                if (out.release)
                {
                    Orn::cVector3 b = p;
                    Orn::cVector3 bv = vel;
                    const float sub = 0.001f;
                    while (b.y > 0.0f)
                    {
                        bv.y -= 9.81f * sub;
                        b = b + bv * sub;
                    }
                    landed = b.z;
                    released = true;
                }
                p = p + vel * dt;
            }
            ASSERT_TRUE(released) << pitchDeg << " " << speed;
            EXPECT_LE(std::fabs(landed), 25.0f + speed * dt) << pitchDeg << " " << speed;
        }
}

}  // namespace PrecisionBombMathTests
