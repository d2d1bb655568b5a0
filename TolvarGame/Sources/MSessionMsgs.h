#pragma once
// The session's own messages: the server information copy, players joining and leaving, and
// the scene load, start and end handshake. All are guaranteed, start with the 8-bit type and
// answer IsA for their own type only. Receivers refuse out-of-range player indexes.

#include "MMultiMsg.h"
#include "MServerInfo.h"

#include "System/OrnString.h"

#include <cstdint>

// 5: the server's record for its clients.
class MServerInfoMsg : public MGuaranteedMsg
{
public:
    MServerInfoMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    // What a server sends, and what a client copies into its record (the fourteenth setting
    // and the fields the message does not carry keep their values).
    void FillFrom(const MServerInfo& info, float connLevel);
    void CopyTo(MServerInfo& info) const;

    int32_t mUsedSlots = 0;
    int32_t mUsedPrivateSlots = 0;
    Orn::tString<char> mName;
    bool mServerFlag = false;
    int32_t mMaxSlots = 8;
    int32_t mMaxPrivateSlots = 0;
    int32_t mMaxRank = 20;
    int32_t mMinRank = 1;
    uint32_t mSettings[13] = {};
    float mConnLevel = 0.0f;
    uint64_t mDlcMask = 0;
};

// 4: a player joined (server to clients).
class MAddPlayerMsg : public MGuaranteedMsg
{
public:
    MAddPlayerMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint64_t mOnlineId = 0;
    int32_t mPlayerIndex = 0;  // 0..7
    uint32_t mOnlineUserByte = 0;
    Orn::tString<char> mName;
    Orn::tString<char> mTag;
    bool mHasVoice = false;
    uint32_t mInnerId = 0;
    bool mInvited = false;
    uint32_t mRank = 0;
    uint32_t mVoiceState = 0;
    uint32_t mIPv4 = 0;
    uint8_t mAddress[36] = {};
    int32_t mPimpTextureIndices[3] = {0, 0, 0};
    uint64_t mContentMask = 0;
    uint32_t mDropRate[2] = {0, 0};
};

// 6: a player left; 37: the receiving client's own slot and the session nonce.
class MRemovePlayerMsg : public MGuaranteedMsg
{
public:
    MRemovePlayerMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    int32_t mPlayerIndex = 0;
};

class MMyPlayerInfoIndexMsg : public MGuaranteedMsg
{
public:
    MMyPlayerInfoIndexMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    int32_t mPlayerIndex = 0;
    uint64_t mSessionNonce = 0;
};

// 7, 12, 17, 18: no fields of their own.
class MCreatedMsg : public MGuaranteedMsg
{
public:
    MCreatedMsg();
};

class MSceneLoadedMsg : public MGuaranteedMsg
{
public:
    MSceneLoadedMsg();
};

class MLetsPlayMsg : public MGuaranteedMsg
{
public:
    MLetsPlayMsg();
};

class MSceneTermMsg : public MGuaranteedMsg
{
public:
    MSceneTermMsg();
};

// 11: load the chosen scene; its value is always 0 and ignored.
class MSceneLoadMsg : public MGuaranteedMsg
{
public:
    MSceneLoadMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mValue = 0;
};

// 13, 14, 19: one flag each (accepted; loading finished; the game ends for everyone).
class MFlagMsg : public MGuaranteedMsg
{
public:
    explicit MFlagMsg(MsgTypeEnum type);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool mFlag = false;
};

class MCheckSceneLoadMsg : public MFlagMsg
{
public:
    MCheckSceneLoadMsg();
};

class MLoadingInfoMsg : public MFlagMsg
{
public:
    MLoadingInfoMsg();
};

class MQuitMsg : public MFlagMsg
{
public:
    MQuitMsg();
};

void RegisterSessionMsgs();
