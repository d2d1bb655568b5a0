// Script functions: ship navigator orders and switches.
#include "TvLuaLib.h"
#include "TvLuaLibFuncs.h"

#include "CmdTarget.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MGameUnitMsg.h"
#include "MNetEntity.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"

#include <cmath>

namespace
{

TvLuaShipAccess* Navigators(TvLuaCall& c)
{
    TvLuaShipAccess* access = GetTvLuaShipAccess();
    if (access == nullptr && !c.Failed())
        c.Fail("not available");
    return access;
}

// An order to the unit of argument 1, replacing its orders; with a target from argument 2.
int NavigatorOrder(lua_State* L, const char* name, const MCommand& kind, bool withTarget)
{
    TvLuaCall c(L, name);
    MNetEntity* unit = c.NetEntity(0);
    CmdTarget target;
    if (withTarget && !c.Failed())
        c.Target(1, target);
    if (c.Failed())
        return c.Error();
    unit->DispatchOrder(kind, target, true);
    return c.Done();
}

// A ship switch from argument 2.
template <typename Set>
int ShipSwitch(lua_State* L, const char* name, Set set)
{
    TvLuaCall c(L, name);
    SGameEntity* ship = c.Entity(0, ET_SHIP);
    TvLuaShipAccess* ships = Navigators(c);
    if (c.Failed())
        return c.Error();
    set(*ships, ship, c.Bool(1));
    return c.Done();
}

} // namespace

int luaTV_NavigatorDirectMoveToRange(lua_State* L)
{
    return NavigatorOrder(L, "NavigatorDirectMoveToRange", Command_MoveTo, true);
}

int luaTV_NavigatorMoveToRange(lua_State* L)
{
    return NavigatorOrder(L, "NavigatorMoveToRange", Command_MoveTo, true);
}

int luaTV_NavigatorMoveToPos(lua_State* L)
{
    return NavigatorOrder(L, "NavigatorMoveToPos", Command_MoveTo, true);
}

int luaTV_NavigatorMoveOnPath(lua_State* L)
{
    TvLuaCall c(L, "NavigatorMoveOnPath");
    SGameEntity* ship = c.Entity(0, ET_SHIP);
    MGameUnit* unit = c.Unit(0);
    SGameEntity* path = c.Entity(1, ET_GAMEPATH);
    TvLuaShipAccess* ships = Navigators(c);
    if (c.Failed())
        return c.Error();
    MGameUnitMoveOnPathMsg msg;
    if (!MakeMoveOnPathMsg(c, path, msg))
        return c.Error();
    float speed = ships->GetClassMaxSpeed(ship);
    // The speed is read only when both modes were passed.
    if (c.Size() > 4)
        speed = c.Float(4);
    if (c.Failed())
        return c.Error();
    // Appends the path order behind those queued.
    unit->DoCmd(msg);
    ships->SetScriptSpeed(ship, speed > 0.0f ? speed : 0.0f, TvExtrapolated::CalcTimeSum);
    return c.Done();
}

int luaTV_NavigatorForceMoveCloseToTarget(lua_State* L)
{
    return ShipSwitch(L, "NavigatorForceMoveCloseToTarget", [](TvLuaShipAccess& s, SGameEntity* ship, bool force) {
        s.SetStopShortNearShips(ship, !force);
    });
}

int luaTV_NavigatorForceTorpedo(lua_State* L)
{
    TvLuaCall c(L, "NavigatorForceTorpedo");
    SGameEntity* ship = c.Entity(0, ET_SHIP);
    TvLuaShipAccess* ships = Navigators(c);
    if (c.Failed())
        return c.Error();
    const bool firstOnly = c.Size() >= 2 && c.Bool(1);
    // Direct children only, in child order.
    for (SEntity* child = ship->mChildren.mFirst; child != nullptr; child = child->mNextSibling)
        if (child->IsA(ET_GUN) && ships->ForceFireTorpedoTube(child) && firstOnly)
            break;
    return c.Done();
}

int luaTV_NavigatorStop(lua_State* L)
{
    return NavigatorOrder(L, "NavigatorStop", Command_Stop, false);
}

int luaTV_NavigatorCruise(lua_State* L)
{
    return NavigatorOrder(L, "NavigatorCruise", Command_Cruise, false);
}

int luaTV_NavigatorSetAvoidShipCollision(lua_State* L)
{
    return ShipSwitch(L, "NavigatorSetAvoidShipCollision", [](TvLuaShipAccess& s, SGameEntity* ship, bool on) {
        s.SetShipCollisionAvoidance(ship, on);
    });
}

int luaTV_NavigatorSetAvoidLandCollision(lua_State* L)
{
    return ShipSwitch(L, "NavigatorSetAvoidLandCollision", [](TvLuaShipAccess& s, SGameEntity* ship, bool on) {
        s.SetLandCollisionAvoidance(ship, on);
    });
}

int luaTV_NavigatorSetAvoidAllShipCollision(lua_State* L)
{
    TvLuaCall c(L, "NavigatorSetAvoidAllShipCollision");
    TvLuaShipAccess* ships = Navigators(c);
    if (c.Failed())
        return c.Error();
    ships->SetAvoidAllShipCollisions(c.Bool(0));
    return c.Done();
}

int luaTV_NavigatorSetTorpedoEvasion(lua_State* L)
{
    return ShipSwitch(L, "NavigatorSetTorpedoEvasion", [](TvLuaShipAccess& s, SGameEntity* ship, bool on) {
        s.SetTorpedoAvoidance(ship, on);
    });
}

int luaTV_NavigatorAttackMove(lua_State* L)
{
    return NavigatorOrder(L, "NavigatorAttackMove", Command_AttackMove, true);
}

int luaTV_NavigatorAllowMaxDepth(lua_State* L)
{
    return ShipSwitch(L, "NavigatorAllowMaxDepth", [](TvLuaShipAccess& s, SGameEntity* ship, bool allow) {
        s.SetAllowMaxDepth(ship, allow);
    });
}

int luaTV_NavigatorLandAttackerStop(lua_State* L)
{
    TvLuaCall c(L, "NavigatorLandAttackerStop");
    TvLuaShipAccess* ships = Navigators(c);
    if (c.Failed())
        return c.Error();
    ships->SetDontStopFiring(!c.Bool(0));
    return c.Done();
}

int luaTV_NavigatorEnable(lua_State* L)
{
    return ShipSwitch(L, "NavigatorEnable",
                      [](TvLuaShipAccess& s, SGameEntity* ship, bool on) { s.EnableNavigator(ship, on); });
}
