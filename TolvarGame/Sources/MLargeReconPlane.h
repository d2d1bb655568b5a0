#pragma once
// The large reconnaissance plane: a reconnaissance plane by IsA, listed only as large; a big
// plane for its engines.

#include "MReconPlane.h"

class MLargeReconPlane : public TPlaneKind<MReconPlane, ET_LARGERECONPLANE, UnitCategory::UC_RECONPLANE>
{
public:
    using TPlaneKind::TPlaneKind;
};

class MLargeReconPlaneClass : public TPlaneKindClass<MLargeReconPlane, MReconPlaneClass, ET_LARGERECONPLANE, UnitCategory::UC_RECONPLANE>
{
public:
    const char* GetTypeStr() const override { return "MLargeReconPlane"; }
};
