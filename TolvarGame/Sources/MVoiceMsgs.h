#pragma once
// Voice between players: announcing and withdrawing a player's voice (38, 39), the mute table's
// pairs (40) and the voice packets themselves (41), which leave at once rather than through the
// guaranteed queue. Online ids are 64 bits.

#include "MMultiMsg.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// 38, 39: the user whose voice is added or removed.
class MRemoteVoiceMsg : public MGuaranteedMsg
{
public:
    explicit MRemoteVoiceMsg(MsgTypeEnum type);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint64_t mUserId = 0;
};

class MAddRemoteVoiceMsg : public MRemoteVoiceMsg
{
public:
    MAddRemoteVoiceMsg() : MRemoteVoiceMsg(MT_ADDREMOTEVOICE) {}
};

class MRemoveRemoteVoiceMsg : public MRemoteVoiceMsg
{
public:
    MRemoveRemoteVoiceMsg() : MRemoteVoiceMsg(MT_REMOVEREMOTEVOICE) {}
};

// 40: the muting user, the muted user, mute or not.
class MMuteRemoteVoiceMsg : public MGuaranteedMsg
{
public:
    MMuteRemoteVoiceMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint64_t mMuting = 0;
    uint64_t mMuted = 0;
    bool mMute = false;
};

// The base of the messages sent at once; it adds nothing.
class MVoiceMsg : public MMultiMsg
{
public:
    explicit MVoiceMsg(MsgTypeEnum type);
};

// 41: the talker and up to 255 packets of 10 bytes (the voice layer hands over 20).
class MVoiceDataMsg : public MVoiceMsg
{
public:
    static constexpr size_t kPacketBytes = 10;
    using Packet = std::array<uint8_t, kPacketBytes>;
    MVoiceDataMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint64_t mUserId = 0;
    std::vector<Packet> mPackets;
};

void RegisterVoiceMsgs();
