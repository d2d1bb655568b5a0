#include "MPilotBotCmdTorpedo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TorpedoMathTests
{
using namespace PilotBotCmd::Torpedo;

namespace
{
constexpr float kDeg = 0.017453292f;

// Open sea with one round island: heights inside the circle, a ground hit for any line
// crossing it.
class IslandGround : public SurveyGround
{
public:
    IslandGround(float x, float z, float radius) : mX(x), mZ(z), mR(radius) {}
    float HeightAt(float x, float z) const override
    {
        return std::hypot(x - mX, z - mZ) < mR ? 200.0f : -20.0f;
    }
    bool GroundHit(float x0, float z0, float x1, float z1) const override
    {
        // Closest approach of the segment to the island's centre.
        const float dx = x1 - x0;
        const float dz = z1 - z0;
        const float len2 = dx * dx + dz * dz;
        float t = len2 > 0.0f ? ((mX - x0) * dx + (mZ - z0) * dz) / len2 : 0.0f;
        t = std::fmin(std::fmax(t, 0.0f), 1.0f);
        return std::hypot(x0 + t * dx - mX, z0 + t * dz - mZ) < mR;
    }

private:
    float mX;
    float mZ;
    float mR;
};

TorpedoAimInput LinedUp()
{
    TorpedoAimInput in;
    in.heading = 0.0f;
    in.targetHdg = 0.3f;  // a = 0.3
    in.releaseDist = 500.0f;
    in.targetDist = 450.0f;
    in.v = 1.0f;
    in.courseDiff = 90.0f * kDeg;
    in.height = 20.0f;
    in.minHeight = 20.0f;
    in.roll = 0.2f;
    in.pitch = 0.0f;
    in.fallDist = 100.0f;
    in.speed = 60.0f;
    in.maxTorpSpeed = 80.0f;
    return in;
}
}  // namespace

TEST(TorpedoData, RunTimeAndRatio)
{
    const float f = 2.0f;
    const RunTime a = TorpedoRunTime(60.0f, f, 20.0f, 60.0f * f + 10.0f, 0.0f);
    EXPECT_NEAR(a.fallDist, 120.0f, 1e-4f);
    EXPECT_NEAR(a.time, f + 0.25f, 1e-4f);
    const RunTime b = TorpedoRunTime(60.0f, f, 20.0f, 60.0f * f + 220.0f, 0.0f);
    EXPECT_NEAR(b.time, f + 10.5f, 1e-4f);
    EXPECT_NEAR(TorpedoRunTime(60.0f, f, 20.0f, 50.0f, 0.0f).time, f, 1e-6f);  // lands past the aim point
    EXPECT_EQ(TorpedoRunTime(60.0f, f, 20.0f, 50.0f, -5.0f).time, 0.0f);
    // No running speed and no torpedo answer finite times.
    EXPECT_TRUE(std::isfinite(TorpedoRunTime(60.0f, f, 0.0f, 1000.0f, 0.0f).time));
    EXPECT_NEAR(TorpedoRunTime(60.0f, f, 3.4028235e38f, 1000.0f, 0.0f).time, f, 1e-4f);
    EXPECT_NEAR(ReleaseRatio(1000.0f, 400.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(ReleaseRatio(1000.0f, 700.0f), 1000.0f / 700.0f, 1e-5f);
    EXPECT_NEAR(ReleaseRatio(300.0f, 400.0f), 0.75f, 1e-6f);
    EXPECT_TRUE(std::isfinite(ReleaseRatio(300.0f, 0.0f)));
    EXPECT_EQ(ReleaseDist(15.0f, 400.0f, 800.0f), 400.0f);
    EXPECT_EQ(ReleaseDist(14.9f, 400.0f, 800.0f), 800.0f);
}

TEST(TorpedoData, CapsLeadAndRange)
{
    float nearDist = 500.0f;
    float farDist = 800.0f;
    CapReleaseDists(300.0f, nearDist, farDist);
    EXPECT_NEAR(nearDist, 187.5f, 1e-4f);
    EXPECT_EQ(farDist, 300.0f);
    CapReleaseDists(9999.0f, nearDist, farDist);
    EXPECT_EQ(farDist, 300.0f);
    EXPECT_EQ(TorpedoLeadTime(20000.0f, 500.0f, 60.0f, 60.0f, 10.0f), 30.0f);
    EXPECT_NEAR(TorpedoLeadTime(1100.0f, 500.0f, 60.0f, 60.0f, 10.0f), 20.0f, 1e-4f);
    EXPECT_EQ(TorpedoLeadTime(100.0f, 500.0f, 60.0f, 60.0f, 0.0f), 0.0f);
    EXPECT_EQ(TorpedoLeadTime(1000.0f, 500.0f, 0.0f, 0.0f, 1.0f), 30.0f);
    EXPECT_TRUE(TorpedoInsideRange(true, 1090.0f, 1000.0f, false));
    EXPECT_FALSE(TorpedoInsideRange(true, 1110.0f, 1000.0f, false));
    EXPECT_TRUE(TorpedoInsideRange(true, 1e6f, 1000.0f, true));
}

TEST(TorpedoSectors, TurnsTowardsTheNearestClearSide)
{
    bool clear[kSectors + 1];
    for (bool& c : clear)
        c = true;
    for (int i = 10; i <= 20; ++i)
        clear[i] = false;
    const int count = kSectors - 11;
    SectorChoice c = ChooseSector(15.5f * 10.0f * kDeg, clear, count);
    EXPECT_EQ(c.planeSector, 15);
    EXPECT_EQ(c.stepsUp, 5);
    EXPECT_EQ(c.stepsDown, 6);
    EXPECT_NEAR(c.offset, -0.8726647f, 1e-5f);
    c = ChooseSector(14.5f * 10.0f * kDeg, clear, count);
    EXPECT_EQ(c.stepsUp, 6);
    EXPECT_EQ(c.stepsDown, 5);
    EXPECT_NEAR(c.offset, 0.8726647f, 1e-5f);
    // A clear sector: no turn; a blocked upward neighbour still counts as a correction case.
    c = ChooseSector(5.5f * 10.0f * kDeg, clear, count);
    EXPECT_TRUE(c.noCorrection);
    c = ChooseSector(9.5f * 10.0f * kDeg, clear, count);
    EXPECT_EQ(c.offset, 0.0f);
    EXPECT_FALSE(c.noCorrection);
    // All clear or none: no correction.
    EXPECT_TRUE(ChooseSector(1.0f, clear, kSectors).noCorrection);
    EXPECT_TRUE(ChooseSector(1.0f, clear, 0).noCorrection);
    // Wrapping from 35 to 0.
    for (bool& s : clear)
        s = true;
    clear[35] = clear[0] = clear[1] = false;
    c = ChooseSector(0.5f * 10.0f * kDeg, clear, kSectors - 3);
    EXPECT_EQ(c.stepsUp, 1);
    EXPECT_EQ(c.stepsDown, 2);
}

TEST(TorpedoSectors, AnIslandBlocksTheSectorsBehindIt)
{
    // An island 300 m east of the target (bearing 90 degrees, sector 9).
    const IslandGround ground(300.0f, 0.0f, 80.0f);
    bool clear[kSectors + 1];
    const int n = SurveyWithRetries(0.0f, 0.0f, 2000.0f, 3000.0f, ground, clear);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, kSectors);
    EXPECT_FALSE(clear[9]);
    EXPECT_TRUE(clear[27]);  // the far side is open sea
    EXPECT_TRUE(clear[0]);
    EXPECT_EQ(clear[36], clear[0]);
    // Open sea: every side clear.
    const IslandGround sea(1e6f, 1e6f, 1.0f);
    EXPECT_EQ(SurveyWithRetries(0.0f, 0.0f, 2000.0f, 3000.0f, sea, clear), kSectors);
    // Land all round: the search gives up.
    const IslandGround land(0.0f, 0.0f, 1e6f);
    EXPECT_EQ(SurveyWithRetries(0.0f, 0.0f, 2000.0f, 3000.0f, land, clear), 0);
}

TEST(TorpedoAim, DropFactorsAndLimits)
{
    EXPECT_NEAR(DropFactor(0.6f, 90.0f * kDeg), 1.0f, 1e-5f);
    EXPECT_NEAR(DropFactor(0.6f, 0.0f), 0.6f, 1e-5f);
    EXPECT_NEAR(DropFactor(0.6f, 180.0f * kDeg), 0.6f, 1e-5f);
    EXPECT_NEAR(DropFactor(0.6f, 45.0f * kDeg), 0.834f, 1e-3f);
    EXPECT_NEAR(AlignmentLimit(0.5f), 68.0f * kDeg, 1e-4f);
    EXPECT_NEAR(AlignmentLimit(1.2f), 32.5f * kDeg, 1e-4f);
    EXPECT_NEAR(AlignmentLimit(2.0f), 15.0f * kDeg, 1e-4f);
    EXPECT_EQ(DropHeightLimit(1.0f), 25.0f);
    EXPECT_EQ(DropHeightLimit(0.4f), 40.0f);
}

TEST(TorpedoAim, ReleaseNeedsHeightAttitudeWaterAndSpeed)
{
    struct Case
    {
        const char* what;
        float height;
        float roll;
        bool overWater;
        float speed;
        bool active;
        bool release;
    };
    const Case cases[] = {
        {"lined up", 20.0f, 0.2f, true, 60.0f, false, true},
        {"too high", 26.0f, 0.2f, true, 60.0f, false, false},
        {"banked", 20.0f, 0.8f, true, 60.0f, false, false},
        {"over land", 20.0f, 0.2f, false, 60.0f, false, false},
        {"too fast", 20.0f, 0.2f, true, 81.0f, false, false},
        {"already releasing", 20.0f, 0.2f, true, 60.0f, true, false},
    };
    for (const Case& c : cases)
    {
        TorpedoAimInput in = LinedUp();
        in.height = c.height;
        in.roll = c.roll;
        in.overWater = c.overWater;
        in.speed = c.speed;
        in.sequencerActive = c.active;
        const TorpedoAimOutput out = TorpedoAimStep(in);
        EXPECT_EQ(out.startRelease, c.release) << c.what;
        EXPECT_FALSE(out.abortRun) << c.what;
    }
    // Too fast near the drop: hold the drop speed.
    TorpedoAimInput in = LinedUp();
    in.speed = 90.0f;
    EXPECT_TRUE(TorpedoAimStep(in).holdDropSpeed);
    in.targetDist = 2000.0f;
    in.v = 4.0f;
    EXPECT_FALSE(TorpedoAimStep(in).holdDropSpeed);
}

TEST(TorpedoAim, BayDoorsAbortAndBank)
{
    TorpedoAimInput in = LinedUp();
    in.targetDist = 699.0f;
    in.v = 1.4f;
    EXPECT_TRUE(TorpedoAimStep(in).bayDoor);
    in.targetDist = 701.0f;
    EXPECT_FALSE(TorpedoAimStep(in).bayDoor);
    // 120 m above the minimum at 200 m inside the release distance: abort when nearly straight.
    in = LinedUp();
    in.targetDist = 200.0f;
    in.v = 0.4f;
    in.height = 140.0f;
    in.targetHdg = 0.05f;
    EXPECT_TRUE(TorpedoAimStep(in).abortRun);
    in.targetHdg = 0.2f;
    EXPECT_FALSE(TorpedoAimStep(in).abortRun);
    // No width: the lowest bank factor instead of a division by zero.
    in = LinedUp();
    in.width = 0.0f;
    const TorpedoAimOutput out = TorpedoAimStep(in);
    EXPECT_TRUE(std::isfinite(out.maxBank));
    EXPECT_GT(out.maxBank, 0.0f);
    in.pitchSpd = 0.0f;
    in.pitch = -0.5f;
    EXPECT_TRUE(std::isfinite(TorpedoAimStep(in).wantedPitch));
}

TEST(TorpedoPrepare, WindowReleases)
{
    PrepareWindow w = PrepareWindowStep(4.0f, 0.05f, 1.0f, 0.1f, 0.0f);
    EXPECT_TRUE(w.release);
    EXPECT_TRUE(w.closed);
    w = PrepareWindowStep(4.0f, 0.05f, 3.0f, 0.1f, 0.0f);
    EXPECT_TRUE(w.release);
    EXPECT_FALSE(w.closed);
    w = PrepareWindowStep(4.0f, 0.05f, 2.0f, 0.1f, 0.0f);
    EXPECT_FALSE(w.release);
    EXPECT_FALSE(w.wingsLevel);
    w = PrepareWindowStep(0.9f, 0.05f, 2.0f, 0.1f, 0.0f);
    EXPECT_TRUE(w.wingsLevel);
    EXPECT_TRUE(PrepareWindowStep(0.04f, 0.05f, 1.5f, 0.6f, 0.0f).release);
    EXPECT_FALSE(PrepareWindowStep(0.04f, 0.05f, 1.5f, 0.9f, 0.0f).release);
    EXPECT_FALSE(PrepareWindowStep(0.04f, 0.05f, 2.0f, 0.0f, 0.0f).release);
    EXPECT_TRUE(PrepareWindowStep(0.04f, 0.05f, 2.0f, 0.0f, 0.0f).closed);
}

TEST(TorpedoPrepare, FormationSpreadsAsTheLeaderCloses)
{
    TorpedoFormation f = FormationSpread(200.0f, 2.0f, 0.0f);
    EXPECT_TRUE(f.active);
    EXPECT_NEAR(f.scale, 1.929f, 1e-3f);
    f = FormationSpread(300.0f, 2.0f, 0.0f);
    EXPECT_FALSE(f.active);
    EXPECT_EQ(f.scale, 1.0f);
    f = FormationSpread(100.0f, 4.0f, 0.0f);
    EXPECT_EQ(f.scale, 1.0f);
    f = FormationSpread(150.0f, 1.8f, 1.0f);  // leader turned away
    EXPECT_EQ(f.scale, 1.0f);
}

TEST(TorpedoRun, AttackRunOffsetAndGain)
{
    const Orn::cVector3 none{0.0f, 0.0f, 0.0f};
    EXPECT_EQ(AttackRunOffset(none, none, 4000.0f, 1000.0f, 0.3f), 0.0f);
    EXPECT_NEAR(AttackRunOffset(none, none, 500.0f, 1000.0f, 0.3f), 0.9f, 1e-5f);
    EXPECT_NEAR(AttackRunOffset(none, none, 500.0f, 1000.0f, 0.6f), 1.2f, 1e-5f);
    EXPECT_NEAR(AttackRunGlideGain(100.0f, 3000.0f), 0.5f, 1e-5f);
    EXPECT_TRUE(std::isfinite(AttackRunOffset(none, none, 500.0f, 0.0f, 0.3f)));
}

TEST(TorpedoGoAway, SpacingClampAndWeave)
{
    const Orn::cVector3 none{0.0f, 0.0f, 0.0f};
    EXPECT_NEAR(GoAwaySpacingClamp(2.0f, 0.0f, none, none), 0.5235988f, 1e-6f);
    EXPECT_NEAR(GoAwaySpacingClamp(-2.0f, 0.0f, none, none), -0.5235988f, 1e-6f);
    // A mate crowding from the side the turn goes to reduces it.
    const Orn::cVector3 one{1.0f, 1.0f, 1.0f};
    EXPECT_NEAR(GoAwaySpacingClamp(2.0f, 0.0f, {1.0f, 0.0f, 0.0f}, one), 0.5235988f - 0.69813174f, 1e-5f);
    EXPECT_NEAR(GoAwaySpacingClamp(2.0f, 0.0f, {-1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}), 0.5235988f, 1e-6f);

    Weave w;
    StartWeave(w, 4.0f, 10.0f);
    EXPECT_NEAR(WeaveRoll(w, 1.0f), -1.2f, 1e-6f);
    EXPECT_NEAR(WeaveRoll(w, -1.0f), 1.2f, 1e-6f);
    for (int i = 0; i < 40; ++i)
        StepWeaveClock(w, 0.05f, 100.0f, 2000.0f, 100.0f, true);
    EXPECT_NEAR(WeaveRoll(w, 1.0f), 0.0f, 1e-4f);
    // A hit long after the weave ended starts a new one at once, if high enough.
    w.phase = 10.5f;
    w.timer = 50.0f;
    EXPECT_TRUE(StepWeaveClock(w, 0.05f, 3000.0f, 2000.0f, 0.5f, true));
    w.timer = 50.0f;
    EXPECT_FALSE(StepWeaveClock(w, 0.05f, 3000.0f, 2000.0f, 0.5f, false));
}

TEST(TorpedoStates, ChoiceFollowsTheRun)
{
    struct Case
    {
        const char* what;
        ChoiceInput in;
        State expect;
    };
    std::vector<Case> cases;
    ChoiceInput in;
    in.hasTarget = true;
    in.runState = 1;
    in.attackDist = 1000.0f;
    in.targetDist = 2100.0f;
    cases.push_back({"leader at 2.1", in, State::AttackRun});
    in.targetDist = 2300.0f;
    cases.push_back({"leader at 2.3", in, State::MoveTo});
    in.targetDist = 2100.0f;
    in.leader = false;
    cases.push_back({"wingman at 2.1", in, State::Follow});
    in.leader = true;
    in.runState = 0;
    in.current = State::Aim;
    cases.push_back({"run state 0 prepares", in, State::Prepare});
    in.runState = 1;
    in.insideRange = true;
    in.hasTorpedo = false;
    cases.push_back({"torpedo gone", in, State::GoAway});
    in.hasTorpedo = true;
    cases.push_back({"still aiming", in, State::Aim});
    in.current = State::GoAway;
    in.reload = true;
    in.hasTorpedo = false;
    in.goAwayDist = 2000.0f;
    in.targetDist = 5000.0f;
    cases.push_back({"reloading keeps going away", in, State::GoAway});
    in.hasTorpedo = true;
    in.targetDist = 801.0f;
    cases.push_back({"reloaded turns in at 0.4", in, State::Aim});
    in.reload = false;
    in.hasTorpedo = false;
    in.targetDist = 2001.0f;
    cases.push_back({"empty ends", in, State::Done});
    in.current = State::Done;
    cases.push_back({"done stays", in, State::Done});
    for (const Case& c : cases)
        EXPECT_EQ(ChooseState(c.in), c.expect) << c.what;
    EXPECT_STREQ(StateName(State::AttackRun), "torpedo/attackrun");
    EXPECT_EQ(WantedBayDoor(State::Follow, true), 1);
    EXPECT_EQ(WantedBayDoor(State::Aim, true), 2);
}

}  // namespace TorpedoMathTests
