#pragma once
// The torpedo bomber.

#include "MPlaneKind.h"

class MPlaneTorpedoBomber : public TPlaneKind<MPlane, ET_TORPEDOBOMBER, UnitCategory::UC_TORPEDOBOMBER>
{
public:
    using TPlaneKind::TPlaneKind;
};

class MPlaneTorpedoBomberClass : public TPlaneKindClass<MPlaneTorpedoBomber, MPlaneClass, ET_TORPEDOBOMBER, UnitCategory::UC_TORPEDOBOMBER>
{
public:
    const char* GetTypeStr() const override { return "MPlaneTorpedoBomber"; }
};
