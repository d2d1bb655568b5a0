#include "MPilotBotCmdLevelBomb.h"

#include "BombRunMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace LevelBombMathTests
{
using namespace PilotBotCmd::LevelBomb;

namespace
{
// A level run north (heading 0) at 120 m/s, 1000 m above a still target at the origin.
AimInput NorthRun(float hitZ)
{
    AimInput in;
    in.heading = 0.0f;
    in.targetHdg = 0.0f;
    in.hitPos = {0.0f, 0.0f, hitZ};
    in.aimPos = {0.0f, 0.0f, 0.0f};
    in.planeY = 1000.0f;
    in.turnCircleRadius = 500.0f;
    in.attackAlt = 1000.0f;
    in.maxSpeed = 120.0f;
    in.levelSpeed = 80.0f;
    in.startDist = 850.0f;
    return in;
}
}  // namespace

TEST(LevelBombPrediction, ImpactLeadsByFallPlusCarpetTime)
{
    const Orn::cVector3 p{10.0f, 1000.0f, -3000.0f};
    const Orn::cVector3 v{0.0f, 0.0f, 120.0f};
    const float fall = std::sqrt(2.0f * 1000.0f / 9.81f) + 0.15f;
    const Orn::cVector3 hit = PredictImpact(p, v, 4.0f, fall, 1.5f, false, {});
    EXPECT_NEAR(hit.z, -3000.0f + (fall + 1.5f) * 120.0f, 1e-2f);
    EXPECT_EQ(hit.x, 10.0f);
    EXPECT_EQ(hit.y, 4.0f);
    // Paratroopers: their own landing point plus the extra flight only.
    const Orn::cVector3 para = PredictImpact(p, v, 4.0f, fall, 1.5f, true, {10.0f, 30.0f, -2500.0f});
    EXPECT_NEAR(para.z, -2500.0f + 180.0f, 1e-3f);
    EXPECT_EQ(para.y, 4.0f);
}

TEST(LevelBombPrediction, RangeHysteresisAndLead)
{
    EXPECT_TRUE(InsideAttackRange(true, 1090.0f, 1000.0f, false));
    EXPECT_FALSE(InsideAttackRange(true, 1110.0f, 1000.0f, false));
    EXPECT_TRUE(InsideAttackRange(true, 9000.0f, 1000.0f, true));
    EXPECT_FALSE(InsideAttackRange(false, 1000.0f, 1000.0f, false));
    EXPECT_TRUE(InsideAttackRange(false, 999.0f, 1000.0f, false));
    EXPECT_EQ(LeadTime(1.0f, 0.5f, 0.4f), 0.0f);
    EXPECT_NEAR(LeadTime(10.0f, 2.0f, -1.0f), 9.0f, 1e-5f);
    EXPECT_EQ(LeadTime(30.0f, 5.0f, 0.0f), 30.0f);
}

TEST(LevelBombAim, ReleasesAsTheImpactPointDrawsAbreast)
{
    // Still short of the target: fly on.
    AimOutput out = AimStep(NorthRun(-250.0f));
    EXPECT_FALSE(out.releaseNow);
    EXPECT_FALSE(out.abortRun);
    EXPECT_TRUE(out.bayDoor);
    EXPECT_TRUE(out.steer);
    // Abreast, 250 m to the side and just past.
    AimInput in = NorthRun(0.0f);
    in.hitPos = {250.0f, 0.0f, 5.0f};
    out = AimStep(in);
    EXPECT_TRUE(out.releaseNow);
    EXPECT_EQ(out.avoidFlag, 1);
    // The impact point on the target as it passes over it.
    out = AimStep(NorthRun(0.5f));
    EXPECT_TRUE(out.releaseNow);
}

TEST(LevelBombAim, WideMissPassedAbortsUnlessForced)
{
    // 400 m from the target at 130 degrees off the nose, r below 1.
    const float a = 130.0f * 0.017453292f;
    AimInput in = NorthRun(0.0f);
    in.hitPos = {-400.0f * std::sin(a), 0.0f, -400.0f * std::cos(a)};
    AimOutput out = AimStep(in);
    EXPECT_TRUE(out.abortRun);
    EXPECT_FALSE(out.releaseNow);
    in.forceRelease = true;
    out = AimStep(in);
    EXPECT_FALSE(out.abortRun);
    // Forced, a heading error over 1.5 rad early in the run releases at once.
    in = NorthRun(-300.0f);
    in.forceRelease = true;
    in.targetHdg = 1.6f;
    out = AimStep(in);
    EXPECT_TRUE(out.releaseNow);
    in.forceRelease = false;
    out = AimStep(in);
    EXPECT_TRUE(out.abortRun);
    EXPECT_FALSE(out.steer);
}

TEST(LevelBombAim, HeightGainIsFiniteAtEveryMiss)
{
    for (float miss : {240.0f, 298.0f, 299.0f, 300.0f, 2000.0f})
    {
        AimInput in = NorthRun(-miss);
        in.planeY = 900.0f;
        const AimOutput out = AimStep(in);
        EXPECT_FALSE(out.level);
        EXPECT_TRUE(std::isfinite(out.heightGain)) << miss;
        EXPECT_GE(out.heightGain, 0.1f);
        EXPECT_LE(out.heightGain, 1.0f);
    }
    AimInput in = NorthRun(-299.0f);
    EXPECT_EQ(AimStep(in).heightGain, 0.1f);  // on height
    EXPECT_TRUE(AimStep(NorthRun(-200.0f)).level);
    in.turnCircleRadius = 0.0f;
    EXPECT_TRUE(std::isfinite(AimStep(in).wantedHeading));
}

TEST(LevelBombSpacing, GapsAndSlowDown)
{
    SpacingGaps g = FindSpacingGaps(1000.0f, 5, {{800.0f, 9}});
    EXPECT_EQ(g.ahead, 200.0f);
    EXPECT_EQ(g.behind, -1.0f);
    EXPECT_NEAR(SpeedFraction(g), 0.909f, 1e-3f);
    g = FindSpacingGaps(1000.0f, 5, {{900.0f, 1}, {1030.0f, 2}, {2000.0f, 3}});
    EXPECT_EQ(g.ahead, 100.0f);
    EXPECT_EQ(g.behind, 30.0f);
    EXPECT_NEAR(SpeedFraction(g), 0.75f, 1e-5f);
    // Within 15 m the entity id decides: exactly one sees the other ahead.
    const SpacingGaps a = FindSpacingGaps(1000.0f, 5, {{1010.0f, 6}});
    const SpacingGaps b = FindSpacingGaps(1010.0f, 6, {{1000.0f, 5}});
    EXPECT_EQ(a.ahead, -1.0f);
    EXPECT_EQ(a.behind, 10.0f);
    EXPECT_EQ(b.ahead, 10.0f);
    EXPECT_EQ(b.behind, -1.0f);
    EXPECT_EQ(SpeedFraction(SpacingGaps{}), 0.0f);
    EXPECT_EQ(MaxSpeedDiff(0.7f, SpacingGaps{}), 0.7f);
    EXPECT_EQ(MaxSpeedDiff(0.7f, SpacingGaps{100.0f, -1.0f}), 0.0f);
    EXPECT_NEAR(MaxSpeedDiff(0.7f, SpacingGaps{500.0f, -1.0f}), 1.2f, 1e-5f);
    EXPECT_NEAR(MaxSpeedDiff(0.7f, SpacingGaps{500.0f, 300.0f}), 0.24f, 1e-5f);
}

TEST(LevelBombSpacing, SpeedsAndTimer)
{
    EXPECT_EQ(SpacedSpeed(126.0f, 80.0f, 0.0f), 126.0f);
    EXPECT_NEAR(SpacedSpeed(126.0f, 80.0f, 1.0f), 126.0f - 46.0f * 0.952381f, 1e-3f);
    EXPECT_EQ(CurrentSpeedFraction(126.0f, 126.0f, 80.0f), 0.0f);
    EXPECT_NEAR(CurrentSpeedFraction(80.0f, 126.0f, 80.0f), 1.05f, 1e-5f);
    EXPECT_EQ(CurrentSpeedFraction(70.0f, 100.0f, 100.0f), 0.0f);
    float timer = -0.3f;
    EXPECT_TRUE(BombRunMath::StepPeriodic(timer, 0.5f, 0.05f));  // starts negative: at once
    EXPECT_NEAR(timer, 0.15f, 1e-6f);
    EXPECT_FALSE(BombRunMath::StepPeriodic(timer, 0.5f, 0.05f));
    EXPECT_NEAR(timer, 0.1f, 1e-6f);
}

TEST(LevelBombPrepare, CountdownAndFormation)
{
    // Near and less than 70 degrees off: hold the countdown at 1 s at least.
    PrepareRelease r = PrepareCountdown(0.5f, 0.05f, {0.0f, 0.0f, -150.0f}, {0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_FALSE(r.release);
    EXPECT_EQ(r.countdown, 1.0f);
    r = PrepareCountdown(3.0f, 0.05f, {150.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_TRUE(r.release);
    r = PrepareCountdown(0.04f, 0.05f, {0.0f, 0.0f, -1500.0f}, {0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_TRUE(r.release);
    bool near = false;
    EXPECT_EQ(PrepareFormationScale(2000.0f, 1000.0f, 0.0f, near), 1.0f);
    EXPECT_FALSE(near);
    EXPECT_EQ(PrepareFormationScale(300.0f, 1000.0f, 0.0f, near), 0.0f);
    EXPECT_TRUE(near);
    EXPECT_EQ(PrepareFormationScale(300.0f, 1000.0f, 2.0f, near), 1.0f);  // leader not aligned
    EXPECT_TRUE(std::isfinite(PrepareFormationScale(300.0f, 0.0f, 0.0f, near)));
}

TEST(LevelBombGoAway, DistanceAndTurn)
{
    EXPECT_NEAR(GoAwayDistance(1500.0f, 0.0f, 1.0f, 1.1f), 1650.0f, 1e-2f);
    EXPECT_NEAR(GoAwayDistance(1500.0f, 5000.0f, 1.2f, 1.0f), 4200.0f, 1e-2f);
    EXPECT_NEAR(GoAwayTurn(2.0f, 0.0f, 1000.0f, 0.0f), 0.17453294f, 1e-6f);
    EXPECT_NEAR(GoAwayTurn(2.0f, 0.0f, 200.0f, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(GoAwayTurn(2.0f, 0.0f, 200.0f, 1.0f), 0.13962635f, 1e-6f);
    // The push softens a turn, never sharpens it.
    EXPECT_NEAR(GoAwayTurn(2.0f, 0.0f, 1000.0f, 1.0f), 0.17453294f, 1e-6f);
    EXPECT_NEAR(GoAwayTurn(2.0f, 0.0f, 1000.0f, -1.0f), 0.17453294f - 0.13962635f, 1e-6f);
}

TEST(LevelBombStates, ChoiceFollowsTheRun)
{
    auto base = [] {
        ChoiceInput in;
        in.insideRange = true;
        in.liveTarget = true;
        in.runState = 1;
        return in;
    };
    struct Case
    {
        const char* what;
        ChoiceInput in;
        State expect;
    };
    std::vector<Case> cases;
    ChoiceInput in = base();
    cases.push_back({"leader in range aims", in, State::Aim});
    in.insideRange = false;
    cases.push_back({"leader out of range moves", in, State::MoveTo});
    in.runState = 2;
    cases.push_back({"ordered run", in, State::AttackRun});
    in = base();
    in.leader = false;
    in.runState = 0;
    in.current = State::Follow;
    cases.push_back({"wingman prepares", in, State::Prepare});
    in.current = State::Prepare;
    in.releaseCountdown = 2.0f;
    in.runState = 1;
    cases.push_back({"armed wingman waits", in, State::Prepare});
    in.released = true;
    cases.push_back({"released wingman", in, State::Release});
    in = base();
    in.current = State::Aim;
    in.abortRun = true;
    cases.push_back({"abort", in, State::GoAway});
    in.forceRelease = true;
    cases.push_back({"abort forced", in, State::Release});
    in = base();
    in.current = State::Release;
    in.holdTimer = -0.01f;
    cases.push_back({"drop over", in, State::GoAway});
    in.current = State::GoAway;
    in.targetDist = 2000.0f;
    in.goAwayDist = 1900.0f;
    cases.push_back({"round again", in, State::Aim});
    in.hasOrdnance = false;
    cases.push_back({"empty stays away", in, State::GoAway});
    in = base();
    in.current = State::Aim;
    in.safeToFinish = true;
    cases.push_back({"safe to finish", in, State::GoAway});
    in.current = State::MoveTo;
    in.bombing = true;
    cases.push_back({"already dropping", in, State::Release});
    for (const Case& c : cases)
        EXPECT_EQ(ChooseState(c.in), c.expect) << c.what;
    EXPECT_EQ(WantedBayDoor(State::MoveTo, true), 1);
    EXPECT_EQ(WantedBayDoor(State::Aim, true), 2);
    EXPECT_EQ(WantedBayDoor(State::Aim, false), 0);
    EXPECT_STREQ(StateName(State::Release), "LevelBomb/release");
}

TEST(LevelBombClosedLoop, OneBombLandsWithinOneDecisionPeriodsTravel)
{
    // A plane level at h and V over a still target; each decision predicts with the fall time
    // (as the plane computes it, plus 0.15 s), aims, and the release state triggers on the next
    // decision. The bomb then falls on its own, keeping the plane's horizontal velocity.
    const float dt = 0.15f;
    for (float h : {600.0f, 1000.0f, 1800.0f})
        for (float v : {70.0f, 110.0f, 150.0f})
        {
            Orn::cVector3 p{0.0f, h, -6000.0f};
            const Orn::cVector3 vel{0.0f, 0.0f, v};
            const Orn::cVector3 target{0.0f, 0.0f, 0.0f};
            bool releaseNow = false;
            bool released = false;
            float landedZ = 0.0f;
            for (int step = 0; step < 2000 && !released; ++step)
            {
                if (releaseNow)
                {
                    // Fall with a small step: y'' = -g from the plane's velocity.
                    Orn::cVector3 b = p;
                    float vy = 0.0f;
                    const float sub = 0.001f;
                    while (b.y > 0.0f)
                    {
                        vy -= 9.81f * sub;
                        b.y += vy * sub;
                        b.z += v * sub;
                    }
                    landedZ = b.z;
                    released = true;
                    break;
                }
                const float fall = std::sqrt(19.62f * (p.y - target.y)) * 0.10193679f + 0.15f;
                AimInput in = NorthRun(0.0f);
                in.hitPos = PredictImpact(p, vel, target.y, fall, 0.0f, false, {});
                in.planeY = p.y;
                in.attackAlt = h;
                const AimOutput out = AimStep(in);
                ASSERT_FALSE(out.abortRun) << h << " " << v;
                releaseNow = out.releaseNow;
                p = p + vel * dt;
            }
            ASSERT_TRUE(released) << h << " " << v;
            EXPECT_LE(std::fabs(landedZ - target.z), v * dt + 1.0f) << h << " " << v;
        }
}

}  // namespace LevelBombMathTests
