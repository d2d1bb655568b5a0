// The move-on-path command: the goal's altitude from the path point, the path's end and the
// squadron's settings; the order check by path entity; the save record.
#include "MPilotBotCmdMoveOnPath.h"

#include "PilotCommandsSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace PilotCommandsTest;
using PilotBotCmd::MoveOnPath::MoveOnPathCmd;

namespace
{

class MoveOnPathCmdTest : public PilotFixture
{
protected:
    MoveOnPathCmd* LeaderCmd()
    {
        leader = AddPlane({0.0f, 900.0f, 0.0f}, 0.0f, 100.0f, 0);
        unit->SetOrder(&Command_MoveOnPath, CmdTarget::Point({0.0f, 0.0f, 5000.0f}));
        MPilotBotCmd* cmd = PilotBotCmd::MoveOnPath::CreateCmd(leader->GetPilotBot());
        leader->GetPilotBot()->InsertCmd(cmd);
        return static_cast<MoveOnPathCmd*>(cmd);
    }
    static std::string StateName(const MoveOnPathCmd* cmd) { return cmd->getNiceStateName(cmd->mFSM.mCurrent); }

    MPlane* leader = nullptr;
};

TEST_F(MoveOnPathCmdTest, GoalAltitudeFromPointEndAndSettings)
{
    struct Case
    {
        float pointY;
        bool nearEnd;
        bool altRandom;
        float expected;
    };
    // altOffset 20, travelAltOffset 50, "maxtravelalt" 1000.
    const Case kCases[] = {
        {250.0f, false, true, 270.0f},  {250.0f, true, true, 950.0f},  {0.0f, false, true, 950.0f},
        {9.9f, false, true, 950.0f},    {10.0f, false, true, 30.0f},   {250.0f, false, false, 250.0f},
        {0.0f, false, false, 1000.0f},
    };
    MoveOnPathCmd* cmd = LeaderCmd();
    for (const Case& c : kCases)
    {
        cmd->altOffset = 20.0f;
        cmd->travelAltOffset = 50.0f;
        squadron->pilotSettings.enablealtrnd = c.altRandom;
        const Orn::cVector3 end = c.nearEnd ? Orn::cVector3(0.0f, 0.0f, 800.0f) : Orn::cVector3(0.0f, 0.0f, 9000.0f);
        cmd->takePathPoint({100.0f, c.pointY, 2000.0f}, true, end);
        EXPECT_NEAR(cmd->targetPos.y, c.expected, 1e-3f) << c.pointY << " " << c.nearEnd << " " << c.altRandom;
        EXPECT_FLOAT_EQ(cmd->targetPos.x, 100.0f);
    }
}

TEST_F(MoveOnPathCmdTest, WithoutACursorTheGoalStaysAndThePlaneCircles)
{
    MoveOnPathCmd* cmd = LeaderCmd();
    cmd->targetPos = Orn::cVector3(1.0f, 2.0f, 3.0f);
    Step(cmd, 0.1f);
    EXPECT_FLOAT_EQ(cmd->targetPos.z, 3.0f);
    EXPECT_FLOAT_EQ(cmd->mCircleAltFactor, 1.0f);
    EXPECT_EQ(StateName(cmd), "path (path)");
    // The path state flies the squadron's travel speed, never slowed for wingmen.
    EXPECT_FLOAT_EQ(cmd->mTrgSpeed, 90.0f);
    EXPECT_EQ(cmd->mMoveMode, 1);
}

TEST_F(MoveOnPathCmdTest, OrderCheckComparesPathAndOrderEntities)
{
    MoveOnPathCmd* cmd = LeaderCmd();
    EXPECT_EQ(cmd->CheckUnitCommand(), 1);  // neither names an entity
    MPlane* other = AddPlane({0.0f, 900.0f, 900.0f}, 0.0f, 100.0f, 1);
    CmdTarget t;
    t.Init(other, 0.0f);
    unit->SetOrder(&Command_MoveOnPath, t);
    EXPECT_EQ(cmd->CheckUnitCommand(), 0);
    unit->SetOrder(&Command_MoveTo, CmdTarget::Point({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(cmd->CheckUnitCommand(), 0);
}

TEST_F(MoveOnPathCmdTest, SaveRecordKeepsOffsetsAndState)
{
    MoveOnPathCmd* cmd = LeaderCmd();
    cmd->altOffset = 12.0f;
    cmd->travelAltOffset = 34.0f;
    cmd->mFSM.changeState(&cmd->circleState);
    OrderedStore store;
    cmd->save(store);
    const std::vector<std::string> expected = {"avoidFlags", "altOffset", "travelAltOffset", "stateIndex"};
    EXPECT_EQ(store.order, expected);
    auto* r = static_cast<MoveOnPathCmd*>(MoveOnPathCmd::Creator().create(leader->GetPilotBot(), store));
    leader->GetPilotBot()->InsertCmd(r);
    EXPECT_FLOAT_EQ(r->altOffset, 12.0f);
    EXPECT_FLOAT_EQ(r->travelAltOffset, 34.0f);
    EXPECT_EQ(StateName(r), "circle (path)");
    // The next state check takes the leader back to the path.
    Step(r, 0.1f);
    EXPECT_EQ(StateName(r), "path (path)");

    store.values["stateIndex"] = ScriptValue(-4);
    auto* bad = static_cast<MoveOnPathCmd*>(MoveOnPathCmd::Creator().create(leader->GetPilotBot(), store));
    leader->GetPilotBot()->InsertCmd(bad);
    EXPECT_EQ(StateName(bad), "path (path)");
}

}  // namespace
