#pragma once
// The lobby's messages: the fourteen lobby settings, seating in slots and swapping them, the
// ready flags, the computer players' participation and skill, and surrender votes. All are
// guaranteed, start with the 8-bit type and answer IsA for their own type only. Readers take
// the fields as sent; the session drops indices outside the tables.

#include "MMultiMsg.h"

#include <cstdint>

// 23: the host's fourteen lobby settings, 4 bits each.
class MChangeMultiSettingsMsg : public MGuaranteedMsg
{
public:
    static constexpr int kSettingCount = 14;
    MChangeMultiSettingsMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mValues[kSettingCount] = {};
};

// 25: a player (−1: the computer player) in a slot (−1: leave), both signed 6 bits.
class MSelectPlayerSlotMsg : public MGuaranteedMsg
{
public:
    MSelectPlayerSlotMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    int32_t mPlayerIndex = 0;
    int32_t mSlot = 0;

protected:
    explicit MSelectPlayerSlotMsg(MsgTypeEnum type);
};

// 26, 27, 28: the requesting player and the slot asked for, laid out as 25.
class MSwapPlayerSlotRequestMsg : public MSelectPlayerSlotMsg
{
public:
    MSwapPlayerSlotRequestMsg();
};

class MSwapPlayerSlotAcceptMsg : public MSelectPlayerSlotMsg
{
public:
    MSwapPlayerSlotAcceptMsg();
};

class MSwapPlayerSlotRefuseMsg : public MSelectPlayerSlotMsg
{
public:
    MSwapPlayerSlotRefuseMsg();
};

// 29: player (6 bits), ready, the second ready flag.
class MReadyPlayerMsg : public MGuaranteedMsg
{
public:
    MReadyPlayerMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mPlayerIndex = 0;
    bool mReady = false;
    bool mReadySecond = true;
};

// 30: slot (6 bits), the computer player takes part.
class MAIEnableMsg : public MGuaranteedMsg
{
public:
    MAIEnableMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mSlot = 0;
    bool mEnabled = false;
};

// 31: slot (6 bits), skill level (3 bits).
class MAISkillLevelMsg : public MGuaranteedMsg
{
public:
    MAISkillLevelMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mSlot = 0;
    uint32_t mLevel = 0;
};

// 32: player (6 bits), the surrender vote.
class MPlayerSurrenderMsg : public MGuaranteedMsg
{
public:
    MPlayerSurrenderMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mPlayerIndex = 0;
    bool mSurrender = false;
};

void RegisterLobbyMsgs();
