// The close-to-ship command: the switch to station keeping, the racetrack, the drop cycle and
// the save record.
#include "MPilotBotCmdCloseToShip.h"

#include "PilotCommandsSupport.h"
#include "mship.h"

#include <gtest/gtest.h>

#include <string>

using namespace PilotCommandsTest;
using PilotBotCmd::CloseToShip::CloseToShipCmd;

namespace
{

class CloseToShipCmdTest : public PilotFixture
{
protected:
    void SetUp() override
    {
        PilotFixture::SetUp();
        ship = new MShip(0);
        ship->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
    }
    void TearDown() override
    {
        PilotFixture::TearDown();
        delete ship;
    }
    CloseToShipCmd* LeaderCmd(const Orn::cVector3& pos, float heading = 0.0f)
    {
        leader = AddPlane(pos, heading, 100.0f, 0);
        CmdTarget t;
        t.Init(ship, 0.0f);
        unit->SetOrder(&Command_CloseToShip, t);
        MPilotBotCmd* cmd = PilotBotCmd::CloseToShip::CreateCmd(leader->GetPilotBot(), ship);
        leader->GetPilotBot()->InsertCmd(cmd);
        return static_cast<CloseToShipCmd*>(cmd);
    }
    static std::string StateName(const CloseToShipCmd* cmd) { return cmd->getNiceStateName(cmd->mFSM.mCurrent); }

    MShip* ship = nullptr;
    MPlane* leader = nullptr;
};

TEST_F(CloseToShipCmdTest, StationKeepingStartsInside1500m)
{
    CloseToShipCmd* cmd = LeaderCmd({0.0f, 300.0f, -1500.0f});
    Step(cmd, 0.1f);
    EXPECT_EQ(StateName(cmd), "moveto (CloseToShip)");
    Place(leader, {0.0f, 300.0f, -1499.0f}, 0.0f);
    Step(cmd, 0.1f);
    EXPECT_EQ(StateName(cmd), "stayclose (CloseToShip)");
    Place(leader, {0.0f, 300.0f, -5000.0f}, 0.0f);
    Step(cmd, 0.1f);
    EXPECT_EQ(StateName(cmd), "stayclose (CloseToShip)");
    EXPECT_EQ(cmd->CheckUnitCommand(), 1);
    EXPECT_EQ(cmd->Desc(), "");
}

TEST_F(CloseToShipCmdTest, RacetrackTurnsBackBeyondItsDistance)
{
    struct Case
    {
        Orn::cVector3 pos;
        float heading;
        bool turns;
    };
    // The ship at the origin; 40 degrees off the nose at 400 m and 300 m; abeam at 450 m.
    const float h40 = 0.6981317f;
    const Case kCases[] = {
        {{0.0f, 300.0f, -400.0f}, h40, true},
        {{0.0f, 300.0f, -300.0f}, h40, false},
        {{0.0f, 300.0f, -450.0f}, 1.5707963f, false},
        {{0.0f, 300.0f, -520.0f}, 1.5707963f, true},
    };
    for (const Case& c : kCases)
    {
        CloseToShipCmd* cmd = LeaderCmd({0.0f, 300.0f, -1000.0f});
        Step(cmd, 0.1f);
        ASSERT_EQ(StateName(cmd), "stayclose (CloseToShip)");
        Place(leader, c.pos, c.heading);
        Step(cmd, 0.1f);
        EXPECT_EQ(cmd->mHdgMode == 2, c.turns) << c.pos.z << " " << c.heading;
        if (!c.turns)
        {
            EXPECT_EQ(cmd->mHdgMode, 1);
            EXPECT_FLOAT_EQ(cmd->mTrgRoll, 0.0f);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(CloseToShipCmdTest, DropCycleReturnsTheStageToZero)
{
    CloseToShipCmd* cmd = LeaderCmd({0.0f, 300.0f, -100.0f});
    Step(cmd, 0.1f);
    ASSERT_EQ(StateName(cmd), "stayclose (CloseToShip)");
    EXPECT_EQ(cmd->WantedBayDoorState(), 0);
    squadron->attackRun = 2;
    Step(cmd, 0.1f);
    EXPECT_TRUE(cmd->dropOrdnance);
    EXPECT_FLOAT_EQ(cmd->dropStarted, 2.0f);
    EXPECT_EQ(cmd->WantedBayDoorState(), 2);
    // The drop delay runs out; a plane without ordnance triggers once and ends the cycle.
    for (int i = 0; i < 30 && cmd->dropOrdnance; ++i)
        Step(cmd, 0.1f);
    EXPECT_FALSE(cmd->dropOrdnance);
    EXPECT_EQ(squadron->attackRun, 2);
    for (int i = 0; i < 25; ++i)
        Step(cmd, 0.1f);
    EXPECT_EQ(squadron->attackRun, 0);
    EXPECT_FALSE(cmd->dropOrdnance);
}

TEST_F(CloseToShipCmdTest, SaveRecordPutsDropStartedAfterTheState)
{
    CloseToShipCmd* cmd = LeaderCmd({0.0f, 300.0f, -100.0f});
    Step(cmd, 0.1f);
    cmd->dropStarted = 1.25f;
    OrderedStore store;
    cmd->save(store);
    const std::vector<std::string> expected = {"avoidFlags", "shipName", "dropOrdnance", "beginDist", "stateIndex",
                                               "dropStarted"};
    EXPECT_EQ(store.order, expected);
    store.values.erase("dropStarted");
    auto* r = static_cast<CloseToShipCmd*>(
        PilotBotCmd::CloseToShip::CloseToShipCreator().create(leader->GetPilotBot(), store));
    leader->GetPilotBot()->InsertCmd(r);
    EXPECT_EQ(StateName(r), "stayclose (CloseToShip)");
    EXPECT_FLOAT_EQ(r->dropStarted, -1.0f);
    EXPECT_FLOAT_EQ(r->beginDist, cmd->beginDist);
}

TEST_F(CloseToShipCmdTest, LeaderSetsTravelAndAttackAltitudes)
{
    CloseToShipCmd* cmd = LeaderCmd({0.0f, 300.0f, -3000.0f});
    squadron->pilotSettings.attackAltHold = true;
    cmd->Enter();
    EXPECT_FLOAT_EQ(squadron->pilotSettings.maxtravelalt, 600.0f);
    EXPECT_FLOAT_EQ(squadron->pilotSettings.maxattackalt, 0.0f);
    squadron->pilotSettings.attackAltHold = false;
    cmd->Enter();
    EXPECT_FLOAT_EQ(squadron->pilotSettings.maxattackalt, 300.0f);
}

}  // namespace
