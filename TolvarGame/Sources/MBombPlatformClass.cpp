#include "MBombPlatformClass.h"

#include "MBombPlatform.h"
#include "MDepthChargeLauncherClass.h"
#include "MMultipleBombPlatformClass.h"

namespace
{

MDeviceClass* MakeBombPlatformClass()
{
    return new MBombPlatformClass();
}

} // namespace

MBombPlatformClass::MBombPlatformClass() = default;

MBombPlatformClass::~MBombPlatformClass() = default;

bool MBombPlatformClass::ProcessParams(Orn::cLua::cVariable& table)
{
    const bool read = MGunClass::ProcessParams(table);
    m_LaunchSpeed = table.GetVariable("LaunchSpeed").GetFloat(0.0f);
    m_RepeatTime = table.GetVariable("RepeatTime").GetFloat(0.6f);
    m_HideAmmo = table.GetVariable("HideAmmo").GetBool(false);
    return read;
}

SEntity* MBombPlatformClass::Generate(unsigned short id)
{
    auto* bay = new MBombPlatform(id);
    SetupGun(bay, ET_BOMBPLATFORM);
    bay->gunClass = this;
    bay->m_FragileClass = this;
    return bay;
}

bool MBombPlatformClass::IsA(EntityTypes type) const
{
    return type == ET_FRAGILE || type == ET_DEVICE || type == ET_GUN || type == ET_BOMBPLATFORM;
}

void MBombPlatformClass::RegisterKinds()
{
    MDeviceClass::RegisterKind("BombPlatform", &MakeBombPlatformClass);
    MMultipleBombPlatformClass::RegisterKind();
    MDepthChargeLauncherClass::RegisterKind();
}
