#include "cScriptParameters.h"

#include "cLuaState.h"
#include "System/OrnString.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int KeyAsInteger(lua_State* L, int index)
{
    const double d = lua_tonumber(L, index);
    if (std::isnan(d))
        return 0;
    return static_cast<int>(std::clamp(d, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

cScriptParam cScriptParameters::Convert(lua_State* L, int index, int level, int depth)
{
    cScriptParam p;
    switch (lua_type(L, index)) {
    case LUA_TNUMBER: p.SetNumber(static_cast<float>(lua_tonumber(L, index))); break;
    case LUA_TBOOLEAN: p.SetNumber(lua_toboolean(L, index) ? 1.0f : 0.0f); break;
    case LUA_TSTRING: p.SetString(lua_tostring(L, index)); break;
    case LUA_TFUNCTION: p.SetString("<Function>"); break;
    case LUA_TLIGHTUSERDATA: p.SetPtr(lua_touserdata(L, index)); break;
    case LUA_TNIL:
    case LUA_TUSERDATA: p.SetNil(); break;
    case LUA_TTABLE: {
        cScriptParam::tMap& map = p.SetTable();
        if (level + 1 >= depth || !lua_checkstack(L, 3))
            break;
        const int table = index > 0 ? index : lua_gettop(L) + index + 1;
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            const int value = lua_gettop(L);
            if (lua_type(L, value - 1) == LUA_TSTRING)
                map[cScriptParamMapKey(lua_tostring(L, value - 1))] = Convert(L, value, level + 1, depth);
            else
                map[cScriptParamMapKey(KeyAsInteger(L, value - 1))] = Convert(L, value, level + 1, depth);
            lua_pop(L, 1);
        }
        break;
    }
    default: break;  // unset
    }
    return p;
}

void cScriptParameters::FillExact(lua_State* L, int first, int last, int depth)
{
    if (L == nullptr)
        return;
    const int top = lua_gettop(L);
    first = std::max(first, 1);
    if (last <= 0 || last > top)
        last = top;
    for (int i = first; i <= last; ++i)
        m_Params.push_back(Convert(L, i, 0, depth));
}

void cScriptParameters::FillExact(int first, int last, int depth)
{
    FillExact(m_State != nullptr ? m_State->GetState() : nullptr, first, last, depth);
}

void cScriptParameters::Fill(int count, int depth)
{
    if (count == 0)
        return;
    FillExact(1, count < 0 ? 0 : count, depth);
}

void cScriptParameters::Dump(std::string& out) const
{
    for (size_t i = 0; i < m_Params.size(); ++i) {
        if (i != 0)
            out += ", ";
        m_Params[i].Dump(out);
    }
}

void cScriptParameters::Dump(Orn::tString<char>& out) const
{
    std::string text;
    Dump(text);
    out += text.c_str();
}
