#pragma once
// The fighter.

#include "MPlaneKind.h"

class MPlaneFighter : public TPlaneKind<MPlane, ET_FIGHTER, UnitCategory::UC_FIGHTER>
{
public:
    using TPlaneKind::TPlaneKind;
};

class MPlaneFighterClass : public TPlaneKindClass<MPlaneFighter, MPlaneClass, ET_FIGHTER, UnitCategory::UC_FIGHTER>
{
public:
    const char* GetTypeStr() const override { return "MPlaneFighter"; }
};
