// The move-to command on hand-placed planes: closing, the ring countdown, the order check,
// the circle, the travel altitude, the approach state and the save record.
#include "MPilotBotCmdMoveTo.h"

#include "PilotCommandsSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace PilotCommandsTest;
using PilotBotCmd::MoveTo::MoveToCmd;

namespace
{

class MoveToCmdTest : public PilotFixture
{
protected:
    // A leader's command for a point order, queued in its bot.
    MoveToCmd* LeaderCmd(const Orn::cVector3& planePos, const Orn::cVector3& goal)
    {
        leader = AddPlane(planePos, 0.0f, 100.0f, 0);
        unit->SetOrder(&Command_MoveTo, CmdTarget::Point(goal));
        return Queue(leader, PilotBotCmd::MoveTo::CreateCmd(leader->GetPilotBot(), unit->GetCurrentTarget()));
    }
    MoveToCmd* Queue(MPlane* plane, MPilotBotCmd* cmd)
    {
        plane->GetPilotBot()->InsertCmd(cmd);
        return static_cast<MoveToCmd*>(cmd);
    }
    static std::string StateName(const MoveToCmd* cmd) { return cmd->getNiceStateName(cmd->mFSM.mCurrent); }

    MPlane* leader = nullptr;
};

TEST_F(MoveToCmdTest, LeaderAtTheGoalIsDoneAtItsFirstProcess)
{
    MoveToCmd* cmd = LeaderCmd({0.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(cmd->closingTime, 0.0f);
    EXPECT_EQ(StateName(cmd), "moveto (moveto)");
    cmd->Enter();
    Step(cmd, 0.1f);
    EXPECT_TRUE(cmd->closingComplete);
    EXPECT_EQ(StateName(cmd), "circle (moveto)");
    EXPECT_EQ(cmd->Desc(), "circle (moveto)");
    EXPECT_EQ(cmd->Doing2(), 3);
    EXPECT_STREQ(cmd->Doing(), "moveto");
}

TEST_F(MoveToCmdTest, RingCountdownPausesOutsideAndNeverResets)
{
    // Closing distance 300 m, ring to 700 m; the leader starts 500 m out: 400 m / 100 m/s.
    MoveToCmd* cmd = LeaderCmd({500.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(cmd->closingTime, 4.0f);
    Step(cmd, 1.0f);
    EXPECT_NEAR(cmd->closingTime, 3.0f, 1e-5f);
    Place(leader, {2000.0f, 1000.0f, 0.0f}, 0.0f);
    cmd->updateTargetPos();
    Step(cmd, 1.0f);
    EXPECT_NEAR(cmd->closingTime, 3.0f, 1e-5f);
    EXPECT_FALSE(cmd->closingComplete);
    Place(leader, {600.0f, 1000.0f, 0.0f}, 0.0f);
    cmd->updateTargetPos();
    for (int i = 0; i < 3; ++i)
        Step(cmd, 1.0f);
    EXPECT_FALSE(cmd->closingComplete);
    Step(cmd, 1.0f);
    EXPECT_TRUE(cmd->closingComplete);
}

TEST_F(MoveToCmdTest, OrderCheckComparesPointsHorizontally)
{
    MoveToCmd* cmd = LeaderCmd({5000.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    struct Case
    {
        Orn::cVector3 order;
        int expected;
    };
    const Case kCases[] = {
        {{99.9f, 0.0f, 0.0f}, 1}, {{100.0f, 0.0f, 0.0f}, 0}, {{0.0f, 5000.0f, 0.0f}, 1}, {{0.0f, 0.0f, -100.0f}, 0},
    };
    for (const Case& c : kCases)
    {
        unit->SetOrder(&Command_MoveTo, CmdTarget::Point(c.order));
        EXPECT_EQ(cmd->CheckUnitCommand(), c.expected) << c.order.x << " " << c.order.z;
    }
    unit->SetOrder(&Command_Retreat, CmdTarget::Point({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(cmd->CheckUnitCommand(), 0);
}

TEST_F(MoveToCmdTest, AttackMoveNeverMatchesItsOwnOrder)
{
    leader = AddPlane({5000.0f, 1000.0f, 0.0f}, 0.0f, 100.0f, 0);
    MPlane* target = AddPlane({0.0f, 1000.0f, 0.0f}, 0.0f, 100.0f, 1);
    CmdTarget t;
    t.Init(target, 0.0f);
    unit->SetOrder(&Command_AttackMove, t);
    MPilotBotCmd* cmd = PilotBotCmd::MoveTo::CreateAttackMoveCmd(leader->GetPilotBot(), t);
    leader->GetPilotBot()->InsertCmd(cmd);
    EXPECT_EQ(cmd->GetUnitCommand(), &Command_AttackMove);
    EXPECT_EQ(cmd->CheckUnitCommand(), 0);
}

TEST_F(MoveToCmdTest, LeaderCirclesAtTheOrderRadiusOrTheTurnCircle)
{
    struct Case
    {
        float orderRadius;
        float circle;
    };
    const Case kCases[] = {{800.0f, 800.0f}, {0.0f, 400.0f}, {300.0f, 400.0f}};
    for (const Case& c : kCases)
    {
        MoveToCmd* cmd = LeaderCmd({0.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        CmdTarget t = CmdTarget::Point({0.0f, 0.0f, 0.0f});
        t.mRadius = c.orderRadius;
        unit->SetOrder(&Command_MoveTo, t);
        Step(cmd, 0.1f);
        ASSERT_EQ(StateName(cmd), "circle (moveto)");
        // On the circle, heading along it: the wish follows the circle within its lead angle.
        cmd->circleState.circleSide = false;
        Place(leader, {c.circle, 1000.0f, 0.0f}, 0.0f);
        Step(cmd, 0.1f);
        const float ahead = std::fabs(AngleSub(cmd->mTrgHeading, 0.0f));
        EXPECT_LT(ahead, 0.55f) << c.orderRadius;
        EXPECT_FLOAT_EQ(cmd->orderRadius, c.orderRadius);
        TearDown();
        SetUp();
    }
}

TEST_F(MoveToCmdTest, LeaderSetsTheSquadronTravelAltitudeUnlessHeld)
{
    struct Case
    {
        bool hold;
        bool pending;
        float timer;
        float expected;
        bool pendingAfter;
    };
    const Case kCases[] = {
        {false, false, -1.0f, 800.0f, false},
        {true, false, -1.0f, 1000.0f, false},
        {true, true, -1.0f, 1000.0f, true},
        {false, true, -1.0f, 1000.0f, false},
        {false, false, 0.3f, 1000.0f, false},
    };
    for (const Case& c : kCases)
    {
        MoveToCmd* cmd = LeaderCmd({5000.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        MPlaneSquadron::PilotBotSettings& s = squadron->pilotSettings;
        s.travelAltHold = c.hold;
        s.newtravelalt = c.pending;
        s.travelAltTimer = c.timer;
        cmd->Enter();
        EXPECT_FLOAT_EQ(s.maxtravelalt, c.expected) << c.hold << c.pending << c.timer;
        EXPECT_EQ(s.newtravelalt, c.pendingAfter);
        TearDown();
        SetUp();
    }
}

TEST_F(MoveToCmdTest, WithoutAltitudeRandomTheGoalIsTheTravelAltitude)
{
    MoveToCmd* cmd = LeaderCmd({5000.0f, 500.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    squadron->pilotSettings.enablealtrnd = false;
    cmd->altOffset = 40.0f;
    cmd->updateTargetPos();
    EXPECT_FLOAT_EQ(cmd->targetPos.y, 1000.0f);
    squadron->pilotSettings.enablealtrnd = true;
    cmd->altOffset = 40.0f;
    cmd->updateTargetPos();
    EXPECT_FLOAT_EQ(cmd->targetPos.y, 960.0f);
}

TEST_F(MoveToCmdTest, WingmanFollowsAndReportsItsLag)
{
    MoveToCmd* lead = LeaderCmd({0.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 20000.0f});
    (void)lead;
    MPlane* wing = AddPlane({600.0f, 1000.0f, 600.0f}, 0.0f, 100.0f, 1);
    MoveToCmd* cmd = Queue(wing, PilotBotCmd::MoveTo::CreateCmd(wing->GetPilotBot(), unit->GetCurrentTarget()));
    EXPECT_EQ(StateName(cmd), "follow (moveto)");
    cmd->Enter();
    Step(cmd, 0.1f);
    // Far ahead of its slot: the leader is asked to wait.
    EXPECT_NEAR(cmd->GetWingmanLag(), 0.0f, 1e-5f);
    EXPECT_EQ(cmd->mMoveMode, 2);
    // Far behind its slot: the leader flies on.
    Place(wing, {0.0f, 1000.0f, -800.0f}, 0.0f);
    Step(cmd, 0.1f);
    EXPECT_NEAR(cmd->GetWingmanLag(), 1.0f, 1e-5f);
}

TEST_F(MoveToCmdTest, SaveRecordRoundTripsWithStateIndexLast)
{
    MoveToCmd* cmd = LeaderCmd({0.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    Step(cmd, 0.1f);
    ASSERT_TRUE(cmd->closingComplete);
    OrderedStore store;
    cmd->save(store);
    ASSERT_FALSE(store.order.empty());
    EXPECT_EQ(store.order.front(), "avoidFlags");
    EXPECT_EQ(store.order.back(), "stateIndex");
    EXPECT_GE(store.IndexOf("_updateTrgPosTimer/freq"), 0);
    EXPECT_LT(store.IndexOf("closingComplete"), store.IndexOf("closingTime"));

    MPilotBotCmd* restored = PilotBotCmd::MoveTo::MoveToCreator().create(leader->GetPilotBot(), store);
    leader->GetPilotBot()->InsertCmd(restored);
    auto* r = static_cast<MoveToCmd*>(restored);
    EXPECT_TRUE(r->closingComplete);
    EXPECT_EQ(StateName(r), "circle (moveto)");
    EXPECT_FLOAT_EQ(r->updateTrgPosTimer.mFreq, cmd->updateTrgPosTimer.mFreq);
}

TEST_F(MoveToCmdTest, BadRecordsTakeCreationValues)
{
    MoveToCmd* cmd = LeaderCmd({0.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    OrderedStore store;
    cmd->save(store);
    store.values["stateIndex"] = ScriptValue(7);
    store.values["_updateTrgPosTimer/freq"] = ScriptValue(-2.0f);
    store.values["closingTime"] = ScriptValue(NAN);
    store.values["altOffset"] = ScriptValue(INFINITY);
    auto* r = static_cast<MoveToCmd*>(PilotBotCmd::MoveTo::MoveToCreator().create(leader->GetPilotBot(), store));
    leader->GetPilotBot()->InsertCmd(r);
    EXPECT_EQ(StateName(r), "moveto (moveto)");
    EXPECT_GT(r->updateTrgPosTimer.mFreq, 0.0f);
    EXPECT_TRUE(std::isfinite(r->closingTime));
    EXPECT_TRUE(std::isfinite(r->altOffset));
}

TEST_F(MoveToCmdTest, LeaveEndsTheFormationStateOnce)
{
    LeaderCmd({0.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 20000.0f});
    MPlane* wing = AddPlane({30.0f, 1000.0f, -20.0f}, 0.0f, 100.0f, 1);
    MoveToCmd* cmd = Queue(wing, PilotBotCmd::MoveTo::CreateCmd(wing->GetPilotBot(), unit->GetCurrentTarget()));
    Step(cmd, 0.1f);
    cmd->MPilotBotCmd::mGunShooter.mFreeFireTime = 2.0f;
    cmd->Leave();
    EXPECT_EQ(cmd->mFSM.mCurrent, nullptr);
    EXPECT_FLOAT_EQ(cmd->MPilotBotCmd::mGunShooter.mFreeFireTime, 0.0f);
    EXPECT_LT(cmd->mCircleAltFactor, 0.0f);
}

TEST_F(MoveToCmdTest, ApproachToAKilledTargetLevelsAndEndsTheCommand)
{
    leader = AddPlane({0.0f, 1000.0f, 0.0f}, 0.0f, 100.0f, 0);
    MPlane* target = AddPlane({0.0f, 1000.0f, 3000.0f}, 0.0f, 100.0f, 1);
    unit->SetOrder(&Command_MoveTo, CmdTarget::Point({0.0f, 0.0f, 0.0f}));
    MPilotBotCmd* cmd = PilotBotCmd::MoveTo::CreateCmd(leader->GetPilotBot(), unit->GetCurrentTarget());
    leader->GetPilotBot()->InsertCmd(cmd);
    auto* data = static_cast<MoveToCmd*>(cmd);
    PilotBotCmd::MoveTo::CmdState::MoveTowards state(data, target, 300.0f, 300.0f, 800.0f);
    cmd->Init();
    state.move(0.1f);
    EXPECT_EQ(cmd->mHdgMode, 2);
    EXPECT_NEAR(cmd->mTrgHeading, 0.0f, 1e-4f);
    state.EntityKilled(target);
    EXPECT_EQ(state.target, nullptr);
    cmd->Init();
    state.move(0.1f);
    EXPECT_EQ(cmd->mHdgMode, 1);
    EXPECT_FLOAT_EQ(cmd->mTrgRoll, 0.0f);
    EXPECT_FLOAT_EQ(cmd->mTrgPitch, 0.0f);
    EXPECT_TRUE(leader->GetPilotBot()->mCommands.empty());
}

}  // namespace

namespace
{
MBombPlatform* const kTorpedoRack = reinterpret_cast<MBombPlatform*>(0x10);
MBombPlatform* const kBombRack = reinterpret_cast<MBombPlatform*>(0x20);

TEST_F(MoveToCmdTest, FirstOrdnanceKindDecidesTheCruisingAltitude)
{
    const auto savedLink = MPlane::s_PlaneLink;
    MPlane::s_PlaneLink.platformClassIs = [](MBombPlatform* p, EntityTypes t, bool) {
        return t == ET_BOMB || (p == kTorpedoRack && t == ET_TORPEDO);
    };
    struct Case
    {
        bool torpedo;
        bool torpedoTableOn;
        float expected;
    };
    // Base 0.6 x "TravelAltRandom" = 60; torpedo table 200 m, dive-bomb table 1000 m.
    const Case kCases[] = {{true, false, 800.0f}, {true, true, 260.0f}, {false, false, 1060.0f}};
    for (const Case& c : kCases)
    {
        PlaneGlobals& g = PlaneGlobals::Instance();
        g.Torpedo.MoveOnCruisingAlt = c.torpedoTableOn ? 1.0f : 0.0f;
        g.Torpedo.CruisingAlt = 200.0f;
        g.DiveBomb.MoveOnCruisingAlt = 1.0f;
        g.DiveBomb.CruisingAlt = 1000.0f;
        MoveToCmd* cmd = LeaderCmd({5000.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        leader->m_BombPlatforms[0] = c.torpedo ? kTorpedoRack : kBombRack;
        leader->m_BombPlatforms[1] = kBombRack;
        leader->m_NumBombPlatforms = 2;
        cmd->Enter();
        EXPECT_FLOAT_EQ(squadron->pilotSettings.maxtravelalt, c.expected) << c.torpedo << c.torpedoTableOn;
        leader->m_NumBombPlatforms = 0;
        leader->m_BombPlatforms[0] = leader->m_BombPlatforms[1] = nullptr;
        TearDown();
        SetUp();
    }
    MPlane::s_PlaneLink = savedLink;
}
}  // namespace
