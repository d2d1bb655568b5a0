// Script functions: the game-wide device switches, a unit's device by its mount place, and
// reloading a unit's torpedo tubes at once.
#include "MDevice.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MRocketClass.h"
#include "SGameEntity.h"
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include <lua.hpp>

int luaTV_SetDeviceReloadEnabled(lua_State* L)
{
    TvLuaCall c(L, "SetDeviceReloadEnabled");
    MDevice::sReloadEnabled = c.Bool(0);
    return c.Done();
}

int luaTV_SetDeviceReloadTimeMul(lua_State* L)
{
    TvLuaCall c(L, "SetDeviceReloadTimeMul");
    // Read through the checked conversion: a value that is not finite never reaches a timer.
    const float multiplier = c.Float(0);
    if (c.Failed())
        return c.Error();
    MDevice::sReloadTimeMultiplier = multiplier;
    return c.Done();
}

int luaTV_SetRocketAirGroundTypeDifferent(lua_State* L)
{
    TvLuaCall c(L, "SetRocketAirGroundTypeDifferent");
    MRocketClass::sAirGroundEqual = !c.Bool(0);
    return c.Done();
}

int luaTV_GetDevice(lua_State* L)
{
    TvLuaCall c(L, "GetDevice");
    SGameEntity* unit = c.Entity(0);
    const int platform = c.Int(1);
    if (c.Failed())
        return c.Error();
    // Direct children only: devices on other children belong to those.
    for (SEntity* child = unit->mChildren.mFirst; child != nullptr; child = child->mNextSibling)
        if (child->IsA(ET_DEVICE) && static_cast<MDevice*>(child)->m_PlatformIndex == platform)
        {
            c.PushEntity(static_cast<MDevice*>(child));
            return c.Done();
        }
    c.PushNil();
    return c.Done();
}

int luaTV_ReloadTorpedoes(lua_State* L)
{
    TvLuaCall c(L, "ReloadTorpedoes");
    SGameEntity* unit = c.Entity(0);
    if (c.Failed())
        return c.Error();
    for (SEntity* child = unit->mChildren.mFirst; child != nullptr; child = child->mNextSibling)
    {
        if (!child->IsA(ET_GUN))
            continue;
        MGun* gun = static_cast<MGun*>(child);
        if (gun->GetGunClass() == nullptr || gun->GetGunClass()->gunFunction != MGunClass::TORPEDO)
            continue;
        for (int barrel = 0; barrel < gun->barrelNum && barrel < MGun::kMaxBarrels; ++barrel)
            gun->SetBarrelReloadTime(barrel, 0.0f, false);
    }
    return c.Done();
}
