// Script functions for script authors and testers: named timing sections, a tick and wall
// clock measurement, free memory, the area, a debug print, quitting at once and a trace.
#include "LuaPerfAnalyzer.h"
#include "TvExtrapolated.h"
#include "TvLuaDebugOutput.h"
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"
#include "TvLuaInterfaceAccess.h"
#include "MVehicleClass.h"
#include "cScriptParameters.h"
#include "cTvLua.h"
#include "SGameEntity.h"

#include "System/OrnDebug.h"
#include "System/Win32/OrnRenderWindowWin32.h"
#include "System/cMemory.h"
#include "winapi/Text/TextAPI.h"
#include "winapi/Time/TimeAPI.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <strings.h>

namespace
{

// The state of the last StartMeasure.
int32_t g_MeasureTicks = 0;
float g_MeasureTime = 0.0f;
int64_t g_MeasureCounter = 0;

int64_t PerformanceCounter()
{
    LARGE_INTEGER value{};
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

int64_t PerformanceFrequency()
{
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
}

std::string DebugFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string DebugFormat(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The section name argument; a missing one reads as no text.
LuaPerfAnalyzer::Name SectionName(TvLuaCall& c)
{
    const char* name = c.Passed(0) && !c.IsNil(0) ? c.Text(0) : "";
    return LuaPerfAnalyzer::Name(name != nullptr ? name : "");
}

} // namespace

void TvLuaDebugOutput::Write(const std::string& text)
{
    if (s_Watcher != nullptr)
        s_Watcher(text);
    Orn::debugPrintf("%s", text.c_str());
}

int luaTV_PerfTimingStart(lua_State* L)
{
    TvLuaCall c(L, "PerfTimingStart");
    const LuaPerfAnalyzer::Name name = SectionName(c);
    if (c.Failed())
        return c.Error();
    LuaPerfAnalyzer::Instance().Start(name);
    return c.Done();
}

int luaTV_PerfTimingEnd(lua_State* L)
{
    TvLuaCall c(L, "PerfTimingEnd");
    const LuaPerfAnalyzer::Name name = SectionName(c);
    if (c.Failed())
        return c.Error();
    LuaPerfAnalyzer::Instance().End(name);
    return c.Done();
}

int luaTV_StartMeasure(lua_State* L)
{
    TvLuaCall c(L, "StartMeasure");
    g_MeasureTicks = TvExtrapolated::CalcTimeTick;
    g_MeasureTime = TvExtrapolated::CalcTimeSum;
    g_MeasureCounter = PerformanceCounter();
    return c.Done();
}

int luaTV_StopMeasure(lua_State* L)
{
    TvLuaCall c(L, "StopMeasure");
    const int32_t ticks = TvExtrapolated::CalcTimeTick - g_MeasureTicks;
    const double elapsed = static_cast<double>(PerformanceCounter() - g_MeasureCounter);
    const double frequency = static_cast<double>(PerformanceFrequency());
    const double seconds = frequency > 0.0 ? elapsed / frequency : 0.0;
    // No time passed: no rate rather than a division by zero.
    const double fps = seconds > 0.0 ? ticks / seconds : 0.0;
    const std::string text = DebugFormat("tickcount:%d realtime:%f ms fps:%f\n", ticks, seconds * 1000.0, fps);
    OutputDebugStringA(text.c_str());
    TvLuaDebugOutput::Write(text);
    return c.Done();
}

int luaTV_MemoryStatus(lua_State* L)
{
    TvLuaCall c(L, "MemoryStatus");
    const char* label = c.Passed(0) && !c.IsNil(0) ? c.Text(0) : "";
    if (c.Failed())
        return c.Error();
    Orn::cMemory* memory = Orn::cMemory::s_InstanceDirect;
    const float free = memory != nullptr ? static_cast<float>(memory->GetFree()) * (1.0f / 1048576.0f) : 0.0f;
    TvLuaDebugOutput::Write(DebugFormat("Free memory @%s %.1f\n", label, free));
    return c.Done();
}

int luaTV_Region(lua_State* L)
{
    TvLuaCall c(L, "Region");
    c.PushString("USA");
    return c.Done();
}

int luaTV_dprintf(lua_State* L)
{
    TvLuaCall c(L, "dprintf");
    const char* text = c.Passed(0) && !c.IsNil(0) ? c.Text(0) : "";
    if (c.Failed())
        return c.Error();
    TvLuaDebugOutput::Write(DebugFormat("[tick: %d, time: %.3f] %s", TvExtrapolated::CalcTimeTick,
                                        static_cast<double>(TvExtrapolated::CalcTimeSum), text));
    return c.Done();
}

int luaTV_TerminateExecution(lua_State* L)
{
    TvLuaCall c(L, "TerminateExecution");
    // The application's next update turns this into the window's quit request.
    g_QuitImmediately = true;
    return c.Done();
}

int luaTV_debugtrap(lua_State* L)
{
    TvLuaCall c(L, "debugtrap");
    const char* message = c.Passed(0) ? c.Text(0) : nullptr;
    if (c.Failed())
        return c.Error();
    cScriptParameters trace;
    if (cTvLua* host = SGameEntity::ScriptHost)
        host->CallSingle(nullptr, Orn::tString<char>("debug.traceback"), nullptr, 0, 0, &trace);
    std::string rendered;
    trace.Dump(rendered);
    if (message != nullptr)
        TvLuaDebugOutput::Write(message);
    TvLuaDebugOutput::Write(rendered);
    return c.Done();
}

namespace
{

// Unit kinds that are never loaded one by one: they come with their scenes.
bool ClassEnumerationSkips(const char* type)
{
    return type != nullptr && (strcasecmp(type, "LandVehicle") == 0 || strcasecmp(type, "LandFort") == 0 ||
                               strcasecmp(type, "CommandBuilding") == 0);
}

// Loads the class with a frame before it and the libraries unloaded after; true for a plane.
bool EnumerateClass(TvLuaInterfaceAccess& game, int id)
{
    game.GameCycle();
    const MVehicleClass* type = MVehicleClass::Get(id, true);
    const bool plane = type != nullptr && type->IsA(ET_PLANE);
    game.UnloadLibs();
    return plane;
}

} // namespace

int luaTV_class_enumeration(lua_State* L)
{
    TvLuaCall c(L, "class_enumeration");
    TvLuaInterfaceAccess& game = GetTvLuaInterfaceAccess();
    if (c.Passed(0))
    {
        const int id = c.Int(0);
        if (!c.Failed() && (id < 0 || id > 2047))
            c.Fail("class id %d is outside 0-2047", id);
        if (c.Failed())
            return c.Error();
    }
    if (!game.GameCycle())
    {
        c.Fail("not available");
        return c.Error();
    }
    game.UnloadLibs();
    if (c.Passed(0))
    {
        EnumerateClass(game, c.Int(0));
        game.GameCycle();
        return c.Done();
    }
    // Ids first, in ascending order, so the loads do not follow the table's hash order.
    std::vector<std::pair<int, std::string>> entries;
    lua_getfield(L, LUA_GLOBALSINDEX, "VehicleClass");
    if (lua_istable(L, -1))
    {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0)
        {
            if (lua_type(L, -2) == LUA_TNUMBER && lua_istable(L, -1))
            {
                const lua_Number key = lua_tonumber(L, -2);
                lua_pushstring(L, "Type");
                lua_rawget(L, -2);
                const char* type = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
                if (std::isfinite(key) && key >= 0 && key <= 2047)
                    entries.emplace_back(static_cast<int>(key), type);
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    std::sort(entries.begin(), entries.end());
    for (const auto& [id, type] : entries)
    {
        if (ClassEnumerationSkips(type.c_str()))
        {
            game.GameCycle();
            continue;
        }
        game.SetLocalParty(0);
        if (EnumerateClass(game, id))
        {
            game.SetLocalParty(1);
            EnumerateClass(game, id);
        }
    }
    game.GameCycle();
    return c.Done();
}
