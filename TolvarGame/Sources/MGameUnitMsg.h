#pragma once
// The game unit's command messages (types 90 to 96) and the order record that rides in unit
// creation messages.
//
// They are net-entity commands: the unit's entity routes them (DoCmd) and the entity's command
// processing hands them to the unit, on every machine that runs them. Every message starts with
// the command head: type (8 bits), the unit entity's id (12 bits), urgent flag, command-handler
// flag. A local id (4096 and up) never enters the 12-bit field: it goes out as 0, which names
// no entity. Values a peer cannot mean (an attribute above 9, a
// clear index outside -1..9, a command id that names no order kind) mark the message refused:
// IsProcessable answers false and nothing applies it. Floats that are not finite already fail
// the read.

#include "CmdTarget.h"
#include "MNetEntMsg.h"

#include "Math/cVector3.h"

#include <cstdint>
#include <memory>

class MCommand;
class MGameUnit;

class MGameUnitMsg : public MNetEntCmdMsg
{
public:
    explicit MGameUnitMsg(MsgTypeEnum type);

    bool IsA(MsgTypeEnum type) const override;
    bool IsProcessable() const override { return !mRefused; }
    virtual std::unique_ptr<MGameUnitMsg> Clone() const = 0;

    // Registers the factories of 90 to 96 in the message table.
    static void Register();

    bool mRefused = false;
};

class MGameUnitAttrMsg : public MGameUnitMsg
{
public:
    std::unique_ptr<MGameUnitMsg> Clone() const override { return std::make_unique<MGameUnitAttrMsg>(*this); }
    MGameUnitAttrMsg();
    MGameUnitAttrMsg(int attribute, unsigned int value);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    static constexpr int kPlayerCommandsAttr = 2;
    int mAttribute = 0;
    unsigned int mValue = 0;
};

class MGameUnitMoveOnPathMsg : public MGameUnitMsg
{
public:
    std::unique_ptr<MGameUnitMsg> Clone() const override { return std::make_unique<MGameUnitMoveOnPathMsg>(*this); }
    MGameUnitMoveOnPathMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint16_t mPathId = 0;
    int mFollowMode = 1;
    int mStartMode = 5;
};

class MGameUnitSetCmdMsg : public MGameUnitMsg
{
public:
    std::unique_ptr<MGameUnitMsg> Clone() const override { return std::make_unique<MGameUnitSetCmdMsg>(*this); }
    // Positions are sent within this range (24-bit fixed point); beyond it they clamp.
    static constexpr float kPosRange = 22000.0f;
    static constexpr unsigned int kNoCommand = 255;

    MGameUnitSetCmdMsg();
    MGameUnitSetCmdMsg(bool primary, const MCommand* command, const CmdTarget& target);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    // The order kind of the id; null for 255 or an id no kind has.
    const MCommand* GetCommand() const;

    bool mPrimary = true;
    unsigned int mCommandId = kNoCommand;
    // As received: flags, id, position and radius; no entity pointer.
    CmdTarget mTarget;
};

class MGameUnitClearCmdMsg : public MGameUnitMsg
{
public:
    std::unique_ptr<MGameUnitMsg> Clone() const override { return std::make_unique<MGameUnitClearCmdMsg>(*this); }
    MGameUnitClearCmdMsg();
    MGameUnitClearCmdMsg(bool primary, int index);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    bool mPrimary = true;
    // The entry to remove; -1: every primary entry.
    int mIndex = 0;
};

// 94: the artillery unit's fire target. The id travels in 12 bits when it is a networked one,
// else in 13; a local id names nothing on another machine and is refused there.
class MGameUnitSetFireTargetMsg : public MGameUnitMsg
{
public:
    std::unique_ptr<MGameUnitMsg> Clone() const override { return std::make_unique<MGameUnitSetFireTargetMsg>(*this); }
    MGameUnitSetFireTargetMsg();
    MGameUnitSetFireTargetMsg(uint16_t targetId, bool flag);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    // 0: no target.
    uint16_t mTargetId = 0;
    bool mFlag = false;
};

class MGameUnitAddUserPathPointMsg : public MGameUnitMsg
{
public:
    std::unique_ptr<MGameUnitMsg> Clone() const override { return std::make_unique<MGameUnitAddUserPathPointMsg>(*this); }
    MGameUnitAddUserPathPointMsg();
    MGameUnitAddUserPathPointMsg(bool hasPoint, const Orn::cVector3& point);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    bool mHasPoint = false;
    Orn::cVector3 mPoint{0.0f, 0.0f, 0.0f};
};

class MGameUnitSetCurrentPathIndexMsg : public MGameUnitMsg
{
public:
    std::unique_ptr<MGameUnitMsg> Clone() const override { return std::make_unique<MGameUnitSetCurrentPathIndexMsg>(*this); }
    MGameUnitSetCurrentPathIndexMsg();
    explicit MGameUnitSetCurrentPathIndexMsg(int index);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int mIndex = 0;
};

// An order in creation-record form: command id (5 bits), entity id (13 bits), position.
class CmdWTargetNetworkHelper
{
public:
    CmdWTargetNetworkHelper();
    CmdWTargetNetworkHelper(const MCommand* command, CmdTarget target);
    void Send(OutputBuffer& out) const;
    // False when the command id names no order kind (0 stands for none).
    bool Receive(InputBuffer& in);
    // The target rebuilt: the entity when it is live here, the position; radius 0.
    CmdTarget GetCmdTarget() const;
    const MCommand* GetCommand() const;

    unsigned int mCommandId;
    bool mHasEntity = false;
    uint16_t mEntityId = 0;
    bool mHasPos = false;
    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
};

// A unit's order state in its entity's creation message: stances, command mask, mode, the
// front primary order and the temporary order.
class MGameUnitCreateMsg
{
public:
    MGameUnitCreateMsg() = default;
    explicit MGameUnitCreateMsg(const MGameUnit* unit);
    virtual ~MGameUnitCreateMsg() = default;

    virtual void Send(OutputBuffer& out) const;
    // False for a mode of 3 or a command id that names no order kind.
    virtual bool Receive(InputBuffer& in);
    // Replaces the unit's orders with the record's.
    void Apply(MGameUnit* unit) const;

    bool mFreeFire = false;
    bool mFreeMove = false;
    unsigned int mPlayerCommandsEnabled = 0x1ff;
    int mMode = 0;
    CmdWTargetNetworkHelper mPrimary;
    CmdWTargetNetworkHelper mTemp;
};
