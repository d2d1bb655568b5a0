// Script functions: ships, leaks and submarines.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "CmdTarget.h"
#include "MCommand.h"
#include "MNetEntity.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"

#include "Math/cVector3.h"

#include <lua.hpp>

#include <algorithm>

namespace
{

// The ship access, or a recorded failure.
TvLuaShipAccess* Ships(TvLuaCall& c)
{
    TvLuaShipAccess* access = GetTvLuaShipAccess();
    if (access == nullptr && !c.Failed())
        c.Fail("not available");
    return access;
}

// The point of hull section n in the ship's frame: bow for n <= 1, middle for 2 and 3, stern
// above; +x for odd n (two's complement, so -1 is odd), -x for even.
Orn::cVector3 HullSectionPoint(int n, float length, float width)
{
    const float z = n <= 1 ? length * 0.5f : n <= 3 ? 0.0f : -length * 0.5f;
    const float x = (n & 1) != 0 ? width * 0.5f : -width * 0.5f;
    return Orn::cVector3{x, 0.0f, z};
}

// Leak cells as scripts see them: bow pair, stern pair, middle pair, each -x first.
constexpr int kCellOrder[6] = {2, 5, 0, 3, 1, 4};
// Water and leak figures are scaled against the buoyant force.
constexpr float kCellScale = 15000.0f;

int PushCells(lua_State* L, const char* name, bool rates)
{
    TvLuaCall c(L, name);
    SGameEntity* ship = c.Entity(0, ET_SHIP);
    TvLuaShipAccess* ships = Ships(c);
    if (c.Failed())
        return c.Error();
    float cells[6] = {0, 0, 0, 0, 0, 0};
    const float buoyancy = ships->Buoyancy(ship);
    // A hull without buoyancy (not floating yet) reads empty rather than dividing by zero.
    if (buoyancy > 0.0f)
        ships->LeakCells(ship, rates, cells);
    float total = 0.0f;
    for (float v : cells)
        total += v;
    const float scale = buoyancy > 0.0f ? kCellScale / buoyancy : 0.0f;
    c.PushFloat(std::min(1.0f, total * scale));
    for (int cell : kCellOrder)
        c.PushFloat(std::min(1.0f, cells[cell] * scale));
    return c.Done();
}

// Reads a ship and one more argument, then calls `act`.
template <typename Act>
int ShipCall(lua_State* L, const char* name, EntityTypes kind, Act act)
{
    TvLuaCall c(L, name);
    SGameEntity* ship = c.Entity(0, kind);
    TvLuaShipAccess* ships = Ships(c);
    if (c.Failed())
        return c.Error();
    act(c, *ships, ship);
    if (c.Failed())
        return c.Error();
    return c.Done();
}

} // namespace

int luaTV_SetShipMaxSpeed(lua_State* L)
{
    return ShipCall(L, "SetShipMaxSpeed", ET_SHIP, [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* ship) {
        const float speed = c.Float(1);
        if (!c.Failed())
            s.SetMaxSpeed(ship, speed);
    });
}

int luaTV_GetShipMaxSpeed(lua_State* L)
{
    return ShipCall(L, "GetShipMaxSpeed", ET_SHIP,
                    [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* ship) { c.PushFloat(s.GetMaxSpeed(ship)); });
}

int luaTV_SetShipSpeed(lua_State* L)
{
    return ShipCall(L, "SetShipSpeed", ET_SHIP, [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* ship) {
        const float speed = std::max(c.Float(1), 0.0f);
        if (!c.Failed())
            s.SetScriptSpeed(ship, speed, TvExtrapolated::CalcTimeSum);
    });
}

int luaTV_GetShipSpeed(lua_State* L)
{
    TvLuaCall c(L, "GetShipSpeed");
    SGameEntity* e = c.Entity(0);
    if (c.Failed())
        return c.Error();
    c.PushFloat(e->GetVelocityMagnitude());
    return c.Done();
}

int luaTV_SetForceSellableUnits(lua_State* L)
{
    TvLuaCall c(L, "SetForceSellableUnits");
    TvLuaShipAccess* ships = Ships(c);
    if (c.Failed())
        return c.Error();
    ships->SetForceSellableUnits(c.Bool(0));
    return c.Done();
}

int luaTV_EnableEngineSound(lua_State* L)
{
    return ShipCall(L, "EnableEngineSound", ET_SHIP, [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* ship) {
        s.EnableEngineSound(ship, c.Bool(1));
    });
}

int luaTV_DisablePhysics(lua_State* L)
{
    return ShipCall(L, "DisablePhysics", ET_SHIP,
                    [](TvLuaCall&, TvLuaShipAccess& s, SGameEntity* ship) { s.DisablePhysics(ship); });
}

int luaTV_BreakShip(lua_State* L)
{
    return ShipCall(L, "BreakShip", ET_SHIP,
                    [](TvLuaCall&, TvLuaShipAccess& s, SGameEntity* ship) { s.BreakShip(ship); });
}

int luaTV_GetWaterLoad(lua_State* L)
{
    return PushCells(L, "GetWaterLoad", false);
}

int luaTV_GetLeaks(lua_State* L)
{
    return PushCells(L, "GetLeaks", true);
}

int luaTV_ShipSink(lua_State* L)
{
    return ShipCall(L, "Sink", ET_SHIP, [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* ship) {
        const int section = static_cast<int>(c.Float(1) + 0.1f);
        if (c.Failed())
            return;
        float length = 0.0f;
        float width = 0.0f;
        s.HullSize(ship, length, width);
        s.Sink(ship, HullSectionPoint(section, length, width));
    });
}

int luaTV_HitTarget(lua_State* L)
{
    TvLuaCall c(L, "HitTarget");
    SGameEntity* shooter = c.Entity(0, ET_VEHICLE);
    const int deviceClass = c.Int(1);
    SGameEntity* target = c.Entity(2, ET_VEHICLE);
    Orn::cVector3 from{0, 0, 0};
    Orn::cVector3 to{0, 0, 0};
    if (!c.Failed())
        c.Vector(3, from);
    if (!c.Failed())
        c.Vector(4, to);
    const float speed = c.Float(5);
    const bool effect = c.Bool(6);
    TvLuaShipAccess* ships = Ships(c);
    if (c.Failed())
        return c.Error();
    // Device class ids travel in 11 bits.
    if (deviceClass < 0 || deviceClass > 2047)
    {
        c.Fail("device class %d is outside 0-2047", deviceClass);
        return c.Error();
    }
    if (!(speed > 0.0f))
    {
        c.Fail("speed %g is not above 0", static_cast<double>(speed));
        return c.Error();
    }
    ships->FireFake(shooter, deviceClass, target, from, to, speed, effect);
    return c.Done();
}

int luaTV_SetPump(lua_State* L)
{
    TvLuaCall c(L, "SetPump");
    c.Entity(0, ET_SHIP);
    c.Bool(1);
    if (c.Failed())
        return c.Error();
    return c.Done();
}

int luaTV_AddWaterLoad(lua_State* L)
{
    return ShipCall(L, "AddWaterLoad", ET_SHIP, [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* ship) {
        const int section = c.Int(1);
        const float amount = c.Float(2);
        if (c.Failed() || amount <= 0.0f || ship->IsA(ET_SUBMARINE))
            return;
        // Whole tens, at most 63: the message's field is six bits wide.
        const float tens = amount * 0.1f;
        const uint32_t size = tens > 63.0f ? 63u : static_cast<uint32_t>(tens);
        if (size == 0)
            return;
        float length = 0.0f;
        float width = 0.0f;
        s.HullSize(ship, length, width);
        s.SendLeak(ship, size, HullSectionPoint(section, length, width));
    });
}

int luaTV_GetDraught(lua_State* L)
{
    return ShipCall(L, "GetDraught", ET_SHIP, [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* ship) {
        c.PushFloat(std::max(0.0f, s.Draught(ship)));
    });
}

int luaTV_GetFirepower(lua_State* L)
{
    return ShipCall(L, "GetFirepower", ET_SHIP, [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* ship) {
        static const char* const kKeys[5] = {"ArtilleryFirePowerRatio", "AAFirePowerRatio", "TorpedoFirePowerRatio",
                                             "DCFirePowerRatio", "Manoeuvrability"};
        float values[5] = {0, 0, 0, 0, 0};
        s.GetFirepower(ship, values);
        lua_State* state = c.State();
        lua_newtable(state);
        for (int k = 0; k < 5; ++k)
        {
            lua_pushstring(state, kKeys[k]);
            lua_pushnumber(state, values[k]);
            lua_rawset(state, -3);
        }
    });
}

int luaTV_ShipSetTorpedoStock(lua_State* L)
{
    return ShipCall(L, "ShipSetTorpedoStock", ET_SHIP, [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* ship) {
        const int total = std::max(c.Int(1), 0);
        if (!c.Failed())
            s.SetTorpedoStock(ship, total);
    });
}

int luaTV_GetSubmarineAirSupply(lua_State* L)
{
    return ShipCall(L, "GetSubmarineAirSupply", ET_SUBMARINE,
                    [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* sub) { c.PushFloat(s.GetAir(sub)); });
}

int luaTV_SetSubmarineAirSupply(lua_State* L)
{
    return ShipCall(L, "SetSubmarineAirSupply", ET_SUBMARINE, [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* sub) {
        // No bound here: the submarine's next update bounds it (and drowns it below 0).
        const float air = c.Float(1);
        if (!c.Failed())
            s.SetAir(sub, air);
    });
}

int luaTV_SetUnlimitedAirSupply(lua_State* L)
{
    return ShipCall(L, "SetUnlimitedAirSupply", ET_SUBMARINE,
                    [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* sub) { s.SetUnlimitedAir(sub, c.Bool(1)); });
}

int luaTV_ForceSubmarinePeriscope(lua_State* L)
{
    return ShipCall(L, "ForceSubmarinePeriscope", ET_SUBMARINE,
                    [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* sub) { s.ForcePeriscope(sub, c.Bool(1)); });
}

int luaTV_SetSubmarineDepthLevel(lua_State* L)
{
    return ShipCall(L, "SetSubmarineDepthLevel", ET_SUBMARINE, [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* sub) {
        int level = c.Int(1);
        if (c.Failed())
            return;
        // Without a working periscope a submarine surfaces instead of going to periscope depth.
        if (level == 1 && !s.HasWorkingPeriscope(sub))
            level = 0;
        s.SetDepthLevel(sub, std::clamp(level, 0, 3));
    });
}

int luaTV_GetSubmarineDepthLevel(lua_State* L)
{
    return ShipCall(L, "GetSubmarineDepthLevel", ET_SUBMARINE, [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* sub) {
        c.PushInt(s.GetReportedDepthLevel(sub));
    });
}

int luaTV_GetSubmarineOnSurface(lua_State* L)
{
    return ShipCall(L, "GetSubmarineOnSurface", ET_SUBMARINE,
                    [](TvLuaCall& c, TvLuaShipAccess& s, SGameEntity* sub) { c.PushBool(s.IsOnSurface(sub)); });
}

int luaTV_SetSubmarineAttack(lua_State* L)
{
    TvLuaCall c(L, "SubmarineAttack");
    MNetEntity* unit = c.NetEntity(0);
    CmdTarget target;
    if (!c.Failed())
        c.Target(1, target);
    if (c.Failed())
        return c.Error();
    unit->DispatchOrder(Command_AttackMove, target, true);
    return c.Done();
}
