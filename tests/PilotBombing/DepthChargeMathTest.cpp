#include "MPilotBotCmdDepthCharge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace DepthChargeMathTests
{
using namespace PilotBotCmd::DepthCharge;

namespace
{
ChargeAimInput Pass(float along, float window)
{
    ChargeAimInput in;
    in.along = along;
    in.window = window;
    in.planeY = 60.0f;
    in.aimAlt = 50.0f;
    in.attackSpeed = 70.0f;
    in.travelSpeed = 90.0f;
    in.levelSpeed = 60.0f;
    in.releaseTimer = -0.01f;
    return in;
}
}  // namespace

TEST(DepthChargeTracking, DropTimeLeadAndRange)
{
    EXPECT_NEAR(DropTime(3.0f, -50.0f), 4.15f, 1e-5f);
    EXPECT_NEAR(DropTime(0.0f, 0.0f), 0.15f, 1e-6f);
    EXPECT_NEAR(DropTime(3.0f, 2.0f), 3.15f, 1e-6f);
    EXPECT_NEAR(ChargeLeadTime(1000.0f, 100.0f, 0.5f), 10.5f, 1e-5f);
    EXPECT_NEAR(ChargeLeadTime(1000.0f, 0.0f, 0.0f), 20.0f, 1e-5f);  // zero speed divides by 1
    EXPECT_EQ(ChargeLeadTime(10.0f, 100.0f, -5.0f), 0.0f);
    EXPECT_TRUE(ChargeInsideRange(false, 999.0f, 900.0f, false));
    EXPECT_FALSE(ChargeInsideRange(false, 1000.0f, 900.0f, false));
    EXPECT_TRUE(ChargeInsideRange(true, 5000.0f, 900.0f, true));
    EXPECT_FALSE(EmptyInsideRange(true, 950.0f, 100.0f, 900.0f));  // wingman of a distant leader
    EXPECT_TRUE(EmptyInsideRange(false, 0.0f, 899.0f, 900.0f));     // the leader itself
    EXPECT_FALSE(EmptyInsideRange(false, 0.0f, 950.0f, 900.0f));
    EXPECT_NEAR(HalfStickLength(1, 80.0f), 20.0f, 1e-5f);
    EXPECT_NEAR(HalfStickLength(10, 80.0f), 160.0f, 1e-4f);
}

TEST(DepthChargeTracking, LostContactCountsOnlyWithin1500)
{
    float lost = 5.0f;
    EXPECT_FALSE(StepLostContact(false, 1600.0f, 20.0f, 0.5f, lost));
    EXPECT_EQ(lost, 5.0f);
    EXPECT_FALSE(StepLostContact(false, 1400.0f, 20.0f, 0.5f, lost));
    EXPECT_EQ(lost, 5.5f);
    lost = 19.9f;
    EXPECT_TRUE(StepLostContact(false, 1400.0f, 20.0f, 0.5f, lost));
    EXPECT_FALSE(StepLostContact(true, 1400.0f, 20.0f, 0.5f, lost));
    EXPECT_EQ(lost, 0.0f);
}

TEST(DepthChargeTracking, AlongTrackPinsInsideTheWindow)
{
    // 30 m short with a 50 m half stick: pinned at 49, creep 5 * dt.
    AlongTrack a = StepAlongTrack(30.0f, 0.0f, 50.0f, 800.0f, 0.0f, 0.1f);
    EXPECT_EQ(a.dist, 49.0f);
    EXPECT_NEAR(a.creep, 0.5f, 1e-6f);
    a = StepAlongTrack(30.0f, 0.0f, 50.0f, 800.0f, a.creep, 0.1f);
    EXPECT_NEAR(a.creep, 1.0f, 1e-6f);
    // Far off: the full distance, creep reset.
    a = StepAlongTrack(61.0f, 0.0f, 50.0f, 800.0f, 3.0f, 0.1f);
    EXPECT_EQ(a.dist, 800.0f);
    EXPECT_EQ(a.creep, 0.0f);
    // Close but beyond the half stick along the track.
    a = StepAlongTrack(55.0f, 0.0f, 50.0f, 800.0f, 3.0f, 0.1f);
    EXPECT_NEAR(a.dist, 55.0f, 1e-4f);
    EXPECT_EQ(a.creep, 0.0f);
}

TEST(DepthChargeAim, DoorsOpenAndReleaseInsideTheWindow)
{
    const float w = 40.0f;
    ChargeAimOutput out = ChargeAimStep(Pass(199.0f + w, w));
    EXPECT_TRUE(out.bayDoor);
    EXPECT_EQ(out.avoidFlag, 3);
    EXPECT_FALSE(out.release);
    out = ChargeAimStep(Pass(200.0f + w, w));
    EXPECT_FALSE(out.bayDoor);
    EXPECT_EQ(out.avoidFlag, -1);
    out = ChargeAimStep(Pass(w - 1.0f, w));
    EXPECT_TRUE(out.release);
    ChargeAimInput in = Pass(w - 1.0f, w);
    in.planeY = in.aimAlt + 160.0f;  // too high
    EXPECT_FALSE(ChargeAimStep(in).release);
    in = Pass(w - 1.0f, w);
    in.releaseTimer = 0.1f;
    EXPECT_FALSE(ChargeAimStep(in).release);
    in = Pass(w - 1.0f, w);
    in.liveTarget = false;
    EXPECT_FALSE(ChargeAimStep(in).release);
    in = Pass(300.0f, w);
    in.targetHeadingError = 1.6f;
    EXPECT_TRUE(ChargeAimStep(in).overshot);
    in.targetHeadingError = -1.6f;
    EXPECT_FALSE(ChargeAimStep(in).overshot);
    float box = 0.0f;
    float pad = 0.0f;
    ChargeAimBox(0.0f, box, pad);
    EXPECT_EQ(box, 80.0f);
    EXPECT_EQ(pad, 32.0f);
    ChargeAimBox(1000.0f, box, pad);
    EXPECT_EQ(box, 200.0f);
    EXPECT_EQ(pad, 80.0f);
}

TEST(DepthChargeAim, AStickStraddlesTheTarget)
{
    // A plane at 70 m/s passing over a still target, a charge every 0.4 s once inside the
    // window: the stick's impacts lie on both sides of the target within one interval's travel.
    const float speed = 70.0f;
    const float dt = 0.05f;
    const float half = HalfStickLength(6, speed);
    float impactShort = 400.0f;  // impact point short of the target
    float creep = 0.0f;
    float timer = 0.0f;
    int charges = 6;
    float first = 0.0f;
    float last = 0.0f;
    for (int step = 0; step < 400 && charges > 0; ++step)
    {
        const float d = std::fabs(impactShort);
        const float err = impactShort >= 0.0f ? 0.0f : 3.14159265f;
        const AlongTrack a = StepAlongTrack(d, err, half, 400.0f, creep, dt);
        creep = a.creep;
        timer -= dt;
        ChargeAimInput in = Pass(a.dist, half + creep);
        in.releaseTimer = timer;
        if (ChargeAimStep(in).release)
        {
            const float landed = -impactShort;  // beyond the target is positive
            if (charges == 6)
                first = landed;
            last = landed;
            --charges;
            timer = 0.4f;
        }
        impactShort -= speed * dt;
    }
    EXPECT_EQ(charges, 0);
    EXPECT_LT(first, 0.0f);
    EXPECT_GT(last, 0.0f);
    EXPECT_LT(-first, half + speed * 0.45f);
    EXPECT_LT(last, half + speed * 0.45f + speed * dt);
}

TEST(DepthChargePrepare, ReleaseAndFormation)
{
    ChargeRelease r = PrepareReleaseStep(2.0f, 0.05f, 300.0f, 50.0f, 0.2f);
    EXPECT_FALSE(r.release);
    EXPECT_TRUE(r.steer);
    r = PrepareReleaseStep(2.0f, 0.05f, 500.0f, 50.0f, 0.2f);  // far short: at once
    EXPECT_TRUE(r.release);
    EXPECT_EQ(r.timer, -1.0f);
    EXPECT_TRUE(PrepareReleaseStep(2.0f, 0.05f, 40.0f, 50.0f, 0.2f).release);
    EXPECT_TRUE(PrepareReleaseStep(2.0f, 0.05f, 300.0f, 50.0f, 1.6f).release);
    EXPECT_TRUE(PrepareReleaseStep(0.04f, 0.05f, 300.0f, 50.0f, 0.2f).release);
    // Leader at 350 m straight at the target: 1 at r = 1.1, 0 at r = 0.4.
    const float span = (1000.0f + 300.0f) * 1.0f * (1.0f - 100.0f * 0.0066000004f);
    EXPECT_NEAR(ChargeFormationScale(350.0f, 0.0f, 1.1f * span, 1000.0f, 300.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(ChargeFormationScale(350.0f, 0.0f, 0.4f * span, 1000.0f, 300.0f), 0.0f, 1e-4f);
    EXPECT_EQ(ChargeFormationScale(401.0f, 0.0f, 0.0f, 1000.0f, 300.0f), 1.0f);
    EXPECT_TRUE(std::isfinite(ChargeFormationScale(350.0f, 0.0f, 10.0f, 0.0f, 0.0f)));
}

TEST(DepthChargeStates, TurnInAndGoAway)
{
    EXPECT_NEAR(TurnToRoll(0.3f, 0.8f, false), -1.04f, 1e-5f);
    EXPECT_NEAR(TurnToRoll(-0.3f, 0.8f, true), 0.88f, 1e-5f);
    const Orn::cVector3 none{0.0f, 0.0f, 0.0f};
    const float deg40 = 40.0f * 0.017453292f;
    EXPECT_NEAR(ChargeGoAwayHeading(deg40, 0.0f, none, none), 0.43633235f, 1e-6f);
    EXPECT_NEAR(ChargeGoAwayHeading(deg40, 0.0f, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}), 0.43633235f - 0.5235988f,
                1e-5f);
}

TEST(DepthChargeStates, ChoiceFollowsTheRun)
{
    struct Case
    {
        const char* what;
        ChoiceInput in;
        State expect;
    };
    std::vector<Case> cases;
    ChoiceInput in;
    in.leader = false;
    in.runState = 2;
    in.hasTarget = true;
    cases.push_back({"wingman joins an ordered run", in, State::AttackRun});
    in.insideRange = true;
    cases.push_back({"in range turns in", in, State::TurnTo});
    in.runState = 0;
    cases.push_back({"undecided prepares", in, State::Prepare});
    in.runState = 1;
    in.current = State::Aim;
    in.hasCharges = false;
    cases.push_back({"last charge gone", in, State::Leave});
    in.current = State::Leave;
    in.leaveTimer = -0.1f;
    cases.push_back({"climbed out", in, State::GoAway});
    in.current = State::GoAway;
    in.goAwayDist = 600.0f;
    in.targetDist = 700.0f;
    cases.push_back({"away and empty", in, State::Done});
    in.reload = true;
    cases.push_back({"reloading waits", in, State::GoAway});
    in.hasCharges = true;
    in.targetDist = 450.0f;
    cases.push_back({"reloaded turns in 200 m sooner", in, State::TurnTo});
    in.current = State::TurnTo;
    in.targetHeadingError = 0.4f;
    cases.push_back({"lined up", in, State::Aim});
    in.targetHeadingError = 1.0f;
    in.startDist = 1000.0f;
    in.targetDist = 400.0f;
    cases.push_back({"too close to turn in", in, State::GoAway});
    for (const Case& c : cases)
        EXPECT_EQ(ChooseState(c.in), c.expect) << c.what;
    EXPECT_STREQ(StateName(State::Count), "undefined state name");
    EXPECT_EQ(WantedBayDoor(State::Done, true), 2);
    EXPECT_EQ(WantedBayDoor(State::Follow, true), 1);
}

}  // namespace DepthChargeMathTests
