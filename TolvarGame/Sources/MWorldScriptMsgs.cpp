#include "MWorldScriptMsgs.h"

#include "MManageDialogsMsg.h"
#include "MMultiPlayer.h"
#include "SGameEntity.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cfloat>

namespace
{

void WriteRawFloat(OutputBuffer& out, float value)
{
    out.WriteFloat(value, false, true, FLT_MAX, 32);
}

void ReadRawFloat(InputBuffer& in, float& value)
{
    in.ReadFloat(&value, false, true, FLT_MAX, 32);
}

void WriteWireEntity(OutputBuffer& out, uint16_t id)
{
    out.WriteMUID(SGameEntity::WireId(id), 12);
}

} // namespace

MCountdownMsg::MCountdownMsg()
    : MGuaranteedMsg(MT_COUNTDOWN)
{
}

void MCountdownMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteBool(mCancel);
    if (mCancel)
        return;
    out.WriteCString(mTitle);
    WriteRawFloat(out, mValue);
    WriteRawFloat(out, mDuration);
}

void MCountdownMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadBool(&mCancel);
    if (mCancel)
        return;
    in.ReadCString(mTitle);
    ReadRawFloat(in, mValue);
    ReadRawFloat(in, mDuration);
}

MMovCamHandModeTargetedMsg::MMovCamHandModeTargetedMsg()
    : MGuaranteedMsg(MT_MOVCAM_HANDMODETARGETED)
{
}

void MMovCamHandModeTargetedMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    WriteWireEntity(out, mEntityId);
    out.WriteBool(mFollow);
    out.WriteBool(mSecond);
}

void MMovCamHandModeTargetedMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadMUID(&mEntityId, 12);
    in.ReadBool(&mFollow);
    in.ReadBool(&mSecond);
}

MMovCamRefPosModePolarMsg::MMovCamRefPosModePolarMsg()
    : MGuaranteedMsg(MT_MOVCAM_REFPOSMODEPOLAR)
{
}

void MMovCamRefPosModePolarMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    WriteWireEntity(out, mEntityId);
    WriteRawFloat(out, mRadius);
    WriteRawFloat(out, mHorizontal);
    WriteRawFloat(out, mElevation);
    out.WriteBool(mJump);
    WriteRawFloat(out, mTime);
}

void MMovCamRefPosModePolarMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadMUID(&mEntityId, 12);
    ReadRawFloat(in, mRadius);
    ReadRawFloat(in, mHorizontal);
    ReadRawFloat(in, mElevation);
    in.ReadBool(&mJump);
    ReadRawFloat(in, mTime);
}

MMovCamRefPosModeRadiusMsg::MMovCamRefPosModeRadiusMsg()
    : MGuaranteedMsg(MT_MOVCAM_REFPOSMODERADIUS)
{
}

void MMovCamRefPosModeRadiusMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    WriteWireEntity(out, mEntityId);
    WriteRawFloat(out, mRadius);
    out.WriteBool(mJump);
    WriteRawFloat(out, mTime);
}

void MMovCamRefPosModeRadiusMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadMUID(&mEntityId, 12);
    ReadRawFloat(in, mRadius);
    in.ReadBool(&mJump);
    ReadRawFloat(in, mTime);
}

MMovCamPathWalkPathPointPropertyPMsg::MMovCamPathWalkPathPointPropertyPMsg()
    : MGuaranteedMsg(MT_MOVCAM_PATHWALKPATHPOINTPROPERTYP)
{
}

void MMovCamPathWalkPathPointPropertyPMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    WriteRawFloat(out, mPosition.x);
    WriteRawFloat(out, mPosition.y);
    WriteRawFloat(out, mPosition.z);
    WriteRawFloat(out, mReserved);
    out.WriteBool(mJump);
    WriteRawFloat(out, mTime);
}

void MMovCamPathWalkPathPointPropertyPMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    ReadRawFloat(in, mPosition.x);
    ReadRawFloat(in, mPosition.y);
    ReadRawFloat(in, mPosition.z);
    ReadRawFloat(in, mReserved);
    in.ReadBool(&mJump);
    ReadRawFloat(in, mTime);
}

MMovCamAddInterpolatorMsg::MMovCamAddInterpolatorMsg()
    : MGuaranteedMsg(MT_MOVCAM_ADDINTERPOLATOR)
{
}

void MMovCamAddInterpolatorMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mTargetType & 0xffu, 8);
    WriteRawFloat(out, mFrom);
    WriteRawFloat(out, mTo);
    WriteRawFloat(out, mDelay);
    WriteRawFloat(out, mDuration);
}

void MMovCamAddInterpolatorMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadUInt(&mTargetType, 8);
    ReadRawFloat(in, mFrom);
    ReadRawFloat(in, mTo);
    ReadRawFloat(in, mDelay);
    ReadRawFloat(in, mDuration);
}

MMovCamSetDeviationFactorMsg::MMovCamSetDeviationFactorMsg()
    : MGuaranteedMsg(MT_MOVCAM_SETDEVIATIONFACTOR)
{
}

void MMovCamSetDeviationFactorMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    WriteRawFloat(out, mFactor);
}

void MMovCamSetDeviationFactorMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    ReadRawFloat(in, mFactor);
}

void RegisterWorldScriptMsgs()
{
    using M = MMultiMsg;
    using P = MMultiPlayer;
    struct Entry
    {
        M::MsgTypeEnum type;
        M::FactoryFn factory;
    };
    const Entry kEntries[] = {
        {M::MT_COUNTDOWN, &M::MakeMsg<MCountdownMsg>},
        {M::MT_MOVCAM_HANDMODETARGETED, &M::MakeMsg<MMovCamHandModeTargetedMsg>},
        {M::MT_MOVCAM_REFPOSMODEPOLAR, &M::MakeMsg<MMovCamRefPosModePolarMsg>},
        {M::MT_MOVCAM_REFPOSMODERADIUS, &M::MakeMsg<MMovCamRefPosModeRadiusMsg>},
        {M::MT_MOVCAM_PATHWALKPATHPOINTPROPERTYP, &M::MakeMsg<MMovCamPathWalkPathPointPropertyPMsg>},
        {M::MT_MOVCAM_ADDINTERPOLATOR, &M::MakeMsg<MMovCamAddInterpolatorMsg>},
        {M::MT_MOVCAM_SETDEVIATIONFACTOR, &M::MakeMsg<MMovCamSetDeviationFactorMsg>},
        {M::MT_MANAGE_DIALOGS, &M::MakeMsg<MManageDialogsMsg>},
    };
    for (const Entry& e : kEntries)
    {
        M::RegisterFactory(e.type, e.factory);
        P::DeclareOrigin(e.type, P::ORIGIN_SERVER);
    }
}
