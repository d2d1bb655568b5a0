#include "MGameUnitMsg.h"

#include "MCommand.h"
#include "MGameUnit.h"
#include "SGameEntity.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cfloat>

namespace
{
constexpr int kMaxAttribute = 9;
constexpr int kCreateCommandBits = 5;

template <class T>
MMultiMsg* Make(MMultiMsg::MsgTypeEnum)
{
    return new T;
}

// The order kind of a wire id; null for ids no kind has.
const MCommand* CommandOf(unsigned int id)
{
    return id == 0 ? nullptr : MCommand::FindById(static_cast<int>(id));
}
} // namespace

MGameUnitMsg::MGameUnitMsg(MsgTypeEnum type)
    : MNetEntCmdMsg(type)
{
}

bool MGameUnitMsg::IsA(MsgTypeEnum type) const
{
    return type == mType || type == MT_GAMEUNITMSG || MNetEntCmdMsg::IsA(type);
}

void MGameUnitMsg::Register()
{
    RegisterFactory(MT_GAMEUNIT_ATTR, &Make<MGameUnitAttrMsg>);
    RegisterFactory(MT_GAMEUNIT_MOVEONPATH, &Make<MGameUnitMoveOnPathMsg>);
    RegisterFactory(MT_GAMEUNIT_SETCMD, &Make<MGameUnitSetCmdMsg>);
    RegisterFactory(MT_GAMEUNIT_CLEARCMD, &Make<MGameUnitClearCmdMsg>);
    RegisterFactory(MT_GAMEUNIT_SETFIRETARGET, &Make<MGameUnitSetFireTargetMsg>);
    RegisterFactory(MT_GAMEUNIT_ADDUSERPATHPOINT, &Make<MGameUnitAddUserPathPointMsg>);
    RegisterFactory(MT_GAMEUNIT_SETCURPATHINDEX, &Make<MGameUnitSetCurrentPathIndexMsg>);
}

// ---- 90 ----

MGameUnitAttrMsg::MGameUnitAttrMsg()
    : MGameUnitMsg(MT_GAMEUNIT_ATTR)
{
}

MGameUnitAttrMsg::MGameUnitAttrMsg(int attribute, unsigned int value)
    : MGameUnitMsg(MT_GAMEUNIT_ATTR)
    , mAttribute(attribute)
    , mValue(value)
{
}

void MGameUnitAttrMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mAttribute), 4);
    if (mAttribute == kPlayerCommandsAttr)
        out.WriteUInt(mValue & 0x1ff, 9);
    else
        out.WriteBool(mValue != 0);
}

void MGameUnitAttrMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    unsigned int attribute = 0;
    in.ReadUInt(&attribute, 4);
    mAttribute = static_cast<int>(attribute);
    if (mAttribute == kPlayerCommandsAttr)
        in.ReadUInt(&mValue, 9);
    else
    {
        bool on = false;
        in.ReadBool(&on);
        mValue = on ? 1 : 0;
    }
    mRefused = mAttribute > kMaxAttribute;
}

// ---- 91 ----

MGameUnitMoveOnPathMsg::MGameUnitMoveOnPathMsg()
    : MGameUnitMsg(MT_GAMEUNIT_MOVEONPATH)
{
}

void MGameUnitMoveOnPathMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteMUID(SGameEntity::WireId(mPathId), 16);
    out.WriteUInt(static_cast<unsigned int>(mFollowMode), 2);
    out.WriteUInt(static_cast<unsigned int>(mStartMode), 4);
}

void MGameUnitMoveOnPathMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    unsigned int follow = 0;
    unsigned int start = 0;
    in.ReadMUID(&mPathId, 16);
    in.ReadUInt(&follow, 2);
    in.ReadUInt(&start, 4);
    mFollowMode = static_cast<int>(follow);
    mStartMode = static_cast<int>(start);
    mRefused = mPathId >= SGameEntity::kFirstLocalId;
}

// ---- 92 ----

MGameUnitSetCmdMsg::MGameUnitSetCmdMsg()
    : MGameUnitMsg(MT_GAMEUNIT_SETCMD)
{
}

MGameUnitSetCmdMsg::MGameUnitSetCmdMsg(bool primary, const MCommand* command, const CmdTarget& target)
    : MGameUnitMsg(MT_GAMEUNIT_SETCMD)
    , mPrimary(primary)
    , mCommandId(command != nullptr ? static_cast<unsigned int>(command->GetId()) : kNoCommand)
    , mTarget(target)
{
}

const MCommand* MGameUnitSetCmdMsg::GetCommand() const
{
    return mCommandId == kNoCommand ? nullptr : CommandOf(mCommandId);
}

void MGameUnitSetCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteBool(mPrimary);
    out.WriteUInt(mCommandId, 8);
    out.WriteBool(mTarget.mHasEntity);
    if (mTarget.mHasEntity)
        out.WriteMUID(mTarget.mEntityId, 13);
    out.WriteBool(mTarget.mHasPoint);
    if (mTarget.mHasPoint)
    {
        out.WriteFloat(mTarget.mPoint.x, false, true, kPosRange, 24);
        out.WriteFloat(mTarget.mPoint.y, false, true, kPosRange, 24);
        out.WriteFloat(mTarget.mPoint.z, false, true, kPosRange, 24);
    }
    const bool hasRadius = mTarget.mRadius >= 1.0f;
    out.WriteBool(hasRadius);
    if (hasRadius)
        out.WriteFloat(mTarget.mRadius, false, true, FLT_MAX, 32);
}

void MGameUnitSetCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadBool(&mPrimary);
    in.ReadUInt(&mCommandId, 8);
    mTarget = CmdTarget();
    in.ReadBool(&mTarget.mHasEntity);
    if (mTarget.mHasEntity)
        in.ReadMUID(&mTarget.mEntityId, 13);
    in.ReadBool(&mTarget.mHasPoint);
    if (mTarget.mHasPoint)
    {
        in.ReadFloat(&mTarget.mPoint.x, false, true, kPosRange, 24);
        in.ReadFloat(&mTarget.mPoint.y, false, true, kPosRange, 24);
        in.ReadFloat(&mTarget.mPoint.z, false, true, kPosRange, 24);
    }
    bool hasRadius = false;
    in.ReadBool(&hasRadius);
    if (hasRadius)
        in.ReadFloat(&mTarget.mRadius, false, true, FLT_MAX, 32);
    mRefused = mCommandId != kNoCommand && CommandOf(mCommandId) == nullptr;
}

// ---- 93 ----

MGameUnitClearCmdMsg::MGameUnitClearCmdMsg()
    : MGameUnitMsg(MT_GAMEUNIT_CLEARCMD)
{
}

MGameUnitClearCmdMsg::MGameUnitClearCmdMsg(bool primary, int index)
    : MGameUnitMsg(MT_GAMEUNIT_CLEARCMD)
    , mPrimary(primary)
    , mIndex(index)
{
}

void MGameUnitClearCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteBool(mPrimary);
    out.WriteSInt(mIndex, 5);
}

void MGameUnitClearCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadBool(&mPrimary);
    in.ReadSInt(&mIndex, 5);
    // The primary index names an entry 0-9 or -1 (all); the temporary order has no index.
    mRefused = mPrimary && (mIndex < -1 || mIndex >= MGameUnit::kMaxCmds);
}

// ---- 94 ----

MGameUnitSetFireTargetMsg::MGameUnitSetFireTargetMsg()
    : MGameUnitMsg(MT_GAMEUNIT_SETFIRETARGET)
{
}

MGameUnitSetFireTargetMsg::MGameUnitSetFireTargetMsg(uint16_t targetId, bool flag)
    : MGameUnitMsg(MT_GAMEUNIT_SETFIRETARGET)
    , mTargetId(targetId)
    , mFlag(flag)
{
}

void MGameUnitSetFireTargetMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    const bool hasTarget = mTargetId != 0;
    out.WriteBool(hasTarget);
    if (hasTarget)
    {
        const bool networked = mTargetId < SGameEntity::kFirstLocalId;
        out.WriteBool(networked);
        out.WriteMUID(mTargetId, networked ? 12 : 13);
    }
    out.WriteBool(mFlag);
}

void MGameUnitSetFireTargetMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    bool hasTarget = false;
    in.ReadBool(&hasTarget);
    mTargetId = 0;
    if (hasTarget)
    {
        bool networked = false;
        in.ReadBool(&networked);
        in.ReadMUID(&mTargetId, networked ? 12 : 13);
    }
    in.ReadBool(&mFlag);
    mRefused = mTargetId >= SGameEntity::kFirstLocalId;
}

// ---- 95 ----

MGameUnitAddUserPathPointMsg::MGameUnitAddUserPathPointMsg()
    : MGameUnitMsg(MT_GAMEUNIT_ADDUSERPATHPOINT)
{
}

MGameUnitAddUserPathPointMsg::MGameUnitAddUserPathPointMsg(bool hasPoint, const Orn::cVector3& point)
    : MGameUnitMsg(MT_GAMEUNIT_ADDUSERPATHPOINT)
    , mHasPoint(hasPoint)
    , mPoint(point)
{
}

void MGameUnitAddUserPathPointMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteBool(mHasPoint);
    if (!mHasPoint)
        return;
    out.WriteFloat(mPoint.x, false, true, FLT_MAX, 32);
    out.WriteFloat(mPoint.y, false, true, FLT_MAX, 32);
    out.WriteFloat(mPoint.z, false, true, FLT_MAX, 32);
}

void MGameUnitAddUserPathPointMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadBool(&mHasPoint);
    mPoint = {0.0f, 0.0f, 0.0f};
    if (!mHasPoint)
        return;
    in.ReadFloat(&mPoint.x, false, true, FLT_MAX, 32);
    in.ReadFloat(&mPoint.y, false, true, FLT_MAX, 32);
    in.ReadFloat(&mPoint.z, false, true, FLT_MAX, 32);
}

// ---- 96 ----

MGameUnitSetCurrentPathIndexMsg::MGameUnitSetCurrentPathIndexMsg()
    : MGameUnitMsg(MT_GAMEUNIT_SETCURPATHINDEX)
{
}

MGameUnitSetCurrentPathIndexMsg::MGameUnitSetCurrentPathIndexMsg(int index)
    : MGameUnitMsg(MT_GAMEUNIT_SETCURPATHINDEX)
    , mIndex(index)
{
}

void MGameUnitSetCurrentPathIndexMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mIndex), 8);
}

void MGameUnitSetCurrentPathIndexMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    unsigned int index = 0;
    in.ReadUInt(&index, 8);
    mIndex = static_cast<int>(index);
}

// ---- creation record ----

CmdWTargetNetworkHelper::CmdWTargetNetworkHelper()
    : mCommandId(static_cast<unsigned int>(Command_Stop.GetId()))
{
}

CmdWTargetNetworkHelper::CmdWTargetNetworkHelper(const MCommand* command, CmdTarget target)
    : mCommandId(command != nullptr ? static_cast<unsigned int>(command->GetId()) : 0)
{
    SGameEntity* e = target.Resolve();
    mHasEntity = target.mHasEntity && e != nullptr;
    mEntityId = mHasEntity ? e->mId : 0;
    mHasPos = target.mHasPoint;
    if (mHasPos)
        mPos = target.mPoint;
}

void CmdWTargetNetworkHelper::Send(OutputBuffer& out) const
{
    out.WriteUInt(mCommandId, kCreateCommandBits);
    out.WriteBool(mHasEntity);
    if (mHasEntity)
        out.WriteMUID(mEntityId, 13);
    out.WriteBool(mHasPos);
    if (!mHasPos)
        return;
    out.WriteFloat(mPos.x, false, true, FLT_MAX, 32);
    out.WriteFloat(mPos.y, false, true, FLT_MAX, 32);
    out.WriteFloat(mPos.z, false, true, FLT_MAX, 32);
}

bool CmdWTargetNetworkHelper::Receive(InputBuffer& in)
{
    in.ReadUInt(&mCommandId, kCreateCommandBits);
    in.ReadBool(&mHasEntity);
    mEntityId = 0;
    if (mHasEntity)
        in.ReadMUID(&mEntityId, 13);
    in.ReadBool(&mHasPos);
    mPos = {0.0f, 0.0f, 0.0f};
    if (mHasPos)
    {
        in.ReadFloat(&mPos.x, false, true, FLT_MAX, 32);
        in.ReadFloat(&mPos.y, false, true, FLT_MAX, 32);
        in.ReadFloat(&mPos.z, false, true, FLT_MAX, 32);
    }
    return mCommandId == 0 || CommandOf(mCommandId) != nullptr;
}

CmdTarget CmdWTargetNetworkHelper::GetCmdTarget() const
{
    CmdTarget t;
    if (mHasEntity && mEntityId < SGameEntity::kFirstLocalId)
        t.Init(SGameEntity::FromId(mEntityId), 0.0f);
    t.mHasPoint = mHasPos;
    t.mPoint = mHasPos ? mPos : Orn::cVector3{0.0f, 0.0f, 0.0f};
    t.mRadius = 0.0f;
    return t;
}

const MCommand* CmdWTargetNetworkHelper::GetCommand() const
{
    return CommandOf(mCommandId);
}

MGameUnitCreateMsg::MGameUnitCreateMsg(const MGameUnit* unit)
    : mFreeFire(unit->mFreeFire)
    , mFreeMove(unit->mFreeMove)
    , mPlayerCommandsEnabled(unit->mPlayerCommandsEnabled)
    , mMode(unit->mCmdMode)
    , mPrimary(unit->mPrimaryCmds[0].mCmd, unit->mPrimaryCmds[0].mTarget)
    , mTemp(unit->mTempCmd.mCmd, unit->mTempCmd.mTarget)
{
}

void MGameUnitCreateMsg::Send(OutputBuffer& out) const
{
    out.WriteBool(mFreeFire);
    out.WriteBool(mFreeMove);
    out.WriteUInt(mPlayerCommandsEnabled & 0x1ff, 9);
    out.WriteUInt(static_cast<unsigned int>(mMode), 2);
    if (mMode != 0)
        mPrimary.Send(out);
    if (mMode == 2)
        mTemp.Send(out);
}

bool MGameUnitCreateMsg::Receive(InputBuffer& in)
{
    in.ReadBool(&mFreeFire);
    in.ReadBool(&mFreeMove);
    in.ReadUInt(&mPlayerCommandsEnabled, 9);
    unsigned int mode = 0;
    in.ReadUInt(&mode, 2);
    mMode = static_cast<int>(mode);
    bool ok = mMode <= 2;
    if (ok && mMode != 0)
        ok = mPrimary.Receive(in);
    if (ok && mMode == 2)
        ok = mTemp.Receive(in);
    return ok && !in.HasError();
}

void MGameUnitCreateMsg::Apply(MGameUnit* unit) const
{
    unit->InternalClearAllPrimaryCommands();
    if (mMode != 0)
        unit->InternalAddPrimaryCommand(mPrimary.GetCommand(), mPrimary.GetCmdTarget());
    if (mMode == 2)
        unit->InternalSetTemporaryCommand(mTemp.GetCommand(), mTemp.GetCmdTarget());
    unit->InternalSetFreeFire(mFreeFire);
    unit->InternalSetFreeMove(mFreeMove);
    unit->InternalSetPlayerCommandsEnabled(mPlayerCommandsEnabled);
}
