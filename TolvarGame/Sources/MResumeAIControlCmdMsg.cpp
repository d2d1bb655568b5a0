#include "MResumeAIControlCmdMsg.h"

#include "SGameEntity.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

namespace
{
MMultiMsg* Make(MMultiMsg::MsgTypeEnum)
{
    return new MResumeAIControlCmdMsg;
}
} // namespace

MResumeAIControlCmdMsg::MResumeAIControlCmdMsg()
    : MGuaranteedMsg(MT_RESUME_AI_CONTROL)
{
}

MResumeAIControlCmdMsg::MResumeAIControlCmdMsg(uint16_t entityId)
    : MGuaranteedMsg(MT_RESUME_AI_CONTROL)
    , mEntityId(entityId)
{
}

void MResumeAIControlCmdMsg::Send(OutputBuffer& out) const
{
    MMultiMsg::Send(out);
    out.WriteMUID(mEntityId < SGameEntity::kFirstLocalId ? mEntityId : 0, 12);
    out.WriteBool(mUrgent);
    out.WriteBool(mCommand);
}

void MResumeAIControlCmdMsg::Receive(InputBuffer& in)
{
    MMultiMsg::Receive(in);
    in.ReadMUID(&mEntityId, 12);
    in.ReadBool(&mUrgent);
    in.ReadBool(&mCommand);
}

bool MResumeAIControlCmdMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_RESUME_AI_CONTROL || type == MT_CMD || type == MT_NETENT;
}

void MResumeAIControlCmdMsg::Register()
{
    RegisterFactory(MT_RESUME_AI_CONTROL, &Make);
}
