#pragma once
// The plain reconnaissance plane; the small and large kinds derive from it but join only
// their own type lists.

#include "MPlaneKind.h"

class MReconPlane : public TPlaneKind<MPlane, ET_RECONPLANE, UnitCategory::UC_RECONPLANE>
{
public:
    using TPlaneKind::TPlaneKind;
};

class MReconPlaneClass : public TPlaneKindClass<MReconPlane, MPlaneClass, ET_RECONPLANE, UnitCategory::UC_RECONPLANE>
{
public:
    const char* GetTypeStr() const override { return "MReconPlane"; }
};
