// A squadron's orders: which attack it flies against a target, how generic orders become
// attacks, how clearing the target takes back a path, leaving the mission area, and the pilot
// flying the attack its squadron was ordered.

#include "MCommand.h"
#include "MDevice.h"
#include "MNetEntityMsgs.h"
#include "MPilotBotCmdPrecisionBomb.h"
#include "MVehicleMsgs.h"
#include "SquadronFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{

using PilotTest::KindEntity;
using SquadronTest::Kind;
using SquadronTest::OrdnancePlatform;

bool g_OrdersStoredParty = false;
int g_OrdersExitParty = -1;

class SquadronOrdersTest : public SquadronTest::SquadronFixture
{
protected:
    void SetUp() override
    {
        SquadronFixture::SetUp();
        g_OrdersStoredParty = false;
        g_OrdersExitParty = -1;
    }
};

struct AttackCase
{
    const char* name;
    Kind leader;
    EntityTypes ordnance;
    bool leaderGun;
    std::vector<EntityTypes> target;
    int party;
    bool allowSurface;
    bool allowAir;
    const MCommand* expected;
};

TEST_F(SquadronOrdersTest, TheAttackFitsPayloadLeaderAndTarget)
{
    const std::vector<EntityTypes> destroyer{ET_SHIP};
    const std::vector<EntityTypes> torpedoBoat{ET_SHIP, ET_TORPEDOBOAT};
    const std::vector<EntityTypes> commandBuilding{ET_COMMANDBUILDING};
    const AttackCase cases[] = {
        {"dive bombs on a destroyer", Kind::DiveBomber, ET_BOMB, true, destroyer, 1, true, true, &Command_DiveBombAttack},
        {"no bombs on a torpedo boat: strafe", Kind::DiveBomber, ET_BOMB, true, torpedoBoat, 1, true, true,
         &Command_StrafeAttack},
        {"torpedo boat, no air attack", Kind::DiveBomber, ET_BOMB, true, torpedoBoat, 1, true, false, nullptr},
        {"torpedo boat, no gun", Kind::DiveBomber, ET_BOMB, false, torpedoBoat, 1, true, true, nullptr},
        {"surface attack not allowed: strafe", Kind::DiveBomber, ET_BOMB, true, destroyer, 1, false, true,
         &Command_StrafeAttack},
        {"paratroopers on a command building", Kind::LevelBomber, ET_PARATROOPER, true, commandBuilding, 1, true, true,
         &Command_LevelBombAttack},
        {"paratroopers on a destroyer", Kind::LevelBomber, ET_PARATROOPER, true, destroyer, 1, true, true, nullptr},
        {"level bombs on a destroyer", Kind::LevelBomber, ET_BOMB, true, destroyer, 1, true, true,
         &Command_LevelBombAttack},
        {"gunned kamikaze, small ship", Kind::Kamikaze, ET_NULL, true, torpedoBoat, 1, true, false, nullptr},
        {"gunned kamikaze, large ship", Kind::Kamikaze, ET_NULL, true, destroyer, 1, true, false,
         &Command_KamikazeAttack},
        {"rocket-like kamikaze, small ship", Kind::Kamikaze, ET_NULL, false, torpedoBoat, 1, true, false,
         &Command_KamikazeAttack},
        {"neutral destroyer", Kind::DiveBomber, ET_BOMB, true, destroyer, 2, true, true, nullptr},
        {"neutral command building", Kind::LevelBomber, ET_PARATROOPER, true, commandBuilding, 2, true, true,
         &Command_LevelBombAttack},
        {"own command building", Kind::LevelBomber, ET_PARATROOPER, true, commandBuilding, 0, true, true, nullptr},
        {"own destroyer", Kind::DiveBomber, ET_BOMB, true, destroyer, 0, true, true, nullptr},
        {"fighter on a plane", Kind::Fighter, ET_NULL, true, {ET_PLANE}, 1, true, true, &Command_DogfightAttack},
        {"torpedoes on a destroyer", Kind::Fighter, ET_TORPEDO, true, destroyer, 1, true, false,
         &Command_TorpedoAttack},
        {"torpedoes on a torpedo boat", Kind::Fighter, ET_TORPEDO, true, torpedoBoat, 1, true, false, nullptr},
        {"depth charges on a submarine", Kind::Fighter, ET_DEPTHCHARGE, true, {ET_SHIP, ET_SUBMARINE}, 1, true, false,
         &Command_DepthChargeAttack},
    };
    for (const AttackCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (MPlane* p : planes)
            p->m_NumBombPlatforms = 0;
        squadron->planeCount = 0;
        s_LeaderGun = c.leaderGun;
        Add(c.leader, c.ordnance);
        Add(c.leader, c.ordnance);
        KindEntity* target = Target(c.target, c.party);
        EXPECT_EQ(squadron->SelectAttackCommand(target, c.allowSurface, c.allowAir), c.expected);
    }
}

TEST_F(SquadronOrdersTest, WithoutPlanesItMovesWithoutATargetNothing)
{
    EXPECT_EQ(squadron->SelectAttackCommand(Target({ET_SHIP}), true, true), &Command_MoveTo);
    Add(Kind::DiveBomber, ET_BOMB);
    EXPECT_EQ(squadron->SelectAttackCommand(nullptr, true, true), nullptr);
}

TEST_F(SquadronOrdersTest, ReloadableBombsCountOnlyWhereReloadingIsOn)
{
    Add(Kind::DiveBomber);
    MPlane::s_PlaneLink.platformClassIs = [](MBombPlatform*, EntityTypes t, bool withReload) {
        return withReload && t == ET_BOMB;
    };
    planes.back()->m_BombPlatforms[0] = OrdnancePlatform(ET_BOMB);
    planes.back()->m_NumBombPlatforms = 1;
    KindEntity* ship = Target({ET_SHIP});
    const bool device = MDevice::sReloadEnabled;
    MDevice::sReloadEnabled = false;
    EXPECT_EQ(squadron->SelectAttackCommand(ship, true, false), nullptr);
    MDevice::sReloadEnabled = true;
    EXPECT_EQ(squadron->SelectAttackCommand(ship, true, false), &Command_DiveBombAttack);
    squadron->reloadEnabled = false;
    EXPECT_EQ(squadron->SelectAttackCommand(ship, true, false), nullptr);
    MDevice::sReloadEnabled = device;
}

TEST_F(SquadronOrdersTest, GenericOrdersBecomeTheAttackAndUnfitOnesAreDropped)
{
    Add(Kind::DiveBomber, ET_BOMB);
    KindEntity* ship = Target({ET_SHIP});
    Order(Command_AttackMove, ship);
    ASSERT_EQ(squadUnit->GetNumPrimaryCommands(), 1);
    EXPECT_EQ(squadUnit->mPrimaryCmds[0].mCmd, &Command_DiveBombAttack);
    EXPECT_EQ(squadUnit->mPrimaryCmds[0].mTarget.Resolve(), ship);
    // An own ship fits no attack: the queue stays as it was.
    Order(Command_SetTarget, Target({ET_SHIP}, 0));
    ASSERT_EQ(squadUnit->GetNumPrimaryCommands(), 1);
    EXPECT_EQ(squadUnit->mPrimaryCmds[0].mCmd, &Command_DiveBombAttack);
    Order(Command_ClearOrders, nullptr);
    EXPECT_EQ(squadUnit->GetNumPrimaryCommands(), 0);
}

TEST_F(SquadronOrdersTest, ADeadOrEmptySquadronTakesNoMoves)
{
    Order(Command_MoveTo, Target({ET_SHIP}, 0));
    EXPECT_EQ(squadUnit->GetNumPrimaryCommands(), 0);
    Add(Kind::Fighter);
    squadron->mKilled = true;
    Order(Command_MoveTo, Target({ET_SHIP}, 0));
    EXPECT_EQ(squadUnit->GetNumPrimaryCommands(), 0);
    squadron->mKilled = false;
    Order(Command_MoveTo, Target({ET_SHIP}, 0));
    EXPECT_EQ(squadUnit->GetNumPrimaryCommands(), 1);
}

TEST_F(SquadronOrdersTest, ClearTargetOnAPathTakesBackPointsThenTheOrder)
{
    Add(Kind::Fighter);
    OrderTo(Command_MoveOnPath, {100.0f, 0.0f, 0.0f});
    ASSERT_EQ(squadUnit->GetNumPrimaryCommands(), 1);
    ASSERT_EQ(squadUnit->mPrimaryCmds[0].mCmd, &Command_MoveOnPath);
    MGameUnit::MPathHandler* path = squadUnit->GetUserPathHandler(0);
    ASSERT_NE(path, nullptr);
    path->mUserPath.assign({{100.0f, 0.0f, 0.0f}, {200.0f, 0.0f, 0.0f}, {300.0f, 0.0f, 0.0f}});
    ASSERT_EQ(path->GetUserPathCursorIndex(), 0);

    const size_t expectedPoints[] = {2, 1};
    for (size_t points : expectedPoints)
    {
        Order(Command_ClearTarget, nullptr);
        ASSERT_EQ(squadUnit->GetNumPrimaryCommands(), 1);
        EXPECT_EQ(path->mUserPath.size(), points);
    }
    // One point from the current one on: the whole order goes.
    Order(Command_ClearTarget, nullptr);
    EXPECT_EQ(squadUnit->GetNumPrimaryCommands(), 0);
    EXPECT_FLOAT_EQ(squadUnit->mTempCmdLockTime, 3.0f);
}

TEST_F(SquadronOrdersTest, ClearTargetRemovesOnlyTheLastAttack)
{
    Add(Kind::DiveBomber, ET_BOMB);
    OrderTo(Command_MoveTo, {300.0f, 0.0f, 200.0f});
    Order(Command_AttackMove, Target({ET_SHIP}), false);
    ASSERT_EQ(squadUnit->GetNumPrimaryCommands(), 2);
    Order(Command_ClearTarget, nullptr);
    ASSERT_EQ(squadUnit->GetNumPrimaryCommands(), 1);
    EXPECT_EQ(squadUnit->mPrimaryCmds[0].mCmd, &Command_MoveTo);
}

TEST_F(SquadronOrdersTest, RetreatLeavesThroughTheNearestBorderZone)
{
    Add(Kind::Fighter);
    const MCommand* kind = &Command_Stop;
    CmdTarget target;
    // No plane class: no retreat at all.
    EXPECT_FALSE(squadron->GetRetreatCommand(kind, target));
    EXPECT_EQ(kind, nullptr);
    squadron->planeClass = planes.back()->GetPlaneClass();
    squadron->planeClass->MinWaterSpd = 8.0f;
    // No border zone either.
    EXPECT_FALSE(squadron->GetRetreatCommand(kind, target));
    MPlaneSquadron::s_Link.borderZoneCentre = [](const Orn::cVector3&, int party, Orn::cVector3& c) {
        c = {1200.0f, 50.0f, -300.0f + static_cast<float>(party)};
        return true;
    };
    squadron->mParty = SEntity::_Party(1);
    ASSERT_TRUE(squadron->GetRetreatCommand(kind, target));
    EXPECT_EQ(kind, &Command_Retreat);
    EXPECT_TRUE(target.mHasPoint);
    EXPECT_FALSE(target.mHasEntity);
    EXPECT_FLOAT_EQ(target.mPoint.x, 1200.0f);
    EXPECT_FLOAT_EQ(target.mPoint.y, 0.0f);
    EXPECT_FLOAT_EQ(target.mPoint.z, -299.0f);
    // A class that cannot stand on water has no retreat.
    squadron->planeClass->MinWaterSpd = 0.0f;
    EXPECT_FALSE(squadron->GetRetreatCommand(kind, target));
    squadron->planeClass->MinWaterSpd = 8.0f;
    // A kamikaze without a gun cannot come back.
    s_LeaderGun = false;
    squadron->planeCount = 0;
    Add(Kind::Kamikaze);
    EXPECT_FALSE(squadron->GetRetreatCommand(kind, target));
}

TEST_F(SquadronOrdersTest, ALeaderLeavingTakesTheWingmenAlreadyOutAndTheSquadronTurnsAway)
{
    MPlane* leader = Add(Kind::Fighter);
    MPlane* outside = Add(Kind::Fighter);
    MPlane* inside = Add(Kind::Fighter);
    Place(leader, {1100.0f, 500.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
    Place(outside, {1050.0f, 500.0f, -40.0f}, 0.0f, 0.0f, 0.0f);
    Place(inside, {900.0f, 500.0f, -40.0f}, 0.0f, 0.0f, 0.0f);
    squadron->Move(0.0f);
    Order(Command_Retreat, nullptr);
    ASSERT_EQ(squadUnit->GetCurrentCommand(), &Command_Retreat);
    ASSERT_TRUE(squadron->SeemsToRetreat(false));
    EXPECT_FALSE(squadron->IsRetreated());

    squadron->HandlePlaneExit(leader, 1);
    EXPECT_TRUE(squadron->retreatInProgress);
    EXPECT_EQ(squadron->attackRun, 0);
    EXPECT_TRUE(leader->mKillRequested);
    EXPECT_EQ(leader->mKillReason, SEntity::KR_EXITZONE);
    EXPECT_FALSE(inside->mKillRequested);
    EXPECT_FALSE(squadron->mKillRequested);
    // The squadron stands where its leader was: outside and retreating.
    EXPECT_TRUE(squadron->IsRetreated());
}

TEST_F(SquadronOrdersTest, TheLastPlaneOutTakesTheSquadronAndRecordsTheZoneParty)
{
    MPlane* last = Add(Kind::Fighter);
    MPlaneSquadron::s_Link.storeExitZoneParty = [](MPlaneSquadron&, int party) {
        g_OrdersStoredParty = true;
        g_OrdersExitParty = party;
    };
    squadron->HandlePlaneExit(last, 1);
    EXPECT_TRUE(g_OrdersStoredParty);
    EXPECT_EQ(g_OrdersExitParty, 1);
    EXPECT_TRUE(squadron->mKillRequested);
    EXPECT_EQ(squadron->mKillReason, SEntity::KR_EXITZONE);
}

TEST_F(SquadronOrdersTest, ASquadronThatStaysDoesNotTurnAway)
{
    MPlane* leader = Add(Kind::Fighter);
    Add(Kind::Fighter);
    Order(Command_MoveTo, nullptr);
    EXPECT_FALSE(squadron->SeemsToRetreat(false));
    squadron->HandlePlaneExit(leader, 1);
    EXPECT_FALSE(squadron->retreatInProgress);
    EXPECT_EQ(squadron->attackRun, 1);
    EXPECT_TRUE(leader->mKillRequested);
}

TEST_F(SquadronOrdersTest, MovesBeyondTheBorderLookLikeARetreat)
{
    Add(Kind::Fighter);
    struct Case
    {
        Orn::cVector3 point;
        bool retreats;
    } cases[] = {
        {{999.0f, 0.0f, 0.0f}, false},
        {{1000.0f, 0.0f, -1000.0f}, false},
        {{1000.5f, 0.0f, 0.0f}, true},
        {{0.0f, 0.0f, -1001.0f}, true},
    };
    for (const Case& c : cases)
    {
        OrderTo(Command_MoveTo, c.point);
        EXPECT_EQ(squadron->SeemsToRetreat(false), c.retreats) << c.point.x << " " << c.point.z;
    }
}

TEST_F(SquadronOrdersTest, ADiveBombOrderOnAShipMakesTheLeaderFlyADiveBombing)
{
    RegisterSquadronOrders();
    PilotBotCmd::PrecisionBomb::RegisterFactory();
    MPlane* leader = Add(Kind::DiveBomber, ET_BOMB);
    auto* leaderBot = new MPilotBot;
    leaderBot->Init(leader->GetExtrapolated());
    leader->m_PilotBot = leaderBot;
    KindEntity* ship = Target({ET_SHIP});
    MCommand* divebomb = MCommand::FindByName("divebomb");
    ASSERT_NE(divebomb, nullptr);
    Order(*divebomb, ship);
    ASSERT_EQ(squadUnit->GetCurrentCommand(), &Command_DiveBombAttack);

    leaderBot->SetUnitCommand();
    MPilotBotCmd* cmd = leaderBot->GetActiveCmd();
    ASSERT_NE(cmd, nullptr);
    EXPECT_NE(dynamic_cast<PilotBotCmd::PrecisionBomb::PrecisionBombCmd*>(cmd), nullptr);
    EXPECT_EQ(cmd->GetUnitCommand(), &Command_DiveBombAttack);
}

TEST_F(SquadronOrdersTest, ThePilotAsksItsSquadronWhichAttackAnAttackMoveIs)
{
    RegisterSquadronOrders();
    Add(Kind::DiveBomber, ET_BOMB);
    const MCommand* picked = MPilotBot::s_Link.selectAttackCommand(squadron, Target({ET_SHIP}));
    EXPECT_EQ(picked, &Command_DiveBombAttack);
    EXPECT_EQ(MPilotBot::s_Link.selectAttackCommand(squadron, Target({ET_SHIP, ET_TORPEDOBOAT}, 0)), nullptr);
    MPilotBot::s_Link.setAttackRunState(squadron, 2);
    EXPECT_EQ(squadron->attackRun, 2);
    // The plane asks its squadron whether it is leaving.
    EXPECT_FALSE(MPlane::s_PlaneLink.squadronSeemsToRetreat(squadron));
}

} // namespace

namespace
{

TEST_F(SquadronOrdersTest, PartyRaceAndRolesReachEveryPlane)
{
    Add(Kind::Fighter);
    Add(Kind::Fighter);
    EXPECT_TRUE(squadron->DoCmdSwitch(MVehicle::MSetPartyMsg(1)));
    EXPECT_TRUE(squadron->DoCmdSwitch(MVehicle::MSetRaceMsg(2)));
    EXPECT_EQ(squadron->mParty, 1);
    EXPECT_EQ(squadron->mRace, 2);
    for (MPlane* p : planes)
    {
        EXPECT_EQ(p->mParty, 1);
        EXPECT_EQ(p->mRace, 2);
    }
    MRoleAvailableCmdMsg roles;
    roles.mRoleMask = 1u << 1;
    roles.mPlayer = 3;
    EXPECT_TRUE(squadron->DoCmdSwitch(roles));
    for (MPlane* p : planes)
    {
        EXPECT_EQ(p->mRoleAvailable[1], 3);
    }
    MNetEntity::MCmdMsg other;
    EXPECT_FALSE(squadron->DoCmdSwitch(other));
}

} // namespace

namespace
{

TEST_F(SquadronOrdersTest, OrderNamesTheSquadronTakes)
{
    MPlane* p = Add(Kind::DiveBomber);
    // Bombs that only a reload would bring are not there to drop.
    MPlane::s_PlaneLink.platformClassIs = [](MBombPlatform*, EntityTypes t, bool withReload) {
        return withReload && t == ET_BOMB;
    };
    p->m_BombPlatforms[0] = OrdnancePlatform(ET_BOMB);
    p->m_NumBombPlatforms = 1;
    EXPECT_FALSE(squadron->Accepts("bomb"));
    EXPECT_TRUE(squadron->Accepts("MoveTo"));
    EXPECT_TRUE(squadron->Accepts("DOGFIGHT"));
    EXPECT_FALSE(squadron->Accepts("artillery"));
    EXPECT_FALSE(squadron->Accepts("cleartarget"));
    KindEntity* enemy = Target({ET_SHIP});
    MPlane::s_PlaneLink.platformClassIs = [](MBombPlatform*, EntityTypes t, bool) { return t == ET_BOMB; };
    EXPECT_TRUE(squadron->Accepts("bomb"));
    Order(Command_AttackMove, enemy);
    EXPECT_TRUE(squadron->Accepts("cleartarget"));

    EXPECT_TRUE(squadron->Accepts("settarget", enemy));
    EXPECT_FALSE(squadron->Accepts("settarget", Target({ET_SHIP}, 0)));
    EXPECT_TRUE(squadron->Accepts("bomb", enemy));
    EXPECT_FALSE(squadron->Accepts("torpedo", enemy));
    EXPECT_TRUE(squadron->Accepts("moveto", nullptr));
    EXPECT_FALSE(squadron->Accepts("strafe", nullptr));
    enemy->mDeadMeat = true;
    EXPECT_FALSE(squadron->Accepts("strafe", enemy));
    enemy->mDeadMeat = false;

    // A class that cannot stand on water lands on its own party's ships only.
    squadron->planeClass = p->GetPlaneClass();
    squadron->planeClass->MinWaterSpd = 0.0f;
    EXPECT_TRUE(squadron->Accepts("land", Target({ET_SHIP}, 0)));
    EXPECT_FALSE(squadron->Accepts("land", enemy));
    squadron->landed = true;
    EXPECT_FALSE(squadron->Accepts("moveto"));
    EXPECT_FALSE(squadron->Accepts("moveto", nullptr));
}

} // namespace
