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

using namespace SampleData;

namespace {

// The ground: flat at 0 with a ridge across the path, its flanks rising one in three.
float g_LoopRidgeHeight = 0.0f;
constexpr float kRidgeNear = 2500.0f;
constexpr float kRidgeFar = 4000.0f;

float LoopGround(float z)
{
    const float rise = (z - kRidgeNear) / 3.0f + g_LoopRidgeHeight;
    const float fall = (kRidgeFar - z) / 3.0f + g_LoopRidgeHeight;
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

    // The lowest clearance over the ground while the pilot flies the fighter 6 km along +z.
    float FlyOverRidge(float alt, float speed)
    {
        auto* type = static_cast<MPlaneClass*>(MVehicleClass::Get(2, true));
        EXPECT_NE(type, nullptr);
        if (type == nullptr)
            return -1.0f;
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
            if (p.z > kRidgeFar + 500.0f || plane->mKilled)
                break;
        }
        const Orn::cVector3 end = plane->ValidateWorld().GetTranslation();
        EXPECT_GT(end.z, kRidgeFar) << "the plane flew on past the ridge; it ended at " << end.x << "," << end.y
                                    << " state " << plane->GetState() << " killed " << plane->mKilled << " speed "
                                    << plane->GetVelocityMagnitude();
        plane->m_Squadron = nullptr;
        delete plane;
        return lowest;
    }

    TerrainGridLayer m_Layer;
};

TEST_F(PilotClosedLoop, TheSampleFighterHoldsLevelFlightOverFlatGround)
{
    // Speeds from below to above the fighter's travel speed.
    g_LoopRidgeHeight = 0.0f;
    for (float speed : {60.0f, 80.0f, 110.0f})
        EXPECT_GT(FlyOverRidge(300.0f, speed), 100.0f) << "speed " << speed;
}

} // namespace
