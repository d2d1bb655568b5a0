#include "MVehicle.h"

#include "GGame.h"
#include "GameHelpers.h"
#include "InnerComm.h"
#include "MGameMesh.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MNetEntityMsgs.h"
#include "MRelocateMsg.h"
#include "MVehicleMsgs.h"
#include "SScene.h"
#include "3D/c3dNode.h"
#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

MVehicle::VehicleLink MVehicle::s_VehicleLink;

const char* const MVehicle::VehicleRoleStateNames[VRS_COUNT] = {
    "look", "aarole", "aaflakrole", "artilleryrole", "torpedorole", "depthchargerole", "invalid",
};

bool MVehicle::IsFunctionInState(int function, VehicleRoleState state)
{
    switch (state)
    {
    case VRS_AAROLE:
        return function == 1 || function == 5 || function == 6;
    case VRS_AAFLAKROLE:
        return function == 5 || function == 6;
    case VRS_ARTILLERYROLE:
        return function == 2 || function == 3 || function == 4 || function == 6;
    case VRS_TORPEDOROLE:
        return function == 7;
    case VRS_DEPTHCHARGEROLE:
        return function == 8 || function == 9;
    default:
        return false;
    }
}
MVehicle::EquipmentLink MVehicle::s_EquipmentLink;
MVehicle::ArtilleryThrow MVehicle::s_ArtilleryThrow;

namespace
{

// What the reading side of the save record takes when a key is missing; equal values are not
// written.
constexpr float kSavedExitTimer = 90.0f;
constexpr float kSavedNoTime = -1e10f;

// A player slot played by the computer.
bool IsPlayerAI(int player)
{
    if (Game == nullptr || player < 0 || player >= MPlayerInfo::kPlayerCount)
        return false;
    const MPlayerInfo* info = Game->m_MultiPlayer.GetPlayer(player);
    return info != nullptr && info->m_AIEnabled;
}

} // namespace

MVehicle::MVehicle(unsigned short id, MVehicleClass* type)
    : TvFragile(id)
    , m_ThrowMul(1.0f)
    , m_HoldStamp(0.0f)
    , m_Holding(0)
    , m_BotExit(0)
    , m_Age(0.0f)
    , m_StaticShadowFactor(0.0f)
    , m_LaunchClassId(-1)
    , m_LaunchEquipment(-1)
    , m_Class(type)
    , m_LaunchPending(0)
    , m_LastLaunchedSlot(-1)
    , m_AvailableLaunches(0)
    , m_DisplayPose(0)
    , m_CorrectionTime(0.0f)
    , m_Actual(0)
    , m_DummyObjectId(-1)
    , m_EnablePlayerSteer(1)
    , m_TorpedoDeviation(0.0f)
    , m_DamageEfxTimer(0.0f)
    , m_WeaponDirector(nullptr)
    , m_FireState(0)
    , m_GunCommand(0)
    , m_ExitState(1)
    , m_ExitTimer(60.0f)
    , m_Countdown{0.0f, 0.0f}
    , m_LastFireTime(-1.0f)
    , m_LastSmokeTime(-1.0f)
    , m_LastHeavyGunFireTime(-1.0f)
    , m_LoopingAnim(0)
    , m_AnimStartTime(0.0f)
    , m_Superior(nullptr)
    , m_InferiorFailure(0)
    , m_MinLevelTree(nullptr)
    , m_FailureTimer(0.0f)
    , m_ArtilleryRange(10.0f)
    , m_WeaponRange(10.0f)
    , m_AABulletSpeed(-1.0f)
    , m_AARange2(0.0f)
    , m_AAAddsSpeed(0)
    , m_HasTorpedoTubes(0)
{
    std::fill(std::begin(m_GroupRange), std::end(m_GroupRange), 10.0f);
    std::fill(std::begin(m_GroupFirepower), std::end(m_GroupFirepower), 0.0f);
    mType = ET_VEHICLE;
    m_SkillLevel = SKILL_NORMAL_SP;
    m_FragileClass = type;
    // Counted from the start, so that the destructor's release always matches a reference
    // (SetClass with the same type then changes nothing).
    if (type != nullptr)
        type->AddRef();
}

MVehicle::~MVehicle()
{
    if (m_Class != nullptr)
        m_Class->Release();
    delete m_MinLevelTree;
}

void MVehicle::SetClass(MVehicleClass* type)
{
    if (type == m_Class)
        return;
    if (type != nullptr)
        type->AddRef();
    if (m_Class != nullptr)
        m_Class->Release();
    m_Class = type;
    m_FragileClass = type;
}

bool MVehicle::IsA(EntityTypes type) const
{
    switch (type)
    {
    case ET_NULL:
    case ET_GAMEENTITY:
    case ET_NETENTITY:
    case ET_FRAGILE:
    case ET_VEHICLE:
        return true;
    default:
        return type == mType;
    }
}

const char* MVehicle::GetDesc()
{
    return m_Class != nullptr && m_Class->m_Comment.GetLength() > 0 ? m_Class->m_Comment.GetText() : "";
}

bool MVehicle::IsSelectable() const
{
    return mInitialised && !mDeadMeatRequested && !mDeadMeat && !mKilled;
}

void MVehicle::InitFromDummyObject(int id)
{
    // Dummy objects come with the ordnance; until then no scene has one to replace.
    m_DummyObjectId = id;
}

void MVehicle::SetBotSkillLevel(MSkillLevel level)
{
    if (mDeadMeat)
        return;
    // The weapon director and the guns take the level from the unit when they are built.
    m_SkillLevel = level;
}

void MVehicle::MoveExit(float)
{
}

bool MVehicle::IsReloadEnabled() const
{
    return true;
}

bool MVehicle::HasAmmo(MGunClass*)
{
    return true;
}

void MVehicle::GetAmmo(MGunClass*)
{
}

void MVehicle::IsFireNow(MGun* gun, TvEfx*)
{
    m_LastFireTime = TvExtrapolated::CalcTimeSum;
    if (gun != nullptr && gun->gunClass != nullptr && MGunClass::IsArtilleryFunction(gun->gunClass->gunFunction))
        m_LastHeavyGunFireTime = m_LastFireTime;
}

void MVehicle::ManageDamage(float)
{
}

void MVehicle::ActualizePrePhase()
{
    m_PrevTickMatrix = m_DisplayPose != 0 ? m_SimMatrix : mLocal;
}

MVehicle::SuperiorInfo MVehicle::GetSuperiorInfo() const
{
    return SuperiorInfo();
}

void MVehicle::Init()
{
    TvFragile::Init();
    ValidateWorld();
    if (mInitEnv != nullptr)
        if (CPropTree* tree = mInitEnv->GetPropTree())
        {
            if (tree->finditem("MinLevel") != nullptr)
            {
                delete m_MinLevelTree;
                m_MinLevelTree = tree->Clone();
            }
            if (const CPropValue* shadow = tree->finditem("XStaticShadowFactor"))
                m_StaticShadowFactor = shadow->GetFloat();
        }
    m_LaunchPending = 0;
}

void MVehicle::PostInit()
{
    SetBotSkillLevel(m_SkillLevel);
    TvFragile::PostInit();
    if (mInitEnv != nullptr)
        if (CPropTree* tree = mInitEnv->GetPropTree())
        {
            const CPropValue* dummy = tree->finditem("DummyObjectID");
            if (dummy != nullptr && dummy->GetType() == PROP_INT)
                InitFromDummyObject(dummy->GetInt());
            const CPropValue* launchClass = tree->finditem("LaunchClassID");
            if (launchClass != nullptr && launchClass->GetType() == PROP_INT)
                m_LaunchClassId = launchClass->GetInt();
            if (const CPropValue* equipment = tree->finditem("LaunchEquipment"))
                m_LaunchEquipment = equipment->GetInt();
        }
    m_AvailableLaunches = m_Class != nullptr ? m_Class->m_LaunchStock : 0;
    CollectGuns();
    CalcAA();
    ActualizePrePhase();
    if (s_VehicleLink.setNodeVisibility != nullptr)
    {
        const bool forced = localPlayerVisibilityForcedGlobally || mVisibilityForced;
        s_VehicleLink.setNodeVisibility(*this, forced ? 1.0f : mLocalPlayerVisibility);
    }
}

void MVehicle::Move(float dt)
{
    m_Age += dt;
    if (m_FailureTimer > 0.0f)
        m_FailureTimer = std::max(0.0f, m_FailureTimer - dt);
    m_DamageEfxTimer -= dt;
    if (m_DamageEfxTimer < 0.0f && m_FragileClass != nullptr && !m_FragileClass->m_FakeExplEffects.empty())
    {
        m_DamageEfxTimer = 0.2f;
        DamageEffectCheck();
    }

    // The visibility fades towards its target at half a unit per second.
    const float target = mTargetPlayerVisibility;
    if (mLocalPlayerVisibility < target)
        mLocalPlayerVisibility = std::clamp(mLocalPlayerVisibility + dt * 0.5f, 0.0f, target);
    else if (mLocalPlayerVisibility > target)
        mLocalPlayerVisibility = std::clamp(mLocalPlayerVisibility - dt * 0.5f, target, 1.0f);

    if (s_VehicleLink.setNodeVisibility == nullptr)
        return;
    const bool forced = localPlayerVisibilityForcedGlobally || mVisibilityForced;
    const int state = s_VehicleLink.multiState != nullptr ? s_VehicleLink.multiState() : 8;
    float shown;
    if (state == 9)
        shown = forced || mLocalPlayerVisibility > 0.5f ? 1.0f : 0.0f;
    else if (s_VehicleLink.movieScreenShown != nullptr && s_VehicleLink.movieScreenShown())
        shown = 1.0f;
    else
        shown = forced ? 1.0f : mLocalPlayerVisibility;
    s_VehicleLink.setNodeVisibility(*this, shown);
}

void MVehicle::DamageEffectCheck()
{
    const float h = GetHPPercentage();
    if (!(h < m_LastDamageEfxFraction))
        return;
    const float last = m_LastDamageEfxFraction;
    for (const TvFragileClass::_FakeExplEffect& step : m_FragileClass->m_FakeExplEffects)
    {
        if (!(h <= step.m_HPThreshold && step.m_HPThreshold < last))
            continue;
        Orn::cVector3 position = WPosition();
        const std::vector<Orn::cVector3>& points = m_FragileClass->m_FakeExplPoints;
        if (step.m_PointIndex >= 0 && step.m_PointIndex < static_cast<int>(points.size()))
            position = ValidateWorld().TransformPoint(points[step.m_PointIndex]);
        if (step.m_ShipPartGroup >= 0 && s_GameLink.createShipPartGroup != nullptr)
            s_GameLink.createShipPartGroup(position, step.m_ShipPartGroup);
    }
    m_LastDamageEfxFraction = h;
}

void MVehicle::ManagePlayerArtilleryThrowMul(float dt)
{
    const int local = LocalPlayerIndex();
    if (local < 0 || mRoleOwner[4] != local)
    {
        m_ThrowMul = 1.0f;
        return;
    }
    const float now = TvExtrapolated::CalcTimeSum;
    const bool held = s_VehicleLink.artilleryFireHeld != nullptr && s_VehicleLink.artilleryFireHeld();
    float elapsed;
    if (held && (m_Holding != 0 || !(m_LastHeavyGunFireTime < m_HoldStamp)))
    {
        m_Holding = 1;
        m_HoldStamp = now;
        elapsed = 0.0f;
    }
    else
    {
        m_Holding = 0;
        elapsed = now - m_HoldStamp;
    }
    const ArtilleryThrow& t = s_ArtilleryThrow;
    if (elapsed <= t.m_AfterShotFireTime && m_ThrowMul < 1.0f)
    {
        const bool target = s_VehicleLink.viewHasTarget != nullptr && s_VehicleLink.viewHasTarget();
        m_ThrowMul = std::min(1.0f, m_ThrowMul + dt * (target ? t.m_IncrementHasTarget : t.m_IncrementNoTarget));
    }
    else if (elapsed > t.m_AfterShotFireTime + t.m_AfterShotWaitTime && m_ThrowMul > 0.0f)
        m_ThrowMul = std::max(0.0f, m_ThrowMul - dt * t.m_Decrement);
}

void MVehicle::MoveCalcMovement(float dt)
{
    ManagePlayerArtilleryThrowMul(dt);
    for (float& timer : m_Countdown)
        if (timer > 0.0f)
            timer -= dt;
    const int owner = mRoleOwner[0];
    if (owner == PLAYER_NONE || IsPlayerAI(owner))
    {
        if (m_BotExit != 0)
            return;
    }
    else
        m_BotExit = 0;
    MoveExit(dt);
}

void MVehicle::OnSetDeadMeat()
{
    m_BotExit = 0;
    TvFragile::OnSetDeadMeat();
    const bool started = s_VehicleLink.sceneStarted != nullptr && s_VehicleLink.sceneStarted();
    if (TvExtrapolated::CalcTimeSum > 1.0f && mKillReason == KR_HARM && started && s_VehicleLink.reportKill != nullptr)
        s_VehicleLink.reportKill(*this);
}

void MVehicle::Add2TypeList()
{
    // The three lists of the whole class chain are kept here.
    SGameEntity::Add2TypeList();
    if (mScene == nullptr)
        return;
    mScene->TypeList(ET_NETENTITY).AddTail(this);
    mScene->TypeList(ET_FRAGILE).AddTail(this);
    mScene->TypeList(ET_VEHICLE).AddTail(this);
}

void MVehicle::RemoveFromTypeList()
{
    SGameEntity::RemoveFromTypeList();
    if (mScene == nullptr)
        return;
    mScene->TypeList(ET_NETENTITY).Remove(this);
    mScene->TypeList(ET_FRAGILE).Remove(this);
    mScene->TypeList(ET_VEHICLE).Remove(this);
}

void MVehicle::AddLaunchedUnit(MNetEntity* unit)
{
    for (int i = 0; i < kLaunchedSlots; ++i)
    {
        if (m_Launched[i].Get() != nullptr)
            continue;
        if (unit != nullptr)
            m_Launched[i] = unit;
        m_LastLaunchedSlot = i;
        m_LaunchPending = 0;
        break;
    }
    if (m_AvailableLaunches > 0)
        --m_AvailableLaunches;
}

MNetEntity* MVehicle::GetLastLaunched() const
{
    if (m_LastLaunchedSlot < 0 || m_LastLaunchedSlot >= kLaunchedSlots)
        return nullptr;
    return m_Launched[m_LastLaunchedSlot].Get();
}

int MVehicle::GetNumLaunchedUnits() const
{
    int count = 0;
    for (const MEntityPtr<MNetEntity>& slot : m_Launched)
        if (slot.Get() != nullptr)
            ++count;
    return count;
}

void MVehicle::SetAvailableLaunches(int count)
{
    const int stock = m_Class != nullptr ? m_Class->m_LaunchStock : 0;
    if (stock <= 0)
        return;
    m_AvailableLaunches = count < 0 ? 0 : std::min(count, stock);
}

bool MVehicle::SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable*)
{
    if (name != kInferiorFailure)
        return false;
    SendInferiorFailure(true);
    return true;
}

bool MVehicle::ClearFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable*)
{
    if (name != kInferiorFailure)
        return false;
    SendInferiorFailure(false);
    return true;
}

void MVehicle::SendInferiorFailure(bool set)
{
    if (s_VehicleLink.sendInferiorFailure != nullptr)
    {
        s_VehicleLink.sendInferiorFailure(*this, set);
        return;
    }
    // Without a running game there is no message loop: the failure applies here and now.
    if (Game == nullptr || Game->GetGameState() <= GGame::GS_MULTIMENU_HIDE)
    {
        set ? ApplySetInferiorFailure() : ApplyClearInferiorFailure();
        return;
    }
    if (set)
        DoCmd(MSetInferiorFailureMsg(), 7);
    else
        DoCmd(MClearInferiorFailureMsg(), 7);
}

bool MVehicle::GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable*, bool& value)
{
    if (name != kInferiorFailure)
        return false;
    value = m_InferiorFailure != 0;
    return true;
}

void MVehicle::ApplySetInferiorFailure()
{
    m_InferiorFailure = 1;
    // The guns stop operating with their superior's failure.
    CollectGuns();
    if ((IsA(ET_AIRFIELD) || IsA(ET_SHIPYARD)) && s_VehicleLink.reportFailure != nullptr)
        s_VehicleLink.reportFailure(*this, kInferiorFailure, m_FailureTimer);
}

void MVehicle::ApplyClearInferiorFailure()
{
    m_InferiorFailure = 0;
    m_FailureTimer = 0.0f;
    CollectGuns();
}

int MVehicle::WorstDamagedGFXLevel() const
{
    return 0;
}

void MVehicle::ManageFailures()
{
    if (m_Superior == nullptr)
    {
        if (m_HP <= 0.0f)
            SetDeadMeat(true);
        return;
    }
    const SuperiorInfo info = m_Superior->GetSuperiorInfo();
    // Inferiors of shipyards and air fields are repaired there, on the yard's time.
    const float failureTime =
        IsA(ET_SHIPYARD) || IsA(ET_AIRFIELD) ? info.m_ShipYardRepairTime : info.m_InferiorFailureTime;
    if (m_HP <= 0.0f && m_InferiorFailure == 0)
    {
        SetFailure(Orn::tString<char>(kInferiorFailure), nullptr);
        SetDamagedGFXLevel(WorstDamagedGFXLevel());
        m_FailureTimer = failureTime;
        return;
    }
    if (m_HP <= 0.0f && m_InferiorFailure != 0 && m_DamagedGFXLevel == 0 && m_FailureTimer <= 0.0f)
    {
        SetDamagedGFXLevel(WorstDamagedGFXLevel());
        m_FailureTimer = failureTime;
        return;
    }
    if (m_InferiorFailure == 0)
        return;
    if (m_FailureTimer <= 0.0f)
        SetDamagedGFXLevel(0);
    if (m_HP >= m_MaxHP)
    {
        ClearFailure(Orn::tString<char>(kInferiorFailure), nullptr);
        if (m_FailureTimer > 0.0f)
        {
            m_FailureTimer = 0.0f;
            SetDamagedGFXLevel(0);
        }
    }
}

void MVehicle::SetPlacement(const Orn::cMatrix4x4& local)
{
    SetLocal(local);
    ActualizePrePhase();
    GfxUpdate();
}

void MVehicle::SendPlacement(bool hasAngle, float heading, bool hasPos, const Orn::cVector3& position) const
{
    if (IsA(ET_SHIP) || IsA(ET_PLANE) || Game == nullptr || !Game->m_MultiPlayer.IsServer() ||
        Game->m_MultiPlayer.IsSkirmish())
        return;
    MRelocateMsg msg;
    msg.mHasAngle = hasAngle;
    msg.mAngle = heading;
    msg.mHasPos = hasPos;
    msg.mPos = position;
    SendMsgToAllClients(msg);
}

void MVehicle::Relocate(const Orn::cVector3& position)
{
    SendPlacement(false, 0.0f, true, position);
    Orn::cMatrix4x4 local = mLocal;
    local.m[3][0] = position.x;
    local.m[3][1] = position.y;
    local.m[3][2] = position.z;
    m_PrevTickMatrix.m[3][0] = position.x;
    m_PrevTickMatrix.m[3][1] = position.y;
    m_PrevTickMatrix.m[3][2] = position.z;
    SetPlacement(local);
}

void MVehicle::Rerotate(float heading)
{
    SendPlacement(true, heading, false, Orn::cVector3{0.0f, 0.0f, 0.0f});
    // Level: pitch and roll are dropped.
    Orn::cMatrix4x4 local = Orn::cMatrix4x4::Identity();
    const float c = std::cos(heading);
    const float s = std::sin(heading);
    local.m[0][0] = c;
    local.m[0][2] = s;
    local.m[2][0] = -s;
    local.m[2][2] = c;
    for (int i = 0; i < 3; ++i)
        local.m[3][i] = mLocal.m[3][i];
    SetPlacement(local);
}

void MVehicle::Rematrix(const Orn::cMatrix4x4& local)
{
    for (int i = 0; i < 3; ++i)
        m_PrevTickMatrix.m[3][i] = local.m[3][i];
    SetPlacement(local);
}

int MVehicle::RoleSlotOf(unsigned int roleState)
{
    switch (roleState)
    {
    case VRS_AAROLE:
    case VRS_AAFLAKROLE:
        return 2;
    case VRS_ARTILLERYROLE:
        return 4;
    case VRS_TORPEDOROLE:
        return 5;
    case VRS_DEPTHCHARGEROLE:
        return 7;
    default:
        return -1;
    }
}

bool MVehicle::SenderHoldsRole(const MNetEntMsg& msg) const
{
    // Built here, or (on a client) from the server: the transport already vouched for it.
    if (msg.mSourcePeer == nullptr || Game == nullptr || !Game->m_MultiPlayer.IsServer())
        return true;
    MMultiPlayer& session = Game->m_MultiPlayer;
    const int player = session.PlayerIndexOf(session.FindPlayerByPeer(msg.mSourcePeer));
    const int slot = RoleSlotOf(static_cast<const MGunControlMsg&>(msg).mRoleState);
    if (player < 0 || slot < 0)
        return false;
    // Anti-aircraft guns answer to either of their two slots.
    return mRoleOwner[slot] == player || (slot == 2 && mRoleOwner[3] == player);
}

bool MVehicle::DoCmdSwitch(const MNetEntMsg& msg)
{
    switch (msg.GetType())
    {
    case MMultiMsg::MT_ROLEOWNER:
    {
        const auto& role = static_cast<const MRoleOwnerCmdMsg&>(msg);
        if (role.mOwnerChange)
        {
            SetOwnerPlayer(static_cast<int>(role.mPlayer));
            return true;
        }
        if ((role.mRoleMask & 1u) != 0 && role.mTake == 1)
            m_GunCommand = 1;
        // The first role of the set that commands guns.
        if ((role.mRoleMask & (1u << 2)) != 0 || role.mRoleMask == (1u << 3))
            CmdAAInitTerm(msg);
        else if ((role.mRoleMask & (1u << 4)) != 0)
            CmdArtilleryInitTerm(msg);
        else if ((role.mRoleMask & (1u << 5)) != 0)
            CmdTorpedoInitTerm(msg);
        else if ((role.mRoleMask & (1u << 7)) != 0)
            CmdDepthChargeInitTerm(msg);
        return true;
    }
    case MMultiMsg::MT_ROLEAVAILABLE:
        return true;
    case MMultiMsg::MT_VEHICLE_GUN_CONTROL:
        if (SenderHoldsRole(msg))
            GunControl(msg);
        return true;
    case MMultiMsg::MT_VEHICLE_SET_INFERIORFAILURE:
        ApplySetInferiorFailure();
        return true;
    case MMultiMsg::MT_VEHICLE_CLEAR_INFERIORFAILURE:
        ApplyClearInferiorFailure();
        return true;
    case MMultiMsg::MT_VEHICLE_SET_PARTY:
        SetPartyRace(static_cast<_Party>(static_cast<const MSetPartyMsg&>(msg).mParty), mRace, PartyChangeProps());
        return true;
    case MMultiMsg::MT_VEHICLE_SET_RACE:
        SetPartyRace(mParty, static_cast<const MSetRaceMsg&>(msg).mRace, PartyChangeProps());
        return true;
    default:
        return TvFragile::DoCmdSwitch(msg);
    }
}

void MVehicle::Save(SaveInterface& s)
{
    TvFragile::Save(s);
    s.SaveValue("vehicleclass", MVehicleClass::GetClassIndex(m_Class));
    s.PushTable("_vehicle");
    s.PushTable("_botLevelHandler");
    MBotLevelHandler::Save(s);
    s.ExitTable();
    if (m_ExitTimer != kSavedExitTimer)
        s.SaveValue("exitTimer", m_ExitTimer);
    if (m_LastFireTime != kSavedNoTime)
        s.SaveValue("lastFireTime", m_LastFireTime);
    if (m_LastSmokeTime != kSavedNoTime)
        s.SaveValue("lastSmokeTime", m_LastSmokeTime);
    s.SaveValue("enablePlayerSteer", m_EnablePlayerSteer != 0);
    s.SaveValue("fireState", m_FireState);
    s.SaveValue("torpedoDeviation", m_TorpedoDeviation);
    s.ExitTable();
}

void MVehicle::LoadVehicleRecord(LoadInterface& l)
{
    l.EnterTable("_vehicle");
    l.EnterTable("_botLevelHandler");
    MBotLevelHandler::Init(l);
    l.ExitTable();
    l.LoadValue("exitTimer", m_ExitTimer, kSavedExitTimer);
    l.LoadValue("lastFireTime", m_LastFireTime, kSavedNoTime);
    l.LoadValue("lastSmokeTime", m_LastSmokeTime, kSavedNoTime);
    bool steer = m_EnablePlayerSteer != 0;
    l.LoadValue("enablePlayerSteer", steer);
    m_EnablePlayerSteer = steer ? 1 : 0;
    l.LoadValue("fireState", m_FireState);
    l.LoadValue("torpedoDeviation", m_TorpedoDeviation);
    l.ExitTable();
}

void MVehicle::AddDamage(float amount)
{
    if (m_InferiorFailure != 0 && m_FailureTimer > 0.0f)
        return;
    const int local = LocalPlayerIndex();
    if (NetworkMode() == MMultiPlayer::NETWORK_NONE && local >= 0 && mRoleOwner[0] == local &&
        s_VehicleLink.playerDamageFactor != nullptr)
    {
        const int difficulty = s_GameLink.difficulty != nullptr ? s_GameLink.difficulty() : 0;
        amount *= s_VehicleLink.playerDamageFactor(difficulty);
    }
    TvFragile::AddDamage(amount);
}

float MVehicle::GetNumHitsToDie(const ProjectileDamage* projectile, bool underwater, float expected,
                                float waterTickDamage) const
{
    const float remainder = m_HP - expected;
    if (mDeadMeat || projectile == nullptr || !(remainder > 0.0f))
        return 0.0f;
    const float armour =
        m_Class == nullptr ? 0.0f : underwater ? m_Class->GetUnderwaterArmour() : m_Class->m_Armour;
    const float f = projectile->PenetrationFactor(armour);
    if (!(f > 0.0f))
        return 3.4028235e38f;
    const float perHit =
        (projectile->MeanDamageAboveArmour(armour) + projectile->m_WaterDamage * waterTickDamage * 0.5f) * f;
    // A hit that does no damage on average never destroys the unit either.
    if (!(perHit > 0.0f))
        return 3.4028235e38f;
    return remainder / perHit;
}

namespace
{

bool IsZero(const Orn::cVector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

Orn::cVector3 Scaled(const Orn::cVector3& v, float f)
{
    return Orn::cVector3(v.x * f, v.y * f, v.z * f);
}

Orn::cVector3 Row(const Orn::cMatrix4x4& m, int r)
{
    return Orn::cVector3(m.m[r][0], m.m[r][1], m.m[r][2]);
}

Orn::cVector3 NormalisedRow(const Orn::cMatrix4x4& m, int r)
{
    const Orn::cVector3 v = Row(m, r);
    const float s = Orn::Dot(v, v);
    return Scaled(v, s > 1e-10f ? 1.0f / std::sqrt(s) : 1.0f / 1e-5f);
}

} // namespace

void MVehicle::GfxCalcMovement(float dt)
{
    m_CorrectionTime -= dt;
    if (m_CorrectionTime > 0.0f)
    {
        m_AngleOffset = Scaled(m_AngleRate, m_CorrectionTime);
        m_PosOffset = Scaled(m_PosRate, m_CorrectionTime);
        return;
    }
    m_AngleOffset = m_PosOffset = m_AngleRate = m_PosRate = Orn::cVector3(0.0f, 0.0f, 0.0f);
    m_CorrectionTime = 0.0f;
}

void MVehicle::ActualizeGfx()
{
    m_DisplayPose = 0;
    m_SimMatrix = mLocal;
    m_AngleOffset = m_PosOffset = m_AngleRate = m_PosRate = Orn::cVector3(0.0f, 0.0f, 0.0f);
    m_CorrectionTime = 0.0f;
}

void MVehicle::GfxExtrapolate()
{
    m_DisplayPose = 1;
    m_SimMatrix = mLocal;
    if (IsZero(m_PosOffset) && IsZero(m_AngleOffset))
    {
        m_DisplayPose = 0;
        return;
    }
    const Orn::cMatrix4x4 world = ValidateWorld();
    const Orn::cVector3 shown(world.m[3][0] + m_PosOffset.x, world.m[3][1] + m_PosOffset.y,
                              world.m[3][2] + m_PosOffset.z);
    Orn::cMatrix4x4 local = mLocal;
    if (IsZero(m_AngleOffset))
    {
        const Orn::cVector3 p = mParent != nullptr ? mParent->IXFWorld().TransformPoint(shown) : shown;
        local.m[3][0] = p.x;
        local.m[3][1] = p.y;
        local.m[3][2] = p.z;
    }
    else
    {
        const Orn::cVector3 x = NormalisedRow(world, 0);
        const Orn::cVector3 y = NormalisedRow(world, 1);
        const Orn::cVector3 z = NormalisedRow(world, 2);
        const float s = z.y;
        float pitch;
        if (s > 1.0f)
            pitch = -1.5707964f;
        else if (s < -1.0f)
            pitch = 1.5707964f;
        else
            pitch = -2.0f * std::atan(s / (std::sqrt(1.0f - s * s) + 1.0f));
        const float c = std::cos(pitch);
        float yaw;
        float roll;
        if (std::fabs(c) > 1e-4f)
        {
            yaw = std::atan2(z.x / c, z.z / c);
            roll = std::atan2(x.y / c, y.y / c);
        }
        else
        {
            yaw = std::atan2(y.x, x.x);
            roll = 0.0f;
        }
        const float p = AngleAdd(pitch, m_AngleOffset.x);
        const float w = AngleAdd(yaw, m_AngleOffset.y);
        const float r = AngleAdd(roll, m_AngleOffset.z);
        const float cp = std::cos(p), sp = std::sin(p), cy = std::cos(w), sy = std::sin(w), cr = std::cos(r),
                    sr = std::sin(r);
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        const float rows[3][3] = {
            {cy * cr + sy * sp * sr, cp * sr, cy * sp * sr - sy * cr},
            {sy * sp * cr - cy * sr, cp * cr, sy * sr + cy * sp * cr},
            {cp * sy, -sp, cp * cy},
        };
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m.m[i][j] = rows[i][j];
        m.m[3][0] = shown.x;
        m.m[3][1] = shown.y;
        m.m[3][2] = shown.z;
        local = mParent != nullptr ? m * mParent->IXFWorld() : m;
    }
    SetLocal(local);
}

Orn::cVector3 MVehicle::ProjectedPos(float t) const
{
    const Orn::cVector3 v = GetVelocity();
    const Orn::cMatrix4x4& world = ValidateWorld();
    const Orn::cVector3 p(world.m[3][0], world.m[3][1], world.m[3][2]);
    const float v2 = Orn::Dot(v, v);
    if (v2 > 1e-10f)
    {
        const float speed = std::sqrt(v2);
        if (speed > 1.0f)
        {
            const Orn::cVector3 d = Scaled(v, 1.0f / speed);
            const float along = Orn::Dot(m_Acceleration, d);
            const Orn::cVector3 side(m_Acceleration.x - along * d.x, m_Acceleration.y - along * d.y,
                                     m_Acceleration.z - along * d.z);
            const float side2 = Orn::Dot(side, side);
            const float q = side2 > 1e-10f ? std::sqrt(side2) : 0.0f;
            const float omega = q / speed;
            // Slower turns than half a degree a second are taken as straight.
            if (omega > 0.008726646502812704f)
            {
                const Orn::cVector3 n = Scaled(side, 1.0f / q);
                const float radius = speed / omega;
                const float a = omega * t;
                const float along1 = radius * std::sin(a);
                const float across = radius * (1.0f - std::cos(a));
                return Orn::cVector3(p.x + d.x * along1 + n.x * across, p.y + d.y * along1 + n.y * across,
                                     p.z + d.z * along1 + n.z * across);
            }
        }
    }
    return Orn::cVector3(p.x + v.x * t, p.y + v.y * t, p.z + v.z * t);
}

bool MVehicle::AddEquipment(const CLIST<EqPlace>* variant, bool addDefaults, const std::vector<bool>* mask)
{
    if (m_Class == nullptr || s_EquipmentLink.mount == nullptr)
        return true;
    if (variant != nullptr)
        for (const CLIST<EqPlace>::Node* node = variant->GetHead(); node != nullptr; node = node->m_Next)
        {
            const EqPlace& item = *node->m_Item;
            const MPlatform* platform = m_Class->GetPlatform(item.m_Platform);
            if (platform == nullptr)
                break;
            if (item.m_DeviceClass == 0)
                continue;
            const std::vector<int>& allowed = platform->gunClassIds;
            if (std::find(allowed.begin(), allowed.end(), item.m_DeviceClass) == allowed.end())
                break;
            s_EquipmentLink.mount(*this, item.m_Platform, item.m_DeviceClass, &item);
        }
    if (!addDefaults)
        return true;
    size_t bit = 0;
    for (const MPlatform* platform : m_Class->m_Platforms)
    {
        if (platform == nullptr)
            continue;
        const bool allowed = mask == nullptr || (bit < mask->size() && (*mask)[bit]);
        ++bit;
        bool carries = false;
        if (s_EquipmentLink.platformOf != nullptr)
            for (SEntity* c = mChildren.mFirst; c != nullptr && !carries; c = c->mNextSibling)
                carries = c->IsA(ET_DEVICE) && s_EquipmentLink.platformOf(c) == platform->platformIndex;
        if (carries || !allowed || platform->defaultGun < 0)
            continue;
        s_EquipmentLink.mount(*this, platform->platformIndex, platform->defaultGun, nullptr);
    }
    return true;
}

void MVehicle::SetVisibility(bool visible)
{
    Orn::c3dNode* node = Get3dNode();
    if (node == nullptr)
        return;
    if (MGameMesh* mesh = GameMesh())
    {
        if (visible)
            mesh->InsertHitObject();
        else
            mesh->RemoveHitObject();
    }
    node->SetVisibility(visible ? 1.0f : 0.0f, false);
}
