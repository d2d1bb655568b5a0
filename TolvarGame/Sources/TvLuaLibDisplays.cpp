// Script functions: hit points of units and the HP and score frames of a player's HUD.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "MNetEntity.h"
#include "TvFragile.h"
#include "TvLuaInterfaceAccess.h"

#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// An argument that is a number without a fractional part.
bool IsWholeNumber(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TNUMBER)
        return false;
    const lua_Number n = lua_tonumber(L, index);
    return std::isfinite(n) && std::floor(n) == n;
}

} // namespace

int luaTV_SetHP(lua_State* L)
{
    TvLuaCall c(L, "SetHP");
    auto* unit = EntityAs<TvFragile>(c, 0, ET_FRAGILE, "damageable unit");
    const float hp = c.Float(1);
    if (c.Failed())
        return c.Error();
    unit->SetHP(hp);
    return c.Done();
}

int luaTV_OverrideHP(lua_State* L)
{
    TvLuaCall c(L, "OverrideHP");
    auto* unit = EntityAs<TvFragile>(c, 0, ET_FRAGILE, "damageable unit");
    const float hp = c.Float(1);
    // A maximum of 0 or less would divide the HP byte by nothing.
    if (!c.Failed() && hp <= 0.0f)
        c.Fail("HP %g is not above 0", double(hp));
    if (c.Failed())
        return c.Error();
    unit->m_MaxHP = hp;
    unit->SetHP(hp);
    return c.Done();
}

int luaTV_DisplayUnitHP(lua_State* L)
{
    TvLuaCall c(L, "DisplayUnitHP");
    // A leading whole number is the player slot; anything else is the unit list itself.
    const bool slotGiven = c.Size() >= 1 && IsWholeNumber(L, 1);
    const int slot = slotGiven ? c.Int(0) : 0;
    const int listArg = slotGiven ? 1 : 0;
    if (c.Failed())
        return c.Error();
    if (!c.IsTable(listArg))
        return c.Done();
    std::vector<MNetEntity*> found;
    ExtractUnitTable(found, L, listArg + 1);
    std::vector<SGameEntity*> units;
    for (MNetEntity* e : found)
        if (e != nullptr)
            units.push_back(e);
    if (units.empty())
        return c.Done();
    const int labelIndex = listArg + 2;
    const std::string label = c.Passed(listArg + 1) && lua_type(L, labelIndex) == LUA_TSTRING
                                  ? std::string(lua_tostring(L, labelIndex))
                                  : std::string();
    if (!GetTvLuaInterfaceAccess().ShowUnitHP(slot, units, label))
        return c.NotAvailable();
    return c.Done();
}

int luaTV_HideUnitHP(lua_State* L)
{
    TvLuaCall c(L, "HideUnitHP");
    const int slot = c.Int(0);
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaInterfaceAccess().HideUnitHP(slot))
        return c.NotAvailable();
    return c.Done();
}

int luaTV_DisplayScores(lua_State* L)
{
    TvLuaCall c(L, "DisplayScores");
    const int count = c.Size();
    if (count != 4 && count != 6)
        return c.Done();
    const int index = c.Int(0);
    const int slot = c.Int(1);
    const char* first = c.Text(2);
    const char* second = c.Text(3);
    const int firstColour = count == 6 ? c.Int(4) : -1;
    const int secondColour = count == 6 ? c.Int(5) : -1;
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaInterfaceAccess().ShowScore(index, slot, first, second, firstColour, secondColour))
        return c.NotAvailable();
    return c.Done();
}

int luaTV_HideScoreDisplay(lua_State* L)
{
    TvLuaCall c(L, "HideScoreDisplay");
    const int index = c.Int(0);
    const int slot = c.Int(1);
    if (c.Failed())
        return c.Error();
    if (!GetTvLuaInterfaceAccess().HideScore(index, slot))
        return c.NotAvailable();
    return c.Done();
}
