#include "MNetEntMsg.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

namespace
{
// Networked ids are 1..4095; a local id never goes into the 12-bit field.
constexpr unsigned int kNetIdLimit = 4096;
} // namespace

MNetEntMsg::MNetEntMsg()
    : MNetEntMsg(MT_INVALID)
{
}

MNetEntMsg::MNetEntMsg(MsgTypeEnum type)
    : MMultiMsg(type)
    , mEntityId(0)
    , mUrgent(false)
{
    mSendMode = SM_GUARANTEED;
}

void MNetEntMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    out.WriteUInt(mEntityId < kNetIdLimit ? mEntityId : 0u, 12);
    out.WriteBool(mUrgent);
}

void MNetEntMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    unsigned int id = 0;
    in.ReadUInt(&id, 12);
    mEntityId = static_cast<uint16_t>(id);
    in.ReadBool(&mUrgent);
}

bool MNetEntMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_NETENT;
}

MNetEntCmdMsg::MNetEntCmdMsg()
    : MNetEntCmdMsg(MT_INVALID)
{
}

MNetEntCmdMsg::MNetEntCmdMsg(MsgTypeEnum type)
    : MNetEntMsg(type)
    , mCmdHandler(false)
{
}

void MNetEntCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntMsg::Send(out);
    out.WriteBool(mCmdHandler);
}

void MNetEntCmdMsg::Receive(InputBuffer& in)
{
    MNetEntMsg::Receive(in);
    in.ReadBool(&mCmdHandler);
}

bool MNetEntCmdMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_CMD || MNetEntMsg::IsA(type);
}

MNetEntSyncMsg::MNetEntSyncMsg()
    : MNetEntSyncMsg(MT_INVALID)
{
}

MNetEntSyncMsg::MNetEntSyncMsg(MsgTypeEnum type)
    : MNetEntMsg(type)
{
}

bool MNetEntSyncMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_SYNC || MNetEntMsg::IsA(type);
}

MNetEntControlMsg::MNetEntControlMsg()
    : MNetEntControlMsg(MT_INVALID)
{
}

MNetEntControlMsg::MNetEntControlMsg(MsgTypeEnum type)
    : MNetEntMsg(type)
{
}

bool MNetEntControlMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_CONTROL || MNetEntMsg::IsA(type);
}
