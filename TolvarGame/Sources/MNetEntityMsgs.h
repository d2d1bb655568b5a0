#pragma once
// The command messages of networked entities that the entity base itself sends and handles.
// Every one is a command message (entity header, command-handler flag, then its own fields) on
// the guaranteed channel, and answers IsA for its own id, 73 and 70 only.

#include "CmdTarget.h"
#include "MNetEntMsg.h"
#include "MNetEntity.h"

#include "System/OrnString.h"

#include <cstdint>
#include <vector>

class MCommand;
class MFormation;

// Shared by the classes below: IsA answers the class's id and the command families.
template <MMultiMsg::MsgTypeEnum Id>
class TNetEntCmdMsg : public MNetEntCmdMsg
{
public:
    static constexpr MsgTypeEnum kType = Id;
    TNetEntCmdMsg()
        : MNetEntCmdMsg(Id)
    {
    }
    bool IsA(MsgTypeEnum type) const override { return type == Id || MNetEntCmdMsg::IsA(type); }
};

// 75: a player takes or gives up roles, or (owner change) becomes the unit's owner.
class MRoleOwnerCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_ROLEOWNER>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    bool mOwnerChange = false;
    uint32_t mPlayer = 0;       // 6 bits on the wire; 0..9 accepted
    uint32_t mRoleMask = 0;     // 9 bits, bit i role slot i; absent with an owner change
    uint32_t mTake = 0;         // 1 take, 0 give up
    bool mSetAvailable = false;
};

// 76: roles become open to a player.
class MRoleAvailableCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_ROLEAVAILABLE>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint32_t mRoleMask = 0;
    uint32_t mPlayer = 0;
};

// 78: the dead-meat phase, with the kill reason.
class MDeadMeatCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_DEADMEAT>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    bool mDeadMeat = false;
    uint32_t mKillReason = 0;  // 4 bits
};

// 79: destruction, with the kill reason.
class MDestroyCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_DESTROY>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint32_t mKillReason = 0;  // 4 bits
};

// 80: a ship leaves the map through a party's border zone.
class MExitedCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_UNITEXITED>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int32_t mParty = 0;  // 4 bits signed
};

// 81: the unit is being sold; the message's tick times the sale.
class MEntitySoldCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_UNITSOLD>
{
};

class MNetEntity::MActivateMsg : public TNetEntCmdMsg<MMultiMsg::MT_ACTIVATE>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    bool mActivate = false;
};

// 83: the unit changes hands to a slot.
class MNetEntity::MGiveUnitMsg : public TNetEntCmdMsg<MMultiMsg::MT_GIVEUNIT>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint32_t mPlayer = 0;  // 5 bits; 0..7 accepted
};

class MNetEntity::MSetGuiNameMsg : public TNetEntCmdMsg<MMultiMsg::MT_SETGUINAME>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    Orn::tString<char> mName;  // cut at 255 characters on send
    bool mNameFlag = false;
};

// 87: the unit goes back to computer control.
class MNetEntity::MResumeAIControlCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_RESUME_AI_CONTROL>
{
};

// 88: an order with its target.
class MNetEntity::MCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_COMMAND>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    // The registered order with the message's id; null when none has it.
    MCommand* GetCommand() const;
    const char* GetStr() const;

    uint32_t mCommand = 0;  // 8 bits
    bool mOrderFlag = false;
    // A read entity id leaves the pointer empty: the receiver resolves it later.
    CmdTarget mTarget;
};

// 97: a party's recon level of the entity.
class MNetEntity::MReconLevelMsg : public TNetEntCmdMsg<MMultiMsg::MT_RECONLEVEL>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint32_t mLevel = 0;  // 3 bits
    uint32_t mParty = 0;  // 2 bits; 0..2 accepted
};

// 118: join the formation of another entity.
class MNetEntity::MJoinFormationCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_FORMATION_JOIN>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint16_t mTargetId = 0;  // 12 bits
};

// 119: leave the formation; the id names the entity of the request, 0 for none.
class MNetEntity::MLeaveFormationCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_FORMATION_LEAVE>
{
public:
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint16_t mTargetId = 0;  // 12 bits
};

// 120: a whole formation layout: shape and each slot's two offset vectors. A formation of more
// slots than one message holds travels with its first kMaxSlots slots; the receiver updates
// only the slots a message carries.
class MNetEntity::MSetFormationCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_FORMATION_SET>
{
public:
    static constexpr uint32_t kMaxSlots = 15;  // keeps the message within 512 bytes

    MSetFormationCmdMsg() = default;
    explicit MSetFormationCmdMsg(const MFormation* formation);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint32_t mShape = 0;      // 3 bits
    uint32_t mSlotCount = 0;  // 8 bits
    std::vector<float> mFirst;   // mSlotCount x 4
    std::vector<float> mSecond;  // mSlotCount x 4
};

// Registers the classes of this file with the message factory.
void RegisterNetEntityMsgs();
