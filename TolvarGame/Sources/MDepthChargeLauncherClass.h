#pragma once
// The type of a depth-charge thrower ("DeviceClass" "Type" "Depth_Charge_Launcher"): a
// single-shot turret type with no keys of its own; its "MultiBulletConeAngle" is the radius
// of the ring a salvo lays about the aim, its fire positions the barrels.

#include "MSingleTurningGun.h"

class MDepthChargeLauncherClass : public MSingle_Turning_GunClass
{
public:
    ~MDepthChargeLauncherClass() override;

    EntityTypes GetType() const override { return ET_DEPTHCHARGELAUNCHER; }
    const char* GetTypeStr() const override { return "MDepthChargeLauncher"; }
    bool IsA(EntityTypes type) const override;
    SEntity* Generate(unsigned short id) override;

    // Makes "Depth_Charge_Launcher" entries build this class.
    static void RegisterKind();
};
