#include "MPlane.h"

#include "GGame.h"
#include "GameHelpers.h"
#include "MGameObject.h"
#include "MBulletClass.h"
#include "MConvex.h"
#include "MPlayerInfo.h"
#include "cTvLua.h"
#include "MPlaneClass.h"
#include "MPlaneInternals.h"
#include "MNearbyVehicleHelper.h"
#include "MNetEntityMsgs.h"
#include "MPlaneMsgs.h"
#include "PlaneGlobals.h"
#include "SScene.h"
#include "Tv3DMath.h"
#include "TvOcean.h"

#include "Collision/BoxShape.h"
#include "Collision/CollisionSystem.h"
#include "Physics/Scene.h"
#include "System/CPropTree.h"

#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

MPlane::PlaneLink MPlane::s_PlaneLink;
std::vector<unsigned int> MPlane::mSyncMsgsReceived;

namespace
{
constexpr float kPlaneFlownLong = 3600.0f;

bool StateIsOutside(MPlane::PlaneStates s)
{
    return s >= MPlane::PLANE_RUNWAY && s <= MPlane::PLANE_FLYING;
}

bool StateIsBase(MPlane::PlaneStates s)
{
    return s >= MPlane::PLANE_INSIDE && s <= MPlane::PLANE_RUNWAY_ON_PATH;
}

// A part's target: a change marks it moving and wakes the animator.
void SetPlanePartTarget(MPlanePartAnimator& animator, MPlanePartAnimator::Part& part, bool target)
{
    if (part.target == target)
        return;
    part.target = target;
    part.moving = true;
    animator.mEnabled = true;
}

// A part set at once: target and current state together.
void SetPlanePartNow(MPlanePartAnimator& animator, MPlanePartAnimator::Part& part, bool target)
{
    const float value = target ? 1.0f : 0.0f;
    if (part.target == target && part.current == value)
        return;
    part.target = target;
    part.current = value;
    part.moving = true;
    animator.mEnabled = true;
}

// The contact report of every plane body; its user data is the plane.
class PlaneCollisionCallback final : public Dyn::CollisionCallback
{
public:
    // Contacts with the owner groups 0 to 25 are reported.
    PlaneCollisionCallback() : Dyn::CollisionCallback(67108863) {}
    void OnCollision(const Dyn::ContactInfo& info) override
    {
        if (info.ownShape == nullptr || info.otherShape == nullptr)
            return;
        const Dyn::Body* own = info.ownShape->GetBody();
        const Dyn::Body* other = info.otherShape->GetBody();
        // Only plane bodies carry this callback, so only theirs hold a plane.
        if (own->GetCollisionCallback() != this || other->GetCollisionCallback() != this)
            return;
        MPlane::OnPlaneContact(static_cast<MPlane*>(own->GetUserData()), static_cast<MPlane*>(other->GetUserData()));
    }
};
PlaneCollisionCallback g_planecollisioncallback;

// Collision group and mask of the plane's shapes.
constexpr int32_t kPlaneShapeGroup = 0x8000;
} // namespace

int MPlane::NetworkMode()
{
    return TvFragile::s_GameLink.networkMode != nullptr ? TvFragile::s_GameLink.networkMode() : 0;
}

MPlane::MPlane(unsigned short id, MVehicleClass* type)
    : MVehicle(id, type)
    , m_Wanderer(this)
    , m_MovieHandler(this)
    , m_Dynamics(this)
{
    mType = ET_PLANE;
    m_EngineManager = new MEngineManager();
    // Twelve ids shared out in turn; the sync scheduler spreads its guaranteed messages by them.
    m_OnMapSyncID = static_cast<int8_t>(MNetEntity::sOnMapSyncID);
    const int next = MNetEntity::sOnMapSyncID + 1;
    MNetEntity::sOnMapSyncID = static_cast<uint8_t>(next >= kOnMapSyncIds ? 0 : next);
}

MPlane::~MPlane()
{
    ReleaseBody();
    if (m_InShootingList)
        RemoveFromShootingList();
    for (int g = kSurfaceGroups - 1; g >= 0; --g)
        for (int i = m_NumSurfaces[g] - 1; i >= 0; --i)
            delete m_Surfaces[g][i];
    delete m_DamageSmoke;
    delete m_NearbyHelper;
    delete m_PartAnimator;
    delete m_EngineManager;
}

MPlaneClass* MPlane::GetPlaneClass() const
{
    return static_cast<MPlaneClass*>(m_Class);
}

MPlaneFlightValues* MPlane::GetFlightValues()
{
    return GetPlaneClass();
}

void MPlane::SetDynMatrix(const Orn::cMatrix4x4& m)
{
    mLocal = m;
    InvalidateWorld();
}

void MPlane::SendCmd(const MNetEntMsg& msg, int mode)
{
    auto& m = const_cast<MNetEntMsg&>(msg);
    m.mEntityId = mId;
    if (s_PlaneLink.sendCmd != nullptr)
        s_PlaneLink.sendCmd(*this, msg, mode);
    else
        DoCmd(msg, mode);
}

// ---- identity and small queries -----------------------------------------------------------

bool MPlane::IsA(EntityTypes type) const
{
    return type == ET_PLANE || type == mType || MVehicle::IsA(type);
}

const char* MPlane::GetGuiName() const
{
    // The squadron's display name stands in for a plane without one of its own.
    if (mGuiName.GetLength() == 0 && m_Squadron != nullptr && s_PlaneLink.squadronGuiName != nullptr)
    {
        const char* squad = s_PlaneLink.squadronGuiName(m_Squadron);
        if (squad != nullptr && squad[0] != '\0')
            return squad;
    }
    const char* name = MVehicle::GetGuiName();
    return name != nullptr ? name : "";
}

Orn::cVector3 MPlane::GetVelocity() const
{
    return m_Dynamics.mVelocity;
}

float MPlane::GetVelocityMagnitude() const
{
    return m_Dynamics.mSpeed;
}

float MPlane::GetLinearVelocity() const
{
    return m_Dynamics.mForwardSpeed;
}

void MPlane::SetVelocity(const Orn::cVector3& velocity)
{
    m_Dynamics.SetVelocity(velocity);
}

void MPlane::SetVelocity(float speed)
{
    m_Dynamics.SetVelocity(speed);
}

bool MPlane::HasUnderwaterMode()
{
    const MPlaneClass* t = GetPlaneClass();
    return t != nullptr && GetVelocityMagnitude() > t->MaxWaterSpd;
}

void MPlane::SetOverWater(bool over)
{
    MBulletBase::SetOverWater(over);
    m_UnderWater = false;
}

void MPlane::SetUnderWater(bool under)
{
    MBulletBase::SetUnderWater(under);
    m_UnderWater = true;
    TouchWater();
}

bool MPlane::CanKillByParent(SEntity*) const
{
    return m_State == PLANE_NONE || m_State == PLANE_INSIDE;
}

SGameEntity* MPlane::SillyConceptEntity()
{
    return reinterpret_cast<SGameEntity*>(s_PlaneLink.squadronEntity != nullptr && m_Squadron != nullptr
                                              ? s_PlaneLink.squadronEntity(m_Squadron)
                                              : nullptr);
}

bool MPlane::IsLargePlane() const
{
    return IsA(ET_LEVELBOMBER) || IsA(ET_LARGERECONPLANE);
}

bool MPlane::HasFollowers() const
{
    return IsLeader() && m_Squadron != nullptr && s_PlaneLink.squadronFollowers != nullptr &&
           s_PlaneLink.squadronFollowers(m_Squadron) > 0;
}

float MPlane::DirForMap()
{
    const Orn::cVector3 forward = ValidateWorld().GetRow(2);
    return -std::atan2(forward.x, forward.z);
}

void MPlane::SetHierarchy(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local)
{
    MVehicle::SetHierarchy(parent, scene, local);
    m_PreLocal = local;
}

void MPlane::Add2TypeList()
{
    // The generic lists, the planes' list and the kind's own list only: a small or large
    // reconnaissance plane is no member of the plain reconnaissance list.
    MVehicle::Add2TypeList();
    if (mScene == nullptr)
        return;
    mScene->TypeList(ET_PLANE).AddTail(this);
    if (mType != ET_PLANE)
        mScene->TypeList(mType).AddTail(this);
}

void MPlane::RemoveFromTypeList()
{
    MVehicle::RemoveFromTypeList();
    if (mScene == nullptr)
        return;
    mScene->TypeList(ET_PLANE).Remove(this);
    if (mType != ET_PLANE)
        mScene->TypeList(mType).Remove(this);
}

// ---- construction in the scene -------------------------------------------------------------

void MPlane::InitParentChildren()
{
    MVehicle::InitParentChildren();
    MountSceneEquipment();
    SetFrameData();
    m_NumBombPlatforms = 0;
    for (SEntity* child = mChildren.mFirst; child != nullptr; child = child->mNextSibling)
        if (child->mType == ET_BOMBPLATFORM && m_NumBombPlatforms < kMaxBombPlatforms)
            m_BombPlatforms[m_NumBombPlatforms++] = reinterpret_cast<MBombPlatform*>(child);
}

void MPlane::MountSceneEquipment()
{
    // A scene plane mounts the list its "Equipment" property names (0 or less, or no
    // property: none) and the default devices of the platforms still empty.
    const CPropTree* tree = mInitEnv != nullptr ? mInitEnv->GetPropTree() : nullptr;
    if (tree == nullptr)
        return;
    const CLIST<EqPlace>* list = nullptr;
    if (const CPropValue* equipment = tree->finditem("Equipment"))
    {
        const CPropValue* type = tree->finditem("Type");
        const int index = equipment->GetInt();
        m_OriginalEquipmentIndex = index;
        const MVehicleClass* cls = type != nullptr ? MVehicleClass::Get(type->GetInt(), false) : nullptr;
        if (index > 0 && cls != nullptr)
            list = cls->GetEquipment(index);
    }
    AddEquipment(list, true, nullptr);
}

void MPlane::Init()
{
    const MPlaneClass* t = GetPlaneClass();
    m_GearMode = 0;
    m_PlayerControllable = false;
    m_TurboCharge = t != nullptr && t->TurboTime > 0.0f ? 1.0f : 0.0f;
    m_TurboExhausted = false;
    MVehicle::Init();
    m_HighAltitude = false;
    CreateBody(Game != nullptr ? Game->m_PhysScene.get() : nullptr);
    m_LaunchTimer = 0.0f;
    if (t != nullptr)
        m_Dynamics.Init();
    FindControlSurfaces();
    FindWavePoints();
    if (m_PartAnimator == nullptr)
        m_PartAnimator = new MPlanePartAnimator();
    AddProcess(m_PartAnimator);
    if (t != nullptr)
    {
        m_PartAnimator->gears.enabled = t->GearRange.Valid;
        m_PartAnimator->wings.enabled = t->WingsRange.Valid;
        m_PartAnimator->bayDoor.enabled = t->BayDoorRange.Valid;
    }
    m_BayDoorTrgState = false;
    m_RunwayDelay = Orn::ThreadRandom::GetInRange(1, 2.0f, 4.0f);
    m_WreckTimer = m_RunwayDelay;
    m_NumBombsTriggered = 0;
    m_CurrentRunway = nullptr;
    m_OverRunway = false;
    m_RunwayNear = false;
    m_RunwayHeight = 0.0f;
    InitBulletPart();
    for (float& f : m_ControlFactors)
        f = 1.0f;
    for (float& s : m_ControlShakes)
        s = 0.0f;
    if (t != nullptr)
    {
        RefreshEngineView();
        m_EngineManager->init(GetPlaneClass()->GetEngineView(), {}, {}, false);
    }
    InitFromEnvironment();
    m_PilotFiredGun = HasPilotFiredGun();
    // A client shows planes another machine flies: no pilot of its own.
    if (NetworkMode() < 2 && s_PlaneLink.createPilotBot != nullptr && m_PilotBot == nullptr)
        m_PilotBot = s_PlaneLink.createPilotBot(this);
    if (m_DamageSmoke == nullptr)
        m_DamageSmoke = new MPlaneDamageSmokeManager();
    SetFrameData();
    if (t != nullptr)
    {
        m_EfxItems.clear();
        for (const MPlaneClass::EfxItemClass& item : t->WingTipItems)
            m_EfxItems.push_back({Orn::tRefPtr<TvEfx>(), item.Pos});
        for (int i = 0; i < t->ContrailCount && i < kMaxContrails; ++i)
            m_Contrails[i] = {Orn::tRefPtr<TvEfx>(), t->ContrailPoints[i]};
    }
}

void MPlane::InitFromEnvironment()
{
    if (mInitEnv == nullptr)
        return;
    if (const CPropTree* tree = mInitEnv->GetPropTree())
    {
        const MPlaneClass* t = GetPlaneClass();
        if (const CPropValue* launch = tree->finditem("ShipYardLaunch"))
            m_LaunchTimer = launch->GetBool() ? 5.0f : -1.0f;
        const CPropValue* kmh = tree->finditem("Velocity");
        if (kmh != nullptr && kmh->IsNumber() && std::isfinite(kmh->GetFloat()) && t != nullptr)
            m_Dynamics.SetVelocity(std::min(kmh->GetFloat() * 0.2777778f, t->TravelSpeed));
        if (const CPropValue* si = tree->finditem("VelocitySI"))
            if (si->IsNumber() && std::isfinite(si->GetFloat()) && t != nullptr)
                m_Dynamics.SetVelocity(std::min(si->GetFloat(), t->TravelSpeed));
        if (const CPropValue* vel = tree->finditem("Vel3D"))
        {
            const Orn::cVector3 v = vel->GetVector();
            if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && t != nullptr)
                m_Dynamics.SetVelocity(v);
        }
        const CPropValue* state = tree->finditem("State");
        const bool hasState = state != nullptr && state->GetType() == PROP_INT;
        InitFromScene(hasState ? state->GetInt() : PLANE_FLYING, hasState, 0.0f, false);
        if (const CPropValue* sub = tree->finditem("SubType"))
            if (sub->GetStr() != nullptr)
                m_UnitCategory = UnitCategory::FindUnitCategory(sub->GetStr());
        return;
    }
    if (const auto* msg = dynamic_cast<const MCreateMsg*>(mInitEnv->GetCreateMsg()))
        InitFromCreateMsg(*msg);
}

void MPlane::InitFromScene(int state, bool hasState, float velocityKmh, bool hasVelocity)
{
    const MPlaneClass* t = GetPlaneClass();
    if (hasVelocity && t != nullptr)
        m_Dynamics.SetVelocity(std::min(velocityKmh * 0.2777778f, t->TravelSpeed));
    // A plane placed without a state flies, long airborne, so its gear is up at once.
    if (!hasState || state < PLANE_NONE || state > PLANE_FLYING)
        state = PLANE_FLYING;
    StartInState(static_cast<PlaneStates>(state));
}

void MPlane::StartInState(PlaneStates state)
{
    m_State = state;
    m_PlaneFlown = state == PLANE_FLYING ? kPlaneFlownLong : 0.0f;
    m_PlaneLanded = false;
    m_PlaneWaterFill = 0.0f;
    UpdateStateParams(true);
}

void MPlane::PostInit()
{
    MVehicle::PostInit();
    UpdateNoseArt();
    UpdateVisibility();
    if (m_State == PLANE_NONE || m_State == PLANE_INSIDE)
        Deactivate(false);
    UpdateRunway(-1.0f);
}

void MPlane::FindControlSurfaces()
{
    // The model's notes name the surfaces; they reach the plane through its scene nodes, which
    // the render side provides. Without a model there are none.
}

void MPlane::FindWavePoints()
{
    m_WavePointEfx.clear();
    const MPlaneClass* t = GetPlaneClass();
    if (t == nullptr)
        return;
    for (const MPlaneClass::EfxItemClass& wave : t->BowWaves)
    {
        if (!wave.Efx)
            continue;
        Orn::tRefPtr<TvEfx> efx = TvEfx::Get(wave.Efx, nullptr, Orn::cMatrix4x4::Identity(), false, this);
        if (efx)
            m_WavePointEfx.push_back({efx, wave.Pos});
    }
}

void MPlane::AddControlSurface(MPlaneControlSurface* surface)
{
    if (surface == nullptr)
        return;
    const int g = static_cast<int>(surface->type);
    if (g < 0 || g >= kSurfaceGroups || m_NumSurfaces[g] >= kMaxSurfaces)
    {
        delete surface;
        return;
    }
    m_Surfaces[g][m_NumSurfaces[g]++] = surface;
}

// ---- kill chain ------------------------------------------------------------------------------

void MPlane::KillBots()
{
    if (m_PilotBot != nullptr)
    {
        if (s_PlaneLink.killPilotBot != nullptr)
            s_PlaneLink.killPilotBot(m_PilotBot);
        m_PilotBot = nullptr;
    }
    m_WeaponDirector = nullptr;
}

void MPlane::OnSetKill()
{
    m_FormationLocked = false;
    KillBots();
    MVehicle::OnSetKill();
}

void MPlane::OnSetDeadMeat()
{
    m_DeadEngineFireDelay = Orn::ThreadRandom::GetInRange(0, s_DeadEngineFireDelay[0], s_DeadEngineFireDelay[1]);
    MVehicle::OnSetDeadMeat();
    if (m_Squadron != nullptr && s_PlaneLink.squadronRemovePlane != nullptr)
        s_PlaneLink.squadronRemovePlane(m_Squadron, this);
    KillBots();
}

void MPlane::OnRealKill()
{
    RemoveFromShootingList();
    for (EfxItem& item : m_WavePointEfx)
        item.Efx = nullptr;
    for (EfxItem& item : m_EfxItems)
        item.Efx = nullptr;
    for (EfxItem& item : m_Contrails)
        item.Efx = nullptr;
    while (!m_EfxStack.empty())
        m_EfxStack.pop_back();
    MVehicle::OnRealKill();
}

void MPlane::EntityKilled(Sender* sender)
{
    MVehicle::EntityKilled(sender);
    auto* entity = dynamic_cast<SEntity*>(sender);
    if (entity == nullptr)
        return;
    const int multiState = s_PlaneLink.multiState != nullptr ? s_PlaneLink.multiState() : 0;
    const bool base = entity->mType == ET_AIRFIELD || (entity->mType == ET_MOTHERSHIP && multiState != 9);
    if (base && m_Squadron != nullptr && mActive && !mDeadMeat && !mKilled)
        UpdateRunway(-1.0f);
}

void MPlane::Disappear()
{
    m_Disappeared = true;
    m_PendingDisappear = true;
}

// ---- flight states ---------------------------------------------------------------------------

const char* MPlane::GetStateStr(PlaneStates state)
{
    switch (state)
    {
    case PLANE_NONE:
        return "N/A plane state";
    case PLANE_INSIDE:
        return "Inside";
    case PLANE_LOCKED:
        return "Locked";
    case PLANE_RUNWAY:
        return "Runway";
    case PLANE_RUNWAY_ON_PATH:
        return "Runway on Path";
    case PLANE_WATER:
        return "Water";
    case PLANE_FLYING:
        return "Flying";
    default:
        return "huh?";
    }
}

void MPlane::ChangeState(PlaneStates state, bool force)
{
    const bool client = NetworkMode() == 2;
    if (client && state == PLANE_RUNWAY && m_State == PLANE_LOCKED)
        return;
    if (!force && state == m_State)
        return;
    if (client)
    {
        if (state == PLANE_LAUNCH || (StateIsOutside(m_State) && StateIsOutside(state)))
            SetState(state);
        return;
    }
    MChangeStateCmdMsg msg;
    msg.mFrom = static_cast<uint8_t>(m_State);
    msg.mTo = static_cast<uint8_t>(state);
    SendCmd(msg, 7);
}

bool MPlane::SetState(PlaneStates state)
{
    if (state == PLANE_LOCKED)
        m_PwrInput = 0.0f;
    if (state == m_State)
        return false;
    const PlaneStates old = m_State;
    m_State = state;
    m_RunwaySearchTimer = -1.0f;
    const MPlaneClass* t = GetPlaneClass();
    switch (state)
    {
    case PLANE_LAUNCH:
        m_PwrInput = 1.0f;
        break;
    case PLANE_RUNWAY:
    case PLANE_RUNWAY_ON_PATH:
        if (t != nullptr && t->MinWaterSpd != 0.0f)
        {
            m_StateValue = 3;
            m_PlaneLanded = m_PlaneFlown > 5.0f;
        }
        break;
    case PLANE_WATER:
        m_PlaneLanded = false;
        m_PlaneWaterFill = 0.0f;
        break;
    case PLANE_FLYING:
        m_PlaneLanded = false;
        m_PlaneFlown = old == PLANE_LAUNCH || old == PLANE_RUNWAY ? 0.0f : kPlaneFlownLong;
        break;
    default:
        break;
    }
    UpdateStateParams(false);
    return true;
}

void MPlane::UpdateStateParams(bool immediate)
{
    const bool gearDown = !(m_State == PLANE_WATER || (m_State == PLANE_FLYING && m_PlaneFlown > 5.0f));
    const bool wingsOut = StateIsOutside(m_State);
    if (m_PartAnimator != nullptr)
    {
        if (immediate)
        {
            SetPlanePartNow(*m_PartAnimator, m_PartAnimator->gears, gearDown);
            SetPlanePartNow(*m_PartAnimator, m_PartAnimator->wings, wingsOut);
        }
        else
        {
            SetPlanePartTarget(*m_PartAnimator, m_PartAnimator->gears, gearDown);
            SetPlanePartTarget(*m_PartAnimator, m_PartAnimator->wings, wingsOut);
        }
    }
    const bool engines = m_EngineManager->type != nullptr;
    if (immediate && engines)
    {
        RefreshEngineView();
        m_EngineManager->reset(IsFlying());
    }
    if (!immediate && (m_State == PLANE_NONE || m_State == PLANE_INSIDE || m_State == PLANE_LOCKED))
    {
        m_PwrInput = 0.0f;
        m_Dynamics.mLocalVelocity = Orn::cVector3{0.0f, 0.0f, 0.0f};
        m_Dynamics.mLocalOmega = Orn::cVector3{0.0f, 0.0f, 0.0f};
        if (GetPlaneClass() != nullptr)
            m_Dynamics.UpdateWorldValues();
        if (engines)
        {
            RefreshEngineView();
            m_EngineManager->updateRotorSpeeds();
            m_EngineManager->calcMove(0.0f);
        }
    }
    if (m_State == PLANE_LAUNCH || m_State == PLANE_WATER || m_State == PLANE_FLYING)
        m_PlayerControllable = true;
    if (!(m_State > PLANE_INSIDE && mActive))
        UpdateVisibility();
}

void MPlane::ForceLowLevelStateChange(PlaneStates state, bool landed)
{
    m_PlaneLanded = landed;
    if (state == m_State)
        return;
    const PlaneStates old = m_State;
    m_RunwaySearchTimer = -1.0f;
    m_State = state;
    const bool wasFree = !StateIsBase(old);
    const bool isFree = !StateIsBase(state);
    if (wasFree && !isFree)
    {
        SEntity* base = s_PlaneLink.runwayBase != nullptr && m_CurrentRunway != nullptr
                            ? s_PlaneLink.runwayBase(m_CurrentRunway)
                            : nullptr;
        if (base == nullptr)
            return;
        AttachTo(base);
    }
    else if (!wasFree && isFree && mParent != nullptr)
    {
        AttachTo(nullptr);
    }
}

void MPlane::AttachTo(SEntity* base)
{
    // The world matrix does not move: the local one is re-expressed in the new parent's frame.
    const Orn::cMatrix4x4 world = ValidateWorld();
    if (GetPlaneClass() != nullptr)
        m_Dynamics.ChangeParent(base);
    mLocal = base != nullptr ? world * Orn::LinearInvert(base->ValidateWorld()) : world;
    InvalidateWorld();
    ActualizePrePhase();
    SetParent(base);
    InvalidateWorld();
    ActualizePrePhase();
    if (GetPlaneClass() != nullptr)
        m_Dynamics.CalcLocalValues();
}

void MPlane::AbortLanding()
{
    if (m_PlaneLanded)
        ChangeState(PLANE_RUNWAY, true);
}

void MPlane::ProceedInside()
{
    if (NetworkMode() == 2)
        ForceLowLevelStateChange(PLANE_INSIDE, m_PlaneLanded);
    SetState(PLANE_INSIDE);
}

void MPlane::ProceedLocked()
{
    if (NetworkMode() == 2)
        ForceLowLevelStateChange(PLANE_LOCKED, m_PlaneLanded);
    SetState(PLANE_LOCKED);
}

void MPlane::ProceedAbortLanding()
{
    if (NetworkMode() == 2 && m_State != PLANE_RUNWAY && m_State != PLANE_RUNWAY_ON_PATH)
        TouchDown();
    m_PlaneLanded = false;
    m_PlaneFlown = 0.0f;
    if (!m_OverRunway && m_State == PLANE_RUNWAY_ON_PATH)
        m_State = PLANE_RUNWAY;
}

void MPlane::ProceedFlying()
{
    if (NetworkMode() == 2)
    {
        if (!IsFlying())
            TakeOff(false);
    }
    else if ((m_State == PLANE_RUNWAY || m_State == PLANE_RUNWAY_ON_PATH) && m_CurrentRunway != nullptr &&
             s_PlaneLink.runwayRemovePlane != nullptr)
    {
        s_PlaneLink.runwayRemovePlane(m_CurrentRunway, this);
    }
    SetState(PLANE_FLYING);
}

void MPlane::ProceedTakeOff(bool onPath)
{
    if (StateIsBase(m_State))
    {
        ActualizePrePhase();
        UpdateRunway(-1.0f);
        if (m_CurrentRunway == nullptr)
        {
            SetFailure("explosion", nullptr);
            return;
        }
    }
    SetState(onPath ? PLANE_RUNWAY_ON_PATH : PLANE_RUNWAY);
    m_YawInput = m_PitchInput = m_RollInput = m_PwrInput = 0.0f;
    m_AirBrakeInput = 1.0f;
    if (mKilled || NetworkMode() == 2)
        return;
    if (m_CurrentRunway == nullptr)
    {
        SetFailure("explosion", nullptr);
        return;
    }
    if (s_PlaneLink.runwayAddPlane != nullptr)
        s_PlaneLink.runwayAddPlane(m_CurrentRunway, this);
    m_Dynamics.mOmega = Orn::cVector3{0.0f, 0.0f, 0.0f};
    if (GetPlaneClass() != nullptr)
        m_Dynamics.CalcLocalValues();
}

void MPlane::ProceedTouchDown()
{
    const int owner = static_cast<int>(mRoleOwner[1]);
    const bool computer = owner == 8 || (s_PlaneLink.playerIsAI != nullptr && s_PlaneLink.playerIsAI(owner));
    if (s_PlaneLink.reportLanding != nullptr)
        s_PlaneLink.reportLanding(*this, computer ? 4 : 0);
    if (NetworkMode() == 2)
    {
        if (m_State != PLANE_RUNWAY && m_State != PLANE_RUNWAY_ON_PATH)
            TouchDown();
        SetState(PLANE_RUNWAY);
        return;
    }
    SetState(PLANE_RUNWAY);
    if (m_CurrentRunway != nullptr && s_PlaneLink.runwayAddPlane != nullptr)
        s_PlaneLink.runwayAddPlane(m_CurrentRunway, this);
    if (computer)
        return;
    OnPlayerTouchDown();
}

void MPlane::ProceedChangeState(const MChangeStateCmdMsg& msg)
{
    switch (msg.mTo)
    {
    case PLANE_INSIDE:
        ProceedInside();
        break;
    case PLANE_LOCKED:
        ProceedLocked();
        break;
    case PLANE_RUNWAY:
    case PLANE_RUNWAY_ON_PATH:
        if (msg.mFrom == PLANE_FLYING)
            ProceedTouchDown();
        else if (m_State == PLANE_RUNWAY || m_State == PLANE_RUNWAY_ON_PATH)
            ProceedAbortLanding();
        else
            ProceedTakeOff(msg.mTo == PLANE_RUNWAY_ON_PATH);
        break;
    case PLANE_WATER:
        if (NetworkMode() == 2)
            ForceLowLevelStateChange(PLANE_WATER, false);
        SetState(PLANE_WATER);
        break;
    case PLANE_FLYING:
        ProceedFlying();
        break;
    default:
        break;
    }
}

// ---- frame and tick bookkeeping -----------------------------------------------------------

void MPlane::ActualizePrePhase()
{
    const Orn::cMatrix4x4 parent = mParent != nullptr ? mParent->ValidateWorld() : Orn::cMatrix4x4::Identity();
    m_PreWorld = mParent != nullptr ? m_PreLocal * parent : m_PreLocal;
    m_PrePos = m_PreWorld.GetTranslation();
    m_PreLocal = mLocal;
    MVehicle::ActualizePrePhase();
}

void MPlane::SetLocal(const Orn::cMatrix4x4& local)
{
    MVehicle::SetLocal(local);
    m_PreLocal = local;
    InvalidateWorld();
    ActualizePrePhase();
}

void MPlane::CalcPosParams(float dt)
{
    const Orn::cMatrix4x4& w = ValidateWorld();
    const Orn::cVector3 z = w.GetRow(2);
    const float oldPitch = m_Pitch;
    const float oldBank = m_Bank;
    const float oldHeading = m_Heading;
    m_Pitch = std::atan2(z.y, std::sqrt(z.x * z.x + z.z * z.z));
    Orn::cVector3 axis = z.Cross(Orn::cVector3{0.0f, 1.0f, 0.0f});
    if (axis.LengthSq() > 1e-10f && axis.Length() > 0.001f)
    {
        axis = axis * (1.0f / axis.Length());
        // The frame turned about the axis until the nose is level: about Z x up a positive
        // angle lifts the nose, so the turn is by minus the pitch.
        const float c = std::cos(m_Pitch);
        const float s = -std::sin(m_Pitch);
        auto rotate = [&axis, c, s](const Orn::cVector3& v) {
            return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0f - c));
        };
        const Orn::cVector3 levelZ = rotate(z);
        const Orn::cVector3 levelY = rotate(w.GetRow(1));
        const float h = std::atan2(levelZ.z, levelZ.x);
        m_Bank = std::atan2(std::cos(h) * levelY.z - std::sin(h) * levelY.x, levelY.y);
        m_Heading = AngleSub(1.5707964f, h);
        if (dt > 0.0f)
        {
            const float d = AngleSub(m_Heading, oldHeading);
            if (std::fabs(d) < 0.5f)
                m_HeadingRate = d / dt;
        }
    }
    if (dt > 0.0f)
    {
        m_PitchRate = AngleSub(m_Pitch, oldPitch) / dt;
        m_BankRate = AngleSub(m_Bank, oldBank) / dt;
    }
    auto climb = [](const Orn::cVector3& v, float& angle) {
        if (!(v.LengthSq() > 1e-10f && v.Length() > 0.1f))
            return false;
        const float flat = v.x * v.x + v.z * v.z;
        angle = std::atan2(v.y, flat > 1e-10f ? std::sqrt(flat) : 0.0f);
        return true;
    };
    const float oldClimb = m_ClimbAngle;
    const float oldClimb2 = m_ClimbAngle2;
    if (climb(m_Dynamics.mVelocity, m_ClimbAngle))
    {
        climb(m_Dynamics.mSmoothVelocity, m_ClimbAngle2);
        if (dt > 0.0f)
        {
            m_ClimbAngleRate = AngleSub(m_ClimbAngle, oldClimb) / dt;
            m_ClimbAngle2Rate = AngleSub(m_ClimbAngle2, oldClimb2) / dt;
        }
    }
}

void MPlane::SetFrameData()
{
    FrameData& f = m_FrameData[TvExtrapolated::DataWriteIndex & 1];
    f.BayDoorOpen = m_PartAnimator != nullptr &&
                    (!m_PartAnimator->bayDoor.enabled || m_PartAnimator->bayDoor.current == 1.0f);
    f.HasBombs = IsA(ET_KAMIKAZEPLANE) || PlatformHas(ET_BOMB, false) >= 0;
    f.FormationLocked = m_FormationLocked;
    f.WingmanLag = GetWingmanLag();
    f.OrdnanceBehindBayDoor = HasOrdnanceBehindBayDoor();
}

const MPlane::FrameData& MPlane::ReadFrame() const
{
    return m_FrameData[TvExtrapolated::DataReadIndex & 1];
}

void MPlane::PlaceToScene()
{
    const MPlaneClass* t = GetPlaneClass();
    if (m_State == PLANE_LAUNCH)
    {
        InvalidateWorld();
        SetVelocity(0.0f);
        UpdateVisibility();
        return;
    }
    if (t != nullptr && (mLocal.GetTranslation().y >= t->m_Height - 0.5f || t->MinWaterSpd != 0.0f))
    {
        StartInState(PLANE_FLYING);
        SetVelocity(t->TravelSpeed);
    }
    else
    {
        StartInState(PLANE_WATER);
        Orn::cVector3 p = mLocal.GetTranslation();
        const float wave = WaveHeightAt(p.x, p.z);
        p.y = wave + (t != nullptr ? t->SwimHeight : 0.0f);
        mLocal.SetRow(3, p);
        SetVelocity(0.0f);
    }
    InvalidateWorld();
    if (t != nullptr)
        m_Dynamics.Init();
    UpdateVisibility();
}

void MPlane::Move(float dt)
{
    MVehicle::Move(dt);
    if (m_DamageSmoke != nullptr)
    {
        const float maxHp = GetMaxHP();
        m_DamageSmoke->Move(dt, maxHp > 0.0f ? 1.0f - GetHP() / maxHp : 0.0f);
    }
    if (!m_PlayerControllable && (IsFlying() || m_State == PLANE_WATER))
        m_PlayerControllable = true;
    if (m_PartAnimator != nullptr)
        m_PartAnimator->UpdateAnimFrame();
    if (m_FormationLocked)
        return;
    const MPlaneClass* t = GetPlaneClass();
    if (m_PartAnimator != nullptr)
    {
        const bool wantDoor = (m_BayDoorTrgState || m_Bombing || m_NumBombsTriggered != 0) &&
                              ReadFrame().OrdnanceBehindBayDoor;
        SetPlanePartTarget(*m_PartAnimator, m_PartAnimator->bayDoor, wantDoor);
        const bool water = m_State == PLANE_WATER && t != nullptr && t->MinWaterSpd != 0.0f;
        if (IsFlying() || water)
            SetPlanePartTarget(*m_PartAnimator, m_PartAnimator->gears, m_GearDownWanted);
        else
        {
            m_GearDownWanted = true;
            SetPlanePartNow(*m_PartAnimator, m_PartAnimator->gears, true);
        }
    }
    SetWingTipEffect(dt);
    if (ValidateWorld().GetTranslation().y < 30.0f)
        MoveEmits();
    else
        m_HighAltitude = true;
}

void MPlane::MoveExtrapolate(float dt)
{
    if (!mActive)
    {
        InvalidateWorld();
        return;
    }
    if (mMovieControlled)
    {
        m_AirBrakeInput = 0.0f;
        m_PitchInput = m_MovieHandler.Pitch.Value;
        m_PwrInput = m_MovieHandler.Power.Value;
        m_RollInput = m_MovieHandler.Roll.Value;
        m_YawInput = m_MovieHandler.Yaw.Value;
        m_GunFire = m_ScriptedGunFire > 0;
    }
    if (m_NearCamera)
    {
        const float inputs[kSurfaceGroups] = {-m_RollInput, m_RollInput, -m_PitchInput, m_YawInput};
        for (int g = 0; g < kSurfaceGroups; ++g)
            for (int i = 0; i < m_NumSurfaces[g]; ++i)
                m_Surfaces[g][i]->SetControl(inputs[g]);
    }
    if (m_State >= PLANE_LOCKED && m_EngineManager->type != nullptr)
    {
        m_EngineManager->extrapolate(dt);
        m_EngineManager->updateVisibility();
    }
    if (GetPlaneClass() != nullptr)
    {
        if (m_FormationLocked)
            m_Dynamics.DummyExtrapolate(dt);
        else
            m_Dynamics.Extrapolate(dt);
    }
    InvalidateWorld();
}

// ---- controls --------------------------------------------------------------------------------

float MPlane::QuantiseAxis(float value)
{
    if (!std::isfinite(value))
        value = 0.0f;
    const double scaled = static_cast<double>(value) * 127.0 + 128.5;
    if (scaled > 255.0)
        return 1.0f;
    const int n = static_cast<int>(scaled);
    if (n > 254)
        return 1.0f;
    if (n <= 1)
        return -1.0f;
    return static_cast<float>(n - 128) * 0.007874016f;
}

void MPlane::SetPlayerControls(const sControl& controls)
{
    m_PendingControls = controls;
    m_PendingControlsSet = true;
}

void MPlane::SetControls(const sControl& c)
{
    m_YawInput = QuantiseAxis(c.yaw);
    m_PitchInput = QuantiseAxis(c.pitch);
    m_RollInput = QuantiseAxis(c.roll);
    if (IsA(ET_KAMIKAZEPLANE) && !m_PilotFiredGun)
    {
        // A rocket-like kamikaze: power only while its turbo runs.
        if (c.turbo != 0)
            m_TurboActive = m_TurboCharge > 0.0f;
        else if (m_TurboCharge <= 0.0f)
            m_TurboActive = false;
        m_PwrInput = m_TurboActive ? 1.0f : 0.0f;
    }
    else if (c.turbo != 0)
    {
        m_TurboActive = m_TurboCharge > 0.0f && !m_TurboExhausted;
        m_PwrInput = 1.0f;
    }
    else
    {
        m_TurboExhausted = false;
        m_TurboActive = false;
        m_PwrInput = QuantiseAxis(c.power);
    }
    m_AirBrakeInput = QuantiseAxis(c.airBrake);
    m_GunFire = c.fire != 0 && !mDeadMeat;
    m_TurboInput = c.wingManTurbo != 0;
    if (mMovieControlled)
    {
        m_AirBrakeInput = 0.0f;
        m_PitchInput = m_MovieHandler.Pitch.Value;
        m_PwrInput = m_MovieHandler.Power.Value;
        m_RollInput = m_MovieHandler.Roll.Value;
        m_YawInput = m_MovieHandler.Yaw.Value;
    }
}

float MPlane::ControlLimit() const
{
    float limit = 1.0f;
    const MPlaneClass* t = GetPlaneClass();
    const int p = PlatformHas(ET_BOMB, false);
    if (p >= 0 && t != nullptr && s_PlaneLink.platformOrdnancePercent != nullptr)
    {
        const float percent = s_PlaneLink.platformOrdnancePercent(m_BombPlatforms[p]);
        const float l = t->BombControlLimit;
        const float c = 1.0f + (l - 1.0f) * 1.25f * percent;
        limit = std::clamp(c, std::min(1.0f, l), std::max(1.0f, l));
    }
    if (m_TurboF && t != nullptr)
        limit *= t->TurboControlLimit;
    return limit;
}

void MPlane::SetIdealVelocity(const Orn::cVector3& direction, float speed)
{
    Orn::cVector3 d = direction;
    const float length = d.Length();
    d = length > 0.0f ? d * (1.0f / length) : Orn::cVector3{0.0f, 0.0f, 0.0f};
    if (std::fabs(d.x) + std::fabs(d.z) > 0.1f)
    {
        float wanted = 1.5707964f - std::atan2(d.z, d.x);
        if (wanted < 0.0f)
            wanted += 6.2831855f;
        const float e = std::fabs(AngleSub(wanted, GetHeading()));
        speed *= std::clamp(1.0f - (e - 0.2617994f) * 0.76394373f, 0.4f, 1.0f);
    }
    m_IdealSpeed = speed;
    if (GetPlaneClass() != nullptr)
        m_Dynamics.SetIdealVelocityDir(d, speed);
}

void MPlane::SetPlayerControllable(bool on)
{
    if (on && !m_PlayerControllable)
        m_PwrInput = IsFlying() ? 1.0f : 0.0f;
    m_PlayerControllable = on;
}

bool MPlane::IsControllable() const
{
    if (!m_PlayerControllable || m_LaunchTimer > 0.0f)
        return false;
    if (m_PartAnimator != nullptr && m_PartAnimator->wings.enabled && m_PartAnimator->wings.current != 1.0f)
        return false;
    if (m_Squadron != nullptr && s_PlaneLink.squadronLanded != nullptr && s_PlaneLink.squadronLanded(m_Squadron))
        return false;
    const bool state = m_State == PLANE_LAUNCH || m_State == PLANE_WATER || m_State == PLANE_FLYING ||
                       (m_State == PLANE_RUNWAY && !m_PlaneLanded);
    return state && !mDeadMeat;
}

float MPlane::GetWingmanLag() const
{
    if (mKilled || mDeadMeat || m_Squadron == nullptr || m_FormationIndex == 0 || m_PilotBot == nullptr)
        return -1.0f;
    if (!IsFlying())
        return 0.0f;
    return s_PlaneLink.pilotWingmanLag != nullptr ? s_PlaneLink.pilotWingmanLag(m_PilotBot) : 0.0f;
}

void MPlane::SetBotSkillLevel(MSkillLevel level)
{
    MVehicle::SetBotSkillLevel(level);
}

// ---- gear and wings ----------------------------------------------------------------------------

bool MPlane::AreGearsDown() const
{
    return m_PartAnimator == nullptr || !m_PartAnimator->gears.enabled || m_PartAnimator->gears.current == 1.0f;
}

bool MPlane::AreWingsUnfolded() const
{
    return m_PartAnimator == nullptr || !m_PartAnimator->wings.enabled || m_PartAnimator->wings.current == 1.0f;
}

bool MPlane::AreWingsFolded() const
{
    return m_PartAnimator == nullptr || !m_PartAnimator->wings.enabled || m_PartAnimator->wings.current == 0.0f;
}

void MPlane::SetWingsUnfolded()
{
    if (m_PartAnimator != nullptr)
        SetPlanePartTarget(*m_PartAnimator, m_PartAnimator->wings, true);
}

void MPlane::ForceWingsFolded()
{
    if (m_PartAnimator != nullptr)
        SetPlanePartNow(*m_PartAnimator, m_PartAnimator->wings, false);
}

void MPlane::SetGears(int mode, bool apply)
{
    m_GearMode = mode;
    if (!apply || mode == 0)
        return;
    m_GearDownWanted = mode == 1;
    if (m_PartAnimator != nullptr)
        SetPlanePartNow(*m_PartAnimator, m_PartAnimator->gears, m_GearDownWanted);
}

// ---- runways -----------------------------------------------------------------------------------

void MPlane::SetCurrentRunway(MRunway* runway)
{
    if (runway == m_CurrentRunway)
        return;
    m_CurrentRunway = runway;
}

void MPlane::UpdateRunway(float dt)
{
    if (dt > 0.5f)
        dt = 0.5f;
    if (dt < 0.0f)
        m_RunwaySearchTimer = -1.0f;
    else
        m_RunwaySearchTimer -= dt;
    if (m_RunwaySearchTimer < 0.0f && mActive && !mKilled && !mDeadMeat)
    {
        float distance = 0.0f;
        MRunway* found = s_PlaneLink.findRunway != nullptr
                             ? s_PlaneLink.findRunway(*this, IsFlying() || m_State == PLANE_WATER, distance)
                             : nullptr;
        SetCurrentRunway(found);
        if (found == nullptr)
        {
            m_OverRunway = false;
            m_RunwayNear = false;
            m_RunwayHeight = 999.0f;
        }
        else
        {
            m_RunwayNear = distance < 1000.0f;
        }
        const int gameState = s_PlaneLink.gameState != nullptr ? s_PlaneLink.gameState() : 13;
        const MPlaneClass* t = GetPlaneClass();
        if (gameState == 13)
        {
            m_GearDownWanted = false;
            if (t != nullptr && t->MinWaterSpd != 0.0f && m_State != PLANE_WATER)
            {
                if (m_GearMode != 0)
                    m_GearDownWanted = m_GearMode == 1;
                else if (m_State != PLANE_FLYING || m_PlaneFlown <= t->GearsPullTime)
                    m_GearDownWanted = true;
                else
                    m_GearDownWanted = s_PlaneLink.approachGear != nullptr && s_PlaneLink.approachGear(*this);
            }
        }
        m_RunwaySearchTimer = found != nullptr ? (distance - 200.0f) * 0.004f : 0.0f;
        if (found == nullptr)
            m_RunwaySearchTimer = -1.0f;
    }
    Orn::cMatrix4x4 toLocal;
    float width = 0.0f;
    float length = 0.0f;
    if (m_RunwayNear && m_CurrentRunway != nullptr && s_PlaneLink.runwayFrame != nullptr &&
        s_PlaneLink.runwayFrame(m_CurrentRunway, toLocal, width, length))
    {
        const Orn::cVector3 p = toLocal.TransformPoint(ValidateWorld().GetTranslation());
        m_RunwayHeight = p.y;
        m_OverRunway = std::fabs(p.x) < 0.5f * width && std::fabs(p.z) < 0.5f * length;
    }
    else
    {
        m_RunwayNear = false;
        m_OverRunway = false;
        m_RunwayHeight = 1000.0f;
    }
}

bool MPlane::IsLiftedOff() const
{
    return IsFlying() || m_State == PLANE_WATER || (m_State == PLANE_RUNWAY && m_OverRunway);
}

void MPlane::SetOnPath()
{
    // Only a plane on the runway goes onto a taxi path.
    if (m_State == PLANE_RUNWAY)
        SetState(PLANE_RUNWAY_ON_PATH);
}

void MPlane::ClearPath()
{
    if (m_State == PLANE_RUNWAY_ON_PATH)
        SetState(PLANE_RUNWAY);
}

void MPlane::TakeOff(bool alignVelocity)
{
    if (m_ApplyingSync)
        return;
    if (mParent != nullptr)
    {
        AttachTo(nullptr);
        if (alignVelocity && GetPlaneClass() != nullptr)
        {
            Orn::cVector3 v = m_Dynamics.mVelocity;
            const float speed = v.Length();
            v = speed > 0.0f ? v * (1.0f / speed) : Orn::cVector3{0.0f, 0.0f, 0.0f};
            m_Dynamics.SetIdealVelocityDir(v, 0.8f);
        }
    }
    ChangeState(PLANE_FLYING, false);
}

void MPlane::TouchDown()
{
    const MPlaneClass* t = GetPlaneClass();
    if (m_ApplyingSync || t == nullptr || t->MinWaterSpd == 0.0f || m_CurrentRunway == nullptr || !AreGearsDown())
        return;
    SEntity* base = s_PlaneLink.runwayBase != nullptr ? s_PlaneLink.runwayBase(m_CurrentRunway) : nullptr;
    if (base == nullptr || base == mParent)
        return;
    AttachTo(base);
    if (base->mType == ET_MOTHERSHIP)
    {
        const Orn::cVector3 v = m_Dynamics.mVelocity;
        float along = 0.0f;
        float headingError = 0.0f;
        float touchLength = 0.0f;
        if (std::sqrt(v.x * v.x + v.z * v.z) > 3.3333335f && s_PlaneLink.touchDownPoint != nullptr &&
            s_PlaneLink.touchDownPoint(*this, m_CurrentRunway, along, headingError, touchLength) &&
            std::fabs(headingError) < 1.0471976f && along < 2.8f * touchLength)
            m_Dynamics.SetWireRopeStrength(WireRopeStrength(along));
    }
    ChangeState(PLANE_RUNWAY, false);
}

float MPlane::WireRopeStrength(float distance)
{
    const float d = distance - 2.0f;
    if (d < 1.0f)
        return 0.5f;
    if (d > 16.0f)
        return 8.0f;
    return 0.5f * d;
}

void MPlane::OnPlayerTouchDown()
{
    // The player's plane goes back to its computer pilot, which lands the squadron.
    if (m_PilotBot != nullptr && m_Squadron != nullptr && s_PlaneLink.squadronLand != nullptr)
        s_PlaneLink.squadronLand(m_Squadron, m_CurrentRunway);
    DoRoleCmd(2, 0);
    MResumeAIControlCmdMsg msg;
    SendCmd(msg, 0);
}

bool MPlane::IsOnTakingOff() const
{
    if (m_State != PLANE_RUNWAY || !m_OverRunway || m_CurrentRunway == nullptr || s_PlaneLink.runwayBase == nullptr)
        return false;
    SEntity* base = s_PlaneLink.runwayBase(m_CurrentRunway);
    Orn::cMatrix4x4 toLocal;
    float width = 0.0f;
    float length = 0.0f;
    if (base == nullptr || s_PlaneLink.runwayFrame == nullptr ||
        !s_PlaneLink.runwayFrame(m_CurrentRunway, toLocal, width, length))
        return false;
    const float z = toLocal.TransformPoint(ValidateWorld().GetTranslation()).z;
    return z > (base->IsA(ET_SHIP) ? 40.0f : 80.0f);
}

float MPlane::GetLandingCircleRadius() const
{
    const MPlaneClass* t = GetPlaneClass();
    if (t == nullptr)
        return 0.0f;
    const PlaneGlobalsRecord::sLanding& landing = PlaneGlobals::Instance().Landing;
    float mul = landing.CircleMultiplierMin;
    if (IsA(ET_LEVELBOMBER))
        mul = landing.CircleMultiplierMax;
    else if (IsA(ET_DIVEBOMBER) || IsA(ET_RECONPLANE) || IsA(ET_TORPEDOBOMBER))
        mul = 0.6f * landing.CircleMultiplierMin + 0.4f * landing.CircleMultiplierMax;
    return mul * t->TurnCircleRadius;
}

void MPlane::MoveExit(float dt)
{
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (mKilled || s_PlaneLink.playArea == nullptr || !s_PlaneLink.playArea(rect))
        return;
    const PlaneGlobalsRecord::sRetreat& retreat = PlaneGlobals::Instance().Retreat;
    const Orn::cVector3 p = ValidateWorld().GetTranslation();
    const bool inside = p.x >= rect[0] && p.x <= rect[2] && p.z >= rect[1] && p.z <= rect[3];
    const bool staying = m_Squadron != nullptr && s_PlaneLink.squadronSeemsToRetreat != nullptr &&
                         !s_PlaneLink.squadronSeemsToRetreat(m_Squadron);
    if (inside || staying)
    {
        m_ExitState = 1;
        m_ExitTimer = retreat.ExitTime;
        return;
    }
    m_ExitTimer -= dt;
    const float m = retreat.ExitDist;
    const bool beyond = p.x < rect[0] - m || p.x > rect[2] + m || p.z < rect[1] - m || p.z > rect[3] + m;
    int next = 2;
    if (beyond || m_ExitTimer < 0.0f)
    {
        next = 3;
        m_ExitTimer = -1.0f;
    }
    if (m_SquadronIndex == 0 && m_ExitState == 1 && s_PlaneLink.reportExitZone != nullptr)
        s_PlaneLink.reportExitZone(*this);
    m_ExitState = next;
    if (m_ExitTimer < 0.0f && m_Squadron != nullptr && s_PlaneLink.squadronTryExit != nullptr)
        s_PlaneLink.squadronTryExit(m_Squadron, this);
}

void MPlane::HandleExit(int party)
{
    if (m_Squadron != nullptr && s_PlaneLink.squadronHandlePlaneExit != nullptr)
        s_PlaneLink.squadronHandlePlaneExit(m_Squadron, this, party);
}

void MPlane::Appear(MAirBase* airBase)
{
    Orn::cMatrix4x4 local = Orn::cMatrix4x4::Identity();
    SEntity* base = nullptr;
    MRunway* runway = nullptr;
    if (airBase == nullptr || s_PlaneLink.appearAt == nullptr || !s_PlaneLink.appearAt(airBase, *this, local, base, runway) ||
        base == nullptr)
        return;
    const MPlaneClass* t = GetPlaneClass();
    if (t != nullptr)
        m_Dynamics.Init();
    // The nose tilted up by the ground pitch, the frame made orthonormal again.
    const float pitch = t != nullptr ? t->GroundPitch : 0.0f;
    Orn::cVector3 forward = local.GetRow(2);
    const float flat = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    const float scale = flat > 0.0f ? std::cos(pitch) / flat : 0.0f;
    forward = Orn::cVector3{forward.x * scale, std::sin(pitch), forward.z * scale};
    local.SetRow(2, forward);
    NormalMatrix_zy(local);
    Orn::cVector3 p = local.GetTranslation();
    p.y += t != nullptr ? t->WheelHeight : 0.0f;
    if (m_PartAnimator == nullptr)
        m_PartAnimator = new MPlanePartAnimator();
    if (base->mType == ET_AIRFIELD)
    {
        m_CollisionGraceTime = 5.0f;
        const float side = static_cast<float>(std::max(m_SquadronIndex, 0));
        p.x += p.x >= 0.0f ? side : -side;
        SetPlanePartNow(*m_PartAnimator, m_PartAnimator->wings, true);
    }
    else
    {
        m_CollisionGraceTime = 3.0f;
        SetPlanePartNow(*m_PartAnimator, m_PartAnimator->wings, false);
    }
    local.SetRow(3, p);
    SetPlanePartNow(*m_PartAnimator, m_PartAnimator->gears, true);
    mLocal = local;
    SetParent(base);
    ActualizePrePhase();
    InvalidateWorld();
    if (m_EngineManager->type != nullptr)
    {
        RefreshEngineView();
        m_EngineManager->reset(false);
    }
    CalcPosParams(0.0f);
    SetCurrentRunway(runway);
    UpdateRunway(-1.0f);
    if (m_CurrentRunway == nullptr)
        m_CurrentRunway = runway;
    SetState(PLANE_LOCKED);
    m_Dynamics.mVelocity = Orn::cVector3{0.0f, 0.0f, 0.0f};
    m_Dynamics.mOmega = Orn::cVector3{0.0f, 0.0f, 0.0f};
    if (t != nullptr)
        m_Dynamics.CalcLocalValues();
    UpdateVisibility();
}

// ---- save record -------------------------------------------------------------------------------

void MPlane::Save(SaveInterface& s)
{
    MVehicle::Save(s);
    s.PushTable("_plane");
    s.SaveValue("originalEquipmentIndex", m_OriginalEquipmentIndex);
    s.SaveValue("forcedDrop", m_ForcedDrop);
    {
        SaveInterfaceSubTable bullet = s.CreateTable("_bulletBase");
        MBulletBase::Save(bullet);
    }
    if (m_Squadron != nullptr)
    {
        const uint16_t id = s_PlaneLink.squadronId != nullptr ? s_PlaneLink.squadronId(m_Squadron) : 0;
        s.SaveValue("squadron", ScriptValue::Entity(id));
        s.SaveValue("formationIndex", m_FormationIndex);
        s.SaveValue("squadronIndex", m_SquadronIndex);
    }
    s.PushTable("control");
    s.SaveValue("pwrInput", m_PwrInput);
    s.SaveValue("yawInput", m_YawInput);
    s.SaveValue("rollInput", m_RollInput);
    s.SaveValue("pitchInput", m_PitchInput);
    s.SaveValue("airBrakeInput", m_AirBrakeInput);
    s.SaveValue("gunFire", m_GunFire);
    s.SaveValue("turboInput", m_TurboInput);
    s.ExitTable();
    s.PushTable("dynamics");
    m_Dynamics.Save(s);
    s.ExitTable();
    s.PushTable("ctrlParams");
    s.SaveValue("rollF", m_RollF);
    s.SaveValue("yawF", m_YawF);
    s.SaveValue("airBrakeF", m_AirBrakeF);
    s.SaveValue("pwrF", m_PwrF);
    s.SaveValue("pitchF", m_PitchF);
    s.ExitTable();
    s.PushTable("controlFactors");
    static const char* const kFactorKeys[7] = {"rollFactor", "pitchFactor", "pwrFactor", "engFactor0",
                                               "engFactor1", "engFactor2",  "engFactor3"};
    for (int i = 0; i < 7; ++i)
        s.SaveValue(kFactorKeys[i], m_ControlFactors[i]);
    s.ExitTable();
    s.PushTable("controlShake");
    s.SaveValue("rollShake", m_ControlShakes[0]);
    s.SaveValue("pitchShake", m_ControlShakes[1]);
    s.SaveValue("pwrShake", m_ControlShakes[2]);
    s.ExitTable();
    s.SaveValue("bombing", m_Bombing);
    s.SaveValue("bombDelay", m_BombDelay);
    s.SaveValue("playerControllable", m_PlayerControllable);
    s.SaveValue("numBombsTriggered", m_NumBombsTriggered);
    s.SaveValue("lastGunState", m_LastGunState);
    s.SaveValue("shootingListIn", m_InShootingList);
    s.PushTable("failures");
    s.SaveValue(0, m_Spinning);
    s.SaveValue(1, m_RightWingLost);
    s.SaveValue(2, m_LeftWingLost);
    s.SaveValue(3, m_PowerLost);
    s.ExitTable();
    s.SaveValue("someFailure", m_Crashing);
    s.SaveValue("planestate", static_cast<int>(m_State));
    s.SaveValue("planeflown", m_PlaneFlown);
    s.SaveValue("planelanded", m_PlaneLanded);
    s.SaveValue("planewaterfill", m_PlaneWaterFill);
    s.SaveValue("gearsState", m_GearMode);
    {
        SaveInterfaceSubTable anims = s.CreateTable("partAnims");
        SavePartAnims(anims);
    }
    s.SaveValue("aiBayDoorState", m_AiBayDoorState);
    s.SaveValue("bayDoorTrgState", m_BayDoorTrgState);
    {
        SaveInterfaceSubTable rotors = s.CreateTable("rotorManager");
        m_EngineManager->save(rotors);
    }
    s.ExitTable();
}

void MPlane::SavePartAnims(SaveInterface& s) const
{
    if (m_PartAnimator == nullptr)
        return;
    const struct
    {
        const char* key;
        const MPlanePartAnimator::Part& part;
    } parts[] = {{"gears", m_PartAnimator->gears}, {"wings", m_PartAnimator->wings}, {"baydoor", m_PartAnimator->bayDoor}};
    for (const auto& p : parts)
    {
        s.PushTable(p.key);
        s.SaveValue("targst", p.part.target);
        s.SaveValue("curst", p.part.current);
        s.ExitTable();
    }
}

void MPlane::LoadPlaneRecord(LoadInterface& l)
{
    if (!l.EnterTable("_plane"))
        return;
    auto finite = [](float& v, float def) {
        if (!std::isfinite(v))
            v = def;
    };
    l.LoadValue("originalEquipmentIndex", m_OriginalEquipmentIndex);
    l.LoadValue("forcedDrop", m_ForcedDrop);
    if (l.EnterTable("_bulletBase"))
    {
        MBulletBase::Init(l);
        l.ExitTable();
    }
    if (l.KeyExists("squadron"))
    {
        SGameEntity* squadron = nullptr;
        l.LoadEntity("squadron", squadron);
        m_Squadron = squadron != nullptr && s_PlaneLink.squadronById != nullptr ? s_PlaneLink.squadronById(squadron->mId)
                                                                                : nullptr;
        l.LoadValue("formationIndex", m_FormationIndex);
        l.LoadValue("squadronIndex", m_SquadronIndex);
        // A wing index names one of five places; anything else is none.
        if (m_SquadronIndex < -1 || m_SquadronIndex > 4)
            m_SquadronIndex = -1;
    }
    else
    {
        m_Squadron = nullptr;
    }
    if (l.EnterTable("control"))
    {
        l.LoadValue("pwrInput", m_PwrInput);
        l.LoadValue("yawInput", m_YawInput);
        l.LoadValue("rollInput", m_RollInput);
        l.LoadValue("pitchInput", m_PitchInput);
        l.LoadValue("airBrakeInput", m_AirBrakeInput);
        l.LoadValue("gunFire", m_GunFire);
        l.LoadValue("turboInput", m_TurboInput);
        l.ExitTable();
    }
    if (l.EnterTable("dynamics"))
    {
        if (GetPlaneClass() != nullptr)
            m_Dynamics.Init(l);
        l.ExitTable();
    }
    if (l.EnterTable("ctrlParams"))
    {
        l.LoadValue("rollF", m_RollF);
        l.LoadValue("yawF", m_YawF);
        l.LoadValue("airBrakeF", m_AirBrakeF);
        l.LoadValue("pwrF", m_PwrF);
        l.LoadValue("pitchF", m_PitchF);
        l.ExitTable();
    }
    if (l.EnterTable("controlFactors"))
    {
        static const char* const kFactorKeys[7] = {"rollFactor", "pitchFactor", "pwrFactor", "engFactor0",
                                                   "engFactor1", "engFactor2",  "engFactor3"};
        for (int i = 0; i < 7; ++i)
        {
            l.LoadValue(kFactorKeys[i], m_ControlFactors[i]);
            finite(m_ControlFactors[i], 1.0f);
        }
        l.ExitTable();
    }
    if (l.EnterTable("controlShake"))
    {
        l.LoadValue("rollShake", m_ControlShakes[0]);
        l.LoadValue("pitchShake", m_ControlShakes[1]);
        l.LoadValue("pwrShake", m_ControlShakes[2]);
        l.ExitTable();
    }
    UpdateRunway(-1.0f);
    l.LoadValue("bombing", m_Bombing);
    l.LoadValue("bombDelay", m_BombDelay);
    l.LoadValue("playerControllable", m_PlayerControllable);
    l.LoadValue("numBombsTriggered", m_NumBombsTriggered);
    l.LoadValue("lastGunState", m_LastGunState);
    bool inList = false;
    l.LoadValue("shootingListIn", inList);
    if (inList && !m_InShootingList)
        AddToShootingList();
    if (l.EnterTable("failures"))
    {
        l.LoadValue(0, m_Spinning);
        l.LoadValue(1, m_RightWingLost);
        l.LoadValue(2, m_LeftWingLost);
        l.LoadValue(3, m_PowerLost);
        l.ExitTable();
    }
    l.LoadValue("someFailure", m_Crashing);
    int state = m_State;
    l.LoadValue("planestate", state);
    // A state outside the table is a damaged save: the plane flies.
    StartInState(state >= PLANE_NONE && state <= PLANE_FLYING ? static_cast<PlaneStates>(state) : PLANE_FLYING);
    l.LoadValue("planeflown", m_PlaneFlown);
    l.LoadValue("planelanded", m_PlaneLanded);
    l.LoadValue("planewaterfill", m_PlaneWaterFill);
    finite(m_PlaneFlown, 0.0f);
    finite(m_PlaneWaterFill, 0.0f);
    finite(m_BombDelay, 0.0f);
    CalcPosParams(0.0f);
    l.LoadValue("gearsState", m_GearMode);
    if (l.EnterTable("partAnims"))
    {
        LoadPartAnims(l);
        l.ExitTable();
    }
    l.LoadValue("aiBayDoorState", m_AiBayDoorState);
    l.LoadValue("bayDoorTrgState", m_BayDoorTrgState);
    if (l.EnterTable("rotorManager"))
    {
        m_EngineManager->load(l);
        l.ExitTable();
    }
    l.ExitTable();
}

void MPlane::LoadPartAnims(LoadInterface& l)
{
    if (m_PartAnimator == nullptr)
        m_PartAnimator = new MPlanePartAnimator();
    MPlanePartAnimator::Part* parts[] = {&m_PartAnimator->gears, &m_PartAnimator->wings, &m_PartAnimator->bayDoor};
    const char* const keys[] = {"gears", "wings", "baydoor"};
    for (int i = 0; i < 3; ++i)
    {
        if (!l.EnterTable(keys[i]))
            continue;
        l.LoadValue("targst", parts[i]->target);
        l.LoadValue("curst", parts[i]->current);
        parts[i]->current = std::isfinite(parts[i]->current) ? std::clamp(parts[i]->current, 0.0f, 1.0f) : 0.0f;
        l.ExitTable();
    }
}

// ---- effects and visibility --------------------------------------------------------------------

void MPlane::UpdateVisibility()
{
    if (m_State == PLANE_NONE || m_State == PLANE_INSIDE)
    {
        if (mActive)
            Deactivate(false);
    }
    else if (!mActive && mInitialised)
    {
        Activate(false);
    }
}

void MPlane::GfxUpdate()
{
    if (m_BodyTransformed)
    {
        m_BodyTransform = Orn::cMatrix4x4::Identity();
        m_BodyTransformI = Orn::cMatrix4x4::Identity();
    }
    MVehicle::GfxUpdate();
}

void MPlane::ShowCockpit()
{
    m_BodyTransform = Orn::cMatrix4x4::Identity();
    m_BodyTransformI = Orn::cMatrix4x4::Identity();
    if (m_InnerCockpit != nullptr && m_OuterCockpit != nullptr)
        m_BodyTransformed = true;
}

void MPlane::HideCockpit()
{
    m_BodyTransformed = false;
    m_BodyTransform = Orn::cMatrix4x4::Identity();
    m_BodyTransformI = Orn::cMatrix4x4::Identity();
}

void MPlane::SetContFireEffect(bool on)
{
    if (!on)
    {
        while (!m_EfxStack.empty())
        {
            if (m_EfxStack.back())
            {
                m_EfxStack.back()->Stop();
                m_EfxStack.back()->m_ReleaseWhenEnded = 1;
            }
            m_EfxStack.pop_back();
        }
        return;
    }
    const MPlaneClass* t = GetPlaneClass();
    if (!m_EfxStack.empty() || t == nullptr || !t->ShellsEfx)
        return;
    for (const Orn::cMatrix4x4& frame : t->ShellFrames)
        if (Orn::tRefPtr<TvEfx> efx = TvEfx::Get(t->ShellsEfx, Get3dNode(), frame, true, false, this))
            m_EfxStack.push_back(efx);
}

bool MPlane::HasPilotFiredGun() const
{
    const MPlaneClass* t = GetPlaneClass();
    if (t == nullptr || MVehicle::s_EquipmentLink.platformOf == nullptr)
        return false;
    for (SEntity* child = mChildren.mFirst; child != nullptr; child = child->mNextSibling)
    {
        if (!child->IsA(ET_GUN))
            continue;
        const MPlatform* platform = t->GetPlatform(MVehicle::s_EquipmentLink.platformOf(child));
        if (platform != nullptr && platform->pilotFires)
            return true;
    }
    return false;
}

void MPlane::MoveEmits()
{
    const Orn::cMatrix4x4& world = ValidateWorld();
    const Orn::cVector3 pos = world.GetTranslation();
    if (m_SplashEfx)
    {
        if (m_SplashEfx->IsOver() || pos.y <= -5.0f)
            m_SplashEfx = nullptr;
        else
            m_SplashEfx->m_LocalMatrix.SetRow(3, pos);
    }
    if (pos.y >= 20.0f)
        return;
    const Orn::cVector3 forward = world.GetRow(2);
    const float flow = GetPlaneClass() != nullptr ? m_Dynamics.GetFlowSpd() : 0.0f;
    for (EfxItem& item : m_WavePointEfx)
    {
        if (!item.Efx)
            continue;
        if (pos.y >= 14.0f)
        {
            item.Efx->Stop();
            continue;
        }
        const Orn::cVector3 point = pos + forward * item.Pos.x;
        const float wave = WaveHeightAt(point.x, point.z);
        const float h = point.y - wave;
        // The spray runs while the point skims the surface.
        if (h > -4.0f && h < 0.1f)
            item.Efx->Restart();
        else
            item.Efx->Stop();
        item.Efx->m_LocalMatrix.SetRow(3, point);
        item.Efx->m_Speed = flow;
    }
}

void MPlane::StartSplashEfx()
{
    if (m_SplashEfx || m_SplashStarted || s_PlaneLink.splashEffect == nullptr)
        return;
    m_SplashEfx = s_PlaneLink.splashEffect(*this);
    if (m_SplashEfx)
        m_SplashStarted = true;
}

bool MPlane::StepWaterDrip(float dt)
{
    const float f = ((GetPlaneClass() != nullptr ? m_Dynamics.GetFlowSpd() : 0.0f) - 5.0f) * 0.05f;
    if (f >= 0.0f)
        m_WaterDripTimer -= f > 1.0f ? dt : dt * f;
    return m_WaterDripTimer < 0.0f;
}

void MPlane::DoWaterDropEffect(float dt)
{
    Orn::cVector3 camera{0.0f, 0.0f, 0.0f};
    if (!StepWaterDrip(dt) || s_PlaneLink.cameraPosition == nullptr || !s_PlaneLink.cameraPosition(camera))
        return;
    if (m_State != PLANE_WATER)
    {
        if (!IsFlying() || (m_OverRunway && m_CurrentRunway != nullptr) || ValidateWorld().GetTranslation().y >= 8.0f)
            return;
        float ground = 0.0f;
        if (s_PlaneLink.terrainHeight != nullptr && s_PlaneLink.terrainHeight(camera.x, camera.z, ground) && ground > 0.0f)
            return;
    }
    m_WaterDripTimer = Orn::ThreadRandom::GetInRange(0, 0.07f, 0.18f);
    const MPlaneClass* t = GetPlaneClass();
    if (t == nullptr || !t->LowAltEfx)
        return;
    Orn::tRefPtr<TvEfx> drops = TvEfx::Get(t->LowAltEfx, nullptr, Orn::cVector3{camera.x, 1.0f, camera.z}, false, this);
    if (drops)
        drops->m_ReleaseWhenEnded = 1;
}

// ---- engines ------------------------------------------------------------------------------------

void MPlane::RefreshEngineView()
{
    MEngineManager::sPlaneView& v = m_EngineManager->view;
    v.root = Get3dNode();
    v.pwrInput = m_PwrInput;
    v.flying = IsFlying();
    v.bigPlane = IsLargePlane();
    v.kamikaze = IsA(ET_KAMIKAZEPLANE);
    v.hasTriggerGun = m_PilotFiredGun;
    v.turboByte = m_TurboF;
    v.deadMeat = mDeadMeat;
    v.state = m_State;
    v.speed = GetVelocityMagnitude();
    v.velocity = m_Dynamics.mVelocity;
    v.position = ValidateWorld().GetTranslation();
    v.hasCamera = s_PlaneLink.cameraPosition != nullptr && s_PlaneLink.cameraPosition(v.cameraPosition);
    v.cameraVelocity = Orn::cVector3{0.0f, 0.0f, 0.0f};
}

void MPlane::WreckEngines(uint32_t mask)
{
    m_WreckedEngines |= mask;
    const int count = static_cast<int>(m_EngineManager->engines.size());
    if ((mask & 0xFu) == 0xFu)
    {
        m_EngineManager->wreckAll();
        return;
    }
    for (int i = 0; i < count && i < kMaxEngines; ++i)
        if ((mask >> i) & 1u)
            m_EngineManager->wreckEngine(i);
}

void MPlane::FireEngine(int index)
{
    m_BurningEngines |= 1u << (index & 3);
    m_EngineManager->fireEngine(index);
}

// ---- physics body -------------------------------------------------------------------------------

void MPlane::CreateBody(Dyn::Scene* scene)
{
    const MPlaneClass* t = GetPlaneClass();
    if (scene == nullptr || m_Body != nullptr || t == nullptr || t->m_Template == nullptr)
        return;
    const std::vector<MConvexObject*>& colliders = t->m_Template->GetConvexObjects();
    if (colliders.empty())
        return;
    std::vector<Dyn::BoxShapeDesc> boxes(std::min(colliders.size(), static_cast<size_t>(kMaxColliders)));
    Dyn::BodyDesc desc;
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const MConvexObject* c = colliders[i];
        Dyn::BoxShapeDesc& box = boxes[i];
        box.position.T = {c->m_BoundingCenter.x, c->m_BoundingCenter.y, c->m_BoundingCenter.z};
        box.halfSize = {c->m_HalfExtents.x, c->m_HalfExtents.y, c->m_HalfExtents.z};
        box.ownerGroup = kPlaneShapeGroup;
        box.collisionMask = kPlaneShapeGroup;
        desc.shapes.push_back(&box);
    }
    desc.position.FromMatrixStride4(&ValidateWorld().m[0][0]);
    // The flight model moves the plane: the body follows its pose and never falls on its own.
    desc.flags = Dyn::eBodyNoGravity;
    desc.collisionCallback = &g_planecollisioncallback;
    desc.userData = this;
    m_Body = scene->CreateBody(&desc);
}

void MPlane::ReleaseBody()
{
    if (m_Body == nullptr)
        return;
    if (Dyn::Scene* scene = m_Body->GetScene())
        scene->ReleaseBody(m_Body);
    m_Body = nullptr;
}

void MPlane::OnPlaneContact(MPlane* own, MPlane* other)
{
    if (own == nullptr || other == nullptr || own == other)
        return;
    if (!own->IsFlying() || !other->IsFlying() || own->m_FatallyHit)
        return;
    own->m_FatallyHit = true;
    own->AddDamage(1e7f);
}

// ---- nose art -----------------------------------------------------------------------------------

void MPlane::UpdateNoseArt()
{
    // Only a networked game shows its players' choices; the name is built from the nose-art
    // table, never taken from the peer.
    if (NetworkMode() == 0 || Game == nullptr || Game->m_TvLua == nullptr || s_PlaneLink.applyNoseArt == nullptr)
        return;
    const MPlayerInfo* owner = Game->m_MultiPlayer.GetPlayer(static_cast<int>(mOwnerPlayer));
    if (owner == nullptr)
        return;
    const Orn::tString<char> texture = owner->GetPimpTextureName(mParty, Game->m_TvLua->GetLua().GetGlobalTable());
    if (texture.GetLength() == 0)
        return;
    s_PlaneLink.applyNoseArt(*this, texture);
}

// ---- projectile part ----------------------------------------------------------------------------

void MPlane::InitBulletPart()
{
    // A crashing plane strikes as its type's kamikaze projectile, credited to itself.
    const MPlaneClass* t = GetPlaneClass();
    bulletEntity = this;
    bulletClass = t != nullptr && t->KamikazeBulletClass >= 1 ? MBulletClass::Get(t->KamikazeBulletClass).Get() : nullptr;
    owner = this;
    ownerId = mId;
    ownerType = GetUnitCategory();
    partyIndex = static_cast<int>(mParty);
}

float MPlane::WaveHeightAt(float x, float z)
{
    return s_PlaneLink.waveHeight != nullptr ? s_PlaneLink.waveHeight(x, z) : TvOcean::CurrentWaveHeight(x, z);
}
