#include "MCounterMsg.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <algorithm>

namespace
{
constexpr int kCounterUnitIdBits = 12;
} // namespace

MCounterMsg::MCounterMsg()
    : MGuaranteedMsg(MT_COUNTER)
{
}

void MCounterMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mKind & 15u, 4);
    if (mKind == KIND_SCORE)
        out.WriteUInt(mFrame & 255u, 8);
    out.WriteUInt(mSlot & 7u, 3);
    out.WriteBool(mHide);
    if (mHide)
        return;
    if (mKind == KIND_HP)
    {
        const size_t count = std::min(mUnits.size(), kMaxUnits);
        out.WriteUInt(static_cast<unsigned int>(count), 32);
        for (size_t i = 0; i < count; ++i)
            out.WriteUInt(mUnits[i] & 0xfffu, kCounterUnitIdBits);
        out.WriteCString(mLabel);
    }
    else if (mKind == KIND_SCORE)
    {
        out.WriteCString(mFirst);
        out.WriteCString(mSecond);
        out.WriteBool(mHasColours);
        if (mHasColours)
        {
            out.WriteUInt(mFirstColour & 7u, 3);
            out.WriteUInt(mSecondColour & 7u, 3);
        }
    }
}

void MCounterMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadUInt(&mKind, 4);
    if (mKind == KIND_SCORE)
        in.ReadUInt(&mFrame, 8);
    in.ReadUInt(&mSlot, 3);
    in.ReadBool(&mHide);
    mUnits.clear();
    if (mHide)
        return;
    if (mKind == KIND_HP)
    {
        unsigned int count = 0;
        in.ReadUInt(&count, 32);
        if (!in.Fits(static_cast<size_t>(count) * kCounterUnitIdBits))
        {
            in.SetError();
            return;
        }
        mUnits.resize(count);
        for (uint16_t& id : mUnits)
        {
            unsigned int v = 0;
            in.ReadUInt(&v, kCounterUnitIdBits);
            id = static_cast<uint16_t>(v);
        }
        in.ReadCString(mLabel);
    }
    else if (mKind == KIND_SCORE)
    {
        in.ReadCString(mFirst);
        in.ReadCString(mSecond);
        in.ReadBool(&mHasColours);
        if (mHasColours)
        {
            in.ReadUInt(&mFirstColour, 3);
            in.ReadUInt(&mSecondColour, 3);
        }
    }
}

void RegisterCounterMsg()
{
    MMultiMsg::RegisterFactory(MMultiMsg::MT_COUNTER, &MMultiMsg::MakeMsg<MCounterMsg>);
}
