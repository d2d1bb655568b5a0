// Script functions: orders and fire control.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "CmdTarget.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MNetEntity.h"
#include "SGameEntity.h"
#include "SScene.h"

#include "Math/cVector3.h"

#include <unordered_map>

namespace
{

bool IsUnitKind(const MGameUnit* unit, int kind)
{
    return unit->IsA(static_cast<MGameUnit::MGameUnitType>(kind));
}

// Each unit's one navigation point for fire targets at a position, by entity id: a think
// function that sets a point target every few seconds moves it instead of using up the
// local ids.
std::unordered_map<uint16_t, uint16_t>& FireTargetPoints()
{
    static std::unordered_map<uint16_t, uint16_t> points;
    return points;
}

// The unit's navigation point moved to `at`, made when it has none; null when no local id is
// free or there is no game scene.
SGameEntity* FireTargetPoint(SGameEntity* unit, const Orn::cVector3& at)
{
    auto& points = FireTargetPoints();
    const auto found = points.find(unit->mId);
    if (found != points.end())
    {
        SGameEntity* point = SGameEntity::FromId(found->second);
        if (point != nullptr && !point->mKilled && !point->mKillRequested && point->mType == ET_NAVPOINT)
        {
            point->Relocate(at);
            return point;
        }
        points.erase(found);
    }
    if (SScene::GameScene == nullptr)
        return nullptr;
    auto* point = new SGameEntity(false, 0);
    if (point->mId == 0)
    {
        delete point;
        return nullptr;
    }
    point->mType = ET_NAVPOINT;
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, at);
    point->SetHierarchy(nullptr, SScene::GameScene, m);
    SEntity::InitEntity(point, false);
    point->SetPartyRace(SEntity::PARTY_NEUTRAL, point->mRace, SEntity::PartyChangeProps{});
    points[unit->mId] = point->mId;
    return point;
}

// The shared body of the four weapon switches: a unit without a game unit is left alone.
int WeaponSwitch(lua_State* L, const char* name, void (MGameUnit::*set)(bool))
{
    TvLuaCall c(L, name);
    SGameEntity* e = c.Entity(0);
    const bool on = c.Bool(1);
    if (c.Failed())
        return c.Error();
    if (MGameUnit* unit = e->GetGameUnitData())
        (unit->*set)(on);
    return c.Done();
}

int Stance(lua_State* L, const char* name, MGameUnit::MFireStance stance)
{
    TvLuaCall c(L, name);
    MGameUnit* unit = c.Unit(0);
    if (c.Failed())
        return c.Error();
    unit->SetFireStance(stance);
    return c.Done();
}

} // namespace

int luaTV_Order(lua_State* L)
{
    TvLuaCall c(L, "Order");
    MNetEntity* unit = c.NetEntity(0);
    const char* name = c.Text(1);
    if (c.Failed())
        return c.Error();
    const MCommand* kind = MCommand::FindByName(name);
    if (kind == nullptr)
    {
        c.Fail("no order kind is named \"%s\"", name);
        return c.Error();
    }
    // Two arguments: no target. A nil third one is taken the same way.
    CmdTarget target;
    if (c.Size() >= 3 && !c.IsNil(2) && !c.Target(2, target))
        return c.Error();
    // Replaces the unit's queued orders, as a player's order does.
    unit->DispatchOrder(*kind, target, true);
    return c.Done();
}

int luaTV_SetFireTarget(lua_State* L)
{
    TvLuaCall c(L, "SetFireTarget");
    SGameEntity* e = c.Entity(0);
    MGameUnit* unit = c.Unit(0);
    if (c.Failed())
        return c.Error();
    if (!IsUnitKind(unit, kTvUnitArtillery))
    {
        c.Fail("argument 1 is not an artillery unit");
        return c.Error();
    }
    void (*set)(MGameUnit*, SGameEntity*, bool) = TvLuaUnitServices().SetFireTarget;
    if (set == nullptr)
    {
        c.Fail("not available");
        return c.Error();
    }
    SGameEntity* target = nullptr;
    if (!c.IsNil(1))
    {
        CmdTarget t;
        if (!c.Target(1, t))
            return c.Error();
        target = t.mHasEntity ? t.mEntity : FireTargetPoint(e, t.mPoint);
        if (target == nullptr)
        {
            c.Fail("no local id is free for the target point");
            return c.Error();
        }
    }
    // Forced: the unit's own target choice does not replace it.
    set(unit, target, true);
    return c.Done();
}

int luaTV_GetFireTarget(lua_State* L)
{
    TvLuaCall c(L, "GetFireTarget");
    MGameUnit* unit = c.Unit(0);
    if (c.Failed())
        return c.Error();
    c.PushEntity(unit->GetFireTarget());
    return c.Done();
}

int luaTV_UnitGetAttackTarget(lua_State* L)
{
    TvLuaCall c(L, "UnitGetAttackTarget");
    MGameUnit* unit = c.Unit(0);
    if (c.Failed())
        return c.Error();
    SGameEntity* target = nullptr;
    if (IsUnitKind(unit, kTvUnitArtillery))
        target = unit->GetFireTarget();
    else if (const MCommand* command = unit->GetCurrentCommand())
    {
        const int category = command->GetCategory();
        if (category == MCommand::CategoryTarget || category == MCommand::CategoryAttack)
        {
            CmdTarget t = unit->GetCurrentTarget();
            target = t.mHasEntity ? t.Resolve() : nullptr;
        }
    }
    if (target != nullptr && (target->mDeadMeat || target->mKilled))
        target = nullptr;
    c.PushEntity(target);
    return c.Done();
}

int luaTV_UnitSetFireStance(lua_State* L)
{
    TvLuaCall c(L, "UnitSetFireStance");
    MGameUnit* unit = c.Unit(0);
    const int stance = c.Int(1);
    if (c.Failed())
        return c.Error();
    // Any other number turns both flags off: the unit's stance answers decide.
    unit->SetFireStance(static_cast<MGameUnit::MFireStance>(stance));
    return c.Done();
}

int luaTV_UnitGetFireStance(lua_State* L)
{
    TvLuaCall c(L, "UnitGetFireStance");
    MGameUnit* unit = c.Unit(0);
    if (c.Failed())
        return c.Error();
    const bool fire = unit->mFreeFire;
    const bool move = unit->mFreeMove;
    c.PushInt(fire && move ? MGameUnit::StanceFreeAttack
                           : fire ? MGameUnit::StanceFreeFire : move ? MGameUnit::StanceFreeMove : MGameUnit::StanceHoldFire);
    return c.Done();
}

int luaTV_UnitFreeAttack(lua_State* L)
{
    return Stance(L, "UnitFreeAttack", MGameUnit::StanceFreeAttack);
}

int luaTV_UnitFreeFire(lua_State* L)
{
    return Stance(L, "UnitFreeFire", MGameUnit::StanceFreeFire);
}

int luaTV_UnitHoldFire(lua_State* L)
{
    return Stance(L, "UnitHoldFire", MGameUnit::StanceHoldFire);
}

int luaTV_ArtilleryEnable(lua_State* L)
{
    return WeaponSwitch(L, "ArtilleryEnable", &MGameUnit::SetArtilleryEnabled);
}

int luaTV_AAEnable(lua_State* L)
{
    return WeaponSwitch(L, "AAEnable", &MGameUnit::SetAAEnabled);
}

int luaTV_TorpedoEnable(lua_State* L)
{
    return WeaponSwitch(L, "TorpedoEnable", &MGameUnit::SetTorpedoEnabled);
}

int luaTV_DCEnable(lua_State* L)
{
    return WeaponSwitch(L, "DCEnable", &MGameUnit::SetDepthChargeEnabled);
}

int luaTV_UnitSetPlayerCommandsEnabled(lua_State* L)
{
    TvLuaCall c(L, "UnitSetPlayerCommandsEnabled");
    MGameUnit* unit = c.Unit(0);
    const int mask = c.Int(1);
    if (c.Failed())
        return c.Error();
    // The message carries nine bits.
    if (mask < 0 || mask > 511)
    {
        c.Fail("mask %d is outside 0-511", mask);
        return c.Error();
    }
    unit->SetPlayerCommandsEnabled(static_cast<unsigned int>(mask));
    return c.Done();
}

int luaTV_ForceFireDepthCharge(lua_State* L)
{
    TvLuaCall c(L, "ForceFireDepthCharge");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    bool (*fire)(SEntity*) = TvLuaUnitServices().FireDepthChargeGun;
    if (fire == nullptr)
    {
        c.Fail("not available");
        return c.Error();
    }
    // Direct children only: guns below other children are left alone.
    for (SEntity* child = e->mChildren.mFirst; child != nullptr; child = child->mNextSibling)
        if (child->IsA(ET_ST_GUN))
            fire(child);
    return c.Done();
}

int luaTV_KillTorpedoesFromUnit(lua_State* L)
{
    TvLuaCall c(L, "KillTorpedoesFromUnit");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    SEntity* (*owner)(SEntity*) = TvLuaUnitServices().ProjectileOwner;
    if (owner == nullptr)
    {
        c.Fail("not available");
        return c.Error();
    }
    if (SScene::GameScene == nullptr)
        return c.Done();
    for (SEntity* t = SScene::GameScene->RootEntities().mFirst; t != nullptr;)
    {
        SEntity* next = t->mNextSibling;  // taken before the kill
        if (t->IsA(ET_TORPEDO) && owner(t) == e)
            t->SetKill(SEntity::KR_SOFT);
        t = next;
    }
    return c.Done();
}

int luaTV_ForceEquippedOrdnanceType(lua_State* L)
{
    TvLuaCall c(L, "ForceEquippedOrdnanceType");
    SGameEntity* squadron = c.Entity(0, ET_PLANESQUADRON);
    const int type = c.Int(1);
    if (c.Failed())
        return c.Error();
    bool (*force)(SGameEntity*, int) = TvLuaUnitServices().ForceEquippedOrdnance;
    if (force == nullptr)
    {
        c.Fail("not available");
        return c.Error();
    }
    if (!force(squadron, type))
    {
        c.Fail("argument 1 is not a squadron");
        return c.Error();
    }
    return c.Done();
}
