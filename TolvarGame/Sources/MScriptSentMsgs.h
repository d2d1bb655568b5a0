#pragma once
// Messages that mission scripts send in a multiplayer game, whose owners mirror a server's
// change to its clients: message maps (226), a voiced message (231), the support-spawn ban
// (215), a command building's level (212) and owner (211), and an air base slot launch (131).
//
// Guaranteed messages carry the type head only; unit messages the entity head (type, 12-bit
// id, urgent flag) and command messages the command flag after it. A read that cannot be
// used fails, which drops the rest of the packet: a map name that is not a plain name (it
// becomes a file path on arrival), an empty message name.

#include "MAirBase.h"
#include "MCommandBuilding.h"
#include "MMultiMsg.h"
#include "MNetEntMsg.h"
#include "MNetEntityMsgs.h"
#include "WarningManager.h"

#include <cstdint>
#include <string>

// 226: load (0) or unload (1) a message map into a group on every client.
class MManageMessagesMsg : public MGuaranteedMsg
{
public:
    static constexpr uint32_t kLoad = 0;
    static constexpr uint32_t kUnload = 1;

    MManageMessagesMsg();
    MManageMessagesMsg(const std::string& mapName, uint32_t groupIndex, uint32_t operation);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    // Letters, digits and underscores only, 1 to 255 of them: the name joins a file path.
    static bool IsPlainMapName(const std::string& name);

    std::string mMapName;
    uint32_t mGroupIndex = 0;  // 8 bits on the wire
    uint32_t mOperation = 0;   // 2 bits
};

// 231: the receiving player's warning centre voices one message by name.
class WarningManager::MVoiceOverMsg : public MGuaranteedMsg
{
public:
    MVoiceOverMsg();
    explicit MVoiceOverMsg(const std::string& messageName);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    std::string mMessageName;
};

namespace HighLvlAI
{
// 215: support spawns are banned (true) or permitted again on every client.
class MSetSpawnBannedMsg : public MGuaranteedMsg
{
public:
    MSetSpawnBannedMsg();
    explicit MSetSpawnBannedMsg(bool banned);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    // True for 215 and, as the plain test does, for the type the message carries.
    bool IsA(MsgTypeEnum type) const override;

    bool mBanned = false;
};
} // namespace HighLvlAI

// 212: a command building's level (3 bits) takes a value (4 bits).
class MCommandBuilding::MSetLevelMsg : public MNetEntMsg
{
public:
    MSetLevelMsg();
    MSetLevelMsg(uint32_t level, uint32_t value);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    uint32_t mLevel = 0;
    uint32_t mValue = 0;
};

// 211: a command building's owner player (6 bits) and the flag of the change.
class MCommandBuilding::MSetOwnerMsg : public MNetEntMsg
{
public:
    MSetOwnerMsg();
    MSetOwnerMsg(SGameEntity::_Players owner, bool flag);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    SGameEntity::_Players mOwner = SGameEntity::_Players(0);
    bool mFlag = false;
};

// 131: the base launches one slot (6 bits, counted from 0).
class MAirBase::MLaunchSlotCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_AIRBASE_LAUNCHSLOT>
{
public:
    MLaunchSlotCmdMsg() = default;
    MLaunchSlotCmdMsg(uint32_t slot, bool flag);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint32_t mSlot = 0;
    bool mFlag = false;
};

// Registers the classes above with who may send each.
void RegisterScriptSentMsgs();
