#include "MBattleship.h"

#include "ShipGlobals.h"

bool MBattleshipClass::ProcessParams(Orn::cLua::cVariable& table)
{
    if (!MShipClass::ProcessParams(table))
        return false;
    Battlecruiser = table.GetVariable("Battlecruiser").GetBool(false);
    const ShipGlobals::AvoidZoneDepths& d = ShipGlobals::Instance().GetAvoidZoneDepths();
    SetAvoidDepths(d.BattleShip);
    return true;
}

SGameEntity* MBattleshipClass::Generate(unsigned short id)
{
    // A type whose model is no ship model makes no units.
    if (IsModelRefused())
        return nullptr;
    auto* unit = new MBattleship(id);
    unit->SetClass(this);
    return unit;
}
