// Script functions: the narrow switches and handles single missions need.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "MNetEntity.h"
#include "MVehicle.h"
#include "PingManager.h"
#include "SScene.h"
#include "MFormation.h"
#include "TvExtrapolated.h"
#include "TvLuaInterfaceAccess.h"

#include "Math/cVector2.h"
#include "Math/cVector3.h"

#include <lua.hpp>

#include <strings.h>

#include <algorithm>
#include <string>

int luaTV_Hack_DisableBoatFormations(lua_State* L)
{
    TvLuaCall c(L, "Hack_DisableBoatFormations");
    if (Game != nullptr)
        Game->m_DisableBoatFormations = c.Bool(0);
    return c.Done();
}

int luaTV_Hack_ForceColumnFormationNearIslands(lua_State* L)
{
    TvLuaCall c(L, "Hack_ForceColumnFormationNearIslands");
    if (Game != nullptr)
        Game->m_ForceColumnFormationNearIslands = c.Bool(0);
    return c.Done();
}

int luaTV_SetRoleHack(lua_State* L)
{
    TvLuaCall c(L, "SetRoleHack");
    MNetEntity* entity = c.NetEntity(0);
    const int mask = c.Int(1);
    const int take = c.Int(2);
    if (c.Failed())
        return c.Error();
    // The order carries the take flag in one bit: anything but 1 gives the roles back.
    entity->DoRoleCmd(static_cast<unsigned int>(mask) & 0x1ffu, take == 1 ? 1u : 0u);
    return c.Done();
}

int luaTV_SetMouseExclusiveRepairCategory(lua_State* L)
{
    TvLuaCall c(L, "SetMouseExclusiveRepairCategory");
    return c.Done();
}

int luaTV_FakePing(lua_State* L)
{
    TvLuaCall c(L, "FakePing");
    const int type = c.Int(0);
    Orn::cVector3 at;
    c.Vector(1, at);
    if (c.Failed())
        return c.Error();
    if (Game != nullptr && Game->m_MultiPlayer.m_PingManager != nullptr)
        Game->m_MultiPlayer.m_PingManager->SendPingFake4Tutorial(static_cast<ePingType>(type),
                                                                 Orn::cVector2(at.x, at.z));
    return c.Done();
}

int luaTV_WipeEntityType(lua_State* L)
{
    TvLuaCall c(L, "WipeEntityType");
    const char* name = c.Text(0);
    if (c.Failed())
        return c.Error();
    // Only the background clouds can be wiped; any other name selects the null type.
    const EntityTypes type = strcasecmp(name, "cloud") == 0 ? ET_FAKE_CLOUD : ET_NULL;
    if (SScene::GameScene != nullptr)
        for (SEntity* e = SScene::GameScene->Entities().mFirst; e != nullptr; e = e->mNextInScene)
            if (e->mType == type && !e->mKilled)
                e->SetKill(SEntity::KR_SOFT);
    return c.Done();
}

int luaTV_StartVehicleAnim(lua_State* L)
{
    TvLuaCall c(L, "StartVehicleAnim");
    auto* vehicle = static_cast<MVehicle*>(c.Entity(0, ET_VEHICLE));
    const char* name = c.Size() >= 2 && lua_type(L, 2) == LUA_TSTRING ? c.Text(1) : "";
    const float offset = c.Size() > 2 ? c.Float(2) : 0.0f;
    if (c.Failed())
        return c.Error();
    vehicle->m_LoopingAnim = 1;
    vehicle->m_AnimName = name;
    vehicle->m_AnimStartTime = TvExtrapolated::CalcTimeSum - offset;
    return c.Done();
}

int luaTV_StopVehicleAnim(lua_State* L)
{
    TvLuaCall c(L, "StopVehicleAnim");
    auto* vehicle = static_cast<MVehicle*>(c.Entity(0, ET_VEHICLE));
    if (c.Failed())
        return c.Error();
    vehicle->m_LoopingAnim = 0;
    return c.Done();
}

int luaTV_HackSensitiveUnit(lua_State* L)
{
    TvLuaCall c(L, "HackSensitiveUnit");
    SGameEntity* unit = c.Entity(0);
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaInterfaceAccess().AddSensitiveUnit(unit))
        return c.NotAvailable();
    return c.Done();
}

int luaTV_InsertFishSchool(lua_State* L)
{
    TvLuaCall c(L, "InsertFishSchool");
    const int kind = c.Int(0);
    Orn::cVector3 at;
    c.Vector(1, at);
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaInterfaceAccess().InsertFishSchool(kind, at))
        return c.NotAvailable();
    return c.Done();
}

int luaTV_GetTargetInfoTarget(lua_State* L)
{
    TvLuaCall c(L, "GetTargetInfoTarget");
    SGameEntity* unit = nullptr;
    if (!GetTvLuaInterfaceAccess().TargetInfoTarget(unit))
        return c.NotAvailable();
    c.PushEntity(unit);
    return c.Done();
}

int luaTV_GetRawText(lua_State* L)
{
    TvLuaCall c(L, "GetRawText");
    const char* path = c.Text(0);
    if (c.Failed())
        return c.Error();
    Orn::cGuiElement* element = MakeGuiElement(path);
    std::string text;
    if (element == nullptr)
        c.Fail("no element at \"%s\"", path);
    else if (!GetTvLuaInterfaceAccess().GuiRawText(element, text))
        c.Fail("\"%s\" is no text element", path);
    if (c.Failed())
        return c.Error();
    c.PushString(text.c_str());
    return c.Done();
}

int luaTV_GetFormationPositions(lua_State* L)
{
    TvLuaCall c(L, "GetFormationPositions");
    MNetEntity* unit = c.NetEntity(0);
    if (!c.Failed() && unit->mFormation == nullptr)
        c.Fail("the unit is in no formation");
    if (c.Failed())
        return c.Error();
    const MFormation& formation = *unit->mFormation;
    lua_newtable(L);
    const int table = lua_gettop(L);
    const int count = std::min(formation.mCount, MFormation::kMaxUnits);
    for (int i = 0; i < count; ++i)
    {
        // Scripts see the slots from the other side of the formation's frame.
        const Orn::cVector3& p = formation.mUnits[i].mRelativePosition;
        c.PushVector(Orn::cVector3{-p.x, 0.0f, -p.z});
        lua_rawseti(L, table, i + 1);
    }
    return c.Done();
}
