#include "MGunMsgs.h"

#include "MDeviceClass.h"
#include "MMultiPlayer.h"
#include "MSingleTurningGun.h"
#include "MTurningGun.h"
#include "MVehicle.h"
#include "MVehicleClass.h"
#include "GameHelpers.h"
#include "SGameEntity.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cmath>

namespace
{
constexpr float kGunPi = 3.14159265f;
constexpr int kCreateAngleBits = 16;

// A wrapped angle as a signed quantised field over (-pi, pi].
void WriteGunAngle(OutputBuffer& out, float angle, int bits)
{
    out.WriteFloat(AngleAdd(angle, 0.0f), false, true, kGunPi, bits);
}

float ReadGunAngle(InputBuffer& in, int bits)
{
    float angle = 0.0f;
    in.ReadFloat(&angle, false, true, kGunPi, bits);
    return angle;
}
} // namespace

// ---- 171 ----------------------------------------------------------------------------------

MGun::MCreateMsg::MCreateMsg()
    : MNetEntCreateMsg(MT_GUN_CREATE)
{
    mSendMode = SM_GUARANTEED;
}

MGun::MCreateMsg::MCreateMsg(int classId, const MGun& gun)
    : MNetEntCreateMsg(MT_GUN_CREATE, classId, gun, false)
{
    mSendMode = SM_GUARANTEED;
    platform = static_cast<uint8_t>(gun.m_PlatformIndex < 0 ? 0 : gun.m_PlatformIndex > 255 ? 255 : gun.m_PlatformIndex);
    for (int i = 0; i < 2; ++i)
        ammo[i] = i < gun.GetFireModeCount() ? gun.fireModes[static_cast<size_t>(i)].ammo : 0;
    fireMode = static_cast<uint8_t>(gun.fireMode < 0 ? 0 : gun.fireMode > 255 ? 255 : gun.fireMode);
    turning = gun.IsA(ET_T_GUN);
    horzAngle = AngleAdd(gun.GetReportedHorzAngle(), 0.0f);
    vertAngle = AngleAdd(gun.GetReportedVertAngle(), 0.0f);
    destroyed = gun.destroyed;
}

void MGun::MCreateMsg::Send(OutputBuffer& out) const
{
    MNetEntCreateMsg::Send(out);
    out.WriteUInt(platform, 8);
    out.WriteUInt(ammo[0], 16);
    out.WriteUInt(ammo[1], 16);
    out.WriteUInt(fireMode, 8);
    out.WriteBool(turning);
    if (turning)
    {
        WriteGunAngle(out, horzAngle, kCreateAngleBits);
        WriteGunAngle(out, vertAngle, kCreateAngleBits);
    }
    out.WriteBool(destroyed);
}

void MGun::MCreateMsg::Receive(InputBuffer& in)
{
    MNetEntCreateMsg::Receive(in);
    unsigned int value = 0;
    in.ReadUInt(&value, 8);
    platform = static_cast<uint8_t>(value);
    for (uint16_t& a : ammo)
    {
        in.ReadUInt(&value, 16);
        a = static_cast<uint16_t>(value);
    }
    in.ReadUInt(&value, 8);
    fireMode = static_cast<uint8_t>(value);
    in.ReadBool(&turning);
    horzAngle = vertAngle = 0.0f;
    if (turning)
    {
        horzAngle = ReadGunAngle(in, kCreateAngleBits);
        vertAngle = ReadGunAngle(in, kCreateAngleBits);
    }
    in.ReadBool(&destroyed);
}

bool MGun::MCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_GUN_CREATE || MNetEntCreateMsg::IsA(type);
}

MNetEntity* MGun::MCreateMsg::ClientReceiveCreate()
{
    // The gun must sit on a place its unit has.
    auto* unit = dynamic_cast<MVehicle*>(SGameEntity::FromId(mParentId));
    if (unit == nullptr || unit->m_Class == nullptr || unit->m_Class->GetPlatform(platform) == nullptr)
        return nullptr;
    MDeviceClass* type = MDeviceClass::Get(mClassId, false);
    // A type this machine does not know, or one that makes no gun, creates nothing.
    SEntity* made = type != nullptr ? type->Generate(mNetId) : nullptr;
    auto* gun = dynamic_cast<MGun*>(made);
    if (gun == nullptr)
    {
        delete made;
        return nullptr;
    }
    gun->m_PlatformIndex = platform;
    gun->destroyed = destroyed;
    return gun;
}

// ---- 172 ----------------------------------------------------------------------------------

MGun::MSetFireModeCmdMsg::MSetFireModeCmdMsg()
    : MNetEntCmdMsg(MT_GUN_SET_FIRE_MODE)
{
    mSendMode = SM_GUARANTEED;
}

MGun::MSetFireModeCmdMsg::MSetFireModeCmdMsg(int fireModeIndex)
    : MSetFireModeCmdMsg()
{
    mode = static_cast<uint8_t>(fireModeIndex < 0 ? 0 : fireModeIndex > 3 ? 3 : fireModeIndex);
}

void MGun::MSetFireModeCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(mode, kModeBits);
}

void MGun::MSetFireModeCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    unsigned int value = 0;
    in.ReadUInt(&value, kModeBits);
    mode = static_cast<uint8_t>(value);
}

bool MGun::MSetFireModeCmdMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_GUN_SET_FIRE_MODE || MNetEntCmdMsg::IsA(type);
}

// ---- 173 ----------------------------------------------------------------------------------

MGun::MFireCmdMsg::MFireCmdMsg()
    : MNetEntCmdMsg(MT_GUN_FIRE)
{
    mSendMode = SM_GUARANTEED;
}

MGun::MFireCmdMsg::MFireCmdMsg(uint16_t target)
    : MFireCmdMsg()
{
    targetId = target;
}

void MGun::MFireCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteMUID(SGameEntity::WireId(targetId), 12);
}

void MGun::MFireCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadMUID(&targetId, 12);
}

bool MGun::MFireCmdMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_GUN_FIRE || MNetEntCmdMsg::IsA(type);
}

// ---- 175 ----------------------------------------------------------------------------------

MGun::MSetContFiringCmdMsg::MSetContFiringCmdMsg()
    : MNetEntCmdMsg(MT_R_T_GUN_SET_CONTFIRING)
{
    mSendMode = SM_GUARANTEED;
}

MGun::MSetContFiringCmdMsg::MSetContFiringCmdMsg(bool state)
    : MSetContFiringCmdMsg()
{
    on = state;
}

void MGun::MSetContFiringCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteBool(on);
}

void MGun::MSetContFiringCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadBool(&on);
}

bool MGun::MSetContFiringCmdMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_R_T_GUN_SET_CONTFIRING || MNetEntCmdMsg::IsA(type);
}

// ---- 104, 105 -----------------------------------------------------------------------------

MGun::MSetDestroyedFailureCmdMsg::MSetDestroyedFailureCmdMsg()
    : MFailureCmdMsg(MT_GUN_SET_DESTROYEDFAILURE)
{
    mSendMode = SM_GUARANTEED;
}

bool MGun::MSetDestroyedFailureCmdMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_GUN_SET_DESTROYEDFAILURE || MFailureCmdMsg::IsA(type);
}

MGun::MClearDestroyedFailureCmdMsg::MClearDestroyedFailureCmdMsg()
    : MFailureCmdMsg(MT_GUN_CLEAR_DESTROYEDFAILURE)
{
    mSendMode = SM_GUARANTEED;
}

bool MGun::MClearDestroyedFailureCmdMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_GUN_CLEAR_DESTROYEDFAILURE || MFailureCmdMsg::IsA(type);
}

// ---- registration -------------------------------------------------------------------------

void RegisterGunMsgs()
{
    using M = MMultiMsg;
    using P = MMultiPlayer;
    struct Entry
    {
        M::MsgTypeEnum type;
        M::FactoryFn factory;
        P::eOrigin origin;
    };
    // A client's 104 would destroy any gun; 173 is a gun's order to itself and never travels.
    const Entry kEntries[] = {
        {M::MT_GUN_SET_DESTROYEDFAILURE, &M::MakeMsg<MGun::MSetDestroyedFailureCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_GUN_CLEAR_DESTROYEDFAILURE, &M::MakeMsg<MGun::MClearDestroyedFailureCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_GUN_CREATE, &M::MakeMsg<MGun::MCreateMsg>, P::ORIGIN_SERVER},
        {M::MT_GUN_SET_FIRE_MODE, &M::MakeMsg<MGun::MSetFireModeCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_GUN_FIRE, &M::MakeMsg<MGun::MFireCmdMsg>, P::ORIGIN_NOBODY},
        {M::MT_T_GUN_TURN_SYNC, &M::MakeMsg<M_Turning_Gun::MTurnSyncMsg>, P::ORIGIN_SERVER},
        {M::MT_R_T_GUN_SET_CONTFIRING, &M::MakeMsg<MGun::MSetContFiringCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_S_T_GUN_FIRE, &M::MakeMsg<MSingle_Turning_Gun::MS2CFireMsg>, P::ORIGIN_SERVER},
    };
    for (const Entry& e : kEntries)
    {
        M::RegisterFactory(e.type, e.factory);
        P::DeclareOrigin(e.type, e.origin);
    }
}
