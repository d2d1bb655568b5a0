#include "ShipGlobals.h"

const ShipGlobals::AvoidZoneDepths& ShipGlobals::GetAvoidZoneDepths() const
{
    const bool network = s_IsNetworkGame != nullptr && s_IsNetworkGame();
    return network ? AvoidZoneDepthsMulti : AvoidZoneDepthsSingle;
}
