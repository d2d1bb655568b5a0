#pragma once
// The messages of the base unit: the inferior failure (125, 126), party (127) and race (128),
// shipyard and carried-unit launches (122, 123, 124) and the gun control of a player manning a
// role (121). Relocation (151) and the failure family (98) have files of their own.
//
// Every one begins with the entity header (type, 12-bit id, urgent flag); command messages add
// the command-handler flag. Values a receiver cannot use fail the read, which drops the rest of
// the packet: a party above 2, a race the race table does not hold, a float that is not finite.
// Ids of local entities (4096 and up) never enter a 12-bit field: they go out as "none".

#include "MFailureCmdMsg.h"
#include "MNetEntMsg.h"
#include "MNetEntityMsgs.h"
#include "MVehicle.h"

#include "Math/cVector3.h"

#include <cstdint>

// 125: the unit fails with its command building.
class MVehicle::MSetInferiorFailureMsg : public MFailureCmdMsg
{
public:
    MSetInferiorFailureMsg()
        : MFailureCmdMsg(MT_VEHICLE_SET_INFERIORFAILURE)
    {
    }
};

// 126: the failure ends.
class MVehicle::MClearInferiorFailureMsg : public MFailureCmdMsg
{
public:
    MClearInferiorFailureMsg()
        : MFailureCmdMsg(MT_VEHICLE_CLEAR_INFERIORFAILURE)
    {
    }
};

// 122: a ship starts (true) or ends its launch from a shipyard; a plane its take-off timer.
class MVehicle::MShipYardLaunchCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_VEHICLE_SHIPYARD_LAUNCH>
{
public:
    MShipYardLaunchCmdMsg() = default;
    explicit MShipYardLaunchCmdMsg(bool launch);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    bool mLaunch = false;
};

// 123: a ship is asked to launch a carried unit at an angle.
class MVehicle::MCarriedUnitLaunchCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_VEHICLE_UNIT_LAUNCH>
{
public:
    MCarriedUnitLaunchCmdMsg() = default;
    explicit MCarriedUnitLaunchCmdMsg(float parameter);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    float mParameter = 0.0f;
};

// 124: a unit the addressed unit launched, by its networked id (0: none).
class MVehicle::MAddLaunchedUnitCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_VEHICLE_ADD_LAUNCHED>
{
public:
    MAddLaunchedUnitCmdMsg() = default;
    explicit MAddLaunchedUnitCmdMsg(uint16_t unitId);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint16_t mUnitId = 0;
};

// 127: the unit's party (0..2).
class MVehicle::MSetPartyMsg : public MNetEntMsg
{
public:
    MSetPartyMsg();
    explicit MSetPartyMsg(int party);
    bool IsA(MsgTypeEnum type) const override;
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int mParty = 0;
};

// 128: the unit's race, one the race table holds.
class MVehicle::MSetRaceMsg : public MNetEntMsg
{
public:
    MSetRaceMsg();
    explicit MSetRaceMsg(int race);
    bool IsA(MsgTypeEnum type) const override;
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int mRace = 0;
};

// 121: a player's aim and fire for the guns of one role. Travels on the unguaranteed channel;
// heading and pitch in 18 bits over +-6.3 rad (about 48 microradians a step), the aim point
// whole. Pitch is held within +-1.57 from construction on.
class MVehicle::MGunControlMsg : public MNetEntControlMsg
{
public:
    static constexpr float kMaxPitch = 1.57f;
    static constexpr float kAngleRange = 6.3f;
    static constexpr int kAngleBits = 18;

    MGunControlMsg();
    MGunControlMsg(unsigned int roleState, const Orn::cVector3& aimPoint, float heading, float pitch,
                   bool fireHeld, bool firePressed, bool hasTarget, unsigned short targetId);
    bool IsA(MsgTypeEnum type) const override;
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint32_t mRoleState = 0;  // 3 bits
    Orn::cVector3 mAimPoint{0.0f, 0.0f, 0.0f};
    float mHeading = 0.0f;
    float mPitch = 0.0f;
    bool mFireHeld = false;
    bool mFirePressed = false;
    bool mHasTarget = false;
    uint16_t mTargetId = 0;
};

// Registers 121 to 128 with the message factory.
void RegisterVehicleMsgs();
