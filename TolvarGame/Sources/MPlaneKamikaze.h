#pragma once
// The kamikaze plane; without a pilot-fired gun it flies like a rocket (power only under
// turbo).

#include "MPlaneKind.h"

class MPlaneKamikaze : public TPlaneKind<MPlane, ET_KAMIKAZEPLANE, UnitCategory::UC_KAMIKAZE>
{
public:
    using TPlaneKind::TPlaneKind;
};

class MPlaneKamikazeClass : public TPlaneKindClass<MPlaneKamikaze, MPlaneClass, ET_KAMIKAZEPLANE, UnitCategory::UC_KAMIKAZE>
{
public:
    const char* GetTypeStr() const override { return "MPlaneKamikaze"; }
};
