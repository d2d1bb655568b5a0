#pragma once
// The small reconnaissance plane: a reconnaissance plane by IsA, listed only as small.

#include "MReconPlane.h"

class MSmallReconPlane : public TPlaneKind<MReconPlane, ET_SMALLRECONPLANE, UnitCategory::UC_RECONPLANE>
{
public:
    using TPlaneKind::TPlaneKind;
};

class MSmallReconPlaneClass : public TPlaneKindClass<MSmallReconPlane, MReconPlaneClass, ET_SMALLRECONPLANE, UnitCategory::UC_RECONPLANE>
{
public:
    const char* GetTypeStr() const override { return "MSmallReconPlane"; }
};
