// The computer pilot flying the sample fighter through the flight model: level flight held
// along its path over flat ground.
#include "MountedPlaneData.h"

#include "3D/cSceneManager.h"
#include "MGameObject.h"
#include "MGameUnit.h"
#include "MPilotBot.h"
#include "MPilotBotCmd.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "PlaneGlobals.h"
#include "SScene.h"
#include "TerrainGridLayer.h"
#include "TvEfx.h"
#include "cTvLua.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace SampleData;

namespace {

// The ground: flat at 0 with a ridge across the path, its flanks rising one in g_LoopRidgeRun.
float g_LoopRidgeHeight = 0.0f;
float g_LoopRidgeRun = 3.0f;
constexpr float kRidgeNear = 2500.0f;
constexpr float kRidgeFar = 4000.0f;

float LoopGround(float z)
{
    const float rise = (z - kRidgeNear) / g_LoopRidgeRun + g_LoopRidgeHeight;
    const float fall = (kRidgeFar - z) / g_LoopRidgeRun + g_LoopRidgeHeight;
    return std::max(0.0f, std::min({g_LoopRidgeHeight, rise, fall}));
}

bool LoopGroundHeight(float, float z, float& h)
{
    h = LoopGround(z);
    return true;
}

class LoopUnit : public MGameUnit {
public:
    LoopUnit() : MGameUnit(nullptr) {}
    void CheckCommandsReady() override {}
};

// Level flight along +z at a height, at a speed, with exact ground heights for avoidance.
class LevelFlightCmd : public MPilotBotCmd {
public:
    LevelFlightCmd(MPilotBot* bot, float alt, float speed) : MPilotBotCmd(bot, CMD_MOVETO), mAlt(alt), mSpeed(speed) {}
    // Serves no order: kept by the queue all the same.
    bool IsReplacable() const override { return false; }
    void Process(float) override
    {
        mTrgHeading = 0.0f;
        mHdgMode = 2;
        mTrgPitch = std::clamp((mAlt - mPlane->ValidateWorld().GetTranslation().y) * 0.01f, -0.3f, 0.3f);
        mPitchMode = 2;
        mTrgSpeed = mSpeed;
        mExactGroundWeight = 1.0f;
    }
    float mAlt;
    float mSpeed;
};

// What one flight shows: its lowest clearance over the ground, its slowest airspeed and the
// speed at which the fighter begins to stall.
struct RidgePass {
    float clearance = -1.0f;
    float slowest = 0.0f;
    float stallBegin = 0.0f;
};

class PilotClosedLoop : public MountedPlaneData {
protected:
    void SetUp() override
    {
        MountedPlaneData::SetUp();
        MPlaneClass::UseGameTuning();
        MPlane::s_PlaneLink.terrainHeight = &LoopGroundHeight;
        m_Layer.Init(256);
    }
    void TearDown() override
    {
        MountedPlaneData::TearDown();
    }

    // The pilot flies the fighter along +z until it is 500 m past the ridge.
    RidgePass FlyOverRidge(float alt, float speed)
    {
        RidgePass out;
        auto* type = static_cast<MPlaneClass*>(MVehicleClass::Get(2, true));
        EXPECT_NE(type, nullptr);
        if (type == nullptr)
            return out;
        out.stallBegin = type->GetStallBeginSpd();
        out.slowest = 1e9f;
        SScene scene;
        auto* plane = static_cast<MPlane*>(type->Generate(300));
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {0.0f, alt, 0.0f});
        plane->SetHierarchy(nullptr, &scene, m);
        plane->Init();
        plane->StartInState(MPlane::PLANE_FLYING);
        plane->m_LaunchTimer = -1.0f;
        plane->m_Dynamics.SetVelocity(Orn::cVector3{0.0f, 0.0f, speed});
        plane->CalcPosParams(0.0f);
        // Entities rely on zeroed heap memory.
        std::unique_ptr<MPlaneSquadron> squadronOwner(new MPlaneSquadron(301));
        std::unique_ptr<LoopUnit> unit(new LoopUnit);
        MPlaneSquadron& squadron = *squadronOwner;
        squadron.gameUnit = unit.get();
        squadron.avoidGridLayer = &m_Layer;
        plane->m_Squadron = &squadron;
        plane->m_SquadronIndex = 0;
        squadron.planes[0] = plane;
        squadron.planeCount = 1;
        auto* bot = new MPilotBot;
        bot->Init(plane->GetExtrapolated());
        bot->mCommands.push_back(new LevelFlightCmd(bot, alt, speed));
        float lowest = 1e9f;
        plane->mActive = true;
        for (int tick = 0; tick < 2000; ++tick) {
            // One logic tick in the extrapolation's order.
            plane->MoveExtrapolate(0.05f);
            plane->ActualizePrePhase();
            bot->Move(0.05f);
            plane->MoveCalcMovement(0.05f);
            const Orn::cVector3 p = plane->ValidateWorld().GetTranslation();
            lowest = std::min(lowest, p.y - LoopGround(p.z));
            out.slowest = std::min(out.slowest, plane->GetDynamics()->GetFlowSpd());
            if (p.z > kRidgeFar + 500.0f || plane->mKilled)
                break;
        }
        const Orn::cVector3 end = plane->ValidateWorld().GetTranslation();
        EXPECT_GT(end.z, kRidgeFar) << "the plane flew on past the ridge; it ended at " << end.x << "," << end.y
                                    << " state " << plane->GetState() << " killed " << plane->mKilled << " speed "
                                    << plane->GetVelocityMagnitude();
        plane->m_Squadron = nullptr;
        delete plane;
        out.clearance = lowest;
        return out;
    }

    TerrainGridLayer m_Layer;
};

TEST_F(PilotClosedLoop, TheSampleFighterHoldsLevelFlightOverFlatGround)
{
    // Speeds from below to above the fighter's travel speed.
    g_LoopRidgeHeight = 0.0f;
    for (float speed : {60.0f, 80.0f, 110.0f})
        EXPECT_GT(FlyOverRidge(300.0f, speed).clearance, 100.0f) << "speed " << speed;
}

TEST_F(PilotClosedLoop, TheSampleFighterClearsARidgeAcrossItsPathWithoutStalling)
{
    // Ridges from below the 300 m it holds to 900 m above it, with flanks of one in three, two
    // and one, met from below to above its travel speed. Each flank starts at least 1 km ahead,
    // so the fighter meets it in steady flight.
    struct Case
    {
        float run;
        float ridge;
        float speed;
    };
    const Case kCases[] = {{3.0f, 200.0f, 80.0f},  {3.0f, 300.0f, 60.0f},  {3.0f, 300.0f, 110.0f},
                           {3.0f, 500.0f, 60.0f},  {3.0f, 500.0f, 110.0f}, {3.0f, 400.0f, 140.0f},
                           {2.0f, 600.0f, 45.0f},  {2.0f, 500.0f, 110.0f}, {2.0f, 750.0f, 80.0f},
                           {1.0f, 500.0f, 60.0f},  {1.0f, 800.0f, 80.0f},  {1.0f, 1200.0f, 80.0f}};
    for (const Case& c : kCases)
    {
        g_LoopRidgeRun = c.run;
        g_LoopRidgeHeight = c.ridge;
        const RidgePass r = FlyOverRidge(300.0f, c.speed);
        const std::string at = "flank 1 in " + std::to_string(c.run) + ", ridge " + std::to_string(c.ridge) +
                               " m, speed " + std::to_string(c.speed);
        EXPECT_GT(r.clearance, 0.0f) << at;
        // The pull-up trades speed for height and stops short of the stall.
        EXPECT_GT(r.slowest, r.stallBegin) << at;
    }
    g_LoopRidgeRun = 3.0f;
    g_LoopRidgeHeight = 0.0f;
}

} // namespace
