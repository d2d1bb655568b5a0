#include "MCruiser.h"

#include "ShipGlobals.h"

bool MCruiserClass::ProcessParams(Orn::cLua::cVariable& table)
{
    if (!MShipClass::ProcessParams(table))
        return false;
    HeavyCruiser = table.GetVariable("HeavyCruiser").GetBool(false);
    const ShipGlobals::AvoidZoneDepths& d = ShipGlobals::Instance().GetAvoidZoneDepths();
    SetAvoidDepths(HeavyCruiser ? d.HeavyCruiser : d.LightCruiser);
    return true;
}

SGameEntity* MCruiserClass::Generate(unsigned short id)
{
    // A type whose model is no ship model makes no units.
    if (IsModelRefused())
        return nullptr;
    auto* unit = new MCruiser(id);
    unit->SetClass(this);
    return unit;
}
