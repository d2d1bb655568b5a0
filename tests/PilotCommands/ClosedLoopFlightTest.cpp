// Closed loop: the sample fighter's flight model flown by its pilot bot through the move-to
// command and the tuning of the data file: the leader closes on its goal and circles it at the
// ordered radius.
#include "MPilotBotCmdMoveTo.h"
#include "PilotFlightCommands.h"

#include "LuaAPI/cLua.h"
#include "MPlaneDynamics.h"
#include "PilotCommandsSupport.h"
#include "SourceDataFiles.h"
#include "PlaneDynamicsDouble.h"
#include "TestPaths.h"

#include "System/OrnRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

using namespace PilotCommandsTest;

namespace
{


class ClosedLoopFlightTest : public PilotFixture
{
protected:
    void SetUp() override
    {
        m_SavedFs = Orn::cLua::GetFileSystem();
        Orn::cLua::SetFileSystem(SourceDataFiles::FileSystem());
        Orn::cLua::SetFundamentals(" ", 1);
        PilotFixture::SetUp();
        // The pilots' random phases from a fixed start, whatever ran before.
        Orn::ThreadRandom::SetSeed(0, 12345u);
        Orn::ThreadRandom::SetSeed(1, 54321u);
        // The data file's tuning, not the fixture's round numbers.
        PlaneGlobals::ResetInstance();
        ASSERT_GT(PlaneGlobals::Instance().Dynamics.LevelFlight, 0.0f);
        MPlaneClass::UseGameTuning();
        static_cast<MPlaneFlightValues&>(*type) = PlaneDynamicsTest::SampleFighter();
        type->ScaledTravelSpeed = type->TravelSpeed * PlaneGlobals::Instance().Dynamics.NewTravelSpeedMul;
        type->TurnCircleRadius = 450.0f;
        type->TurnRate = type->TravelSpeed / type->TurnCircleRadius;
        type->SafeClimbAngle = 0.5f;
        type->SafeClimbAngleTravel = 0.3f;
        type->DropAngle = 0.5f;
        type->TurnRoll = 1.0f;
        savedFactories = MPilotBot::s_CmdFactories;
        // The squadron's slot geometry from the same tuning.
        savedSlots = MPlaneSquadron::s_Follow;
        const PlaneGlobalsRecord::sFollow& f = PlaneGlobals::Instance().Follow;
        MPlaneSquadron::s_Follow.smallPlaneDisplacement = f.SmallPlaneDisplacement;
        MPlaneSquadron::s_Follow.bomberDisplacement = f.BomberDisplacement;
        MPlaneSquadron::s_Follow.symmetricalPosition = f.SymmetricalPosition;
        MPlaneSquadron::s_Follow.symmetricalAltitude = f.SymmetricalAltitude;
        RegisterPilotFlightCommands();
        squadron->pilotSettings.travelspeed = type->ScaledTravelSpeed;
    }
    void TearDown() override
    {
        MPilotBot::s_CmdFactories = savedFactories;
        MPlaneSquadron::s_Follow = savedSlots;
        PilotFixture::TearDown();
        Orn::cLua::SetFundamentals(nullptr, 0);
        Orn::cLua::SetFileSystem(m_SavedFs);
    }
    // One simulation tick of every plane: the bot decides, the plane moves.
    void Tick(float dt)
    {
        for (MPlane* p : planes)
        {
            p->MoveExtrapolate(dt);
            p->ActualizePrePhase();
            p->GetPilotBot()->Move(dt);
            p->MoveCalcMovement(dt);
        }
        TvExtrapolated::DataReadIndex ^= 1;
        TvExtrapolated::DataWriteIndex ^= 1;
    }
    Orn::sLuaFileSystem m_SavedFs;
    MPilotBot::CmdFactories savedFactories;
    MPlaneSquadron::FollowParams savedSlots;
};

TEST_F(ClosedLoopFlightTest, LeaderCirclesTheOrderedRadius)
{
    MPlane* lead = AddPlane({0.0f, 600.0f, 0.0f}, 0.0f, type->TravelSpeed, 0);
    squadron->pilotSettings.maxtravelalt = 600.0f;
    squadron->pilotSettings.enablealtrnd = false;
    CmdTarget t = CmdTarget::Point({0.0f, 0.0f, 3000.0f});
    t.mRadius = 800.0f;
    unit->SetOrder(&Command_MoveTo, t);
    lead->Activate(true);
    lead->ActualizePrePhase();
    float lo = 1e9f, hi = 0.0f;
    for (int tick = 0; tick < 4000; ++tick)
    {
        Tick(0.05f);
        if (tick >= 2400)
        {
            const Orn::cVector3 p = lead->WPosition();
            const float r = std::sqrt(p.x * p.x + (p.z - 3000.0f) * (p.z - 3000.0f));
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
    }
    auto* cmd = static_cast<PilotBotCmd::MoveTo::MoveToCmd*>(lead->GetPilotBot()->GetActiveCmd());
    ASSERT_NE(cmd, nullptr);
    EXPECT_TRUE(cmd->closingComplete);
    EXPECT_GT(lo, 760.0f);
    EXPECT_LT(hi, 840.0f);
}

}  // namespace
