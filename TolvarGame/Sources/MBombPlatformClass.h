#pragma once
// The type of a bomb bay: a gun type ("DeviceClass" "Type" "BombPlatform") whose shot is one
// hung ordnance item. "LaunchSpeed" is added along the bay's up axis at release, "RepeatTime"
// spaces the releases of one drop order, "HideAmmo" hides the hung item.

#include "MGunClass.h"

class MBombPlatformClass : public MGunClass
{
public:
    MBombPlatformClass();
    ~MBombPlatformClass() override;

    bool ProcessParams(Orn::cLua::cVariable& table) override;
    SEntity* Generate(unsigned short id) override;
    EntityTypes GetType() const override { return ET_BOMBPLATFORM; }
    const char* GetTypeStr() const override { return "MBombPlatform"; }
    bool IsA(EntityTypes type) const override;

    // Makes "BombPlatform", "MultiBombPlatform" and "Depth_Charge_Launcher" entries build their
    // classes.
    static void RegisterKinds();

    float m_LaunchSpeed = 0.0f;
    float m_RepeatTime = 0.6f;
    bool m_HideAmmo = false;
};
