#include "MVoiceMsgs.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <algorithm>

MRemoteVoiceMsg::MRemoteVoiceMsg(MsgTypeEnum type)
    : MGuaranteedMsg(type)
{
}

void MRemoteVoiceMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteOnlineID(mUserId);
}

void MRemoteVoiceMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadOnlineID(&mUserId);
}

MMuteRemoteVoiceMsg::MMuteRemoteVoiceMsg()
    : MGuaranteedMsg(MT_MUTEREMOTEVOICE)
{
}

void MMuteRemoteVoiceMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteOnlineID(mMuting);
    out.WriteOnlineID(mMuted);
    out.WriteBool(mMute);
}

void MMuteRemoteVoiceMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadOnlineID(&mMuting);
    in.ReadOnlineID(&mMuted);
    in.ReadBool(&mMute);
}

MVoiceMsg::MVoiceMsg(MsgTypeEnum type)
    : MMultiMsg(type)
{
    mSendMode = SM_VOICE;
}

MVoiceDataMsg::MVoiceDataMsg()
    : MVoiceMsg(MT_VOICEDATA)
{
}

void MVoiceDataMsg::Send(OutputBuffer& out) const
{
    MVoiceMsg::Send(out);
    out.WriteOnlineID(mUserId);
    const size_t count = std::min<size_t>(mPackets.size(), 255);
    out.WriteUInt(static_cast<unsigned int>(count), 8);
    for (size_t i = 0; i < count; ++i)
        for (uint8_t b : mPackets[i])
            out.WriteUInt(b, 8);
}

void MVoiceDataMsg::Receive(InputBuffer& in)
{
    MVoiceMsg::Receive(in);
    in.ReadOnlineID(&mUserId);
    unsigned int count = 0;
    in.ReadUInt(&count, 8);
    mPackets.clear();
    if (!in.Fits(static_cast<size_t>(count) * kPacketBytes * 8))
    {
        in.SetError();
        return;
    }
    mPackets.resize(count);
    for (Packet& p : mPackets)
        for (uint8_t& b : p)
        {
            unsigned int v = 0;
            in.ReadUInt(&v, 8);
            b = static_cast<uint8_t>(v);
        }
}

void RegisterVoiceMsgs()
{
    using M = MMultiMsg;
    M::RegisterFactory(M::MT_ADDREMOTEVOICE, &M::MakeMsg<MAddRemoteVoiceMsg>);
    M::RegisterFactory(M::MT_REMOVEREMOTEVOICE, &M::MakeMsg<MRemoveRemoteVoiceMsg>);
    M::RegisterFactory(M::MT_MUTEREMOTEVOICE, &M::MakeMsg<MMuteRemoteVoiceMsg>);
    M::RegisterFactory(M::MT_VOICEDATA, &M::MakeMsg<MVoiceDataMsg>);
}
