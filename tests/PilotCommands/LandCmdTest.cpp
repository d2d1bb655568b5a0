// The land command on an air-base double: the first state, each landing-state row of the
// state machine, the lapsed order, leaving cleanly and the save record.
#include "MPilotBotCmdLand.h"

#include "PilotCommandsSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace PilotCommandsTest;
using namespace PilotBotCmd::Land;

namespace
{

MAirBase* const kTestBase = reinterpret_cast<MAirBase*>(0x200);
MRunway* const kLandRunway = reinterpret_cast<MRunway*>(0x300);
SEntity* g_LandOwner = nullptr;
int g_LandState = 1;
int g_Resets = 0;
int g_Cancels = 0;
int g_AbortMarks = 0;

class LandCmdTest : public PilotFixture
{
protected:
    void SetUp() override
    {
        PilotFixture::SetUp();
        saved = LandData::s_Base;
        g_LandState = 1;
        g_Resets = g_Cancels = g_AbortMarks = 0;
        BaseLink& l = LandData::s_Base;
        l.find = [](SEntity* e, bool) { return e == g_LandOwner ? kTestBase : nullptr; };
        l.owner = [](MAirBase*) { return g_LandOwner; };
        l.supportSquad = [](MAirBase*, MPlaneSquadron*) { return true; };
        l.requestLanding = [](MAirBase*, MPlaneSquadron*) { return kLandRunway; };
        l.cancelLanding = [](MPlaneSquadron*) { ++g_Cancels; };
        l.resetLand = [](MPlaneSquadron*) { ++g_Resets; };
        l.abortLand = [](MAirBase*, MPlane*, bool on) { g_AbortMarks += on ? 1 : -1; };
        l.queuePos = [](MRunway*, MPlane*, LandingQueuePos& q) {
            q.pos = Orn::cVector3(0.0f, 300.0f, -2000.0f);
            q.radius = 600.0f;
            q.landingState = g_LandState;
        };
        l.touchDownPoint = [](MRunway*, TouchDownPoint& t, float) {
            t.pos = Orn::cVector3(0.0f, 0.0f, 0.0f);
            t.heading = 0.0f;
        };
        l.relativeLand = [](MRunway*, const Orn::cVector3& w) { return w; };
        owner = AddPlane({0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, -1);
        owner->m_State = MPlane::PLANE_RUNWAY;
        g_LandOwner = owner;
    }
    void TearDown() override
    {
        LandData::s_Base = saved;
        PilotFixture::TearDown();
    }
    LandCmd* Cmd(MPlane* plane)
    {
        CmdTarget t;
        t.Init(owner, 0.0f);
        unit->SetOrder(&Command_Land, t);
        MPilotBotCmd* cmd = CreateCmd(plane->GetPilotBot(), kTestBase);
        plane->GetPilotBot()->InsertCmd(cmd);
        return static_cast<LandCmd*>(cmd);
    }
    static std::string StateName(const LandCmd* cmd) { return cmd->getNiceStateName(cmd->mFSM.mCurrent); }

    BaseLink saved;
    MPlane* owner = nullptr;
};

TEST_F(LandCmdTest, FirstStateByFlightAndLead)
{
    MPlane* lead = AddPlane({0.0f, 500.0f, -5000.0f}, 0.0f, 100.0f, 0);
    MPlane* wing = AddPlane({50.0f, 500.0f, -5000.0f}, 0.0f, 100.0f, 1);
    MPlane* deck = AddPlane({0.0f, 0.0f, -100.0f}, 0.0f, 0.0f, 2);
    deck->m_State = MPlane::PLANE_RUNWAY;
    EXPECT_EQ(StateName(Cmd(lead)), "moveto (land)");
    EXPECT_EQ(StateName(Cmd(wing)), "follow (land)");
    EXPECT_EQ(StateName(Cmd(deck)), "land/park");
    LandCmd* cmd = Cmd(lead);
    EXPECT_EQ(cmd->CheckUnitCommand(), 1);
    EXPECT_EQ(cmd->Doing2(), 2);
    EXPECT_STREQ(cmd->Doing(), "LAND");
    EXPECT_EQ(cmd->WantedBayDoorState(), 0);
}

TEST_F(LandCmdTest, PatternStatesDecideTheNextState)
{
    struct Case
    {
        int index;  // squadron position of the plane
        int landingState;
        const char* expected;
    };
    const Case kCases[] = {
        {0, 1, "moveto (land)"}, {0, 2, "land/standby"}, {1, 2, "land/line"},
        {1, 3, "land/standby"},  {1, 4, "land/begin"},   {1, 7, "follow (land)"},
    };
    for (const Case& c : kCases)
    {
        MPlane* lead = AddPlane({0.0f, 500.0f, -5000.0f}, 0.0f, 100.0f, 0);
        MPlane* plane = lead;
        if (c.index == 1)
            plane = AddPlane({50.0f, 500.0f, -5000.0f}, 0.0f, 100.0f, 1);
        LandCmd* cmd = Cmd(plane);
        g_LandState = c.landingState;
        Step(cmd, 0.1f);
        EXPECT_EQ(StateName(cmd), c.expected) << c.index << " " << c.landingState;
        TearDown();
        SetUp();
    }
}

TEST_F(LandCmdTest, ApproachClearedThenWithdrawnGoesAround)
{
    MPlane* lead = AddPlane({0.0f, 500.0f, -5000.0f}, 0.0f, 100.0f, 0);
    LandCmd* cmd = Cmd(lead);
    g_LandState = 4;
    Step(cmd, 0.1f);
    ASSERT_EQ(StateName(cmd), "land/begin");
    EXPECT_FALSE(cmd->IsAirMode() == false);
    EXPECT_TRUE(cmd->HandleNeedBombing());
    g_LandState = 3;
    cmd->updateLandQueueTimer.mTime = 0.0f;
    Step(cmd, 0.1f);
    EXPECT_EQ(StateName(cmd), "land/abort");
    EXPECT_EQ(g_AbortMarks, 1);
    // Dropped in the go-around: its mark at the base is taken back.
    cmd->Leave();
    EXPECT_EQ(g_AbortMarks, 0);
    EXPECT_EQ(g_Resets, 0);  // the land order still stands
}

TEST_F(LandCmdTest, LeavingAfterAnotherOrderResetsTheSquadronsLanding)
{
    MPlane* lead = AddPlane({0.0f, 500.0f, -5000.0f}, 0.0f, 100.0f, 0);
    LandCmd* cmd = Cmd(lead);
    cmd->mFSM.changeState(&cmd->finalState);
    EXPECT_FALSE(lead->m_Wanderer.mEnabled);
    unit->SetOrder(&Command_MoveTo, CmdTarget::Point({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(cmd->CheckUnitCommand(), 0);
    cmd->Leave();
    EXPECT_EQ(g_Resets, 1);
    EXPECT_TRUE(lead->m_Wanderer.mEnabled);
    EXPECT_EQ(cmd->mFSM.mCurrent, nullptr);
}

TEST_F(LandCmdTest, ALeadersCommandWithdrawsItsRequestsWhenDestroyed)
{
    MPlane* lead = AddPlane({0.0f, 500.0f, -5000.0f}, 0.0f, 100.0f, 0);
    MPlane* wing = AddPlane({50.0f, 500.0f, -5000.0f}, 0.0f, 100.0f, 1);
    Cmd(wing);
    Cmd(lead);
    lead->GetPilotBot()->mCommands.front()->Leave();
    delete lead->GetPilotBot()->mCommands.front();
    lead->GetPilotBot()->mCommands.clear();
    EXPECT_EQ(g_Cancels, 1);
}

TEST_F(LandCmdTest, SaveRecordRoundTripsAndAMissingBaseLapses)
{
    MPlane* lead = AddPlane({0.0f, 500.0f, -5000.0f}, 0.0f, 100.0f, 0);
    LandCmd* cmd = Cmd(lead);
    g_LandState = 3;
    Step(cmd, 0.1f);
    ASSERT_EQ(StateName(cmd), "land/standby");
    OrderedStore store;
    cmd->save(store);
    EXPECT_EQ(store.order.front(), "avoidFlags");
    EXPECT_EQ(store.order.back(), "stateIndex");
    EXPECT_GE(store.IndexOf("_state_moveTo/refDist"), 0);
    EXPECT_GE(store.IndexOf("updateLandQueueTimer/freq"), 0);

    // The saved entity names no air base here: the command lapses instead of asking nothing.
    store.values["airBaseEntity"] = ScriptValue::Entity(0);
    auto* r = static_cast<LandCmd*>(LandCmdCreator().create(lead->GetPilotBot(), store));
    lead->GetPilotBot()->InsertCmd(r);
    EXPECT_EQ(r->airBase, nullptr);
    EXPECT_EQ(r->CheckUnitCommand(), 0);
    Step(r, 0.1f);
    EXPECT_EQ(StateName(r), "land/standby");
}

TEST_F(LandCmdTest, TouchDownPointBeyondAndOverhead)
{
    MPlane* lead = AddPlane({0.0f, 50.0f, 100.0f}, 0.0f, 60.0f, 0);
    LandCmd* cmd = Cmd(lead);
    // Past the point (the landing frame is the world here, the point at its origin).
    cmd->updateTouchDownPoint(false);
    EXPECT_FLOAT_EQ(cmd->touchDownRel.z, -100.0f);
    EXPECT_FLOAT_EQ(cmd->touchDownDist, 1.0f);
    Place(lead, {0.0f, 50.0f, 0.5f}, 0.0f);
    cmd->updateTouchDownPoint(false);
    EXPECT_FLOAT_EQ(cmd->touchDownRel.z, -1.0f);
    // Straight over it: no distance without prediction, at least 1 m with it.
    Place(lead, {0.0f, 50.0f, 0.0f}, 0.0f);
    cmd->updateTouchDownPoint(false);
    EXPECT_FLOAT_EQ(cmd->touchDownDist, 0.0f);
    EXPECT_FLOAT_EQ(cmd->touchDownRel.y, 50.0f);
    cmd->updateTouchDownPoint(true);
    EXPECT_FLOAT_EQ(cmd->touchDownDist, 1.0f);
    // Short of it: the plane 300 m out on the axis.
    Place(lead, {0.0f, 50.0f, -300.0f}, 0.0f);
    cmd->updateTouchDownPoint(false);
    EXPECT_NEAR(cmd->touchDownDist, 300.0f, 1e-3f);
    EXPECT_NEAR(cmd->touchDownRel.z, 300.0f, 1e-3f);
    EXPECT_NEAR(cmd->touchDownRel.x, 0.0f, 1e-3f);
}

}  // namespace
