// Script functions: the music level and channel, the localisation kit's data, unit type
// preparation and replacement, pak load blocks and the safe-zone screen.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "MVehicleClass.h"
#include "TvLuaInterfaceAccess.h"

#include "GUI/cLocKit.h"
#include "System/cFileSystem.h"

#include <lua.hpp>

#include <cmath>

namespace
{

// Levels as the scene files name them: Default to Custom3.
constexpr int kMusicLevels = 9;
// Unit type ids index fixed tables of this size.
constexpr int kClassIds = 2048;


// A unit type id argument inside the tables, or a recorded failure.
bool ClassId(TvLuaCall& c, int i, int& id)
{
    id = c.Int(i);
    if (!c.Failed() && (id < 0 || id >= kClassIds))
        c.Fail("class id %d is outside 0-%d", id, kClassIds - 1);
    return !c.Failed();
}

// The party the type's race marks: races 1 and 4 fight for party 1, every other for party 0;
// -1 when VehicleClass[id].Race is no whole number.
int RaceParty(lua_State* L, int id)
{
    int party = -1;
    lua_getfield(L, LUA_GLOBALSINDEX, "VehicleClass");
    if (lua_istable(L, -1))
    {
        lua_rawgeti(L, -1, id);
        if (lua_istable(L, -1))
        {
            lua_pushstring(L, "Race");
            lua_rawget(L, -2);
            if (lua_type(L, -1) == LUA_TNUMBER)
            {
                const lua_Number race = lua_tonumber(L, -1);
                if (std::isfinite(race) && std::floor(race) == race)
                    party = race == 1 || race == 4 ? 1 : 0;
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return party;
}

} // namespace

int luaTV_Music_Control_SetLevel(lua_State* L)
{
    TvLuaCall c(L, "Music_Control_SetLevel");
    const int level = c.Int(0);
    if (!c.Failed() && (level < 0 || level >= kMusicLevels))
        c.Fail("music level %d is outside 0-%d", level, kMusicLevels - 1);
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaInterfaceAccess().SetMusicLevel(level))
        return c.NotAvailable();
    // A server's clients follow, even when the level did not change here.
    if (Game != nullptr && Game->m_MultiPlayer.GetNetworkMode() == MMultiPlayer::NETWORK_SERVER)
        Game->m_MultiPlayer.ServerSendMusicControlSetLevel(static_cast<unsigned int>(level));
    return c.Done();
}

int luaTV_Music_Control_Suspend(lua_State* L)
{
    TvLuaCall c(L, "Music_Control_Suspend");
    if (!GetTvLuaInterfaceAccess().SuspendMusic(c.Bool(0)))
        return c.NotAvailable();
    return c.Done();
}

int luaTV_AddLockitPathToSelection(lua_State* L)
{
    TvLuaCall c(L, "AddLockitPathToSelection");
    const char* path = c.Text(0);
    if (c.Failed())
        return c.Error();
    Orn::cLocKit* kit = Orn::cLocKit::s_InstanceDirect;
    if (kit == nullptr)
        return c.NotAvailable();
    kit->SelectLockitData(Orn::tString<char>(path));
    return c.Done();
}

int luaTV_LoadSelectedPaths(lua_State* L)
{
    TvLuaCall c(L, "LoadSelectedPaths");
    Orn::cLocKit* kit = Orn::cLocKit::s_InstanceDirect;
    if (kit == nullptr)
        return c.NotAvailable();
    kit->LoadLockitData(false);
    return c.Done();
}

int luaTV_PrepareClass(lua_State* L)
{
    TvLuaCall c(L, "PrepareClass");
    for (int i = 0; i < c.Size(); ++i)
    {
        int id = 0;
        if (!ClassId(c, i, id))
            return c.Error();
        const int party = RaceParty(L, id);
        if (party >= 0)
            MVehicleClass::AddParty(id, party);
        MVehicleClass::Get(id, true);
    }
    return c.Done();
}

int luaTV_IsClassChanged(lua_State* L)
{
    TvLuaCall c(L, "IsClassChanged");
    int id = 0;
    if (!ClassId(c, 0, id))
        return c.Error();
    int replaced = id;
    if (!GetTvLuaInterfaceAccess().ReplacedClass(id, replaced))
        return c.NotAvailable();
    c.PushBool(replaced != id);
    return c.Done();
}

int luaTV_Opak(lua_State* L)
{
    TvLuaCall c(L, "Opak");
    const char* name = c.Text(0);
    if (c.Failed())
        return c.Error();
    Orn::cFileSystem* fs = Orn::cFileSystem::s_InstanceDirect;
    if (fs == nullptr)
        return c.NotAvailable();
    // Left open: the script host closes it when the calling script returns.
    fs->BeginLoadFileBlock(Orn::tString<char>(name), true);
    return c.Done();
}

int luaTV_ShowSafeZone(lua_State* L)
{
    TvLuaCall c(L, "ShowSafeZone");
    if (!GetTvLuaInterfaceAccess().ShowScreen("SafeZoneGui"))
        return c.NotAvailable();
    return c.Done();
}
