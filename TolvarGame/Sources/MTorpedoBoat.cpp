#include "MTorpedoBoat.h"

#include "ShipGlobals.h"

bool MTorpedoBoatClass::ProcessParams(Orn::cLua::cVariable& table)
{
    if (!MShipClass::ProcessParams(table))
        return false;
    TurboTime = table.GetVariable("TurboTime").GetFloat(10.0f);
    TurboStrength = table.GetVariable("TurboStrength").GetFloat(3.0f);
    TurboRechargingTime = table.GetVariable("TurboRechargingTime").GetFloat(10.0f);
    const ShipGlobals::AvoidZoneDepths& d = ShipGlobals::Instance().GetAvoidZoneDepths();
    SetAvoidDepths(d.TBoat);
    return true;
}

SGameEntity* MTorpedoBoatClass::Generate(unsigned short)
{
    return nullptr;
}
