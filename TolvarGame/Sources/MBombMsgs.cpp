#include "MBombMsgs.h"

#include "MBombClass.h"
#include "MBombPlatformMsgs.h"
#include "MMultiPlayer.h"
#include "MsgFloatFields.h"
#include "SGameEntity.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <algorithm>

Orn::cVector3 ClampToWorldBox(const Orn::cVector3& p)
{
    using C = MBomb::MCreateMsg;
    return Orn::cVector3{std::clamp(p.x, -C::kWorldXZ, C::kWorldXZ), std::clamp(p.y, -C::kWorldY, C::kWorldY),
                         std::clamp(p.z, -C::kWorldXZ, C::kWorldXZ)};
}

// ---- 182 ----------------------------------------------------------------------------------

MBomb::MCreateMsg::MCreateMsg()
    : MCreateMsg(MT_BOMB_CREATE)
{
}

MBomb::MCreateMsg::MCreateMsg(MsgTypeEnum type)
    : MNetEntCreateMsg(type)
{
    mSendMode = SM_GUARANTEED;
}

MBomb::MCreateMsg::MCreateMsg(MsgTypeEnum type, const MBomb& bomb)
    : MNetEntCreateMsg(type, bomb.bulletClass != nullptr ? bomb.bulletClass->Id : 0, bomb, false)
    , mVelocity(bomb.velocity)
    , mFlying(bomb.m_Flying)
    , mOwnerId(bomb.CollOwnerWireId())
{
    mSendMode = SM_GUARANTEED;
}

void MBomb::MCreateMsg::Send(OutputBuffer& out) const
{
    MNetEntCreateMsg::Send(out);
    WriteWholeVector(out, mVelocity);
    out.WriteBool(mFlying);
    out.WriteMUID(mOwnerId, kOwnerBits);
}

void MBomb::MCreateMsg::Receive(InputBuffer& in)
{
    MNetEntCreateMsg::Receive(in);
    mVelocity = ReadWholeVector(in);
    in.ReadBool(&mFlying);
    in.ReadMUID(&mOwnerId, kOwnerBits);
}

bool MBomb::MCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == mType || MNetEntCreateMsg::IsA(type);
}

bool MBomb::MCreateMsg::AcceptsType(const MBulletClass& type) const
{
    // The kinds with creation messages of their own never come as a plain 182.
    return type.IsA(ET_BOMB) && !type.IsA(ET_TORPEDO) && !type.IsA(ET_DEPTHCHARGE) && !type.IsA(ET_PARATROOPER);
}

void MBomb::MCreateMsg::ClientReceiveCreateSpec(MBomb*)
{
}

MNetEntity* MBomb::MCreateMsg::ClientReceiveCreate()
{
    const Orn::tRefPtr<MBulletClass> type = MBulletClass::Get(mClassId);
    if (type.Get() == nullptr || !AcceptsType(*type))
    {
        Orn::cLua::Log("bomb create %u: type %u is not of this message's kind, dropped", unsigned(mNetId),
                       unsigned(mClassId));
        return nullptr;
    }
    const Orn::cVector3 pos = ClampToWorldBox(Orn::cVector3{mPos[0], mPos[1], mPos[2]});
    Orn::cMatrix4x4 m = GetLocalMatrix();
    m.SetRow(3, pos);
    MBulletBase* part = type->Generate(mNetId, mParty, pos, m.GetRow(2), false, false, nullptr);
    auto* bomb = part != nullptr ? dynamic_cast<MBomb*>(part) : nullptr;
    if (bomb == nullptr)
        return nullptr;
    bomb->mRace = mRace;
    bomb->mLocal = m;
    bomb->InvalidateWorld();
    bomb->velocity = mVelocity;
    bomb->m_Flying = mFlying;
    if (SGameEntity* owner = mOwnerId != 0 ? SGameEntity::FromId(mOwnerId) : nullptr)
        bomb->SetBBOwner(owner);
    ClientReceiveCreateSpec(bomb);
    bomb->m_TickStart = bomb->ValidateWorld();
    bomb->ActualizePrePhase();
    bomb->CatchUp(mTimeTick - TvExtrapolated::CalcTimeTick, true);
    return bomb;
}

// ---- 183 ----------------------------------------------------------------------------------

MDepthCharge::MDCCreateMsg::MDCCreateMsg()
    : MBomb::MCreateMsg(MT_DEPTHCHARGE_CREATE)
{
}

MDepthCharge::MDCCreateMsg::MDCCreateMsg(const MDepthCharge& charge)
    : MBomb::MCreateMsg(MT_DEPTHCHARGE_CREATE, charge)
    , mDragVert(charge.m_DragVert)
    , mDiveDepth(charge.m_DiveDepth)
{
}

void MDepthCharge::MDCCreateMsg::Send(OutputBuffer& out) const
{
    MBomb::MCreateMsg::Send(out);
    WriteWholeFloat(out, mDragVert);
    WriteWholeFloat(out, mDiveDepth);
}

void MDepthCharge::MDCCreateMsg::Receive(InputBuffer& in)
{
    MBomb::MCreateMsg::Receive(in);
    mDragVert = ReadWholeFloat(in);
    mDiveDepth = ReadWholeFloat(in);
}

bool MDepthCharge::MDCCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_DEPTHCHARGE_CREATE || MNetEntCreateMsg::IsA(type);
}

bool MDepthCharge::MDCCreateMsg::AcceptsType(const MBulletClass& type) const
{
    return type.IsA(ET_DEPTHCHARGE);
}

void MDepthCharge::MDCCreateMsg::ClientReceiveCreateSpec(MBomb* bomb)
{
    auto* charge = static_cast<MDepthCharge*>(bomb);
    charge->m_DragVert = mDragVert;
    charge->m_DiveDepth = mDiveDepth;
}

// ---- 184 ----------------------------------------------------------------------------------

MTorpedo::MTCreateMsg::MTCreateMsg()
    : MBomb::MCreateMsg(MT_TORPEDO_CREATE)
{
}

MTorpedo::MTCreateMsg::MTCreateMsg(const MTorpedo& torpedo)
    : MBomb::MCreateMsg(MT_TORPEDO_CREATE, torpedo)
    , mHeading(torpedo.m_Heading)
    , mSwimDepth(torpedo.m_SwimDepth)
    , mLinkId(torpedo.m_LaunchLink.Get() != nullptr ? torpedo.m_LaunchLink.Get()->mId : 0)
{
}

void MTorpedo::MTCreateMsg::Send(OutputBuffer& out) const
{
    MBomb::MCreateMsg::Send(out);
    WriteWholeFloat(out, mHeading);
    out.WriteFloat(mSwimDepth, false, true, kDepthRange, kDepthBits);
    out.WriteMUID(SGameEntity::WireId(mLinkId), 12);
}

void MTorpedo::MTCreateMsg::Receive(InputBuffer& in)
{
    MBomb::MCreateMsg::Receive(in);
    mHeading = ReadWholeFloat(in);
    in.ReadFloat(&mSwimDepth, false, true, kDepthRange, kDepthBits);
    in.ReadMUID(&mLinkId, 12);
}

bool MTorpedo::MTCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_TORPEDO_CREATE || MNetEntCreateMsg::IsA(type);
}

bool MTorpedo::MTCreateMsg::AcceptsType(const MBulletClass& type) const
{
    return type.IsA(ET_TORPEDO);
}

void MTorpedo::MTCreateMsg::ClientReceiveCreateSpec(MBomb* bomb)
{
    auto* torpedo = static_cast<MTorpedo*>(bomb);
    torpedo->m_Heading = mHeading;
    torpedo->m_LaunchLink = mLinkId != 0 ? dynamic_cast<MNetEntity*>(SGameEntity::FromId(mLinkId)) : nullptr;
}

// ---- 185, 113 -----------------------------------------------------------------------------

MParatrooper::MPTCreateMsg::MPTCreateMsg()
    : MBomb::MCreateMsg(MT_PARATROOPER_CREATE)
{
}

MParatrooper::MPTCreateMsg::MPTCreateMsg(const MParatrooper& paratrooper)
    : MBomb::MCreateMsg(MT_PARATROOPER_CREATE, paratrooper)
    , mLandingPos(paratrooper.m_LandingPos)
{
}

void MParatrooper::MPTCreateMsg::Send(OutputBuffer& out) const
{
    MBomb::MCreateMsg::Send(out);
    WriteWholeVector(out, mLandingPos);
}

void MParatrooper::MPTCreateMsg::Receive(InputBuffer& in)
{
    MBomb::MCreateMsg::Receive(in);
    mLandingPos = ReadWholeVector(in);
}

bool MParatrooper::MPTCreateMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_PARATROOPER_CREATE || type == MT_BOMB_CREATE || MNetEntCreateMsg::IsA(type);
}

bool MParatrooper::MPTCreateMsg::AcceptsType(const MBulletClass& type) const
{
    return type.IsA(ET_PARATROOPER);
}

void MParatrooper::MPTCreateMsg::ClientReceiveCreateSpec(MBomb* bomb)
{
    static_cast<MParatrooper*>(bomb)->SetIdealLandPosition(mLandingPos);
}

MParatrooper::MPTLandingPosMsg::MPTLandingPosMsg()
{
    mSendMode = SM_GUARANTEED;
    mCmdHandler = false;
}

MParatrooper::MPTLandingPosMsg::MPTLandingPosMsg(const Orn::cVector3& pos)
    : MPTLandingPosMsg()
{
    mPos = pos;
}

void MParatrooper::MPTLandingPosMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    WriteWholeVector(out, mPos);
}

void MParatrooper::MPTLandingPosMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    mPos = ReadWholeVector(in);
}

// ---- 186 ----------------------------------------------------------------------------------

MBomb::KillBulletMsg::KillBulletMsg()
    : MNetEntMsg(MT_KILL_BULLET)
{
    mSendMode = SM_GUARANTEED;
}

MBomb::KillBulletMsg::KillBulletMsg(int event, int underWater, const Orn::cVector3& pos, const Orn::cVector3& dir)
    : KillBulletMsg()
{
    mEvent = event;
    mUnderWater = underWater;
    mPos = pos;
    mDir = dir;
}

void MBomb::KillBulletMsg::Send(OutputBuffer& out) const
{
    MNetEntMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(std::clamp(mEvent, 0, 7)), 3);
    out.WriteUInt(static_cast<unsigned int>(std::clamp(mUnderWater, 0, 3)), 2);
    const float pos[3] = {mPos.x, mPos.y, mPos.z};
    out.WriteFloatArray(pos, 3, false, true, kPosRange, kPosBits);
    const float dir[3] = {mDir.x, mDir.y, mDir.z};
    out.WriteFloatArray(dir, 3, false, true, kDirRange, kDirBits);
}

void MBomb::KillBulletMsg::Receive(InputBuffer& in)
{
    MNetEntMsg::Receive(in);
    unsigned int v = 0;
    in.ReadUInt(&v, 3);
    mEvent = static_cast<int>(v);
    in.ReadUInt(&v, 2);
    mUnderWater = static_cast<int>(v);
    float pos[3] = {};
    in.ReadFloatArray(pos, 3, false, true, kPosRange, kPosBits);
    mPos = Orn::cVector3{pos[0], pos[1], pos[2]};
    float dir[3] = {};
    in.ReadFloatArray(dir, 3, false, true, kDirRange, kDirBits);
    mDir = Orn::cVector3{dir[0], dir[1], dir[2]};
}

bool MBomb::KillBulletMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_KILL_BULLET || MNetEntMsg::IsA(type);
}

// ---- registration -------------------------------------------------------------------------

namespace
{

template <class M>
MMultiMsg* MakeOrdnanceMsg(MMultiMsg::MsgTypeEnum)
{
    return new M();
}

} // namespace

void RegisterOrdnanceMsgs()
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
        {M::MT_WATERMINE_ARM, &MakeOrdnanceMsg<MWaterMine::DoArmMsg>, P::ORIGIN_SERVER},
        {M::MT_BOMB_CREATE, &MakeOrdnanceMsg<MBomb::MCreateMsg>, P::ORIGIN_SERVER},
        {M::MT_DEPTHCHARGE_CREATE, &MakeOrdnanceMsg<MDepthCharge::MDCCreateMsg>, P::ORIGIN_SERVER},
        {M::MT_PARATROOPER_LANDINGPOS, &MakeOrdnanceMsg<MParatrooper::MPTLandingPosMsg>, P::ORIGIN_SERVER},
        {M::MT_PARATROOPER_CREATE, &MakeOrdnanceMsg<MParatrooper::MPTCreateMsg>, P::ORIGIN_SERVER},
        {M::MT_TORPEDO_CREATE, &MakeOrdnanceMsg<MTorpedo::MTCreateMsg>, P::ORIGIN_SERVER},
        {M::MT_KILL_BULLET, &MakeOrdnanceMsg<MBomb::KillBulletMsg>, P::ORIGIN_SERVER},
        {M::MT_BOMBPLATFORM_FIRE, &MakeOrdnanceMsg<MBombPlatform::MFireMsg>, P::ORIGIN_SERVER},
        {M::MT_BOMBPLATFORM_RELOAD, &MakeOrdnanceMsg<MBombPlatform::MReloadMsg>, P::ORIGIN_SERVER},
        {M::MT_MULTIBOMBPLATFORM_GENERATE, &MakeOrdnanceMsg<MMultipleBombPlatform::MGenerateRealBombMsg>,
         P::ORIGIN_OWNER},
    };
    for (const Entry& e : kEntries)
    {
        M::RegisterFactory(e.type, e.factory);
        P::DeclareOrigin(e.type, e.origin);
    }
}
