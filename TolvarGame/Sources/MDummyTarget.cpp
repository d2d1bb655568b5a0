#include "MDummyTarget.h"

#include "MDummyTargetClass.h"
#include "SScene.h"
#include "Tv3DMath.h"
#include "TvExtrapolated.h"

#include "SGameEntity.h"
#include "TvLuaLockHolder.h"
#include "cTvLua.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

void (*MDummyTargetVehicle::s_Explode)(int effect, const Orn::cVector3& at) = nullptr;

namespace
{

float DummyClampUnit(float v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

// Sets thisTable[key].HitOnTheFly = true with raw sets; nothing when the entity has no table.
void MarkHitOnTheFly(const SGameEntity& e)
{
    lua_State* L = SGameEntity::ScriptHost != nullptr ? SGameEntity::ScriptHost->GetState() : nullptr;
    if (L == nullptr || e.mThisTableKey.IsEmpty())
        return;
    const int top = lua_gettop(L);
    lua_pushstring(L, "thisTable");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, e.mThisTableKey.GetText());
        lua_rawget(L, -2);
        if (lua_istable(L, -1))
        {
            lua_pushstring(L, "HitOnTheFly");
            lua_pushboolean(L, 1);
            lua_rawset(L, -3);
        }
    }
    lua_settop(L, top);
}

} // namespace

// ---- Class ----------------------------------------------------------------------------------

void MDummyTargetVehicleClass::RegisterKind()
{
    MVehicleClass::RegisterKind("DummyTargetVehicle", []() -> MVehicleClass* { return new MDummyTargetVehicleClass; });
}

bool MDummyTargetVehicleClass::ProcessParams(Orn::cLua::cVariable& table)
{
    const bool ok = MVehicleClass::ProcessParams(table);
    m_ExplosionEfx = table["ExplosionEfx"].GetInt(0);
    m_OpenTime = table["OpenTime"].GetFloat(0.0f);
    m_SlowingFactor = table["SlowingFactor"].GetFloat(0.0f);
    if (!std::isfinite(m_OpenTime))
        m_OpenTime = 0.0f;
    if (!std::isfinite(m_SlowingFactor))
        m_SlowingFactor = 0.0f;
    return ok;
}

bool MDummyTargetVehicleClass::IsA(EntityTypes type) const
{
    return type == ET_FRAGILE || type == ET_VEHICLE || type == ET_DUMMYTARGET_VEHICLE;
}

SGameEntity* MDummyTargetVehicleClass::Generate(unsigned short id)
{
    auto* unit = new MDummyTargetVehicle(id);
    unit->SetClass(this);
    return unit;
}

// ---- Unit -----------------------------------------------------------------------------------

MDummyTargetVehicle::MDummyTargetVehicle(unsigned short id)
    : MVehicle(id, nullptr)
{
    mType = ET_DUMMYTARGET_VEHICLE;
}

const MDummyTargetVehicleClass* MDummyTargetVehicle::Type() const
{
    return dynamic_cast<const MDummyTargetVehicleClass*>(GetClass());
}

const char* MDummyTargetVehicle::GetGuiName() const
{
    if (!mGuiName.IsEmpty())
        return mGuiName.GetText();
    return GetClass() != nullptr && GetClass()->m_Name != nullptr ? GetClass()->m_Name : "";
}

bool MDummyTargetVehicle::IsA(EntityTypes type) const
{
    return type == ET_DUMMYTARGET_VEHICLE || MVehicle::IsA(type);
}

void MDummyTargetVehicle::PostInit()
{
    MVehicle::PostInit();
    if (mInitEnv != nullptr)
        if (const CPropTree* tree = mInitEnv->GetPropTree())
            if (const CPropValue* v = tree->finditem("Vel3D"); v != nullptr && v->GetType() == PROP_VECTOR)
            {
                const Orn::cVector3 velocity = v->GetVector();
                if (std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(velocity.z))
                    m_Velocity = velocity;
            }
    // Every party knows a target unit at once.
    for (int party = 0; party < MReconData::kPartyCount; ++party)
        if (MReconDataParty* p = GetParty(party))
            p->SetOverride(true, MReconDataParty::Levels(2), this);
}

void MDummyTargetVehicle::Save(SaveInterface& s)
{
    MVehicle::Save(s);
    s.PushTable("_dummyTargetVehicle");
    if (m_OpenState != 1.0f)
        s.SaveValue("openState", m_OpenState);
    s.SaveValue("velocity", m_Velocity);
    s.ExitTable();
}

void MDummyTargetVehicle::LoadDummyTargetRecord(LoadInterface& l)
{
    if (!l.EnterTable("_dummyTargetVehicle"))
        return;
    l.LoadValue("openState", m_OpenState, 1.0f);
    m_OpenState = DummyClampUnit(m_OpenState);
    Orn::cVector3 velocity = m_Velocity;
    l.LoadValue("velocity", velocity);
    if (std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(velocity.z))
        m_Velocity = velocity;
    l.ExitTable();
}

float MDummyTargetVehicle::VisibilityAt(float height)
{
    return DummyClampUnit(1.0f - 0.2f * (kFadeHeight - height));
}

void MDummyTargetVehicle::MoveCalcMovement(float dt)
{
    MVehicle::MoveCalcMovement(dt);
    // The tick's extrapolation: the unit moves with the velocity it had.
    mLocal.m[3][0] += m_Velocity.x * dt;
    mLocal.m[3][1] += m_Velocity.y * dt;
    mLocal.m[3][2] += m_Velocity.z * dt;
    InvalidateWorld();
    const MDummyTargetVehicleClass* type = Type();
    const float openTime = type != nullptr ? type->m_OpenTime : 0.0f;
    if (m_OpenState < 1.0f)
        m_OpenState = openTime > 0.0f ? std::min(1.0f, m_OpenState + dt / openTime) : 1.0f;
    m_Velocity.y -= kGravity * dt;
    const float k = dt * m_OpenState * (type != nullptr ? type->m_SlowingFactor : 0.0f);
    const float keep = k > 1.0f ? 0.0f : 1.0f - k;
    m_Velocity = Orn::cVector3(m_Velocity.x * keep, m_Velocity.y * keep, m_Velocity.z * keep);
    if (mLocal.m[3][1] < 0.0f)
        SetKill(KR_SOFT);
}

void MDummyTargetVehicle::Move(float dt)
{
    MVehicle::Move(dt);
    const float h = WPosition().y;
    if (h < kFadeHeight && s_VehicleLink.setNodeVisibility != nullptr)
        s_VehicleLink.setNodeVisibility(*this, VisibilityAt(h));
}

bool MDummyTargetVehicle::OnHitSpec(cEntityHit&)
{
    Orn::cCriticalSectionLocker lock(TvLuaLockHolder::Instance().m_Lock);
    MarkHitOnTheFly(*this);
    const Orn::cVector3 at = ValidateWorld().GetTranslation();
    const MDummyTargetVehicleClass* type = Type();
    if (type != nullptr && type->m_ExplosionEfx != 0 && s_Explode != nullptr)
        s_Explode(type->m_ExplosionEfx, at);
    SetKill(KR_SOFT);
    return false;
}

// ---- The dummy's opening --------------------------------------------------------------------

bool DummyTargetOpens(float now, float dropTime, float openAfter, float verticalVelocity, float openAtSpeed)
{
    return dropTime >= 0.0f && now - dropTime > openAfter && verticalVelocity < -openAtSpeed;
}

CPropTree* DummyTargetOpeningProps(int race, int party, int dummyId, const Orn::cVector3& velocity)
{
    auto* tree = new CPropTree();
    tree->AddInt("Race", race);
    tree->AddInt("Party", party == 0 ? 1 : 0);
    tree->AddInt("DummyObjectID", dummyId);
    tree->AddInt("OwnerPlayer", 8);
    tree->AddVector("Vel3D", velocity);
    return tree;
}

// ---- The dropped object -------------------------------------------------------------------

MDummyTarget::MDummyTarget(unsigned short id)
    : MDummyObject(id)
{
    mType = ET_DUMMYTARGET;
}

MDummyTarget::~MDummyTarget() = default;

MVehicleClass* MDummyTarget::UnitType() const
{
    const auto* type = static_cast<const MDummyTargetClass*>(bulletClass);
    return type != nullptr ? type->m_TargetClass : nullptr;
}

float MDummyTarget::OpenDelay() const
{
    const auto* type = static_cast<const MDummyTargetClass*>(bulletClass);
    return type != nullptr ? type->m_OpenAfterTime : 2.0f;
}

void MDummyTarget::Init()
{
    MDummyObject::Init();
    SetVisible(false);
    if (mParent != nullptr)
        if (SEntity* carrier = Carrier())
            mParty = carrier->mParty;
}

void MDummyTarget::MoveCalcMovement(float dt)
{
    if (m_LaunchTime < 0.0f && mParent == nullptr)
        m_LaunchTime = TvExtrapolated::CalcTimeSum;
    mLocal.SetRow(1, Orn::cVector3{0.0f, 1.0f, 0.0f});
    NormalMatrix_yz(mLocal);
    InvalidateWorld();
    MBomb::MoveCalcMovement(dt);
    if (NetworkMode() == 2 || mParent != nullptr || m_OpenedUnit.Get() != nullptr || HasOpened())
        return;
    const auto* type = static_cast<const MDummyTargetClass*>(bulletClass);
    if (type == nullptr || !DummyTargetOpens(TvExtrapolated::CalcTimeSum, m_LaunchTime, type->m_OpenAfterTime,
                                             velocity.y, type->m_OpenAtFallingSpeed))
        return;
    auto* targetClass = dynamic_cast<MDummyTargetVehicleClass*>(type->m_TargetClass);
    SGameEntity* unit = targetClass != nullptr ? targetClass->Generate(0) : nullptr;
    if (unit == nullptr)
        return;
    CPropTree* props = DummyTargetOpeningProps(mRace, mParty, m_DummyId, velocity);
    unit->mInitEnv = new InitEnv(props);
    delete props;
    unit->mName = mName;
    unit->SetHierarchy(nullptr, SScene::GameScene, ValidateWorld());
    m_OpenedUnit = unit;
}
