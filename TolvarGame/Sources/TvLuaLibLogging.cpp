// Script functions that mission authors use while writing scripts: the log and assertion calls
// (accepted and silent here), random numbers, the distance unit's text key, script watches,
// the network statistics log and running a script file from every package.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "GGame.h"
#include "MNetworkStatistics.h"
#include "ScriptWatch.h"
#include "cOptions.h"

#include "LuaAPI/cLua.h"
#include "System/OrnRandom.h"

#include <lua.hpp>

#include <cmath>

namespace
{

// The random stream channel scripts draw from.
constexpr int kScriptRandomChannel = 1;

// A call that is accepted and does nothing: its output is not part of this game.
int Inert(lua_State* L, const char* name)
{
    TvLuaCall c(L, name);
    return c.Done();
}

ScriptWatch* Watches(TvLuaCall& c)
{
    ScriptWatch* watch = Game != nullptr ? Game->m_ScriptWatch.get() : nullptr;
    if (watch == nullptr && !c.Failed())
        c.Fail("not available");
    return watch;
}

} // namespace

int luaTV_Log(lua_State* L)
{
    return Inert(L, "Log");
}

int luaTV_LogToFile(lua_State* L)
{
    return Inert(L, "LogToFile");
}

int luaTV_LogToConsole(lua_State* L)
{
    return Inert(L, "LogToConsole");
}

int luaTV_SETLOG(lua_State* L)
{
    return Inert(L, "SETLOG");
}

int luaTV_Assert(lua_State* L)
{
    // A false condition does not stop the script.
    return Inert(L, "Assert");
}

int luaTV_UnlockAllMission(lua_State* L)
{
    return Inert(L, "UnlockAllMission");
}

int luaTV_random(lua_State* L)
{
    TvLuaCall c(L, "random");
    if (c.Size() > 2)
        return c.Done();
    float lo = 0.0f;
    float hi = 32767.0f;
    if (c.Size() == 1)
        hi = static_cast<float>(c.Int(0)) + 1.0f;
    else if (c.Size() == 2)
    {
        lo = static_cast<float>(c.Int(0));
        hi = static_cast<float>(c.Int(1)) + 1.0f;
    }
    if (c.Failed())
        return c.Error();
    // Truncated toward zero, not floored: (-1, 1) gives 0.
    c.PushFloat(std::trunc(Orn::ThreadRandom::GetInRange(kScriptRandomChannel, lo, hi)));
    return c.Done();
}

int luaTV_GetMeasure(lua_State* L)
{
    TvLuaCall c(L, "GetMeasure");
    c.PushString(Options.imperial ? "globals.mile" : "globals.kilometer");
    return c.Done();
}

int luaTV_AddWatch(lua_State* L)
{
    TvLuaCall c(L, "AddWatch");
    const char* name = c.Text(0);
    ScriptWatch* watch = Watches(c);
    if (c.Failed())
        return c.Error();
    watch->AddWatch(Orn::tString<char>(name));
    return c.Done();
}

int luaTV_RemoveWatch(lua_State* L)
{
    TvLuaCall c(L, "RemoveWatch");
    const char* name = c.Text(0);
    ScriptWatch* watch = Watches(c);
    if (c.Failed())
        return c.Error();
    watch->RemoveWatch(Orn::tString<char>(name));
    return c.Done();
}

int luaTV_NetworkLog(lua_State* L)
{
    TvLuaCall c(L, "NetworkLog");
    const char* name = c.Size() == 1 ? c.Text(0) : nullptr;
    if (c.Failed())
        return c.Error();
    MNetworkStatistics* statistics = MNetworkStatistics::s_InstanceDirect;
    if (statistics == nullptr)
        return c.NotAvailable();
    // A name that would leave the log folder keeps the previous one.
    if (name != nullptr && !statistics->SetLogName(name))
    {
        c.Fail("\"%s\" is no log name", name);
        return c.Error();
    }
    c.PushBool(statistics->Logging());
    return c.Done();
}

int luaTV_DoFileOutsideOPAK(lua_State* L)
{
    TvLuaCall c(L, "DoFileOutsideOPAK");
    const char* path = c.Text(0);
    if (c.Failed())
        return c.Error();
    // The run is protected: a failing file is logged by the script host, and a path that no
    // file answers is skipped.
    Orn::cLua lua(L);
    lua.DoFile(path, false);
    return c.Done();
}
