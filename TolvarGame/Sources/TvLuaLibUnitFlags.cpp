// Script functions: formations, landing gear and landing state, hull numbers, invincibility,
// the inferior failure flag and a path's points.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "MFormation.h"
#include "MNetEntity.h"
#include "MNetEntityMsgs.h"
#include "MPlane.h"
#include "MPlaneSquadron.h"
#include "MVehicle.h"
#include "PathBaseEntity.h"
#include "TvFragile.h"

#include "Math/cVector3.h"

#include <lua.hpp>

#include <algorithm>

namespace
{

// Reads a networked unit and answers one boolean of it.
template <typename Ask>
int NetEntityQuery(lua_State* L, const char* name, Ask ask)
{
    TvLuaCall c(L, name);
    MNetEntity* unit = c.NetEntity(0);
    if (c.Failed())
        return c.Error();
    c.PushBool(ask(*unit));
    return c.Done();
}

// The gear request of every plane of a squadron, in wing order.
int SquadronGears(lua_State* L, const char* name, bool force)
{
    TvLuaCall c(L, name);
    auto* squadron = EntityAs<MPlaneSquadron>(c, 0, ET_PLANESQUADRON, "plane squadron");
    const int mode = c.Int(1);
    if (c.Failed())
        return c.Error();
    const int count = std::clamp(squadron->planeCount, 0, MPlaneSquadron::kMaxPlanes);
    for (int i = 0; i < count; ++i)
        if (MPlane* plane = squadron->planes[i])
            plane->SetGears(mode, force);
    return c.Done();
}

} // namespace

int luaTV_SetNumbering(lua_State* L)
{
    TvLuaCall c(L, "SetNumbering");
    auto* unit = EntityAs<TvFragile>(c, 0, ET_FRAGILE, "damageable unit");
    const int number = c.Int(1);
    if (c.Failed())
        return c.Error();
    unit->SetNumbering(number);
    return c.Done();
}

int luaTV_SetFormationShape(lua_State* L)
{
    TvLuaCall c(L, "SetFormationShape");
    MNetEntity* unit = c.NetEntity(0);
    const int shape = c.Int(1);
    if (!c.Failed() && (shape < 1 || shape > 3))
        c.Fail("shape %d is not 1, 2 or 3", shape);
    if (c.Failed())
        return c.Error();
    MFormation* formation = unit->mFormation;
    if (formation == nullptr)
        return c.Done();
    formation->SetFormationShape(shape);
    if (formation->mLeader != nullptr)
    {
        const MNetEntity::MSetFormationCmdMsg msg(formation);
        formation->mLeader->SendMsgToOther(msg);
    }
    return c.Done();
}

int luaTV_GetFormationShape(lua_State* L)
{
    TvLuaCall c(L, "GetFormationShape");
    MNetEntity* unit = c.NetEntity(0);
    if (c.Failed())
        return c.Error();
    c.PushInt(unit->mFormation != nullptr ? unit->mFormation->mShape : -1);
    return c.Done();
}

int luaTV_SetPlaneGears(lua_State* L)
{
    return SquadronGears(L, "SetPlaneGears", false);
}

int luaTV_ForcePlaneGears(lua_State* L)
{
    return SquadronGears(L, "ForcePlaneGears", true);
}

int luaTV_GetPlaneSurelyLanded(lua_State* L)
{
    TvLuaCall c(L, "GetPlaneSurelyLanded");
    const auto* plane = EntityAs<MPlane>(c, 0, ET_PLANE, "plane");
    if (c.Failed())
        return c.Error();
    const MPlane::PlaneStates state = plane->GetState();
    c.PushBool(plane->m_PlaneLanded && (state == MPlane::PLANE_INSIDE || state == MPlane::PLANE_LOCKED));
    return c.Done();
}

int luaTV_GetPlaneLandingAborted(lua_State* L)
{
    TvLuaCall c(L, "GetPlaneLandingAborted");
    const auto* plane = EntityAs<MPlane>(c, 0, ET_PLANE, "plane");
    if (c.Failed())
        return c.Error();
    const MPlane::PlaneStates state = plane->GetState();
    // At the runway or parked without the landing counting as one: it was broken off.
    if (!plane->m_PlaneLanded && (state == MPlane::PLANE_LOCKED || state == MPlane::PLANE_RUNWAY))
        c.PushBool(true);
    else
        c.PushBool(plane->IsFlying());
    return c.Done();
}

int luaTV_SetInvincible(lua_State* L)
{
    TvLuaCall c(L, "SetInvincible");
    SGameEntity* unit = c.Entity(0);
    const float value = c.Passed(1) && lua_type(L, 2) == LUA_TBOOLEAN ? (c.Bool(1) ? 1.0f : 0.0f) : c.Float(1);
    if (c.Failed())
        return c.Error();
    unit->SetInvincible(value);
    return c.Done();
}

int luaTV_IsInvincible(lua_State* L)
{
    TvLuaCall c(L, "IsInvincible");
    const SGameEntity* unit = c.Entity(0);
    if (c.Failed())
        return c.Error();
    c.PushBool(unit->mInvincible > 0.0f);
    return c.Done();
}

int luaTV_InferiorIsDisabled(lua_State* L)
{
    TvLuaCall c(L, "InferiorIsDisabled");
    const auto* vehicle = EntityAs<MVehicle>(c, 0, ET_VEHICLE, "vehicle");
    if (c.Failed())
        return c.Error();
    c.PushBool(vehicle->m_InferiorFailure != 0);
    return c.Done();
}

int luaTV_IsInFormation(lua_State* L)
{
    return NetEntityQuery(L, "IsInFormation", [](const MNetEntity& u) { return u.mFormation != nullptr; });
}

int luaTV_IsFormationLeader(lua_State* L)
{
    return NetEntityQuery(L, "IsFormationLeader", [](const MNetEntity& u) { return u.IsFormationLeader(); });
}

int luaTV_IsFormationFollower(lua_State* L)
{
    return NetEntityQuery(L, "IsFormationFollower", [](const MNetEntity& u) { return u.IsFormationFollower(); });
}

int luaTV_GetFormationLeader(lua_State* L)
{
    TvLuaCall c(L, "GetFormationLeader");
    MNetEntity* unit = c.NetEntity(0);
    if (c.Failed())
        return c.Error();
    c.PushEntity(unit->mFormation != nullptr ? unit->GetFormationLeader() : nullptr);
    return c.Done();
}

int luaTV_JoinFormation(lua_State* L)
{
    TvLuaCall c(L, "JoinFormation");
    MNetEntity* unit = c.NetEntity(0);
    MNetEntity* leader = c.Failed() ? nullptr : c.NetEntity(1);
    if (c.Failed())
        return c.Error();
    unit->JoinFormation(leader);
    return c.Done();
}

int luaTV_LeaveFormation(lua_State* L)
{
    TvLuaCall c(L, "LeaveFormation");
    MNetEntity* unit = c.NetEntity(0);
    if (c.Failed())
        return c.Error();
    if (unit->mFormation != nullptr)
        unit->LeaveFormation(nullptr);
    return c.Done();
}

int luaTV_DisbandFormation(lua_State* L)
{
    TvLuaCall c(L, "DisbandFormation");
    MNetEntity* unit = c.NetEntity(0);
    if (c.Failed())
        return c.Error();
    if (unit->mFormation != nullptr)
        unit->DisbandFormation();
    return c.Done();
}

int luaTV_FillPathPoints(lua_State* L)
{
    TvLuaCall c(L, "FillPathPoints");
    SGameEntity* e = c.Entity(0);
    const PathBaseEntity* path = c.Failed() ? nullptr : EntityToPath(e);
    if (path == nullptr && !c.Failed())
        c.Fail("argument 1 is no path");
    if (c.Failed())
        return c.Error();
    lua_newtable(L);
    const int table = lua_gettop(L);
    for (int i = 0; i < path->NumPoints(); ++i)
    {
        c.PushVector(path->GetW(i));
        lua_rawseti(L, table, i + 1);
    }
    return c.Done();
}
