#include "MPlaneMsgs.h"

#include "MMultiPlayer.h"
#include "MPlaneClass.h"
#include "MVehicleClass.h"
#include "MsgFloatFields.h"
#include "Tv3DMath.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cfloat>
#include <cmath>

float MPlane::MSyncMsg::sMaxWireRope = 1.0f;

// ---- 101, 103 -----------------------------------------------------------------------------

void MEngineFireFailureCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneFailureMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mEngine < 0 ? 0 : mEngine > 3 ? 3 : mEngine), 2);
}

void MEngineFireFailureCmdMsg::Receive(InputBuffer& in)
{
    TPlaneFailureMsg::Receive(in);
    unsigned int engine = 0;
    in.ReadUInt(&engine, 2);
    mEngine = static_cast<int32_t>(engine);
}

void MSpinningFailureCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneFailureMsg::Send(out);
    out.WriteBool(mRight);
}

void MSpinningFailureCmdMsg::Receive(InputBuffer& in)
{
    TPlaneFailureMsg::Receive(in);
    in.ReadBool(&mRight);
}

// ---- 192 ----------------------------------------------------------------------------------

MPlane::MCreateMsg::MCreateMsg()
    : MNetEntCreateMsg(MT_PLANE_CREATE)
{
}

MPlane::MCreateMsg::MCreateMsg(int classId, const MPlane& plane, MPlaneSquadron* squadron, int squadronIndex,
                               int equipment, const Orn::cVector3& velocity, bool shipYardLaunch, int dummyObject)
    : MNetEntCreateMsg(MT_PLANE_CREATE, classId, plane, true)
    , mVelocity(velocity)
    , mSquadronIndex(squadronIndex)
    , mEquipment(equipment)
    , mUnitCategory(static_cast<uint8_t>(plane.GetUnitCategory()))
    , mState(static_cast<uint8_t>(plane.GetState()))
    , mShipYardLaunch(shipYardLaunch)
    , mDummyObject(dummyObject)
{
    if (squadron != nullptr && MPlane::s_PlaneLink.squadronId != nullptr)
        mSquadronId = MPlane::s_PlaneLink.squadronId(squadron);
}

void MPlane::MCreateMsg::Send(OutputBuffer& out) const
{
    MNetEntCreateMsg::Send(out);
    out.WriteMUID(mSquadronId, 12);
    WriteWholeVector(out, mVelocity);
    out.WriteSInt(mSquadronIndex < -1 ? -1 : mSquadronIndex > 7 ? 7 : mSquadronIndex, 4);
    out.WriteSInt(mEquipment < -8 ? -8 : mEquipment > 7 ? 7 : mEquipment, 4);
    out.WriteUInt(mUnitCategory & 15u, 4);
    out.WriteUInt(mState & 7u, 3);
    out.WriteBool(mShipYardLaunch);
    const bool dummy = mDummyObject >= 0;
    out.WriteBool(dummy);
    if (dummy)
        out.WriteUInt(static_cast<unsigned int>(mDummyObject > 255 ? 255 : mDummyObject), 8);
}

void MPlane::MCreateMsg::Receive(InputBuffer& in)
{
    MNetEntCreateMsg::Receive(in);
    in.ReadMUID(&mSquadronId, 12);
    mVelocity = ReadWholeVector(in);
    in.ReadSInt(&mSquadronIndex, 4);
    in.ReadSInt(&mEquipment, 4);
    in.ReadUChar(&mUnitCategory, 4);
    in.ReadUChar(&mState, 3);
    in.ReadBool(&mShipYardLaunch);
    bool dummy = false;
    in.ReadBool(&dummy);
    mDummyObject = -1;
    if (dummy)
    {
        unsigned int index = 0;
        in.ReadUInt(&index, 8);
        mDummyObject = static_cast<int32_t>(index);
    }
    // A squadron holds five planes; -1 is none.
    if (mSquadronIndex < -1 || mSquadronIndex > 4)
        in.SetError();
}

bool MPlane::MCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_PLANE_CREATE || MNetEntCreateMsg::IsA(type);
}

MNetEntity* MPlane::MCreateMsg::ClientReceiveCreate()
{
    // An unknown class, or one that is no plane, builds nothing.
    MVehicleClass* type = MVehicleClass::Get(mClassId, true);
    if (type == nullptr || !type->IsA(ET_PLANE))
        return nullptr;
    SGameEntity* made = type->Generate(mNetId);
    auto* plane = dynamic_cast<MPlane*>(made);
    if (plane == nullptr)
    {
        delete made;
        return nullptr;
    }
    plane->mName = mName;
    plane->SetLocal(GetLocalMatrix());
    return plane;
}

// ---- 193 ----------------------------------------------------------------------------------

namespace
{
constexpr float kPlanePosRange = 24000.0f;
constexpr float kPlaneHeightOffset = 150.0f;
constexpr float kPlaneHeightRange = 2048.0f;
constexpr float kPlaneAngleRange = 3.1415927f;
constexpr float kLocalForwardOffset = 80.0f;

float SyncClampTo(float v, float lo, float hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Lowers a countdown; below -2 it restarts at `restart`, and the field it guards is refreshed
// once then, changed or not.
bool SyncCountdownStep(int32_t& c, int32_t restart)
{
    --c;
    if (c >= -2)
        return false;
    c = restart;
    return true;
}

// A delta-coded field is written when it changed past its threshold, a rule asks for it or its
// countdown ran out; a written value becomes the record's last one, and its countdown (when it
// has one) 0 when it changed and -1 when it did not.
bool PlaneFieldDue(float value, float* last, int32_t* countdown, float threshold, bool always, bool refresh)
{
    if (last == nullptr)
        return true;
    const bool changed = std::fabs(value - *last) > threshold;
    const bool due = changed || always || refresh;
    if (!due)
        return false;
    *last = value;
    if (countdown != nullptr)
        *countdown = changed ? 0 : -1;
    return true;
}
} // namespace

MPlane::MSyncMsg::MSyncMsg()
    : MNetEntSyncMsg(MT_PLANE_SYNC)
{
    mSendMode = SM_UNGUARANTEED;
}

void MPlane::MSyncMsg::Send(OutputBuffer& out) const
{
    MNetEntSyncMsg::Send(out);
    PlaneSyncRecord* r = mRecord;
    bool compact = mCompact;
    bool refreshPower = false;
    bool refreshAngle[3] = {};
    bool refreshLocal[3] = {};
    bool refreshAngVel[3] = {};
    if (r != nullptr)
    {
        if (mState != PLANE_FLYING)
            r->CompactCountdown = 5;
        compact = r->CompactCountdown == 0;
        refreshPower = SyncCountdownStep(r->PowerCountdown, 20);
        for (int i = 0; i < 3; ++i)
        {
            refreshAngle[i] = SyncCountdownStep(r->AngleCountdown[i], 16);
            refreshLocal[i] = SyncCountdownStep(r->LocalVelCountdown[i], 16);
        }
        for (int i = 0; i < 2; ++i)
            refreshAngVel[i] = SyncCountdownStep(r->AngVelCountdown[i], 12);
    }
    mCompact = compact;
    const int level = compact ? (mLevel < 0 ? 0 : mLevel > 3 ? 3 : mLevel) : 0;
    const bool shortForm = compact && level == 0 && mShort;
    const bool always = mForced || mGuaranteed;
    out.WriteBool(compact);
    if (compact)
    {
        out.WriteUInt(static_cast<unsigned int>(level), 2);
        if (level == 0)
            out.WriteBool(shortForm);
    }
    if (!shortForm)
    {
        out.WriteFloat(SyncClampTo(mPos.x, -kPlanePosRange, kPlanePosRange), false, true, kPlanePosRange, 22 - 3 * level);
        out.WriteFloat(SyncClampTo(mPos.y + kPlaneHeightOffset, 0.0f, kPlaneHeightRange - 1.0f), false, false,
                       kPlaneHeightRange, 20 - 3 * level);
        out.WriteFloat(SyncClampTo(mPos.z, -kPlanePosRange, kPlanePosRange), false, true, kPlanePosRange, 22 - 3 * level);
        for (int i = 0; i < 3; ++i)
        {
            const bool due = PlaneFieldDue(mAngles[i], r ? &r->LastAngles[i] : nullptr,
                                           r ? &r->AngleCountdown[i] : nullptr, 0.0005f, always || level == 0,
                                           refreshAngle[i]);
            out.WriteBool(due);
            if (due)
                out.WriteFloat(mAngles[i], false, true, kPlaneAngleRange, 14 - 2 * level);
        }
    }
    if (!compact)
    {
        const float wv[3] = {mDynamics.WorldVelocity.x, mDynamics.WorldVelocity.y, mDynamics.WorldVelocity.z};
        for (float v : wv)
        {
            const bool small = std::fabs(v) < 60.0f;
            out.WriteBool(small);
            out.WriteFloat(v, false, true, small ? 60.0f : 1024.0f, small ? 10 : 16);
        }
        const float av[3] = {mDynamics.AngularVelocity.x, mDynamics.AngularVelocity.y, mDynamics.AngularVelocity.z};
        for (float w : av)
        {
            const bool small = std::fabs(w) < 0.5f;
            out.WriteBool(small);
            out.WriteFloat(w, false, true, small ? 0.5f : 6.0f, small ? 14 : 18);
        }
    }
    else if (!shortForm)
    {
        const Orn::cVector3& lv = mDynamics.LocalVelocity;
        const bool straight =
            lv.z != 0.0f && std::fabs(lv.x / lv.z) < 0.01f && std::fabs(lv.y / lv.z) < 0.01f;
        out.WriteBool(straight);
        if (straight)
        {
            if (r != nullptr)
                r->LocalVelCountdown[0] = r->LocalVelCountdown[1] = 0;
        }
        else
        {
            const float xy[2] = {lv.x, lv.y};
            for (int i = 0; i < 2; ++i)
            {
                const bool due = PlaneFieldDue(xy[i], r ? &r->LastLocalVel[i] : nullptr,
                                               r ? &r->LocalVelCountdown[i] : nullptr, 0.05f, always,
                                               refreshLocal[i]);
                out.WriteBool(due);
                if (due)
                    out.WriteFloat(SyncClampTo(xy[i], -100.0f, 100.0f), false, true, 100.0f, 16 - 2 * level);
            }
        }
        const bool dueZ = PlaneFieldDue(lv.z, r ? &r->LastLocalVel[2] : nullptr, r ? &r->LocalVelCountdown[2] : nullptr,
                                        0.1f, always, refreshLocal[2]);
        out.WriteBool(dueZ);
        if (dueZ)
            out.WriteFloat(SyncClampTo(lv.z + kLocalForwardOffset, 0.0f, 1024.0f), false, false, 1024.0f, 18 - 2 * level);
        const float av[3] = {mDynamics.AngularVelocity.x, mDynamics.AngularVelocity.y, mDynamics.AngularVelocity.z};
        for (int i = 0; i < 3; ++i)
        {
            const bool due = PlaneFieldDue(av[i], r ? &r->LastAngVel[i] : nullptr,
                                           r && i < 2 ? &r->AngVelCountdown[i] : nullptr, 0.0005f, always,
                                           refreshAngVel[i]);
            out.WriteBool(due);
            if (due)
                out.WriteFloat(SyncClampTo(av[i], -8.0f, 8.0f), false, true, 8.0f, 15 - 2 * level);
        }
    }
    out.WriteBool(mWaterHit);
    if (!shortForm)
    {
        const float power = SyncClampTo(mPwrInput, 0.0f, 1.0f);
        const bool duePower =
            PlaneFieldDue(power, r ? &r->LastPower : nullptr, r ? &r->PowerCountdown : nullptr, 0.08f, always,
                          refreshPower);
        out.WriteBool(duePower);
        if (duePower)
            out.WriteFloat(power, true, false, 1.0f, 7);
        const float axes[3] = {mYawInput, mRollInput, mPitchInput};
        float* lastAxes[3] = {r ? &r->LastYaw : nullptr, r ? &r->LastRoll : nullptr, r ? &r->LastPitch : nullptr};
        for (int i = 0; i < 3; ++i)
        {
            const bool due = PlaneFieldDue(axes[i], lastAxes[i], nullptr, 0.08f, always, false);
            out.WriteBool(due);
            if (due)
                out.WriteFloat(axes[i], true, true, 1.0f, 8);
        }
        const bool dueBrake =
            PlaneFieldDue(mAirBrakeInput, r ? &r->LastAirBrake : nullptr, nullptr, 0.08f, always, false);
        out.WriteBool(dueBrake);
        if (dueBrake)
            out.WriteFloat(mAirBrakeInput, true, false, 1.0f, 7);
        out.WriteBool(mControlBytes[2] != 0);
        out.WriteBool(mDynamics.Turbo);
        out.WriteBool(mDynamics.FlightModelFlag);
    }
    if (!compact)
    {
        out.WriteUInt(mState & 7u, 3);
        out.WriteBool(mLanded);
        if (mState == PLANE_RUNWAY)
            out.WriteFloat(mDynamics.WireRope, false, false, sMaxWireRope, 10);
    }
    if (r != nullptr && r->CompactCountdown > 0)
        --r->CompactCountdown;
}

void MPlane::MSyncMsg::Receive(InputBuffer& in)
{
    MNetEntSyncMsg::Receive(in);
    for (bool& p : mPresent)
        p = false;
    in.ReadBool(&mCompact);
    mLevel = 0;
    mShort = false;
    if (mCompact)
    {
        unsigned int level = 0;
        in.ReadUInt(&level, 2);
        mLevel = static_cast<int32_t>(level);
        if (mLevel == 0)
            in.ReadBool(&mShort);
    }
    const int level = mLevel;
    if (!mShort)
    {
        in.ReadFloat(&mPos.x, false, true, kPlanePosRange, 22 - 3 * level);
        in.ReadFloat(&mPos.y, false, false, kPlaneHeightRange, 20 - 3 * level);
        mPos.y -= kPlaneHeightOffset;
        in.ReadFloat(&mPos.z, false, true, kPlanePosRange, 22 - 3 * level);
        for (int i = 0; i < 3; ++i)
        {
            in.ReadBool(&mPresent[F_ANGLE_PITCH + i]);
            if (mPresent[F_ANGLE_PITCH + i])
                in.ReadFloat(&mAngles[i], false, true, kPlaneAngleRange, 14 - 2 * level);
        }
    }
    if (!mCompact)
    {
        float* wv[3] = {&mDynamics.WorldVelocity.x, &mDynamics.WorldVelocity.y, &mDynamics.WorldVelocity.z};
        for (float* v : wv)
        {
            bool small = false;
            in.ReadBool(&small);
            in.ReadFloat(v, false, true, small ? 60.0f : 1024.0f, small ? 10 : 16);
        }
        float* av[3] = {&mDynamics.AngularVelocity.x, &mDynamics.AngularVelocity.y, &mDynamics.AngularVelocity.z};
        for (float* w : av)
        {
            bool small = false;
            in.ReadBool(&small);
            in.ReadFloat(w, false, true, small ? 0.5f : 6.0f, small ? 14 : 18);
        }
        mDynamics.LocalForm = false;
    }
    else if (!mShort)
    {
        bool straight = false;
        in.ReadBool(&straight);
        float* xy[2] = {&mDynamics.LocalVelocity.x, &mDynamics.LocalVelocity.y};
        for (int i = 0; i < 2; ++i)
        {
            if (straight)
            {
                *xy[i] = 0.0f;
                mPresent[F_LOCALVEL_X + i] = true;
                continue;
            }
            in.ReadBool(&mPresent[F_LOCALVEL_X + i]);
            if (mPresent[F_LOCALVEL_X + i])
                in.ReadFloat(xy[i], false, true, 100.0f, 16 - 2 * level);
        }
        in.ReadBool(&mPresent[F_LOCALVEL_Z]);
        if (mPresent[F_LOCALVEL_Z])
        {
            in.ReadFloat(&mDynamics.LocalVelocity.z, false, false, 1024.0f, 18 - 2 * level);
            mDynamics.LocalVelocity.z -= kLocalForwardOffset;
        }
        float* av[3] = {&mDynamics.AngularVelocity.x, &mDynamics.AngularVelocity.y, &mDynamics.AngularVelocity.z};
        for (int i = 0; i < 3; ++i)
        {
            in.ReadBool(&mPresent[F_ANGVEL_X + i]);
            if (mPresent[F_ANGVEL_X + i])
                in.ReadFloat(av[i], false, true, 8.0f, 15 - 2 * level);
        }
    }
    in.ReadBool(&mWaterHit);
    if (!mShort)
    {
        in.ReadBool(&mPresent[F_POWER]);
        if (mPresent[F_POWER])
            in.ReadFloat(&mPwrInput, true, false, 1.0f, 7);
        float* axes[3] = {&mYawInput, &mRollInput, &mPitchInput};
        const Field fields[3] = {F_YAW, F_ROLL, F_PITCH};
        for (int i = 0; i < 3; ++i)
        {
            in.ReadBool(&mPresent[fields[i]]);
            if (mPresent[fields[i]])
                in.ReadFloat(axes[i], true, true, 1.0f, 8);
        }
        in.ReadBool(&mPresent[F_AIRBRAKE]);
        if (mPresent[F_AIRBRAKE])
            in.ReadFloat(&mAirBrakeInput, true, false, 1.0f, 7);
        bool fire = false;
        in.ReadBool(&fire);
        mControlBytes[2] = fire ? 1 : 0;
        in.ReadBool(&mDynamics.Turbo);
        in.ReadBool(&mDynamics.FlightModelFlag);
    }
    if (!mCompact)
    {
        in.ReadUChar(&mState, 3);
        in.ReadBool(&mLanded);
        mDynamics.WireRope = 0.0f;
        if (mState == PLANE_RUNWAY)
            in.ReadFloat(&mDynamics.WireRope, false, false, sMaxWireRope, 10);
    }
    else
    {
        mState = PLANE_FLYING;
        mLanded = false;
        mDynamics.WireRope = 0.0f;
        mDynamics.LocalForm = true;
    }
}

bool MPlane::MSyncMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_PLANE_SYNC || MNetEntSyncMsg::IsA(type);
}

void MPlane::MSyncMsg::SetLastSyncInfo(MPlane* plane, PlaneSyncRecord* record)
{
    if (mShort && plane != nullptr)
    {
        mYawInput = plane->m_YawInput;
        mPitchInput = plane->m_PitchInput;
        mRollInput = plane->m_RollInput;
        mPwrInput = plane->m_PwrInput;
        mAirBrakeInput = plane->m_AirBrakeInput;
        mControlBytes[0] = plane->m_TurboActive ? 1 : 0;
        mControlBytes[1] = plane->m_TurboInput ? 1 : 0;
        mControlBytes[2] = plane->m_GunFire ? 1 : 0;
        mPos = plane->mLocal.GetTranslation();
        const Orn::cVector3 angles = GetRotation(plane->mLocal);
        mAngles[0] = angles.x;
        mAngles[1] = angles.y;
        mAngles[2] = angles.z;
        const MPlaneDynamics* d = plane->GetDynamics();
        mDynamics.WorldVelocity = d->mVelocity;
        mDynamics.LocalVelocity = d->mLocalVelocity;
        mDynamics.AngularVelocity = d->mOmega;
        for (bool& p : mPresent)
            p = true;
    }
    if (record == nullptr)
        return;
    struct Slot
    {
        Field field;
        float* value;
        float* last;
    };
    const Slot slots[] = {
        {F_AIRBRAKE, &mAirBrakeInput, &record->LastAirBrake}, {F_POWER, &mPwrInput, &record->LastPower},
        {F_YAW, &mYawInput, &record->LastYaw},                {F_PITCH, &mPitchInput, &record->LastPitch},
        {F_ROLL, &mRollInput, &record->LastRoll},             {F_ANGLE_PITCH, &mAngles[0], &record->LastAngles[0]},
        {F_ANGLE_YAW, &mAngles[1], &record->LastAngles[1]},   {F_ANGLE_ROLL, &mAngles[2], &record->LastAngles[2]},
    };
    for (const Slot& s : slots)
        *(mPresent[s.field] ? s.last : s.value) = *(mPresent[s.field] ? s.value : s.last);
    if (!mCompact)
        return;
    float* motion[6] = {&mDynamics.LocalVelocity.x,   &mDynamics.LocalVelocity.y,   &mDynamics.LocalVelocity.z,
                        &mDynamics.AngularVelocity.x, &mDynamics.AngularVelocity.y, &mDynamics.AngularVelocity.z};
    float* lasts[6] = {&record->LastLocalVel[0], &record->LastLocalVel[1], &record->LastLocalVel[2],
                       &record->LastAngVel[0],   &record->LastAngVel[1],   &record->LastAngVel[2]};
    for (int i = 0; i < 6; ++i)
        *(mPresent[F_LOCALVEL_X + i] ? lasts[i] : motion[i]) = *(mPresent[F_LOCALVEL_X + i] ? motion[i] : lasts[i]);
}

// ---- 194 ----------------------------------------------------------------------------------

MPlane::MPlaneSyncAckMsg::MPlaneSyncAckMsg()
    : MShortMsg(MT_PLANE_SYNC_ACK)
{
}

void MPlane::MPlaneSyncAckMsg::Send(OutputBuffer& out) const
{
    MShortMsg::Send(out);
    const size_t count = mIds.size() > static_cast<size_t>(kMaxIds) ? kMaxIds : mIds.size();
    out.WriteUInt(static_cast<unsigned int>(count), 7);
    for (size_t i = 0; i < count; ++i)
        out.WriteMUID(mIds[i], 12);
}

void MPlane::MPlaneSyncAckMsg::Receive(InputBuffer& in)
{
    MShortMsg::Receive(in);
    unsigned int count = 0;
    in.ReadUInt(&count, 7);
    mIds.clear();
    if (!in.Fits(static_cast<size_t>(count) * 12))
    {
        in.SetError();
        return;
    }
    mIds.resize(count);
    for (uint16_t& id : mIds)
        in.ReadMUID(&id, 12);
}

bool MPlane::MPlaneSyncAckMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_PLANE_SYNC_ACK || MShortMsg::IsA(type);
}

// ---- 195, 198, 199, 200, 201, 202, 204 ----------------------------------------------------

void MPlane::MChangeStateCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    out.WriteUInt(mFrom & 7u, 3);
    out.WriteUInt(mTo & 7u, 3);
}

void MPlane::MChangeStateCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    in.ReadUChar(&mFrom, 3);
    in.ReadUChar(&mTo, 3);
}

void MPlane::MTakeOffCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    out.WriteBool(mAlign);
}

void MPlane::MTakeOffCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    in.ReadBool(&mAlign);
}

void MPlane::MDisappearCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    out.WriteMUID(mBaseId, 12);
}

void MPlane::MDisappearCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    in.ReadMUID(&mBaseId, 12);
}

void MPlane::MDeadMeatRotationCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    WriteWholeVector(out, mRotation);
}

void MPlane::MDeadMeatRotationCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    mRotation = ReadWholeVector(in);
}

void MPlane::MControlFactorCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    for (int i = 0; i < 3; ++i)
        out.WriteFloat(mFactors[i], false, false, 1.0f, 8);
}

void MPlane::MControlFactorCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    for (float& f : mFactors)
        f = 1.0f;
    for (int i = 0; i < 3; ++i)
        in.ReadFloat(&mFactors[i], false, false, 1.0f, 8);
}

void MPlane::MPlaneHitCmdMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mKind < 0 ? 0 : mKind > 7 ? 7 : mKind), 3);
    WriteWholeVector(out, mPos);
    WriteWholeVector(out, mDir);
}

void MPlane::MPlaneHitCmdMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    unsigned int kind = 0;
    in.ReadUInt(&kind, 3);
    mKind = static_cast<int32_t>(kind);
    mPos = ReadWholeVector(in);
    mDir = ReadWholeVector(in);
}

bool MPlane::MPlaneHitCmdMsg::IsA(MsgTypeEnum type) const
{
    return TPlaneCmdMsg::IsA(type);
}

void MPlane::MPlanePlayerLastCommandTimeMsg::Send(OutputBuffer& out) const
{
    TPlaneCmdMsg::Send(out);
    out.WriteSInt(mPlayer < -8 ? -8 : mPlayer > 7 ? 7 : mPlayer, 4);
    WriteWholeFloat(out, mTime);
}

void MPlane::MPlanePlayerLastCommandTimeMsg::Receive(InputBuffer& in)
{
    TPlaneCmdMsg::Receive(in);
    int player = -1;
    in.ReadSInt(&player, 4);
    mPlayer = player;
    mTime = ReadWholeFloat(in);
}

// ---- registration -------------------------------------------------------------------------

template <class M>
MMultiMsg* MakePlaneMsg(MMultiMsg::MsgTypeEnum)
{
    return new M();
}

void RegisterPlaneMsgs()
{
    using M = MMultiMsg;
    using P = MMultiPlayer;
    struct Entry
    {
        M::MsgTypeEnum type;
        M::FactoryFn factory;
        P::eOrigin origin;
    };
    const Entry kEntries[] = {
        {M::MT_EXPLOSIONFAILURE, &MakePlaneMsg<MExplosionFailureCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_SPLASHFAILURE, &MakePlaneMsg<MSplashFailureCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_ENGINEFIREFAILURE, &MakePlaneMsg<MEngineFireFailureCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_ENGINESLOSTFAILURE, &MakePlaneMsg<MEnginesLostFailureCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_SPINNINGFAILURE, &MakePlaneMsg<MSpinningFailureCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_PLANE_CREATE, &MakePlaneMsg<MPlane::MCreateMsg>, P::ORIGIN_SERVER},
        // The client that flies the plane reports it; the server keeps only its own state.
        {M::MT_PLANE_SYNC, &MakePlaneMsg<MPlane::MSyncMsg>, P::ORIGIN_ROLE1_OWNER},
        {M::MT_PLANE_SYNC_ACK, &MakePlaneMsg<MPlane::MPlaneSyncAckMsg>, P::ORIGIN_ANY},
        {M::MT_PLANE_CHANGE_STATE, &MakePlaneMsg<MPlane::MChangeStateCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_PLANE_BOMB_TRIGGER, &MakePlaneMsg<MPlane::MBombTriggerCmdMsg>, P::ORIGIN_ROLE1_OWNER},
        {M::MT_PLANE_TOUCHDOWN, &MakePlaneMsg<MPlane::MTouchDownCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_PLANE_TAKEOFF, &MakePlaneMsg<MPlane::MTakeOffCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_PLANE_DISAPPEAR, &MakePlaneMsg<MPlane::MDisappearCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_PLANE_DEADMEATROT, &MakePlaneMsg<MPlane::MDeadMeatRotationCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_PLANE_CONTROLFACTOR, &MakePlaneMsg<MPlane::MControlFactorCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_PLANE_HIT, &MakePlaneMsg<MPlane::MPlaneHitCmdMsg>, P::ORIGIN_SERVER},
        // The slot inside is checked against the sender by the plane.
        {M::MT_PLANE_PCMDLASTTIME, &MakePlaneMsg<MPlane::MPlanePlayerLastCommandTimeMsg>, P::ORIGIN_OWN_SLOT},
    };
    for (const Entry& e : kEntries)
    {
        M::RegisterFactory(e.type, e.factory);
        P::DeclareOrigin(e.type, e.origin);
    }
}
