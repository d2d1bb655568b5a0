#include "cLuaState.h"

#include "cScriptParameters.h"
#include "LuaAPI/LuaStateInfo.h"
#include "LuaAPI/cLua.h"
#include "System/OrnString.h"

#include <lua.hpp>

#include <cstring>

namespace {

// Calls the registered function (upvalue 1) and raises its reported failure only after the
// function has returned. Holds no C++ object with a destructor.
int Trampoline(lua_State* L)
{
    const LuaTV_Function function =
        reinterpret_cast<LuaTV_Function>(lua_touserdata(L, lua_upvalueindex(1)));
    const bool silent = lua_toboolean(L, lua_upvalueindex(3)) != 0;
    const int results = function(L);
    if (results >= 0)
        return results;
    if (lua_type(L, -1) != LUA_TSTRING) {
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_pushliteral(L, " failed");
        lua_concat(L, 2);
    }
    if (silent && results != kLuaTV_Raised) {
        Orn::cLua::Log("%s", lua_tostring(L, -1));
        return 0;
    }
    return lua_error(L);
}

}  // namespace

void cLuaState::Register(const char* name, LuaTV_Function function, bool silent)
{
    if (m_State == nullptr || name == nullptr || function == nullptr || !lua_checkstack(m_State, 4))
        return;
    lua_pushstring(m_State, name);
    lua_pushlightuserdata(m_State, reinterpret_cast<void*>(function));
    lua_pushstring(m_State, name);
    lua_pushboolean(m_State, silent ? 1 : 0);
    lua_pushcclosure(m_State, Trampoline, 3);
    lua_rawset(m_State, LUA_GLOBALSINDEX);
}

int cLuaState::DoString(const char* text, cScriptParameters* results, Orn::tString<char>* error, int)
{
    lua_State* L = m_State;
    auto fail = [&](const char* message) {
        if (error != nullptr)
            *error = message;
        Orn::cLua::Log("DoString failed: %s", message);
        return 1;
    };
    if (L == nullptr || text == nullptr)
        return fail("no state or no text");
    if (!lua_checkstack(L, 3))
        return fail("Lua stack overflow");
    const size_t length = std::strlen(text);
    if (length > 0 && text[0] == LUA_SIGNATURE[0])
        return fail("binary chunks refused");
    const int top = lua_gettop(L);
    const int handler = Orn::PushTracebackHandler(L);
    if (luaL_loadbuffer(L, text, length, text) != 0) {
        const int r = fail(lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "load error");
        lua_settop(L, top);
        return r;
    }
    if (Orn::ProtectedCall(L, 0, LUA_MULTRET, handler) != 0) {
        const int r = fail(lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "run error");
        lua_settop(L, top);
        return r;
    }
    if (results != nullptr && lua_gettop(L) > handler)
        results->FillExact(L, handler + 1, lua_gettop(L), 4);
    lua_settop(L, top);
    return 0;
}

void cLuaState::BeginGlobalTable(const char* name)
{
    if (m_State == nullptr || name == nullptr || !lua_checkstack(m_State, 3))
        return;
    lua_pushstring(m_State, name);
    lua_rawget(m_State, LUA_GLOBALSINDEX);
    if (lua_istable(m_State, -1))
        return;
    lua_pop(m_State, 1);
    lua_newtable(m_State);
    lua_pushstring(m_State, name);
    lua_pushvalue(m_State, -2);
    lua_rawset(m_State, LUA_GLOBALSINDEX);
}

void cLuaState::EndGlobalTable()
{
    if (m_State != nullptr && lua_gettop(m_State) > 0)
        lua_pop(m_State, 1);
}

void cLuaState::PushString(const char* text)
{
    if (m_State != nullptr && lua_checkstack(m_State, 1))
        lua_pushstring(m_State, text != nullptr ? text : "");
}

void cLuaState::SetTable(int index)
{
    if (m_State == nullptr || lua_gettop(m_State) < 2)
        return;
    const bool badKey = lua_isnil(m_State, -2) ||
                        (lua_type(m_State, -2) == LUA_TNUMBER && lua_tonumber(m_State, -2) != lua_tonumber(m_State, -2));
    if (!lua_istable(m_State, index) || badKey) {
        lua_pop(m_State, 2);
        return;
    }
    lua_rawset(m_State, index);
}

void cLuaState::PushTableNil(const char* name)
{
    if (m_State == nullptr || name == nullptr || !lua_istable(m_State, -1) || !lua_checkstack(m_State, 2))
        return;
    lua_pushstring(m_State, name);
    lua_pushnil(m_State);
    lua_rawset(m_State, -3);
}

int cLuaState::GetTop() const
{
    return m_State != nullptr ? lua_gettop(m_State) : 0;
}

void cLuaState::SetTop(int top)
{
    if (m_State != nullptr && top >= 0)
        lua_settop(m_State, top);
}
