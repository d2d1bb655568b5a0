#include "MNetEntityMsgs.h"

#include "MCommand.h"
#include "MFormation.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <algorithm>
#include <cfloat>

namespace
{
unsigned int ReadBits(InputBuffer& in, int bits)
{
    unsigned int v = 0;
    in.ReadUInt(&v, bits);
    return v;
}

// A value above `limit` marks the packet bad.
unsigned int ReadRanged(InputBuffer& in, int bits, unsigned int limit)
{
    const unsigned int v = ReadBits(in, bits);
    if (v > limit)
        in.SetError();
    return v;
}
} // namespace

void MRoleOwnerCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteBool(mOwnerChange);
    out.WriteUInt(mPlayer, 6);
    if (mOwnerChange)
        return;
    out.WriteUInt(mRoleMask, 9);
    out.WriteUInt(mTake, 1);
    out.WriteBool(mSetAvailable);
}

void MRoleOwnerCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadBool(&mOwnerChange);
    mPlayer = ReadRanged(in, 6, 9);
    if (mOwnerChange)
        return;
    mRoleMask = ReadBits(in, 9);
    mTake = ReadBits(in, 1);
    in.ReadBool(&mSetAvailable);
}

void MRoleAvailableCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(mRoleMask, 9);
    out.WriteUInt(mPlayer, 6);
}

void MRoleAvailableCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    mRoleMask = ReadBits(in, 9);
    mPlayer = ReadRanged(in, 6, 9);
}

void MDeadMeatCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteBool(mDeadMeat);
    out.WriteUInt(mKillReason, 4);
}

void MDeadMeatCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadBool(&mDeadMeat);
    mKillReason = ReadRanged(in, 4, SEntity::KR_SCENEEND);
}

void MDestroyCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(mKillReason, 4);
}

void MDestroyCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    mKillReason = ReadRanged(in, 4, SEntity::KR_SCENEEND);
}

void MExitedCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteSInt(mParty, 4);
}

void MExitedCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    int party = 0;
    in.ReadSInt(&party, 4);
    if (party < 0 || party > 2)
        in.SetError();
    mParty = party;
}

void MNetEntity::MActivateMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteBool(mActivate);
}

void MNetEntity::MActivateMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadBool(&mActivate);
}

void MNetEntity::MGiveUnitMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(mPlayer, 5);
}

void MNetEntity::MGiveUnitMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    mPlayer = ReadRanged(in, 5, 7);
}

void MNetEntity::MSetGuiNameMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteCString(mName);
    out.WriteBool(mNameFlag);
}

void MNetEntity::MSetGuiNameMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadCString(mName);
    in.ReadBool(&mNameFlag);
}

void MNetEntity::MCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(mCommand, 8);
    out.WriteBool(mOrderFlag);
    out.WriteBool(mTarget.mHasEntity);
    if (mTarget.mHasEntity)
    {
        const uint16_t id = mTarget.mEntity != nullptr ? mTarget.mEntity->mId : mTarget.mEntityId;
        out.WriteUInt(id & 0x1fffu, 13);
    }
    out.WriteBool(mTarget.mHasPoint);
    if (mTarget.mHasPoint)
    {
        out.WriteFloat(mTarget.mPoint.x, false, true, FLT_MAX, 32);
        out.WriteFloat(mTarget.mPoint.y, false, true, FLT_MAX, 32);
        out.WriteFloat(mTarget.mPoint.z, false, true, FLT_MAX, 32);
    }
    // A radius under 1 is not worth sending: the receiver keeps 0.
    const bool hasRadius = mTarget.mRadius >= 1.0f;
    out.WriteBool(hasRadius);
    if (hasRadius)
        out.WriteFloat(mTarget.mRadius, false, true, FLT_MAX, 32);
}

void MNetEntity::MCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    mCommand = ReadBits(in, 8);
    in.ReadBool(&mOrderFlag);
    mTarget = CmdTarget();
    in.ReadBool(&mTarget.mHasEntity);
    if (mTarget.mHasEntity)
        mTarget.mEntityId = static_cast<uint16_t>(ReadBits(in, 13));
    in.ReadBool(&mTarget.mHasPoint);
    if (mTarget.mHasPoint)
    {
        in.ReadFloat(&mTarget.mPoint.x, false, true, FLT_MAX, 32);
        in.ReadFloat(&mTarget.mPoint.y, false, true, FLT_MAX, 32);
        in.ReadFloat(&mTarget.mPoint.z, false, true, FLT_MAX, 32);
    }
    bool flag = false;
    in.ReadBool(&flag);
    if (flag)
        in.ReadFloat(&mTarget.mRadius, false, true, FLT_MAX, 32);
}

MCommand* MNetEntity::MCmdMsg::GetCommand() const
{
    return MCommand::FindById(static_cast<int>(mCommand));
}

const char* MNetEntity::MCmdMsg::GetStr() const
{
    const MCommand* command = GetCommand();
    return command != nullptr ? command->CommandName() : "";
}

void MNetEntity::MReconLevelMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(mLevel, 3);
    out.WriteUInt(mParty, 2);
}

void MNetEntity::MReconLevelMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    mLevel = ReadBits(in, 3);
    mParty = ReadRanged(in, 2, 2);
}

void MNetEntity::MJoinFormationCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(SGameEntity::WireId(mTargetId), 12);
}

void MNetEntity::MJoinFormationCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    mTargetId = static_cast<uint16_t>(ReadBits(in, 12));
}

void MNetEntity::MLeaveFormationCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(SGameEntity::WireId(mTargetId), 12);
}

void MNetEntity::MLeaveFormationCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    mTargetId = static_cast<uint16_t>(ReadBits(in, 12));
}

MNetEntity::MSetFormationCmdMsg::MSetFormationCmdMsg(const MFormation* formation)
{
    if (formation == nullptr)
        return;
    mShape = static_cast<uint32_t>(formation->mShape) & 7u;
    mSlotCount = static_cast<uint32_t>(std::clamp(formation->mCount, 0, static_cast<int>(kMaxSlots)));
    mFirst.reserve(mSlotCount * 4);
    mSecond.reserve(mSlotCount * 4);
    for (uint32_t i = 0; i < mSlotCount; ++i)
    {
        const MFormation::FormPosition& slot = formation->mUnits[i];
        mFirst.insert(mFirst.end(), slot.mX, slot.mX + 4);
        mSecond.insert(mSecond.end(), slot.mZ, slot.mZ + 4);
    }
}

void MNetEntity::MSetFormationCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    const uint32_t count = std::min<uint32_t>(
        {mSlotCount, kMaxSlots, static_cast<uint32_t>(mFirst.size() / 4), static_cast<uint32_t>(mSecond.size() / 4)});
    out.WriteUInt(mShape, 3);
    out.WriteUInt(count, 8);
    for (const std::vector<float>* v : {&mFirst, &mSecond})
        for (uint32_t i = 0; i < count * 4; ++i)
            out.WriteFloat((*v)[i], false, true, FLT_MAX, 32);
}

void MNetEntity::MSetFormationCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    mShape = ReadBits(in, 3);
    mSlotCount = ReadBits(in, 8);
    mFirst.clear();
    mSecond.clear();
    if (!in.Fits(static_cast<size_t>(mSlotCount) * 8u * 32u))
    {
        in.SetError();
        mSlotCount = 0;
        return;
    }
    for (std::vector<float>* v : {&mFirst, &mSecond})
    {
        v->resize(static_cast<size_t>(mSlotCount) * 4u);
        for (float& f : *v)
            in.ReadFloat(&f, false, true, FLT_MAX, 32);
    }
}

void RegisterNetEntityMsgs()
{
    MMultiMsg::RegisterFactory(MMultiMsg::MT_ROLEOWNER, &MMultiMsg::MakeMsg<MRoleOwnerCmdMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_ROLEAVAILABLE, &MMultiMsg::MakeMsg<MRoleAvailableCmdMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_DEADMEAT, &MMultiMsg::MakeMsg<MDeadMeatCmdMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_DESTROY, &MMultiMsg::MakeMsg<MDestroyCmdMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_UNITEXITED, &MMultiMsg::MakeMsg<MExitedCmdMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_UNITSOLD, &MMultiMsg::MakeMsg<MEntitySoldCmdMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_ACTIVATE, &MMultiMsg::MakeMsg<MNetEntity::MActivateMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_GIVEUNIT, &MMultiMsg::MakeMsg<MNetEntity::MGiveUnitMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_SETGUINAME, &MMultiMsg::MakeMsg<MNetEntity::MSetGuiNameMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_RESUME_AI_CONTROL,
                               &MMultiMsg::MakeMsg<MNetEntity::MResumeAIControlCmdMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_COMMAND, &MMultiMsg::MakeMsg<MNetEntity::MCmdMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_RECONLEVEL, &MMultiMsg::MakeMsg<MNetEntity::MReconLevelMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_FORMATION_JOIN,
                               &MMultiMsg::MakeMsg<MNetEntity::MJoinFormationCmdMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_FORMATION_LEAVE,
                               &MMultiMsg::MakeMsg<MNetEntity::MLeaveFormationCmdMsg>);
    MMultiMsg::RegisterFactory(MMultiMsg::MT_FORMATION_SET,
                               &MMultiMsg::MakeMsg<MNetEntity::MSetFormationCmdMsg>);
}
