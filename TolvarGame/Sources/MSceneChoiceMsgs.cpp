#include "MSceneChoiceMsgs.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

MSceneNameMsg::MSceneNameMsg()
    : MGuaranteedMsg(MT_SCENENAME)
{
}

void MSceneNameMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteSInt(mIndex, 10);
    out.WriteCString(mName);
    out.WriteCString(mDisplayName);
}

void MSceneNameMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadSInt(&mIndex, 10);
    in.ReadCString(mName);
    in.ReadCString(mDisplayName);
}

MSceneIdxMsg::MSceneIdxMsg()
    : MGuaranteedMsg(MT_SCENEIDX)
{
}

void MSceneIdxMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mIndex & 255u, 8);
    out.WriteCString(mName);
    out.WriteUInt(static_cast<uint32_t>(mContentMask), 32);
    out.WriteUInt(static_cast<uint32_t>(mContentMask >> 32), 32);
}

void MSceneIdxMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadUInt(&mIndex, 8);
    in.ReadCString(mName);
    unsigned int low = 0;
    unsigned int high = 0;
    in.ReadUInt(&low, 32);
    in.ReadUInt(&high, 32);
    mContentMask = static_cast<uint64_t>(high) << 32 | low;
}

MSceneNamesRefreshMsg::MSceneNamesRefreshMsg()
    : MGuaranteedMsg(MT_REFRESHSCENE)
{
}

MSubSceneMsg::MSubSceneMsg()
    : MGuaranteedMsg(MT_SUBSCENE)
{
}

void MSubSceneMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteCString(mId);
    out.WriteSInt(mWeatherSet, 32);
}

void MSubSceneMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadCString(mId);
    in.ReadSInt(&mWeatherSet, 32);
}

void RegisterSceneChoiceMsgs()
{
    using M = MMultiMsg;
    M::RegisterFactory(M::MT_SCENENAME, &M::MakeMsg<MSceneNameMsg>);
    M::RegisterFactory(M::MT_SCENEIDX, &M::MakeMsg<MSceneIdxMsg>);
    M::RegisterFactory(M::MT_REFRESHSCENE, &M::MakeMsg<MSceneNamesRefreshMsg>);
    M::RegisterFactory(M::MT_SUBSCENE, &M::MakeMsg<MSubSceneMsg>);
}
