#include "MPlaneMsgs.h"

#include "MMultiPlayer.h"
#include "MPlaneClass.h"
#include "MVehicleClass.h"
#include "MsgFloatFields.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cfloat>

float MPlane::MSyncMsg::sMaxWireRope = 1.0f;

// ---- 101, 103 -----------------------------------------------------------------------------

void MEngineFireFailureCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneFailureMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mEngine < 0 ? 0 : mEngine > 3 ? 3 : mEngine), 2);
}

void MEngineFireFailureCmdMsg::Receive(InputBuffer& in)
{
    TPlaneFailureMsg::Receive(in);
    unsigned int engine = 0;
    in.ReadUInt(&engine, 2);
    mEngine = static_cast<int32_t>(engine);
}

void MSpinningFailureCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneFailureMsg::Send(out);
    out.WriteBool(mRight);
}

void MSpinningFailureCmdMsg::Receive(InputBuffer& in)
{
    TPlaneFailureMsg::Receive(in);
    in.ReadBool(&mRight);
}

// ---- 192 ----------------------------------------------------------------------------------

MPlane::MCreateMsg::MCreateMsg()
    : MNetEntCreateMsg(MT_PLANE_CREATE)
{
}

MPlane::MCreateMsg::MCreateMsg(int classId, const MPlane& plane, MPlaneSquadron*, int squadronIndex, int equipment,
                               const Orn::cVector3& velocity, bool shipYardLaunch, int dummyObject)
    : MNetEntCreateMsg(MT_PLANE_CREATE, classId, plane, true)
    , mVelocity(velocity)
    , mSquadronIndex(squadronIndex)
    , mEquipment(equipment)
    , mUnitCategory(static_cast<uint8_t>(plane.GetUnitCategory()))
    , mState(static_cast<uint8_t>(plane.GetState()))
    , mShipYardLaunch(shipYardLaunch)
    , mDummyObject(dummyObject)
{
}

void MPlane::MCreateMsg::Send(OutputBuffer& out) const
{
    MNetEntCreateMsg::Send(out);
}

void MPlane::MCreateMsg::Receive(InputBuffer& in)
{
    MNetEntCreateMsg::Receive(in);
}

bool MPlane::MCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_PLANE_CREATE || MNetEntCreateMsg::IsA(type);
}

MNetEntity* MPlane::MCreateMsg::ClientReceiveCreate()
{
    return nullptr;
}

// ---- 193 ----------------------------------------------------------------------------------

MPlane::MSyncMsg::MSyncMsg()
    : MNetEntSyncMsg(MT_PLANE_SYNC)
{
}

void MPlane::MSyncMsg::Send(OutputBuffer& out) const
{
    MNetEntSyncMsg::Send(out);
}

void MPlane::MSyncMsg::Receive(InputBuffer& in)
{
    MNetEntSyncMsg::Receive(in);
}

bool MPlane::MSyncMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_PLANE_SYNC || MNetEntSyncMsg::IsA(type);
}

void MPlane::MSyncMsg::SetLastSyncInfo(MPlane*, PlaneSyncRecord*) {}

// ---- 194 ----------------------------------------------------------------------------------

MPlane::MPlaneSyncAckMsg::MPlaneSyncAckMsg()
    : MShortMsg(MT_PLANE_SYNC_ACK)
{
}

void MPlane::MPlaneSyncAckMsg::Send(OutputBuffer& out) const
{
    MShortMsg::Send(out);
}

void MPlane::MPlaneSyncAckMsg::Receive(InputBuffer& in)
{
    MShortMsg::Receive(in);
}

bool MPlane::MPlaneSyncAckMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_PLANE_SYNC_ACK || MShortMsg::IsA(type);
}

// ---- 195, 198, 199, 200, 201, 202, 204 ----------------------------------------------------

void MPlane::MChangeStateCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    out.WriteUInt(mFrom & 7u, 3);
    out.WriteUInt(mTo & 7u, 3);
}

void MPlane::MChangeStateCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    in.ReadUChar(&mFrom, 3);
    in.ReadUChar(&mTo, 3);
}

void MPlane::MTakeOffCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    out.WriteBool(mAlign);
}

void MPlane::MTakeOffCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    in.ReadBool(&mAlign);
}

void MPlane::MDisappearCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    out.WriteMUID(mBaseId, 12);
}

void MPlane::MDisappearCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    in.ReadMUID(&mBaseId, 12);
}

void MPlane::MDeadMeatRotationCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    WriteWholeVector(out, mRotation);
}

void MPlane::MDeadMeatRotationCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    mRotation = ReadWholeVector(in);
}

void MPlane::MControlFactorCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    for (int i = 0; i < 3; ++i)
        out.WriteFloat(mFactors[i], false, false, 1.0f, 8);
}

void MPlane::MControlFactorCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    for (float& f : mFactors)
        f = 1.0f;
    for (int i = 0; i < 3; ++i)
        in.ReadFloat(&mFactors[i], false, false, 1.0f, 8);
}

void MPlane::MPlaneHitCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mKind < 0 ? 0 : mKind > 7 ? 7 : mKind), 3);
    WriteWholeVector(out, mPos);
    WriteWholeVector(out, mDir);
}

void MPlane::MPlaneHitCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    unsigned int kind = 0;
    in.ReadUInt(&kind, 3);
    mKind = static_cast<int32_t>(kind);
    mPos = ReadWholeVector(in);
    mDir = ReadWholeVector(in);
}

bool MPlane::MPlaneHitCmdMsg::IsA(MsgTypeEnum type) const
{
    return TPlaneCmdMsg::IsA(type);
}

void MPlane::MPlanePlayerLastCommandTimeMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    out.WriteSInt(mPlayer < -8 ? -8 : mPlayer > 7 ? 7 : mPlayer, 4);
    WriteWholeFloat(out, mTime);
}

void MPlane::MPlanePlayerLastCommandTimeMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    int player = -1;
    in.ReadSInt(&player, 4);
    mPlayer = player;
    mTime = ReadWholeFloat(in);
}

// ---- registration -------------------------------------------------------------------------

void RegisterPlaneMsgs() {}
