#include "MBombPlatformMsgs.h"

#include "MsgFloatFields.h"
#include "SGameEntity.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <algorithm>

MBombPlatform::MFireMsg::MFireMsg()
{
    mSendMode = SM_GUARANTEED;
    mCmdHandler = false;
}

MBombPlatform::MFireMsg::MFireMsg(uint16_t bombId, const Orn::cVector3& pos, const Orn::cVector3& angles,
                                  const Orn::cVector3& velocity, const Orn::cVector3& deviation)
    : MFireMsg()
{
    mBombId = bombId;
    mPos = pos;
    mAngles = angles;
    mVelocity = velocity;
    mDeviation = deviation;
}

void MBombPlatform::MFireMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteMUID(SGameEntity::WireId(mBombId), 12);
    WriteWholeVector(out, mPos);
    WriteWholeVector(out, mAngles);
    WriteWholeVector(out, mVelocity);
    WriteWholeVector(out, mDeviation);
}

void MBombPlatform::MFireMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadMUID(&mBombId, 12);
    mPos = ReadWholeVector(in);
    mAngles = ReadWholeVector(in);
    mVelocity = ReadWholeVector(in);
    mDeviation = ReadWholeVector(in);
}

MBombPlatform::MReloadMsg::MReloadMsg()
{
    mSendMode = SM_GUARANTEED;
    mCmdHandler = false;
}

MBombPlatform::MReloadMsg::MReloadMsg(int slot)
    : MReloadMsg()
{
    mSlot = slot;
}

void MBombPlatform::MReloadMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteSInt(std::clamp(mSlot, -128, 127), 8);
}

void MBombPlatform::MReloadMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    int slot = -1;
    in.ReadSInt(&slot, 8);
    mSlot = slot;
}

MMultipleBombPlatform::MGenerateRealBombMsg::MGenerateRealBombMsg()
    : MNetEntMsg(MT_MULTIBOMBPLATFORM_GENERATE)
{
    mSendMode = SM_GUARANTEED;
}

MMultipleBombPlatform::MGenerateRealBombMsg::MGenerateRealBombMsg(int slot)
    : MGenerateRealBombMsg()
{
    mSlot = slot;
}

void MMultipleBombPlatform::MGenerateRealBombMsg::Send(OutputBuffer& out) const
{
    MNetEntMsg::Send(out);
    out.WriteSInt(std::clamp(mSlot, -128, 127), 8);
}

void MMultipleBombPlatform::MGenerateRealBombMsg::Receive(InputBuffer& in)
{
    MNetEntMsg::Receive(in);
    int slot = -1;
    in.ReadSInt(&slot, 8);
    mSlot = slot;
}

bool MMultipleBombPlatform::MGenerateRealBombMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_MULTIBOMBPLATFORM_GENERATE || MNetEntMsg::IsA(type);
}
