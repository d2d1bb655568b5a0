// The submarine attack and kamikaze states on real hulls: when the attack turns from
// approaching to firing runs and back, the thrust and heading of a run, the depth and
// periscope it asks of the boat, and the kamikaze's pursuit and final run.
#include "NavShipFixture.h"
#include "NavigatorKamikaze.h"
#include "NavigatorShipAttack.h"
#include "SubmarinePeriscopeHandler.h"
#include "ShipPhysics.h"

#include <gtest/gtest.h>

#include <cmath>

using NavigatorBot::Controller;
using NavigatorBot::PathFinder;
using NavigatorBot::SNS_AttackSubState_Fire;
using NavigatorBot::SNS_Kamikaze;
using NavigatorBot::SNS_ShipAttack;
using NavigatorBot::SubmarineLink;
using Orn::cVector2;

namespace
{

constexpr float kAtPi = 3.14159265f;

// The boat the attack sees through the submarine link.
struct BoatDouble
{
    int depthLevel = -1;
    int targetDepthLevel = 0;
    int periscope = 0;
    bool hasPeriscope = true;
    float periscopeLevel = -10.0f;
    int forwardLoaded = 0;
    int backLoaded = 0;
    float fireDist = -1.0f;
};
BoatDouble gBoat;

SubmarineLink BoatLink()
{
    SubmarineLink l;
    l.setDepthLevel = [](MShip&, int level) { gBoat.depthLevel = level; };
    l.targetDepthLevel = [](const MShip&) { return gBoat.targetDepthLevel; };
    l.periscopeState = [](const MShip&) { return gBoat.periscope; };
    l.setPeriscopeState = [](MShip&, int state) { gBoat.periscope = state; };
    l.hasPeriscope = [](const MShip&) { return gBoat.hasPeriscope; };
    l.periscopeLevel = [](const MShip&) { return gBoat.periscopeLevel; };
    l.loadedTubes = [](const MShip&, bool forward, float) { return forward ? gBoat.forwardLoaded : gBoat.backLoaded; };
    l.reloadTime = [](const MShip&, bool) { return 3600.0f; };
    l.slowestTorpedoSpeed = [](const MShip&) { return 40.0f; };
    l.fireDist = [](const MShip&, const SGameEntity&) { return gBoat.fireDist; };
    return l;
}

struct AttackStateTest : ShipsTest::NavShipFixture
{
    void SetUp() override
    {
        NavShipFixture::SetUp();
        gBoat = BoatDouble();
        SNS_ShipAttack::sLink = BoatLink();
    }
    void TearDown() override
    {
        SNS_ShipAttack::sLink = SubmarineLink();
        NavShipFixture::TearDown();
    }
    // The attacker at the origin heading along +z, and its target at a surface distance d
    // (both hulls 100 m long) in the given direction.
    MShip* Attack(float d, float bearing = 0.0f)
    {
        attacker = Make({0, 0});
        const float centre = d + 100.0f;
        target = Make({centre * std::sin(bearing), centre * std::cos(bearing)});
        Nav(attacker)->mData.targetEntity = target;
        return attacker;
    }
    SNS_ShipAttack& Sub() { return *Nav(attacker)->mSubAttack; }
    Controller& Ctl() { return Nav(attacker)->mData.controller; }
    // A fire run with a fixed band: inner 200, outer 800.
    void StartRun(bool closing)
    {
        Sub().mFsm.changeState(&Sub().mFire);
        Sub().mFire.mInner = 200.0f;
        Sub().mFire.mOuter = 800.0f;
        Sub().mFire.mClosing = closing;
        Sub().mFire.mToggleTimer = 0.0f;
    }

    MShip* attacker = nullptr;
    MShip* target = nullptr;
};

} // namespace

TEST_F(AttackStateTest, FiringRunsStartAndEndAtTheGunnersDistance)
{
    struct Case
    {
        float fireDist; // negative: no torpedo gunner
        float d;
        bool firing;    // the sub-state before the check
        bool firesAfter;
    };
    const Case kCases[] = {
        {1000.0f, 1140.0f, false, true}, {1000.0f, 1160.0f, false, false},
        {1000.0f, 1390.0f, true, true},  {1000.0f, 1410.0f, true, false},
        {-1.0f, 640.0f, false, true},    {-1.0f, 660.0f, false, false},
        {-1.0f, 890.0f, true, true},     {-1.0f, 910.0f, true, false},
    };
    for (const Case& k : kCases)
    {
        gBoat.fireDist = k.fireDist;
        Attack(k.d);
        SNS_ShipAttack& s = Sub();
        s.mFsm.changeState(k.firing ? static_cast<AI::State*>(&s.mFire) : &s.mApproach);
        s.mCheck.mTime = 0.0f;
        s.move(0.25f);
        EXPECT_EQ(s.mFsm.mCurrent == &s.mFire, k.firesAfter) << k.fireDist << " at " << k.d;
        // Between the one-second checks nothing changes.
        s.mFsm.changeState(&s.mApproach);
        s.move(0.25f);
        EXPECT_EQ(s.mFsm.mCurrent, &s.mApproach);
        FreeShips();
    }
}

TEST_F(AttackStateTest, ApproachRunsAtMediumDepthAlongThePath)
{
    Attack(3000.0f);
    Sub().mCheck.mTime = 5.0f;
    Sub().move(0.25f);
    EXPECT_EQ(gBoat.depthLevel, 2);
    EXPECT_EQ(Ctl().cmd.wayMode, 2);
    EXPECT_EQ(Ctl().cmd.moveTarget, Where(target));
    EXPECT_NEAR(Sub().mApproach.mDist, 3000.0f, 1e-2f);
    // Without a target the approach holds its heading and stops its engines.
    Nav(attacker)->mData.targetEntity = nullptr;
    Sub().mApproach.move(0.25f);
    EXPECT_EQ(Ctl().cmd.wayMode, 1);
    EXPECT_FALSE(Ctl().cmd.autoThrust);
    EXPECT_FLOAT_EQ(Ctl().cmd.thrustCmd, 0.0f);
}

TEST_F(AttackStateTest, AThrustReversalTakesEffectOnItsThirdStep)
{
    Attack(500.0f);
    StartRun(true);
    SNS_ShipAttack& s = Sub();
    s.mFire.move(0.25f);
    const float ahead = Ctl().cmd.thrustCmd;
    ASSERT_GT(ahead, 0.0f);
    // Running out the run asks for astern; the first two asks keep the old thrust.
    s.mFire.mClosing = false;
    s.mFire.move(0.25f);
    EXPECT_FLOAT_EQ(Ctl().cmd.thrustCmd, ahead);
    s.mFire.move(0.25f);
    EXPECT_FLOAT_EQ(Ctl().cmd.thrustCmd, ahead);
    s.mFire.move(0.25f);
    EXPECT_LT(Ctl().cmd.thrustCmd, 0.0f);
    EXPECT_FALSE(Ctl().cmd.autoThrust);
    // A single ask the other way is ignored.
    s.mFire.mClosing = true;
    s.mFire.move(0.25f);
    s.mFire.mClosing = false;
    s.mFire.move(0.25f);
    EXPECT_LT(Ctl().cmd.thrustCmd, 0.0f);
}

TEST_F(AttackStateTest, ATargetBehindTheEndInUseMakesTheBoatBackRound)
{
    Attack(500.0f, kAtPi);
    StartRun(true);
    SNS_ShipAttack& s = Sub();
    s.mFire.move(0.25f);
    // Half astern with the bow held where it points, for three seconds.
    EXPECT_FLOAT_EQ(s.mFire.mTurnHold, 3.0f);
    EXPECT_FLOAT_EQ(Ctl().cmd.thrustCmd, -0.5f);
    EXPECT_NEAR(std::fabs(AngleSub(Ctl().cmd.commandHeading, 0.0f)), 0.0f, 1e-4f);
    // Ahead of the bow no hold starts, and an old one runs down.
    FreeShips();
    Attack(500.0f);
    StartRun(true);
    Sub().mFire.mTurnHold = 1.0f;
    Sub().mFire.move(0.25f);
    EXPECT_FLOAT_EQ(Sub().mFire.mTurnHold, 0.75f);
    EXPECT_FLOAT_EQ(Ctl().cmd.thrustCmd, -0.5f);
    Sub().mFire.mTurnHold = 0.2f;
    Sub().mFire.move(0.25f);
    EXPECT_LT(Sub().mFire.mTurnHold, 0.0f);
}

TEST_F(AttackStateTest, DepthAndPeriscopeForTheShot)
{
    struct Case
    {
        float d;
        float bearing;
        int periscopeBefore;
        bool allowMaxDepth;
        int depth;
        int periscopeAfter;
    };
    const Case kCases[] = {
        // Aligned with a loaded bow tube: periscope depth, periscope up against a surface ship.
        {500.0f, 0.0f, 0, true, 1, 1},
        // A broken periscope against a surface ship: surface to fire; it stays broken.
        {500.0f, 0.0f, 2, true, 0, 2},
        // Not aligned: medium depth, periscope left as it was.
        {500.0f, kAtPi / 2.0f, 1, true, 2, 1},
        // Too close: deep, or medium when the deepest level is not allowed; periscope down.
        {30.0f, 0.0f, 1, true, 3, 0},
        {30.0f, 0.0f, 1, false, 2, 0},
    };
    for (const Case& k : kCases)
    {
        gBoat = BoatDouble();
        gBoat.forwardLoaded = 1;
        gBoat.targetDepthLevel = 1;
        gBoat.periscope = k.periscopeBefore;
        Attack(k.d, k.bearing);
        Nav(attacker)->mData.allowMaxDepth = k.allowMaxDepth;
        StartRun(true);
        Sub().mFire.mForwardLoaded = 1;
        Sub().mFire.move(0.25f);
        EXPECT_EQ(gBoat.depthLevel, k.depth) << k.d << " " << k.bearing << " " << k.periscopeBefore;
        EXPECT_EQ(gBoat.periscope, k.periscopeAfter) << k.d << " " << k.bearing << " " << k.periscopeBefore;
        FreeShips();
    }
}

TEST_F(AttackStateTest, RunsTurnAtTheirBandsAndTheEndFollowsTheLoadedTubes)
{
    Attack(150.0f);
    StartRun(true);
    SNS_AttackSubState_Fire& f = Sub().mFire;
    f.move(0.25f);
    // Inside the inner distance the run turns outward with freshly drawn distances.
    EXPECT_FALSE(f.mClosing);
    EXPECT_GE(f.mInner, 0.3f * f.mOuter - 1e-3f);
    EXPECT_LE(f.mInner, 0.5f * f.mOuter + 1e-3f);
    EXPECT_GE(f.mOuter, 0.8f * 500.0f - 1e-3f);
    EXPECT_LE(f.mOuter, 500.0f + 1e-3f);
    // A loaded stern tube with the target astern: after 5 s the stern end takes over.
    FreeShips();
    gBoat.backLoaded = 1;
    Attack(500.0f, kAtPi);
    StartRun(true);
    Sub().mFire.mToggleTimer = 5.0f;
    Sub().mFire.move(0.25f);
    EXPECT_FALSE(Sub().mFire.mUseBow);
    EXPECT_FLOAT_EQ(Sub().mFire.mToggleTimer, 0.0f);
}

TEST_F(AttackStateTest, ThePeriscopeIsUpOnlyAtPeriscopeDepthWhileAttacking)
{
    enum Who
    {
        Nobody,
        HumanHelm,
        HumanCommand,
    };
    struct Case
    {
        int depthLevel;
        float periscopeLevel;
        bool attacking;
        Who who;
        int before;
        int after;
    };
    const Case kCases[] = {
        {1, 1.0f, true, Nobody, 0, 1},
        {2, 1.0f, true, Nobody, 1, 0},      // not at periscope depth
        {1, -10.0f, true, Nobody, 1, 0},    // too far from the periscope level
        {1, 1.0f, false, Nobody, 1, 0},     // cruising
        {1, 1.0f, false, HumanHelm, 1, 1},  // the helmsman keeps his
        {1, 1.0f, false, HumanCommand, 1, 1},
        {1, 1.0f, true, HumanHelm, 0, 0},
        {2, 1.0f, true, Nobody, 2, 2},      // damaged: left alone
    };
    for (const Case& k : kCases)
    {
        gBoat = BoatDouble();
        gBoat.targetDepthLevel = k.depthLevel;
        gBoat.periscopeLevel = k.periscopeLevel;
        gBoat.periscope = k.before;
        MShip* boat = Attack(500.0f);
        if (k.who == HumanHelm)
            boat->mRoleOwner[1] = static_cast<SGameEntity::_Players>(0);
        if (k.who == HumanCommand)
            boat->mRoleOwner[0] = static_cast<SGameEntity::_Players>(0);
        NavigatorBot::SubmarinePeriscopeHandler handler(boat);
        const NavigatorBot::NavigatorState* state =
            k.attacking ? static_cast<NavigatorBot::NavigatorState*>(&Sub()) : &Nav(boat)->mCruise;
        handler.move(state);
        EXPECT_EQ(gBoat.periscope, k.after) << k.depthLevel << " " << k.periscopeLevel << " " << k.attacking << " "
                                           << k.who;
        FreeShips();
    }
}

// ---- kamikaze ---------------------------------------------------------------------------

namespace
{

struct KamikazeStateTest : AttackStateTest
{
    SNS_Kamikaze& Kami() { return *Nav(attacker)->mKamikaze; }
};

} // namespace

TEST_F(KamikazeStateTest, FinalRunStartsInsideAndEndsOutsideItsBand)
{
    Attack(160.0f); // centres 260 m apart
    SNS_Kamikaze& k = Kami();
    k.enter();
    for (PathFinder& p : Ctl().pathFinders)
        EXPECT_FLOAT_EQ(p.targetMoveSq, 1225.0f);
    k.move(0.25f);
    Ctl().finalApproach = true;
    k.move(0.25f);
    EXPECT_FALSE(k.mFinalRun);
    EXPECT_EQ(Ctl().cmd.wayMode, 2);
    EXPECT_TRUE(Ctl().landAvoidance);
    // At 240 m the final run starts and steers straight at the target.
    target->SetLocal([&] {
        Orn::cMatrix4x4 m = target->ValidateWorld();
        m.SetRow(3, Orn::cVector3(0.0f, 0.0f, 240.0f));
        return m;
    }());
    target->InvalidateWorld();
    k.move(0.25f);
    EXPECT_TRUE(k.mFinalRun);
    k.move(0.25f);
    EXPECT_EQ(Ctl().cmd.wayMode, 1);
    EXPECT_FALSE(Ctl().landAvoidance);
    EXPECT_NEAR(AngleSub(Ctl().cmd.commandHeading, 0.0f), 0.0f, 1e-4f);
    // It stays in the final run up to 300 m, and leaves it beyond.
    for (float z : {290.0f, 310.0f})
    {
        Orn::cMatrix4x4 m = target->ValidateWorld();
        m.SetRow(3, Orn::cVector3(0.0f, 0.0f, z));
        target->SetLocal(m);
        target->InvalidateWorld();
        k.move(0.25f);
        EXPECT_EQ(k.mFinalRun, z < 300.0f) << z;
    }
}

TEST_F(KamikazeStateTest, LeadOnTheTargetAndOnlyTheOwnPartyAvoided)
{
    struct Case
    {
        float d;
        float targetSpeed; // along +z, away from the kamikaze
        float ownSpeed;
        float lead;        // seconds of target travel added to the aim point
    };
    const Case kCases[] = {
        // Running away faster than the kamikaze: the full 12 s.
        {900.0f, 8.0f, 5.0f, 12.0f},
        // Met head on close by: no lead.
        {-75.0f, -8.0f, 8.0f, 0.0f},
    };
    for (const Case& c : kCases)
    {
        Attack(c.d);
        target->GetPhysics()->SetSpd(c.targetSpeed);
        attacker->GetPhysics()->SetSpd(c.ownSpeed);
        Kami().enter();
        Kami().move(0.25f);
        const cVector2 aim = Where(target) + cVector2(0.0f, c.targetSpeed) * c.lead;
        EXPECT_NEAR(Ctl().cmd.moveTarget.x, aim.x, 1e-2f) << c.d;
        EXPECT_NEAR(Ctl().cmd.moveTarget.y, aim.y, 1e-2f) << c.d;
        EXPECT_FALSE(Ctl().cmd.stopAtTarget);
        EXPECT_EQ(Ctl().avoidedParties, static_cast<int>(attacker->mParty));
        FreeShips();
    }
    // Without a target it holds its course.
    Attack(500.0f);
    Nav(attacker)->mData.targetEntity = nullptr;
    Nav(attacker)->mData.thrustLimit = 0.3f;
    Kami().move(0.25f);
    EXPECT_EQ(Ctl().cmd.wayMode, 1);
    EXPECT_FLOAT_EQ(Nav(attacker)->mData.thrustLimit, 1.0f);
}
