// The retreat command: the nearest exit on a zone's edge, the edge push, the fallback through
// the map edge for a party without border zones, and the state checks.
#include "MPilotBotCmdRetreat.h"

#include "PilotCommandsSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace PilotCommandsTest;
using namespace PilotBotCmd::Retreat;

namespace
{

GGame::MBorderZone g_RetreatZone;
GGame::MBorderZone* g_RetreatZoneAnswer = nullptr;

PilotBotCmd::Retreat::MapRect RetreatTestMap()
{
    PilotBotCmd::Retreat::MapRect r;
    r.minX = -10000.0f;
    r.maxX = 10000.0f;
    r.minZ = -10000.0f;
    r.maxZ = 10000.0f;
    return r;
}

class RetreatCmdTest : public PilotFixture
{
protected:
    void SetUp() override
    {
        PilotFixture::SetUp();
        RetreatData::s_MapRect = &RetreatTestMap;
        RetreatData::s_ClosestZone = [](const Orn::cVector3&, int) { return g_RetreatZoneAnswer; };
        RetreatData::s_ZoneAt = [](const Orn::cVector3&) { return g_RetreatZoneAnswer; };
        // A zone beyond max z, its map-facing edge 50 m out, running along x from 0 to 10000.
        g_RetreatZone = GGame::MBorderZone();
        g_RetreatZone.corners[0] = {0.0f, 0.0f, 10950.0f};
        g_RetreatZone.corners[1] = {0.0f, 0.0f, 10050.0f};
        g_RetreatZone.corners[2] = {10000.0f, 0.0f, 10050.0f};
        g_RetreatZone.corners[3] = {10000.0f, 0.0f, 10950.0f};
        g_RetreatZoneAnswer = &g_RetreatZone;
    }
    void TearDown() override
    {
        saved.Restore();
        PilotFixture::TearDown();
    }
    RetreatCmd* Cmd(const Orn::cVector3& pos, int index = 0)
    {
        MPlane* plane = AddPlane(pos, 0.0f, 100.0f, index);
        unit->SetOrder(&Command_Retreat, CmdTarget::Point({0.0f, 0.0f, 0.0f}));
        MPilotBotCmd* cmd = CreateCmd(plane->GetPilotBot());
        plane->GetPilotBot()->InsertCmd(cmd);
        return static_cast<RetreatCmd*>(cmd);
    }
    static std::string StateName(const RetreatCmd* cmd) { return cmd->getNiceStateName(cmd->mFSM.mCurrent); }

    struct Saved
    {
        decltype(RetreatData::s_MapRect) map = RetreatData::s_MapRect;
        decltype(RetreatData::s_ClosestZone) closest = RetreatData::s_ClosestZone;
        decltype(RetreatData::s_ZoneAt) at = RetreatData::s_ZoneAt;
        void Restore()
        {
            RetreatData::s_MapRect = map;
            RetreatData::s_ClosestZone = closest;
            RetreatData::s_ZoneAt = at;
        }
    } saved;
};

TEST_F(RetreatCmdTest, NearestExitOnTheEntryEdge)
{
    RetreatCmd* cmd = Cmd({500.0f, 1000.0f, 0.0f});
    struct Case
    {
        float px;
        float exitX;
        bool abreast;
    };
    const Case kCases[] = {{500.0f, 1200.0f, false}, {700.0f, 1200.0f, true}, {5000.0f, 5000.0f, true},
                           {9500.0f, 8800.0f, false}};
    for (const Case& c : kCases)
    {
        cmd->margin = 600.0f;
        Place(cmd->RetreatData::mPlane, {c.px, 1000.0f, 0.0f}, 0.0f);
        cmd->updateNearestExitPos();
        EXPECT_FLOAT_EQ(cmd->nearestExit.x, c.exitX) << c.px;
        EXPECT_FLOAT_EQ(cmd->nearestExit.y, 10050.0f);
        EXPECT_EQ(cmd->abreast, c.abreast) << c.px;
    }
    // An edge along z gets no margin: -400 is abreast of 0..10000 with m 600.
    cmd->edge1 = {10050.0f, 0.0f};
    cmd->edge2 = {10050.0f, 10000.0f};
    Place(cmd->RetreatData::mPlane, {0.0f, 1000.0f, -400.0f}, 0.0f);
    cmd->updateNearestExitPos();
    EXPECT_FLOAT_EQ(cmd->nearestExit.y, 0.0f);
    EXPECT_TRUE(cmd->abreast);
}

TEST_F(RetreatCmdTest, EdgePushGrowsNearTheMapEdges)
{
    const MapRect map = RetreatTestMap();
    float o = 0.0f;
    Orn::cVector2 push;
    EdgePush(map, 9900.0f, 0.0f, 500.0f, o, push);
    EXPECT_NEAR(o, 0.8f, 1e-5f);
    EXPECT_NEAR(push.x, -1.0f, 1e-5f);
    EdgePush(map, 10100.0f, 10100.0f, 500.0f, o, push);
    EXPECT_FLOAT_EQ(o, 1.0f);
    EXPECT_NEAR(push.x, -0.70710678f, 1e-5f);
    EXPECT_NEAR(push.y, -0.70710678f, 1e-5f);
    EdgePush(map, 0.0f, 0.0f, 500.0f, o, push);
    EXPECT_FLOAT_EQ(o, 0.0f);
    EXPECT_FLOAT_EQ(push.x, 0.0f);
    EXPECT_NEAR(CompassBearing({0.0f, 0.0f}), 1.5707963f, 1e-6f);
    EXPECT_NEAR(CompassBearing({-1.0f, 0.0f}), 4.712389f, 1e-5f);
}

TEST_F(RetreatCmdTest, SpeedRisesTowardMaxNearAnEdge)
{
    RetreatCmd* cmd = Cmd({9900.0f, 1000.0f, 0.0f});
    cmd->margin = 500.0f;
    Step(cmd, 0.1f);
    ASSERT_EQ(StateName(cmd), "moveto (retreat)");
    // 80 % of the way from "travelspeed" 90 to "MaxSpd" 150.
    EXPECT_NEAR(cmd->mTrgSpeed, 138.0f, 1e-3f);
    EXPECT_EQ(cmd->mHdgMode, 2);
}

TEST_F(RetreatCmdTest, PartyWithoutZonesLeavesThroughTheNearestMapEdge)
{
    g_RetreatZoneAnswer = nullptr;
    RetreatCmd* cmd = Cmd({9000.0f, 1000.0f, 2000.0f});
    EXPECT_EQ(cmd->exitZone, nullptr);
    EXPECT_EQ(cmd->fallbackSide, 1);  // max x
    EXPECT_FLOAT_EQ(cmd->zoneDir.x, 1.0f);
    EXPECT_FLOAT_EQ(cmd->zoneDir.y, 0.0f);
    EXPECT_FLOAT_EQ(cmd->nearestExit.x, 10050.0f);
    Step(cmd, 0.1f);
    EXPECT_TRUE(std::isfinite(cmd->mTrgHeading));
    // Outside that edge the plane counts as in its exit zone.
    Place(cmd->RetreatData::mPlane, {10200.0f, 1000.0f, 2000.0f}, 0.0f);
    cmd->updateNearestExitPos();
    EXPECT_TRUE(cmd->inZone);
}

TEST_F(RetreatCmdTest, StatesAdvanceAtTheStateChecks)
{
    RetreatCmd* cmd = Cmd({5000.0f, 1000.0f, 9000.0f});
    cmd->margin = 600.0f;
    cmd->updateNearestExitPos();
    ASSERT_TRUE(cmd->abreast);
    Step(cmd, 0.1f);
    // The first state check falls in the first step: abreast, into the zone.
    EXPECT_EQ(StateName(cmd), "enterzone (retreat)");
    Place(cmd->RetreatData::mPlane, cmd->leavePoint.x > 0 ? Orn::cVector3(cmd->leavePoint.x, 1000.0f, cmd->leavePoint.y)
                                                          : Orn::cVector3(0, 0, 0),
          0.0f);
    cmd->stateTimer.mTime = 0.0f;
    Step(cmd, 0.1f);
    EXPECT_EQ(StateName(cmd), "leave (retreat)");
    EXPECT_NEAR(cmd->mTrgHeading, 0.0f, 1e-5f);  // straight out along +z
    EXPECT_EQ(cmd->Doing2(), 3);
    EXPECT_EQ(cmd->CheckUnitCommand(), 1);
    EXPECT_EQ(cmd->getCreator(), nullptr);
}

TEST_F(RetreatCmdTest, WingmanTakesOverOnlyAtTheNextCheck)
{
    Cmd({0.0f, 1000.0f, 0.0f}, 0);
    RetreatCmd* wing = Cmd({30.0f, 1000.0f, -20.0f}, 1);
    EXPECT_EQ(StateName(wing), "follow (retreat)");
    MPlane* lead = planes[0];
    squadron->RemovePlane(lead, false);
    squadron->UpdatePlaneIndices();
    ASSERT_TRUE(wing->RetreatData::mPlane->IsLeader());
    wing->stateTimer.mTime = 0.5f;
    Step(wing, 0.1f);
    EXPECT_EQ(StateName(wing), "follow (retreat)");
    Step(wing, 0.5f);
    EXPECT_EQ(StateName(wing), "moveto (retreat)");
}

}  // namespace
