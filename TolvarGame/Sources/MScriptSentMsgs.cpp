#include "MScriptSentMsgs.h"

#include "MMultiPlayer.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

namespace
{
// A counted text holds at most 255 characters; longer ones are cut by the buffer.
constexpr size_t kMaxWireText = 255;
} // namespace

// ---- 226 ----

MManageMessagesMsg::MManageMessagesMsg()
    : MGuaranteedMsg(MT_MANAGE_MESSAGES)
{
}

MManageMessagesMsg::MManageMessagesMsg(const std::string& mapName, uint32_t groupIndex, uint32_t operation)
    : MGuaranteedMsg(MT_MANAGE_MESSAGES)
    , mMapName(mapName)
    , mGroupIndex(groupIndex)
    , mOperation(operation)
{
}

bool MManageMessagesMsg::IsPlainMapName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxWireText)
        return false;
    for (const char ch : name)
    {
        const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
        if (!plain)
            return false;
    }
    return true;
}

bool MManageMessagesMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_MANAGE_MESSAGES || MGuaranteedMsg::IsA(type);
}

void MManageMessagesMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteCString(mMapName);
    out.WriteUInt(mGroupIndex & 0xffu, 8);
    out.WriteUInt(mOperation & 3u, 2);
}

void MManageMessagesMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadCString(mMapName);
    in.ReadUInt(&mGroupIndex, 8);
    in.ReadUInt(&mOperation, 2);
    if (!IsPlainMapName(mMapName) || mOperation > kUnload)
        in.SetError();
}

// ---- 231 ----

WarningManager::MVoiceOverMsg::MVoiceOverMsg()
    : MGuaranteedMsg(MT_VOICEOVER)
{
}

WarningManager::MVoiceOverMsg::MVoiceOverMsg(const std::string& messageName)
    : MGuaranteedMsg(MT_VOICEOVER)
    , mMessageName(messageName)
{
}

bool WarningManager::MVoiceOverMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_VOICEOVER || MGuaranteedMsg::IsA(type);
}

void WarningManager::MVoiceOverMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteCString(mMessageName);
}

void WarningManager::MVoiceOverMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadCString(mMessageName);
    if (mMessageName.empty())
        in.SetError();
}

// ---- 215 ----

HighLvlAI::MSetSpawnBannedMsg::MSetSpawnBannedMsg()
    : MGuaranteedMsg(MT_HIGHLVLAI_SPAWNBANN)
{
}

HighLvlAI::MSetSpawnBannedMsg::MSetSpawnBannedMsg(bool banned)
    : MGuaranteedMsg(MT_HIGHLVLAI_SPAWNBANN)
    , mBanned(banned)
{
}

bool HighLvlAI::MSetSpawnBannedMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_HIGHLVLAI_SPAWNBANN || MGuaranteedMsg::IsA(type);
}

void HighLvlAI::MSetSpawnBannedMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteBool(mBanned);
}

void HighLvlAI::MSetSpawnBannedMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadBool(&mBanned);
}

// ---- 212 ----

MCommandBuilding::MSetLevelMsg::MSetLevelMsg()
    : MNetEntMsg(MT_COMMANDBUILDING_SETLEVEL)
{
}

MCommandBuilding::MSetLevelMsg::MSetLevelMsg(uint32_t level, uint32_t value)
    : MNetEntMsg(MT_COMMANDBUILDING_SETLEVEL)
    , mLevel(level)
    , mValue(value)
{
}

bool MCommandBuilding::MSetLevelMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_COMMANDBUILDING_SETLEVEL || MNetEntMsg::IsA(type);
}

void MCommandBuilding::MSetLevelMsg::Send(OutputBuffer& out) const
{
    MNetEntMsg::Send(out);
    out.WriteUInt(mLevel & 7u, 3);
    out.WriteUInt(mValue & 15u, 4);
}

void MCommandBuilding::MSetLevelMsg::Receive(InputBuffer& in)
{
    MNetEntMsg::Receive(in);
    in.ReadUInt(&mLevel, 3);
    in.ReadUInt(&mValue, 4);
}

// ---- 211 ----

MCommandBuilding::MSetOwnerMsg::MSetOwnerMsg()
    : MNetEntMsg(MT_COMMANDBUILDING_SETOWNER)
{
}

MCommandBuilding::MSetOwnerMsg::MSetOwnerMsg(SGameEntity::_Players owner, bool flag)
    : MNetEntMsg(MT_COMMANDBUILDING_SETOWNER)
    , mOwner(owner)
    , mFlag(flag)
{
}

bool MCommandBuilding::MSetOwnerMsg::IsA(MsgTypeEnum type) const
{
    return type == MT_COMMANDBUILDING_SETOWNER || MNetEntMsg::IsA(type);
}

void MCommandBuilding::MSetOwnerMsg::Send(OutputBuffer& out) const
{
    MNetEntMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(mOwner) & 63u, 6);
    out.WriteBool(mFlag);
}

void MCommandBuilding::MSetOwnerMsg::Receive(InputBuffer& in)
{
    MNetEntMsg::Receive(in);
    unsigned int owner = 0;
    in.ReadUInt(&owner, 6);
    in.ReadBool(&mFlag);
    // Slots 0-7, "no player" and "any player": nothing else names an owner.
    if (owner > static_cast<unsigned int>(SGameEntity::PLAYER_ANY))
        in.SetError();
    mOwner = static_cast<SGameEntity::_Players>(owner);
}

// ---- 131 ----

MAirBase::MLaunchSlotCmdMsg::MLaunchSlotCmdMsg(uint32_t slot, bool flag)
    : mSlot(slot)
    , mFlag(flag)
{
}

void MAirBase::MLaunchSlotCmdMsg::Send(OutputBuffer& out) const
{
    MNetEntCmdMsg::Send(out);
    out.WriteUInt(mSlot & 63u, 6);
    out.WriteBool(mFlag);
}

void MAirBase::MLaunchSlotCmdMsg::Receive(InputBuffer& in)
{
    MNetEntCmdMsg::Receive(in);
    in.ReadUInt(&mSlot, 6);
    in.ReadBool(&mFlag);
}

void RegisterScriptSentMsgs()
{
    using M = MMultiMsg;
    using P = MMultiPlayer;
    struct Entry
    {
        M::MsgTypeEnum type;
        M::FactoryFn factory;
        P::eOrigin origin;
    };
    // Server scripts alone send the guaranteed ones and the building's; a slot launch comes from
    // the base's command role holder.
    const Entry kEntries[] = {
        {M::MT_MANAGE_MESSAGES, &M::MakeMsg<MManageMessagesMsg>, P::ORIGIN_SERVER},
        {M::MT_VOICEOVER, &M::MakeMsg<WarningManager::MVoiceOverMsg>, P::ORIGIN_SERVER},
        {M::MT_HIGHLVLAI_SPAWNBANN, &M::MakeMsg<HighLvlAI::MSetSpawnBannedMsg>, P::ORIGIN_SERVER},
        {M::MT_COMMANDBUILDING_SETLEVEL, &M::MakeMsg<MCommandBuilding::MSetLevelMsg>, P::ORIGIN_SERVER},
        {M::MT_COMMANDBUILDING_SETOWNER, &M::MakeMsg<MCommandBuilding::MSetOwnerMsg>, P::ORIGIN_SERVER},
        {M::MT_AIRBASE_LAUNCHSLOT, &M::MakeMsg<MAirBase::MLaunchSlotCmdMsg>, P::ORIGIN_ROLE0_OWNER},
    };
    for (const Entry& e : kEntries)
    {
        M::RegisterFactory(e.type, e.factory);
        P::DeclareOrigin(e.type, e.origin);
    }
}
