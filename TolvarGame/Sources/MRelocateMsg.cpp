#include "MRelocateMsg.h"

#include "MsgFloatFields.h"

MRelocateMsg::MRelocateMsg()
    : MNetEntCmdMsg(MT_ENTITY_RELOCATE)
{
}

bool MRelocateMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_ENTITY_RELOCATE || MNetEntCmdMsg::IsA(type);
}

void MRelocateMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteBool(mHasAngle);
    out.WriteBool(mHasPos);
    if (mHasAngle)
        WriteWholeFloat(out, mAngle);
    if (mHasPos)
        WriteWholeVector(out, mPos);
    out.WriteSInt(mFormationShape, 4);
}

void MRelocateMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadBool(&mHasAngle);
    in.ReadBool(&mHasPos);
    mAngle = mHasAngle ? ReadWholeFloat(in) : 0.0f;
    mPos = mHasPos ? ReadWholeVector(in) : Orn::cVector3{0.0f, 0.0f, 0.0f};
    in.ReadSInt(&mFormationShape, 4);
}

void RegisterRelocateMsg()
{
    MMultiMsg::RegisterFactory(MMultiMsg::MT_ENTITY_RELOCATE, &MMultiMsg::MakeMsg<MRelocateMsg>);
}
