#include "MNetEntCreateMsg.h"

#include "MFormation.h"
#include "MNetEntity.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979323846f;

void WriteRaw(OutputBuffer& out, float value)
{
    out.WriteFloat(value, false, true, FLT_MAX, 32);
}

float ReadRaw(InputBuffer& in)
{
    float value = 0.0f;
    in.ReadFloat(&value, false, true, FLT_MAX, 32);
    return value;
}

Orn::cVector3 Normalised(const Orn::cVector3& v)
{
    const float len2 = v.x * v.x + v.y * v.y + v.z * v.z;
    const float k = len2 > 1e-10f ? 1.0f / std::sqrt(len2) : 100000.0f;
    return {v.x * k, v.y * k, v.z * k};
}

// A player value 0..9 in a 7-bit field; anything else marks the packet bad.
int32_t ReadPlayer(InputBuffer& in, bool isSigned)
{
    int value = 0;
    if (isSigned)
        in.ReadSInt(&value, 7);
    else
    {
        unsigned int raw = 0;
        in.ReadUInt(&raw, 7);
        value = static_cast<int>(raw);
    }
    if (value < 0 || value > 9)
    {
        in.SetError();
        return 8;
    }
    return value;
}
} // namespace

MNetEntCreateMsg::MNetEntCreateMsg()
    : MNetEntCreateMsg(MT_INVALID)
{
}

MNetEntCreateMsg::MNetEntCreateMsg(MsgTypeEnum type)
    : MNetEntMsg(type)
{
}

MNetEntCreateMsg::MNetEntCreateMsg(MsgTypeEnum type, int classId, const MNetEntity& entity, bool sendName)
    : MNetEntMsg(type)
{
    mNetId = entity.mId;
    mClassId = static_cast<uint16_t>(classId & 0x3ff);
    const auto* parent = dynamic_cast<const SGameEntity*>(entity.mParent);
    mParentId = parent != nullptr ? parent->mId : 0;
    const Orn::cVector3 position = entity.mLocal.GetRow(3);
    mPos[0] = position.x;
    mPos[1] = position.y;
    mPos[2] = position.z;
    MatrixToAngles(entity.mLocal, mAngles, &mScale);
    mScaled = std::fabs(mScale - 1.0f) > 0.0001f;
    if (!mScaled)
        mScale = 1.0f;
    mActive = entity.mActive;
    mSpawnId = static_cast<uint16_t>(entity.mSpawnId);
    mParty = static_cast<uint8_t>(entity.mParty);
    mRace = static_cast<uint8_t>(entity.mRace);
    mResourceUsage = entity.mResourceUsage;
    mOwnerPlayer = static_cast<uint8_t>(entity.mOwnerPlayer);
    for (int i = 0; i < kRoleCount; ++i)
        mRoleAvailable[i] = entity.mRoleAvailable[i];
    // Bombs change hands never: their owners are not sent.
    mHasRoleOwners = !entity.IsA(ET_BOMB);
    if (mHasRoleOwners)
        for (int i = 0; i < kRoleCount; ++i)
            mRoleOwner[i] = entity.mRoleOwner[i];
    mHasSkillLevel = entity.IsA(ET_VEHICLE);
    if (mHasSkillLevel)
        mSkillLevel = static_cast<uint8_t>(entity.GetSkillLevel() & 7);
    mHasName = sendName;
    if (sendName)
        mName = entity.mName;
    FillFormation(entity);
}

void MNetEntCreateMsg::FillFormation(const MNetEntity& entity)
{
    const MFormation* formation = entity.mFormation;
    mInFormation = formation != nullptr;
    if (formation == nullptr)
        return;
    mFormationType = static_cast<uint8_t>(formation->mType);
    mFormationShape = static_cast<uint8_t>(formation->mShape);
    mFormationLeader = formation->mLeader != nullptr ? formation->mLeader->mId : 0;
    mFormationIsLeader = formation->mLeader == &entity;
    const MFormation::FormPosition* slot = nullptr;
    for (int i = 0; i < formation->mCount && slot == nullptr; ++i)
        if (formation->mUnits[i].mUnit == &entity)
            slot = &formation->mUnits[i];
    if (mFormationIsLeader || slot == nullptr)
        return;
    if (mFormationType == kSquadronFormation)
    {
        mFormationPos[0] = slot->mRelativePosition.x;
        mFormationPos[1] = slot->mRelativePosition.y;
        mFormationPos[2] = slot->mRelativePosition.z;
    }
    else if (mFormationType == kShipFormation)
        for (int i = 0; i < 4; ++i)
        {
            mFormationOffsetA[i] = slot->mX[i];
            mFormationOffsetB[i] = slot->mZ[i];
        }
}

MNetEntCreateMsg::~MNetEntCreateMsg() = default;

MNetEntCreateMsg* MNetEntCreateMsg::GetAirBaseCreateMsg()
{
    return nullptr;
}

MNetEntCreateMsg* MNetEntCreateMsg::GetRepairZoneEntityCreateMsg()
{
    return nullptr;
}

bool MNetEntCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_CREATE || MNetEntMsg::IsA(type);
}

void MNetEntCreateMsg::Send(OutputBuffer& out) const
{
    MNetEntMsg::Send(out);
    out.WriteUInt(mNetId < 4096 ? mNetId : 0u, 12);
    out.WriteUInt(mClassId, 10);
    out.WriteUInt(mParentId, 13);
    for (float v : mPos)
        WriteRaw(out, v);
    for (float v : mAngles)
        WriteRaw(out, v);
    out.WriteBool(mActive);
    out.WriteUInt(mSpawnId, 16);
    out.WriteBool(mHasSectionDamage);
    if (mHasSectionDamage)
    {
        const size_t count = mSectionDamage.size() < 0xffff ? mSectionDamage.size() : 0xffff;
        out.WriteUInt(static_cast<unsigned int>(count), 16);
        for (size_t i = 0; i < count; ++i)
        {
            WriteRaw(out, mSectionDamage[i].mFirst);
            WriteRaw(out, mSectionDamage[i].mSecond);
        }
    }
    out.WriteUInt(mReservedA, 2);
    out.WriteUInt(static_cast<unsigned int>(mReservedB + 1), 4);
    bool allEqual = true;
    for (int i = 1; i < kRoleCount; ++i)
        allEqual = allEqual && mRoleAvailable[i] == mRoleAvailable[0];
    out.WriteBool(allEqual);
    for (int i = 0; i < (allEqual ? 1 : kRoleCount); ++i)
        out.WriteUInt(static_cast<unsigned int>(mRoleAvailable[i]), 7);
    out.WriteBool(mHasRoleOwners);
    if (mHasRoleOwners)
        for (int32_t owner : mRoleOwner)
            out.WriteSInt(owner, 7);
    out.WriteUInt(mParty, 4);
    out.WriteBool(mHasSkillLevel);
    if (mHasSkillLevel)
        out.WriteUInt(mSkillLevel, 3);
    out.WriteBool(mHasName);
    if (mHasName)
        out.WriteCString(mName);
    out.WriteUInt(mRace, 4);
    out.WriteBool(mInFormation);
    if (mInFormation)
    {
        out.WriteUInt(mFormationType, 8);
        out.WriteUInt(mFormationShape, 8);
        out.WriteUInt(mFormationLeader < 4096 ? mFormationLeader : 0u, 12);
        out.WriteBool(mFormationIsLeader);
        if (!mFormationIsLeader)
        {
            if (mFormationType == kSquadronFormation)
                for (float v : mFormationPos)
                    WriteRaw(out, v);
            else
                for (int i = 0; i < 4; ++i)
                {
                    WriteRaw(out, mFormationOffsetA[i]);
                    WriteRaw(out, mFormationOffsetB[i]);
                }
        }
    }
    out.WriteBool(mScaled);
    if (mScaled)
        WriteRaw(out, mScale);
    WriteRaw(out, mResourceUsage);
    out.WriteUInt(mOwnerPlayer, 4);
}

void MNetEntCreateMsg::Receive(InputBuffer& in)
{
    MNetEntMsg::Receive(in);
    unsigned int v = 0;
    in.ReadUInt(&v, 12);
    mNetId = static_cast<uint16_t>(v);
    in.ReadUInt(&v, 10);
    mClassId = static_cast<uint16_t>(v);
    in.ReadUInt(&v, 13);
    mParentId = static_cast<uint16_t>(v);
    for (float& f : mPos)
        f = ReadRaw(in);
    for (float& f : mAngles)
        f = ReadRaw(in);
    in.ReadBool(&mActive);
    in.ReadUInt(&v, 16);
    mSpawnId = static_cast<uint16_t>(v);
    in.ReadBool(&mHasSectionDamage);
    mSectionDamage.clear();
    if (mHasSectionDamage)
    {
        in.ReadUInt(&v, 16);
        // Two raw floats an entry: a count the packet cannot hold is refused before allocating.
        if (!in.Fits(static_cast<size_t>(v) * 64))
        {
            in.SetError();
            return;
        }
        mSectionDamage.resize(v);
        for (MsgSectionDamage& d : mSectionDamage)
        {
            d.mFirst = ReadRaw(in);
            d.mSecond = ReadRaw(in);
        }
    }
    in.ReadUInt(&v, 2);
    mReservedA = static_cast<uint8_t>(v);
    in.ReadUInt(&v, 4);
    mReservedB = static_cast<int8_t>(static_cast<int>(v) - 1);
    bool allEqual = false;
    in.ReadBool(&allEqual);
    if (allEqual)
    {
        const int32_t value = ReadPlayer(in, false);
        for (int32_t& a : mRoleAvailable)
            a = value;
    }
    else
        for (int32_t& a : mRoleAvailable)
            a = ReadPlayer(in, false);
    in.ReadBool(&mHasRoleOwners);
    if (mHasRoleOwners)
        for (int32_t& owner : mRoleOwner)
            owner = ReadPlayer(in, true);
    in.ReadUInt(&v, 4);
    if (v > 2)
        in.SetError();
    mParty = static_cast<uint8_t>(v);
    in.ReadBool(&mHasSkillLevel);
    if (mHasSkillLevel)
    {
        in.ReadUInt(&v, 3);
        mSkillLevel = static_cast<uint8_t>(v);
    }
    in.ReadBool(&mHasName);
    if (mHasName)
        in.ReadCString(mName);
    else
        mName = Orn::tString<char>();
    in.ReadUInt(&v, 4);
    mRace = static_cast<uint8_t>(v);
    in.ReadBool(&mInFormation);
    if (mInFormation)
    {
        in.ReadUInt(&v, 8);
        mFormationType = static_cast<uint8_t>(v);
        in.ReadUInt(&v, 8);
        mFormationShape = static_cast<uint8_t>(v);
        in.ReadUInt(&v, 12);
        mFormationLeader = static_cast<uint16_t>(v);
        in.ReadBool(&mFormationIsLeader);
        if (!mFormationIsLeader)
        {
            if (mFormationType == kSquadronFormation)
                for (float& f : mFormationPos)
                    f = ReadRaw(in);
            else
                for (int i = 0; i < 4; ++i)
                {
                    mFormationOffsetA[i] = ReadRaw(in);
                    mFormationOffsetB[i] = ReadRaw(in);
                }
        }
    }
    in.ReadBool(&mScaled);
    mScale = mScaled ? ReadRaw(in) : 1.0f;
    mResourceUsage = ReadRaw(in);
    in.ReadUInt(&v, 4);
    if (v > 9)
        in.SetError();
    mOwnerPlayer = static_cast<uint8_t>(v);
}

void MNetEntCreateMsg::MatrixToAngles(const Orn::cMatrix4x4& local, float angles[3], float* scale)
{
    const Orn::cVector3 rightRaw = local.GetRow(0);
    const Orn::cVector3 right = Normalised(rightRaw);
    const Orn::cVector3 up = Normalised(local.GetRow(1));
    const Orn::cVector3 f = Normalised(local.GetRow(2));
    float pitch;
    if (f.y > 1.0f)
        pitch = -kPi / 2.0f;
    else if (f.y < -1.0f)
        pitch = kPi / 2.0f;
    else
        pitch = -2.0f * std::atan(f.y / (std::sqrt(1.0f - f.y * f.y) + 1.0f));
    const float c = std::cos(pitch);
    float yaw;
    float roll;
    if (std::fabs(c) > 0.0001f)
    {
        roll = std::atan2(right.y / c, up.y / c);
        yaw = std::atan2(f.x / c, f.z / c);
    }
    else
    {
        // Looking straight up or down: roll folds into yaw.
        roll = 0.0f;
        yaw = std::atan2(up.x, right.x);
    }
    angles[0] = pitch;
    angles[1] = yaw;
    angles[2] = roll;
    const float len2 = rightRaw.x * rightRaw.x + rightRaw.y * rightRaw.y + rightRaw.z * rightRaw.z;
    *scale = len2 > 1e-10f ? std::sqrt(len2) : 0.0f;
}

Orn::cMatrix4x4 MNetEntCreateMsg::GetLocalMatrix() const
{
    const float sp = std::sin(mAngles[0]);
    const float cp = std::cos(mAngles[0]);
    const float sy = std::sin(mAngles[1]);
    const float cy = std::cos(mAngles[1]);
    const float sr = std::sin(mAngles[2]);
    const float cr = std::cos(mAngles[2]);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(0, {cy * cr + sy * sp * sr, cp * sr, sp * sr * cy - sy * cr});
    m.SetRow(1, {sy * sp * cr - cy * sr, cr * cp, sp * cr * cy + sr * sy});
    m.SetRow(2, {cp * sy, -sp, cp * cy});
    m.SetRow(3, {mPos[0], mPos[1], mPos[2]});
    if (mScaled)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m.m[r][c] *= mScale;
    return m;
}
