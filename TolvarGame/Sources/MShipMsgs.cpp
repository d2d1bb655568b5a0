#include "MShipMsgs.h"

#include "DamageCategories.h"

#include "MMultiPlayer.h"
#include "MTorpedoBoat.h"
#include "MUnitCategory.h"
#include "MVehicleClass.h"
#include "ShipPhysics.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <cfloat>
#include <cmath>

namespace
{

// Raw 32-bit floats: a value read back that is not finite already fails the read.
void PutRawFloat(OutputBuffer& out, float v)
{
    out.WriteFloat(v, false, true, FLT_MAX, 32);
}

float GetRawFloat(InputBuffer& in)
{
    float v = 0.0f;
    in.ReadFloat(&v, false, true, FLT_MAX, 32);
    return v;
}

void PutVector(OutputBuffer& out, const Orn::cVector3& v)
{
    PutRawFloat(out, v.x);
    PutRawFloat(out, v.y);
    PutRawFloat(out, v.z);
}

Orn::cVector3 GetVector(InputBuffer& in)
{
    const float x = GetRawFloat(in);
    const float y = GetRawFloat(in);
    const float z = GetRawFloat(in);
    return Orn::cVector3(x, y, z);
}

// Signed quantised fields of the sync: the zero flag is never used.
void PutQuantised(OutputBuffer& out, float v, float range, int bits)
{
    out.WriteFloat(v, false, true, range, bits);
}

float GetQuantised(InputBuffer& in, float range, int bits)
{
    float v = 0.0f;
    in.ReadFloat(&v, false, true, range, bits);
    return v;
}

// 12-bit ids of other ships: a local id names nothing elsewhere and goes out as none.
void PutShipId(OutputBuffer& out, uint16_t id)
{
    out.WriteMUID(id < SGameEntity::kFirstLocalId ? id : 0, 12);
}

uint16_t GetShipId(InputBuffer& in)
{
    unsigned short id = 0;
    in.ReadMUID(&id, 12);
    return id;
}

// Torpedo boats send their turbo as the boost flag.
const MTorpedoBoat* AsTorpedoBoat(const MShip& ship)
{
    const MShipClass* type = ship.GetShipClass();
    if (type == nullptr || type->GetUnitCategory() != UnitCategory::UC_TORPEDOBOAT)
        return nullptr;
    return dynamic_cast<const MTorpedoBoat*>(&ship);
}

template <class M>
MMultiMsg* MakeShipMsg(MMultiMsg::MsgTypeEnum)
{
    return new M();
}

} // namespace

// ---- 106 ----------------------------------------------------------------------------------

MShip::MSetExplosionFailureMsg::MSetExplosionFailureMsg()
    : MFailureCmdMsg(MT_SHIP_SET_EXPLOSIONFAILURE)
{
}

MShip::MSetExplosionFailureMsg::MSetExplosionFailureMsg(int category, int index, float spare, float damage,
                                                        int effectId)
    : MFailureCmdMsg(MT_SHIP_SET_EXPLOSIONFAILURE)
    , mCategory(category)
    , mIndex(index)
    , mSpare(spare)
    , mDamage(damage)
    , mEffectId(effectId)
{
}

void MShip::MSetExplosionFailureMsg::Send(OutputBuffer& out) const
{
    MFailureCmdMsg::Send(out);
    out.WriteSInt(mCategory, 32);
    out.WriteSInt(mIndex, 32);
    PutRawFloat(out, mSpare);
    PutRawFloat(out, mDamage);
    out.WriteSInt(mEffectId, 32);
}

void MShip::MSetExplosionFailureMsg::Receive(InputBuffer& in)
{
    MFailureCmdMsg::Receive(in);
    in.ReadSInt(&mCategory, 32);
    in.ReadSInt(&mIndex, 32);
    mSpare = GetRawFloat(in);
    mDamage = GetRawFloat(in);
    in.ReadSInt(&mEffectId, 32);
    // An explosion that heals is nothing a peer can mean.
    if (mDamage < 0.0f)
        in.SetError();
}

bool MShip::MSetExplosionFailureMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_SHIP_SET_EXPLOSIONFAILURE || MFailureCmdMsg::IsA(type);
}

// ---- 111 ----------------------------------------------------------------------------------

MShip::MRepairSettingsCmdMsg::MRepairSettingsCmdMsg(const int (&teams)[RC_COUNT])
{
    for (int i = 0; i < RC_COUNT; ++i)
        mTeams[i] = teams[i];
}

void MShip::MRepairSettingsCmdMsg::Send(OutputBuffer& out) const
{
    TShipCmdMsg::Send(out);
    constexpr int kMax = (1 << kCountBits) - 1;
    for (int count : mTeams)
        out.WriteUInt(static_cast<unsigned int>(count < 0 ? 0 : count > kMax ? kMax : count), kCountBits);
}

void MShip::MRepairSettingsCmdMsg::Receive(InputBuffer& in)
{
    TShipCmdMsg::Receive(in);
    for (int& count : mTeams)
    {
        unsigned int v = 0;
        in.ReadUInt(&v, kCountBits);
        count = static_cast<int>(v);
    }
}

// ---- 112 ----------------------------------------------------------------------------------

void MShip::MKamikazeDetonateMsg::Send(OutputBuffer& out) const
{
    TShipEntMsg::Send(out);
    PutShipId(out, mOtherId);
    PutVector(out, mRelPos);
}

void MShip::MKamikazeDetonateMsg::Receive(InputBuffer& in)
{
    TShipEntMsg::Receive(in);
    mOtherId = GetShipId(in);
    mRelPos = GetVector(in);
}

// ---- 138 ----------------------------------------------------------------------------------

MShip::MCreateMsg::MCreateMsg()
    : MNetEntCreateMsg(MT_SHIP_CREATE)
    , mUnit(std::make_unique<MShipGameUnitCreateMsg>())
{
}

MShip::MCreateMsg::MCreateMsg(int classId, const MShip& ship, MsgTypeEnum type)
    : MNetEntCreateMsg(type, classId, ship, true)
    , mUnit(std::make_unique<MShipGameUnitCreateMsg>(ship.GetShipGameUnit()))
{
    mRepairZone.Create(&ship);
    mShipYardLaunch = ship.ShipYardLaunch != 0;
    mDiveLevel = std::abs(ship.GetTargetDive());
    mCamoColor = ship.CamoColor;
    mDummyObjectId = ship.m_DummyObjectId >= 0 ? ship.m_DummyObjectId : kNoDummy;
}

void MShip::MCreateMsg::Send(OutputBuffer& out) const
{
    MNetEntCreateMsg::Send(out);
    mUnit->Send(out);
    out.WriteBool(mRepairZone.m_HasZone);
    if (mRepairZone.m_HasZone)
        out.WriteMUID(mRepairZone.m_AreaId, 13);
    out.WriteBool(mShipYardLaunch);
    out.WriteUInt(static_cast<unsigned int>(mDiveLevel < 0 ? 0 : mDiveLevel > 3 ? 3 : mDiveLevel), 2);
    out.WriteSInt(mCamoColor < -8 ? -8 : mCamoColor > 7 ? 7 : mCamoColor, 4);
    const bool dummy = mDummyObjectId >= 0;
    out.WriteBool(dummy);
    if (dummy)
        out.WriteUInt(static_cast<unsigned int>(mDummyObjectId > 255 ? 255 : mDummyObjectId), 8);
}

void MShip::MCreateMsg::Receive(InputBuffer& in)
{
    MNetEntCreateMsg::Receive(in);
    if (!mUnit->Receive(in))
        in.SetError();
    in.ReadBool(&mRepairZone.m_HasZone);
    mRepairZone.m_AreaId = 0;
    if (mRepairZone.m_HasZone)
        in.ReadMUID(&mRepairZone.m_AreaId, 13);
    in.ReadBool(&mShipYardLaunch);
    unsigned int dive = 0;
    in.ReadUInt(&dive, 2);
    mDiveLevel = static_cast<int>(dive);
    in.ReadSInt(&mCamoColor, 4);
    bool dummy = false;
    in.ReadBool(&dummy);
    mDummyObjectId = kNoDummy;
    if (dummy)
    {
        unsigned int id = 0;
        in.ReadUInt(&id, 8);
        mDummyObjectId = static_cast<int>(id);
    }
}

bool MShip::MCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == mType || MNetEntCreateMsg::IsA(type);
}

MNetEntity* MShip::MCreateMsg::ClientReceiveCreate()
{
    MVehicleClass* type = MVehicleClass::Get(mClassId, true);
    // A type id this machine does not know, or one that is no ship, creates nothing.
    if (type == nullptr)
        return nullptr;
    SGameEntity* made = type->Generate(mNetId);
    auto* ship = dynamic_cast<MShip*>(made);
    if (ship == nullptr)
    {
        delete made;
        return nullptr;
    }
    ship->mGuiName = mName;
    return ship;
}

// ---- 140 ----------------------------------------------------------------------------------

MShip::MSyncMsg::MSyncMsg()
    : MNetEntSyncMsg(MT_SHIP_SYNC)
{
    mSendMode = SM_UNGUARANTEED;
}

MShip::MSyncMsg::MSyncMsg(const MShip& ship)
    : MSyncMsg()
{
    const Orn::cVector3 p = ship.mLocal.GetTranslation();
    mPosX = p.x;
    mPosZ = p.z;
    mHeading = ship.GetHeading();
    if (const ShipPhysics* hull = ship.GetPhysics())
    {
        mYawRate = hull->GetAngularVelocity().y;
        const Orn::cVector3 v = hull->GetVelocity();
        mVelX = v.x;
        mVelZ = v.z;
        mIslandCollision = hull->IsIslandCollisionEnabled();
    }
    mThrust = ship.GetControlManager().Thrust;
    mSteer = ship.GetControlManager().ToTurn;
    const MTorpedoBoat* boat = AsTorpedoBoat(ship);
    mBoost = boat != nullptr && boat->TurboActive;
    mHit = ship.HitValue < 0.5f;
}

void MShip::MSyncMsg::Send(OutputBuffer& out) const
{
    MNetEntSyncMsg::Send(out);
    PutQuantised(out, mPosX, kPosRange, kPosBits);
    PutQuantised(out, mPosZ, kPosRange, kPosBits);
    PutQuantised(out, mHeading, kHeadingRange, kHeadingBits);
    PutQuantised(out, mYawRate, kYawRateRange, kYawRateBits);
    PutQuantised(out, mVelX, kVelocityRange, kVelocityBits);
    PutQuantised(out, mVelZ, kVelocityRange, kVelocityBits);
    PutQuantised(out, mThrust, kControlRange, kControlBits);
    PutQuantised(out, mSteer, kControlRange, kControlBits);
    out.WriteBool(mBoost);
    out.WriteBool(mHit);
    out.WriteBool(mIslandCollision);
}

void MShip::MSyncMsg::Receive(InputBuffer& in)
{
    MNetEntSyncMsg::Receive(in);
    mPosX = GetQuantised(in, kPosRange, kPosBits);
    mPosZ = GetQuantised(in, kPosRange, kPosBits);
    mHeading = GetQuantised(in, kHeadingRange, kHeadingBits);
    mYawRate = GetQuantised(in, kYawRateRange, kYawRateBits);
    mVelX = GetQuantised(in, kVelocityRange, kVelocityBits);
    mVelZ = GetQuantised(in, kVelocityRange, kVelocityBits);
    mThrust = GetQuantised(in, kControlRange, kControlBits);
    mSteer = GetQuantised(in, kControlRange, kControlBits);
    in.ReadBool(&mBoost);
    in.ReadBool(&mHit);
    in.ReadBool(&mIslandCollision);
}

bool MShip::MSyncMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_SHIP_SYNC || MNetEntSyncMsg::IsA(type);
}

// ---- 141 ----------------------------------------------------------------------------------

void ShipGunSyncRecord::Send(OutputBuffer& out) const
{
    if (!mHasData)
        return;
    const int bits = mLowPrecision ? 8 : 12;
    for (int i = 0; i < kAngles; ++i)
    {
        out.WriteBool(mChanged[i]);
        if (mChanged[i])
            PutQuantised(out, mAngles[i], kAngleRange, bits);
    }
    out.WriteSInt(mState < -2 ? -2 : mState > 1 ? 1 : mState, 2);
}

void ShipGunSyncRecord::Receive(InputBuffer& in)
{
    if (!mHasData)
        return;
    const int bits = mLowPrecision ? 8 : 12;
    for (int i = 0; i < kAngles; ++i)
    {
        in.ReadBool(&mChanged[i]);
        mAngles[i] = mChanged[i] ? GetQuantised(in, kAngleRange, bits) : 0.0f;
    }
    in.ReadSInt(&mState, 2);
}

MShip::MGunsSyncMsg::MGunsSyncMsg()
    : MNetEntSyncMsg(MT_SHIP_GUNS_SYNC)
{
    mSendMode = SM_UNGUARANTEED;
}

MShip::MGunsSyncMsg::MGunsSyncMsg(const MShip& ship, bool hasData, bool lowPrecision)
    : MGunsSyncMsg()
{
    mHasData = hasData;
    mLowPrecision = lowPrecision;
    const ShipLink& link = s_ShipLink;
    const int guns = link.turningGunCount != nullptr ? link.turningGunCount(ship) : 0;
    mCount = guns < 0 ? 0 : guns > kMaxRecords ? kMaxRecords : guns;
    for (int i = 0; i < mCount; ++i)
    {
        ShipGunSyncRecord& r = mRecords[i];
        r.mHasData = hasData;
        r.mLowPrecision = lowPrecision;
        if (hasData && link.fillGunRecord != nullptr)
            link.fillGunRecord(ship, i, r);
    }
}

void MShip::MGunsSyncMsg::Send(OutputBuffer& out) const
{
    MNetEntSyncMsg::Send(out);
    const int count = mCount < 0 ? 0 : mCount > kMaxRecords ? kMaxRecords : mCount;
    auto record = [this](int i) {
        ShipGunSyncRecord r = mRecords[i];
        r.mLowPrecision = mLowPrecision;
        r.mHasData = mHasData;
        return r;
    };
    // At low precision the records after the one that passes the limit stay home; a dry run
    // finds how many go, so that the count in front is the count that follows.
    int sent = count;
    if (mLowPrecision)
    {
        // 54 bits a record at most: 100 records fit in 700 bytes.
        OutputBuffer scratch(1024);
        sent = 0;
        while (sent < count)
        {
            record(sent++).Send(scratch);
            if (scratch.GetBitsUsed() > kSendStopBits)
                break;
        }
    }
    out.WriteUInt(static_cast<unsigned int>(sent), 8);
    out.WriteBool(mLowPrecision);
    out.WriteBool(mHasData);
    for (int i = 0; i < sent; ++i)
        record(i).Send(out);
}

void MShip::MGunsSyncMsg::Receive(InputBuffer& in)
{
    MNetEntSyncMsg::Receive(in);
    unsigned int count = 0;
    in.ReadUInt(&count, 8);
    in.ReadBool(&mLowPrecision);
    in.ReadBool(&mHasData);
    // Never more records than this object holds; the sender writes no more either.
    if (count > static_cast<unsigned int>(kMaxRecords))
    {
        in.SetError();
        return;
    }
    const size_t start = in.GetBitsUsed();
    mCount = 0;
    while (mCount < static_cast<int>(count) && !in.HasError())
    {
        ShipGunSyncRecord& r = mRecords[mCount];
        r.mLowPrecision = mLowPrecision;
        r.mHasData = mHasData;
        r.Receive(in);
        ++mCount;
        if (in.GetBitsUsed() - start > kReceiveStopBits)
            break;
    }
}

bool MShip::MGunsSyncMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_SHIP_GUNS_SYNC || MNetEntSyncMsg::IsA(type);
}

// ---- 142 ----------------------------------------------------------------------------------

MShip::MHelmsManControlMsg::MHelmsManControlMsg()
    : MNetEntControlMsg(MT_SHIP_HELMSMAN_CONTROL)
{
    mSendMode = SM_UNGUARANTEED;
}

MShip::MHelmsManControlMsg::MHelmsManControlMsg(float thrust, float steer, bool boost)
    : MHelmsManControlMsg()
{
    mThrust = thrust;
    mSteer = steer;
    mBoost = boost;
}

void MShip::MHelmsManControlMsg::Send(OutputBuffer& out) const
{
    MNetEntControlMsg::Send(out);
    PutRawFloat(out, mThrust);
    PutRawFloat(out, mSteer);
    out.WriteBool(mBoost);
}

void MShip::MHelmsManControlMsg::Receive(InputBuffer& in)
{
    MNetEntControlMsg::Receive(in);
    mThrust = GetRawFloat(in);
    mSteer = GetRawFloat(in);
    in.ReadBool(&mBoost);
}

bool MShip::MHelmsManControlMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_SHIP_HELMSMAN_CONTROL || MNetEntControlMsg::IsA(type);
}

// ---- 143 ----------------------------------------------------------------------------------

void MShip::MNearbyShipAvoidMsg::Send(OutputBuffer& out) const
{
    TShipEntMsg::Send(out);
    PutShipId(out, mOtherId);
    out.WriteSInt(mSide < -4 ? -4 : mSide > 3 ? 3 : mSide, 3);
}

void MShip::MNearbyShipAvoidMsg::Receive(InputBuffer& in)
{
    TShipEntMsg::Receive(in);
    mOtherId = GetShipId(in);
    in.ReadSInt(&mSide, 3);
}

// ---- 144 ----------------------------------------------------------------------------------

MShip::MShipLeakMsg::MShipLeakMsg(float amount, const Orn::cVector3& local)
    : mLocalPos(local)
{
    // Whole tens, truncated; 63 from 630 up; nothing for what is not a positive number.
    const float tens = amount * 0.1f;
    mTens = !(tens > 0.0f) ? 0u : tens >= static_cast<float>(kMaxTens) ? kMaxTens : static_cast<unsigned int>(tens);
}

void MShip::MShipLeakMsg::Send(OutputBuffer& out) const
{
    TShipEntMsg::Send(out);
    out.WriteUInt(mTens > kMaxTens ? kMaxTens : mTens, 6);
    PutVector(out, mLocalPos);
}

void MShip::MShipLeakMsg::Receive(InputBuffer& in)
{
    TShipEntMsg::Receive(in);
    in.ReadUInt(&mTens, 6);
    mLocalPos = GetVector(in);
}

// ---- 155, 158-160 ------------------------------------------------------------------------

namespace
{
// Effect slots and part groups are 20 per ship.
constexpr unsigned int kRepairMaxSection = 19;
} // namespace

void MShip::MExplodeOnePartMsg::Send(OutputBuffer& out) const
{
    TShipCmdMsg::Send(out);
    out.WriteUInt(mPartIndex & 31u, 5);
}

void MShip::MExplodeOnePartMsg::Receive(InputBuffer& in)
{
    TShipCmdMsg::Receive(in);
    in.ReadUInt(&mPartIndex, 5);
    if (mPartIndex > kMaxPart)
        in.SetError();
}

MShip::MSectionFailureEfxMsg::MSectionFailureEfxMsg(int category, int index, bool on)
    : mCategory(category)
    , mIndex(index)
    , mOn(on)
{
}

void MShip::MSectionFailureEfxMsg::Send(OutputBuffer& out) const
{
    TShipCmdMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mCategory) & 31u, 5);
    out.WriteUInt(static_cast<unsigned int>(mIndex) & 31u, 5);
    out.WriteBool(mOn);
}

void MShip::MSectionFailureEfxMsg::Receive(InputBuffer& in)
{
    TShipCmdMsg::Receive(in);
    unsigned int category = 0;
    unsigned int index = 0;
    in.ReadUInt(&category, 5);
    in.ReadUInt(&index, 5);
    in.ReadBool(&mOn);
    if (category >= static_cast<unsigned int>(DamageCategories::DC_COUNT) || index > kRepairMaxSection)
        in.SetError();
    mCategory = static_cast<int>(category);
    mIndex = static_cast<int>(index);
}

ShipRepair::AddSetDamageMsg::AddSetDamageMsg(int kind, float amount, bool add)
    : mKind(kind)
    , mAmount(amount)
    , mAdd(add)
{
}

void ShipRepair::AddSetDamageMsg::Send(OutputBuffer& out) const
{
    TShipEntMsg::Send(out);
    out.WriteSInt(mKind < -4 ? -4 : mKind > 3 ? 3 : mKind, 3);
    PutRawFloat(out, mAmount);
    out.WriteBool(mAdd);
}

void ShipRepair::AddSetDamageMsg::Receive(InputBuffer& in)
{
    TShipEntMsg::Receive(in);
    in.ReadSInt(&mKind, 3);
    mAmount = GetRawFloat(in);
    in.ReadBool(&mAdd);
    if (mKind != KIND_FIRE && mKind != KIND_LEAK)
        in.SetError();
}

void ShipRepair::BodyRepairMsg::Send(OutputBuffer& out) const
{
    TShipEntMsg::Send(out);
    out.WriteBool(mOn);
}

void ShipRepair::BodyRepairMsg::Receive(InputBuffer& in)
{
    TShipEntMsg::Receive(in);
    in.ReadBool(&mOn);
}

void ShipRepair::RepairPriorityMsg::Send(OutputBuffer& out) const
{
    TShipEntMsg::Send(out);
    out.WriteSInt(mPriority < -8 ? -8 : mPriority > 7 ? 7 : mPriority, 4);
}

void ShipRepair::RepairPriorityMsg::Receive(InputBuffer& in)
{
    TShipEntMsg::Receive(in);
    in.ReadSInt(&mPriority, 4);
    if (mPriority < ShipRepair::RP_BODY || mPriority > ShipRepair::RP_PUMPS)
        in.SetError();
}

// ---- 146 ----------------------------------------------------------------------------------

MShip::MShipSinkMsg::MShipSinkMsg(int count, const float* values)
    : mCount(count < 0 ? 0 : count > kMaxValues ? kMaxValues : count)
{
    for (int i = 0; i < mCount; ++i)
        mValues[i] = values[i];
}

void MShip::MShipSinkMsg::Send(OutputBuffer& out) const
{
    TShipEntMsg::Send(out);
    const int count = mCount < 0 ? 0 : mCount > kMaxValues ? kMaxValues : mCount;
    out.WriteUInt(static_cast<unsigned int>(count), 6);
    for (int i = 0; i < count; ++i)
        PutRawFloat(out, mValues[i]);
}

void MShip::MShipSinkMsg::Receive(InputBuffer& in)
{
    TShipEntMsg::Receive(in);
    unsigned int count = 0;
    in.ReadUInt(&count, 6);
    // Six bits reach 63; more than the message holds is no sender of ours.
    if (count > static_cast<unsigned int>(kMaxValues))
    {
        in.SetError();
        mCount = 0;
        return;
    }
    mCount = static_cast<int>(count);
    for (int i = 0; i < mCount; ++i)
        mValues[i] = GetRawFloat(in);
}

// ---- 147 ----------------------------------------------------------------------------------

void MShip::MShipPhysicsTorqueMsg::Send(OutputBuffer& out) const
{
    TShipEntMsg::Send(out);
    PutVector(out, mTorque);
}

void MShip::MShipPhysicsTorqueMsg::Receive(InputBuffer& in)
{
    TShipEntMsg::Receive(in);
    mTorque = GetVector(in);
}

// ---- 149 ----------------------------------------------------------------------------------

void MShip::MLandingShipsLaunchedMsg::Send(OutputBuffer& out) const
{
    TShipEntMsg::Send(out);
    PutRawFloat(out, mCoolDown);
}

void MShip::MLandingShipsLaunchedMsg::Receive(InputBuffer& in)
{
    TShipEntMsg::Receive(in);
    mCoolDown = GetRawFloat(in);
}

// ---- 150 ----------------------------------------------------------------------------------

void MShip::MSetTorpedoStockCmdMsg::Send(OutputBuffer& out) const
{
    TShipCmdMsg::Send(out);
    out.WriteSInt(mStock, 32);
}

void MShip::MSetTorpedoStockCmdMsg::Receive(InputBuffer& in)
{
    TShipCmdMsg::Receive(in);
    in.ReadSInt(&mStock, 32);
}

// ---- 157 ----------------------------------------------------------------------------------

void MShip::MTorpedoGenMsg::Send(OutputBuffer& out) const
{
    TShipEntMsg::Send(out);
    PutVector(out, mPos);
    PutRawFloat(out, mHeading);
    out.WriteSInt(mValue < -2 ? -2 : mValue > 1 ? 1 : mValue, 2);
}

void MShip::MTorpedoGenMsg::Receive(InputBuffer& in)
{
    TShipEntMsg::Receive(in);
    mPos = GetVector(in);
    mHeading = GetRawFloat(in);
    in.ReadSInt(&mValue, 2);
}

// ---- registration -------------------------------------------------------------------------

void RegisterShipMsgs()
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
        {M::MT_SHIP_SET_EXPLOSIONFAILURE, &MakeShipMsg<MShip::MSetExplosionFailureMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_SET_STEERINGJAMFAILURE, &MakeShipMsg<MShip::MSetSteeringJamFailureMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_SET_ENGINEJAMFAILURE, &MakeShipMsg<MShip::MSetEngineJamFailureMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_CLEAR_STEERINGJAMFAILURE, &MakeShipMsg<MShip::MClearSteeringJamFailureMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_CLEAR_ENGINEJAMFAILURE, &MakeShipMsg<MShip::MClearEngineJamFailureMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_REPAIR_SETTINGS, &MakeShipMsg<MShip::MRepairSettingsCmdMsg>, P::ORIGIN_ROLE0_OWNER},
        {M::MT_SHIP_KAMIKAZE_DETONATE, &MakeShipMsg<MShip::MKamikazeDetonateMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_CREATE, &MakeShipMsg<MShip::MCreateMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_SYNC, &MakeShipMsg<MShip::MSyncMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_GUNS_SYNC, &MakeShipMsg<MShip::MGunsSyncMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_HELMSMAN_CONTROL, &MakeShipMsg<MShip::MHelmsManControlMsg>, P::ORIGIN_ROLE1_OWNER},
        {M::MT_SHIP_AVOIDSIDE, &MakeShipMsg<MShip::MNearbyShipAvoidMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_LEAK, &MakeShipMsg<MShip::MShipLeakMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_SINK, &MakeShipMsg<MShip::MShipSinkMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_EXPLODEONEPART, &MakeShipMsg<MShip::MExplodeOnePartMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_SECTIONFAILUREEFX, &MakeShipMsg<MShip::MSectionFailureEfxMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIPREPAIR_ADDDAMAGE, &MakeShipMsg<ShipRepair::AddSetDamageMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIPREPAIR_BODYREPAIR, &MakeShipMsg<ShipRepair::BodyRepairMsg>, P::ORIGIN_ROLE0_OWNER},
        {M::MT_SHIPREPAIR_REPAIRPRIORITY, &MakeShipMsg<ShipRepair::RepairPriorityMsg>, P::ORIGIN_ROLE0_OWNER},
        {M::MT_SHIP_LEAKCHEATWATER, &MakeShipMsg<MShip::MLeakManagerCheatWaterMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_ADDTORQUE, &MakeShipMsg<MShip::MShipPhysicsTorqueMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_STARTLANDING, &MakeShipMsg<MShip::MStartLandingCmdMsg>, P::ORIGIN_ROLE0_OWNER},
        {M::MT_SHIP_LANDINGSHIPSLAUNCHED, &MakeShipMsg<MShip::MLandingShipsLaunchedMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_SET_TORPEDOSTOCK, &MakeShipMsg<MShip::MSetTorpedoStockCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_WRECKED, &MakeShipMsg<MShip::MWreckCmdMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_EXPLODETOPARTS, &MakeShipMsg<MShip::MExplodeToPartsMsg>, P::ORIGIN_SERVER},
        {M::MT_SHIP_TORPEDOGENERATE_HACK, &MakeShipMsg<MShip::MTorpedoGenMsg>, P::ORIGIN_NOBODY},
    };
    for (const Entry& e : kEntries)
    {
        M::RegisterFactory(e.type, e.factory);
        P::DeclareOrigin(e.type, e.origin);
    }
    // The exit message's class belongs to the entity base; who may send it is the ship's rule.
    P::DeclareOrigin(M::MT_UNITEXITED, P::ORIGIN_ROLE0_OWNER);
}
