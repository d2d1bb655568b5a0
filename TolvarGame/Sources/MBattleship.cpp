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

SGameEntity* MBattleshipClass::Generate(unsigned short)
{
    return nullptr;
}
