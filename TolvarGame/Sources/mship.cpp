#include "mship.h"
#include "MWeaponDirector.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MNetEntityMsgs.h"
#include "PathBaseEntity.h"

#include "AvoidZoneMath.h"
#include "DamageCategories.h"
#include "EntityHit.h"
#include "GGame.h"
#include "GameHelpers.h"
#include "MBot.h"
#include "MExplosionHelper.h"
#include "MFormation.h"
#include "MGameMesh.h"
#include "MGameObject.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MLeakManager.h"
#include "MNetEntityMsgs.h"
#include "MPlaneClass.h"
#include "MPlayerInfo.h"
#include "MRelocateMsg.h"
#include "MShipGameUnit.h"
#include "MShipMsgs.h"
#include "MShotSystem.h"
#include "MTorpedo.h"
#include "MTorpedoClass.h"
#include "MTurningGun.h"
#include "MVehicleMsgs.h"
#include "SScene.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "ShipRepair.h"
#include "TvLuaLockHolder.h"
#include "TvOcean.h"
#include "TvPhysicalScene.h"
#include "geom2d.h"

#include "3D/c3dNode.h"
#include "3D/cCamera.h"
#include "Physics/Body.h"
#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/OrnString.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr int kSpeedPowerup = 4;
constexpr int kTurnPowerup = 5;
constexpr int kRepairPowerup = 3;
constexpr int kOnMapSyncIds = 12;
// Indices of the vehicle's sound effect keys.
constexpr int kEngineSoundEfx = 0;
constexpr int kHajoCsavarEfx = 5;
constexpr int kOrrHullamEfx = 6;
constexpr int kSonarPing = 8;

float Approach(float value, float target, float step)
{
    if (step > std::fabs(value - target))
        return target;
    return value < target ? value + step : value - step;
}

// The level of a cheat: fades in at 2 per second toward min(time left, 1), drops at once.
void CheatStep(float& time, float& level, float dt)
{
    if (time <= 0.0f)
    {
        level = 0.0f;
        return;
    }
    time -= dt;
    const float target = time < 0.0f ? 0.0f : std::min(time, 1.0f);
    level = target > level ? std::min(level + 2.0f * dt, target) : target;
}

int NextIndex(int index)
{
    return index + 1 >= MShip::MShipControlManager::kRecords ? 0 : index + 1;
}

// A flag of placement data counts as false only when present and false.
bool PlacementFlag(const CPropTree* tree, const char* key)
{
    const CPropValue* v = tree != nullptr ? tree->finditem(key) : nullptr;
    return v == nullptr || v->GetBool();
}

} // namespace

MShip::ShipLink MShip::s_ShipLink;

namespace
{
// The last node of the subtree, in tree order, whose name begins with "waterclip".
Orn::c3dNode* FindWaterClip(Orn::c3dNode* node, Orn::c3dNode* found)
{
    if (node == nullptr)
        return found;
    if (std::strncmp(node->GetName().GetText(), "waterclip", 9) == 0)
        found = node;
    for (size_t i = 0; i < node->GetChildCount(); ++i)
        found = FindWaterClip(node->GetChild(i), found);
    return found;
}
} // namespace

// ---- control ring -------------------------------------------------------------------------

void MShip::MShipControlManager::MoveCalcMovement(float dt, bool networkClient)
{
    const ControlRecord& r = Records[ReadIndex];
    const float thrust = r.Thrust < r.ThrustMin ? r.ThrustMin : std::min(r.Thrust, r.ThrustMax);
    const float steer = r.Steer < r.SteerMin ? r.SteerMin : std::min(r.Steer, r.SteerMax);
    Thrust = Approach(Thrust, thrust, dt * ThrustRate);
    ToTurn = Approach(ToTurn, steer, dt * SteerRate);
    Boost = r.Boost;
    if (!r.Processed)
    {
        LastBoost = r.Boost;
        LastThrust = Thrust;
        LastSteer = ToTurn;
    }
    const int next = NextIndex(WriteIndex);
    Records[next] = Records[WriteIndex];
    Records[next].Processed = true;
    ReadIndex = networkClient ? NextIndex(ReadIndex) : WriteIndex;
    WriteIndex = next;
}

void MShip::MShipControlManager::FillPending(float thrust, float steer, bool setThrust, bool setSteer)
{
    for (int i = ReadIndex;; i = NextIndex(i))
    {
        if (setThrust)
            Records[i].Thrust = thrust;
        if (setSteer)
            Records[i].Steer = steer;
        if (i == WriteIndex)
            break;
    }
    if (setThrust)
        Thrust = thrust;
    if (setSteer)
        ToTurn = steer;
}

// ---- life ---------------------------------------------------------------------------------

MShip::MShip(unsigned short id)
    : MVehicle(id, nullptr)
    , m_Repair(std::make_unique<ShipRepair>(this))
    , m_LeakManager(std::make_unique<MLeakManager>(this))
{
    mType = ET_SHIP;
    mOrder = ORDER_1;
    m_OnMapSyncID = static_cast<int8_t>(sOnMapSyncID);
    sOnMapSyncID = static_cast<uint8_t>(sOnMapSyncID + 1 < kOnMapSyncIds ? sOnMapSyncID + 1 : 0);
}

MShip::~MShip()
{
    delete m_NavigatorBot;
    m_NavigatorBot = nullptr;
    delete m_WeaponDirector;
    m_WeaponDirector = nullptr;
    if (m_Physics)
        m_Physics->Release();
    m_Physics.reset();
    // Effects still running fade out instead of ending at once.
    KillEffects();
    for (Orn::tRefPtr<TvEfx>& fire : DyingFires)
        EndEffect(fire);
    for (Orn::tRefPtr<TvEfx>& muzzle : ArtilleryMuzzles)
        EndEffect(muzzle);
    if (m_GameObject != nullptr)
        m_GameObject->Release();
    m_GameObject = nullptr;
    m_ShipNode = nullptr;
}

bool MShip::IsA(EntityTypes type) const
{
    return type == ET_SHIP || MVehicle::IsA(type);
}

void MShip::Add2TypeList()
{
    MVehicle::Add2TypeList();
    if (mScene == nullptr)
        return;
    mScene->TypeList(ET_SHIP).AddTail(this);
    if (mType != ET_SHIP)
        mScene->TypeList(mType).AddTail(this);
}

void MShip::RemoveFromTypeList()
{
    MVehicle::RemoveFromTypeList();
    if (mScene == nullptr)
        return;
    mScene->TypeList(ET_SHIP).Remove(this);
    if (mType != ET_SHIP)
        mScene->TypeList(mType).Remove(this);
}

const char* MShip::GetGuiName() const
{
    // Both texts live as long as the ship and its type; no shared buffer is handed out.
    if (mGuiName.GetLength() > 0)
        return mGuiName.GetText();
    if (m_Class != nullptr && m_Class->m_Name != nullptr)
        return m_Class->m_Name;
    return "";
}

int MShip::GetAvoidZoneDepth() const
{
    const MShipClass* type = GetShipClass();
    return type != nullptr ? type->AvoidZoneDepths[0] : 0;
}

MAvoidZoneLayer* MShip::GetAvoidZone() const
{
    const MShipClass* type = GetShipClass();
    return type != nullptr ? type->GetAvoidZone(0) : nullptr;
}

void MShip::OrderProcessing(MCmdMsg& msg)
{
    MGameUnit* unit = GetGameUnitData();
    const MCommand* kind = msg.GetCommand();
    if (unit == nullptr || kind == nullptr)
        return;
    CmdTarget target = msg.mTarget;
    SGameEntity* entity = target.mHasEntity ? target.Resolve() : nullptr;
    const bool replace = msg.mOrderFlag;
    if (kind == &Command_SetTarget)
    {
        unit->InternalSetFireTarget(entity, true);
        return;
    }
    if (kind == &Command_ClearTarget)
    {
        // Back-outs of orders by steps are the interface's; here the fire target goes, and with
        // nothing to clear a replacing clear takes back the last attack.
        unit->mTempCmdLockTime = 3.0f;
        SGameEntity* fire = unit->GetFireTarget();
        if (fire == nullptr && !replace)
            return;
        unit->InternalSetFireTarget(nullptr, true);
        const int n = unit->GetNumPrimaryCommands();
        if (n < 1)
            return;
        const MGameUnit::CmdEntry& last = unit->mPrimaryCmds[n - 1];
        const int category = last.mCmd != nullptr ? last.mCmd->GetCategory() : MCommand::CategoryNone;
        const bool attack = category == MCommand::CategoryTarget || category == MCommand::CategoryAttack;
        if (attack && (fire == nullptr || last.mTarget.mEntity == fire))
        {
            if (n - 1 > 0)
                unit->RemoveInvalidCommand(n - 1);
            else
                unit->ClearAllPrimaryCommands();
        }
        return;
    }
    if (kind == &Command_ClearOrders)
    {
        unit->InternalSetFireTarget(nullptr, true);
        unit->ClearAllPrimaryCommands();
        if (unit->mFreeFire && unit->mFreeMove)
            unit->SetFreeFireStance();
        return;
    }
    if (kind == &Command_MoveTo && EntityToPath(entity) != nullptr)
        kind = &Command_MoveOnPath;
    else if (kind == &Command_Land && !IsA(ET_LANDINGSHIP))
        kind = &Command_AttackMove;
    else if (kind == &Command_ArtilleryAttack)
        kind = &Command_AttackMove;
    if (!replace && !unit->CanAddCommand(kind))
        return;
    if (replace)
        unit->ClearAllPrimaryCommands();
    unit->AddPrimaryCommand(kind, target);
}

void MShip::CreateBots()
{
    // Each bot is made once; the skill level is reapplied so that bots made later get the
    // ship's level.
    if (m_NavigatorBot == nullptr && s_ShipLink.createNavigator != nullptr)
        m_NavigatorBot = s_ShipLink.createNavigator(*this);
    // The director runs among the ship's per-tick processes; the ship deletes it.
    if (m_WeaponDirector == nullptr)
    {
        m_WeaponDirector = new MWeaponDirector();
        m_WeaponDirector->Init(this);
    }
    SetBotSkillLevel(m_SkillLevel);
}

void MShip::CreatePhysics()
{
    if (m_Physics)
        return;
    m_Physics = std::make_unique<ShipPhysics>(this);
    AttachHullBody();
}

void MShip::AttachHullBody()
{
    // Hulls with pressure points float in the battle's physics; the rest stay kinematic.
    if (m_Physics && Game != nullptr && Game->m_PhysScene != nullptr)
        m_Physics->CreateBody(Game->m_PhysScene.get());
}

void MShip::SetLocal(const Orn::cMatrix4x4& local)
{
    MVehicle::SetLocal(local);
    ActualizePrePhase();
}

void MShip::InitParentChildren()
{
    MVehicle::InitParentChildren();
    if (m_GameUnit == nullptr)
        m_GameUnit = new MShipGameUnit(this);
    if (const MShipClass* type = GetShipClass())
    {
        HullWidth = type->m_Width;
        HullLength = type->m_Length;
    }
    if (mInitEnv == nullptr)
        return;
    if (mInitEnv->mKind == InitEnv::KIND_PROPTREE)
        AddEquipment(nullptr, true, nullptr);
    if ((mInitEnv->mKind == InitEnv::KIND_PROPTREE || mInitEnv->mKind == InitEnv::KIND_SAVEDATA)
        && NetworkMode() != 2)
        CreateBots();
}

float MShip::RepairPowerupMultiplier() const
{
    return PowerupMultiplier(kRepairPowerup);
}

float MShip::SpeedPowerupMultiplier() const
{
    return PowerupMultiplier(kSpeedPowerup);
}

float MShip::PowerupMultiplier(int effect) const
{
    if (s_ShipLink.powerupMultiplier == nullptr)
        return 1.0f;
    const float m = s_ShipLink.powerupMultiplier(effect, *this);
    return std::isfinite(m) && m > 0.0f ? m : 1.0f;
}

void MShip::ReplaceEffect(Orn::tRefPtr<TvEfx>& efx, const Orn::tRefPtr<TvEfxDef>& def)
{
    if (!efx)
        return;
    EndEffect(efx);
    efx = TvEfx::Get(def, static_cast<Orn::cScene*>(nullptr), Orn::cMatrix4x4::Identity(), false, nullptr);
}

void MShip::OnRepos()
{
    const Orn::cVector3 f = ValidateWorld().GetRow(2);
    m_Heading = std::atan2(f.x, f.z);
    if (const MShipClass* type = GetShipClass())
    {
        ReplaceEffect(SternWaveEfx, type->WaveStern);
        for (Orn::tRefPtr<TvEfx>& rotor : RotorEfx)
            ReplaceEffect(rotor, type->RotorParticle);
        ReplaceEffect(BowWaveEfx, type->BowWave);
    }
    BowWaveDryTime = 1.0f;
    SternWaveDryTime = 1.0f;
    if (m_Physics)
        m_Physics->SetPosition(ValidateWorld());
    m_PathInPast.ClearPath(ValidateWorld().GetTranslation(), m_Heading < 0.0f ? m_Heading + 6.28318531f : m_Heading);
}

MGameUnit* MShip::GetGameUnitData()
{
    return m_GameUnit;
}

void MShip::Init()
{
    const MShipClass* type = GetShipClass();
    SoundEnabled = true;
    ShipMaxSpeed = type != nullptr ? type->MaxSpeed : 0.0f;
    std::fill(GunCamoColor, GunCamoColor + 3, 0.5f);
    GunCamoColor[3] = 1.0f;
    MVehicle::Init();
    SetupModel();
    CreateLoopingEffects();
    TorpedoStock = -1;
    ShipYardLaunch = 0;
    CreatePhysics();
    m_Physics->InitPartGroups(Get3dNode(), type != nullptr ? type->m_HP : 0.0f);
    ShipHullLink link;
    link.maxAccel = type != nullptr ? type->MaxAccel : 0.0f;
    link.maxSpeed = ShipMaxSpeed;
    link.retardation = [](const MShip* ship) { return ship->GetCheatedRetardation(); };
    link.turnRate = [](const MShip* ship, float rudder) {
        return ship->GetCheatedTurnSpd(-ship->CalcRelRotSpeed(rudder));
    };
    m_Physics->SetLink(link);
    OnRepos();
    m_Balhe = false;
    ReadPlacement();
    ThrustMod = 1.0f;
    TurnEfficiency = 1.0f;
    EngineJam = false;
    SteeringJam = false;
    DamageSmoke.Owner = this;
    DamageSmoke.MaxSmokes = type != nullptr ? type->DamageSmokeMax : 0;
    DamageSmoke.SmokeEffects = type != nullptr ? type->DamageSmokeEfx : std::vector<Orn::tRefPtr<TvEfxDef>>();
    m_LeakManager->Init(this, static_cast<int>(ShipGlobals::Instance().WaterSectionNum));
    if (mInitEnv != nullptr)
        WaterClipNode = FindWaterClip(Get3dNode(), nullptr);
    std::fill(RepairTeams, RepairTeams + RC_COUNT, 0);
    RepairTeams[RC_ALL] = static_cast<int>(ShipGlobals::Instance().RepairTeamCount);
    RepairTimer = 0.0f;
    FormationRearrangeTimer = 0.0f;
    if (type != nullptr)
    {
        WavePoints[0] = type->WavePoints[0];
        WavePoints[1] = type->WavePoints[1];
    }
    CreateEmits();
    CreateWakeEffects();
}

void MShip::CreateLoopingEffects()
{
    const MShipClass* type = GetShipClass();
    if (type == nullptr)
        return;
    const float half = 0.5f * type->m_Length;
    struct Loop
    {
        int key;
        float z;
        Orn::tRefPtr<TvEfx>* efx;
        Orn::tRefPtr<TvEfxElement>* sound;
    };
    const Loop loops[] = {
        {kEngineSoundEfx, -half, &EngineLoop, &EngineSound},
        {kSonarPing, 0.0f, &SonarPingLoop, &SonarPingSound},
        {kOrrHullamEfx, half, &BowWaveLoop, &BowWaveSound},
        {kHajoCsavarEfx, -half, &PropellerLoop, &PropellerSound},
    };
    for (const Loop& loop : loops)
    {
        const Orn::tRefPtr<TvEfxDef> def = TvEfxDef::GetEffectDef(type->m_Effects[loop.key], true);
        if (!def)
            continue;
        *loop.efx = TvEfx::Get(def, Get3dNode(), Orn::cVector3(0.0f, 0.0f, loop.z), true, false, nullptr);
        if (*loop.efx)
            *loop.sound = (*loop.efx)->GetActiveElement("Sound");
    }
}

void MShip::ReadPlacement()
{
    bool shipYard = false;
    if (mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_PROPTREE)
    {
        const CPropTree* tree = mInitEnv->GetPropTree();
        const CPropValue* launch = tree != nullptr ? tree->finditem("ShipYardLaunch") : nullptr;
        shipYard = launch != nullptr && launch->GetBool();
        const CPropValue* start = tree != nullptr ? tree->finditem("StartSpeed") : nullptr;
        const float maxSpeed = ShipMaxSpeed * PowerupMultiplier(kSpeedPowerup);
        if (start != nullptr && std::isfinite(start->GetFloat()) && maxSpeed > 0.0f)
        {
            const float thrust = start->GetFloat() / maxSpeed;
            m_Control.FillPending(thrust, 0.0f, true, false);
            m_Physics->SetSpd(thrust * maxSpeed);
        }
        const CPropValue* camo = tree != nullptr ? tree->finditem("CamoColor") : nullptr;
        CamoColor = camo != nullptr ? camo->GetInt() : 0;
    }
    // A ship made on a client takes its launch countdown and colour from its creation message.
    if (mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_CREATEMSG)
        if (const auto* msg = dynamic_cast<const MCreateMsg*>(mInitEnv->GetCreateMsg()))
        {
            shipYard = msg->mShipYardLaunch;
            CamoColor = msg->mCamoColor;
        }
    ShipYardLaunch = shipYard ? 5 : 0;
    if (m_GameUnit != nullptr && mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_PROPTREE)
    {
        const CPropTree* tree = mInitEnv->GetPropTree();
        MShipGameUnitCreateMsg msg(m_GameUnit);
        const CPropValue* stanceValue = tree != nullptr ? tree->finditem("FireStance") : nullptr;
        int stance = stanceValue != nullptr ? stanceValue->GetInt() : 1;
        if (stance < 0)
            stance = 1;
        msg.mFreeFire = m_GameUnit->StanceIsFreeFire(static_cast<MGameUnit::MFireStance>(stance));
        msg.mFreeMove = m_GameUnit->StanceIsFreeMove(static_cast<MGameUnit::MFireStance>(stance));
        msg.mPlayerCommandsEnabled = PlacementFlag(tree, "PlayerCommandsEnabled") ? 0x1ff : 0;
        msg.mArtilleryEnabled = PlacementFlag(tree, "ArtilleryDirector");
        msg.mTorpedoEnabled = PlacementFlag(tree, "TorpedoDirector") || IsA(ET_SUBMARINE);
        msg.mAAEnabled = PlacementFlag(tree, "AADirector");
        msg.mDepthChargeEnabled = PlacementFlag(tree, "DCDirector");
        msg.mTorpedoAvoidance = PlacementFlag(tree, "TorpedoEvasion");
        msg.mShipCollisionAvoidance = PlacementFlag(tree, "ShipCollAvoid");
        msg.mLandCollisionAvoidance = PlacementFlag(tree, "LandCollAvoid");
        msg.mCruiseThrust = m_Control.Thrust;
        m_GameUnit->OnCreateMsg(msg);
    }
}

void MShip::CreateWakeEffects()
{
    const MShipClass* type = GetShipClass();
    if (type == nullptr)
        return;
    const Orn::cVector3 origin(0.0f, 0.0f, 0.0f);
    if (type->BowParticle && !(type->BowWaveFrames[0].GetTranslation() == origin))
        for (int i = 0; i < 2; ++i)
            BowParticleEfx[i] = TvEfx::Get(type->BowParticle, Get3dNode(), type->BowWaveFrames[i], true, false, nullptr);

    const float v = m_Physics ? m_Physics->GetSpd() : 0.0f;
    const float maxSpeed = ShipMaxSpeed * PowerupMultiplier(kSpeedPowerup);
    const float inverseMax = maxSpeed > 0.0f ? 1.0f / maxSpeed : 0.0f;
    Orn::cScene* const scene = nullptr;
    BowWaveEfx = TvEfx::Get(type->BowWave, scene, Orn::cMatrix4x4::Identity(), false, nullptr);
    if (BowWaveEfx && v > 0.0f)
    {
        // The wake is laid along the ship's track so a moving ship starts with its wake.
        const Orn::cVector3 p = ValidateWorld().GetTranslation();
        const Orn::cVector3 f = ValidateWorld().GetRow(2);
        struct Step
        {
            float back, age;
        };
        for (const Step& s : {Step{10.0f, 0.1f}, Step{9.0f, 1.0f}, Step{0.0f, 9.0f}})
        {
            BowWaveEfx->m_Speed = v;
            BowWaveEfx->m_SpeedScale = inverseMax;
            BowWaveEfx->m_LocalMatrix.SetRow(3, p - f * (s.back * v));
            BowWaveEfx->UpdateMe(s.age, nullptr);
        }
    }
    SternWaveEfx = TvEfx::Get(type->WaveStern, scene, Orn::cMatrix4x4::Identity(), false, nullptr);
    if (SternWaveEfx)
    {
        SternWaveEfx->m_SpeedScale = inverseMax;
        if (v > 0.0f)
            SternWaveEfx->UpdateMe(10.0f, nullptr);
    }
    for (Orn::tRefPtr<TvEfx>& rotor : RotorEfx)
        rotor = TvEfx::Get(type->RotorParticle, scene, Orn::cMatrix4x4::Identity(), false, nullptr);

    if (!type->Smoke)
        return;
    for (const FunnelPoint& funnel : type->FunnelPoints)
    {
        Orn::tRefPtr<TvEfx> smoke = TvEfx::Get(type->Smoke, Get3dNode(), funnel.Position, true, false, nullptr);
        if (!smoke)
            continue;
        FunnelSmokeEfx.push_back(smoke);
        const int index = static_cast<int>(FunnelSmokeEfx.size()) - 1;
        for (int level = 0; level < MShipClass::kHoDLevels; ++level)
        {
            const std::vector<int>& listed = type->HoD[level].Smoke;
            if (std::find(listed.begin(), listed.end(), funnel.Index) != listed.end())
            {
                m_Physics->m_LevelEfx[level].push_back(index);
                break;
            }
        }
    }
}

// ---- steering and speeds ------------------------------------------------------------------

void MShip::SetThrustControl(float thrust)
{
    m_Control.Records[m_Control.WriteIndex].Thrust = thrust;
}

void MShip::SetSteerControl(float steer)
{
    m_Control.Records[m_Control.WriteIndex].Steer = steer;
}

float MShip::GetMaxSpeed() const
{
    return ShipMaxSpeed * PowerupMultiplier(kSpeedPowerup);
}

float MShip::GetCheatedRetardation() const
{
    const MShipClass* type = GetShipClass();
    const float r = type != nullptr ? type->Retardation : 0.0f;
    if (StopCheatLevel > 0.0f)
        return ((ShipGlobals::Instance().AvoidStopSpdMul - 1.0f) * StopCheatLevel + 1.0f) * r;
    return r;
}

float MShip::GetCheatedTurnSpd(float x) const
{
    if (TurnCheatLevel <= 0.0f)
        return x;
    const ShipGlobals& g = ShipGlobals::Instance();
    const float a = std::fabs(x);
    if (a >= g.AvoidTurnSpdLimit)
        return x;
    const float boost = std::min((g.AvoidTurnSpdLimit - a) * g.AvoidTurnSpdMul, a) * TurnCheatLevel;
    return x >= 0.0f ? x + boost : x - boost;
}

float MShip::CalcRelRotSpeed(float rudder) const
{
    const MShipClass* type = GetShipClass();
    if (type == nullptr)
        return 0.0f;
    const float speed = m_Physics ? m_Physics->GetSpd() : 0.0f;
    return type->CalcRelRotSpeed(rudder, speed, TurnEfficiency) * PowerupMultiplier(kTurnPowerup);
}

float MShip::GetTurnRadius(float speedFraction) const
{
    const MShipClass* type = GetShipClass();
    return type != nullptr ? type->GetTurnRadius(speedFraction) / PowerupMultiplier(kTurnPowerup) : 0.0f;
}

Orn::cVector3 MShip::GetVelocity() const
{
    return mLocal.GetRow(2) * GetVelocityMagnitude();
}

float MShip::GetVelocityMagnitude() const
{
    // Signed: negative going astern.
    return m_Physics ? m_Physics->GetSpd() : 0.0f;
}

float MShip::TurboTargetSpeed(float target, float)
{
    return target;
}

// ---- the tick -----------------------------------------------------------------------------

void MShip::MoveExtrapolate(float dt)
{
    if (CheatTurbo > 1.0f && std::isfinite(CheatTurbo))
        dt *= CheatTurbo;
    mLocal = m_PrevTickMatrix;
    if (m_Physics)
    {
        m_Physics->Extrapolate(dt);
        mLocal = m_Physics->GetMatrix();
    }
    InvalidateWorld();
    GfxUpdate();
}

void MShip::SinkStep(float dt)
{
    const MShipClass* type = GetShipClass();
    SinkTime += dt;
    const float h = 0.5f * (type != nullptr ? type->m_Length : 0.0f);
    const Orn::cMatrix4x4& world = ValidateWorld();
    const Orn::cVector3 p = world.GetTranslation();
    const float fy = world.GetRow(2).y;
    const float bow = p.y + h * fy;
    const float stern = p.y - h * fy;
    const float killDepth = ShipGlobals::Instance().KillDepth;
    if (bow < killDepth && stern < killDepth)
    {
        SetKill(KillReason(1));
        if (m_Physics)
            m_Physics->ClearShapes();
        return;
    }
    SubmergedTime = bow < 0.0f && stern < 0.0f ? SubmergedTime + dt : 0.0f;
    if (m_Physics && SinkTime < 30.0f)
        m_Physics->GenerateOilEffect();
    if (m_Physics && SubmergedTime < 40.0f)
        m_Physics->GenerateBubbleEffect();
}

void MShip::MoveCalcMovement(float dt)
{
    if (RelocationSyncTimer > 0.0f)
        RelocationSyncTimer -= dt;
    MVehicle::MoveCalcMovement(dt);
    CheatStep(TurnCheatTime, TurnCheatLevel, dt);
    CheatStep(StopCheatTime, StopCheatLevel, dt);
    if (landingLaunchTimer > 0.0f)
        landingLaunchTimer -= dt;
    m_Control.MoveCalcMovement(dt, NetworkMode() == 2);
    if (CheatTurbo > 0.0f && std::isfinite(CheatTurbo))
        dt *= CheatTurbo;
    LandingCoolDown = std::max(0.0f, LandingCoolDown - dt);
    MoveRepairZone(dt);
    if (ShipYardLaunch > 0 && --ShipYardLaunch == 0)
        ClearShipYardLaunch();

    if (mDeadMeat)
    {
        SinkStep(dt);
        if (mKillRequested)
            return;
    }
    else
        SinkTime = 0.0f;
    // A movie steers through the ring without the rate limits.
    if (mMovieControlled)
        m_Control.FillPending(MovieMode.ThrustValue.Value, MovieMode.SteerValue.Value, true, true);

    const float engineOn = !EngineJam && ThrustMod != 0.0f ? 1.0f : 0.0f;
    InvalidateWorld();
    const MShipClass* type = GetShipClass();
    const Orn::cMatrix4x4& world = ValidateWorld();
    const Orn::cVector3 p = world.GetTranslation();
    const float length = type != nullptr ? type->m_Length : 0.0f;
    const float height = type != nullptr ? type->m_Height : 0.0f;
    const Orn::cVector3 q = p - world.GetRow(2) * (0.5f * length) - world.GetRow(1) * (0.5f * height);
    const bool propellerIn = !(q.y > 0.5f * TvOcean::CurrentWaveHeight(q.x, q.z));
    float v = propellerIn ? m_Control.Thrust : 0.0f;
    if (IsA(ET_SUBMARINE) && p.y < -3.0f)
        v *= ShipGlobals::Instance().SubmarineDepthSpeedMul;
    if (mDeadMeat)
        v = 0.0f;
    float target = ShipMaxSpeed * PowerupMultiplier(kSpeedPowerup) * v * engineOn;
    if (!m_Physics)
        return;
    m_Physics->CalcForces(dt);
    target = TurboTargetSpeed(target, dt);
    if (propellerIn)
    {
        m_Physics->Accelerate(target, dt);
        if (!SteeringJam)
            m_Physics->AngularAccelerate(m_Control.ToTurn, dt);
    }
    m_Physics->Move(dt);
    ManageDamage(dt);
    const Orn::cVector3 f = ValidateWorld().GetRow(2);
    m_Heading = std::atan2(f.x, f.z);
    m_Physics->MoveForcedSync(false);
    m_PathInPast.Update(ValidateWorld().GetTranslation(), m_Heading < 0.0f ? m_Heading + 6.28318531f : m_Heading,
                        CalcRelRotSpeed());
}

void MShip::InheritPathIsPast(MShip* other)
{
    if (other == nullptr || other == this)
        return;
    m_PathInPast.Inherit(other->m_PathInPast, other->ValidateWorld().GetTranslation(), ValidateWorld().GetTranslation());
}

// ---- steering from the helm and the network ---------------------------------------------

namespace
{
constexpr float kControlLimit = 2.0f;

float ClampControl(float v)
{
    if (std::isnan(v))
        return -kControlLimit;
    return v < -kControlLimit ? -kControlLimit : v > kControlLimit ? kControlLimit : v;
}

// The player index of a message's sender; 8 (nobody) when there is none.
int SenderIndex(const MMultiMsg& msg)
{
    return msg.mSender != nullptr ? static_cast<int>(msg.mSender->m_PlayerIndex) : 8;
}
} // namespace

void MShip::SendControl(float thrust, float steer, bool boost)
{
    thrust = ClampControl(thrust);
    steer = ClampControl(steer);
    ControlRecord& r = m_Control.Records[m_Control.WriteIndex];
    r.Thrust = thrust;
    r.Steer = steer;
    r.Boost = boost;
    r.Processed = false;
    m_Control.LastThrust = thrust;
    m_Control.LastSteer = steer;
    m_Control.LastBoost = boost;
    // On a server or alone the record is the steering; a client tells the server.
    if (NetworkMode() != 2)
        return;
    const MHelmsManControlMsg msg(thrust, steer, boost);
    DoCmd(msg, 0);
}

void MShip::ReplayControl(float thrust, float steer, bool boost, int32_t timeTick)
{
    constexpr int n = MShipControlManager::kRecords;
    int back = TvExtrapolated::CalcTimeTick - timeTick;
    back = back < 0 ? 0 : std::min(back, MShipControlManager::FrameDelay);
    int i = m_Control.WriteIndex - back;
    if (i < 0)
        i += n;
    for (;; i = i + 1 >= n ? 0 : i + 1)
    {
        ControlRecord& r = m_Control.Records[i];
        r.Thrust = thrust;
        r.Steer = steer;
        r.Boost = boost;
        r.Processed = false;
        if (i == m_Control.WriteIndex)
            break;
    }
}

void MShip::ControlHelmsManMove(const MNetEntMsg& msg)
{
    if (!msg.IsA(MMultiMsg::MT_SHIP_HELMSMAN_CONTROL))
        return;
    const auto& helm = static_cast<const MHelmsManControlMsg&>(msg);
    ReplayControl(ClampControl(helm.mThrust), ClampControl(helm.mSteer), helm.mBoost, helm.mTimeTick);
}


// ---- save and restore ---------------------------------------------------------------------

namespace
{
// A saved float that is not finite reads as its default.
void LoadFinite(LoadInterface& l, const char* key, float& value, float def)
{
    l.LoadValue(key, value, def);
    if (!std::isfinite(value))
        value = def;
}
} // namespace

void MShip::Save(SaveInterface& s)
{
    MVehicle::Save(s);
    s.PushTable("_ship");
    s.SaveValue("sinkTime", SinkTime, 0.0f);
    s.SaveValue("steeringJam", SteeringJam, false);
    s.SaveValue("engineJam", EngineJam, false);
    s.SaveValue("turnEfficiency", TurnEfficiency, 1.0f);
    s.SaveValue("thrustMod", ThrustMod, 1.0f);
    s.SaveValue("camoColor", CamoColor);
    s.SaveValue("camoColorGun", Orn::cColRGBAf{GunCamoColor[0], GunCamoColor[1], GunCamoColor[2], GunCamoColor[3]});
    s.SaveValue("torpedoStock", TorpedoStock);
    s.SaveValue("thrust", m_Control.Thrust);
    s.SaveValue("spd", m_Physics ? m_Physics->GetSpd() : 0.0f);
    s.SaveValue("toTurn", m_Control.ToTurn);
    s.SaveValue("maxSpeed", ShipMaxSpeed);
    s.SaveValue("shipYardLaunch", ShipYardLaunch);
    s.PushTable("repairPreferences");
    for (int i = 0; i < RC_COUNT; ++i)
        s.SaveValue(i, RepairTeams[i]);
    s.ExitTable();
    s.SaveValue("repairTimer", RepairTimer);
    s.PushTable("helmsmanControl");
    s.SaveValue("thrust", m_Control.LastThrust);
    s.SaveValue("toTurn", m_Control.LastSteer);
    s.ExitTable();
    if (s_ShipLink.isFormationLeader != nullptr && s_ShipLink.isFormationLeader(*this))
    {
        s.PushTable("formaciosGenya");
        s.PushTable("pathstuff");
        for (int i = 0; i < PathInPast::kPoints; ++i)
        {
            const PathInPast::Entry& e = m_PathInPast.Points[i];
            s.PushTable(i);
            s.SaveValue("point", e.Pos);
            s.SaveValue("dist", e.Length);
            s.SaveValue("dir", e.Heading);
            s.ExitTable();
        }
        s.ExitTable();
        s.SaveValue("actpoint", m_PathInPast.Head);
        s.ExitTable();
    }
    // The command unit and the navigator parameters keep no saved state of their own yet.
    s.PushTable("gameUnit");
    s.ExitTable();
    s.PushTable("navigatorParams");
    s.ExitTable();
    s.PushTable("leakManager");
    m_LeakManager->Save(s);
    s.ExitTable();
    s.ExitTable();
}

void MShip::LoadShipRecord(LoadInterface& l)
{
    l.EnterTable("_ship");
    LoadFinite(l, "sinkTime", SinkTime, 0.0f);
    l.LoadValue("steeringJam", SteeringJam, false);
    l.LoadValue("engineJam", EngineJam, false);
    LoadFinite(l, "turnEfficiency", TurnEfficiency, 1.0f);
    LoadFinite(l, "thrustMod", ThrustMod, 1.0f);
    l.LoadValue("camoColor", CamoColor, 0);
    Orn::cColRGBAf gun;
    l.LoadValue("camoColorGun", gun, Orn::cColRGBAf{});
    const float channels[4] = {gun.r, gun.g, gun.b, gun.a};
    for (int i = 0; i < 4; ++i)
        GunCamoColor[i] = std::isfinite(channels[i]) ? channels[i] : 0.0f;
    l.LoadValue("torpedoStock", TorpedoStock, 0);
    float thrust = 0.0f;
    LoadFinite(l, "thrust", thrust, 0.0f);
    m_Control.FillPending(thrust, 0.0f, true, false);
    float speed = 0.0f;
    LoadFinite(l, "spd", speed, 0.0f);
    if (m_Physics)
        m_Physics->SetSpd(speed);
    float toTurn = 0.0f;
    LoadFinite(l, "toTurn", toTurn, 0.0f);
    m_Control.FillPending(0.0f, toTurn, false, true);
    LoadFinite(l, "maxSpeed", ShipMaxSpeed, 0.0f);
    l.LoadValue("shipYardLaunch", ShipYardLaunch, 0);
    l.EnterTable("repairPreferences");
    for (int i = 0; i < RC_COUNT; ++i)
        l.LoadValue(i, RepairTeams[i], 0);
    l.ExitTable();
    LoadFinite(l, "repairTimer", RepairTimer, 0.0f);
    l.EnterTable("helmsmanControl");
    LoadFinite(l, "thrust", m_Control.LastThrust, 0.0f);
    LoadFinite(l, "toTurn", m_Control.LastSteer, 0.0f);
    l.ExitTable();
    if (l.KeyExists("formaciosGenya"))
    {
        l.EnterTable("formaciosGenya");
        l.EnterTable("pathstuff");
        for (int i = 0; i < PathInPast::kPoints; ++i)
        {
            PathInPast::Entry& e = m_PathInPast.Points[i];
            l.EnterTable(i);
            Orn::cVector3 point(0.0f, 0.0f, 0.0f);
            l.LoadValue("point", point, Orn::cVector3(0.0f, 0.0f, 0.0f));
            e.Pos = std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z) ? point
                                                                                             : Orn::cVector3(0, 0, 0);
            LoadFinite(l, "dist", e.Length, 0.0f);
            LoadFinite(l, "dir", e.Heading, 0.0f);
            l.ExitTable();
        }
        l.ExitTable();
        int head = 0;
        l.LoadValue("actpoint", head, 0);
        // A save names a point of the ring, nothing outside it.
        m_PathInPast.Head = std::clamp(head, 0, PathInPast::kPoints - 1);
        l.ExitTable();
        m_PathRestored = true;
    }
    l.EnterTable("gameUnit");
    l.ExitTable();
    l.EnterTable("navigatorParams");
    l.ExitTable();
    l.EnterTable("leakManager");
    m_LeakManager->Init(l);
    l.ExitTable();
    l.ExitTable();
}

void MShip::PostInit()
{
    MVehicle::PostInit();
    const MShipClass* type = GetShipClass();
    const int stock = type != nullptr ? type->MaxTorpedoStock : 0;
    if (mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_PROPTREE)
    {
        const CPropTree* tree = mInitEnv->GetPropTree();
        const CPropValue* start = tree != nullptr ? tree->finditem("StartThrust") : nullptr;
        if (start != nullptr && (start->GetType() == PROP_INT || start->GetType() == PROP_FLOAT) &&
            std::isfinite(start->GetFloat()))
            m_Control.FillPending(start->GetFloat(), 0.0f, true, false);
        SetTorpedoStock(stock);
    }
    else if (mInitEnv != nullptr && mInitEnv->mKind == InitEnv::KIND_CREATEMSG)
    {
        if (const auto* msg = dynamic_cast<const MCreateMsg*>(mInitEnv->GetCreateMsg()))
        {
            ApplyDiveLevel(msg->mDiveLevel);
            if (msg->mDummyObjectId >= 0)
                InitFromDummyObject(msg->mDummyObjectId);
        }
        SetTorpedoStock(stock);
    }
    CalcFirepowerBasics();
    UpdateFirepowers();
    InvalidateWorld();
    const Orn::cVector3 f = ValidateWorld().GetRow(2);
    m_Heading = std::atan2(f.x, f.z);
    RepairInit(this, mScene, mInitEnv);
    FindVitalPoints();
    if (!m_PathRestored)
        m_PathInPast.ClearPath(ValidateWorld().GetTranslation(), m_Heading < 0.0f ? m_Heading + 6.28318531f : m_Heading);
}

// ---- firepower ----------------------------------------------------------------------------

namespace
{
// The gun functions of each firepower group, as function sets.
const int* GroupFunctions(int group)
{
    static const int* const kGroups[MShip::GG_COUNT] = {MWeaponDirector::ArtilleryGunFunctions,
                                                       MWeaponDirector::AAGunFunctions,
                                                       MWeaponDirector::TorpedoGunFunctions,
                                                       MWeaponDirector::DCGunFunctions};
    return kGroups[group];
}

// The ship's child guns, with or without their type's function.
template <class Visit>
void ForEachShipGun(const MShip& ship, Visit visit)
{
    for (SEntity* c = ship.mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (auto* gun = dynamic_cast<MGun*>(c); gun != nullptr && gun->gunClass != nullptr)
            visit(*gun);
}

float GroupBarrels(const MShip& ship, int group, bool intactOnly)
{
    if (const auto count = MShip::s_ShipLink.groupBarrels)
        return static_cast<float>(std::max(count(ship, group, intactOnly), 0));
    int barrels = 0;
    ship.ForEachGroupGun(GroupFunctions(group), [&](const MGun& gun) {
        if (!(intactOnly && gun.destroyed))
            barrels += std::max(gun.barrelNum, 0);
    });
    return static_cast<float>(barrels);
}

float GroupGuns(const MShip& ship, int group)
{
    if (const auto count = MShip::s_ShipLink.groupGuns)
        return static_cast<float>(std::max(count(ship, group), 0));
    int guns = 0;
    ship.ForEachGroupGun(GroupFunctions(group), [&](const MGun&) { ++guns; });
    return static_cast<float>(guns);
}

// Tubes of the operable torpedo guns that hold a torpedo, loaded or reloading.
int FilledTubes(const MShip& ship)
{
    int filled = 0;
    ship.ForEachGroupGun(MWeaponDirector::TorpedoGunFunctions, [&](const MGun& gun) {
        for (float t : gun.loadTime)
            filled += t < MGun::kNoAmmo ? 1 : 0;
    });
    return filled;
}
} // namespace

void MShip::CalcFirepowerBasics()
{
    for (int g = 0; g < GG_COUNT; ++g)
        PowerBasic[g] = GroupBarrels(*this, g, false);
}

void MShip::UpdateFirepowers()
{
    // Anti-aircraft strength counts guns against the barrels at set-up, so that twin mounts
    // read half even at full strength.
    for (int g = 0; g < GG_COUNT; ++g)
    {
        const float now = g == GG_AA ? GroupGuns(*this, g) : GroupBarrels(*this, g, true);
        FirePowerRatio[g] = PowerBasic[g] != 0.0f ? now / PowerBasic[g] : 0.0f;
    }
    const float engine = EngineJam ? 0.0f : ThrustMod != 0.0f ? 1.0f : 0.0f;
    Manoeuvrability = engine * TurnEfficiency;
}

// ---- torpedo stock ------------------------------------------------------------------------

namespace
{
int LoadedTubes(const MShip& ship)
{
    const auto count = MShip::s_ShipLink.loadedTorpedoBarrels;
    return count != nullptr ? std::max(count(ship), 0) : FilledTubes(ship);
}
} // namespace

int MShip::GetTorpedoStock() const
{
    return TorpedoStock < 0 ? TorpedoStock : TorpedoStock + LoadedTubes(*this);
}

void MShip::SetTorpedoStock(int total)
{
    const int loaded = LoadedTubes(*this);
    if (total < loaded)
    {
        TorpedoStock = 0;
        total = std::max(total, 0);
        // Each call empties one tube; stop when the guns report no progress.
        for (int n = loaded; n > total;)
        {
            if (s_ShipLink.unloadRandomTorpedoTube != nullptr)
                s_ShipLink.unloadRandomTorpedoTube(*this);
            else
                UnloadRandomTorpedoTube();
            const int now = LoadedTubes(*this);
            if (now >= n)
                break;
            n = now;
        }
    }
    else
        TorpedoStock = total - loaded;
    if (s_ShipLink.reloadEmptyTorpedoTubes != nullptr)
    {
        s_ShipLink.reloadEmptyTorpedoTubes(*this);
        return;
    }
    // Every tube of every torpedo gun, working or not, that is empty starts reloading.
    ForEachShipGun(*this, [](MGun& gun) {
        if (gun.gunClass->gunFunction != MGunClass::TORPEDO)
            return;
        for (size_t b = 0; b < gun.loadTime.size(); ++b)
            if (!(gun.loadTime[b] < MGun::kNoAmmo))
                gun.SetBarrelReload(static_cast<int>(b), true);
    });
}

void MShip::UnloadRandomTorpedoTube()
{
    std::vector<std::pair<MGun*, int>> filled;
    ForEachGroupGun(MWeaponDirector::TorpedoGunFunctions, [&](MGun& gun) {
        for (size_t b = 0; b < gun.loadTime.size(); ++b)
            if (gun.loadTime[b] < MGun::kNoAmmo)
                filled.emplace_back(&gun, static_cast<int>(b));
    });
    if (filled.empty())
        return;
    const float x = Orn::ThreadRandom::GetInRange(1, 0.0f, static_cast<float>(filled.size()));
    const size_t pick = std::min(static_cast<size_t>(std::max(x, 0.0f)), filled.size() - 1);
    filled[pick].first->SetBarrelReloadTime(filled[pick].second, MGun::kNoAmmo, false);
}

int MShip::GetNumTorpTubesLoaded() const
{
    int loaded = 0;
    ForEachGroupGun(MWeaponDirector::TorpedoGunFunctions,
                    [&](const MGun& gun) { loaded += gun.GetNumLoadedBarrels(0.0f); });
    return loaded;
}

int MShip::GetNumTorpTubes() const
{
    int tubes = 0;
    ForEachShipGun(*this, [&](const MGun& gun) {
        if (gun.gunClass->gunFunction == MGunClass::TORPEDO)
            tubes += std::max(gun.barrelNum, 0);
    });
    return tubes;
}

int MShip::GetNumLaunchedTorpedos(MVehicle* vehicle) const
{
    if (mScene == nullptr)
        return 0;
    auto* ship = dynamic_cast<MShip*>(vehicle);
    int running = 0;
    for (auto* node = mScene->TypeList(ET_TORPEDO).GetHead(); node != nullptr; node = node->m_Next)
    {
        auto* torpedo = dynamic_cast<MTorpedo*>(node->m_Item);
        if (torpedo == nullptr || !torpedo->IsFlying() || torpedo->owner.Get() != this)
            continue;
        // Only a ship judges a torpedo dangerous to itself.
        if (vehicle == nullptr || (ship != nullptr && ship->IsDangerousForMe(torpedo)))
            ++running;
    }
    return running;
}

MBulletClass* MShip::GetBulletClass(int function) const
{
    const int set[] = {function, kGunFunctions};
    GunGroupIterator it;
    GunGroupBegin(set, &it);
    if (GunGroupEnd(&it))
        return nullptr;
    const MGunClass& type = *it.gun->gunClass;
    const MGunClass::MFireModeClass* mode = type.GetFireModeCount() > 0 ? type.GetFireMode(0) : nullptr;
    return mode != nullptr ? mode->bulletClass.Get() : nullptr;
}

void MShip::TurnAllGunsToRest()
{
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
        if (c->IsA(ET_T_GUN))
            static_cast<M_Turning_Gun*>(c)->TurnToRest();
}

void MShip::IsFireNow(MGun* gun, TvEfx* efx)
{
    MVehicle::IsFireNow(gun, efx);
    if (gun == nullptr || efx == nullptr || gun->gunClass == nullptr)
        return;
    const int f = gun->gunClass->gunFunction;
    if (f != MGunClass::LIGHTARTILLERY && f != MGunClass::MEDIUMARTILLERY && f != MGunClass::HEAVYARTILLERY)
        return;
    SetEffectAlpha(efx, BinocularView ? 0.0f : 1.0f);
    ArtilleryMuzzles.push_back(Orn::tRefPtr<TvEfx>(efx));
}

bool MShip::HasAmmo(bool torpedoGun) const
{
    return !torpedoGun || TorpedoStock != 0;
}

void MShip::GetAmmo(bool torpedoGun)
{
    if (torpedoGun && TorpedoStock > 0)
        --TorpedoStock;
}

bool MShip::HasAmmo(MGunClass* type)
{
    return HasAmmo(type != nullptr && type->gunFunction == MGunClass::TORPEDO);
}

void MShip::GetAmmo(MGunClass* type)
{
    GetAmmo(type != nullptr && type->gunFunction == MGunClass::TORPEDO);
}

// ---- repair teams and zones --------------------------------------------------------------

MShip::RepairCategories MShip::GetRepairCategory(const char* name)
{
    if (name == nullptr)
        return RC_ALL;
    struct Name
    {
        const char* text;
        RepairCategories category;
    };
    static const Name kNames[] = {
        {"hull", RC_HULL},           {"firefighting", RC_FIREFIGHTING}, {"engine and steering", RC_ENGINE},
        {"engine", RC_ENGINE},       {"steering", RC_ENGINE},           {"weapons", RC_WEAPONS},
        {"spec", RC_SPECIAL},        {"runway", RC_SPECIAL},            {"airsupply", RC_SPECIAL},
    };
    for (const Name& n : kNames)
        if (Orn::StringCompareNoCase(name, n.text) == 0)
            return n.category;
    return RC_ALL;
}

int MShip::GetRepairTeamCount(int category) const
{
    return category >= 0 && category < RC_COUNT ? RepairTeams[category] : 0;
}

void MShip::AddRepairTeam(int c)
{
    if (c < 0 || c >= RC_COUNT)
        return;
    const int most = static_cast<int>(ShipGlobals::Instance().RepairTeamCount);
    if (++RepairTeams[c] > most)
    {
        RepairTeams[c] = most;
        return;
    }
    int from = -1;
    if (c != RC_ALL && RepairTeams[RC_ALL] > 0)
        from = RC_ALL;
    for (int k = RC_COUNT - 1; from < 0 && k >= 1; --k)
        if (k != c && RepairTeams[k] > 0)
            from = k;
    if (from >= 0)
        --RepairTeams[from];
    DoCmd(MRepairSettingsCmdMsg(RepairTeams), 0);
}

void MShip::RemoveRepairTeam(int c)
{
    if (c <= RC_ALL || c >= RC_COUNT)
        return;
    if (--RepairTeams[c] < 0)
    {
        RepairTeams[c] = 0;
        return;
    }
    ++RepairTeams[RC_ALL];
    DoCmd(MRepairSettingsCmdMsg(RepairTeams), 0);
}

void MShip::SetRepairTeamCount(int c, int count)
{
    if (c < 0 || c >= RC_COUNT)
        return;
    while (RepairTeams[c] < count)
    {
        const int before = RepairTeams[c];
        AddRepairTeam(c);
        if (RepairTeams[c] == before)
            break;
    }
    while (RepairTeams[c] > count)
    {
        const int before = RepairTeams[c];
        RemoveRepairTeam(c);
        if (RepairTeams[c] == before)
            break;
    }
}

void MShip::AddRepairTime(float seconds)
{
    if (!std::isfinite(seconds))
        return;
    RepairTimer = std::clamp(RepairTimer + seconds, 0.0f, 1e10f);
}

void MShip::MoveRepairZone(float dt)
{
    RepairMove(dt);
    const Orn::cVector3 at = ValidateWorld().GetTranslation();
    const ZoneLink& zones = s_ZoneLink;
    CurrentRepairZone = zones.findZone != nullptr ? zones.findZone(this, static_cast<int>(mParty), at) : nullptr;
    if (NetworkMode() == 2)
        return;
    if (CurrentRepairZone == nullptr)
    {
        TorpedoRestockTimer = 0.0f;
        return;
    }
    TorpedoRestockTimer -= dt;
    if (TorpedoRestockTimer >= 0.0f)
        return;
    // Unlimited torpedoes (a negative stock) need no restock.
    if (TorpedoStock >= 0)
    {
        const int loaded = s_ShipLink.loadedTorpedoBarrels != nullptr ? s_ShipLink.loadedTorpedoBarrels(*this) : 0;
        const int total = TorpedoStock + loaded;
        const MShipClass* type = GetShipClass();
        if (type != nullptr && total < type->MaxTorpedoStock)
        {
            SetTorpedoStock(total + 1);
            MSetTorpedoStockCmdMsg msg;
            msg.mStock = total + 1;
            SendMsgToAllClients(msg);
        }
    }
    TorpedoRestockTimer += ShipGlobals::Instance().TorpedoRestockTime;
}

void MShip::MaxRepair()
{
    MVehicle::MaxRepair();
    ThrustMod = 1.0f;
    TurnEfficiency = 1.0f;
    EngineJam = false;
    SteeringJam = false;
}

void MShip::CheatRemoveWater()
{
    if (NetworkMode() == 2)
        return;
    DoCmd(MLeakManagerCheatWaterMsg(), 7);
}

// ---- failures requested ------------------------------------------------------------------

namespace
{
bool IsName(const Orn::tString<char>& name, const char* text)
{
    return name.GetText() != nullptr && Orn::StringCompareNoCase(name.GetText(), text) == 0;
}
constexpr float kPeriscopeBroken = 2;
} // namespace

bool MShip::SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param)
{
    if (IsName(name, "Explosion"))
    {
        // Script arguments 2 to 6; a missing one reads 0.
        auto arg = [param](int i) { return param != nullptr ? (*param)[i] : Orn::cLua::cVariable(); };
        const float spare = arg(4).GetFloat(0.0f);
        const float damage = arg(5).GetFloat(0.0f);
        DoCmd(MSetExplosionFailureMsg(arg(2).GetInt(0), arg(3).GetInt(0), std::isfinite(spare) ? spare : 0.0f,
                                      std::isfinite(damage) && damage > 0.0f ? damage : 0.0f, arg(6).GetInt(0)),
              7);
    }
    else if (IsName(name, "SteeringJam"))
        DoCmd(MSetSteeringJamFailureMsg(), 7);
    else if (IsName(name, "EngineJam"))
    {
        DoCmd(MSetEngineJamFailureMsg(), 7);
        m_Repair->GenerateFakeEngineFailure(param);
    }
    else if (IsName(name, "Periscope"))
    {
        if (GetPeriscopeState() >= 0 && GetPeriscopeState() != kPeriscopeBroken)
            BreakPeriscope();
    }
    return true;
}

bool MShip::SetFailure(const Orn::tString<char>& name, const cEntityHit* hit)
{
    const ShipGlobals& g = ShipGlobals::Instance();
    if (IsName(name, "Explosion"))
    {
        const float damage = g.ExplosionDamagePercentage * GetMaxHP();
        DoCmd(MSetExplosionFailureMsg(hit != nullptr ? hit->zoneCategory : 0, hit != nullptr ? hit->zoneIndex : 0,
                                      10.0f, damage, -1),
              7);
    }
    else if (IsName(name, "SteeringJam"))
        DoCmd(MSetSteeringJamFailureMsg(), 7);
    else if (IsName(name, "EngineJam"))
        DoCmd(MSetEngineJamFailureMsg(), 7);
    else if (IsName(name, "Fire"))
        m_Repair->AddFireDamage(g.FireFailureDamageDuration);
    return true;
}

bool MShip::GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param, bool& value)
{
    if (IsName(name, "SteeringJam"))
        value = SteeringJam;
    else if (IsName(name, "EngineJam"))
        value = EngineJam;
    else if (IsName(name, "Periscope") && GetPeriscopeState() >= 0)
        value = GetPeriscopeState() == kPeriscopeBroken;
    else
        return MVehicle::GetFailure(name, param, value);
    return true;
}

bool MShip::ClearFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable*)
{
    if (IsName(name, "SteeringJam"))
        DoCmd(MClearSteeringJamFailureMsg(), 7);
    else if (IsName(name, "EngineJam"))
        DoCmd(MClearEngineJamFailureMsg(), 7);
    else if (IsName(name, "Periscope") && GetPeriscopeState() == kPeriscopeBroken)
        RestorePeriscope();
    return true;
}

bool MShip::SetControlFactor(const Orn::tString<char>& name, int, float value)
{
    if (!std::isfinite(value))
        return false;
    if (IsName(name, "engine"))
        ThrustMod = value;
    else if (IsName(name, "steering"))
        TurnEfficiency = value;
    else
        return false;
    return true;
}

bool MShip::GetControlFactor(const Orn::tString<char>& name, int, float& value)
{
    if (IsName(name, "engine"))
        value = ThrustMod;
    else if (IsName(name, "steering"))
        value = TurnEfficiency;
    else
        return false;
    return true;
}

void MShip::ManageFailures()
{
    MVehicle::ManageFailures();
    if (GetHP() > 0.0f)
        return;
    const MShipClass* type = GetShipClass();
    if (type != nullptr && type->m_Mass < 100.0f)
    {
        DoCmd(MExplodeToPartsMsg(), 7);
        return;
    }
    if (!m_Physics || m_Physics->GetFrontPart() == nullptr || m_Physics->GetBackPart() == nullptr)
        return;
    if (Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f) < ShipGlobals::Instance().WreckChance)
        DoCmd(MWreckCmdMsg(), 7);
}

// ---- hits ---------------------------------------------------------------------------------

namespace
{
constexpr float kHeavyForBreakOff = 100.0f;
constexpr float kHeavyForTorpedoRoll = 500.0f;

// Whole tens of leak, at most the message's 63; 0 for no leak.
unsigned int LeakTens(float damage)
{
    const float tens = damage * 0.1f;
    return !(tens >= 1.0f) ? 0u : tens > 63.0f ? 63u : static_cast<unsigned int>(tens);
}
} // namespace

bool MShip::OnHitSpec(cEntityHit& hit)
{
    SEntity* source = hit.bullet;
    if (source != nullptr && source->IsA(ET_DEPTHCHARGE) && !IsA(ET_SUBMARINE))
        return false;
    HitValue = 0.0f;
    const MShipClass* type = GetShipClass();
    const float mass = type != nullptr ? type->m_Mass : 1.0f;
    const Orn::cVector3 sourceVelocity = source != nullptr ? source->GetVelocity() : Orn::cVector3(0.0f, 0.0f, 0.0f);
    // The hit point in the ship's frame: every leak of this hit opens there.
    const Orn::cMatrix4x4& world = ValidateWorld();
    const Orn::cVector3 rel = hit.pos - world.GetTranslation();
    const Orn::cVector3 local(rel.Dot(world.GetRow(0)), rel.Dot(world.GetRow(1)), rel.Dot(world.GetRow(2)));
    auto leak = [&](float damage) {
        const unsigned int tens = LeakTens(damage);
        if (tens == 0 || IsA(ET_SUBMARINE))
            return;
        MShipLeakMsg msg;
        msg.mTens = tens;
        msg.mLocalPos = local;
        DoCmd(msg, 7);
    };
    if (hit.zoneIndex != -1)
    {
        const float armour =
            hit.pos.y < 0.0f && m_FragileClass != nullptr ? m_FragileClass->GetUnderwaterArmour() : m_Armour;
        const cEntityHit::sProjectileFactors factors = HitFactors(hit);
        const float d1 = hit.GetHitDamage(armour, factors);
        if (hit.zoneCategory == DamageCategories::DC_FIZIKA && d1 > 0.0f && mass >= kHeavyForBreakOff && m_Physics)
            m_Physics->ExplodePart(hit.zoneIndex, sourceVelocity, d1);
        const float d = d1 * DifficultyMultiplier();
        DamageSmoke.TimeSinceHit = 0.0f;
        if (source != nullptr)
        {
            const ShipGlobals& g = ShipGlobals::Instance();
            if (source->IsA(ET_TORPEDO) && mass > kHeavyForTorpedoRoll && NetworkMode() != 2 && m_Physics &&
                g.TorpedoForcePower != 0.0f)
            {
                const float t = hit.GetHitDamage(0.0f, factors) * g.TorpedoForce;
                const float p = std::pow(mass, 1.0f / g.TorpedoForcePower);
                const float len = sourceVelocity.Length();
                const float dx = len > 0.0f ? sourceVelocity.x / len : 0.0f;
                const float dz = len > 0.0f ? sourceVelocity.z / len : 0.0f;
                const Orn::cVector3 f = m_Physics->GetMatrix().GetRow(2);
                const float side = f.z * dx - f.x * dz;
                const float sign = side > 0.0f ? 1.0f : side < 0.0f ? -1.0f : 0.0f;
                MShipPhysicsTorqueMsg torque;
                torque.mTorque = f * (sign * p * t);
                if (std::isfinite(torque.mTorque.x) && std::isfinite(torque.mTorque.y) && std::isfinite(torque.mTorque.z))
                    DoCmd(torque, 7);
            }
            if (source->GetBulletBase() != nullptr)
            {
                const ShipLink& l = s_ShipLink;
                const float w = l.bulletWaterDamage != nullptr ? l.bulletWaterDamage(source) : 0.0f;
                hit.waterDamageDone = w;
                m_Repair->AddLeakDamage(w);
                const float chance = d > 0.0f && l.bulletFireChance != nullptr ? l.bulletFireChance(source) : 0.0f;
                if (chance > Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f))
                {
                    const float fire = l.bulletFireDamage != nullptr ? l.bulletFireDamage(source) : 0.0f;
                    hit.fireDamageDone = fire;
                    m_Repair->AddFireDamage(fire);
                }
            }
        }
        if (d > 0.0f)
            m_Repair->GenerateFailure(hit, d);
        if (d > 0.0f)
            leak(d);
    }
    for (int i = 0; i < hit.contacts.GetCount(); ++i)
    {
        const float b = hit.GetBlastDamage(m_Armour, i, HitFactors(hit));
        if (!(b > 0.0f))
            continue;
        const cEntityHit::sContact& c = hit.contacts[i];
        if (c.category == DamageCategories::DC_FIZIKA && mass >= kHeavyForBreakOff && m_Physics)
            m_Physics->ExplodePart(c.index, sourceVelocity, b);
        leak(b);
    }
    return MVehicle::OnHitSpec(hit);
}

void MShip::ManageDamage(float dt)
{
    const MShipClass* type = GetShipClass();
    if (type == nullptr || !type->m_Repairable || mDeadMeat || mDeadMeatRequested || mKilled || mKillRequested)
        return;
    m_Repair->Update(dt);
}

// ---- failures arriving --------------------------------------------------------------------

void MShip::SetFailureCmd(const MNetEntMsg& msg)
{
    switch (msg.GetType())
    {
    case MMultiMsg::MT_SHIP_SET_EXPLOSIONFAILURE:
    {
        const auto& x = static_cast<const MSetExplosionFailureMsg&>(msg);
        TvFragileClass* type = m_Class;
        TvFragileClass::_DamageSection* typeSection =
            type != nullptr ? type->GetDamageSection(x.mCategory, x.mIndex) : nullptr;
        // A pair the type does not know explodes at its first section; without any section
        // the explosion is at the ship's origin.
        if (typeSection == nullptr && type != nullptr)
            typeSection = type->GetDamageSection(-1, -1);
        const Orn::cVector3 point = typeSection != nullptr ? typeSection->m_ExplosionPoint : Orn::cVector3(0, 0, 0);
        Orn::tRefPtr<TvEfxDef> effect;
        if (x.mEffectId >= 1)
            effect = TvEfxDef::GetEffectDef(x.mEffectId, true);
        AddProcess(new MExplosionHelper(this, point, x.mSpare, x.mDamage, GetDamageSection(x.mCategory, x.mIndex),
                                        effect));
        break;
    }
    case MMultiMsg::MT_SHIP_SET_STEERINGJAMFAILURE:
        SteeringJam = true;
        break;
    case MMultiMsg::MT_SHIP_SET_ENGINEJAMFAILURE:
        EngineJam = true;
        for (Orn::tRefPtr<TvEfx>& smoke : FunnelSmokeEfx)
            if (smoke)
                smoke->Stop();
        break;
    default:
        break;
    }
}

void MShip::ClearFailureCmd(const MNetEntMsg& msg)
{
    if (msg.GetType() == MMultiMsg::MT_SHIP_CLEAR_STEERINGJAMFAILURE)
        SteeringJam = false;
    else if (msg.GetType() == MMultiMsg::MT_SHIP_CLEAR_ENGINEJAMFAILURE)
    {
        EngineJam = false;
        for (Orn::tRefPtr<TvEfx>& smoke : FunnelSmokeEfx)
            if (smoke)
                smoke->Restart();
    }
}

// ---- network ------------------------------------------------------------------------------

bool MShip::DoCmdSwitch(const MNetEntMsg& msg)
{
    using M = MMultiMsg;
    switch (msg.GetType())
    {
    case M::MT_ROLEAVAILABLE:
        return true;
    case M::MT_SHIP_SET_EXPLOSIONFAILURE:
    case M::MT_SHIP_SET_STEERINGJAMFAILURE:
    case M::MT_SHIP_SET_ENGINEJAMFAILURE:
        SetFailureCmd(msg);
        return true;
    case M::MT_SHIP_CLEAR_STEERINGJAMFAILURE:
    case M::MT_SHIP_CLEAR_ENGINEJAMFAILURE:
        ClearFailureCmd(msg);
        return true;
    case M::MT_SHIP_REPAIR_SETTINGS:
    {
        const auto& teams = static_cast<const MRepairSettingsCmdMsg&>(msg);
        std::copy(teams.mTeams, teams.mTeams + RC_COUNT, RepairTeams);
        return true;
    }
    case M::MT_SHIP_KAMIKAZE_DETONATE:
    {
        const auto& k = static_cast<const MKamikazeDetonateMsg&>(msg);
        KamikazeDetonate(dynamic_cast<MShip*>(MNetEntity::FromNetId(k.mOtherId)), k.mRelPos);
        return true;
    }
    case M::MT_SHIP_HELMSMAN_CONTROL:
        // Only the player who holds the steering role steers; anyone else's is swallowed.
        if (SenderIndex(msg) == static_cast<int>(mRoleOwner[1]))
            ControlHelmsManMove(msg);
        return true;
    case M::MT_SHIP_AVOIDSIDE:
    {
        const auto& a = static_cast<const MNearbyShipAvoidMsg&>(msg);
        auto* other = dynamic_cast<MShip*>(MNetEntity::FromNetId(a.mOtherId));
        if (s_ShipLink.setAvoidSide != nullptr)
            s_ShipLink.setAvoidSide(*this, other, a.mSide);
        return true;
    }
    case M::MT_SHIP_LEAK:
    {
        const auto& leak = static_cast<const MShipLeakMsg&>(msg);
        m_LeakManager->AddLeakRelPos(static_cast<float>(leak.mTens) * 10.0f, leak.mLocalPos);
        return true;
    }
    case M::MT_SHIP_EXPLODEONEPART:
        if (m_Physics)
            m_Physics->ExplodeOnePart(static_cast<const MExplodeOnePartMsg&>(msg).mPartIndex, Orn::cVector3(0.0f, 0.0f, 0.0f));
        return true;
    case M::MT_SHIP_SECTIONFAILUREEFX:
    {
        const auto& efx = static_cast<const MSectionFailureEfxMsg&>(msg);
        m_Repair->SectionFailureEfx(efx.mCategory, efx.mIndex, efx.mOn);
        return true;
    }
    case M::MT_SHIPREPAIR_ADDDAMAGE:
    {
        const auto& d = static_cast<const ShipRepair::AddSetDamageMsg&>(msg);
        if (d.mKind == ShipRepair::AddSetDamageMsg::KIND_FIRE)
            d.mAdd ? m_Repair->AddFireDamage(d.mAmount) : m_Repair->SetFireDamage(d.mAmount);
        else if (d.mKind == ShipRepair::AddSetDamageMsg::KIND_LEAK)
            d.mAdd ? m_Repair->AddLeakDamage(d.mAmount) : m_Repair->SetLeakDamage(d.mAmount);
        return true;
    }
    case M::MT_SHIPREPAIR_BODYREPAIR:
        m_Repair->BodyRepairEnable(static_cast<const ShipRepair::BodyRepairMsg&>(msg).mOn);
        return true;
    case M::MT_SHIPREPAIR_REPAIRPRIORITY:
        m_Repair->m_RepairPriority = static_cast<const ShipRepair::RepairPriorityMsg&>(msg).mPriority;
        if (ShipRepair::s_Reports.repairSetting != nullptr)
            ShipRepair::s_Reports.repairSetting(*this, m_Repair->m_RepairPriority);
        return true;
    case M::MT_SHIP_SINK:
    {
        const auto& sink = static_cast<const MShipSinkMsg&>(msg);
        m_LeakManager->SetLeaks(sink.mCount, sink.mValues);
        return true;
    }
    case M::MT_SHIP_LEAKCHEATWATER:
        m_LeakManager->CheatRemoveWater();
        return true;
    case M::MT_SHIP_ADDTORQUE:
        if (m_Physics)
            m_Physics->AddTorque(static_cast<const MShipPhysicsTorqueMsg&>(msg).mTorque);
        return true;
    case M::MT_SHIP_STARTLANDING:
        StartLanding();
        return true;
    case M::MT_SHIP_LANDINGSHIPSLAUNCHED:
        LandingCoolDown = static_cast<const MLandingShipsLaunchedMsg&>(msg).mCoolDown;
        return true;
    case M::MT_SHIP_SET_TORPEDOSTOCK:
        SetTorpedoStock(static_cast<const MSetTorpedoStockCmdMsg&>(msg).mStock);
        return true;
    case M::MT_SHIP_WRECKED:
        Wreck();
        return true;
    case M::MT_SHIP_EXPLODETOPARTS:
    {
        if (m_Physics)
            m_Physics->ExplodeToParts();
        const MShipClass* type = GetShipClass();
        if (type != nullptr && (type->KamikazeDamage > 0.0f || type->KamikazeBlastDamage > 0.0f))
        {
            SetKill(KillReason(1));
            if (m_Physics)
                m_Physics->ClearShapes();
        }
        return true;
    }
    case M::MT_SHIP_TORPEDOGENERATE_HACK:
    {
        const auto& t = static_cast<const MTorpedoGenMsg&>(msg);
        constexpr float kPi = 3.14159265f;
        float a = kPi * 0.5f - t.mHeading;
        if (a < 0.0f)
            a += 2.0f * kPi;
        if (s_ShipLink.generateTorpedo != nullptr)
            s_ShipLink.generateTorpedo(*this, t.mPos, Orn::cVector3(std::cos(a), 0.0f, std::sin(a)), t.mValue);
        return true;
    }
    case M::MT_VEHICLE_SHIPYARD_LAUNCH:
        ShipYardLaunch = static_cast<const MShipYardLaunchCmdMsg&>(msg).mLaunch ? 5 : 0;
        return true;
    case M::MT_VEHICLE_UNIT_LAUNCH:
        LaunchUnit(static_cast<const MCarriedUnitLaunchCmdMsg&>(msg).mParameter, SenderIndex(msg));
        return true;
    case M::MT_VEHICLE_ADD_LAUNCHED:
        if (MNetEntity* unit = MNetEntity::FromNetId(static_cast<const MAddLaunchedUnitCmdMsg&>(msg).mUnitId))
            AddLaunchedUnit(unit);
        return true;
    default:
        return MVehicle::DoCmdSwitch(msg);
    }
}

void MShip::ServerSendCreate(MPlayerInfo* player)
{
    const MCreateMsg msg(MVehicleClass::GetClassIndex(m_Class), *this);
    SendMsgToClient(player, msg);
}

void MShip::ServerSendSync(MPlayerData* data)
{
    static const MRangeTick kBands[] = {{600.0f, 3}, {1400.0f, 4}, {4000.0f, 5}, {3.4028235e38f, 6}};
    SyncNeedSend(data, RelocationSyncTimer > 0.5f, MRangeTick{0.0f, 1}, kBands, 4);
}

void MShip::ServerSendPrioritedSync(MPlayerData* data, int priority)
{
    if (data == nullptr)
        return;
    // The per-player sync record: guns-sent, damaged-guns; both start true.
    if (data->mBlock.size() < 2)
        data->mBlock.assign(2, 1);
    uint8_t& gunsSent = data->mBlock[0];
    uint8_t& damagedGuns = data->mBlock[1];
    SendMsgToClient(data->mPlayer, MSyncMsg(*this));
    SyncSetSend(data);
    if (priority > 0)
    {
        if (priority <= 4)
            SendMsgToClient(data->mPlayer, MGunsSyncMsg(*this, true, priority > 1));
        gunsSent = 1;
        damagedGuns = 0;
        return;
    }
    if (gunsSent != 0)
    {
        SendMsgToClient(data->mPlayer, MGunsSyncMsg(*this, true, false));
        damagedGuns = 0;
    }
    else
    {
        bool damaged = false;
        const int guns = s_ShipLink.turningGunCount != nullptr ? s_ShipLink.turningGunCount(*this) : 0;
        for (int i = 0; i < guns && !damaged && s_ShipLink.isGunDamaged != nullptr; ++i)
            damaged = s_ShipLink.isGunDamaged(*this, i);
        // A damaged gun is reported each urgent sync, and once more after it is mended.
        if (damaged || damagedGuns != 0)
            SendMsgToClient(data->mPlayer, MGunsSyncMsg(*this, false, false));
        damagedGuns = damaged ? 1 : 0;
    }
    gunsSent = 0;
}

void MShip::ReceiveSync(MNetEntSyncMsg& msg)
{
    if (msg.IsA(MMultiMsg::MT_SHIP_GUNS_SYNC))
    {
        auto& guns = static_cast<MGunsSyncMsg&>(msg);
        const int have = s_ShipLink.turningGunCount != nullptr ? s_ShipLink.turningGunCount(*this) : 0;
        const int n = std::min(guns.mCount, have);
        for (int i = 0; i < n && s_ShipLink.applyGunRecord != nullptr; ++i)
        {
            ShipGunSyncRecord& r = guns.mRecords[i];
            r.mLowPrecision = guns.mLowPrecision;
            r.mHasData = guns.mHasData;
            s_ShipLink.applyGunRecord(*this, i, r);
        }
        return;
    }
    if (!msg.IsA(MMultiMsg::MT_SHIP_SYNC))
        return;
    const auto& sync = static_cast<const MSyncMsg&>(msg);
    // A sync stamped in the future or far in the past moves the ship no further than a
    // second's worth of its own velocity.
    constexpr int kMaxSyncAgeTicks = 20;
    const int age = std::clamp(TvExtrapolated::CalcTimeTick - msg.mTimeTick, 0, kMaxSyncAgeTicks);
    const float dt = static_cast<float>(age) * TvExtrapolated::DefTimeSlice;
    if (m_Physics && sync.mIslandCollision != m_Physics->IsIslandCollisionEnabled())
        m_Physics->EnableIslandCollision(sync.mIslandCollision);
    // Shortly after a relocation here the ship keeps its own place and controls.
    if (RelocationSyncTimer > 1.0f)
        return;
    if (m_Physics)
        m_Physics->SetForcedSyncParams(sync.mVelX, sync.mVelZ, sync.mPosX + dt * sync.mVelX, sync.mPosZ + dt * sync.mVelZ,
                                       AngleAdd(sync.mHeading, dt * sync.mYawRate), sync.mYawRate, 0.0f, 0.0f, true);
    const int me = MNetEntity::LocalPlayerIndex();
    if (me < 0 || static_cast<int>(mRoleOwner[1]) != me)
        ReplayControl(sync.mThrust, sync.mSteer, sync.mBoost, msg.mTimeTick);
    if (sync.mHit)
        HitValue = 0.0f;
    OnSyncBoost(sync.mBoost);
}

// ---- model and effect helpers -------------------------------------------------------------

void MShip::EndEffect(Orn::tRefPtr<TvEfx>& efx)
{
    if (!efx)
        return;
    efx->Stop();
    efx->m_ReleaseWhenEnded = 1;
    efx.Reset();
}

void MShip::SetEffectAlpha(TvEfx* efx, float alpha)
{
    if (efx != nullptr)
        efx->SetEmitterAlpha(alpha);
}

void MShip::SetupModel()
{
    if (m_GameObject != nullptr)
        return;
    // One instance is drawn and hit-tested: the game mesh's, placed with the ship, so that
    // blasts meet the hull where it is drawn and damage looks show on the drawn model.
    if (MGameMesh* mesh = GameMesh(); mesh != nullptr && mesh->GetGameObject() != nullptr)
    {
        m_GameObject = mesh->GetGameObject();
        m_GameObject->AddRef();
    }
    else
    {
        const MShipClass* type = GetShipClass();
        MGameObjectTemplate* model = type != nullptr ? type->m_Template : nullptr;
        if (model != nullptr)
            m_GameObject = dynamic_cast<MGameObject*>(model->CreateInstance(0, 1.0f));
    }
    if (m_GameObject == nullptr)
        return;
    m_ShipNode = m_GameObject->GetRoot();
    if (m_ShipNode != nullptr)
        m_ShipNode->SetLocalMatrix(ValidateWorld());
    FlagNodes = m_GameObject->GetAllByNote("flag");
}

// ---- looks --------------------------------------------------------------------------------

void MShip::SetCamo(unsigned int n)
{
    const MShipClass* type = GetShipClass();
    if (type == nullptr || n >= type->Camos.size() || !type->Camos[n])
        return;
    const MShipClass::CamoProp& camo = *type->Camos[n];
    if (s_ShipLink.remapTexture != nullptr)
        for (const MShipClass::CamoProp::TextureRemap& remap : camo.TextureRemaps)
            s_ShipLink.remapTexture(*this, remap.Texture.GetText(), remap.Replacement.GetText());
    if (!camo.HasGunColor || s_ShipLink.setDeviceColor == nullptr)
        return;
    for (SEntity* child = mChildren.mFirst; child != nullptr; child = child->mNextSibling)
        if (child->IsA(ET_FRAGILE) && child->Get3dNode() != nullptr)
            s_ShipLink.setDeviceColor(*child, "gun", camo.GunColor);
}

void MShip::KapcsZaszlo()
{
    FlagsShown = !FlagsShown;
    for (Orn::c3dNode* flag : FlagNodes)
        if (flag != nullptr)
            flag->SetVisibility(FlagsShown ? 1.0f : 0.0f, false);
    const MShipClass* type = GetShipClass();
    if (FlagsShown)
    {
        if (type != nullptr && type->Smoke)
            for (const FunnelPoint& funnel : type->FunnelPoints)
                if (Orn::tRefPtr<TvEfx> smoke = TvEfx::Get(type->Smoke, Get3dNode(), funnel.Position, true, false, nullptr))
                    FunnelSmokeEfx.push_back(smoke);
    }
    else
    {
        for (Orn::tRefPtr<TvEfx>& smoke : FunnelSmokeEfx)
            EndEffect(smoke);
        FunnelSmokeEfx.clear();
    }
    SetRope(Get3dNode(), FlagsShown ? 1 : 0);
}

void MShip::SetRope(Orn::c3dNode* node, int state)
{
    if (node == nullptr)
        return;
    const Orn::tString<char>& name = node->GetName();
    if (name.GetLength() > 0 && (std::strstr(name.GetText(), "kotel") != nullptr || std::strstr(name.GetText(), "rope") != nullptr))
    {
        node->SetVisibility(static_cast<float>(state), false);
        const float shift = static_cast<float>(state) * 200000.0f - 100000.0f;
        node->SetLocalPosition(node->GetLocalPosition() + Orn::cVector3(shift, shift, shift));
    }
    for (size_t i = 0; i < node->GetChildCount(); ++i)
        SetRope(node->GetChild(i), state);
}

void MShip::SetBinoc(bool on)
{
    BinocularView = on;
    for (const Orn::tRefPtr<TvEfx>& muzzle : ArtilleryMuzzles)
        SetEffectAlpha(muzzle, on ? 0.0f : 1.0f);
}

// ---- damage looks -------------------------------------------------------------------------

void MShip::SetDamagedGFXLevel(int level)
{
    if (level == GetDamagedGFXLevel())
        return;
    TvFragile::SetDamagedGFXLevel(level);
    if (level < 1)
        return;
    const MShipClass* type = GetShipClass();
    if (type == nullptr)
        return;
    for (const int slot : type->RemoveSlots)
        for (SEntity* child = mChildren.mFirst; child != nullptr; child = child->mNextSibling)
        {
            if (!child->IsA(ET_DEVICE) || s_EquipmentLink.platformOf == nullptr || s_EquipmentLink.platformOf(child) != slot)
                continue;
            child->SetDeadMeat(true);
            if (Orn::c3dNode* node = child->Get3dNode())
                node->SetVisibility(0.0f, false);
        }
    for (const int funnel : type->RemoveFunnels)
        if (funnel >= 0 && funnel < static_cast<int>(FunnelSmokeEfx.size()))
            EndEffect(FunnelSmokeEfx[static_cast<size_t>(funnel)]);
    for (const int flag : type->RemoveFlags)
        if (flag >= 0 && flag < static_cast<int>(FlagNodes.size()) && FlagNodes[static_cast<size_t>(flag)] != nullptr)
        {
            // Kill consumes a reference of the caller's; the model's tree holds the only one.
            FlagNodes[static_cast<size_t>(flag)]->AddRef();
            FlagNodes[static_cast<size_t>(flag)]->Kill();
            FlagNodes[static_cast<size_t>(flag)] = nullptr;
        }
    StructuralExplosions();
}

void MShip::StructuralExplosions()
{
    const MShipClass* type = GetShipClass();
    // A pick from an empty list is no effect; the debris still flies.
    auto pick = [type]() -> Orn::tRefPtr<TvEfxDef> {
        const std::vector<Orn::tRefPtr<TvEfxDef>>& list = type->StructuralDamageEfx;
        if (list.empty())
            return {};
        return list[Orn::ThreadRandom::GetInteger(0) % list.size()];
    };
    const int types = static_cast<int>(type->ExplosionTypes.size());
    const int points = static_cast<int>(type->ExplosionPoints.size());
    if (types < 1)
    {
        Orn::tRefPtr<TvEfx> efx = TvEfx::Get(pick(), Get3dNode(), Orn::cMatrix4x4::Identity(), true, false, nullptr);
        if (efx)
            efx->m_ReleaseWhenEnded = 1;
        return;
    }
    int j = 0;
    for (int k = 0; k < points || (k == 0 && points == 0); ++k)
    {
        const bool atPoint = k < points;
        Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
        if (atPoint)
            at.SetRow(3, type->ExplosionPoints[static_cast<size_t>(k)]);
        Orn::tRefPtr<TvEfx> efx = TvEfx::Get(pick(), Get3dNode(), at, true, false, nullptr);
        if (efx)
            efx->m_ReleaseWhenEnded = 1;
        if (s_ShipLink.createShipPartGroup != nullptr)
        {
            const Orn::cMatrix4x4& world = ValidateWorld();
            const Orn::cVector3 pos =
                atPoint ? world.TransformPoint(type->ExplosionPoints[static_cast<size_t>(k)]) : world.GetTranslation();
            s_ShipLink.createShipPartGroup(pos, GetVelocity(), type->ExplosionTypes[static_cast<size_t>(j)]);
        }
        j = j + 1 < types ? j + 1 : 0;
    }
}

// ---- death --------------------------------------------------------------------------------

namespace
{
constexpr int kDeadMeatEfx = 2;
constexpr float kDyingFireOutDepth = -0.5f;
constexpr float kWreckDepth = -5.0f;
constexpr float kSinkingFireDepth = -2.0f;

bool HasDeckCrews(const MShipClass* type)
{
    return type != nullptr && (!type->DeckTraffic.empty() || !type->DeckIdle.empty());
}
} // namespace

void MShip::KillNavigator()
{
    if (m_NavigatorBot == nullptr)
        return;
    m_NavigatorBot->Kill();
    delete m_NavigatorBot;
    m_NavigatorBot = nullptr;
}

void MShip::OnSetDeadMeat()
{
    const MShipClass* type = GetShipClass();
    if (type != nullptr && type->DeathEfx && Game != nullptr && Game->m_GameCamera != nullptr)
    {
        const float a = static_cast<float>(0.2 * static_cast<double>(type->m_Length));
        const float h = static_cast<float>(0.6 * static_cast<double>(type->m_Height));
        const float n = static_cast<float>(0.1 * static_cast<double>(a));
        const int fires = n < 1.0f ? 1 : n > 2.0f ? 2 : static_cast<int>(n);
        for (int i = 0; i < fires; ++i)
        {
            const Orn::cVector3 at(0.0f, h, Orn::ThreadRandom::GetInRange(1, -a, a));
            DyingFirePositions.push_back(at);
            Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
            m.SetRow(3, at);
            DyingFires.push_back(TvEfx::Get(type->DeathEfx, Get3dNode(), m, true, false, nullptr));
        }
    }
    if (s_ShipLink.movieEnded != nullptr && s_ShipLink.movieEnded())
        for (Orn::tRefPtr<TvEfx>* efx : {&SternWaveEfx, &BowParticleEfx[0], &BowParticleEfx[1]})
        {
            TvEfxManager::InstantKill(*efx);
            efx->Reset();
        }
    m_LeakManager->SetShipDead();
    if (Dyn::Body* body = m_Physics ? m_Physics->GetBody() : nullptr)
    {
        Dyn::Vector inertia = body->GetInertia();
        inertia.x *= 2.0f;
        inertia.y *= 2.0f;
        inertia.z *= 2.0f;
        body->SetInertia(inertia);
        body->SetAngularVelocityDamping(2.5f);
        body->SetVelocityDamping(0.5f);
    }
    SinkTime = 0.0f;
    SubmergedTime = 0.0f;
    KillEffects();
    if (mKillReason == KillReason(1))
    {
        const ShipGlobals& g = ShipGlobals::Instance();
        DeadMeatSoundTimer = Orn::ThreadRandom::GetInRange(1, g.DeadMeatSoundTimeMin, g.DeadMeatSoundTimeMax);
        if (type != nullptr && type->DeadMeatFireEfx)
            for (Orn::cVector3& p : DeadMeatFirePoints)
            {
                p.z = Orn::ThreadRandom::GetInRange(1, -0.4f * type->m_Length, 0.4f * type->m_Length);
                p.x = Orn::ThreadRandom::GetInRange(1, -0.4f * type->m_Width, 0.4f * type->m_Width);
                p.y = Orn::ThreadRandom::GetInRange(1, 0.0f, type->m_Height * 0.33333334f);
            }
    }
    if (HasDeckCrews(type) && s_ShipLink.removeShipWithTraffic != nullptr)
        s_ShipLink.removeShipWithTraffic(*this);
    m_Control.Records[m_Control.WriteIndex].Thrust = 0.0f;
    KillNavigator();
    MVehicle::OnSetDeadMeat();
}

void MShip::OnRealKill()
{
    if (m_Physics)
        m_Physics->ClearShapes();
    KillEffects();
    MVehicle::OnRealKill();
}

void MShip::KillEffects()
{
    const std::pair<Orn::tRefPtr<TvEfx>*, Orn::tRefPtr<TvEfxElement>*> loops[] = {
        {&SonarPingLoop, &SonarPingSound},
        {&EngineLoop, &EngineSound},
        {&BowWaveLoop, &BowWaveSound},
        {&PropellerLoop, &PropellerSound},
    };
    for (const auto& loop : loops)
    {
        EndEffect(*loop.first);
        loop.second->Reset();
    }
    EndEffect(BowParticleEfx[0]);
    EndEffect(BowParticleEfx[1]);
    EndEffect(BowWaveEfx);
    EndEffect(SternWaveEfx);
    for (Orn::tRefPtr<TvEfx>& rotor : RotorEfx)
        EndEffect(rotor);
    for (Orn::tRefPtr<TvEfx>& smoke : FunnelSmokeEfx)
        EndEffect(smoke);
    for (Orn::tRefPtr<TvEfx>& fire : DeadMeatFires)
        EndEffect(fire);
    for (Orn::tRefPtr<TvEfx>& churn : PropellerEfx)
        EndEffect(churn);
}

void MShip::Sink(const Orn::cVector3&)
{
    if (mDeadMeat || mInvincible > 0.0f)
        return;
    SetDeadMeat(true);
    SinkTime = 0.0f;
    SubmergedTime = 0.0f;
    KillNavigator();
}

void MShip::Wreck()
{
    if (HasDeckCrews(GetShipClass()) && s_ShipLink.removeShipWithTraffic != nullptr)
        s_ShipLink.removeShipWithTraffic(*this);
    if (s_ShipLink.wreck != nullptr)
        s_ShipLink.wreck(*this);
}

// ---- frame update -------------------------------------------------------------------------

void MShip::Move(float dt)
{
    const MShipClass* type = GetShipClass();
    const Orn::cMatrix4x4& world = ValidateWorld();
    if (m_ShipNode != nullptr)
        m_ShipNode->SetLocalMatrix(world);

    for (size_t i = 0; i < DyingFires.size() && i < DyingFirePositions.size(); ++i)
        if (DyingFires[i] && DyingFirePositions[i].y + world.GetTranslation().y < kDyingFireOutDepth)
            EndEffect(DyingFires[i]);

    Orn::cCamera* camera = Game != nullptr ? Game->m_GameCamera : nullptr;
    if (mDeadMeat && camera != nullptr && camera->GetWorldPosition().y < 0.0f)
    {
        DeadMeatSoundTimer -= dt;
        if (DeadMeatSoundTimer <= 0.0f)
        {
            const ShipGlobals& g = ShipGlobals::Instance();
            DeadMeatSoundTimer = Orn::ThreadRandom::GetInRange(1, g.DeadMeatSoundTimeMin, g.DeadMeatSoundTimeMax);
            const Orn::tRefPtr<TvEfxDef> def =
                type != nullptr ? TvEfxDef::GetEffectDef(type->m_Effects[kDeadMeatEfx], true) : Orn::tRefPtr<TvEfxDef>();
            if (Orn::tRefPtr<TvEfx> sound = TvEfx::Get(def, Get3dNode(), Orn::cMatrix4x4::Identity(), true, false, nullptr))
                sound->m_ReleaseWhenEnded = 1;
        }
    }

    CollidedLastFrame = Collided;
    Collided = false;
    const float speed = m_Physics ? m_Physics->GetSpd() : 0.0f;
    SetEffectVisibility(speed < 0.0f ? 0.0f : 1.0f);

    // Without a sea to ride on, the bow particles stay where they are.
    const TvOcean* ocean = TvOcean::GetCurrent();
    if (BowParticleEfx[0] && BowParticleEfx[1] && m_ShipNode != nullptr && ocean != nullptr && type != nullptr)
    {
        Orn::cVector3 p[2];
        for (int i = 0; i < 2; ++i)
            p[i] = world.TransformPoint(type->BowWaveFrames[i].GetTranslation());
        if (p[0].y > kWreckDepth)
            for (Orn::cVector3& q : p)
                q.y = ocean->WaveHeight(q.x, q.z) + 0.5f;
        for (int i = 0; i < 2; ++i)
            PlaceEmitter(*BowParticleEfx[i], p[i]);
    }

    UpdateArtilleryMuzzles();
    const float v = LocalVisibility();
    DamageSmoke.Alpha = v * (ActUnit == this ? 0.5f : 1.0f);
    DamageSmoke.Move(dt);

    if (mDeadMeat && type != nullptr)
        MoveDeadMeatLooks(world);

    HandleSounds(dt);
    MVehicle::Move(dt);
    MoveEmits(dt);
    for (const Orn::tRefPtr<TvEfx>& smoke : FunnelSmokeEfx)
        SetEffectAlpha(smoke, v);
}

void MShip::MoveDeadMeatLooks(const Orn::cMatrix4x4& world)
{
    const MShipClass* type = GetShipClass();
    const float half = 0.5f * type->m_Length;
    const Orn::cVector3 f = world.GetRow(2);
    const Orn::cVector3 p = world.GetTranslation();
    Dyn::Body* body = m_Physics ? m_Physics->GetBody() : nullptr;
    if (ShipGlobals::Instance().DebrisEnabled && m_Physics && !m_Physics->m_WreckModelsCreated &&
        p.y + half * f.y < kWreckDepth && p.y - half * f.y < kWreckDepth)
    {
        m_Physics->m_WreckModelsCreated = true;
        Dyn::Vector lo, hi;
        float mass = 0.0f;
        Orn::cMatrix4x4 at = world;
        Orn::cVector3 size(type->m_Width, type->m_Height, type->m_Length);
        if (body != nullptr)
        {
            body->GetBounding(lo, hi);
            mass = body->GetMass();
            body->GetPosition().ToMatrixStride4(&at.m[0][0]);
            size = Orn::cVector3(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
        }
        m_Physics->CreateWreckModels(mass, mType, at, size);
    }
    if (WaterClipNode != nullptr && p.y < kDyingFireOutDepth)
        WaterClipNode->SetVisibility(0.0f, false);
    if (!type->DeadMeatFireEfx)
        return;
    for (int j = 0; j < 5; ++j)
        if (!DeadMeatFires[j] && world.TransformPoint(DeadMeatFirePoints[j]).y < kSinkingFireDepth)
            DeadMeatFires[j] = TvEfx::Get(type->DeadMeatFireEfx, Get3dNode(), DeadMeatFirePoints[j], true, false, nullptr);
}

void MShip::HandleSounds(float dt)
{
    if (!SoundEnabled)
        return;
    const ShipGlobals& g = ShipGlobals::Instance();
    const ShipGlobals::SoundKind kind = IsA(ET_TORPEDOBOAT) ? ShipGlobals::SOUND_TBOAT
                                        : IsA(ET_SUBMARINE) ? ShipGlobals::SOUND_SUBMARINE
                                                            : ShipGlobals::SOUND_SHIP;
    const float rate = g.Sounds[kind].EngineSoundSmoothRate;
    const float target = mDeadMeat ? 0.0f : std::fabs(m_Control.Thrust);
    EngineSoundRpm = Approach(EngineSoundRpm, target, rate * dt);
    for (TvEfxElement* sound : {EngineSound.Get(), PropellerSound.Get()})
        if (sound != nullptr)
            sound->SetParam("rpm", EngineSoundRpm);
    if (BowWaveSound)
    {
        const float maxSpeed = GetMaxSpeed();
        const float speed = m_Physics ? m_Physics->GetSpd() : 0.0f;
        BowWaveSound->SetParam("param00", mDeadMeat || maxSpeed == 0.0f ? 0.0f : speed / maxSpeed);
    }
    if (mDeadMeat && SonarPingSound)
        SonarPingSound->SetVolume(0.0f);
}

void MShip::UpdateArtilleryMuzzles()
{
    for (size_t i = 0; i < ArtilleryMuzzles.size();)
        if (!ArtilleryMuzzles[i] || ArtilleryMuzzles[i]->IsOver())
        {
            ArtilleryMuzzles[i] = ArtilleryMuzzles.back();
            ArtilleryMuzzles.pop_back();
        }
        else
            ++i;
}

// ---- targetable points and torpedo threat -------------------------------------------------

void MShip::FindVitalPoints()
{
    MagazinePoint = {};
    FuelTankPoint = {};
    EngineRoomPoint = {};
    if (m_GameObject == nullptr || m_ShipNode == nullptr)
        return;
    const Orn::cMatrix4x4 toShip = m_ShipNode->GetInvWorldMatrix();
    for (const MGameObject::tPair<MZoneDesc>& zone : m_GameObject->m_Zones)
    {
        Optional<Orn::cVector3>* point = zone.resource->m_Category == DamageCategories::DC_MAGAZINE    ? &MagazinePoint
                                         : zone.resource->m_Category == DamageCategories::DC_FUELTANK  ? &FuelTankPoint
                                         : zone.resource->m_Category == DamageCategories::DC_ENGINEROOM ? &EngineRoomPoint
                                                                                                        : nullptr;
        if (point == nullptr)
            continue;
        const Orn::cVector3 world =
            zone.node != nullptr ? zone.node->GetWorldMatrix().TransformPoint(zone.resource->m_Center) : zone.resource->m_Center;
        *point = Optional<Orn::cVector3>(toShip.TransformPoint(world));
    }
}

Orn::cVector3 MShip::GetLocalTargetablePoint(const Orn::cVector3& spread, const Orn::cVector3& offset, float chance,
                                             float engineRoomWeight, float magazineWeight, float fuelTankWeight) const
{
    if (chance > 0.0f && chance > Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f))
    {
        auto usable = [this](float weight, const Optional<Orn::cVector3>& point, int section) {
            return weight > 0.0f && point.has && !(m_Repair && m_Repair->IsFailureBySection(section));
        };
        const float w1 = usable(engineRoomWeight, EngineRoomPoint, DamageCategories::DC_ENGINEROOM) ? engineRoomWeight : 0.0f;
        const float w2 = usable(magazineWeight, MagazinePoint, DamageCategories::DC_MAGAZINE) ? w1 + magazineWeight : w1;
        const float w3 = usable(fuelTankWeight, FuelTankPoint, DamageCategories::DC_FUELTANK) ? w2 + fuelTankWeight : w2;
        if (w3 > 0.0001f)
        {
            const float r = Orn::ThreadRandom::GetInRange(1, 0.0f, w3 - 0.0001f);
            return r < w1 ? EngineRoomPoint.value : r < w2 ? MagazinePoint.value : FuelTankPoint.value;
        }
    }
    const MShipClass* type = GetShipClass();
    const float width = type != nullptr ? type->m_Width : 0.0f;
    const float length = type != nullptr ? type->m_Length : 0.0f;
    const float height = type != nullptr ? type->m_Height : 0.0f;
    const float m = Orn::ThreadRandom::GetInRange(1, -spread.x, spread.x);
    const float o = Orn::ThreadRandom::GetInRange(1, 0.0f, spread.y);
    const float v = Orn::ThreadRandom::GetInRange(1, -spread.z, spread.z);
    // Full width over the middle of the hull, narrowing to a tenth at bow and stern.
    const float k = std::clamp(1.0f - 2.2500002f * (std::fabs(v) - 0.6f), 0.1f, 1.0f);
    return Orn::cVector3(k * 0.5f * width * m + offset.x, 0.25f * height * o + offset.y, 0.5f * length * v + offset.z);
}

MCommandBuilding* MShip::GetTargetableCB()
{
    if (m_GameUnit != nullptr && s_ShipLink.asCommandBuilding != nullptr)
        if (SGameEntity* target = m_GameUnit->GetFireTarget())
            if (target->IsA(ET_COMMANDBUILDING))
                return s_ShipLink.asCommandBuilding(target);
    if (s_ShipLink.nearestCapturable == nullptr)
        return nullptr;
    int reason = 0;
    return s_ShipLink.nearestCapturable(ValidateWorld().GetTranslation(), mParty, kLandingRange, reason);
}

bool MShip::IsDangerousForMe(MTorpedo* torpedo)
{
    if (torpedo == nullptr || torpedo->mDeadMeat || torpedo->m_TimeUnderWater <= 0.0f)
        return false;
    const Orn::cVector3 t = torpedo->ValidateWorld().GetTranslation();
    const Orn::cVector3 d = ValidateWorld().GetTranslation() - t;
    if (IsA(ET_SUBMARINE))
    {
        if (std::fabs(d.y) > 6.0f)
            return false;
    }
    else if (const MShipClass* type = GetShipClass(); type != nullptr && t.y <= -static_cast<float>(type->WallZoneDepth))
        return false;
    const float dist = AvoidMath::Length(Orn::cVector2(d.x, d.z));
    const MTorpedoClass* kind = torpedo->TorpedoClass();
    const float speed = kind != nullptr ? kind->m_WaterTravelSpeed : 0.0f;
    // 80 degrees within 2 s of the ship, narrowing by 8.75 degrees a second down to 45.
    const float seconds = speed > 0.0f ? dist / speed : 0.0f;
    const float cone = std::clamp(1.3962635f - 0.15271632f * (seconds - 2.0f), 0.7853982f, 1.3962635f);
    const float bearing = 1.5707964f - std::atan2(d.z, d.x);
    const float deviation = AngleSub(torpedo->m_Heading, bearing);
    const MShipClass* type = GetShipClass();
    return std::fabs(deviation) < cone || dist < 0.5f * (type != nullptr ? type->m_Length : 0.0f);
}

int MShip::GetNumDangerousTorpedos()
{
    if (mScene == nullptr)
        return 0;
    int count = 0;
    for (auto* n = mScene->TypeList(ET_TORPEDO).GetHead(); n != nullptr; n = n->m_Next)
    {
        auto* torpedo = dynamic_cast<MTorpedo*>(n->m_Item);
        if (torpedo != nullptr && torpedo->IsFlying() && LaunchingUnit(*torpedo) != this && IsDangerousForMe(torpedo))
            ++count;
    }
    return count;
}

const SEntity* MShip::LaunchingUnit(const MTorpedo& torpedo)
{
    const SEntity* owner = torpedo.owner.Get();
    if (owner != nullptr && !owner->IsA(ET_VEHICLE))
        if (const SEntity* unit = owner->SearchParentType(ET_VEHICLE))
            return unit;
    return owner;
}

// ---- kamikaze -----------------------------------------------------------------------------

namespace
{
// At no stage of the kill sequence.
bool Intact(const SEntity& e)
{
    return !e.mDeadMeatRequested && !e.mKillRequested && !e.mDeadMeat && !e.mKilled;
}

bool IsKamikaze(const MShip& ship)
{
    const MShipClass* type = ship.GetShipClass();
    return type != nullptr && (type->KamikazeDamage > 0.0f || type->KamikazeBlastDamage > 0.0f);
}
} // namespace

int MShip::Relation(int party, int other)
{
    if (s_ShipLink.relation != nullptr)
        return s_ShipLink.relation(party, other);
    // Without the recon service only the two fighting parties are enemies.
    return (party == 0 && other == 1) || (party == 1 && other == 0) ? 1 : 0;
}

void MShip::CollisionDamage(const Orn::cVector3& point, float, MShip* other, bool)
{
    if (NetworkMode() == 2 || other == nullptr || Relation(mParty, other->mParty) != 1)
        return;
    for (MShip* craft : {this, other})
    {
        MShip* touched = craft == this ? other : this;
        if (!Intact(*craft) || !IsKamikaze(*craft))
            continue;
        MKamikazeDetonateMsg msg;
        msg.mOtherId = touched->mId;
        msg.mRelPos = point - craft->ValidateWorld().GetTranslation();
        craft->DoCmd(msg, 7);
    }
}

void MShip::KamikazeDetonate(MShip* rammed, const Orn::cVector3& relPos)
{
    KamikazeDetonated = true;
    const MShipClass* type = GetShipClass();
    if (type == nullptr)
        return;
    const Orn::cVector3 at = ValidateWorld().GetTranslation();
    if (rammed != nullptr && Intact(*rammed) && type->KamikazeDamage > 0.0f)
        if (MHitObject* target = rammed->GetHitObject())
        {
            cEntityHit hit;
            if (target->InternalHL(at, at + relPos * 1000.0f, nullptr, hit, false))
            {
                hit.blastCenter = at;
                hit.blastRange = type->KamikazeBlastRange;
                hit.blastDamage = type->KamikazeBlastDamage;
                // The craft is the projectile; its damage is the type's, not a drawn one.
                hit.SetBullet(this);
                hit.hitDamage = type->KamikazeDamage;
                SEntity::OnHit(hit, relPos);
                if (s_ShipLink.reportHit != nullptr)
                    s_ShipLink.reportHit(*rammed, hit);
            }
        }
    if (type->KamikazeBlastDamage > 0.0f)
    {
        float range = type->KamikazeBlastRange;
        float damage = type->KamikazeBlastDamage;
        MShotSystem::Blast(ValidateWorld().GetTranslation(), range, damage, false, nullptr, nullptr);
    }
    if (Orn::tRefPtr<TvEfx> efx = TvEfx::Get(type->ExplosionEfx, static_cast<Orn::cScene*>(nullptr), at, false, nullptr))
        efx->m_ReleaseWhenEnded = 1;
}

// ---- relocation and projection ------------------------------------------------------------

namespace
{
// Compass heading of a direction: 0 along +z, pi/2 along +x, in [0, 2 pi).
float CompassHeading(const Orn::cVector3& d)
{
    return AvoidMath::Heading(Orn::cVector2(d.x, d.z));
}
} // namespace

bool MShip::IsNonClient() const
{
    return NetworkMode() != 2;
}

bool MShip::IsNonSkirmishServer() const
{
    return Game != nullptr && Game->m_MultiPlayer.IsServer() && !Game->m_MultiPlayer.IsSkirmish();
}

void MShip::SendRelocation(bool hasAngle, float angle, bool hasPos, const Orn::cVector3& pos)
{
    if (!IsNonSkirmishServer())
        return;
    MRelocateMsg msg;
    msg.mHasAngle = hasAngle;
    msg.mAngle = angle;
    msg.mHasPos = hasPos;
    msg.mPos = pos;
    msg.mFormationShape = mFormation != nullptr ? mFormation->mShape : 0;
    SendMsgToAllClients(msg);
}

void MShip::DragFollowers()
{
    if (!IsFormationLeader() || !IsNonClient())
        return;
    for (int i = 0; i < mFormation->mCount; ++i)
    {
        MNetEntity* unit = mFormation->GetUnit(i);
        if (unit == nullptr || unit == this)
            continue;
        if (auto* vehicle = dynamic_cast<SGameEntity*>(unit))
        {
            vehicle->Relocate(Orn::cVector3(0.0f, 0.0f, 0.0f));
            vehicle->GfxUpdate();
        }
    }
}

void MShip::Relocate(const Orn::cVector3& position)
{
    const bool follower = IsNonClient() && IsFormationFollower();
    if (follower && position.LengthSq() > 25.0f)
        return;
    Orn::cVector3 p = position;
    RelocationSyncTimer = 1.25f;
    Orn::cVector3 trackDir(0.0f, 0.0f, 1.0f);
    if (follower)
    {
        auto* leader = dynamic_cast<MShip*>(mFormation->mLeader);
        const MFormation::FormPosition* slot = mFormation->GetFormPosition(this);
        const int shape = std::clamp(mFormation->mShape, 0, 3);
        const float side = slot != nullptr ? slot->mX[shape] : 0.0f;
        const float back = slot != nullptr ? slot->mZ[shape] : 0.0f;
        Orn::cVector3 q(0.0f, 0.0f, 0.0f);
        float value = 0.0f;
        if (leader != nullptr)
            leader->GetPastPos(back, &q, &trackDir, &value);
        p = Orn::cVector3(q.x - trackDir.z * side, 0.0f, q.z + trackDir.x * side);
    }
    SendRelocation(false, 0.0f, true, p);
    MVehicle::Relocate(p);
    if (m_Physics)
        m_Physics->SetPosition(ValidateWorld());
    OnRepos();
    GfxUpdate();
    if (follower)
    {
        Rerotate(-CompassHeading(trackDir));
        return;
    }
    DragFollowers();
}

void MShip::Rerotate(float angle)
{
    if (!(IsNonClient() && IsFormationFollower()))
        SendRelocation(true, angle, false, Orn::cVector3(0.0f, 0.0f, 0.0f));
    RelocationSyncTimer = 1.25f;
    MVehicle::Rerotate(angle);
    if (m_Physics)
        m_Physics->SetPosition(ValidateWorld());
    OnRepos();
    DragFollowers();
}

void MShip::Rematrix(const Orn::cMatrix4x4& matrix)
{
    MVehicle::Rematrix(matrix);
    if (m_Physics)
        m_Physics->SetPosition(ValidateWorld());
    OnRepos();
}

void MShip::ForcePositionAndDir(Orn::cVector3 position, Orn::cVector3 direction, Orn::cVector3, float time)
{
    MovieMode.SetPosAndDir(position, CompassHeading(direction), time);
}

Orn::cVector3 MShip::ProjectedPos(float t) const
{
    const float a = CalcRelRotSpeed(m_Control.ToTurn) * t;
    const float s = GetVelocityMagnitude();
    const Orn::cVector3 p = const_cast<MShip*>(this)->ValidateWorld().GetTranslation();
    if (std::fabs(a) > 0.1f && s > 0.8333334f)
    {
        const float half = a < -1.0f ? -0.5f : a > 1.0f ? 0.5f : a * 0.5f;
        const float chord = AngleSub(CompassHeading(GetVelocity()), half);
        float angle = 1.5707964f - chord;
        if (angle < 0.0f)
            angle += 6.2831855f;
        return Orn::cVector3(p.x + t * s * std::cos(angle), p.y, p.z + t * s * std::sin(angle));
    }
    return p + GetVelocity() * t;
}

Orn::cVector3 MShip::GetClosestPoint(const Orn::cVector3& point) const
{
    MShip* self = const_cast<MShip*>(this);
    const Orn::cMatrix4x4& world = self->ValidateWorld();
    const Orn::cVector3 l = Orn::LinearInvert(world).TransformPoint(point);
    const MShipClass* type = GetShipClass();
    Orn::cVector3 lo(0.0f, 0.0f, 0.0f), hi(0.0f, 0.0f, 0.0f);
    if (type != nullptr && type->m_Template != nullptr)
    {
        lo = type->m_Template->m_ModelBox.min;
        hi = type->m_Template->m_ModelBox.max;
    }
    const float ex = std::max(-lo.x, hi.x);
    const float ey = hi.y;
    const float ez = std::max(-lo.z, hi.z);
    float k = 1.0f;
    if (std::fabs(l.x) > ex)
        k = std::min(k, ex / std::fabs(l.x));
    if (std::fabs(l.y) > ey)
        k = std::min(k, ey / std::fabs(l.y));
    if (std::fabs(l.z) > ez)
        k = std::min(k, ez / std::fabs(l.z));
    return world.TransformPoint(l * k);
}

// ---- movie steering -----------------------------------------------------------------------

void MShip::MovieModeHandler::MovieValue::Update(float target, float dt)
{
    if (dt <= 0.0f)
        return;
    const float wanted = (target - Value) / std::max(dt, 0.2f);
    Rate = wanted >= Rate ? std::min(Rate + dt * Accel, wanted) : std::max(Rate - dt * Accel, wanted);
    Rate = std::clamp(Rate, -MaxRate, MaxRate);
    Value = std::clamp(Value + dt * Rate, Min, Max);
}

void MShip::MovieModeHandler::SetPosAndDir(const Orn::cVector3& position, float heading, float time)
{
    const float last = LastTime;
    if ((last > 0.0f && time < last) || last < 0.0f)
    {
        FirstSample = true;
        LastTime = time;
        Speed = 0.0f;
    }
    else
    {
        LastTime = time;
        const float dt = time - last;
        if (dt > 0.0f)
        {
            const Orn::cVector3 v = (position - LastPosition) * (1.0f / dt);
            Speed = v.LengthSq() <= 1e-10f ? 0.0f : v.Length();
            const MShipClass* type = Ship != nullptr ? Ship->GetShipClass() : nullptr;
            const float maxSpeed = type != nullptr ? type->MaxSpeed : 0.0f;
            float k = maxSpeed > 0.0f ? std::min(Speed / maxSpeed, 1.0f) : 0.0f;
            if (Speed > 0.0f && std::fabs(AngleSub(CompassHeading(v), heading)) > 1.5707964f)
                k = -k;
            // Standing still the hull has no turning speed: no steer is asked for.
            const float full = type != nullptr ? type->CalcRelRotSpeed(1.0f, Speed, 1.0f) : 0.0f;
            float r = full != 0.0f ? (AngleSub(LastHeading, heading) / dt) / full : 0.0f;
            if (!std::isfinite(r))
                r = 0.0f;
            if (FirstSample)
            {
                SteerValue.Value = std::clamp(r, SteerValue.Min, SteerValue.Max);
                ThrustValue.Value = std::clamp(k, ThrustValue.Min, ThrustValue.Max);
                FirstSample = false;
            }
            else
            {
                SteerValue.Update(r, dt);
                ThrustValue.Update(k, dt);
            }
        }
    }
    LastPosition = position;
    LastHeading = heading;
}

// ---- exit through the border --------------------------------------------------------------

bool MShip::OwnsFirstRole() const
{
    const int me = MNetEntity::LocalPlayerIndex();
    return me >= 0 && static_cast<int>(mRoleOwner[0]) == me;
}

bool MShip::SeemsToRetreat(bool) const
{
    if (OwnsFirstRole() || IsPlayerControlled())
        return true;
    if (const auto* leader = mFormation != nullptr ? dynamic_cast<const MShip*>(mFormation->mLeader) : nullptr;
        leader != nullptr && leader != this && (leader->OwnsFirstRole() || leader->IsPlayerControlled()))
        return true;
    return s_ShipLink.ordersLeaveMap != nullptr && s_ShipLink.ordersLeaveMap(*this);
}

void MShip::MoveExit(float dt)
{
    if (mKilled || Game == nullptr)
        return;
    const ShipGlobals& g = ShipGlobals::Instance();
    const Orn::cVector3 p = ValidateWorld().GetTranslation();
    const float west = Game->m_BorderNW.x, east = Game->m_BorderSE.x;
    const float south = Game->m_BorderSE.z, north = Game->m_BorderNW.z;
    const bool outside = p.x < west || p.x > east || p.z < south || p.z > north;
    if (!outside || !SeemsToRetreat(true))
    {
        m_ExitState = 1;
        exitWarningTimer = 0.0f;
        m_ExitTimer = g.RetreatExitTime;
        return;
    }
    m_ExitTimer -= dt;
    const float d = g.RetreatExitDist;
    int state = 2;
    if (p.x < west - d || p.x > east + d || p.z > north + d || p.z < south - d || m_ExitTimer < 0.0f)
    {
        state = 3;
        m_ExitTimer = -1.0f;
    }
    if (!(IsFormationFollower() && !OwnsFirstRole()))
    {
        if (OwnsFirstRole())
            exitWarningTimer -= dt;
        else
            exitWarningTimer = 1.0f;
        if (m_ExitState == 1 || exitWarningTimer < 0.0f)
        {
            if (s_ShipLink.reportExitZone != nullptr)
                s_ShipLink.reportExitZone(*this, false);
            exitWarningTimer = g.RetreatWarningRepeatTime;
        }
    }
    m_ExitState = state;
    if (m_ExitTimer < 0.0f)
        TryExit(Game->GetBorderZone(p));
}

void MShip::TryExit(GGame::MBorderZone* zone)
{
    const bool client = NetworkMode() == 2;
    MExitedCmdMsg msg;
    msg.mParty = zone != nullptr ? zone->party : 2;
    if (OwnsFirstRole())
    {
        DoCmd(msg, client ? 2 : 7);
        return;
    }
    if (client)
        return;
    if (IsPlayerControlled() || mFormation == nullptr || IsFormationLeader())
        DoCmd(msg, 7);
}

void MShip::HandleExit(int party)
{
    if (Game != nullptr && Game->GetCurrentMultiState() == GGame::kMultiStateSoloMovie)
        return;
    if (s_ShipLink.reportExitZone != nullptr && IsRoleAvailableAnywhere(MNetEntity::LocalPlayerIndex()))
        s_ShipLink.reportExitZone(*this, true);
    Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
    SetKill(KR_EXITZONE);
    if (m_Physics)
        m_Physics->ClearShapes();
    SetThisTableInt("ExitZoneParty", party);
}

// ---- shipyard and carried units -----------------------------------------------------------

bool MShip::IsInShipyard()
{
    if (ShipYardLaunch > 0)
        return true;
    if (mScene == nullptr || s_ShipLink.shipyardHangars == nullptr)
        return false;
    const MShipClass* type = GetShipClass();
    const float half = 0.5f * (type != nullptr ? type->m_Length : 0.0f);
    const Orn::cMatrix4x4& world = ValidateWorld();
    const Orn::cVector3 ends[2] = {world.GetTranslation() + world.GetRow(2) * half,
                                   world.GetTranslation() - world.GetRow(2) * half};
    std::vector<HangarBox> hangars;
    for (auto* n = mScene->TypeList(ET_SHIPYARD).GetHead(); n != nullptr; n = n->m_Next)
    {
        hangars.clear();
        s_ShipLink.shipyardHangars(*n->m_Item, hangars);
        for (const HangarBox& h : hangars)
        {
            const Orn::cMatrix4x4 inverse = Orn::LinearInvert(h.World);
            for (const Orn::cVector3& end : ends)
            {
                const Orn::cVector3 l = inverse.TransformPoint(end);
                if (std::fabs(l.x) < 0.6f * h.Length && std::fabs(l.z) < 0.75f * h.Width)
                    return true;
            }
        }
    }
    return false;
}

void MShip::ClearShipYardLaunch()
{
    const MShipYardLaunchCmdMsg msg(false);
    DoCmd(msg, 0);
}

void MShip::LaunchUnit(float angle, int player)
{
    if (m_AvailableLaunches <= 0 || s_ShipLink.catapultCanFire == nullptr)
        return;
    std::vector<SEntity*> catapults;
    for (SEntity* child = mChildren.mFirst; child != nullptr; child = child->mNextSibling)
        if (child->IsA(ET_CATAPULT))
        {
            catapults.push_back(child);
            // One catapult reloading holds every launch.
            if (!s_ShipLink.catapultCanFire(*child, true))
                return;
        }
    if (catapults.empty())
        return;
    if (NetworkMode() != 0 && Game != nullptr && Game->GetCurrentMultiState() <= 3)
    {
        const int who = player >= 0 ? player : MNetEntity::LocalPlayerIndex();
        if (who >= 0)
        {
            const MPlaneClass* plane = m_Class != nullptr ? MPlaneClass::Get(m_Class->m_LaunchedClass) : nullptr;
            const float cost = plane != nullptr ? static_cast<float>(plane->m_Cost) : 0.0f;
            const float available = s_ShipLink.playerResource != nullptr ? s_ShipLink.playerResource(who) : 0.0f;
            if (!(available >= cost))
                return;
        }
    }
    SEntity* chosen = catapults.front();
    if (catapults.size() > 1 && s_ShipLink.catapultLaunchAngle != nullptr)
    {
        float best = 0.0f;
        for (size_t i = 0; i < catapults.size(); ++i)
        {
            const float off = std::fabs(AngleSub(s_ShipLink.catapultLaunchAngle(*catapults[i], angle), angle));
            if (i == 0 || off < best)
            {
                best = off;
                chosen = catapults[i];
            }
        }
    }
    if (s_ShipLink.catapultLaunch != nullptr)
        s_ShipLink.catapultLaunch(*chosen, angle);
}

// ---- landing ------------------------------------------------------------------------------

namespace
{
constexpr int kMaxLandingRings = 4;
// Seconds the navigator treats a launch as fresh.
constexpr float kLandingLaunchTime = 15.0f;

Orn::cVector2 KeelPoint(const Orn::cVector3& v)
{
    return Orn::cVector2(v.x, v.z);
}
} // namespace

MCommandBuilding* MShip::FindLandingBuilding(int& reason)
{
    reason = 3;
    if (s_ShipLink.nearestCapturable == nullptr)
        return nullptr;
    return s_ShipLink.nearestCapturable(ValidateWorld().GetTranslation(), mParty, kLandingRange, reason);
}

bool MShip::CanStartLanding(MCommandBuilding* building)
{
    const MShipClass* type = GetShipClass();
    if (type == nullptr || !type->CapableOfLanding() || LandingCoolDown > 0.0f)
        return false;
    int reason = 0;
    if (building == nullptr)
        building = FindLandingBuilding(reason);
    return building != nullptr && s_ShipLink.allocateLandingPoint != nullptr &&
           s_ShipLink.allocateLandingPoint(building, nullptr) != nullptr;
}

std::vector<Orn::cVector3> MShip::LandingCandidates(int ring, float landingLength) const
{
    const MShipClass* type = GetShipClass();
    const Orn::cMatrix4x4& world = mWorld;
    const float step = 1.25f * landingLength;
    const float hx = 0.6f * type->m_Width + static_cast<float>(ring) * step;
    const float hz = 0.6f * type->m_Length + static_cast<float>(ring) * step;
    const Orn::cVector3 x = world.GetRow(0), z = world.GetRow(2), p = world.GetTranslation();
    std::vector<Orn::cVector3> points;
    for (const auto& c : {std::pair{-hx, -hz}, std::pair{hx, -hz}, std::pair{hx, hz}, std::pair{-hx, hz}})
    {
        Orn::cVector3 corner = p + x * c.first + z * c.second;
        corner.y = 0.0f;
        points.push_back(corner);
    }
    const float spacing = 2.0f * landingLength;
    for (int i = 0; i < 4; ++i)
    {
        const Orn::cVector3 a = points[static_cast<size_t>(i)], b = points[static_cast<size_t>((i + 1) % 4)];
        const Orn::cVector3 edge = b - a;
        const float length = edge.LengthSq() > 1e-10f ? edge.Length() : 0.0f;
        const int n = spacing > 0.0f ? static_cast<int>(std::floor(length) / spacing) : 0;
        for (int k = 1; k < n; ++k)
            points.push_back(a + edge * (static_cast<float>(k) / static_cast<float>(n)));
    }
    return points;
}

bool MShip::LandingPlaceFree(const Orn::cVector3& c, const Orn::cVector3& d, const MVehicleClass& landing) const
{
    const float L = landing.m_Length;
    const Orn::cVector3 stern = c - d * (0.5f * L), bow = c + d * (0.5f * L);
    if (s_ShipLink.groundHeight != nullptr)
        for (const Orn::cVector3& end : {stern, bow})
        {
            float h = 0.0f;
            if (s_ShipLink.groundHeight(end.x, end.z, h) && h > -5.0f)
                return false;
        }
    if (mScene == nullptr)
        return true;
    for (auto* n = mScene->TypeList(ET_SHIP).GetHead(); n != nullptr; n = n->m_Next)
    {
        auto* other = dynamic_cast<MShip*>(n->m_Item);
        const MShipClass* type = other != nullptr ? other->GetShipClass() : nullptr;
        if (type == nullptr)
            continue;
        const Orn::cMatrix4x4& w = other->ValidateWorld();
        const Orn::cVector3 q = w.GetTranslation();
        if (q.y + type->m_Height <= -5.0f)
            continue;
        const float reach = 0.5f * type->m_Length + L;
        if ((q - c).LengthSq() >= reach * reach)
            continue;
        const Orn::cVector3 half = w.GetRow(2) * (0.5f * type->m_Length);
        const float gap = MGeom2::SegmentSegmentDist(KeelPoint(stern), KeelPoint(bow), KeelPoint(q - half), KeelPoint(q + half));
        if (gap < 0.5f * landing.m_Width + 0.5f * type->m_Width)
            return false;
    }
    return true;
}

MShip* MShip::LaunchLandingShip(const Orn::cVector3& c, const Orn::cVector3& d, MCommandBuilding* building,
                                SEntity* point, int ring)
{
    const MShipClass* type = GetShipClass();
    SGameEntity* made = type->LandingShipClass->Generate(0);
    auto* landing = dynamic_cast<MShip*>(made);
    if (landing == nullptr)
    {
        delete made;
        return nullptr;
    }
    Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
    at.SetRow(0, Orn::cVector3(d.z, 0.0f, -d.x));
    at.SetRow(2, Orn::cVector3(d.x, 0.0f, d.z));
    at.SetRow(3, c);
    SScene* scene = SScene::GameScene != nullptr ? SScene::GameScene : mScene;
    landing->SetHierarchy(nullptr, scene, at);
    landing->mName = "LandingShip";
    CPropTree init;
    init.AddInt("Type", MVehicleClass::GetClassIndex(type->LandingShipClass));
    init.AddInt("Party", static_cast<int>(mParty));
    init.AddInt("Race", mRace);
    init.AddInt("Skill", 2);
    init.AddInt("OwnerPlayer", 8);
    init.AddInt("LandingCommanderPlayer", static_cast<int>(mOwnerPlayer));
    init.AddInt("LandingPoint", point != nullptr ? static_cast<SGameEntity*>(point)->mId : 0);
    init.AddInt("CommandBuilding", s_ShipLink.commandBuildingId != nullptr ? s_ShipLink.commandBuildingId(building) : 0);
    init.AddInt("SpawnPhase", std::max(3 - ring, 0));
    delete landing->mInitEnv;
    landing->mInitEnv = new InitEnv(&init);
    if (s_ShipLink.setLandingShip != nullptr)
        s_ShipLink.setLandingShip(point, landing);
    LaunchedLandingShips.push_back(landing);
    landingLaunchTimer = kLandingLaunchTime;
    return landing;
}

int MShip::StartLanding()
{
    const MShipClass* type = GetShipClass();
    if (type == nullptr || type->LandingShipClass == nullptr)
        return -1;
    if (type->LandingShipAmount == 0)
        return -2;
    if (LandingCoolDown > 0.0f)
        return -3;
    int reason = 0;
    MCommandBuilding* building = FindLandingBuilding(reason);
    if (building == nullptr)
        return reason - 8;
    ValidateWorld();
    const MVehicleClass& landingType = *type->LandingShipClass;
    const float L = landingType.m_Length;
    // The building's lock is re-entrant: allocating a point takes it again inside.
    if (s_ShipLink.lockBuilding != nullptr)
        s_ShipLink.lockBuilding(building, true);
    auto allocate = [building]() -> SEntity* {
        return s_ShipLink.allocateLandingPoint != nullptr ? s_ShipLink.allocateLandingPoint(building, nullptr) : nullptr;
    };
    SEntity* point = allocate();
    int ring = 1;
    int launched = 0;
    while (point != nullptr && ring <= kMaxLandingRings)
    {
        std::vector<Orn::cVector3> candidates = LandingCandidates(ring, L);
        const Orn::cVector3 target = point->ValidateWorld().GetTranslation();
        bool placed = false;
        bool failed = false;
        for (int tries = 0; tries < 3 && !candidates.empty() && !placed && !failed; ++tries)
        {
            size_t best = 0;
            for (size_t i = 1; i < candidates.size(); ++i)
                if ((candidates[i] - target).LengthSq() < (candidates[best] - target).LengthSq())
                    best = i;
            const Orn::cVector3 c = candidates[best];
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
            Orn::cVector3 d(target.x - c.x, 0.0f, target.z - c.z);
            // Straight above its point a landing ship faces the way the ship does.
            if (d.LengthSq() > 1e-10f)
                d = d * (1.0f / d.Length());
            else
            {
                const Orn::cVector3 f = mWorld.GetRow(2);
                d = Orn::cVector3(f.x, 0.0f, f.z);
                d = d.LengthSq() > 1e-10f ? d * (1.0f / d.Length()) : Orn::cVector3(0.0f, 0.0f, 1.0f);
            }
            if (!LandingPlaceFree(c, d, landingType))
                continue;
            // A landing ship type that makes nothing would try the same point for ever.
            if (LaunchLandingShip(c, d, building, point, ring) == nullptr)
                failed = true;
            else
            {
                placed = true;
                ++launched;
            }
        }
        if (failed)
            break;
        if (placed)
            point = allocate();
        else
            ++ring;
    }
    if (s_ShipLink.lockBuilding != nullptr)
        s_ShipLink.lockBuilding(building, false);
    if (launched > 0)
    {
        LandingCoolDown = static_cast<float>(launched * type->LandingShipCoolDown / type->LandingShipAmount);
        MLandingShipsLaunchedMsg msg;
        msg.mCoolDown = LandingCoolDown;
        DoCmd(msg, 4);
        return launched;
    }
    return point != nullptr ? -8 : -4;
}
