#include "MLargeReconPlane.h"
#include "MPlaneBomber.h"
#include "MPlaneFighter.h"
#include "MSmallReconPlane.h"
#include "PlanesTestSupport.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using PlanesTest::AuxRecord;

struct PlaneClassTest : PlanesTest::PlaneFixture
{
};

TEST_F(PlaneClassTest, TableKeysTakeTheirDefaultsAndTheirListRules)
{
    struct Case
    {
        const char* keys;
        float open, closed, time;
        size_t engineEfx, bowWaves;
        float paraRate;
        float turboTime;
    };
    const Case kCases[] = {
        {"", -0.6981317f, 0.6981317f, 0.1f, 0, 0, 0.0f, 0.0f},
        {"BayDoor = 3", -0.6981317f, 0.6981317f, 0.1f, 0, 0, 0.0f, 0.0f},
        {"BayDoor = { OpenAngle = 1, ClosedAngle = 0.5, TimeToOpen = 2 }", 1.0f, 0.5f, 2.0f, 0, 0, 0.0f, 0.0f},
        // The effect list stops at the first value that is no integer; the wave list at nil.
        {"EngineEfxes = { 5, 7, 2.5, 9 }, BowWaves = { 5, 2.5 }", -0.6981317f, 0.6981317f, 0.1f, 2, 2, 0.0f, 0.0f},
        {"ParaReload = 4", -0.6981317f, 0.6981317f, 0.1f, 0, 0, 0.25f, 0.0f},
        // A turbo time needs a strength above 1.
        {"TurboTime = 5", -0.6981317f, 0.6981317f, 0.1f, 0, 0, 0.0f, 0.0f},
        {"TurboTime = 5, TurboStrength = 1", -0.6981317f, 0.6981317f, 0.1f, 0, 0, 0.0f, 0.0f},
        {"TurboTime = 5, TurboStrength = 1.5", -0.6981317f, 0.6981317f, 0.1f, 0, 0, 0.0f, 5.0f},
    };
    for (const Case& c : kCases)
    {
        auto* t = NewType<MPlaneFighterClass>(c.keys);
        EXPECT_FLOAT_EQ(t->OpenAngle, c.open) << c.keys;
        EXPECT_FLOAT_EQ(t->ClosedAngle, c.closed) << c.keys;
        EXPECT_FLOAT_EQ(t->TimeToOpen, c.time) << c.keys;
        EXPECT_EQ(t->EngineEfxes.size(), c.engineEfx) << c.keys;
        EXPECT_EQ(t->BowWaves.size(), c.bowWaves) << c.keys;
        EXPECT_FLOAT_EQ(t->ParaReloadRate, c.paraRate) << c.keys;
        EXPECT_FLOAT_EQ(t->TurboTime, c.turboTime) << c.keys;
    }
}

TEST_F(PlaneClassTest, PartAnimsTakeTheirTimeFromTheSpanOrTheThirdNumber)
{
    auto* t = NewType<MPlaneFighterClass>("PartAnims = { Gears = { 10, 40 }, Wings = { 10, 40, 2 }, BayDoor = 7 }");
    EXPECT_TRUE(t->GearRange.Valid);
    EXPECT_FLOAT_EQ(t->GearRange.First, 10.0f);
    EXPECT_FLOAT_EQ(t->GearRange.Second, 40.0f);
    EXPECT_FLOAT_EQ(t->GearRange.Time, 30.0f);
    EXPECT_FLOAT_EQ(t->WingsRange.Time, 2.0f);
    EXPECT_FALSE(t->BayDoorRange.Valid);
}

TEST_F(PlaneClassTest, GearPullTimeDefaultsByKind)
{
    EXPECT_FLOAT_EQ(NewType<MPlaneBomberClass>("")->GearsPullTime, 4.0f);
    EXPECT_FLOAT_EQ(NewType<MLargeReconPlaneClass>("")->GearsPullTime, 4.0f);
    EXPECT_FLOAT_EQ(NewType<MPlaneFighterClass>("")->GearsPullTime, 2.5f);
    EXPECT_FLOAT_EQ(NewType<MPlaneFighterClass>("GearsPullTime = 3")->GearsPullTime, 3.0f);
}

TEST_F(PlaneClassTest, CheckRefusesUnusableTypesAndLeavesDerivedValuesUnset)
{
    struct Case
    {
        const char* keys;
        bool model;
        bool ok;
    };
    const Case kCases[] = {
        {"", true, true},
        {"KamikazeBulletClass = 0", true, false},
        {"BombControlLimit = 0", true, false},
        {"DropAngle = 0", true, false},
        {"MaxSpd = 0", true, false},
        {"StallSpd = -1", true, false},
        {"AirBrakeDrag = -1", true, false},
        {"", false, false},
    };
    for (const Case& c : kCases)
    {
        auto* t = new MPlaneFighterClass;
        types.push_back(t);
        ASSERT_TRUE(PlanesTest::ReadPlaneType(*t, c.keys)) << c.keys;
        if (c.model)
        {
            models.push_back(PlanesTest::MakePlaneModel({}, {-6, -1, -5}, {6, 2, 4}));
            t->m_Template = models.back();
        }
        EXPECT_EQ(t->Check(), c.ok) << c.keys;
        // Derived values are set only past the checks.
        EXPECT_EQ(t->UnitFactors[0], c.ok ? 1.0f : 0.0f) << c.keys;
    }
}

TEST_F(PlaneClassTest, CheckDerivesDragSpeedsAndCapsTheWaterSpeed)
{
    MPlaneClass::s_GlobalsLink.levelFlight = [] { return 1.5f; };
    MPlaneClass::s_GlobalsLink.minTurnCircle = [] { return 300.0f; };
    MPlaneClass::s_DynamicsLink.findMaxTurnRadius = [](MPlaneClass*) { return 100.0f; };
    MPlaneClass::s_DynamicsLink.findMaxSafeClimb = [](MPlaneClass*, float speed) { return speed / 100.0f; };
    // Level-flight speed 1.5 x 40 = 60.
    auto* sea = NewType<MPlaneFighterClass>("MaxWaterSpd = 1000, RollSpd = 2, AirBrakeDrag = 3, SwimHeight = 0.25");
    auto* land = NewType<MPlaneFighterClass>("MaxWaterSpd = 1000, MinWaterSpd = 5");
    EXPECT_FLOAT_EQ(sea->MaxWaterSpd, 2.2f * 60.0f);
    EXPECT_FLOAT_EQ(land->MaxWaterSpd, 1.5f * 60.0f);
    EXPECT_FLOAT_EQ(sea->DragCoef, 10.0f / 10000.0f);
    EXPECT_NEAR(sea->DiveBrakeSpeed, std::sqrt(9.81f / (0.001f * 4.0f)), 1e-3f);
    EXPECT_FLOAT_EQ(sea->WaterDecel, static_cast<float>(10.0 / (3600.0 * 1.6)));
    EXPECT_FLOAT_EQ(sea->RollAccel, 4.0f);
    EXPECT_FLOAT_EQ(sea->XDrag, 1.0f);
    EXPECT_FLOAT_EQ(sea->SafeClimbAngle, 0.6f);
    EXPECT_FLOAT_EQ(sea->SafeClimbAngleTravel, 0.6f);
    EXPECT_FLOAT_EQ(sea->GentleClimbAngle, 0.36f);
    // 1.1 x 100 is below the globals' smallest circle.
    EXPECT_FLOAT_EQ(sea->TurnCircleRadius, 300.0f);
    // Box from (-6, -1, -5) to (6, 2, 4).
    EXPECT_FLOAT_EQ(sea->HalfSize, 6.0f);
    EXPECT_FLOAT_EQ(sea->FloatDepth, 0.75f);
}

TEST_F(PlaneClassTest, GroundPointsGiveTheStanceOnlyWhenTheyMakeAPlane)
{
    struct Case
    {
        const char* keys;
        std::vector<AuxRecord> records;
        bool stance;
        float pitch, wheel;
    };
    const Case kCases[] = {
        {"", {{"groundpoint", 0, {{0, -2, 1}}}, {"groundpoint", 1, {{1, -2, -3}}}, {"groundpoint", 2, {{-1, -2, -3}}}},
         true, 0.0f, 2.0f},
        // The other winding: the normal is turned up all the same.
        {"", {{"groundpoint", 0, {{0, -2, 1}}}, {"groundpoint", 1, {{-1, -2, -3}}}, {"groundpoint", 2, {{1, -2, -3}}}},
         true, 0.0f, 2.0f},
        {"WheelHeight = 1.5, GroundPitch = 0.2", {}, true, 0.2f, 1.5f},
        {"WheelHeight = 1.5", {}, false, 0.0f, 0.0f},
        // Collinear points keep the table's values.
        {"WheelHeight = 1.5, GroundPitch = 0.2",
         {{"groundpoint", 0, {{0, 0, 0}}}, {"groundpoint", 1, {{0, 0, 1}}}, {"groundpoint", 2, {{0, 0, 2}}}},
         true, 0.2f, 1.5f},
    };
    for (const Case& c : kCases)
    {
        auto* t = NewType<MPlaneFighterClass>(c.keys, c.records);
        EXPECT_EQ(t->HasGroundStance, c.stance) << c.keys;
        EXPECT_NEAR(t->GroundPitch, c.pitch, 1e-6f) << c.keys;
        EXPECT_NEAR(t->WheelHeight, c.wheel, 1e-6f) << c.keys;
    }
}

TEST_F(PlaneClassTest, CollisionPointsComeFromTheModelOrItsBox)
{
    auto* box = NewType<MPlaneFighterClass>("");
    const Orn::cVector3 expected[] = {{0, 1.92f, -4.8f}, {-5.88f, 0, 0}, {5.88f, 0, 0}, {0, -0.96f, 3.84f}};
    ASSERT_EQ(box->CollisionPoints.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(box->CollisionPoints[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(box->CollisionPoints[i].y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(box->CollisionPoints[i].z, expected[i].z, 1e-5f) << i;
    }
    auto* points = NewType<MPlaneFighterClass>(
        "", {{"collipos", 0, {{1, 2, 3}}}, {"collipos", 1, {{4, 5, 6}}}, {"collipos", 3, {{7, 8, 9}}}});
    ASSERT_EQ(points->CollisionPoints.size(), 2u);
    EXPECT_FLOAT_EQ(points->CollisionPoints[1].z, 6.0f);
}

TEST_F(PlaneClassTest, ShellsWingTipsAndContrailsFollowTheirRecords)
{
    const std::vector<Orn::cVector3> frame = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    std::vector<AuxRecord> records = {{"shell", 1, frame}, {"shell", 2, frame}, {"shell", 4, frame},
                                      {"wingtip", 1, {{5, 0, 0}}}, {"wingtip", 2, {{-5, 0, 0}}}};
    for (int i = 1; i <= 6; ++i)
        records.push_back({"contrail", i, {{static_cast<float>(i), 0, 0}}});
    auto* without = NewType<MPlaneFighterClass>("", records);
    EXPECT_EQ(without->ShellFrames.size(), 2u);
    EXPECT_TRUE(without->WingTipItems.empty());
    EXPECT_EQ(without->ContrailCount, 0);
    auto* with = NewType<MPlaneFighterClass>("WingTipEfx = 12", records);
    EXPECT_EQ(with->WingTipItems.size(), 2u);
    // Room for four contrails: the rest of the records are left out.
    EXPECT_EQ(with->ContrailCount, 4);
    EXPECT_FLOAT_EQ(with->ContrailPoints[3].x, 4.0f);
}

TEST_F(PlaneClassTest, EngineFiresAreCappedAtFourEngines)
{
    std::vector<AuxRecord> records;
    for (int i = 0; i < 6; ++i)
        records.push_back({"enginefire", i, {{static_cast<float>(i), 0, 0}}});
    EXPECT_EQ(NewType<MPlaneFighterClass>("NumEngines = 2", records)->EngineFirePositions.size(), 2u);
    EXPECT_EQ(NewType<MPlaneFighterClass>("NumEngines = 6", records)->EngineFirePositions.size(), 4u);
    EXPECT_TRUE(NewType<MPlaneFighterClass>("NumEngines = -1", records)->EngineFirePositions.empty());
}

std::vector<std::string> g_PlaneClassLog;

TEST_F(PlaneClassTest, CheckNamesTheRatesThePilotsCannotDivideByAndKeepsTheType)
{
    struct Case
    {
        const char* keys;
        const char* named;  // nullptr: no rate is named
    };
    // Zero accelerations take twice their rates, so only a zero rate leaves them at zero.
    const Case kCases[] = {
        {"RollSpd = 2, PitchSpd = 1, YawSpd = 0.5, TurnRoll = 0.8", nullptr},
        {"RollSpd = 2, PitchSpd = 0, YawSpd = 0.5, TurnRoll = 0.8", "PitchSpd = 0"},
        {"RollSpd = 2, PitchSpd = 0, YawSpd = 0.5, TurnRoll = 0.8", "PitchAccel = 0"},
        {"RollSpd = 2, PitchSpd = 1, YawSpd = 0.5, TurnRoll = 0", "TurnRoll = 0"},
        {"RollSpd = 2, PitchSpd = 1, YawSpd = 0.5, TurnRoll = 0.8, RollAccel = -3", "RollAccel = -3"},
    };
    Orn::cLua::SetLogFunction([](const char* m) { g_PlaneClassLog.emplace_back(m); });
    for (const Case& c : kCases)
    {
        g_PlaneClassLog.clear();
        auto* t = new MPlaneFighterClass;
        types.push_back(t);
        ASSERT_TRUE(PlanesTest::ReadPlaneType(*t, c.keys)) << c.keys;
        models.push_back(PlanesTest::MakePlaneModel({}, {-6, -1, -5}, {6, 2, 4}));
        t->m_Template = models.back();
        EXPECT_TRUE(t->Check()) << c.keys;
        bool named = false;
        bool any = false;
        for (const std::string& line : g_PlaneClassLog)
        {
            any = any || line.find("cannot divide") != std::string::npos;
            named = named || (c.named != nullptr && line.find(c.named) != std::string::npos);
        }
        EXPECT_EQ(any, c.named != nullptr) << c.keys;
        EXPECT_EQ(named, c.named != nullptr) << c.keys;
    }
    Orn::cLua::SetLogFunction(nullptr);
}

} // namespace
