#include "MPlayerVoiceDeviceChangeMsg.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

void MPlayerVoiceDeviceChangeMsg::Send(OutputBuffer& out) const
{
    out.WriteUInt(MT_VOICECHANGE, 8);
    out.WriteOnlineID(m_OnlineId);
    out.WriteBool(m_HasVoice);
}

void MPlayerVoiceDeviceChangeMsg::Receive(InputBuffer& in)
{
    unsigned type = 0;
    in.ReadUInt(&type, 8);
    in.ReadOnlineID(&m_OnlineId);
    in.ReadBool(&m_HasVoice);
}

MMultiMsg* MPlayerVoiceDeviceChangeMsg::Create(MsgTypeEnum)
{
    return new MPlayerVoiceDeviceChangeMsg;
}
