#pragma once
// The level bomber: counted under "levelbomber"; drops its bombs in carpets.

#include "MPlaneKind.h"

class MPlaneBomber : public TPlaneKind<MPlane, ET_LEVELBOMBER, UnitCategory::UC_LEVELBOMBER>
{
public:
    using TPlaneKind::TPlaneKind;
};

class MPlaneBomberClass : public TPlaneKindClass<MPlaneBomber, MPlaneClass, ET_LEVELBOMBER, UnitCategory::UC_LEVELBOMBER>
{
public:
    const char* GetTypeStr() const override { return "MPlaneBomber"; }
};
