// Script functions: the game-wide device switches, a unit's device by its mount place,
// reloading a unit's torpedo tubes at once, and the repair and pumping cheats.
#include "MDevice.h"
#include "MGun.h"
#include "MGunClass.h"
#include "MPlane.h"
#include "MPlaneSquadron.h"
#include "mship.h"
#include "MRocketClass.h"
#include "SGameEntity.h"
#include "SScene.h"
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"
#include "TvLuaInterfaceAccess.h"

#include "3D/c3dNode.h"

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
    {
        const auto* device = child->IsA(ET_DEVICE) ? dynamic_cast<MDevice*>(child) : nullptr;
        if (device != nullptr && device->m_PlatformIndex == platform)
        {
            c.PushEntity(device);
            return c.Done();
        }
    }
    c.PushNil();
    return c.Done();
}

int luaTV_GetKamikazeByDummy(lua_State* L)
{
    TvLuaCall c(L, "GetKamikazeByDummy");
    const int dummy = c.Int(0);
    if (c.Failed())
        return c.Error();
    if (SScene::GameScene == nullptr)
        return c.Done();
    // Oldest first: -1 finds the oldest kamikaze plane that was not launched from a dummy.
    for (auto* node = SScene::GameScene->TypeList(ET_KAMIKAZEPLANE).GetHead(); node != nullptr; node = node->m_Next)
    {
        const auto* plane = dynamic_cast<const MVehicle*>(node->m_Item);
        if (plane != nullptr && plane->m_DummyObjectId == dummy)
        {
            c.PushEntity(plane);
            break;
        }
    }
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
        MGun* gun = child->IsA(ET_GUN) ? dynamic_cast<MGun*>(child) : nullptr;
        if (gun == nullptr || gun->GetGunClass() == nullptr || gun->GetGunClass()->gunFunction != MGunClass::TORPEDO)
            continue;
        for (int barrel = 0; barrel < gun->barrelNum && barrel < MGun::kMaxBarrels; ++barrel)
            gun->SetBarrelReloadTime(barrel, 0.0f, false);
    }
    return c.Done();
}

int luaTV_CheatMaxRepair(lua_State* L)
{
    TvLuaCall c(L, "CheatMaxRepair");
    SGameEntity* unit = c.Entity(0);
    if (c.Failed())
        return c.Error();
    // The kind is checked on the object itself: a type answer alone is no proof of the class.
    if (auto* fragile = unit->IsA(ET_FRAGILE) ? dynamic_cast<TvFragile*>(unit) : nullptr)
        fragile->MaxRepair();
    else if (auto* squadron = unit->IsA(ET_PLANESQUADRON) ? dynamic_cast<MPlaneSquadron*>(unit) : nullptr)
    {
        for (int i = 0; i < squadron->planeCount && i < MPlaneSquadron::kMaxPlanes; ++i)
            if (squadron->planes[i] != nullptr)
                squadron->planes[i]->MaxRepair();
    }
    // Land convoys repair their members once convoys are in the game.
    return c.Done();
}

int luaTV_CheatRemoveWater(lua_State* L)
{
    TvLuaCall c(L, "CheatRemoveWater");
    SGameEntity* unit = c.Entity(0);
    if (c.Failed())
        return c.Error();
    if (auto* ship = unit->IsA(ET_SHIP) ? dynamic_cast<MShip*>(unit) : nullptr)
        ship->CheatRemoveWater();
    return c.Done();
}

int luaTV_SetRainDropNumPercent(lua_State* L)
{
    TvLuaCall c(L, "SetRainDropNumPercent");
    // Not clamped: 150 rains half again as hard as the full setting.
    const float fraction = c.Float(0) * 0.01f;
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaInterfaceAccess().SetRainFraction(fraction))
        return c.NotAvailable();
    return c.Done();
}

namespace
{

// Every cloud object of the node's tree takes the alpha; other nodes are walked through.
void SetTreeCloudAlpha(TvLuaInterfaceAccess& scene, Orn::c3dNode* node, float alpha)
{
    scene.SetCloudAlpha(node, alpha);
    for (size_t i = 0; i < node->GetChildCount(); ++i)
        SetTreeCloudAlpha(scene, node->GetChild(i), alpha);
}

} // namespace

int luaTV_SetOldCloudAlpha(lua_State* L)
{
    TvLuaCall c(L, "SetOldCloudAlpha");
    const float alpha = c.Float(0);
    if (c.Failed())
        return c.Error();
    TvLuaInterfaceAccess& scene = GetTvLuaInterfaceAccess();
    std::vector<Orn::c3dNode*> topLevel;
    if (!scene.GameSceneNodes(topLevel))
        return c.NotAvailable();
    for (Orn::c3dNode* node : topLevel)
        if (node != nullptr)
            SetTreeCloudAlpha(scene, node, alpha);
    return c.Done();
}
