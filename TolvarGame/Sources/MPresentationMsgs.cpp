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
}
