// The sample plane classes built by the plane kinds from the staged VehicleClass table, each
// with the sample plane model read from the package by the game's template reader.
#include "MountedPlaneData.h"

#include "3D/cSceneManager.h"
#include "MGameObject.h"
#include "MPlaneClass.h"
#include "PlaneGlobals.h"
#include "TvEfx.h"
#include "cTvLua.h"

#include <cmath>

using namespace SampleData;

namespace {

using PlaneClassesData = MountedPlaneData;

TEST_F(PlaneClassesData, EveryPlaneKindIsBuiltAndCheckedWithItsKeys)
{
    struct Case {
        int id;
        const char* typeStr;
        EntityTypes type;
    };
    const Case kCases[] = {
        {2, "MPlaneFighter", ET_FIGHTER},          {6, "MPlaneBomber", ET_LEVELBOMBER},
        {7, "MPlaneDiveBomber", ET_DIVEBOMBER},    {8, "MPlaneTorpedoBomber", ET_TORPEDOBOMBER},
        {9, "MPlaneKamikaze", ET_KAMIKAZEPLANE},   {10, "MReconPlane", ET_RECONPLANE},
    };
    for (const Case& c : kCases) {
        auto* type = dynamic_cast<MPlaneClass*>(MVehicleClass::Get(c.id, true));
        ASSERT_NE(type, nullptr) << c.id;
        EXPECT_STREQ(type->GetTypeStr(), c.typeStr);
        EXPECT_EQ(type->GetType(), c.type);
        ASSERT_NE(type->m_Template, nullptr) << "the sample plane model did not load for " << c.id;
        EXPECT_GT(type->MaxSpd, type->StallSpd) << c.id;
        EXPECT_FLOAT_EQ(type->DragCoef, type->Accel / (type->MaxSpd * type->MaxSpd)) << c.id;
        EXPECT_EQ(static_cast<int>(type->EngineFirePositions.size()), type->NumEngines) << c.id;
    }
    auto* bomber = static_cast<MPlaneClass*>(MVehicleClass::Get(6, true));
    EXPECT_TRUE(bomber->BayDoorRange.Valid);
    EXPECT_FLOAT_EQ(bomber->TimeToOpen, 1.0f);
    EXPECT_FLOAT_EQ(bomber->GearsPullTime, 4.0f);
    auto* kamikaze = static_cast<MPlaneClass*>(MVehicleClass::Get(9, true));
    EXPECT_FLOAT_EQ(kamikaze->TurboTime, 8.0f);
}

TEST_F(PlaneClassesData, TheSamplePlaneModelGivesTheStanceAndTestPoints)
{
    auto* type = static_cast<MPlaneClass*>(MVehicleClass::Get(2, true));
    ASSERT_NE(type, nullptr);
    // Three wheels 1.5 below the origin on a level plane.
    EXPECT_TRUE(type->HasGroundStance);
    EXPECT_NEAR(type->WheelHeight, 1.5f, 1e-5f);
    EXPECT_NEAR(type->GroundPitch, 0.0f, 1e-5f);
    EXPECT_NEAR(type->CockpitViewPos.y, 0.9f, 1e-6f);
    ASSERT_EQ(type->CollisionPoints.size(), 4u);
    EXPECT_FLOAT_EQ(type->CollisionPoints[0].z, 4.5f);
    EXPECT_EQ(type->ShellFrames.size(), 1u);
    // Without a wing-tip effect the type keeps no wing-tip items or contrails.
    EXPECT_TRUE(type->WingTipItems.empty());
    EXPECT_EQ(type->ContrailCount, 0);
    EXPECT_FLOAT_EQ(type->HalfSize, 5.5f);
    EXPECT_FLOAT_EQ(type->ModelCentreDepth, 0.0f);
}

} // namespace
