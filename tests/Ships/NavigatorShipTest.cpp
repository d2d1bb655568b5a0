// The ship navigator on real ships: the state chosen for each order, decision periods, the
// stop and move-to states, arrival, and a destroyer steered round an island.
#include "AIMap.h"
#include "GameHelpers.h"
#include "MCommand.h"
#include "MDestroyer.h"
#include "MShipGameUnit.h"
#include "MShipLuaAccess.h"
#include "MShipNavigatorBot.h"
#include "SScene.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "NavShipFixture.h"
#include "ShipStore.h"
#include "TvExtrapolated.h"
#include "TvOcean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using NavigatorBot::Navigator;
using Orn::cVector2;

namespace
{

struct NavigatorShipTest : ShipsTest::NavShipFixture
{
};

} // namespace

TEST_F(NavigatorShipTest, EveryShipGetsANavigatorThatStartsCruising)
{
    MShip* ship = Make();
    Navigator* nav = Nav(ship);
    ASSERT_NE(nav, nullptr);
    EXPECT_STREQ(nav->getStateName(), "cruise");
    MShip::ResetShipLink();
    MShip* plain = Make({500, 0});
    EXPECT_EQ(plain->GetNavigatorBot(), nullptr);
}

TEST_F(NavigatorShipTest, OrdersSelectTheirStates)
{
    MShip* ship = Make();
    Navigator* nav = Nav(ship);
    struct Case
    {
        const MCommand* order;
        const char* state;
    };
    const Case kCases[] = {
        {&Command_MoveTo, "movetopos"},   {&Command_Stop, "stop"},         {&Command_Land, "land"},
        {&Command_MoveOnPath, "moveonpath"}, {&Command_Follow, "follow"}, {&Command_Retreat, "stop"},
        {&Command_AttackMove, "attackmove"}, {&Command_ArtilleryAttack, "attackmove"}, {&Command_Cruise, "cruise"},
    };
    for (const Case& c : kCases)
    {
        Order(ship, c.order, CmdTarget::Point(Orn::cVector3(0, 0, 500)));
        if (ship->GetShipGameUnit()->GetCurrentCommand() != c.order)
            continue; // the ship unit does not take this kind
        Tick(ship);
        EXPECT_STREQ(nav->getStateName(), c.state) << c.state;
    }
}

TEST_F(NavigatorShipTest, DecisionPeriods)
{
    MShip* ship = Make();
    Navigator* nav = Nav(ship);
    // Cruise decides every second tick.
    Tick(ship);
    EXPECT_NEAR(nav->mData.wait, 0.1f, 1e-6f);
    Order(ship, &Command_Stop);
    Tick(ship);
    EXPECT_STREQ(nav->getStateName(), "stop");
    EXPECT_NEAR(nav->mData.wait, 0.25f, 1e-6f);
    // The stop state is entered once: braking stays cleared while the order stays.
    nav->mStop.mBraking = false;
    Tick(ship);
    EXPECT_FALSE(nav->mStop.mBraking);
    // An artillery attack never equals the attack state's order: every tick decides.
    Order(ship, &Command_ArtilleryAttack, CmdTarget::Point(Orn::cVector3(0, 0, 500)));
    if (ship->GetShipGameUnit()->GetCurrentCommand() == &Command_ArtilleryAttack)
        for (int i = 0; i < 3; ++i)
        {
            Tick(ship);
            EXPECT_EQ(nav->mData.elapsed, 0.0f);
        }
}

TEST_F(NavigatorShipTest, StoppedShipDropsShipAndLandAvoidance)
{
    MShip* ship = Make();
    Navigator* nav = Nav(ship);
    Order(ship, &Command_Stop);
    Tick(ship);
    EXPECT_FALSE(nav->mStop.mBraking); // at rest from the start
    EXPECT_EQ(nav->mData.controller.avoidedParties, -1);
    EXPECT_FALSE(nav->mData.controller.landAvoidance);
    EXPECT_EQ(nav->mData.controller.cmd.wayMode, 1);
    nav->mStop.enter();
    ship->GetPhysics()->SetSpd(5.0f);
    nav->mStop.move(0.25f);
    EXPECT_TRUE(nav->mStop.mBraking);
    EXPECT_EQ(nav->mData.controller.avoidedParties, 3);
    EXPECT_TRUE(nav->mData.controller.landAvoidance);
}

TEST_F(NavigatorShipTest, FinalPositionWithin80Metres)
{
    MShip* ship = Make();
    Navigator* nav = Nav(ship);
    Order(ship, &Command_MoveTo, CmdTarget::Point(Orn::cVector3(0, 0, 1000)));
    for (int i = 0; i < 10; ++i)
        Tick(ship);
    NavigatorBot::Controller& c = nav->mData.controller;
    ASSERT_NE(c.ActivePathFinder().GetEnd(), nullptr);
    const cVector2 end = c.ActivePathFinder().GetEnd()->pos;
    cVector2 near = end + cVector2(79, 0);
    cVector2 far = end + cVector2(81, 0);
    c.arrived = true;
    EXPECT_TRUE(nav->IsFinalPosReached(near));
    EXPECT_FALSE(nav->IsFinalPosReached(far));
    EXPECT_FALSE(nav->IsFinalPosReached(near));
}

TEST_F(NavigatorShipTest, DestroyerSteersRoundAnIsland)
{
    // The navigator's rudder law takes a positive rudder to turn the bow to port (heading
    // falling); a hull that turns it the other way cannot be steered by it.
    MShip* probe = Make({-5000, 0});
    ShipPhysics* hull = probe->GetPhysics();
    hull->SetSpd(10.0f);
    for (int i = 0; i < 40; ++i)
    {
        hull->AngularAccelerate(1.0f, 0.05f);
        hull->Extrapolate(0.05f);
    }
    const Orn::cVector3 bow = hull->GetMatrix().GetRow(2);
    if (bow.x > 0.0f)
        GTEST_SKIP() << "the hull turns a positive rudder to starboard";
    AIMap& map = AIMap::Instance();
    std::vector<cVector2> island;
    for (int i = 0; i < 8; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        island.emplace_back(300.0f * std::cos(a), 1500.0f + 300.0f * std::sin(a));
    }
    map.AddAvoidLayer(0, "test")->AddZone(std::make_unique<MAvoidZone>(island, 0, nullptr));
    MShip* ship = Make();
    Navigator* nav = Nav(ship);
    const cVector2 goal(0, 3000);
    Order(ship, &Command_MoveTo, CmdTarget::Point(Orn::cVector3(goal.x, 0, goal.y)));
    bool entered = false;
    float best = 1e9f;
    for (int i = 0; i < 20 * 600 && best > 150.0f; ++i)
    {
        Tick(ship);
        const cVector2 p = Where(ship);
        entered = entered || map.IsInsideAvoidZone(p, 0) != nullptr;
        best = std::min(best, std::sqrt((p - goal).LengthSq()));
    }
    EXPECT_FALSE(entered);
    EXPECT_LT(best, 150.0f) << nav->getStateName();
}

TEST_F(NavigatorShipTest, ControllerHeadingModesAndManualHelm)
{
    MShip* ship = Make();
    NavigatorBot::Controller& c = Nav(ship)->mData.controller;
    c.HoldHeading(0.0f);
    c.cmd.autoThrust = false;
    c.cmd.thrustCmd = -0.3f;
    c.moveDirTimer = 5.0f; // a hand thrust does not wait for the timer
    c.ProcessControls(0.05f);
    EXPECT_EQ(c.cmd.wantedMoveDir, 2);
    EXPECT_EQ(c.moveDir, 2);
    c.cmd.thrustCmd = 0.04f;
    c.ProcessControls(0.05f);
    EXPECT_EQ(c.moveDir, 0);
    EXPECT_EQ(c.cmd.thrustCmd, 0.0f);
    c.manualHelm = true;
    c.holdTimer = -1.0f;
    EXPECT_TRUE(c.ProcessControls(0.05f));
    EXPECT_GE(c.holdTimer, 1.0f);
}

TEST_F(NavigatorShipTest, ControllerMoveTargetRestartsOnlyFarAway)
{
    MShip* ship = Make();
    NavigatorBot::Controller& c = Nav(ship)->mData.controller;
    c.SetMovePosition({0, 1000}, false, true);
    EXPECT_EQ(c.cmd.wayMode, 2);
    EXPECT_FLOAT_EQ(c.cmd.initialPathLength, 1000.0f);
    c.arrived = true;
    c.SetMovePosition({40, 1000}, false, true);
    EXPECT_TRUE(c.arrived); // within 50 m: the arrival stands
    EXPECT_EQ(c.cmd.initialTarget, cVector2(0, 1000));
    // 50 m from the last target is not more than 50: the arrival still stands.
    c.SetMovePosition({90, 1000}, false, true);
    EXPECT_TRUE(c.arrived);
    EXPECT_EQ(c.cmd.initialTarget, cVector2(90, 1000)); // but 90 m from the first: restarted
    EXPECT_NEAR(c.cmd.initialPathLength, std::sqrt(90.0f * 90 + 1000.0f * 1000), 1e-2f);
    c.SetMovePosition({150, 1000}, false, true);
    EXPECT_FALSE(c.arrived);
    EXPECT_EQ(c.cmd.initialTarget, cVector2(90, 1000)); // 60 m from the first: kept
}

TEST_F(NavigatorShipTest, StoppedShipNearItsTargetArrives)
{
    MShip* ship = Make();
    NavigatorBot::Controller& c = Nav(ship)->mData.controller;
    c.SetMovePosition({0, c.departDist * 0.5f}, false, true);
    bool arrived = false;
    for (int i = 0; i < 20 && !arrived; ++i)
    {
        c.Init(true);
        c.ProcessControls(0.05f);
        arrived = c.arrived;
        EXPECT_EQ(c.moveDir, 0);
    }
    EXPECT_TRUE(arrived);
}

TEST_F(NavigatorShipTest, DepthsStepUpInShallowsAndPushOutOfDeeperZones)
{
    // A shoal that ships of depth 5 avoid, and nothing at depth 0: the ship inside it.
    AIMap& map = AIMap::Instance();
    map.AddAvoidLayer(0, "test");
    std::vector<cVector2> shoal = {{-200, -200}, {200, -200}, {200, 200}, {-200, 200}};
    map.AddAvoidLayer(5, "test")->AddZone(std::make_unique<MAvoidZone>(shoal, 5, nullptr));
    MShip* ship = Make({150, 0});
    ship->GetShipClass()->AvoidZoneDepths[0] = 5;
    NavigatorBot::Controller& c = Nav(ship)->mData.controller;
    c.posDepth = 5;
    c.targetDepth = 5;
    c.cmd.moveTarget = cVector2(5000, 0);
    c.posDepthTimer = 0.0f;
    c.depthCheckTimer = 10.0f;
    c.UpdateAvoidZoneDepths(0.05f);
    EXPECT_EQ(c.shipDepth, 5);
    EXPECT_EQ(c.posDepth, 0); // the probe lies in the depth-5 shoal
    EXPECT_EQ(c.pathDepth, 0);
    EXPECT_TRUE(c.pushOut);
    EXPECT_NEAR(c.pushDir.x, 1.0f, 1e-4f); // out through the nearest side
    EXPECT_LE(c.pushDist, c.turnRadius);

    // The probe has not moved: an expired timer does not walk the depths again.
    c.posDepth = 5;
    c.posDepthTimer = 0.0f;
    c.UpdateAvoidZoneDepths(0.05f);
    EXPECT_EQ(c.posDepth, 5);

    // Push-out bends the wanted heading only when the ship makes way.
    c.wantedHeading = 0.0f;
    c.pathLength = 5000.0f;
    c.NextDirCorrigation(0.05f);
    EXPECT_EQ(c.wantedHeading, 0.0f);
    ship->GetPhysics()->SetSpd(5.0f);
    c.moveDir = 1;
    c.NextDirCorrigation(0.05f);
    EXPECT_GT(c.wantedHeading, 0.0f); // towards +x, the way out
    EXPECT_LE(c.wantedHeading, 0.5235988f);
}

TEST_F(NavigatorShipTest, WayStateMarksTurnsTooSharp)
{
    MShip* ship = Make();
    NavigatorBot::Controller& c = Nav(ship)->mData.controller;
    struct Case
    {
        float wanted;
        int state;
    };
    const Case kCases[] = {{0.03f, 0}, {1.0f, 0}, {2.2f, 1}, {-2.2f, 1}};
    for (const Case& k : kCases)
    {
        c.wayCheckTimer = -1.0f;
        c.moveDir = 1;
        c.wantedHeading = k.wanted;
        c.SetWayState(0.05f);
        EXPECT_EQ(c.wayState, k.state) << k.wanted;
        EXPECT_EQ(c.obstacleDist, 10000.0f);
    }
    // Between checks the state is kept.
    c.wantedHeading = 0.0f;
    c.SetWayState(0.05f);
    EXPECT_EQ(c.wayState, 1);
}

TEST_F(NavigatorShipTest, HitDetectorsSeeTheCoastAhead)
{
    AIMap& map = AIMap::Instance();
    std::vector<cVector2> coast = {{-1000, 80}, {1000, 80}, {1000, 400}, {-1000, 400}};
    map.AddAvoidLayer(0, "test")->AddZone(std::make_unique<MAvoidZone>(coast, 0, nullptr));
    MShip* ship = Make();
    NavigatorBot::Controller& c = Nav(ship)->mData.controller;
    ship->GetPhysics()->SetSpd(10.0f);
    c.Init(true);
    c.CollectNearbyLandObstacles(0.05f);
    ASSERT_TRUE(c.land[0].HasLines());
    for (int i = 0; i < 4; ++i)
        c.FillHitDetectors();
    EXPECT_TRUE(c.detectors[2].active);
    EXPECT_TRUE(c.detectors[3].active);
    EXPECT_FALSE(c.detectors[8].active); // astern nothing
    // The way round the coast, leaning to port by the margin of the avoid point's distance.
    NavigatorBot::Controller::LandObstacles::DirCheckParams way;
    way.start = Where(ship);
    way.dir = cVector2(0, 1);
    way.leftWidth = way.rightWidth = 5.0f;
    way.length = c.detectors[2].length; // checked once: no addon yet
    way.depth = c.land[0].depth;
    ASSERT_TRUE(c.land[0].CheckDir(way));
    const float lean = AngleSub(c.detectors[2].avoidHeading, way.heading);
    EXPECT_LE(lean, 0.0f);
    EXPECT_GE(lean, -0.13962635f);
    EXPECT_GT(std::fabs(AngleSub(way.heading, 0.0f)), 0.3f);

    // Land avoidance off clears the lines and every probe stays quiet.
    c.landAvoidance = false;
    c.CollectNearbyLandObstacles(0.05f);
    EXPECT_FALSE(c.land[0].HasLines());
    for (int i = 0; i < 4; ++i)
        c.FillHitDetectors();
    for (const auto& d : c.detectors)
        EXPECT_FALSE(d.active);
}

TEST_F(NavigatorShipTest, ScriptSwitchesReachTheNavigator)
{
    MShip* ship = Make();
    Navigator* nav = Nav(ship);
    MShipLuaAccess& access = MShipLuaAccess::Instance();
    access.EnableNavigator(ship, false);
    EXPECT_FALSE(nav->mEnabled);
    access.EnableNavigator(ship, true);
    EXPECT_TRUE(nav->mEnabled);
    access.SetAllowMaxDepth(ship, false);
    EXPECT_FALSE(nav->mData.allowMaxDepth);
    access.SetStopShortNearShips(ship, false);
    EXPECT_FALSE(nav->mData.controller.checkShipsAtTarget);
    access.SetAvoidAllShipCollisions(false);
    nav->mData.move(0.1f);
    EXPECT_EQ(nav->mData.controller.avoidedParties, -1);
    access.SetAvoidAllShipCollisions(true);

    // A script speed drives cruise in place of the unit's cruise thrust.
    ship->GetShipGameUnit()->mCruiseThrust = 0.0f;
    access.SetScriptSpeed(ship, 5.0f, 0.0f);
    EXPECT_FLOAT_EQ(nav->mData.scriptSpeed, 5.0f);
    nav->mCruise.move(0.1f);
    EXPECT_FLOAT_EQ(nav->mData.controller.cmd.thrustCmd, 5.0f / ship->GetMaxSpeed());
    access.SetScriptSpeed(ship, -3.0f, 0.0f);
    EXPECT_EQ(nav->mData.scriptSpeed, 0.0f);
}

TEST_F(NavigatorShipTest, OccupiedTargetScanEnds)
{
    MShip* ship = Make();
    NavigatorBot::Controller& c = Nav(ship)->mData.controller;
    SScene::GameScene = &scene;
    const cVector2 target(0, 1000);
    c.pathLength = 100000.0f;
    EXPECT_EQ(c.OccupiedTargetBackOff(target), 0.0f); // nobody there
    // A column of ships on the approach: the stop point walks back past each of them.
    for (int i = 0; i < 5; ++i)
        Make({0, 1000.0f - 90.0f * static_cast<float>(i)});
    const float back = c.OccupiedTargetBackOff(target);
    EXPECT_GT(back, 90.0f * 4);
    EXPECT_TRUE(std::isfinite(back));
    // A short remaining path stops the scan at once.
    c.pathLength = 10.0f;
    EXPECT_LT(c.OccupiedTargetBackOff(target), back);
    // A heading correction that is not a number never loops or leaks into the result.
    c.pathLength = 100000.0f;
    c.headingCorrection = NAN;
    c.targetDist = 500.0f;
    EXPECT_TRUE(std::isfinite(c.OccupiedTargetBackOff(target)));
}

TEST_F(NavigatorShipTest, ZeroTuningNeverDivides)
{
    MShip* ship = Make();
    ship->GetShipClass()->MaxRotAngleChangeRatio = 0.0f;
    ship->GetShipClass()->Retardation = 0.0f;
    NavigatorBot::Controller& c = Nav(ship)->mData.controller;
    ship->GetPhysics()->SetSpd(5.0f);
    c.moveDir = 1;
    EXPECT_TRUE(std::isfinite(c.CalcSteer(0.5f)));
    c.FillHitDetectors();
    for (const auto& d : c.detectors)
        EXPECT_TRUE(std::isfinite(d.length));
    c.HoldHeading(1.0f);
    c.cmd.autoThrust = false;
    c.cmd.thrustCmd = 0.0f;
    c.moveDir = 0;
    c.ProcessControls(0.05f);
    EXPECT_TRUE(std::isfinite(c.pathLength));
}
