#pragma once
// The ship's network messages. Each starts with the entity head (type 8, id 12, urgent 1);
// command messages add the command-handler flag and failure messages the failure value. Floats
// that are not finite, counts beyond what a receiver holds and values a peer cannot mean (a
// negative explosion damage, an unknown ship type) refuse the packet while it is read, so no
// received message reaches the ship with them.
//
// Who may send which class to a server: 142 the owner of the steering role (1); 80, 111 and
// 148 the owner of the command role (0); 157 nobody (it is never read from the network); every
// other class only the server.

#include "MFailureCmdMsg.h"
#include "MNetEntCreateMsg.h"
#include "ShipRepair.h"
#include "MShipGameUnit.h"
#include "mship.h"

#include "Math/cVector3.h"

#include <cstdint>
#include <memory>

// 106: an explosion inside a damage section.
class MShip::MSetExplosionFailureMsg : public MFailureCmdMsg
{
public:
    MSetExplosionFailureMsg();
    MSetExplosionFailureMsg(int category, int index, float spare, float damage, int effectId);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    int32_t mCategory = 0;
    int32_t mIndex = 0;
    float mSpare = 0.0f;
    float mDamage = 0.0f;
    int32_t mEffectId = 0;
};

// 107 to 110: the jams set and cleared; nothing but the failure head.
template <MMultiMsg::MsgTypeEnum Id>
class TShipFailureMsg : public MFailureCmdMsg
{
public:
    TShipFailureMsg()
        : MFailureCmdMsg(Id)
    {
    }
    bool IsA(MsgTypeEnum type) const override { return type == Id || MFailureCmdMsg::IsA(type); }
};

class MShip::MSetSteeringJamFailureMsg : public TShipFailureMsg<MMultiMsg::MT_SHIP_SET_STEERINGJAMFAILURE>
{
};
class MShip::MSetEngineJamFailureMsg : public TShipFailureMsg<MMultiMsg::MT_SHIP_SET_ENGINEJAMFAILURE>
{
};
class MShip::MClearSteeringJamFailureMsg : public TShipFailureMsg<MMultiMsg::MT_SHIP_CLEAR_STEERINGJAMFAILURE>
{
};
class MShip::MClearEngineJamFailureMsg : public TShipFailureMsg<MMultiMsg::MT_SHIP_CLEAR_ENGINEJAMFAILURE>
{
};

// Command messages of the ship with their own id and the command families.
template <MMultiMsg::MsgTypeEnum Id>
class TShipCmdMsg : public MNetEntCmdMsg
{
public:
    TShipCmdMsg()
        : MNetEntCmdMsg(Id)
    {
    }
    bool IsA(MsgTypeEnum type) const override { return type == Id || MNetEntCmdMsg::IsA(type); }
};

// Plain entity messages of the ship with their own id and the entity family.
template <MMultiMsg::MsgTypeEnum Id>
class TShipEntMsg : public MNetEntMsg
{
public:
    TShipEntMsg()
        : MNetEntMsg(Id)
    {
    }
    bool IsA(MsgTypeEnum type) const override { return type == Id || MNetEntMsg::IsA(type); }
};

// 111: the six repair team counts, 4 bits each (a team count may exceed 3).
class MShip::MRepairSettingsCmdMsg : public TShipCmdMsg<MMultiMsg::MT_SHIP_REPAIR_SETTINGS>
{
public:
    static constexpr int kCountBits = 4;
    MRepairSettingsCmdMsg() = default;
    explicit MRepairSettingsCmdMsg(const int (&teams)[RC_COUNT]);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int mTeams[RC_COUNT] = {};
};

// 112: a kamikaze ship's contact with the addressed ship.
class MShip::MKamikazeDetonateMsg : public TShipEntMsg<MMultiMsg::MT_SHIP_KAMIKAZE_DETONATE>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint16_t mOtherId = 0;
    // Contact point minus the addressed ship's world position.
    Orn::cVector3 mRelPos{0.0f, 0.0f, 0.0f};
};

// 138: a ship made on a client.
class MShip::MCreateMsg : public MNetEntCreateMsg
{
public:
    // Dummy object ids travel in 8 bits.
    static constexpr int kNoDummy = -1;

    MCreateMsg();
    MCreateMsg(int classId, const MShip& ship, MsgTypeEnum type = MT_SHIP_CREATE);

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;
    MNetEntity* ClientReceiveCreate() override;

    std::unique_ptr<MShipGameUnitCreateMsg> mUnit;
    MRepairZoneEntity::MCreateMsg mRepairZone;
    bool mShipYardLaunch = false;
    int mDiveLevel = 0;
    int mCamoColor = 0;
    int mDummyObjectId = kNoDummy;
};

// 140: position, motion and applied controls of a ship, quantised.
class MShip::MSyncMsg : public MNetEntSyncMsg
{
public:
    static constexpr float kPosRange = 24000.0f;
    static constexpr int kPosBits = 22;
    static constexpr float kHeadingRange = 3.1415927f;
    static constexpr int kHeadingBits = 16;
    static constexpr float kYawRateRange = 1.5f;
    static constexpr int kYawRateBits = 10;
    static constexpr float kVelocityRange = 50.0f;
    static constexpr int kVelocityBits = 12;
    static constexpr float kControlRange = 2.0f;
    static constexpr int kControlBits = 10;

    MSyncMsg();
    explicit MSyncMsg(const MShip& ship);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    float mPosX = 0.0f;
    float mPosZ = 0.0f;
    float mHeading = 0.0f;
    float mYawRate = 0.0f;
    float mVelX = 0.0f;
    float mVelZ = 0.0f;
    float mThrust = 0.0f;
    float mSteer = 0.0f;
    bool mBoost = false;
    bool mHit = true;
    bool mIslandCollision = true;
};

// The fast record of one turning gun inside a guns sync: with data, four angles each with a
// changed flag (12 bits, 8 at low precision) and a 2-bit signed state.
struct ShipGunSyncRecord
{
    static constexpr int kAngles = 4;
    static constexpr float kAngleRange = 3.1415927f;

    void Send(OutputBuffer& out) const;
    void Receive(InputBuffer& in);

    bool mLowPrecision = false;
    bool mHasData = false;
    bool mChanged[kAngles] = {};
    float mAngles[kAngles] = {};
    int mState = 0;
};

// 141: the ship's turning guns, in gun-list order.
class MShip::MGunsSyncMsg : public MNetEntSyncMsg
{
public:
    // What a receiver holds; a sender never writes more.
    static constexpr int kMaxRecords = 100;
    // Bits after the two flags at which sending (low precision) and receiving stop.
    static constexpr size_t kSendStopBits = 3600;
    static constexpr size_t kReceiveStopBits = 3800;

    MGunsSyncMsg();
    // Fills the records from the ship's turning guns.
    MGunsSyncMsg(const MShip& ship, bool hasData, bool lowPrecision);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    int mCount = 0;
    bool mLowPrecision = false;
    bool mHasData = false;
    ShipGunSyncRecord mRecords[kMaxRecords];
};

// 142: the steering a client's player gives.
class MShip::MHelmsManControlMsg : public MNetEntControlMsg
{
public:
    MHelmsManControlMsg();
    MHelmsManControlMsg(float thrust, float steer, bool boost);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    float mThrust = 0.0f;
    float mSteer = 0.0f;
    bool mBoost = false;
};

// 143: the side on which another ship avoids the addressed one.
class MShip::MNearbyShipAvoidMsg : public TShipEntMsg<MMultiMsg::MT_SHIP_AVOIDSIDE>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint16_t mOtherId = 0;
    int mSide = 0;  // 3 bits signed
};

// 144: a new leak; the amount travels in whole tens, at most 63.
class MShip::MShipLeakMsg : public TShipEntMsg<MMultiMsg::MT_SHIP_LEAK>
{
public:
    static constexpr unsigned int kMaxTens = 63;
    MShipLeakMsg() = default;
    MShipLeakMsg(float amount, const Orn::cVector3& local);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    unsigned int mTens = 0;
    Orn::cVector3 mLocalPos{0.0f, 0.0f, 0.0f};
};

// 153: a breakable part is blown off, on every machine.
class MShip::MExplodeOnePartMsg : public TShipCmdMsg<MMultiMsg::MT_SHIP_EXPLODEONEPART>
{
public:
    static constexpr unsigned int kMaxPart = 19;
    MExplodeOnePartMsg() = default;
    explicit MExplodeOnePartMsg(unsigned int part)
        : mPartIndex(part)
    {
    }
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    unsigned int mPartIndex = 0;
};

// 155: a damage category's failure effect on or off, on every machine.
class MShip::MSectionFailureEfxMsg : public TShipCmdMsg<MMultiMsg::MT_SHIP_SECTIONFAILUREEFX>
{
public:
    MSectionFailureEfxMsg() = default;
    MSectionFailureEfxMsg(int category, int index, bool on);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int mCategory = 0;
    int mIndex = 0;
    bool mOn = false;
};

// 158: fire (kind 0) or leak (kind 1) seconds, added or set.
class ShipRepair::AddSetDamageMsg : public TShipEntMsg<MMultiMsg::MT_SHIPREPAIR_ADDDAMAGE>
{
public:
    enum Kind { KIND_FIRE = 0, KIND_LEAK = 1 };
    AddSetDamageMsg() = default;
    AddSetDamageMsg(int kind, float amount, bool add);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int mKind = KIND_FIRE;
    float mAmount = 0.0f;
    bool mAdd = true;
};

// 159: hull repair on or off.
class ShipRepair::BodyRepairMsg : public TShipEntMsg<MMultiMsg::MT_SHIPREPAIR_BODYREPAIR>
{
public:
    BodyRepairMsg() = default;
    explicit BodyRepairMsg(bool on)
        : mOn(on)
    {
    }
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    bool mOn = true;
};

// 160: the crews' priority, 0 to 4.
class ShipRepair::RepairPriorityMsg : public TShipEntMsg<MMultiMsg::MT_SHIPREPAIR_REPAIRPRIORITY>
{
public:
    RepairPriorityMsg() = default;
    explicit RepairPriorityMsg(int priority)
        : mPriority(priority)
    {
    }
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int mPriority = 0;
};

// 146: the sinking leaks of a dead ship, one raw float per section.
class MShip::MShipSinkMsg : public TShipEntMsg<MMultiMsg::MT_SHIP_SINK>
{
public:
    static constexpr int kMaxValues = 50;
    MShipSinkMsg() = default;
    MShipSinkMsg(int count, const float* values);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int mCount = 0;
    float mValues[kMaxValues] = {};
};

class MShip::MLeakManagerCheatWaterMsg : public TShipEntMsg<MMultiMsg::MT_SHIP_LEAKCHEATWATER>
{
};

// 147: a torque on the hull.
class MShip::MShipPhysicsTorqueMsg : public TShipEntMsg<MMultiMsg::MT_SHIP_ADDTORQUE>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    Orn::cVector3 mTorque{0.0f, 0.0f, 0.0f};
};

class MShip::MStartLandingCmdMsg : public TShipCmdMsg<MMultiMsg::MT_SHIP_STARTLANDING>
{
};

// 149: the landing cool-down, bit for bit.
class MShip::MLandingShipsLaunchedMsg : public TShipEntMsg<MMultiMsg::MT_SHIP_LANDINGSHIPSLAUNCHED>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    float mCoolDown = 0.0f;
};

// 150: the torpedo stock (negative: unlimited).
class MShip::MSetTorpedoStockCmdMsg : public TShipCmdMsg<MMultiMsg::MT_SHIP_SET_TORPEDOSTOCK>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int32_t mStock = 0;
};

class MShip::MWreckCmdMsg : public TShipCmdMsg<MMultiMsg::MT_SHIP_WRECKED>
{
};

class MShip::MExplodeToPartsMsg : public TShipCmdMsg<MMultiMsg::MT_SHIP_EXPLODETOPARTS>
{
};

// 157: a torpedo made at a point and heading. Built and applied on one machine only.
class MShip::MTorpedoGenMsg : public TShipEntMsg<MMultiMsg::MT_SHIP_TORPEDOGENERATE_HACK>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
    float mHeading = 0.0f;
    int mValue = 0;  // 2 bits signed
};

// Registers the ship's classes in the message table and declares who may send them.
void RegisterShipMsgs();
