#pragma once
// A computer pilot flying one sample plane through the flight model against a ship at sea,
// with a bomb bay that drops real bombs: the frame of the bombing closed loops. Each bomb's
// crossing of the sea surface is recorded against where the ship is then.

#include "MountedPlaneData.h"

#include "MBomb.h"
#include "MBombClass.h"
#include "MBotClasses.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MNetEntity.h"
#include "MPilotBot.h"
#include "MPilotBotCmd.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "SScene.h"
#include "TerrainGridLayer.h"
#include "TvExtrapolated.h"

#include "System/OrnRefCounter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace BombLoop {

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

class RunUnit : public MGameUnit {
public:
    RunUnit() : MGameUnit(nullptr) {}
    void CheckCommandsReady() override {}
};

// The bombs the plane carries: its one bay answers bomb while any is left; a drop hangs a
// real bomb under the plane and lets it go.
inline int g_BombsLeft = 0;
inline MPlane* g_Carrier = nullptr;
inline MBombClass* g_BombType = nullptr;
inline std::vector<MBomb*> g_Released;
// Where the plane's own fall-time answer puts each released bomb on the sea, in vacuum.
inline std::vector<Orn::cVector3> g_Foreseen;
inline std::vector<Orn::cVector3> g_DropState;  // height, speed of the plane at the drop

// What the bay's ordnance is besides a bomb (a torpedo is a bomb of its own kind).
inline EntityTypes g_BayKind = ET_BOMB;

inline bool BayHolds(MBombPlatform*, EntityTypes t, bool)
{
    return (t == ET_BOMB || t == g_BayKind) && g_BombsLeft > 0;
}

inline void BayDrop(MBombPlatform*, float)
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
    const Orn::cVector3 p = g_Carrier->ValidateWorld().GetTranslation();
    g_Foreseen.push_back(p + g_Carrier->GetVelocity() * g_Carrier->GetBombFallingTime(p.y));
    g_DropState.push_back(Orn::cVector3{p.y, g_Carrier->GetVelocityMagnitude(), 0.0f});
}

struct BombSplash {
    Orn::cVector3 where;
    Orn::cVector3 shipAt;
    Orn::cVector3 foreseen;
    // The plane's height and speed when it let the bomb go; the bomb's velocity at the sea and
    // whether it went in whole.
    float dropHeight = 0.0f;
    float dropSpeed = 0.0f;
    Orn::cVector3 entryVelocity;
    bool whole = true;
};

struct RunOutcome {
    float lowest = 1e9f;
    bool killed = false;
    int released = 0;
    std::vector<BombSplash> splashes;
    std::vector<std::string> states;
    // The plane's height when the last bomb met the sea, and its lowest height after that.
    float heightAtLastSplash = 0.0f;
    float lowestAfterRun = 1e9f;
};

// One run: which sample plane, where it starts, its order and command, and when it is done.
struct RunSetup {
    int planeClass = 0;
    Orn::cVector3 start;
    const MCommand* order = nullptr;
    MPilotBotCmd* (*create)(MPilotBot* bot, MNetEntity* target) = nullptr;
    // The command's state name; "other" for another command.
    const char* (*stateName)(MPilotBotCmd* cmd) = nullptr;
    bool oldStyle = false;
    int bombs = 1;
    MSkillLevel skill = SKILL_ELITE;
    int maxTicks = 6000;
    // Once every bomb has met the sea: the run is over when the plane climbs above this height,
    // or after this many further ticks.
    float doneAbove = 300.0f;
    int ticksAfterRun = 0;
};

class BombRunLoop : public SampleData::MountedPlaneData {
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
        MPlane::s_PlaneLink.platformClassIs = &BayHolds;
        MPlane::s_PlaneLink.platformHasOrdnance = &BayHolds;
        MPlane::s_PlaneLink.platformDrop = &BayDrop;
        m_Layer.Init(256);
    }
    void TearDown() override
    {
        g_Released.clear();
        g_Foreseen.clear();
        g_DropState.clear();
        g_BayKind = ET_BOMB;
        g_Carrier = nullptr;
        g_BombType = nullptr;
        m_Scene.Clear();
        SScene::GameScene = nullptr;
        m_BombType = Orn::tRefPtr<MBombClass>();
        MBomb::ResetLink();
        MBotClass::UnloadLib();
        MountedPlaneData::TearDown();
    }

    // The plane starts level at its travel speed heading +z, with its bombs, under the order
    // against a ship at the origin, and flies until the run is done.
    RunOutcome Fly(const RunSetup& run, const Orn::cVector3& shipVelocity)
    {
        RunOutcome out;
        auto* type = static_cast<MPlaneClass*>(MVehicleClass::Get(run.planeClass, true));
        EXPECT_NE(type, nullptr);
        if (type == nullptr)
            return out;
        auto* ship = new ShipDouble(shipVelocity);
        ship->SetHierarchy(nullptr, &m_Scene, Orn::cMatrix4x4::Identity());
        auto* plane = static_cast<MPlane*>(type->Generate(400));
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, run.start);
        plane->SetHierarchy(nullptr, &m_Scene, m);
        plane->Init();
        plane->StartInState(MPlane::PLANE_FLYING);
        plane->m_LaunchTimer = -1.0f;
        plane->m_Dynamics.SetVelocity(Orn::cVector3{0.0f, 0.0f, type->TravelSpeed});
        plane->CalcPosParams(0.0f);
        plane->m_NumBombPlatforms = 1;
        plane->m_BombPlatforms[0] = nullptr;
        g_Carrier = plane;
        g_BombsLeft = run.bombs;
        g_Released.clear();
        g_Foreseen.clear();
        g_DropState.clear();

        std::unique_ptr<MPlaneSquadron> squadronOwner(new MPlaneSquadron(401));
        std::unique_ptr<RunUnit> unit(new RunUnit);
        unit->mCmdMode = 1;
        unit->mPrimaryCmds[0].mCmd = run.order;
        unit->mPrimaryCmds[0].mTarget.Init(ship, 0.0f);
        MPlaneSquadron& squadron = *squadronOwner;
        squadron.gameUnit = unit.get();
        squadron.avoidGridLayer = &m_Layer;
        squadron.attackRun = 1;
        squadron.pilotSettings.oldStyleBombing = run.oldStyle;
        plane->m_Squadron = &squadron;
        plane->m_SquadronIndex = 0;
        squadron.planes[0] = plane;
        squadron.planeCount = 1;

        auto* bot = new MPilotBot;
        bot->Init(plane->GetExtrapolated());
        bot->mSkillLevel = run.skill;
        bot->mCommands.push_back(run.create(bot, ship));
        bot->mCommands.front()->Enter();
        plane->mActive = true;

        size_t watched = 0;
        std::vector<Orn::cVector3> last;
        const char* state = nullptr;
        int afterRun = -1;
        for (int tick = 0; tick < run.maxTicks; ++tick) {
            ++TvExtrapolated::CalcTimeTick;
            plane->MoveExtrapolate(0.05f);
            ship->Steam(0.05f);
            plane->ActualizePrePhase();
            bot->Move(0.05f);
            plane->MoveCalcMovement(0.05f);
            const Orn::cVector3 p = plane->ValidateWorld().GetTranslation();
            last.resize(g_Released.size(), Orn::cVector3{0.0f, 1e9f, 0.0f});
            for (size_t i = watched; i < g_Released.size(); ++i) {
                MBomb* b = g_Released[i];
                const Orn::cVector3 at = b->ValidateWorld().GetTranslation();
                if (at.y <= 0.0f && last[i].y > 0.0f) {
                    const float f = last[i].y / (last[i].y - at.y);
                    BombSplash splash;
                    splash.where = last[i] + (at - last[i]) * f;
                    splash.shipAt = ship->ValidateWorld().GetTranslation();
                    splash.foreseen = g_Foreseen[i];
                    splash.dropHeight = g_DropState[i].x;
                    splash.dropSpeed = g_DropState[i].y;
                    splash.entryVelocity = b->velocity;
                    // The sea takes it: a torpedo breaks up on a hard entry.
                    b->SetUnderWater(true);
                    splash.whole = !b->mKillRequested;
                    out.splashes.push_back(splash);
                    out.heightAtLastSplash = p.y;
                }
                last[i] = at;
                if (at.y > 0.0f) {
                    b->ActualizePrePhase();
                    b->MoveCalcMovement(0.05f);
                    b->MoveExtrapolate(0.05f);
                }
            }
            while (watched < g_Released.size() && last[watched].y <= 0.0f)
                ++watched;
            out.lowest = std::min(out.lowest, p.y);
            MPilotBotCmd* cmd = bot->mCommands.empty() ? nullptr : bot->mCommands.front();
            const char* now = cmd != nullptr ? run.stateName(cmd) : "none";
            if (now != state)
                out.states.emplace_back(now);
            state = now;
            if (plane->mKilled || plane->GetState() != MPlane::PLANE_FLYING)
                break;
            const bool allDown = g_BombsLeft == 0 && watched == g_Released.size();
            if (allDown && afterRun < 0)
                afterRun = 0;
            if (afterRun >= 0) {
                out.lowestAfterRun = std::min(out.lowestAfterRun, p.y);
                if (run.ticksAfterRun > 0 ? ++afterRun >= run.ticksAfterRun
                                          : p.y > run.doneAbove && plane->GetVelocity().y > 0.0f)
                    break;
            }
        }
        out.killed = plane->mKilled || plane->GetState() != MPlane::PLANE_FLYING;
        out.released = run.bombs - g_BombsLeft;
        bot->Kill();
        delete bot;
        plane->m_Squadron = nullptr;
        plane->m_NumBombPlatforms = 0;
        g_Carrier = nullptr;
        delete plane;
        return out;
    }

    static std::string Trace(const RunOutcome& o)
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

} // namespace BombLoop
