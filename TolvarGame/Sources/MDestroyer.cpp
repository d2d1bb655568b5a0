#include "MDestroyer.h"

#include "ShipGlobals.h"

bool MDestroyerClass::ProcessParams(Orn::cLua::cVariable& table)
{
    if (!MShipClass::ProcessParams(table))
        return false;
    const ShipGlobals::AvoidZoneDepths& d = ShipGlobals::Instance().GetAvoidZoneDepths();
    SetAvoidDepths(d.Destroyer);
    return true;
}

SGameEntity* MDestroyerClass::Generate(unsigned short id)
{
    // A type whose model is no ship model makes no units.
    if (IsModelRefused())
        return nullptr;
    auto* unit = new MDestroyer(id);
    unit->SetClass(this);
    return unit;
}
