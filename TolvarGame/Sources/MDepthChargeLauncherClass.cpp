#include "MDepthChargeLauncherClass.h"

#include "MDepthChargeLauncher.h"

namespace
{

MDeviceClass* MakeDepthChargeLauncherClass()
{
    return new MDepthChargeLauncherClass();
}

} // namespace

MDepthChargeLauncherClass::~MDepthChargeLauncherClass() = default;

bool MDepthChargeLauncherClass::IsA(EntityTypes type) const
{
    return type == ET_FRAGILE || type == ET_DEVICE || type == ET_GUN || type == ET_T_GUN || type == ET_ST_GUN ||
           type == ET_DEPTHCHARGELAUNCHER;
}

SEntity* MDepthChargeLauncherClass::Generate(unsigned short id)
{
    auto* thrower = new MDepthChargeLauncher(id);
    SetupGun(thrower, ET_DEPTHCHARGELAUNCHER);
    thrower->mType = ET_DEPTHCHARGELAUNCHER;
    thrower->gunClass = this;
    thrower->m_FragileClass = this;
    return thrower;
}

void MDepthChargeLauncherClass::RegisterKind()
{
    MDeviceClass::RegisterKind("Depth_Charge_Launcher", &MakeDepthChargeLauncherClass);
}
