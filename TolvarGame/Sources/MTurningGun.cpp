#include "MTurningGun.h"

#include "MBulletBase.h"
#include "MPlatform.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

M_Turning_Gun::M_Turning_Gun(unsigned short id)
    : MGun(id)
{
    mType = ET_T_GUN;
}

M_Turning_Gun::~M_Turning_Gun() = default;

bool M_Turning_Gun::IsA(EntityTypes type) const
{
    return type == ET_T_GUN || MGun::IsA(type);
}

void M_Turning_Gun::Init()
{
    MGun::Init();
}

void M_Turning_Gun::PostInit()
{
    MGun::PostInit();
}

void M_Turning_Gun::Save(SaveInterface& s)
{
    MGun::Save(s);
}

void M_Turning_Gun::Move(float seconds)
{
    MGun::Move(seconds);
}

void M_Turning_Gun::ServerSendSync(MPlayerData* data)
{
    (void)data;
}

void M_Turning_Gun::ServerSendPrioritedSync(MPlayerData* data, int range)
{
    (void)data, (void)range;
}

void M_Turning_Gun::ReceiveSync(MNetEntSyncMsg& msg)
{
    (void)msg;
}

bool M_Turning_Gun::CanFire(bool checkTimers)
{
    return MGun::CanFire(checkTimers);
}

void M_Turning_Gun::SetDebugCameraParams(MBulletBase* projectile)
{
    (void)projectile;
}

void M_Turning_Gun::MoveExtrapolate(float t)
{
    (void)t;
}

void M_Turning_Gun::ActualizePrePhase()
{
}

void M_Turning_Gun::MoveCalcMovement(float dt)
{
    MGun::MoveCalcMovement(dt);
}

bool M_Turning_Gun::TurnTo(float h, float v)
{
    (void)h, (void)v;
    return false;
}

bool M_Turning_Gun::TurnToRest()
{
    return false;
}

void M_Turning_Gun::ForceAngles(float targetH, float targetV, float currentH, float currentV)
{
    (void)targetH, (void)targetV, (void)currentH, (void)currentV;
}

bool M_Turning_Gun::CanTurnTo(float h, float v)
{
    (void)h, (void)v;
    return false;
}

bool M_Turning_Gun::CanTurnToTarget(const SEntity* target, Orn::cVector3& direction, float& bearing, float& elevation)
{
    (void)target, (void)direction, (void)bearing, (void)elevation;
    return false;
}

float M_Turning_Gun::CanTurnToHorzInterval(float bearing, float maxDeviation)
{
    (void)bearing, (void)maxDeviation;
    return MPlatform::kNoDirection;
}

bool M_Turning_Gun::CanFireToDir(MBulletClass* projectile, float bearing, float distance)
{
    (void)projectile, (void)bearing, (void)distance;
    return false;
}

bool M_Turning_Gun::IsGunDamaged() const
{
    return m_HP < m_MaxHP;
}

void M_Turning_Gun::SetCameraDebugInfo(const Orn::cVector3& position, float bearing, float elevation)
{
    (void)position, (void)bearing, (void)elevation;
}

void M_Turning_Gun::SetAngles()
{
}

void M_Turning_Gun::SendFastSync(MTurnSyncMsg* message, OutputBuffer& buffer)
{
    (void)message, (void)buffer;
}

MPlatform* M_Turning_Gun::GetPlatform() const
{
    return s_PlatformOf != nullptr ? s_PlatformOf(*this) : nullptr;
}

void M_Turning_Gun::TurnStep(float dt, float& h, float& v) const
{
    (void)dt, (void)h, (void)v;
}

M_Turning_Gun::MTurnSyncMsg::MTurnSyncMsg()
    : MNetEntSyncMsg(MT_T_GUN_TURN_SYNC)
{
    mSendMode = SM_UNGUARANTEED;
}

void M_Turning_Gun::MTurnSyncMsg::Send(OutputBuffer& out) const
{
    MNetEntSyncMsg::Send(out);
}

void M_Turning_Gun::MTurnSyncMsg::Receive(InputBuffer& in)
{
    MNetEntSyncMsg::Receive(in);
}

bool M_Turning_Gun::MTurnSyncMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_T_GUN_TURN_SYNC || MNetEntSyncMsg::IsA(type);
}

void M_Turning_Gun::MTurnSyncMsg::FastSend(OutputBuffer& out) const
{
    (void)out;
}

void M_Turning_Gun::MTurnSyncMsg::FastReceive(InputBuffer& in)
{
    (void)in;
}
