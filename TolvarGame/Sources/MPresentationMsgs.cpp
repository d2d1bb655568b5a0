#include "MPresentationMsgs.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cfloat>

MMusicControlSetLevelMsg::MMusicControlSetLevelMsg()
    : MGuaranteedMsg(MT_MUSICCONTROL_SETLEVEL)
{
}

void MMusicControlSetLevelMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mLevel & 15u, 4);
}

void MMusicControlSetLevelMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadUInt(&mLevel, 4);
}

MBlackoutMsg::MBlackoutMsg()
    : MGuaranteedMsg(MT_BLACKOUT)
{
}

void MBlackoutMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteFloat(mDarkness, false, true, FLT_MAX, 32);
    out.WriteFloat(mTime, false, true, FLT_MAX, 32);
}

void MBlackoutMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadFloat(&mDarkness, false, true, FLT_MAX, 32);
    in.ReadFloat(&mTime, false, true, FLT_MAX, 32);
}

MBlackBarMsg::MBlackBarMsg()
    : MGuaranteedMsg(MT_MOVCAM_BLACKBAR)
{
}

void MBlackBarMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteBool(mStart);
}

void MBlackBarMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadBool(&mStart);
}

sMovCamPositionCodec& MMovCamNewAddPointMsg::Codec()
{
    static sMovCamPositionCodec codec;
    return codec;
}

MMovCamNewAddPointMsg::MMovCamNewAddPointMsg()
    : MGuaranteedMsg(MT_MOVCAMNEW_ADDPOSITION)
{
}

MMovCamNewAddPointMsg::MMovCamNewAddPointMsg(const void* position)
    : MGuaranteedMsg(MT_MOVCAMNEW_ADDPOSITION)
    , mPosition(const_cast<void*>(position))
{
}

MMovCamNewAddPointMsg::~MMovCamNewAddPointMsg()
{
    if (mOwnsPosition && mPosition != nullptr && Codec().Destroy != nullptr)
        Codec().Destroy(mPosition);
}

void MMovCamNewAddPointMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    if (mPosition != nullptr && Codec().Send != nullptr)
        Codec().Send(mPosition, out);
}

void MMovCamNewAddPointMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    const sMovCamPositionCodec& codec = Codec();
    if (codec.Create == nullptr || codec.Receive == nullptr)
        return;
    if (mOwnsPosition && mPosition != nullptr && codec.Destroy != nullptr)
        codec.Destroy(mPosition);
    mPosition = codec.Create();
    mOwnsPosition = mPosition != nullptr;
    if (mPosition != nullptr)
        codec.Receive(mPosition, in);
}

void* MMovCamNewAddPointMsg::Release()
{
    mOwnsPosition = false;
    return mPosition;
}

float MovCamPointTimeOffset(int32_t msgTick, int32_t nowTick)
{
    // The logic tick is 0.05 s; a thousandth of a second per tick would squeeze a late point's
    // delay twentyfold.
    constexpr float kTickSeconds = 0.05f;
    return static_cast<float>(static_cast<int64_t>(msgTick) - nowTick) * kTickSeconds;
}

void RegisterPresentationMsgs()
{
    using M = MMultiMsg;
    M::RegisterFactory(M::MT_MUSICCONTROL_SETLEVEL, &M::MakeMsg<MMusicControlSetLevelMsg>);
    M::RegisterFactory(M::MT_BLACKOUT, &M::MakeMsg<MBlackoutMsg>);
    M::RegisterFactory(M::MT_MOVCAM_BLACKBAR, &M::MakeMsg<MBlackBarMsg>);
    M::RegisterFactory(M::MT_MOVCAMNEW_ADDPOSITION, &M::MakeMsg<MMovCamNewAddPointMsg>);
}
