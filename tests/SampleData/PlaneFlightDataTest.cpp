// A sample plane of the staged VehicleClass table, placed in a scene and moved by the game's
// fixed tick: it flies on its engines under the control record it is given.
#include "MountedPlaneData.h"

#include "3D/cSceneManager.h"
#include "MGameObject.h"
#include "MNetEntity.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneInternals.h"
#include "PlaneGlobals.h"
#include "SScene.h"
#include "System/CPropTree.h"
#include "TvEfx.h"
#include "TvExtrapolated.h"
#include "cTvLua.h"

#include <cmath>

using namespace SampleData;

namespace {

constexpr int kFighterId = 2;
constexpr int kTicksPerSecond = 20;

class PlaneFlightData : public MountedPlaneData {
protected:
    void SetUp() override
    {
        MountedPlaneData::SetUp();
        SGameEntity::mEntIdCont.Reset();
        MNetEntity::ResetStatics();
        TvExtrapolated::SetTaskManager(nullptr);
        TvExtrapolated::InitTime(0.0f);
        // The local player flies the plane: no idle wander rolls it.
        MPlane::s_PlaneLink.localOwnsSteering = [](const MPlane&) { return true; };
    }
    void TearDown() override
    {
        delete m_Plane;
        m_Plane = nullptr;
        TvExtrapolated::InitTime(0.0f);
        SEntity::mCreatedEntityPtrList.clear();
        MNetEntity::ResetStatics();
        MountedPlaneData::TearDown();
    }

    // The sample fighter, level at `height` with the nose along +z at `speed` (m/s), placed
    // with the scene file's properties as the scene loader places it and registered with the
    // tick.
    MPlane* PlaceFighter(float height, float speed)
    {
        auto* type = dynamic_cast<MPlaneClass*>(MVehicleClass::Get(kFighterId, true));
        EXPECT_NE(type, nullptr);
        if (type == nullptr)
            return nullptr;
        m_Plane = static_cast<MPlane*>(type->Generate(100));
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {0.0f, height, 0.0f});
        m_Plane->SetHierarchy(nullptr, &m_Scene, m);
        CPropTree props;
        props.AddFloat("VelocitySI", speed);
        m_Plane->mInitEnv = new InitEnv(&props);
        SEntity::InitEntity(m_Plane, false);
        TvExtrapolated::InitNewExtrapolateds();
        return m_Plane;
    }

    // Runs whole ticks of the game's step, handing the controls in before each.
    void Fly(const sControl& controls, int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            m_Plane->SetPlayerControls(controls);
            TvExtrapolated::ExtrStep(TvExtrapolated::DefTimeSlice);
        }
    }

    SScene m_Scene;
    MPlane* m_Plane = nullptr;
};

TEST_F(PlaneFlightData, FullThrottleAndLevelControlsHoldAltitudeForAMinute)
{
    MPlane* plane = PlaceFighter(500.0f, 1000.0f);
    ASSERT_NE(plane, nullptr);
    const MPlaneClass* type = plane->GetPlaneClass();
    // The scene's speed is capped at the travel speed.
    EXPECT_FLOAT_EQ(plane->GetVelocityMagnitude(), type->TravelSpeed);
    ASSERT_EQ(plane->GetState(), MPlane::PLANE_FLYING);
    sControl level;
    level.power = 1.0f;
    const int32_t startTick = TvExtrapolated::CalcTimeTick;
    Fly(level, 60 * kTicksPerSecond);
    EXPECT_EQ(TvExtrapolated::CalcTimeTick - startTick, 60 * kTicksPerSecond);

    const Orn::cMatrix4x4& world = plane->ValidateWorld();
    EXPECT_NEAR(world.GetTranslation().y, 500.0f, 5.0f);
    // Straight on: the nose still along +z, the wings level.
    EXPECT_GT(world.GetRow(2).z, 0.999f);
    EXPECT_NEAR(world.GetRow(0).y, 0.0f, 0.01f);
    // A minute of full power settles the plane at its top speed, a kilometre a few times over.
    EXPECT_NEAR(plane->GetVelocityMagnitude(), type->MaxSpd, 0.01f * type->MaxSpd);
    EXPECT_GT(world.GetTranslation().z, 30.0f * type->MaxSpd);
    const MEngineManager* engines = plane->GetEngineManager();
    ASSERT_NE(engines->type, nullptr);
    EXPECT_TRUE(engines->running);
    EXPECT_FLOAT_EQ(engines->rpm, 1.0f);
    EXPECT_NEAR(engines->power, 1.0f, 1e-3f);
    EXPECT_EQ(static_cast<int>(engines->engines.size()), type->NumEngines);
}

TEST_F(PlaneFlightData, TheEnginesFollowTheThrottleAndTheThrustFollowsTheEngines)
{
    struct Case {
        float power;
        float seconds;
    };
    // The spool of the engines lags the throttle by seconds; the speed follows the thrust.
    const Case kCases[] = {{1.0f, 20.0f}, {0.5f, 20.0f}, {0.0f, 20.0f}};
    float lastSpeed = 1e9f;
    for (const Case& c : kCases) {
        MPlane* plane = PlaceFighter(800.0f, 1000.0f);
        ASSERT_NE(plane, nullptr);
        sControl controls;
        controls.power = c.power;
        Fly(controls, static_cast<int>(c.seconds * kTicksPerSecond));
        const MEngineManager* engines = plane->GetEngineManager();
        EXPECT_NEAR(engines->power, c.power, 0.02f) << c.power;
        EXPECT_NEAR(engines->powerInput, c.power, 0.02f) << c.power;
        const float speed = plane->GetVelocityMagnitude();
        EXPECT_LT(speed, lastSpeed) << "less throttle must leave the plane slower, at " << c.power;
        lastSpeed = speed;
        delete m_Plane;
        m_Plane = nullptr;
    }
}

TEST_F(PlaneFlightData, StoppedEnginesSpoolUpBeforeTheyPull)
{
    // Half a second of full throttle from the same speed: stopped engines give no thrust until
    // they start (a second of throttle) and full thrust only once spooled up a second later.
    float gained[2] = {};
    for (int stopped = 0; stopped < 2; ++stopped) {
        MPlane* plane = PlaceFighter(600.0f, 60.0f);
        ASSERT_NE(plane, nullptr);
        MEngineManager* engines = plane->GetEngineManager();
        if (stopped != 0)
            engines->reset(false);
        EXPECT_EQ(engines->rpm, stopped != 0 ? 0.0f : 1.0f);
        const float start = plane->GetVelocityMagnitude();
        sControl full;
        full.power = 1.0f;
        Fly(full, kTicksPerSecond / 2);
        gained[stopped] = plane->GetVelocityMagnitude() - start;
        Fly(full, 2 * kTicksPerSecond);
        EXPECT_TRUE(engines->running) << stopped;
        EXPECT_FLOAT_EQ(engines->rpm, 1.0f) << stopped;
        delete m_Plane;
        m_Plane = nullptr;
    }
    EXPECT_GT(gained[0], 0.0f);
    EXPECT_LT(gained[1], gained[0]);
}

TEST_F(PlaneFlightData, AScriptedPowerFactorWrecksOneEngineAndARepairMendsIt)
{
    MPlane* plane = PlaceFighter(300.0f, 50.0f);
    ASSERT_NE(plane, nullptr);
    MEngineManager* engines = plane->GetEngineManager();
    ASSERT_TRUE(engines->running);
    ASSERT_GE(engines->engines.size(), 1u);
    // A script's power factor 0 for engine 0 wrecks that engine alone.
    EXPECT_TRUE(plane->SetControlFactor("power", 0, 0.0f));
    EXPECT_TRUE(engines->engines[0]->wrecked);
    for (size_t i = 1; i < engines->engines.size(); ++i)
        EXPECT_FALSE(engines->engines[i]->wrecked) << i;
    // A full repair mends it.
    plane->MaxRepair();
    EXPECT_FALSE(engines->engines[0]->wrecked);
}

} // namespace
