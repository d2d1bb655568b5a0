// Script functions: temporary background actors, and four names kept for old scripts that do
// nothing.
#include "TvLuaBackgroundActors.h"
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include <lua.hpp>

#include <cmath>

namespace
{

TvLuaBackgroundActors* BackgroundActors(TvLuaCall& c)
{
    TvLuaBackgroundActors* actors = TvLuaBackgroundActors::Get();
    if (actors == nullptr && !c.Failed())
        c.Fail("not available");
    return actors;
}

// Argument 1 is indexed: anything but a table raises, as indexing it in a script would.
bool DescriptionTable(TvLuaCall& c)
{
    if (c.IsTable(0))
        return true;
    c.FailRaising("argument 1 is not a table");
    return false;
}

// The field of the description table at stack index `table`, pushed; the caller pops it.
int PushDescField(lua_State* L, int table, const char* key)
{
    lua_pushstring(L, key);
    lua_rawget(L, table);
    return lua_gettop(L);
}

// A description field that must be a table of x, y, z numbers.
bool DescVector(TvLuaCall& c, int table, const char* key, Orn::cVector3& out)
{
    lua_State* L = c.State();
    const int field = PushDescField(L, table, key);
    const bool ok = lua_istable(L, field);
    if (ok)
        out = MakeVector(L, field);
    lua_pop(L, 1);
    if (!ok || !std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z))
    {
        c.Fail("%s is no position", key);
        return false;
    }
    return true;
}

// The optional "tempID": a string, or nothing.
bool DescTempId(TvLuaCall& c, int table, std::string& out)
{
    lua_State* L = c.State();
    const int field = PushDescField(L, table, "tempID");
    bool ok = true;
    if (lua_type(L, field) == LUA_TSTRING)
        out = lua_tostring(L, field);
    else if (!lua_isnil(L, field))
        ok = false;
    lua_pop(L, 1);
    if (!ok)
        c.Fail("tempID is no text");
    return ok;
}

// Elements 1, 2, ... of a list field up to the first nil; false for a field that is no table.
template <typename TRead>
bool DescList(TvLuaCall& c, int table, const char* key, TRead read)
{
    lua_State* L = c.State();
    const int field = PushDescField(L, table, key);
    const bool isTable = lua_istable(L, field);
    bool ok = isTable;
    for (int i = 1; isTable && ok; ++i)
    {
        lua_rawgeti(L, field, i);
        if (lua_isnil(L, -1))
        {
            lua_pop(L, 1);
            break;
        }
        ok = read(L, lua_gettop(L));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (!ok)
        c.Fail("%s is no list of the right kind", key);
    return ok;
}

// A number field; it must be finite.
bool DescNumber(TvLuaCall& c, int table, const char* key, float& out)
{
    lua_State* L = c.State();
    const int field = PushDescField(L, table, key);
    const bool ok = lua_type(L, field) == LUA_TNUMBER && std::isfinite(static_cast<float>(lua_tonumber(L, field)));
    if (ok)
        out = static_cast<float>(lua_tonumber(L, field));
    lua_pop(L, 1);
    if (!ok)
        c.Fail("%s is no number", key);
    return ok;
}

} // namespace

int luaTV_TempAddFloatsam(lua_State* L)
{
    TvLuaCall c(L, "TempAddFloatsam");
    if (!DescriptionTable(c))
        return c.Error();
    TvLuaBackgroundActors::Floatsam field;
    const int desc = 1;
    lua_pushstring(L, "topBox");
    lua_rawget(L, desc);
    const int box = lua_gettop(L);
    if (!lua_istable(L, box))
        c.FailRaising("topBox is no table");
    else if (DescVector(c, box, "minCorner", field.minCorner))
        DescVector(c, box, "maxCorner", field.maxCorner);
    lua_pop(L, 1);
    if (!c.Failed())
        DescList(c, desc, "buoyClassNames", [&field](lua_State* S, int i) {
            if (lua_type(S, i) != LUA_TSTRING)
                return false;
            field.classNames.emplace_back(lua_tostring(S, i));
            return true;
        });
    if (!c.Failed())
        DescList(c, desc, "buoyTypeWeights", [&field](lua_State* S, int i) {
            if (lua_type(S, i) != LUA_TNUMBER || !std::isfinite(static_cast<float>(lua_tonumber(S, i))))
                return false;
            field.weights.push_back(static_cast<float>(lua_tonumber(S, i)));
            return true;
        });
    if (!c.Failed() && DescNumber(c, desc, "buoyGap", field.gap) && field.gap <= 0.0f)
        c.Fail("buoyGap must be above 0");  // a grid with no spacing never ends
    if (!c.Failed())
        DescNumber(c, desc, "buoyDev", field.deviation);
    if (!c.Failed())
        DescTempId(c, desc, field.tempId);
    TvLuaBackgroundActors* actors = BackgroundActors(c);
    if (c.Failed())
        return c.Error();
    actors->TempAddFloatsam(field);
    return c.Done();
}

int luaTV_TempAddAnim(lua_State* L)
{
    TvLuaCall c(L, "TempAddAnim");
    if (!DescriptionTable(c))
        return c.Error();
    std::string className;
    lua_pushstring(L, "AnimClassName");
    lua_rawget(L, 1);
    if (lua_type(L, -1) == LUA_TSTRING)
        className = lua_tostring(L, -1);
    else
        c.Fail("AnimClassName is no text");
    lua_pop(L, 1);
    Orn::cVector3 position;
    std::string tempId;
    if (!c.Failed() && DescVector(c, 1, "Position", position))
        DescTempId(c, 1, tempId);
    TvLuaBackgroundActors* actors = BackgroundActors(c);
    if (c.Failed())
        return c.Error();
    actors->TempAddAnim(className, position, tempId);
    return c.Done();
}

int luaTV_RemoveTempAddedStuff(lua_State* L)
{
    TvLuaCall c(L, "RemoveTempAddedStuff");
    const char* id = c.Text(0);
    TvLuaBackgroundActors* actors = BackgroundActors(c);
    if (c.Failed())
        return c.Error();
    actors->RemoveTempAddedStuff(id);
    return c.Done();
}

// Kept for old scripts: they read nothing and do nothing.
int luaTV_DorviAction(lua_State*)
{
    return 0;
}

int luaTV_TSetCamMode(lua_State*)
{
    return 0;
}

int luaTV_TAddCamPos(lua_State*)
{
    return 0;
}

int luaTV_TAddLookatPos(lua_State*)
{
    return 0;
}
