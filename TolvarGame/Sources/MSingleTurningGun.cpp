#include "MSingleTurningGun.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

MSingle_Turning_Gun::MSingle_Turning_Gun(unsigned short id)
    : M_Turning_Gun(id)
{
    mType = ET_ST_GUN;
}

MSingle_Turning_Gun::~MSingle_Turning_Gun() = default;

bool MSingle_Turning_Gun::IsA(EntityTypes type) const
{
    return type == ET_ST_GUN || M_Turning_Gun::IsA(type);
}

void MSingle_Turning_Gun::PostInit()
{
    M_Turning_Gun::PostInit();
}

void MSingle_Turning_Gun::Save(SaveInterface& s)
{
    M_Turning_Gun::Save(s);
}

bool MSingle_Turning_Gun::DoCmdSwitch(const MNetEntMsg& msg)
{
    return M_Turning_Gun::DoCmdSwitch(msg);
}

void MSingle_Turning_Gun::MoveCalcMovement(float dt)
{
    M_Turning_Gun::MoveCalcMovement(dt);
}

bool MSingle_Turning_Gun::Fire()
{
    return M_Turning_Gun::Fire();
}

void MSingle_Turning_Gun::SetContFiring(bool on)
{
    M_Turning_Gun::SetContFiring(on);
}

void MSingle_Turning_Gun::SingleFire()
{
    singleShot = true;
}

void MSingle_Turning_Gun::CmdFire(const MNetEntMsg& msg)
{
    (void)msg;
}

bool MSingle_Turning_GunClass::IsA(EntityTypes type) const
{
    return type == ET_T_GUN || type == ET_ST_GUN || MGunClass::IsA(type);
}

SEntity* MSingle_Turning_GunClass::Generate(unsigned short id)
{
    (void)id;
    return nullptr;
}

MSingle_Turning_Gun::MS2CFireMsg::MS2CFireMsg()
    : MNetEntCmdMsg(MT_S_T_GUN_FIRE)
{
    mSendMode = SM_GUARANTEED;
}

void MSingle_Turning_Gun::MS2CFireMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
}

void MSingle_Turning_Gun::MS2CFireMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
}

bool MSingle_Turning_Gun::MS2CFireMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_S_T_GUN_FIRE || MNetEntCmdMsg::IsA(type);
}
