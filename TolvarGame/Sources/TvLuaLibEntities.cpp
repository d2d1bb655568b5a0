// Script functions: entity lookup, script objects, think and wait.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "SGameEntity.h"
#include "SScene.h"
#include "SScriptEntity.h"
#include "cScriptParameters.h"

#include "Math/cVector3.h"

#include <lua.hpp>

int luaTV_SetThink(lua_State* L)
{
    TvLuaCall c(L, "SetThink");
    SGameEntity* e = c.Entity(0);
    const char* name = c.OptText(1);
    if (c.Failed())
        return c.Error();
    // Registers the entity once, when it first gets a name; also ends a running wait.
    e->SetThinkFunction(name);
    return c.Done();
}

int luaTV_SetWait(lua_State* L)
{
    TvLuaCall c(L, "SetWait");
    SGameEntity* e = c.Entity(0);
    const float seconds = c.Float(1);
    if (c.Failed())
        return c.Error();
    e->SetWait(seconds);
    return c.Done();
}

int luaTV_ClearWait(lua_State* L)
{
    TvLuaCall c(L, "ClearWait");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    // The wait time stays: only the waiting mark goes, so the entity thinks on the next beat.
    e->mTimingSet = false;
    return c.Done();
}

int luaTV_ClearThink(lua_State* L)
{
    TvLuaCall c(L, "ClearThink");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    // The scheduler drops the entity on its next pass.
    e->SetThinkFunction(nullptr);
    return c.Done();
}

int luaTV_InitAll(lua_State* L)
{
    TvLuaCall c(L, "InitAll");
    SEntity::InitAll(false);
    return c.Done();
}

int luaTV_CreateScript(lua_State* L)
{
    TvLuaCall c(L, "CreateScript");
    const char* function = c.Text(0);
    if (c.Failed())
        return c.Error();
    if (SScene::GameScene == nullptr)
    {
        c.Fail("no game scene");
        return c.Error();
    }
    auto* e = new SScriptEntity();
    if (e->mId == 0)
    {
        // Every local id is taken: an object no script could name is not made.
        delete e;
        c.PushNil();
        return c.Done();
    }
    e->SetHierarchy(nullptr, SScene::GameScene, Orn::cMatrix4x4::Identity());
    SEntity::InitEntity(e, false);
    // The further arguments follow the new table as the very same values.
    const Orn::tString<char> name(function);
    if (c.Size() >= 2)
        e->Call(name, nullptr, 2, c.Size());
    else
        e->Call(name, nullptr, 0, 0);
    c.PushEntity(e);
    return c.Done();
}

int luaTV_DeleteScript(lua_State* L)
{
    TvLuaCall c(L, "DeleteScript");
    // A table whose entity is already gone is accepted: deleting twice kills once.
    SGameEntity* e = c.EntityOrGone(0);
    if (c.Failed())
        return c.Error();
    if (e != nullptr && !e->mKilled)
        e->SetKill(SEntity::KR_SOFT);
    return c.Done();
}

int luaTV_Message(lua_State* L)
{
    TvLuaCall c(L, "Message");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    if (e->mThinkFunction == nullptr)
        return c.Done();
    cScriptParameters converted;
    if (c.Size() >= 2)
        converted.FillExact(L, 2, c.Size(), 4);
    tScriptParamArray params;
    for (int i = 0; i < converted.Count(); ++i)
        params.PushBack(converted[i]);
    e->Message(params);
    return c.Done();
}

int luaTV_FindEntity(lua_State* L)
{
    TvLuaCall c(L, "FindEntity");
    const char* name = c.Text(0);
    if (c.Failed())
        return c.Error();
    c.PushEntity(FindEntity(name));
    return c.Done();
}

int luaTV_FindEntityByID(lua_State* L)
{
    TvLuaCall c(L, "FindEntityByID");
    const int id = c.Int(0);
    if (c.Failed())
        return c.Error();
    // Any entity whose id is still allocated, dying ones included.
    c.PushEntity(SGameEntity::FromId(static_cast<uint16_t>(id & 0xffff)));
    return c.Done();
}

int luaTV_DoVector3(lua_State* L)
{
    TvLuaCall c(L, "DoVector3");
    const Orn::cVector3 v{c.Float(0), c.Float(1), c.Float(2)};
    if (c.Failed())
        return c.Error();
    c.PushVector(v);
    return c.Done();
}

int luaTV_TrulyDead(lua_State* L)
{
    TvLuaCall c(L, "TrulyDead");
    if (!c.Table(0))
        return c.Error();
    // The final kill stores a null pointer; only the pointer's presence is asked.
    lua_pushliteral(L, "Ptr");
    lua_rawget(L, 1);
    const bool alive = lua_type(L, -1) == LUA_TLIGHTUSERDATA && lua_touserdata(L, -1) != nullptr;
    lua_pop(L, 1);
    c.PushBool(!alive);
    return c.Done();
}
