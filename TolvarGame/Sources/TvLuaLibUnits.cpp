// Script functions: recon levels and the unit selection, untouchable units, kills and
// checkpoints, fires and ship repair.
#include "TvLuaLibFuncs.h"
#include "TvLuaLibWorld.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "MNetEntity.h"
#include "SGameEntity.h"
#include "TvFragile.h"
#include "TvLuaWorldAccess.h"
#include "cOptions.h"
#include "mship.h"

#include "Input/cInputSystem.h"

#include <lua.hpp>

namespace
{

bool ValidParty(int party)
{
    return party >= 0 && party <= 2;
}

MShip* ShipOf(TvLuaCall& c, SGameEntity* e)
{
    if (c.Failed())
        return nullptr;
    // Asked of the object itself: a class that only answers to the ship's type is none.
    auto* ship = e->IsA(ET_SHIP) ? dynamic_cast<MShip*>(e) : nullptr;
    if (ship == nullptr)
        c.Fail("argument 1 is not a ship");
    return ship;
}

// The category name of argument 2: anything but a string selects category 0.
const char* RepairCategoryName(TvLuaCall& c)
{
    return c.Passed(1) && lua_type(c.State(), 2) == LUA_TSTRING ? lua_tostring(c.State(), 2) : nullptr;
}

void SetRumble(bool on)
{
    if (Orn::cInputSystem* input = Orn::cInputSystem::s_InstanceDirect)
        input->EnableRumble(on);
}

} // namespace

// --- Recon and selection ----------------------------------------------------------------------

int luaTV_SetForcedReconLevel(lua_State* L)
{
    TvLuaCall c(L, "SetForcedReconLevel");
    SGameEntity* e = WorldEntity(c, 0);
    const int level = c.Int(1);
    const int party = c.Int(2);
    if (!c.Failed() && !ValidParty(party))
        c.Fail("party %d is outside 0-2", party);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().SetForcedReconLevel(e, level, party));
}

int luaTV_ClearForcedReconLevel(lua_State* L)
{
    TvLuaCall c(L, "ClearForcedReconLevel");
    SGameEntity* e = WorldEntity(c, 0);
    const int party = c.Int(1);
    if (!c.Failed() && !ValidParty(party))
        c.Fail("party %d is outside 0-2", party);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().ClearForcedReconLevel(e, party));
}

int luaTV_ForceRecon(lua_State* L)
{
    TvLuaCall c(L, "ForceRecon");
    return ServiceResult(c, GetTvLuaWorldAccess().ForceRecon());
}

int luaTV_ForceSelectUnit(lua_State* L)
{
    TvLuaCall c(L, "ForceSelectUnit");
    return ServiceResult(c, GetTvLuaWorldAccess().SelectUnit(nullptr));
}

int luaTV_GetSelectedUnit(lua_State* L)
{
    TvLuaCall c(L, "GetSelectedUnit");
    SEntity* act = ActUnit;
    c.PushEntity(act != nullptr && act->IsA(ET_GAMEENTITY) ? static_cast<SGameEntity*>(act) : nullptr);
    return c.Done();
}

int luaTV_SetSelectedUnit(lua_State* L)
{
    TvLuaCall c(L, "SetSelectedUnit");
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().SelectUnit(e));
}

int luaTV_MultiSelectUnit(lua_State* L)
{
    TvLuaCall c(L, "MultiSelectUnit");
    const int slot = c.Int(0);
    // A killed unit goes as id 0, which selects nothing.
    SGameEntity* e = TestedEntity(c, 1);
    if (Game == nullptr)
        c.Fail("not available");
    else if (slot < 0 || slot >= MPlayerInfo::kPlayerCount)
        c.Fail("slot %d is outside 0-7", slot);
    if (c.Failed())
        return c.Error();
    // Only a server has peers to tell; a client has no server connection to send through.
    if (WorldNetworkMode() == MMultiPlayer::NM_SERVER)
        Game->m_MultiPlayer.SendMultiSelectUnit(slot, e != nullptr ? SGameEntity::WireId(e->mId) : 0);
    return c.Done();
}

int luaTV_IsUnitSelectable(lua_State* L)
{
    TvLuaCall c(L, "IsUnitSelectable");
    SGameEntity* e = WorldEntity(c, 0);
    bool selectable = false;
    if (!c.Failed() && !GetTvLuaWorldAccess().IsUnitSelectable(e, selectable))
        c.Fail("not available");
    if (c.Failed() && !c.LogFailure())
        return c.Error();
    c.PushBool(selectable);
    return c.Done();
}

int luaTV_IsLimboGuiActive(lua_State* L)
{
    TvLuaCall c(L, "IsLimboGuiActive");
    bool active = false;
    GetTvLuaWorldAccess().IsLimboGuiActive(active);
    c.PushBool(active);
    return c.Done();
}

// --- Untouchable units, kills, checkpoints ----------------------------------------------------

namespace
{

int SetUntouchable(lua_State* L, const char* name, bool on)
{
    TvLuaCall c(L, name);
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed())
        return c.Error();
    // A plane without a squadron, or a vehicle without a convoy, has nothing to mark.
    if (SGameEntity* whole = e->SillyConceptEntity())
        whole->mUntouchable = on;
    return c.Done();
}

} // namespace

int luaTV_AddUntouchableUnit(lua_State* L)
{
    return SetUntouchable(L, "AddUntouchableUnit", true);
}

int luaTV_RemoveUntouchableUnit(lua_State* L)
{
    return SetUntouchable(L, "RemoveUntouchableUnit", false);
}

int luaTV_IsUnitUntouchable(lua_State* L)
{
    TvLuaCall c(L, "IsUnitUntouchable");
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed() && !c.LogFailure())
        return c.Error();
    SGameEntity* whole = e != nullptr ? e->SillyConceptEntity() : nullptr;
    c.PushBool(whole != nullptr && whole->mUntouchable);
    return c.Done();
}

int luaTV_Kill(lua_State* L)
{
    TvLuaCall c(L, "Kill");
    SGameEntity* e = WorldEntity(c, 0);
    const bool soft = c.Size() >= 2 && c.Bool(1);
    if (c.Failed())
        return c.Error();
    const SEntity::KillReason reason = soft ? SEntity::KR_SOFT : SEntity::KR_HARM;
    if (e->IsA(ET_PLANESQUADRON) || e->IsA(ET_LANDCONVOY))
        return ServiceResult(c, GetTvLuaWorldAccess().KillGroup(e, reason));
    e->SetKill(reason);
    return c.Done();
}

int luaTV_SetDeadMeat(lua_State* L)
{
    TvLuaCall c(L, "SetDeadMeat");
    SGameEntity* e = WorldEntity(c, 0);
    if (c.Failed())
        return c.Error();
    if (e->IsA(ET_PLANE))
        return ServiceResult(c, GetTvLuaWorldAccess().StartSpin(e));
    if (e->IsA(ET_SHIP))
    {
        // An invincible ship, or one already going down, stays as it is.
        if (e->mInvincible > 0.0f || e->mDeadMeat || e->mDeadMeatRequested || e->mKilled || e->mKillRequested)
            return c.Done();
    }
    e->SetDeadMeat(true);
    return c.Done();
}

int luaTV_Save(lua_State* L)
{
    TvLuaCall c(L, "Save");
    return c.Done();
}

int luaTV_LoadCheckpoint(lua_State* L)
{
    TvLuaCall c(L, "LoadCheckpoint");
    if (!GetTvLuaWorldAccess().LoadCheckpoint(L))
    {
        LogUnavailable(c);
        c.PushNil();
    }
    return c.Done();
}

int luaTV_SaveCheckpoint(lua_State* L)
{
    TvLuaCall c(L, "SaveCheckpoint");
    SetRumble(false);
    Orn::cInputWrapper::InstancePtr()->Update(0.0f);
    if (!c.IsTable(0) || !GetTvLuaWorldAccess().SaveCheckpoint(L, 1))
    {
        c.Fail(c.IsTable(0) ? "not available" : "argument 1 is not a table");
        c.LogFailure();
    }
    // Reported true whatever the store later does with it.
    c.PushBool(true);
    SetRumble(!Options.rumbleOff);
    return c.Done();
}

// --- Fire and repair ------------------------------------------------------------------------

int luaTV_AddFire(lua_State* L)
{
    TvLuaCall c(L, "AddFire");
    // Read and dropped: fires are the damage model's own.
    c.Int(1);
    c.Int(2);
    c.Float(3);
    return c.Failed() ? c.Error() : c.Done();
}

int luaTV_GetFire(lua_State* L)
{
    TvLuaCall c(L, "GetFire");
    SGameEntity* e = WorldEntity(c, 0);
    const int category = c.Int(1);
    const int index = c.Int(2);
    auto* fragile = !c.Failed() && e->IsA(ET_FRAGILE) ? dynamic_cast<TvFragile*>(e) : nullptr;
    if (!c.Failed() && fragile == nullptr)
        c.Fail("argument 1 is not a damageable object");
    if (c.Failed())
        return c.Error();
    if (fragile->GetDamageSection(category, index) != nullptr)
        c.PushInt(0);
    return c.Done();
}

int luaTV_SetRepairLevel(lua_State* L)
{
    TvLuaCall c(L, "SetRepairLevel");
    SGameEntity* e = WorldEntity(c, 0);
    const char* name = RepairCategoryName(c);
    const int count = c.Int(2);
    MShip* ship = ShipOf(c, e);
    if (c.Failed())
        return c.Error();
    ship->SetRepairTeamCount(MShip::GetRepairCategory(name), count);
    return c.Done();
}

int luaTV_GetRepairLevel(lua_State* L)
{
    TvLuaCall c(L, "GetRepairLevel");
    SGameEntity* e = WorldEntity(c, 0);
    const char* name = RepairCategoryName(c);
    MShip* ship = ShipOf(c, e);
    if (c.Failed() && !c.LogFailure())
        return c.Error();
    c.PushInt(ship != nullptr ? ship->GetRepairTeamCount(MShip::GetRepairCategory(name)) : 0);
    return c.Done();
}

int luaTV_RepairEnable(lua_State* L)
{
    TvLuaCall c(L, "RepairEnable");
    SGameEntity* e = WorldEntity(c, 0);
    const bool on = c.Bool(1);
    if (c.Failed())
        return c.Error();
    if (e->IsA(ET_SHIP))
        return ServiceResult(
            c, GetTvLuaWorldAccess().ShipRepairControl(e, TvLuaWorldAccess::REPAIR_BODY, on ? 1.0f : 0.0f));
    if (auto* fragile = e->IsA(ET_FRAGILE) ? dynamic_cast<TvFragile*>(e) : nullptr)
        fragile->m_RepairEnabled = on;
    return c.Done();
}

int luaTV_FailureRepairEnable(lua_State* L)
{
    TvLuaCall c(L, "FailureRepairEnable");
    SGameEntity* e = WorldEntity(c, 0);
    const bool on = c.Bool(1);
    if (c.Failed())
        return c.Error();
    if (!e->IsA(ET_SHIP))
        return c.Done();
    return ServiceResult(
        c, GetTvLuaWorldAccess().ShipRepairControl(e, TvLuaWorldAccess::REPAIR_FAILURES, on ? 1.0f : 0.0f));
}

int luaTV_SetRepairPriority(lua_State* L)
{
    TvLuaCall c(L, "SetRepairPriority");
    SGameEntity* e = WorldEntity(c, 0);
    const int priority = c.Int(1);
    if (c.Failed())
        return c.Error();
    // Only ships handle the priority; other damageable objects ignore it.
    if (!e->IsA(ET_SHIP))
        return c.Done();
    return ServiceResult(c, GetTvLuaWorldAccess().ShipRepairControl(e, TvLuaWorldAccess::REPAIR_PRIORITY,
                                                                         static_cast<float>(priority)));
}

int luaTV_SetRepairEffectivity(lua_State* L)
{
    TvLuaCall c(L, "SetRepairEffectivity");
    SGameEntity* e = WorldEntity(c, 0);
    const float effectivity = c.Float(1);
    ShipOf(c, e);
    if (c.Failed())
        return c.Error();
    return ServiceResult(c, GetTvLuaWorldAccess().ShipRepairControl(e, TvLuaWorldAccess::REPAIR_EFFECTIVITY,
                                                                         effectivity));
}

int luaTV_RepairAddTimeDelay(lua_State* L)
{
    TvLuaCall c(L, "RepairAddTimeDelay");
    SGameEntity* e = WorldEntity(c, 0);
    const float seconds = c.Float(1);
    MShip* ship = ShipOf(c, e);
    if (c.Failed())
        return c.Error();
    ship->AddRepairTime(seconds);
    return c.Done();
}
