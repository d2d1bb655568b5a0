#include "MSessionMsgs.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cstring>

namespace
{
int ReadSigned(InputBuffer& in, int bits, int lo, int hi)
{
    int v = 0;
    in.ReadSInt(&v, bits);
    if (v < lo || v > hi)
        in.SetError();
    return v;
}

unsigned int ReadBits(InputBuffer& in, int bits)
{
    unsigned int v = 0;
    in.ReadUInt(&v, bits);
    return v;
}

void ReadText(InputBuffer& in, Orn::tString<char>& text, size_t limit)
{
    std::string s;
    in.ReadCString(s);
    if (s.size() > limit)
        s.resize(limit);
    text = Orn::tString<char>(s.c_str());
}
} // namespace

MServerInfoMsg::MServerInfoMsg()
    : MGuaranteedMsg(MT_SERVERINFO)
{
}

void MServerInfoMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteSInt(mUsedSlots, 5);
    out.WriteSInt(mUsedPrivateSlots, 5);
    std::string name = mName.GetText();
    if (name.size() > MServerInfo::kMaxNameLength)
        name.resize(MServerInfo::kMaxNameLength);
    out.WriteCString(name);
    out.WriteBool(mServerFlag);
    out.WriteSInt(mMaxSlots, 5);
    out.WriteSInt(mMaxPrivateSlots, 5);
    out.WriteSInt(mMaxRank, 6);
    out.WriteSInt(mMinRank, 6);
    for (uint32_t v : mSettings)
        out.WriteUInt(v, 4);
    out.WriteFloat(mConnLevel, false, false, 1.0f, 8);
    out.WriteUInt(static_cast<uint32_t>(mDlcMask), 32);
    out.WriteUInt(static_cast<uint32_t>(mDlcMask >> 32), 32);
}

void MServerInfoMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    mUsedSlots = ReadSigned(in, 5, 0, 8);
    mUsedPrivateSlots = ReadSigned(in, 5, 0, 8);
    ReadText(in, mName, MServerInfo::kMaxNameLength);
    in.ReadBool(&mServerFlag);
    mMaxSlots = ReadSigned(in, 5, 0, 8);
    mMaxPrivateSlots = ReadSigned(in, 5, 0, 8);
    in.ReadSInt(&mMaxRank, 6);
    in.ReadSInt(&mMinRank, 6);
    for (uint32_t& v : mSettings)
        v = ReadBits(in, 4);
    in.ReadFloat(&mConnLevel, false, false, 1.0f, 8);
    const uint64_t low = ReadBits(in, 32);
    const uint64_t high = ReadBits(in, 32);
    mDlcMask = low | (high << 32);
}

void MServerInfoMsg::FillFrom(const MServerInfo& info, float connLevel)
{
    mUsedSlots = info.usedSlots;
    mUsedPrivateSlots = info.usedPrivateSlots;
    mName = Orn::tString<char>(info.name);
    mServerFlag = info.serverFlag != 0;
    mMaxSlots = info.maxSlots;
    mMaxPrivateSlots = info.maxPrivateSlots;
    mMaxRank = info.maxRank;
    mMinRank = info.minRank;
    for (int i = 0; i < 13; ++i)
        mSettings[i] = static_cast<uint32_t>(info.settings[i]) & 15u;
    mConnLevel = connLevel;
    mDlcMask = info.dlcMask;
}

void MServerInfoMsg::CopyTo(MServerInfo& info) const
{
    info.usedSlots = static_cast<int8_t>(mUsedSlots);
    info.usedPrivateSlots = static_cast<int8_t>(mUsedPrivateSlots);
    info.SetName(mName.GetText());
    info.serverFlag = mServerFlag ? 1 : 0;
    info.maxSlots = static_cast<int8_t>(mMaxSlots);
    info.maxPrivateSlots = static_cast<int8_t>(mMaxPrivateSlots);
    info.maxRank = static_cast<int8_t>(mMaxRank);
    info.minRank = static_cast<int8_t>(mMinRank);
    for (int i = 0; i < 13; ++i)
        info.settings[i] = static_cast<int32_t>(mSettings[i]);
    info.serverConnLevel = mConnLevel;
    info.dlcMask = mDlcMask;
}

MAddPlayerMsg::MAddPlayerMsg()
    : MGuaranteedMsg(MT_ADDPLAYER)
{
}

void MAddPlayerMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteOnlineID(mOnlineId);
    out.WriteSInt(mPlayerIndex, 6);
    out.WriteUInt(mOnlineUserByte, 2);
    out.WriteCString(mName);
    out.WriteCString(mTag);
    out.WriteBool(mHasVoice);
    out.WriteUInt(mInnerId, 32);
    out.WriteBool(mInvited);
    out.WriteUInt(mRank, 5);
    out.WriteUInt(mVoiceState, 2);
    out.WriteUInt(mIPv4, 32);
    for (uint8_t b : mAddress)
        out.WriteUInt(b, 8);
    for (int32_t v : mPimpTextureIndices)
        out.WriteSInt(v, 32);
    out.WriteUInt(static_cast<uint32_t>(mContentMask), 32);
    out.WriteUInt(static_cast<uint32_t>(mContentMask >> 32), 32);
    out.WriteUInt(mDropRate[0], 32);
    out.WriteUInt(mDropRate[1], 32);
}

void MAddPlayerMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadOnlineID(&mOnlineId);
    mPlayerIndex = ReadSigned(in, 6, 0, 7);
    mOnlineUserByte = ReadBits(in, 2);
    ReadText(in, mName, 255);
    ReadText(in, mTag, 255);
    in.ReadBool(&mHasVoice);
    mInnerId = ReadBits(in, 32);
    in.ReadBool(&mInvited);
    mRank = ReadBits(in, 5);
    mVoiceState = ReadBits(in, 2);
    mIPv4 = ReadBits(in, 32);
    for (uint8_t& b : mAddress)
        b = static_cast<uint8_t>(ReadBits(in, 8));
    for (int32_t& v : mPimpTextureIndices)
        in.ReadSInt(&v, 32);
    const uint64_t low = ReadBits(in, 32);
    const uint64_t high = ReadBits(in, 32);
    mContentMask = low | (high << 32);
    mDropRate[0] = ReadBits(in, 32);
    mDropRate[1] = ReadBits(in, 32);
}

MRemovePlayerMsg::MRemovePlayerMsg()
    : MGuaranteedMsg(MT_REMOVEPLAYER)
{
}

void MRemovePlayerMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteSInt(mPlayerIndex, 6);
}

void MRemovePlayerMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    mPlayerIndex = ReadSigned(in, 6, 0, 7);
}

MMyPlayerInfoIndexMsg::MMyPlayerInfoIndexMsg()
    : MGuaranteedMsg(MT_MYPLAYER)
{
}

void MMyPlayerInfoIndexMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteSInt(mPlayerIndex, 6);
    out.WriteUInt(static_cast<uint32_t>(mSessionNonce >> 32), 32);
    out.WriteUInt(static_cast<uint32_t>(mSessionNonce), 32);
}

void MMyPlayerInfoIndexMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    mPlayerIndex = ReadSigned(in, 6, 0, 7);
    const uint64_t high = ReadBits(in, 32);
    const uint64_t low = ReadBits(in, 32);
    mSessionNonce = (high << 32) | low;
}

MCreatedMsg::MCreatedMsg()
    : MGuaranteedMsg(MT_CREATED)
{
}

MSceneLoadedMsg::MSceneLoadedMsg()
    : MGuaranteedMsg(MT_SCENELOADED)
{
}

MLetsPlayMsg::MLetsPlayMsg()
    : MGuaranteedMsg(MT_LETSPLAY)
{
}

MSceneTermMsg::MSceneTermMsg()
    : MGuaranteedMsg(MT_SCENETERM)
{
}

MSceneLoadMsg::MSceneLoadMsg()
    : MGuaranteedMsg(MT_SCENELOAD)
{
}

void MSceneLoadMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mValue, 32);
}

void MSceneLoadMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    mValue = ReadBits(in, 32);
}

MFlagMsg::MFlagMsg(MsgTypeEnum type)
    : MGuaranteedMsg(type)
{
}

void MFlagMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteBool(mFlag);
}

void MFlagMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadBool(&mFlag);
}

MCheckSceneLoadMsg::MCheckSceneLoadMsg()
    : MFlagMsg(MT_CHECKSCENELOAD)
{
}

MLoadingInfoMsg::MLoadingInfoMsg()
    : MFlagMsg(MT_LOADINGINFO)
{
}

MQuitMsg::MQuitMsg()
    : MFlagMsg(MT_QUIT)
{
}

void RegisterSessionMsgs()
{
    using M = MMultiMsg;
    M::RegisterFactory(M::MT_SERVERINFO, &M::MakeMsg<MServerInfoMsg>);
    M::RegisterFactory(M::MT_ADDPLAYER, &M::MakeMsg<MAddPlayerMsg>);
    M::RegisterFactory(M::MT_REMOVEPLAYER, &M::MakeMsg<MRemovePlayerMsg>);
    M::RegisterFactory(M::MT_MYPLAYER, &M::MakeMsg<MMyPlayerInfoIndexMsg>);
    M::RegisterFactory(M::MT_CREATED, &M::MakeMsg<MCreatedMsg>);
    M::RegisterFactory(M::MT_SCENELOAD, &M::MakeMsg<MSceneLoadMsg>);
    M::RegisterFactory(M::MT_SCENELOADED, &M::MakeMsg<MSceneLoadedMsg>);
    M::RegisterFactory(M::MT_CHECKSCENELOAD, &M::MakeMsg<MCheckSceneLoadMsg>);
    M::RegisterFactory(M::MT_LOADINGINFO, &M::MakeMsg<MLoadingInfoMsg>);
    M::RegisterFactory(M::MT_LETSPLAY, &M::MakeMsg<MLetsPlayMsg>);
    M::RegisterFactory(M::MT_SCENETERM, &M::MakeMsg<MSceneTermMsg>);
    M::RegisterFactory(M::MT_QUIT, &M::MakeMsg<MQuitMsg>);
}
