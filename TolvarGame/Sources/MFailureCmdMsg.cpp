#include "MFailureCmdMsg.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

namespace
{
// The failure value in quarter steps, truncated and held to one byte.
unsigned int FailureQuarters(float value)
{
    const float q = value * 4.0f;
    if (!(q < 255.0f))
        return 255;
    return q > 0.0f ? static_cast<unsigned int>(q) : 0;
}
} // namespace

MFailureCmdMsg::MFailureCmdMsg(MsgTypeEnum type)
    : MNetEntCmdMsg(type)
{
}

bool MFailureCmdMsg::IsA(MsgTypeEnum type) const
{
    return type == mType || type == MT_FAILURE || MNetEntCmdMsg::IsA(type);
}

void MFailureCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    const bool hasValue = mValue > 0.1f;
    out.WriteBool(hasValue);
    if (hasValue)
        out.WriteUInt(FailureQuarters(mValue), 8);
}

void MFailureCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    bool hasValue = false;
    in.ReadBool(&hasValue);
    mValue = kNoValue;
    if (!hasValue)
        return;
    unsigned int quarters = 0;
    in.ReadUInt(&quarters, 8);
    mValue = static_cast<float>(quarters) * 0.25f;
}
