// Script functions: weapon queries and forced fire.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "MBombPlatform.h"
#include "MBulletBase.h"
#include "MBulletClass.h"
#include "MDevice.h"
#include "MGun.h"
#include "MPlane.h"
#include "MPlaneSquadron.h"
#include "MVehicle.h"
#include "SScene.h"
#include "TvExtrapolated.h"
#include "TvLuaInterfaceAccess.h"

#include <lua.hpp>

#include <algorithm>
#include <vector>

namespace
{

// The planes of a squadron in wing order, or the entity alone.
void WalkStart(SGameEntity* e, std::vector<SEntity*>& list)
{
    if (e->IsA(ET_PLANESQUADRON))
    {
        const auto* squadron = dynamic_cast<const MPlaneSquadron*>(e);
        if (squadron == nullptr)
            return;
        const int count = std::clamp(squadron->planeCount, 0, MPlaneSquadron::kMaxPlanes);
        for (int i = 0; i < count; ++i)
            if (squadron->planes[i] != nullptr)
                list.push_back(squadron->planes[i]);
        return;
    }
    list.push_back(e);
}

// Breadth first over the starting entities and their descendants: each visited entity's
// children join the end of the list before the entity itself is tested. `take` returns false
// to stop the walk.
template <typename Take>
void WalkHierarchy(SGameEntity* e, EntityTypes kind, Take take)
{
    std::vector<SEntity*> list;
    WalkStart(e, list);
    for (size_t i = 0; i < list.size(); ++i)
    {
        SEntity* visited = list[i];
        for (SEntity* child = visited->mChildren.mFirst; child != nullptr; child = child->mNextSibling)
            list.push_back(child);
        if (visited->IsA(kind) && !take(visited))
            return;
    }
}

// The entity's ordnance or guns as a new array, keyed 1, 2, ... in walk order; a match
// without a script table leaves a hole.
int PushWalkTable(lua_State* L, const char* name, EntityTypes kind)
{
    TvLuaCall c(L, name);
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    lua_newtable(L);
    const int table = lua_gettop(L);
    int key = 0;
    WalkHierarchy(e, kind, [&](SEntity* match) {
        PushScriptTable(L, static_cast<SGameEntity*>(match));
        lua_rawseti(L, table, ++key);
        return true;
    });
    return c.Done();
}

// The plane itself, or a squadron's leader (wing slot 0); null when the slot is empty or the
// entity is neither.
MPlane* PlaneOrLeader(SGameEntity* e)
{
    if (auto* plane = dynamic_cast<MPlane*>(e))
        return plane;
    if (auto* squadron = dynamic_cast<MPlaneSquadron*>(e))
        return squadron->planes[0];
    return nullptr;
}

// A plane waits for a reload while any of its bomb bays does.
bool PlaneReloadPending(MPlane* plane)
{
    bool pending = false;
    WalkHierarchy(plane, ET_BOMBPLATFORM, [&](SEntity* bay) {
        auto* platform = dynamic_cast<MBombPlatform*>(bay);
        pending = platform != nullptr && platform->IsReloadPending();
        return !pending;
    });
    return pending;
}

// The torpedoes of the game scene, newest first, that are still in play.
void LiveTorpedoes(std::vector<MBulletBase*>& out)
{
    if (SScene::GameScene == nullptr)
        return;
    for (auto* node = SScene::GameScene->TypeList(ET_TORPEDO).GetHead(); node != nullptr; node = node->m_Next)
    {
        SEntity* e = node->m_Item;
        auto* torpedo = dynamic_cast<MBulletBase*>(e);
        if (torpedo != nullptr && !e->mKilled)
            out.push_back(torpedo);
    }
    std::reverse(out.begin(), out.end());
}

} // namespace

int luaTV_GetPlayerActWeapon(lua_State* L)
{
    TvLuaCall c(L, "GetPlayerActWeapon");
    int state = 0;
    if (!GetTvLuaInterfaceAccess().GunControlState(state))
        return c.NotAvailable();
    // The panel never holds "invalid"; an out-of-range state reads as it.
    if (state < 0 || state >= MVehicle::VRS_COUNT)
        state = MVehicle::VRS_COUNT - 1;
    c.PushString(MVehicle::VehicleRoleStateNames[state]);
    return c.Done();
}

int luaTV_GunForceFire(lua_State* L)
{
    TvLuaCall c(L, "GunForceFire");
    auto* gun = EntityAs<MGun>(c, 0, ET_GUN, "gun");
    if (c.Failed())
        return c.Error();
    for (size_t barrel = 0; barrel < gun->loadTime.size(); ++barrel)
        gun->SetBarrelReloadTime(static_cast<int>(barrel), 0.0f, false);
    // The shot repeats the spread of the gun's latest one.
    gun->ForceFire(true, gun->throwA, gun->throwB);
    return c.Done();
}

int luaTV_GunForceFireWithAngle(lua_State* L)
{
    TvLuaCall c(L, "GunForceFireWithAngle");
    auto* gun = EntityAs<MGun>(c, 0, ET_GUN, "gun");
    const float angle = c.Float(1);
    const float size = c.Float(2);
    if (c.Failed())
        return c.Error();
    gun->ForceFire(true, angle, size);
    return c.Done();
}

int luaTV_HasFired(lua_State* L)
{
    TvLuaCall c(L, "HasFired");
    SGameEntity* e = c.Entity(0);
    const char* typeName = c.Text(1);
    const float window = c.Float(2);
    if (c.Failed())
        return c.Error();
    MGameUnit* unit = e->IsA(ET_NETENTITY) ? e->GetGameUnitData() : nullptr;
    // A plane shares the record of its squadron.
    if (unit == nullptr && e->IsA(ET_NETENTITY))
    {
        const auto* plane = dynamic_cast<const MPlane*>(e);
        MPlaneSquadron* squadron = plane != nullptr ? plane->GetSquadron() : nullptr;
        if (squadron != nullptr)
            unit = squadron->GetGameUnitData();
    }
    if (unit == nullptr)
    {
        c.PushBool(false);
        return c.Done();
    }
    const int type = FindBulletClassType(Orn::tString<char>(typeName));
    float last = 0.0f;
    if (!GetTvLuaInterfaceAccess().LastShotTime(unit, type, last))
        return c.NotAvailable();
    const float since = TvExtrapolated::CalcTimeSum - window;
    c.PushBool(since < last);
    return c.Done();
}

int luaTV_GetPlaneEquipment(lua_State* L)
{
    TvLuaCall c(L, "GetPlaneEquipment");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    if (const MPlane* plane = PlaneOrLeader(e))
        c.PushInt(plane->m_OriginalEquipmentIndex);
    return c.Done();
}

int luaTV_GetPlaneIsReloading(lua_State* L)
{
    TvLuaCall c(L, "GetPlaneIsReloading");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    MPlane* plane = PlaneOrLeader(e);
    c.PushBool(plane != nullptr && PlaneReloadPending(plane));
    return c.Done();
}

int luaTV_GetPayloads(lua_State* L)
{
    return PushWalkTable(L, "GetPayloads", ET_BOMB);
}

int luaTV_GetGuns(lua_State* L)
{
    return PushWalkTable(L, "GetGuns", ET_GUN);
}

int luaTV_GetPayload(lua_State* L)
{
    TvLuaCall c(L, "GetPayload");
    SGameEntity* e = c.Entity(0);
    const int wanted = std::max(c.Int(1), 1);
    if (c.Failed())
        return c.Error();
    int seen = 0;
    SEntity* found = nullptr;
    WalkHierarchy(e, ET_BOMB, [&](SEntity* match) {
        if (++seen < wanted)
            return true;
        found = match;
        return false;
    });
    if (found != nullptr)
        c.PushEntity(static_cast<SGameEntity*>(found));
    return c.Done();
}

int luaTV_GetShipTorpedoes(lua_State* L)
{
    TvLuaCall c(L, "GetShipTorpedoes");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    std::vector<MBulletBase*> torpedoes;
    LiveTorpedoes(torpedoes);
    lua_newtable(L);
    const int table = lua_gettop(L);
    int key = 0;
    for (MBulletBase* t : torpedoes)
        if (t->owner.Get() == e)
        {
            PushScriptTable(L, dynamic_cast<SGameEntity*>(t));
            lua_rawseti(L, table, ++key);
        }
    return c.Done();
}

int luaTV_GetSquadTorpedoes(lua_State* L)
{
    TvLuaCall c(L, "GetSquadTorpedoes");
    auto* squadron = EntityAs<MPlaneSquadron>(c, 0, ET_PLANESQUADRON, "plane squadron");
    // The flag counts only when it is the second of exactly two arguments.
    const bool carried = c.Size() == 2 && c.Bool(1);
    if (c.Failed())
        return c.Error();
    std::vector<MBulletBase*> torpedoes;
    LiveTorpedoes(torpedoes);
    const int count = std::clamp(squadron->planeCount, 0, MPlaneSquadron::kMaxPlanes);
    lua_newtable(L);
    const int table = lua_gettop(L);
    int key = 0;
    for (MBulletBase* t : torpedoes)
    {
        if (!carried && !t->IsFlying())
            continue;
        const SEntity* owner = t->owner.Get();
        const bool ours =
            owner != nullptr && std::find(squadron->planes, squadron->planes + count, owner) != squadron->planes + count;
        if (ours)
        {
            PushScriptTable(L, dynamic_cast<SGameEntity*>(t));
            lua_rawseti(L, table, ++key);
        }
    }
    return c.Done();
}

int luaTV_GetGun(lua_State* L)
{
    TvLuaCall c(L, "GetGun");
    SGameEntity* e = c.Entity(0);
    int n = c.Int(1);
    const bool byPlatform = c.Size() > 2 && c.Bool(2);
    if (c.Failed())
        return c.Error();
    SEntity* found = nullptr;
    WalkHierarchy(e, ET_GUN, [&](SEntity* gun) {
        if (byPlatform)
        {
            const auto* device = dynamic_cast<const MDevice*>(gun);
            if (device == nullptr || device->m_PlatformIndex != n)
                return true;
        }
        else if (n > 1)
        {
            --n;
            return true;
        }
        found = gun;
        return false;
    });
    if (found != nullptr)
        c.PushEntity(static_cast<SGameEntity*>(found));
    return c.Done();
}
