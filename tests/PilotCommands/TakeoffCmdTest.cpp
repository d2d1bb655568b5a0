// The take-off command: preparation and its early ends, the slide out of a shipyard, the
// completion altitudes and the line-up on an air field's runway (through a runway double).
#include "MPilotBotCmdTakeOff.h"

#include "PilotCommandsSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace PilotCommandsTest;
using namespace PilotBotCmd::Takeoff;

namespace
{

MRunway* const kTestRunway = reinterpret_cast<MRunway*>(0x100);
SEntity* g_TakeoffOwner = nullptr;
float g_TakeoffLateral = 0.0f;

class TakeoffCmdTest : public PilotFixture
{
protected:
    void SetUp() override
    {
        PilotFixture::SetUp();
        saved = TakeoffData::s_Runway;
    }
    void TearDown() override
    {
        TakeoffData::s_Runway = saved;
        for (MPlane* p : planes)
            p->m_CurrentRunway = nullptr;
        PilotFixture::TearDown();
    }
    TakeoffCmd* Cmd(MPlane* plane, bool prepare)
    {
        MPilotBotCmd* cmd = CreateCmd(plane->GetPilotBot(), prepare);
        plane->GetPilotBot()->InsertCmd(cmd);
        return static_cast<TakeoffCmd*>(cmd);
    }
    MPlane* Grounded(const Orn::cVector3& pos, int index)
    {
        MPlane* p = AddPlane(pos, 0.0f, 0.0f, index);
        p->m_State = MPlane::PLANE_RUNWAY;
        return p;
    }
    static std::string StateName(const TakeoffCmd* cmd) { return cmd->getNiceStateName(cmd->mFSM.mCurrent); }

    RunwayLink saved;
};

TEST_F(TakeoffCmdTest, PreparationLastsPrepareTimeThenOneSlowStep)
{
    MPlane* plane = Grounded({0.0f, 20.0f, 0.0f}, 0);
    TakeoffCmd* cmd = Cmd(plane, true);
    EXPECT_EQ(StateName(cmd), "takeoff/prepare");
    float t = 0.0f;
    while (StateName(cmd) == "takeoff/prepare" && t < 10.0f)
    {
        Step(cmd, 0.1f);
        t += 0.1f;
        if (StateName(cmd) == "takeoff/prepare")
        {
            EXPECT_FLOAT_EQ(cmd->mAirBrake.mTrg, 1.0f);
            EXPECT_EQ(cmd->mAvoidFlags, 0);
        }
    }
    EXPECT_GE(t, 3.1f);
    EXPECT_LT(t, 3.35f);
    EXPECT_EQ(StateName(cmd), "takeoff/SlowTakeoff");
    Step(cmd, 0.1f);
    EXPECT_EQ(StateName(cmd), "takeoff/Takeoff");
    EXPECT_TRUE(cmd->IsTemporary());
    EXPECT_FALSE(cmd->IsAirMode());
    EXPECT_EQ(cmd->Doing2(), 1);
}

TEST_F(TakeoffCmdTest, MatesEightMetresApartEndTheirChecksAtOnce)
{
    MPlane* a = Grounded({0.0f, 20.0f, 0.0f}, 0);
    Grounded({8.0f, 20.0f, 0.0f}, 1);
    TakeoffCmd* cmd = Cmd(a, true);
    Step(cmd, 0.1f);
    Step(cmd, 0.1f);
    EXPECT_TRUE(cmd->prepareState.prepared);
}

TEST_F(TakeoffCmdTest, StickTurnsStayWithinTheirBounds)
{
    MPlane* plane = Grounded({0.0f, 20.0f, 0.0f}, 0);
    TakeoffCmd* cmd = Cmd(plane, true);
    for (float prepareTime : {3.0f, 0.5f})
    {
        PlaneGlobals::Instance().TakeOff.PrepareTime = prepareTime;
        const float base = prepareTime >= 1.5f ? prepareTime : 1.5f;
        for (int i = 0; i < 50; ++i)
        {
            cmd->prepareState.enter();
            const float turn = std::fabs(cmd->prepareState.stickTimeScale) * 6.28318531f;
            EXPECT_GE(turn, 0.6f * base - 1e-4f);
            EXPECT_LE(turn, 0.95f * base + 1e-4f);
        }
    }
}

TEST_F(TakeoffCmdTest, ShipyardSlideEndsAtSixtyMetres)
{
    MPlane* plane = AddPlane({0.0f, 0.0f, 0.0f}, 0.0f, 10.0f, 0);
    plane->m_State = MPlane::PLANE_WATER;
    plane->m_LaunchTimer = 5.0f;
    TakeoffCmd* cmd = Cmd(plane, false);
    ASSERT_EQ(StateName(cmd), "takeoff/SlowTakeoff");
    Step(cmd, 0.1f);
    EXPECT_FLOAT_EQ(cmd->mTrgSpeed, 20.0f);
    EXPECT_EQ(cmd->mHdgMode, 1);
    Place(plane, {0.0f, 0.0f, 59.9f}, 0.0f);
    Step(cmd, 0.1f);
    EXPECT_EQ(StateName(cmd), "takeoff/SlowTakeoff");
    Place(plane, {0.0f, 0.0f, 60.1f}, 0.0f);
    Step(cmd, 0.1f);
    EXPECT_EQ(StateName(cmd), "takeoff/Takeoff");
}

TEST_F(TakeoffCmdTest, CompletesAboveTheClimbOutAltitude)
{
    struct Case
    {
        bool bomber;
        float alt;
        bool done;
    };
    const Case kCases[] = {{false, 34.0f, false}, {false, 36.0f, true}, {true, 44.0f, false}, {true, 46.0f, true}};
    for (const Case& c : kCases)
    {
        MPlane* plane = Grounded({0.0f, 20.0f, 0.0f}, 0);
        if (c.bomber)
            plane->mType = ET_LEVELBOMBER;
        plane->m_CurrentRunway = kTestRunway;
        TakeoffCmd* cmd = Cmd(plane, false);
        EXPECT_FLOAT_EQ(cmd->runwayAlt, 20.0f);
        plane->m_CurrentRunway = nullptr;
        plane->m_State = MPlane::PLANE_FLYING;
        plane->m_PlaneFlown = 6.0f;
        plane->GetDynamics()->SetVelocity(Orn::cVector3(0.0f, 0.0f, 10.0f));
        Place(plane, {0.0f, c.alt, 0.0f}, 0.0f);
        Step(cmd, 0.1f);
        EXPECT_EQ(plane->GetPilotBot()->mCommands.empty(), c.done) << c.bomber << " " << c.alt;
        TearDown();
        SetUp();
    }
}

TEST_F(TakeoffCmdTest, WingmanLagIsZeroExceptForTheLeader)
{
    MPlane* lead = Grounded({0.0f, 20.0f, 0.0f}, 0);
    MPlane* wing = Grounded({50.0f, 20.0f, 0.0f}, 1);
    EXPECT_FLOAT_EQ(Cmd(lead, false)->GetWingmanLag(), -1.0f);
    EXPECT_FLOAT_EQ(Cmd(wing, false)->GetWingmanLag(), 0.0f);
}

TEST_F(TakeoffCmdTest, AirFieldRunRollsWithinSixMetresOfTheBand)
{
    struct Case
    {
        float latExcess;
        bool rolls;
    };
    const Case kCases[] = {{5.0f, true}, {7.0f, false}};
    for (const Case& c : kCases)
    {
        g_TakeoffOwner = AddPlane({0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, -1);
        RunwayLink& link = TakeoffData::s_Runway;
        link.owner = [](MRunway*) { return g_TakeoffOwner; };
        link.length = [](MRunway*) { return 1000.0f; };
        link.width = [](MRunway*) { return 30.0f; };
        link.wayClear = [](MRunway*, MPlane*, bool, const Orn::cVector2&) { return true; };
        link.relativeTakeoff = [](MRunway*, const Orn::cVector3&) {
            return Orn::cVector3(g_TakeoffLateral, 0.0f, 500.0f);
        };
        MPlane* plane = Grounded({0.0f, 20.0f, -300.0f}, 0);
        plane->m_CurrentRunway = kTestRunway;
        plane->m_OverRunway = true;
        TakeoffCmd* cmd = Cmd(plane, false);
        ASSERT_EQ(StateName(cmd), "takeoff/Takeoff");
        cmd->takeoffState.lineUpScale = 1.0f;
        // The band is (30 - 1 - 0) / 2 wide at this alignment; aim 15 m ahead less the excess.
        g_TakeoffLateral = 14.5f + c.latExcess;
        const float D = 15.0f - c.latExcess;
        Place(plane, {0.0f, 20.0f, -300.0f}, std::atan2(c.latExcess, D + 0.1f * D * D));
        Step(cmd, 0.1f);
        EXPECT_EQ(cmd->mSpeedMode == 0 && cmd->mAirBrake.mTrg == 0.0f, c.rolls) << c.latExcess;
        EXPECT_EQ(cmd->takeoffState.rollTime > 0.0f, c.rolls);
        TearDown();
        SetUp();
    }
}

}  // namespace
