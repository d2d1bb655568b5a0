#pragma once
// A plane double for the flight model, a sample fighter, and a fixture that builds the tuning
// table from the data file of the source tree.
#include "LuaAPI/cLua.h"
#include "MPlaneDynamics.h"
#include "PlaneDynamicsDouble.h"
#include "PlaneGlobals.h"
#include "SEntity.h"
#include "SourceDataFiles.h"
#include "TestPaths.h"
#include "Tv3DMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace PlaneDynamicsTest {

// An entity that moves at a set velocity (a carrier); entities are made with new, which zeroes them.
struct MovingEntity : SEntity
{
    Orn::cVector3 velocity;
    Orn::cVector3 GetVelocity() const override { return velocity; }
};


class FlightFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedFs = Orn::cLua::GetFileSystem();
        Orn::cLua::SetFileSystem(SourceDataFiles::FileSystem());
        Orn::cLua::SetFundamentals(" ", 1);
        PlaneGlobals::ResetInstance();
        ASSERT_GT(PlaneGlobals::Instance().Dynamics.LevelFlight, 0.0f) << "the data file did not load";
        plane.type = SampleFighter();
        plane.in.state = MPlaneDynamicsHost::STATE_FLYING;
        plane.in.flying = true;
        plane.in.timeInState = 10.0f;
    }

    void TearDown() override
    {
        PlaneGlobals::ResetInstance();
        Orn::cLua::SetFundamentals(nullptr, 0);
        Orn::cLua::SetFileSystem(m_SavedFs);
    }

    const PlaneGlobalsDynamics& Tuning() const { return MPlaneDynamics::sPGD; }
    float LevelFlightSpd() const { return plane.type.StallSpd * Tuning().LevelFlight; }

    PlaneDouble plane;
    Orn::sLuaFileSystem m_SavedFs;
};

} // namespace PlaneDynamicsTest
