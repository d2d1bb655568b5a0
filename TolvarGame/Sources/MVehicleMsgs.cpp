#include "MVehicleMsgs.h"

#include "MRaces.h"
#include "MsgFloatFields.h"
#include "SGameEntity.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

namespace
{
bool IsKnownRace(unsigned int race)
{
    return race < races.size() && races[race] != nullptr;
}

constexpr unsigned int kMaxParty = 2;
} // namespace

// ---- 122 ----

MVehicle::MShipYardLaunchCmdMsg::MShipYardLaunchCmdMsg(bool launch)
    : mLaunch(launch)
{
}

void MVehicle::MShipYardLaunchCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteBool(mLaunch);
}

void MVehicle::MShipYardLaunchCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadBool(&mLaunch);
}

// ---- 123 ----

MVehicle::MCarriedUnitLaunchCmdMsg::MCarriedUnitLaunchCmdMsg(float parameter)
    : mParameter(parameter)
{
}

void MVehicle::MCarriedUnitLaunchCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    WriteWholeFloat(out, mParameter);
}

void MVehicle::MCarriedUnitLaunchCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    mParameter = ReadWholeFloat(in);
}

// ---- 124 ----

MVehicle::MAddLaunchedUnitCmdMsg::MAddLaunchedUnitCmdMsg(uint16_t unitId)
    : mUnitId(unitId)
{
}

void MVehicle::MAddLaunchedUnitCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteMUID(SGameEntity::WireId(mUnitId), 12);
}

void MVehicle::MAddLaunchedUnitCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadMUID(&mUnitId, 12);
}

// ---- 127 ----

MVehicle::MSetPartyMsg::MSetPartyMsg()
    : MNetEntMsg(MT_VEHICLE_SET_PARTY)
{
}

MVehicle::MSetPartyMsg::MSetPartyMsg(int party)
    : MNetEntMsg(MT_VEHICLE_SET_PARTY)
    , mParty(party)
{
}

bool MVehicle::MSetPartyMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_VEHICLE_SET_PARTY || MNetEntMsg::IsA(type);
}

void MVehicle::MSetPartyMsg::Send(OutputBuffer& out) const
{
    MNetEntMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mParty), 3);
}

void MVehicle::MSetPartyMsg::Receive(InputBuffer& in)
{
    MNetEntMsg::Receive(in);
    unsigned int party = 0;
    in.ReadUInt(&party, 3);
    if (party > kMaxParty)
        in.SetError();
    mParty = static_cast<int>(party);
}

// ---- 128 ----

MVehicle::MSetRaceMsg::MSetRaceMsg()
    : MNetEntMsg(MT_VEHICLE_SET_RACE)
{
}

MVehicle::MSetRaceMsg::MSetRaceMsg(int race)
    : MNetEntMsg(MT_VEHICLE_SET_RACE)
    , mRace(race)
{
}

bool MVehicle::MSetRaceMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_VEHICLE_SET_RACE || MNetEntMsg::IsA(type);
}

void MVehicle::MSetRaceMsg::Send(OutputBuffer& out) const
{
    MNetEntMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mRace), 4);
}

void MVehicle::MSetRaceMsg::Receive(InputBuffer& in)
{
    MNetEntMsg::Receive(in);
    unsigned int race = 0;
    in.ReadUInt(&race, 4);
    if (!in.HasError() && !IsKnownRace(race))
        in.SetError();
    mRace = static_cast<int>(race);
}

// ---- 121 ----

MVehicle::MGunControlMsg::MGunControlMsg()
    : MNetEntControlMsg(MT_VEHICLE_GUN_CONTROL)
{
    mSendMode = SM_UNGUARANTEED;
}

MVehicle::MGunControlMsg::MGunControlMsg(unsigned int roleState, const Orn::cVector3& aimPoint, float heading,
                                         float pitch, bool fireHeld, bool firePressed, bool hasTarget,
                                         unsigned short targetId)
    : MGunControlMsg()
{
    mRoleState = roleState;
    mAimPoint = aimPoint;
    mHeading = heading;
    mPitch = pitch < -kMaxPitch ? -kMaxPitch : (pitch > kMaxPitch ? kMaxPitch : pitch);
    mFireHeld = fireHeld;
    mFirePressed = firePressed;
    mHasTarget = hasTarget;
    mTargetId = targetId;
}

bool MVehicle::MGunControlMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_VEHICLE_GUN_CONTROL || MNetEntControlMsg::IsA(type);
}

void MVehicle::MGunControlMsg::Send(OutputBuffer& out) const
{
    MNetEntMsg::Send(out);
    out.WriteUInt(mRoleState, 3);
    WriteWholeVector(out, mAimPoint);
    out.WriteFloat(mHeading, false, true, kAngleRange, kAngleBits);
    out.WriteFloat(mPitch, false, true, kAngleRange, kAngleBits);
    out.WriteBool(mFireHeld);
    out.WriteBool(mFirePressed);
    // A local target names nothing on the other side: it travels as no target.
    const bool hasTarget = mHasTarget && mTargetId < SGameEntity::kFirstLocalId;
    out.WriteBool(hasTarget);
    if (hasTarget)
        out.WriteMUID(mTargetId, 12);
}

void MVehicle::MGunControlMsg::Receive(InputBuffer& in)
{
    MNetEntMsg::Receive(in);
    in.ReadUInt(&mRoleState, 3);
    mAimPoint = ReadWholeVector(in);
    in.ReadFloat(&mHeading, false, true, kAngleRange, kAngleBits);
    in.ReadFloat(&mPitch, false, true, kAngleRange, kAngleBits);
    in.ReadBool(&mFireHeld);
    in.ReadBool(&mFirePressed);
    in.ReadBool(&mHasTarget);
    if (mHasTarget)
        in.ReadMUID(&mTargetId, 12);
}

void RegisterVehicleMsgs()
{
    using M = MMultiMsg;
    M::RegisterFactory(M::MT_VEHICLE_GUN_CONTROL, &M::MakeMsg<MVehicle::MGunControlMsg>);
    M::RegisterFactory(M::MT_VEHICLE_SHIPYARD_LAUNCH, &M::MakeMsg<MVehicle::MShipYardLaunchCmdMsg>);
    M::RegisterFactory(M::MT_VEHICLE_UNIT_LAUNCH, &M::MakeMsg<MVehicle::MCarriedUnitLaunchCmdMsg>);
    M::RegisterFactory(M::MT_VEHICLE_ADD_LAUNCHED, &M::MakeMsg<MVehicle::MAddLaunchedUnitCmdMsg>);
    M::RegisterFactory(M::MT_VEHICLE_SET_INFERIORFAILURE, &M::MakeMsg<MVehicle::MSetInferiorFailureMsg>);
    M::RegisterFactory(M::MT_VEHICLE_CLEAR_INFERIORFAILURE, &M::MakeMsg<MVehicle::MClearInferiorFailureMsg>);
    M::RegisterFactory(M::MT_VEHICLE_SET_PARTY, &M::MakeMsg<MVehicle::MSetPartyMsg>);
    M::RegisterFactory(M::MT_VEHICLE_SET_RACE, &M::MakeMsg<MVehicle::MSetRaceMsg>);
}
