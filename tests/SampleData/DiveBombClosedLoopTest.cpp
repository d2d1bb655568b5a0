// The computer pilot flying the sample dive bomber through the flight model against a ship at
// sea: the dive pulls out above the water and the released bombs, flying as real bombs, fall
// on the ship.
#include "MountedPlaneData.h"

#include "MBomb.h"
#include "MBombClass.h"
#include "MBotClasses.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MNetEntity.h"
#include "MPilotBot.h"
#include "MPilotBotCmdPrecisionBomb.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "SScene.h"
#include "TerrainGridLayer.h"
#include "TvExtrapolated.h"

#include "System/OrnRandom.h"
#include "System/OrnRefCounter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace DiveLoop {

using namespace SampleData;

// A ship hull at sea level: its origin mid-ship, its length along its heading, steaming at a
// set velocity.
class ShipDouble : public MNetEntity {
public:
    explicit ShipDouble(const Orn::cVector3& v) : MNetEntity(0), m_Velocity(v) {}
    bool IsA(EntityTypes t) const override { return t == ET_SHIP || MNetEntity::IsA(t); }
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
    Orn::cVector3 GetVelocity() const override { return m_Velocity; }
    float GetVelocityMagnitude() const override { return m_Velocity.Length(); }
    void Steam(float dt)
    {
        mLocal.SetRow(3, mLocal.GetTranslation() + m_Velocity * dt);
        InvalidateWorld();
    }
    Orn::cVector3 m_Velocity;
};

class DiveUnit : public MGameUnit {
public:
    DiveUnit() : MGameUnit(nullptr) {}
    void CheckCommandsReady() override {}
};

// The bombs the plane carries: its one bay answers bomb while any is left; a drop hangs a
// real bomb under the plane and lets it go.
int g_BombsLeft = 0;
MPlane* g_Carrier = nullptr;
MBombClass* g_BombType = nullptr;
std::vector<MBomb*> g_Released;

bool DiveBayHolds(MBombPlatform*, EntityTypes t, bool) { return t == ET_BOMB && g_BombsLeft > 0; }

void DiveBayDrop(MBombPlatform*, float)
{
    if (g_BombsLeft <= 0 || g_Carrier == nullptr)
        return;
    --g_BombsLeft;
    auto* bomb = dynamic_cast<MBomb*>(g_BombType->Generate(0, 0, Orn::cVector3{0.0f, 0.0f, 0.0f},
                                                           Orn::cVector3{0.0f, 0.0f, 1.0f}, false, false, nullptr));
    bomb->SetParent(g_Carrier);
    bomb->velocity = Orn::cVector3{0.0f, 0.0f, 0.0f};
    static_cast<MBulletBase*>(bomb)->Fly(Orn::cVector3{1.0f, 1.0f, 1.0f}, Orn::cVector3{0.0f, 0.0f, 0.0f});
    g_Released.push_back(bomb);
}

struct BombSplash {
    Orn::cVector3 where;
    Orn::cVector3 shipAt;
};

struct DiveOutcome {
    float lowest = 1e9f;
    bool killed = false;
    int released = 0;
    std::vector<BombSplash> splashes;
    std::vector<std::string> states;
};

class DiveBombLoop : public MountedPlaneData {
protected:
    void SetUp() override
    {
        MountedPlaneData::SetUp();
        MPlaneClass::UseGameTuning();
        ASSERT_TRUE(MBotClass::LoadLib());
        SScene::GameScene = &m_Scene;
        TvExtrapolated::CalcTimeTick = 0;
        MBomb::ResetLink();
        m_BombType = Orn::tRefPtr<MBombClass>(new MBombClass());
        m_BombType->Release();
        m_BombType->V0 = 0.0f;
        m_BombType->FlyTime = 60.0f;
        m_BombType->TimeScale = 1.0f;
        g_BombType = m_BombType.Get();
        MPlane::s_PlaneLink.platformClassIs = &DiveBayHolds;
        MPlane::s_PlaneLink.platformHasOrdnance = &DiveBayHolds;
        MPlane::s_PlaneLink.platformDrop = &DiveBayDrop;
        m_Layer.Init(256);
    }
    void TearDown() override
    {
        g_Released.clear();
        g_Carrier = nullptr;
        g_BombType = nullptr;
        m_Scene.Clear();
        SScene::GameScene = nullptr;
        m_BombType = Orn::tRefPtr<MBombClass>();
        MBomb::ResetLink();
        MBotClass::UnloadLib();
        MountedPlaneData::TearDown();
    }

    // The sample dive bomber with its bombs, 4 km from the ship and at its attack height,
    // flies its dive-bombing order until the bombs are gone and it has climbed away.
    DiveOutcome Attack(const Orn::cVector3& shipVelocity, int bombs, MSkillLevel skill, bool steep = false)
    {
        DiveOutcome out;
        auto* type = static_cast<MPlaneClass*>(MVehicleClass::Get(7, true));
        EXPECT_NE(type, nullptr);
        if (type == nullptr)
            return out;
        auto* ship = new ShipDouble(shipVelocity);
        ship->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        auto* plane = static_cast<MPlane*>(type->Generate(400));
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {300.0f, 1300.0f, -4000.0f});
        plane->SetHierarchy(nullptr, &m_Scene, m);
        plane->Init();
        plane->StartInState(MPlane::PLANE_FLYING);
        plane->m_LaunchTimer = -1.0f;
        plane->m_Dynamics.SetVelocity(Orn::cVector3{0.0f, 0.0f, type->TravelSpeed});
        plane->CalcPosParams(0.0f);
        plane->m_NumBombPlatforms = 1;
        plane->m_BombPlatforms[0] = nullptr;
        g_Carrier = plane;
        g_BombsLeft = bombs;
        g_Released.clear();

        std::unique_ptr<MPlaneSquadron> squadronOwner(new MPlaneSquadron(401));
        std::unique_ptr<DiveUnit> unit(new DiveUnit);
        unit->mCmdMode = 1;
        unit->mPrimaryCmds[0].mCmd = &Command_DiveBombAttack;
        unit->mPrimaryCmds[0].mTarget.Init(ship, 0.0f);
        MPlaneSquadron& squadron = *squadronOwner;
        squadron.gameUnit = unit.get();
        squadron.avoidGridLayer = &m_Layer;
        squadron.attackRun = 1;
        // The old-style run flies over the target and rolls into a steep dive behind it.
        squadron.pilotSettings.oldStyleBombing = steep;
        plane->m_Squadron = &squadron;
        plane->m_SquadronIndex = 0;
        squadron.planes[0] = plane;
        squadron.planeCount = 1;

        auto* bot = new MPilotBot;
        bot->Init(plane->GetExtrapolated());
        bot->mSkillLevel = skill;
        bot->mCommands.push_back(PilotBotCmd::PrecisionBomb::CreateCmd(bot, ship));
        bot->mCommands.front()->Enter();
        plane->mActive = true;

        size_t watched = 0;
        std::vector<Orn::cVector3> last;
        const char* state = nullptr;
        for (int tick = 0; tick < 6000; ++tick) {
            ++TvExtrapolated::CalcTimeTick;
            plane->MoveExtrapolate(0.05f);
            ship->Steam(0.05f);
            plane->ActualizePrePhase();
            bot->Move(0.05f);
            plane->MoveCalcMovement(0.05f);
            // Each bomb's crossing of the sea surface, against where the ship is then.
            last.resize(g_Released.size(), Orn::cVector3{0.0f, 1e9f, 0.0f});
            for (size_t i = watched; i < g_Released.size(); ++i) {
                MBomb* b = g_Released[i];
                const Orn::cVector3 p = b->ValidateWorld().GetTranslation();
                if (p.y <= 0.0f && last[i].y > 0.0f) {
                    const float f = last[i].y / (last[i].y - p.y);
                    out.splashes.push_back({last[i] + (p - last[i]) * f, ship->ValidateWorld().GetTranslation()});
                }
                last[i] = p;
                if (p.y > 0.0f) {
                    b->ActualizePrePhase();
                    b->MoveCalcMovement(0.05f);
                    b->MoveExtrapolate(0.05f);
                }
            }
            while (watched < g_Released.size() && last[watched].y <= 0.0f)
                ++watched;
            const Orn::cVector3 p = plane->ValidateWorld().GetTranslation();
            out.lowest = std::min(out.lowest, p.y);
            MPilotBotCmd* cmd = bot->mCommands.empty() ? nullptr : bot->mCommands.front();
            auto* dive = dynamic_cast<PilotBotCmd::PrecisionBomb::PrecisionBombCmd*>(cmd);
            const char* now = dive != nullptr ? PilotBotCmd::PrecisionBomb::StateName(dive->Current()) : "other";
            if (now != state)
                out.states.emplace_back(now);
            state = now;
            if (plane->mKilled || plane->GetState() != MPlane::PLANE_FLYING)
                break;
            // Done once the bombs are gone, every one has met the sea and the plane climbs away.
            if (g_BombsLeft == 0 && watched == g_Released.size() && p.y > 300.0f &&
                plane->GetVelocity().y > 0.0f)
                break;
        }
        out.killed = plane->mKilled || plane->GetState() != MPlane::PLANE_FLYING;
        out.released = bombs - g_BombsLeft;
        bot->Kill();
        delete bot;
        plane->m_Squadron = nullptr;
        plane->m_NumBombPlatforms = 0;
        g_Carrier = nullptr;
        delete plane;
        return out;
    }

    std::string Trace(const DiveOutcome& o) const
    {
        std::string s;
        for (const std::string& n : o.states)
            s += n + " > ";
        return s;
    }

    SScene m_Scene;
    TerrainGridLayer m_Layer;
    Orn::tRefPtr<MBombClass> m_BombType;
};

// Half the sample transport's length: a bomb closer to mid-ship along and across meets the hull.
constexpr float kHalfShip = 57.0f;

TEST_F(DiveBombLoop, TheRunPullsOutAboveTheSeaAndTheBombsFallOnTheShip)
{
    // The glide of a straight run-in and the steep dive of an old-style run over the target,
    // against a still ship and ships crossing the run, slowly and at the transport's full
    // speed, each with a few draws of a good pilot's aiming errors.
    const Orn::cVector3 kShipVelocities[] = {{0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {-8.0f, 0.0f, 0.0f}};
    for (bool steep : {false, true}) {
        for (unsigned long seed : {7ul, 11ul, 23ul}) {
            for (const Orn::cVector3& v : kShipVelocities) {
                Orn::ThreadRandom::SetSeed(1, seed);
                const DiveOutcome o = Attack(v, 2, SKILL_ELITE, steep);
                const std::string at = std::string(steep ? "dive" : "glide") + ", seed " + std::to_string(seed) +
                                       ", ship velocity " + std::to_string(v.x) + "," + std::to_string(v.z) + ": " +
                                       Trace(o);
                EXPECT_FALSE(o.killed) << at;
                EXPECT_GT(o.lowest, 40.0f) << at;
                EXPECT_EQ(o.released, 2) << at;
                if (steep)
                {
                    EXPECT_NE(std::find(o.states.begin(), o.states.end(), std::string("DiveBomb/aimdive")),
                              o.states.end())
                        << at;
                }
                ASSERT_EQ(o.splashes.size(), static_cast<size_t>(o.released)) << at;
                for (const BombSplash& s : o.splashes) {
                    const float miss = std::hypot(s.where.x - s.shipAt.x, s.where.z - s.shipAt.z);
                    EXPECT_LT(miss, kHalfShip) << at << " bomb at " << s.where.x << "," << s.where.z
                                               << " ship at " << s.shipAt.x << "," << s.shipAt.z;
                }
            }
        }
    }
}

} // namespace DiveLoop
