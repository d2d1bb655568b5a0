#include "MPlane.h"

#include "MPlaneClass.h"
#include "MPlaneMsgs.h"
#include "SScene.h"

MPlane::PlaneLink MPlane::s_PlaneLink;
std::vector<unsigned int> MPlane::mSyncMsgsReceived;
std::vector<MPlane*> MPlane::mShootingPlaneList;

MPlane::MPlane(unsigned short id, MVehicleClass* type)
    : MVehicle(id, type)
    , m_Wanderer(this)
    , m_MovieHandler(this)
    , m_Dynamics(this)
{
    mType = ET_PLANE;
}

MPlane::~MPlane() = default;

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

void MPlane::SetOverWater(bool) {}
void MPlane::SetUnderWater(bool) {}
bool MPlane::HasUnderwaterMode()
{
    return false;
}
float MPlane::GetLinearVelocity() const
{
    return 0.0f;
}
void MPlane::SetFailureCmd(const MNetEntMsg&) {}
void MPlane::ShowCockpit() {}
void MPlane::HideCockpit() {}

bool MPlane::IsA(EntityTypes type) const
{
    return type == ET_PLANE || type == mType || MVehicle::IsA(type);
}

const char* MPlane::GetGuiName() const
{
    return MVehicle::GetGuiName();
}

Orn::cVector3 MPlane::GetVelocity() const
{
    return MVehicle::GetVelocity();
}

float MPlane::GetVelocityMagnitude() const
{
    return MVehicle::GetVelocityMagnitude();
}

void MPlane::SetVelocity(const Orn::cVector3& velocity)
{
    MVehicle::SetVelocity(velocity);
}

void MPlane::SetVelocity(float speed)
{
    MVehicle::SetVelocity(speed);
}

void MPlane::ForcePositionAndDir(Orn::cVector3 position, Orn::cVector3 direction, Orn::cVector3 up, float time)
{
    MVehicle::ForcePositionAndDir(position, direction, up, time);
}

bool MPlane::CanKillByParent(SEntity*) const
{
    return m_State == PLANE_NONE || m_State == PLANE_INSIDE;
}

void MPlane::OnSetDeadMeat()
{
    MVehicle::OnSetDeadMeat();
}

void MPlane::OnSetKill()
{
    MVehicle::OnSetKill();
}

void MPlane::OnRealKill()
{
    MVehicle::OnRealKill();
}

void MPlane::SetLocal(const Orn::cMatrix4x4& local)
{
    MVehicle::SetLocal(local);
}

void MPlane::SetHierarchy(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local)
{
    MVehicle::SetHierarchy(parent, scene, local);
}

void MPlane::InitParentChildren()
{
    MVehicle::InitParentChildren();
}

void MPlane::Init()
{
    MVehicle::Init();
}

void MPlane::PostInit()
{
    MVehicle::PostInit();
}

void MPlane::Save(SaveInterface& s)
{
    MVehicle::Save(s);
}

float MPlane::DirForMap()
{
    return MVehicle::DirForMap();
}

void MPlane::GfxUpdate()
{
    MVehicle::GfxUpdate();
}

void MPlane::Move(float dt)
{
    MVehicle::Move(dt);
}

bool MPlane::OnHitSpec(cEntityHit& hit)
{
    return MVehicle::OnHitSpec(hit);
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

SGameEntity* MPlane::SillyConceptEntity()
{
    return MVehicle::SillyConceptEntity();
}

void MPlane::HandleExit(int party)
{
    MVehicle::HandleExit(party);
}

bool MPlane::DoCmdSwitch(const MNetEntMsg& msg)
{
    return MVehicle::DoCmdSwitch(msg);
}

void MPlane::ServerSendCreate(MPlayerInfo*) {}
void MPlane::ServerSendSync(MPlayerData*) {}

void MPlane::ClientSendSync(MPlayerData* data)
{
    MVehicle::ClientSendSync(data);
}

void MPlane::ServerSendPrioritedSync(MPlayerData* data, int range)
{
    MVehicle::ServerSendPrioritedSync(data, range);
}

void MPlane::ReceiveSync(MNetEntSyncMsg&) {}

bool MPlane::SetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param)
{
    return MVehicle::SetFailure(name, param);
}

bool MPlane::GetFailure(const Orn::tString<char>& name, const Orn::cLua::cVariable* param, bool& value)
{
    return MVehicle::GetFailure(name, param, value);
}

bool MPlane::ClearFailure(const Orn::tString<char>&, const Orn::cLua::cVariable*)
{
    return false;
}

bool MPlane::SetControlFactor(const Orn::tString<char>& name, int index, float value)
{
    return MVehicle::SetControlFactor(name, index, value);
}

bool MPlane::GetControlFactor(const Orn::tString<char>& name, int index, float& value)
{
    return MVehicle::GetControlFactor(name, index, value);
}

void MPlane::ManageFailures()
{
    MVehicle::ManageFailures();
}

void MPlane::MaxRepair()
{
    MVehicle::MaxRepair();
}

void MPlane::SetBotSkillLevel(MSkillLevel level)
{
    MVehicle::SetBotSkillLevel(level);
}

void MPlane::MoveCalcMovement(float dt)
{
    MVehicle::MoveCalcMovement(dt);
}

void MPlane::MoveExtrapolate(float dt)
{
    MVehicle::MoveExtrapolate(dt);
}

void MPlane::MoveExit(float dt)
{
    MVehicle::MoveExit(dt);
}

void MPlane::ManageDamage(float dt)
{
    MVehicle::ManageDamage(dt);
}

void MPlane::ActualizePrePhase()
{
    MVehicle::ActualizePrePhase();
}

void MPlane::EntityKilled(Sender* sender)
{
    MVehicle::EntityKilled(sender);
}

MPlane::MovieModeHandler::MovieModeHandler(MPlane* plane)
    : Plane(plane)
{
}

MPlane::Wanderer::Wanderer(MPlane* plane)
    : mPlane(plane)
{
}

float MPlane::Wanderer::mSpeedLimitMin = 0.0f;
float MPlane::Wanderer::mSpeedLimitMax = 0.0f;
float MPlane::Wanderer::mMinAlt = 15.0f;
float MPlane::Wanderer::mMaxAlt = 45.0f;
float MPlane::Wanderer::mRollChangeMax = 0.0f;
float MPlane::Wanderer::mRollChangeDecay = 0.0f;
float MPlane::Wanderer::mRollChangeChance = 0.0f;
float MPlane::Wanderer::mRollChangeSpeed = 0.0f;
float MPlane::Wanderer::mTimeValMin = 0.0f;
float MPlane::Wanderer::mTimeValMax = 0.0f;
float MPlane::Wanderer::mOffsetVectorMax = 0.0f;
float MPlane::Wanderer::mChangeVectorMax = 0.0f;
float MPlane::Wanderer::mAccelVectorMax = 0.0f;
float MPlane::Wanderer::mSpeedVectorMax = 0.0f;
float MPlane::Wanderer::mAccelDecay = 0.0f;
float MPlane::Wanderer::mSpeedDecay = 0.0f;
float MPlane::Wanderer::mOffsetDecay = 0.0f;
float MPlane::Wanderer::mSmallPlaneDecalMul = 1.0f;
float MPlane::Wanderer::mSmallPlaneAccelMul = 1.0f;
float MPlane::Wanderer::mSmallPlaneTimeMul = 1.0f;
float MPlane::Wanderer::mSmallPlaneOffsetMul = 1.0f;
float MPlane::Wanderer::mSmallPlaneRollDecayMul = 1.0f;
