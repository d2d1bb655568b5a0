// The plane across the network: its creation message, the state sync with its per-player
// records, the acknowledgement of received syncs, the command switch and the player command
// time shared between the machines.
#include "MPlane.h"

#include "MPlaneClass.h"
#include "MPlaneMsgs.h"
#include "GGame.h"
#include "GameHelpers.h"
#include "MPlayerInfo.h"
#include "MVehicleMsgs.h"
#include "Tv3DMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// The distance table of the plane's syncs after the first row (every tick up to 0 m).
const MNetEntity::MRangeTick kPlaneSyncBands[] = {
    {400.0f, 4}, {1000.0f, 6}, {1600.0f, 10}, {3000.0f, 15}, {3.4028235e38f, 25}};

// The plane matrix of pitch a, yaw b and roll c at a position.
Orn::cMatrix4x4 PlaneMatrixOf(const float angles[3], const Orn::cVector3& pos)
{
    const float sa = std::sin(angles[0]), ca = std::cos(angles[0]);
    const float sb = std::sin(angles[1]), cb = std::cos(angles[1]);
    const float sc = std::sin(angles[2]), cc = std::cos(angles[2]);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(0, {cb * cc + sb * sa * sc, ca * sc, sa * sc * cb - sb * cc});
    m.SetRow(1, {sb * sa * cc - cb * sc, cc * ca, sa * cc * cb + sc * sb});
    m.SetRow(2, {ca * sb, -sa, ca * cb});
    m.SetRow(3, pos);
    return m;
}
} // namespace

Orn::cMatrix4x4 MPlane::MatrixFromAngles(const float angles[3], const Orn::cVector3& pos)
{
    return PlaneMatrixOf(angles, pos);
}

bool MPlane::DoCmdSwitch(const MNetEntMsg& msg)
{
    if (msg.IsA(MMultiMsg::MT_FAILURE))
    {
        SetFailureCmd(msg);
        return true;
    }
    switch (msg.GetType())
    {
    case MMultiMsg::MT_VEHICLE_SHIPYARD_LAUNCH:
        m_LaunchTimer = static_cast<const MShipYardLaunchCmdMsg&>(msg).mLaunch ? 5.0f : -1.0f;
        return true;
    case MMultiMsg::MT_PLANE_CHANGE_STATE:
        ProceedChangeState(static_cast<const MChangeStateCmdMsg&>(msg));
        return true;
    case MMultiMsg::MT_PLANE_BOMB_TRIGGER:
        BombTrigger();
        return true;
    case MMultiMsg::MT_PLANE_TOUCHDOWN:
        TouchDown();
        return true;
    case MMultiMsg::MT_PLANE_TAKEOFF:
        TakeOff(static_cast<const MTakeOffCmdMsg&>(msg).mAlign);
        return true;
    case MMultiMsg::MT_PLANE_DISAPPEAR:
    {
        // An id that names no entity is no base: nothing happens.
        SEntity* base = SGameEntity::FromId(static_cast<const MDisappearCmdMsg&>(msg).mBaseId);
        if (base == nullptr)
            return true;
        ProceedInside();
        if (m_Squadron != nullptr && s_PlaneLink.squadronPlaneDisappeared != nullptr)
            s_PlaneLink.squadronPlaneDisappeared(m_Squadron, base, this);
        return true;
    }
    case MMultiMsg::MT_PLANE_DEADMEATROT:
        m_Dynamics.mDeadSpin = static_cast<const MDeadMeatRotationCmdMsg&>(msg).mRotation;
        return true;
    case MMultiMsg::MT_PLANE_CONTROLFACTOR:
    {
        const auto& f = static_cast<const MControlFactorCmdMsg&>(msg);
        for (int i = 0; i < 7; ++i)
            m_ControlFactors[i] = f.mFactors[i];
        return true;
    }
    case MMultiMsg::MT_PLANE_HIT:
        DoHitEffect(static_cast<const MPlaneHitCmdMsg&>(msg));
        return true;
    case MMultiMsg::MT_PLANE_PCMDLASTTIME:
    {
        const auto& t = static_cast<const MPlanePlayerLastCommandTimeMsg&>(msg);
        // A client speaks only for its own slot.
        if (msg.mSender != nullptr && s_PlaneLink.senderSlot != nullptr &&
            s_PlaneLink.senderSlot(msg.mSender) != t.mPlayer)
            return true;
        if (t.mPlayer < 0 || t.mPlayer > 7)
            return true;
        SetPlayerLastCommandTime(t.mPlayer, t.mTime);
        return true;
    }
    default:
        return MVehicle::DoCmdSwitch(msg);
    }
}

void MPlane::SetPlayerLastCommandTime(int player, float time)
{
    if (!std::isfinite(time) || player < 0 || player > 7)
        return;
    if (NetworkMode() > 1)
    {
        MPlanePlayerLastCommandTimeMsg msg;
        msg.mEntityId = mId;
        msg.mPlayer = player;
        msg.mTime = time;
        msg.mSendMode = MMsg::SM_GUARANTEED;
        if (s_PlaneLink.sendCmd != nullptr)
            s_PlaneLink.sendCmd(*this, msg, 2);
        else
            SendMsgToServer(msg);
        return;
    }
    if (m_Squadron == nullptr || time == m_PlayerCommandTime)
        return;
    m_PlayerCommandTime = time;
    m_PlayerCommandIndex = player;
    if (m_SquadronIndex != 0 || s_PlaneLink.squadronPlane == nullptr)
        return;
    const int count = s_PlaneLink.squadronPlaneCount != nullptr ? s_PlaneLink.squadronPlaneCount(m_Squadron) : 0;
    for (int i = 1; i < count && i < 5; ++i)
    {
        MPlane* wing = s_PlaneLink.squadronPlane(m_Squadron, i);
        if (wing != nullptr && wing != this && wing->m_Squadron != nullptr && time != wing->m_PlayerCommandTime)
        {
            wing->m_PlayerCommandTime = time;
            wing->m_PlayerCommandIndex = player;
        }
    }
}

void MPlane::ServerSendCreate(MPlayerInfo* player)
{
    const int index = m_Squadron != nullptr && s_PlaneLink.squadronIndexOf != nullptr
                          ? s_PlaneLink.squadronIndexOf(m_Squadron, this)
                          : -1;
    const int classId = m_Class != nullptr ? m_Class->m_ClassId : 0;
    MCreateMsg msg(classId, *this, m_Squadron, index, m_OriginalEquipmentIndex, GetVelocity(), m_LaunchTimer > 0.0f,
                   m_DummyObjectId);
    SendMsgToClient(player, msg);
    if (m_ControlFactors[0] != 1.0f || m_ControlFactors[1] != 1.0f || m_ControlFactors[2] != 1.0f)
    {
        MControlFactorCmdMsg factors;
        factors.mEntityId = mId;
        factors.mSendMode = MMsg::SM_GUARANTEED;
        for (int i = 0; i < 7; ++i)
            factors.mFactors[i] = m_ControlFactors[i];
        SendMsgToClient(player, factors);
    }
}

void MPlane::InitFromCreateMsg(const MCreateMsg& msg)
{
    m_LaunchTimer = msg.mShipYardLaunch ? 5.0f : -1.0f;
    SetVelocity(msg.mVelocity);
    m_UnitCategory = msg.mUnitCategory;
    m_OriginalEquipmentIndex = msg.mEquipment;
    StartInState(static_cast<PlaneStates>(msg.mState & 7));
    if (msg.mSquadronId != 0 && s_PlaneLink.squadronById != nullptr)
    {
        MPlaneSquadron* squadron = s_PlaneLink.squadronById(msg.mSquadronId);
        if (squadron != nullptr && msg.mSquadronIndex >= 0 && msg.mSquadronIndex <= 4)
        {
            m_Squadron = squadron;
            m_SquadronIndex = msg.mSquadronIndex;
            if (s_PlaneLink.squadronAddPlane != nullptr)
                s_PlaneLink.squadronAddPlane(squadron, this, msg.mSquadronIndex);
        }
    }
}

PlaneSyncRecord& MPlane::SyncRecordFor(const void* player)
{
    return m_SyncRecords[player];
}

void MPlane::FillSync(MSyncMsg& m) const
{
    m.mEntityId = mId;
    m.mPlaneId = mId;
    m.mState = static_cast<uint8_t>(m_State);
    m.mLanded = m_PlaneLanded;
    m.mWaterHit = m_Dynamics.GetWaterHit();
    m.mDynamics.WorldVelocity = m_Dynamics.mVelocity;
    m.mDynamics.LocalVelocity = m_Dynamics.mLocalVelocity;
    m.mDynamics.AngularVelocity = m_Dynamics.mOmega;
    m.mDynamics.Turbo = m_Dynamics.mTurbo;
    m.mDynamics.FlightModelFlag = m_Dynamics.mBoost;
    m.mDynamics.WireRope = m_Dynamics.mWireRope;
    const Orn::cVector3 angles = GetRotation(mLocal);
    m.mAngles[0] = angles.x;
    m.mAngles[1] = angles.y;
    m.mAngles[2] = angles.z;
    m.mPos = mLocal.GetTranslation();
    m.mYawInput = m_YawInput;
    m.mPitchInput = m_PitchInput;
    m.mRollInput = m_RollInput;
    m.mPwrInput = m_PwrInput;
    m.mAirBrakeInput = m_AirBrakeInput;
    m.mControlBytes[0] = m_TurboActive ? 1 : 0;
    m.mControlBytes[1] = m_TurboInput ? 1 : 0;
    m.mControlBytes[2] = m_GunFire ? 1 : 0;
}

void MPlane::ServerSendSync(MPlayerData* data)
{
    if (m_State < PLANE_RUNWAY || data == nullptr)
        return;
    const int slot = data->mPlayer != nullptr && s_PlaneLink.senderSlot != nullptr
                         ? s_PlaneLink.senderSlot(data->mPlayer)
                         : 8;
    SyncNeedSend(data, IsRoleOwnerAny(slot), MRangeTick{0.0f, 1}, kPlaneSyncBands,
                 sizeof(kPlaneSyncBands) / sizeof(kPlaneSyncBands[0]));
}

void MPlane::ServerSendPrioritedSync(MPlayerData* data, int range)
{
    if (data == nullptr)
        return;
    const int slot = data->mPlayer != nullptr && s_PlaneLink.senderSlot != nullptr
                         ? s_PlaneLink.senderSlot(data->mPlayer)
                         : 8;
    const bool owner = m_State >= PLANE_RUNWAY && static_cast<int>(mRoleOwner[1]) == slot;
    PlaneSyncRecord& r = SyncRecordFor(data->mPlayer);
    if (range == 0 && owner && r.OwnerCountdown == 0 && r.CompactCountdown == 0 && IsFlying() &&
        !m_Dynamics.GetWaterHit())
    {
        SyncSetSend(data);
        return;
    }
    MSyncMsg m;
    FillSync(m);
    m.mRecord = &r;
    m.mBand = range;
    const int tick = TvExtrapolated::CalcTimeTick;
    const int interval = range <= 0 ? 5 : (m_SquadronIndex != 0 ? 100 : (m_OnMapSyncID == MNetEntity::sOnMapSyncID ? 40 : 80));
    if ((range == 0 && r.LastBand > 0) || tick - r.LastGuaranteedTick > interval)
    {
        m.mGuaranteed = true;
        m.mSendMode = MMsg::SM_GUARANTEED;
        r.LastGuaranteedTick = tick;
    }
    r.LastBand = range;
    if (range != 0 || !owner)
        r.OwnerCountdown = 3;
    else if (r.OwnerCountdown > 0)
        --r.OwnerCountdown;
    m.mShort = range == 0 && owner && r.OwnerCountdown == 0;
    m.mLevel = range <= 1 ? 0 : range <= 3 ? 1 : range <= 5 ? 2 : 3;
    SendMsgToClient(data->mPlayer, m);
    SyncSetSend(data);
}

void MPlane::ClientSendSync(MPlayerData* data)
{
    PlaneSyncRecord& r = SyncRecordFor(data != nullptr ? data->mPlayer : nullptr);
    MSyncMsg m;
    FillSync(m);
    m.mRecord = &r;
    m.mForced = true;
    const int tick = TvExtrapolated::CalcTimeTick;
    if (r.LastBand > 0 || tick - r.LastGuaranteedTick >= 1)
    {
        m.mGuaranteed = true;
        m.mSendMode = MMsg::SM_GUARANTEED;
        r.LastGuaranteedTick = tick;
    }
    r.LastBand = 0;
    r.OwnerCountdown = 3;
    SendMsgToServer(m);
}

void MPlane::ReceiveSync(MNetEntSyncMsg& base)
{
    if (base.GetType() != MMultiMsg::MT_PLANE_SYNC)
        return;
    auto& msg = static_cast<MSyncMsg&>(base);
    const bool server = NetworkMode() == 1;
    const bool outside = m_State >= PLANE_RUNWAY;
    bool reduced = false;
    if (server)
    {
        if (!outside || msg.mState != m_State)
            return;
        m_OwnerSyncSeen = false;
    }
    else if (outside && static_cast<int>(mRoleOwner[1]) == MNetEntity::LocalPlayerIndex() &&
             MNetEntity::LocalPlayerIndex() >= 0)
    {
        reduced = m_OwnerSyncSeen;
        m_OwnerSyncSeen = true;
    }
    else
    {
        m_OwnerSyncSeen = false;
    }
    if (msg.mShort && !m_OwnerSyncSeen)
        return;
    // A state more than the catch-up bound behind cannot be brought forward: dropped.
    const int behind = TvExtrapolated::CalcTimeTick - msg.mTimeTick;
    if (behind > TvExtrapolated::kMaxCalcSteps)
        return;
    if (!server)
        mSyncMsgsReceived.push_back(mId);
    msg.SetLastSyncInfo(this, &SyncRecordFor(msg.mSender));
    if (!server && msg.mWaterHit && GetPlaneClass() != nullptr)
        m_Dynamics.SetWaterHit(true);
    // Where the plane was drawn before the message: the correction that hides the jump starts
    // there. The running correction is put aside.
    const Orn::cVector3 notedPos = ValidateWorld().GetTranslation();
    const Orn::cVector3 notedAngles = GetRotation(ValidateWorld());
    const Orn::cVector3 savedPosRate = m_PosRate;
    const Orn::cVector3 savedAngleRate = m_AngleRate;
    const float savedTime = m_CorrectionTime;
    m_PosRate = m_AngleRate = m_PosOffset = m_AngleOffset = Orn::cVector3{0.0f, 0.0f, 0.0f};
    m_CorrectionTime = 0.0f;
    if (!server)
    {
        ForceLowLevelStateChange(static_cast<PlaneStates>(msg.mState & 7), msg.mLanded);
        if (m_State < PLANE_RUNWAY)
        {
            m_OwnerSyncSeen = false;
            ApplySyncPose(msg, true);
            return;
        }
    }
    if (reduced)
    {
        // The pilot's own machine keeps flying its plane; only its running correction goes on.
        if (savedTime > 0.0f)
        {
            m_PosRate = savedPosRate;
            m_AngleRate = savedAngleRate;
            m_CorrectionTime = savedTime;
            GfxCalcMovement(0.0f);
        }
        return;
    }
    m_ApplyingSync = true;
    m_Resimulating = true;
    ApplySyncPose(msg, !outside);
    if (GetPlaneClass() != nullptr)
    {
        sDynamics d;
        d.velocity = msg.mDynamics.LocalForm ? Orn::cVector3{0.0f, 0.0f, 0.0f} : msg.mDynamics.WorldVelocity;
        d.localVelocity = msg.mDynamics.LocalVelocity;
        d.omega = msg.mDynamics.AngularVelocity;
        d.turbo = msg.mDynamics.Turbo;
        d.boost = msg.mDynamics.FlightModelFlag;
        d.useLocalVelocity = msg.mDynamics.LocalForm;
        d.wireRope = msg.mDynamics.WireRope;
        m_Dynamics.Set(d);
    }
    InvalidateWorld();
    CalcPosParams(0.0f);
    // A late state is brought forward to the current tick, at most the catch-up bound.
    if (behind > 0)
        MakeCalcStep(behind);
    if (IsFlying())
        StartSyncCorrection(notedPos, notedAngles);
    CalcPosParams(0.0f);
    m_Resimulating = false;
    m_ApplyingSync = false;
}

void MPlane::ApplySyncPose(const MSyncMsg& msg, bool setLocal)
{
    const Orn::cMatrix4x4 m = PlaneMatrixOf(msg.mAngles, msg.mPos);
    m_YawInput = msg.mYawInput;
    m_PitchInput = msg.mPitchInput;
    m_RollInput = msg.mRollInput;
    m_PwrInput = msg.mPwrInput;
    m_AirBrakeInput = msg.mAirBrakeInput;
    m_GunFire = msg.mControlBytes[2] != 0;
    m_PendingControls.yaw = msg.mYawInput;
    m_PendingControls.pitch = msg.mPitchInput;
    m_PendingControls.roll = msg.mRollInput;
    m_PendingControls.power = msg.mPwrInput;
    m_PendingControls.airBrake = msg.mAirBrakeInput;
    m_PendingControls.fire = msg.mControlBytes[2];
    m_PreWorld = m;
    m_PreLocal = m;
    mLocal = m;
    (void)setLocal;
    InvalidateWorld();
}

void MPlane::SendSyncMsgsAck()
{
    if (mSyncMsgsReceived.empty())
        return;
    MPlaneSyncAckMsg ack;
    for (size_t i = 0; i < mSyncMsgsReceived.size() && i < static_cast<size_t>(MPlaneSyncAckMsg::kMaxIds); ++i)
        ack.mIds.push_back(static_cast<uint16_t>(mSyncMsgsReceived[i]));
    mSyncMsgsReceived.clear();
    if (s_SendAck != nullptr)
        s_SendAck(ack);
    else if (Game != nullptr)
        Game->m_MultiPlayer.SendMsgToServer(ack);
}

void MPlane::StartSyncCorrection(const Orn::cVector3& drawnPos, const Orn::cVector3& drawnAngles)
{
    // No correction in the first two seconds of a flight, a full second from the third on.
    m_CorrectionTime = std::clamp(m_PlaneFlown - 2.0f, 0.0f, 1.0f);
    if (!(m_CorrectionTime > 0.0f))
        return;
    const Orn::cMatrix4x4& world = ValidateWorld();
    Orn::cVector3 pos = drawnPos - world.GetTranslation();
    // Beyond 100 m the drawn plane jumps.
    if (pos.Dot(pos) > 10000.0f)
        pos = Orn::cVector3{0.0f, 0.0f, 0.0f};
    const Orn::cVector3 now = GetRotation(world);
    const Orn::cVector3 angles{AngleSub(drawnAngles.x, now.x), AngleSub(drawnAngles.y, now.y),
                               AngleSub(drawnAngles.z, now.z)};
    m_PosRate = m_PosOffset = pos;
    m_AngleRate = m_AngleOffset = angles;
}
