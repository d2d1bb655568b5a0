#pragma once
// The dive bomber.

#include "MPlaneKind.h"

class MPlaneDiveBomber : public TPlaneKind<MPlane, ET_DIVEBOMBER, UnitCategory::UC_DIVEBOMBER>
{
public:
    using TPlaneKind::TPlaneKind;
};

class MPlaneDiveBomberClass : public TPlaneKindClass<MPlaneDiveBomber, MPlaneClass, ET_DIVEBOMBER, UnitCategory::UC_DIVEBOMBER>
{
public:
    const char* GetTypeStr() const override { return "MPlaneDiveBomber"; }
};
