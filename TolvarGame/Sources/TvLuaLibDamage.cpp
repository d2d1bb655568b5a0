// Script functions: display names, hit points and damage, named failures, control factors and
// the damaged look of units.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "SGameEntity.h"
#include "TvFragile.h"

#include "LuaAPI/cLua.h"

#include <lua.hpp>

namespace
{

enum class FailureOp
{
    Set,
    Get,
    Clear,
};

// A failure call: the unit reads what the failure needs from the whole argument window, the
// name being argument 2.
int FailureCall(lua_State* L, const char* name, FailureOp op)
{
    TvLuaCall c(L, name);
    auto* unit = EntityAs<TvFragile>(c, 0, ET_FRAGILE, "damageable unit");
    const char* failure = c.Failed() ? nullptr : c.Text(1);
    if (c.Failed())
        return c.Error();
    bool flag = false;
    {
        Orn::cLua lua(L);
        const Orn::cLua::cVariable window = lua.GetParamTable();
        const Orn::tString<char> key(failure);
        if (op == FailureOp::Set)
            unit->SetFailure(key, &window);
        else if (op == FailureOp::Get)
            unit->GetFailure(key, &window, flag);
        else
            unit->ClearFailure(key, &window);
    }
    if (op == FailureOp::Get)
        c.PushBool(flag);
    return c.Done();
}

} // namespace

int luaTV_GetGuiName(lua_State* L)
{
    TvLuaCall c(L, "GetGuiName");
    const SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    const char* name = e->GetGuiName();
    c.PushString(name != nullptr ? name : "");
    return c.Done();
}

int luaTV_AddDamage(lua_State* L)
{
    TvLuaCall c(L, "AddDamage");
    auto* unit = EntityAs<TvFragile>(c, 0, ET_FRAGILE, "damageable unit");
    const float amount = c.Float(1);
    if (c.Failed())
        return c.Error();
    // A negative amount heals.
    unit->AddDamage(amount);
    return c.Done();
}

int luaTV_GetHpPercentage(lua_State* L)
{
    TvLuaCall c(L, "GetHpPercentage");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    c.PushFloat(e->GetHPPercentage());
    return c.Done();
}

int luaTV_SetFailure(lua_State* L)
{
    return FailureCall(L, "SetFailure", FailureOp::Set);
}

int luaTV_GetFailure(lua_State* L)
{
    return FailureCall(L, "GetFailure", FailureOp::Get);
}

int luaTV_ClearFailure(lua_State* L)
{
    return FailureCall(L, "ClearFailure", FailureOp::Clear);
}

int luaTV_SetControlFactor(lua_State* L)
{
    TvLuaCall c(L, "SetControlFactor");
    auto* unit = EntityAs<TvFragile>(c, 0, ET_FRAGILE, "damageable unit");
    const char* factor = c.Failed() ? nullptr : c.Text(1);
    // Three arguments: the value alone, for every index.
    const int index = c.Size() == 3 ? -1 : c.Int(2);
    const float value = c.Float(c.Size() == 3 ? 2 : 3);
    if (c.Failed())
        return c.Error();
    unit->SetControlFactor(Orn::tString<char>(factor), index, value);
    return c.Done();
}

int luaTV_GetControlFactor(lua_State* L)
{
    TvLuaCall c(L, "GetControlFactor");
    auto* unit = EntityAs<TvFragile>(c, 0, ET_FRAGILE, "damageable unit");
    const char* factor = c.Failed() ? nullptr : c.Text(1);
    const int index = c.Size() == 2 ? 0 : c.Int(2);
    if (c.Failed())
        return c.Error();
    float value = 0.0f;
    unit->GetControlFactor(Orn::tString<char>(factor), index, value);
    c.PushFloat(value);
    return c.Done();
}

int luaTV_SetDamagedGFXLevel(lua_State* L)
{
    TvLuaCall c(L, "SetDamagedGFXLevel");
    auto* unit = EntityAs<TvFragile>(c, 0, ET_FRAGILE, "damageable unit");
    const int level = c.Int(1);
    if (c.Failed())
        return c.Error();
    unit->SetDamagedGFXLevel(level);
    return c.Done();
}

int luaTV_GetDamagedGFXLevel(lua_State* L)
{
    TvLuaCall c(L, "GetDamagedGFXLevel");
    const auto* unit = EntityAs<TvFragile>(c, 0, ET_FRAGILE, "damageable unit");
    if (c.Failed())
        return c.Error();
    c.PushInt(unit->GetDamagedGFXLevel());
    return c.Done();
}
