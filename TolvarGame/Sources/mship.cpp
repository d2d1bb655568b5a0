#include "mship.h"

#include "MLeakManager.h"
#include "MShipGameUnit.h"
#include "MVehicleMsgs.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "ShipRepair.h"
#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "TvOcean.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kSpeedPowerup = 4;
constexpr int kTurnPowerup = 5;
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
    if (m_Physics)
        m_Physics->Release();
    m_Physics.reset();
    // Effects still running fade out instead of ending at once.
    for (Orn::tRefPtr<TvEfx>* efx : {&EngineLoop, &SonarPingLoop, &BowWaveLoop, &PropellerLoop, &BowWaveEfx,
                                     &SternWaveEfx, &BowParticleEfx[0], &BowParticleEfx[1], &RotorEfx[0],
                                     &RotorEfx[1], &RotorEfx[2], &RotorEfx[3]})
        if (*efx)
        {
            (*efx)->Stop();
            (*efx)->m_Killed = true;
        }
    for (Orn::tRefPtr<TvEfx>& efx : FunnelSmokeEfx)
        if (efx)
        {
            efx->Stop();
            efx->m_Killed = true;
        }
}

bool MShip::IsA(EntityTypes type) const
{
    return type == ET_SHIP || MVehicle::IsA(type);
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

void MShip::CreateBots()
{
    // The navigator and the weapon director join once their subsystems provide them; the
    // skill level is reapplied so that bots made later get the ship's level.
    SetBotSkillLevel(m_SkillLevel);
}

void MShip::CreatePhysics()
{
    if (!m_Physics)
        m_Physics = std::make_unique<ShipPhysics>(this);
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
    efx->Stop();
    efx->m_Killed = true;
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
}

void MShip::Init()
{
    const MShipClass* type = GetShipClass();
    SoundEnabled = true;
    ShipMaxSpeed = type != nullptr ? type->MaxSpeed : 0.0f;
    std::fill(GunCamoColor, GunCamoColor + 3, 0.5f);
    GunCamoColor[3] = 1.0f;
    MVehicle::Init();
    CreateLoopingEffects();
    TorpedoStock = -1;
    ShipYardLaunch = 0;
    CreatePhysics();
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
    m_LeakManager->Init(this, static_cast<int>(ShipGlobals::Instance().WaterSectionNum));
    std::fill(RepairTeams, RepairTeams + RC_COUNT, 0);
    RepairTeams[RC_ALL] = static_cast<int>(ShipGlobals::Instance().RepairTeamCount);
    RepairDelay = 0.0f;
    FormationRearrangeTimer = 0.0f;
    if (type != nullptr)
    {
        WavePoints[0] = type->WavePoints[0];
        WavePoints[1] = type->WavePoints[1];
    }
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
    return m_Physics ? m_Physics->GetVelocity() : Orn::cVector3(0.0f, 0.0f, 0.0f);
}

float MShip::GetVelocityMagnitude() const
{
    return GetVelocity().Length();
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
    m_Control.MoveCalcMovement(dt, NetworkMode() == 2);
    if (CheatTurbo > 0.0f && std::isfinite(CheatTurbo))
        dt *= CheatTurbo;
    RepairMove(dt);
    if (ShipYardLaunch != 0)
        --ShipYardLaunch;

    if (mDeadMeat)
    {
        SinkStep(dt);
        if (mKillRequested)
            return;
    }
    else
        SinkTime = 0.0f;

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
}

// ---- network ------------------------------------------------------------------------------

bool MShip::DoCmdSwitch(const MNetEntMsg& msg)
{
    switch (msg.GetType())
    {
    case MMultiMsg::MT_VEHICLE_SHIPYARD_LAUNCH:
        ShipYardLaunch = static_cast<const MShipYardLaunchCmdMsg&>(msg).mLaunch ? 5 : 0;
        return true;
    case MMultiMsg::MT_VEHICLE_ADD_LAUNCHED:
        if (MNetEntity* unit = MNetEntity::FromNetId(static_cast<const MAddLaunchedUnitCmdMsg&>(msg).mUnitId))
            AddLaunchedUnit(unit);
        return true;
    default:
        return MVehicle::DoCmdSwitch(msg);
    }
}

void MShip::ServerSendCreate(MPlayerInfo*) {}

void MShip::ServerSendSync(MPlayerData*) {}

void MShip::ReceiveSync(MNetEntSyncMsg&) {}
