#pragma once
// The plane's network messages. Each entity message starts with the entity head (type 8, id
// 12, urgent 1); command messages add the command-handler flag and failure messages the
// failure value (quarter seconds in 8 bits, so at most 63.75 s arrive). Values a receiver
// cannot mean (floats that are not finite, a squadron index outside 0..4, a slot outside 0..7,
// an unknown or non-plane class) refuse the packet while it is read.
//
// Who may send which class to a server: 193 the owner of the plane's steering role (1), 196
// likewise; 204 a client for its own slot only; 194 any client (the server takes no action on
// it); every other class only the server.

#include "MFailureCmdMsg.h"
#include "MNetEntCreateMsg.h"
#include "MPlane.h"

#include "Math/cVector3.h"

#include <cstdint>
#include <vector>

class MPlaneSquadron;

// 99 to 103: the plane failures, each answering its own id and the failure families.
template <MMultiMsg::MsgTypeEnum Id>
class TPlaneFailureMsg : public MFailureCmdMsg
{
public:
    TPlaneFailureMsg()
        : MFailureCmdMsg(Id)
    {
    }
    bool IsA(MsgTypeEnum type) const override { return type == Id || MFailureCmdMsg::IsA(type); }
};

class MExplosionFailureCmdMsg : public TPlaneFailureMsg<MMultiMsg::MT_EXPLOSIONFAILURE>
{
};

class MSplashFailureCmdMsg : public TPlaneFailureMsg<MMultiMsg::MT_SPLASHFAILURE>
{
};

class MEngineFireFailureCmdMsg : public TPlaneFailureMsg<MMultiMsg::MT_ENGINEFIREFAILURE>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int32_t mEngine = 0;  // 0..3
};

class MEnginesLostFailureCmdMsg : public TPlaneFailureMsg<MMultiMsg::MT_ENGINESLOSTFAILURE>
{
};

class MSpinningFailureCmdMsg : public TPlaneFailureMsg<MMultiMsg::MT_SPINNINGFAILURE>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    bool mRight = false;
};

// Command messages of the plane with their own id and the command families.
template <MMultiMsg::MsgTypeEnum Id>
class TPlaneCmdMsg : public MNetEntCmdMsg
{
public:
    TPlaneCmdMsg()
        : MNetEntCmdMsg(Id)
    {
    }
    bool IsA(MsgTypeEnum type) const override { return type == Id || MNetEntCmdMsg::IsA(type); }
};

// 192: the plane part after the common creation fields.
class MPlane::MCreateMsg : public MNetEntCreateMsg
{
public:
    MCreateMsg();
    MCreateMsg(int classId, const MPlane& plane, MPlaneSquadron* squadron, int squadronIndex, int equipment,
               const Orn::cVector3& velocity, bool shipYardLaunch, int dummyObject);

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;
    MNetEntity* ClientReceiveCreate() override;

    uint16_t mSquadronId = 0;
    Orn::cVector3 mVelocity{0.0f, 0.0f, 0.0f};
    int32_t mSquadronIndex = -1;
    int32_t mEquipment = 0;
    uint8_t mUnitCategory = 0;
    uint8_t mState = 0;
    bool mShipYardLaunch = false;
    int32_t mDummyObject = -1;
};

// The flight model's state as the sync carries it.
struct PlaneSyncDynamics
{
    Orn::cVector3 WorldVelocity{0.0f, 0.0f, 0.0f};
    Orn::cVector3 LocalVelocity{0.0f, 0.0f, 0.0f};
    Orn::cVector3 AngularVelocity{0.0f, 0.0f, 0.0f};
    bool FlightModelFlag = false;
    bool Turbo = false;
    bool LocalForm = false;
    float WireRope = 0.0f;
};

// 193: position, attitude, motion and controls of a plane, delta-coded against the record of
// the player it goes to.
class MPlane::MSyncMsg : public MNetEntSyncMsg
{
public:
    // The fourteen delta-coded fields.
    enum Field : int
    {
        F_POWER,
        F_AIRBRAKE,
        F_YAW,
        F_PITCH,
        F_ROLL,
        F_ANGLE_PITCH,
        F_ANGLE_YAW,
        F_ANGLE_ROLL,
        F_LOCALVEL_X,
        F_LOCALVEL_Y,
        F_LOCALVEL_Z,
        F_ANGVEL_X,
        F_ANGVEL_Y,
        F_ANGVEL_Z,
        F_COUNT,
    };

    MSyncMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;
    // Completes a received message from the plane (short form) and the sender's record.
    void SetLastSyncInfo(MPlane* plane, PlaneSyncRecord* record);

    // Sending works on the record; `mutable` because Send is const in the message family.
    mutable PlaneSyncRecord* mRecord = nullptr;
    float mAngles[3] = {0.0f, 0.0f, 0.0f};  // pitch, yaw, roll
    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
    float mYawInput = 0.0f;
    float mPitchInput = 0.0f;
    float mRollInput = 0.0f;
    float mPwrInput = 1.0f;
    float mAirBrakeInput = 0.0f;
    uint8_t mControlBytes[3] = {0, 0, 0};
    PlaneSyncDynamics mDynamics;
    uint8_t mState = 0;
    int32_t mBand = 0;
    int32_t mLevel = 0;
    uint16_t mPlaneId = 0;
    bool mForced = false;
    bool mGuaranteed = false;
    bool mShort = false;
    bool mLanded = false;
    bool mWaterHit = false;
    mutable bool mCompact = false;
    bool mPresent[F_COUNT] = {};
    // The plane globals' "MaxWireRope"; the scale of the wire-rope value.
    static float sMaxWireRope;
};

// 194: the ids of the planes whose syncs a client accepted; at most 127 travel.
class MPlane::MPlaneSyncAckMsg : public MShortMsg
{
public:
    static constexpr int kMaxIds = 127;
    MPlaneSyncAckMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    std::vector<uint16_t> mIds;
};

// 195: the sender's state and the requested one.
class MPlane::MChangeStateCmdMsg : public TPlaneCmdMsg<MMultiMsg::MT_PLANE_CHANGE_STATE>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint8_t mFrom = 0;
    uint8_t mTo = 0;
};

// 196: the player's bomb release.
class MPlane::MBombTriggerCmdMsg : public TPlaneCmdMsg<MMultiMsg::MT_PLANE_BOMB_TRIGGER>
{
};

// 197: touch-down.
class MPlane::MTouchDownCmdMsg : public TPlaneCmdMsg<MMultiMsg::MT_PLANE_TOUCHDOWN>
{
};

// 198: lift-off; the flag aligns the velocity (a catapult launch).
class MPlane::MTakeOffCmdMsg : public TPlaneCmdMsg<MMultiMsg::MT_PLANE_TAKEOFF>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    bool mAlign = false;
};

// 199: the plane went into its base; the base entity's id.
class MPlane::MDisappearCmdMsg : public TPlaneCmdMsg<MMultiMsg::MT_PLANE_DISAPPEAR>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint16_t mBaseId = 0;
};

// 200: the crash rotation of a dying plane.
class MPlane::MDeadMeatRotationCmdMsg : public TPlaneCmdMsg<MMultiMsg::MT_PLANE_DEADMEATROT>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    Orn::cVector3 mRotation{0.0f, 0.0f, 0.0f};
};

// 201: the control factors; only roll, pitch and power travel, the engines arrive as 1.
class MPlane::MControlFactorCmdMsg : public TPlaneCmdMsg<MMultiMsg::MT_PLANE_CONTROLFACTOR>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    float mFactors[7] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

// 202: the plane struck something: the collision result, where and how fast.
class MPlane::MPlaneHitCmdMsg : public TPlaneCmdMsg<MMultiMsg::MT_PLANE_HIT>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    int32_t mKind = 0;
    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
    Orn::cVector3 mDir{0.0f, 0.0f, 0.0f};
};

// 204: when a player last ordered the plane's squadron.
class MPlane::MPlanePlayerLastCommandTimeMsg : public TPlaneCmdMsg<MMultiMsg::MT_PLANE_PCMDLASTTIME>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int32_t mPlayer = -1;
    float mTime = 0.0f;
};

void RegisterPlaneMsgs();
