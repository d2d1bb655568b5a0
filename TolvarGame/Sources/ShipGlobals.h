#pragma once
// The ship tuning table. Null: no values are read yet.

#include "System/tSingleton.h"

class ShipGlobals : public Orn::tSingleton<ShipGlobals>
{
};
