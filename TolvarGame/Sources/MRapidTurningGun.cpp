#include "MRapidTurningGun.h"

#include "MGunMsgs.h"

MRapid_Turning_Gun::MRapid_Turning_Gun(unsigned short id)
    : M_Turning_Gun(id)
{
    mType = ET_RT_GUN;
}

MRapid_Turning_Gun::~MRapid_Turning_Gun() = default;

bool MRapid_Turning_Gun::IsA(EntityTypes type) const
{
    return type == ET_RT_GUN || M_Turning_Gun::IsA(type);
}

bool MRapid_Turning_Gun::DoCmdSwitch(const MNetEntMsg& msg)
{
    if (msg.GetType() == MMultiMsg::MT_R_T_GUN_SET_CONTFIRING)
    {
        SetContFiring(static_cast<const MSetContFiringCmdMsg&>(msg).on);
        return true;
    }
    return M_Turning_Gun::DoCmdSwitch(msg);
}

bool MRapid_Turning_GunClass::IsA(EntityTypes type) const
{
    return type == ET_T_GUN || type == ET_RT_GUN || MGunClass::IsA(type);
}

SEntity* MRapid_Turning_GunClass::Generate(unsigned short id)
{
    auto* gun = new MRapid_Turning_Gun(id);
    SetupGun(gun, ET_RT_GUN);
    return gun;
}
