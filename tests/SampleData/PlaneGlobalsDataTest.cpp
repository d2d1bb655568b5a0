// The staged "Scripts/datatables/PlaneGlobals.lua" read by the game's own loader through the
// mounted data folder: every group present, values as the file gives them.
#include "MountedData.h"

#include "LuaAPI/cLua.h"
#include "MPlaneDynamics.h"
#include "PlaneGlobals.h"

using namespace SampleData;

namespace {

class PlaneGlobalsData : public MountedScriptData {
protected:
    void TearDown() override
    {
        PlaneGlobals::ResetInstance();
        MountedScriptData::TearDown();
    }
};

TEST_F(PlaneGlobalsData, LoadsWholeWithTheFilesValues)
{
    Orn::cLua lua;
    ASSERT_TRUE(lua.InitDataState());
    ASSERT_TRUE(lua.DoFile(PlaneGlobals::kFileName, false));
    PlaneGlobalsRecord record;
    EXPECT_TRUE(PlaneGlobals::ReadRecord(lua, record)) << "a group, pair or vector is missing";
    lua.TermState();

    PlaneGlobals::ResetInstance();
    const PlaneGlobals& g = PlaneGlobals::Instance();
    EXPECT_FLOAT_EQ(g.Dynamics.Ceiling, 3000.0f);
    EXPECT_FLOAT_EQ(g.Dynamics.LevelFlight, 1.4f);
    EXPECT_FLOAT_EQ(g.Dynamics.RotationRange[1], 0.6f);
    EXPECT_FLOAT_EQ(g.Dynamics.WheelFrictionSpeed[1], 0.8f);
    EXPECT_FLOAT_EQ(g.Landing.MaxWireRope, 12.0f);
    EXPECT_FLOAT_EQ(g.General.ClimbDist, 600.0f);
    EXPECT_FLOAT_EQ(g.Follow.SmallPlaneDisplacement.x, 20.0f);
    EXPECT_EQ(MPlaneDynamics::sPGD.Ceiling, g.Dynamics.Ceiling);
    // The flight model's divisions need these above zero.
    EXPECT_GT(g.Dynamics.StallRangeMax, g.Dynamics.StallRangeMin);
    EXPECT_GT(g.Dynamics.ControlRangeMax, g.Dynamics.ControlRangeMin);
    EXPECT_GT(g.Dynamics.SafeControlSpdMul, 0.0f);
}

// The attack commands divide by the reference speeds and scale their runs by the attack
// distances; the automatic-fire cones are narrow angles in radians.
TEST_F(PlaneGlobalsData, AttackTablesHoldUsableDivisorsAndCones)
{
    const PlaneGlobals& g = PlaneGlobals::Instance();
    struct Row { const char* table; float referenceSpeed, attackDist, cruisingAlt; };
    const Row kRows[] = {
        {"Dogfight", g.Dogfight.ReferenceSpeed, g.Dogfight.AttackDist, g.Dogfight.CruisingAlt},
        {"Strike", g.Strike.ReferenceSpeed, g.Strike.AttackDist, g.Strike.CruisingAlt},
        {"Strafe", g.Strafe.ReferenceSpeed, g.Strafe.AttackDist, g.Strafe.CruisingAlt},
        {"Kamikaze.RocketLike", g.RocketLike.ReferenceSpeed, g.RocketLike.AttackRange, g.RocketLike.CruisingAlt},
        {"Kamikaze.FighterLike", g.FighterLike.ReferenceSpeed, g.FighterLike.AttackRange, g.FighterLike.CruisingAlt},
    };
    for (const Row& r : kRows)
    {
        EXPECT_GT(r.referenceSpeed, 50.0f) << r.table;
        EXPECT_GT(r.attackDist, 500.0f) << r.table;
        EXPECT_GT(r.cruisingAlt, 100.0f) << r.table;
        EXPECT_LT(r.cruisingAlt, g.Dynamics.Ceiling) << r.table;
    }
    EXPECT_FLOAT_EQ(g.Dogfight.AttackDist, 1500.0f);
    EXPECT_GT(g.RocketLike.TurboRange, 0.0f);
    EXPECT_GT(g.FighterLike.TurboRange, 0.0f);
    for (const float cone : {g.AutoStrafeAngle.Angle_MoveTo, g.AutoStrafeAngle.Angle_Strafe, g.AutoStrafeAngle.Angle_GoAway})
    {
        EXPECT_GT(cone, 0.0f);
        EXPECT_LT(cone, 0.5f);
    }
}

} // namespace
