#pragma once

// Type 232: a player's voice device came or went. Wire: the id, the 64-bit online id (least
// significant byte first), the has-voice bit.

#include "MMultiMsg.h"

#include <cstdint>

class MPlayerVoiceDeviceChangeMsg : public MGuaranteedMsg
{
public:
    MPlayerVoiceDeviceChangeMsg() : MGuaranteedMsg(MT_VOICECHANGE) {}
    MPlayerVoiceDeviceChangeMsg(uint64_t id, bool hasVoice)
        : MGuaranteedMsg(MT_VOICECHANGE), m_HasVoice(hasVoice), m_OnlineId(id)
    {
    }

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    static MMultiMsg* Create(MsgTypeEnum type);

    bool m_HasVoice = false;
    uint64_t m_OnlineId = 0;
};
