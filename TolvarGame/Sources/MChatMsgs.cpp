#include "MChatMsgs.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

MChatMsg::MChatMsg()
    : MGuaranteedMsg(MT_CHAT)
{
}

void MChatMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteCString(mSenderName);
    out.WriteUInt(mFilter & 15u, 4);
    out.WriteUInt(mEventType & 15u, 4);
    out.WriteCString(mFirst);
    out.WriteCString(mSecond);
    out.WriteOnlineID(mSenderId);
}

void MChatMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadCString(mSenderName);
    in.ReadUInt(&mFilter, 4);
    in.ReadUInt(&mEventType, 4);
    in.ReadCString(mFirst);
    in.ReadCString(mSecond);
    in.ReadOnlineID(&mSenderId);
}

MHintMsg::MHintMsg()
    : MGuaranteedMsg(MT_HINT)
{
}

void MHintMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteCString(mName);
}

void MHintMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadCString(mName);
}

void RegisterChatMsgs()
{
    using M = MMultiMsg;
    M::RegisterFactory(M::MT_CHAT, &M::MakeMsg<MChatMsg>);
    M::RegisterFactory(M::MT_HINT, &M::MakeMsg<MHintMsg>);
}
