#include "MSessionEndMsgs.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <algorithm>

namespace
{
// Bits of one statistics record on the wire.
constexpr size_t kStatRecordBits = 64 + 2 * 32 + 1 + 6 * 32;
// One per player: eight records keep the message within 512 bytes.
constexpr size_t kMaxStatRecords = 8;
} // namespace

MMultiSelectUnitMsg::MMultiSelectUnitMsg()
    : MGuaranteedMsg(MT_MULTISELECTUNIT)
{
}

void MMultiSelectUnitMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mSlot, 32);
    out.WriteUInt(mEntityId & 0xfffu, 12);
}

void MMultiSelectUnitMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadUInt(&mSlot, 32);
    unsigned int id = 0;
    in.ReadUInt(&id, 12);
    mEntityId = static_cast<uint16_t>(id);
}

MPlayerUnlockUnitMsg::MPlayerUnlockUnitMsg()
    : MGuaranteedMsg(MT_PLAYERUNLOCKUNIT)
{
}

void MPlayerUnlockUnitMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(static_cast<unsigned int>(m_PlayerSlot) & 63u, 6);
    out.WriteSInt(m_UnitClass, 32);
}

void MPlayerUnlockUnitMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    unsigned int slot = 0;
    in.ReadUInt(&slot, 6);
    m_PlayerSlot = static_cast<int32_t>(slot);
    in.ReadSInt(&m_UnitClass, 32);
}

MSessionManagerMsg::MSessionManagerMsg()
    : MGuaranteedMsg(MT_SESSION_MANAGER)
{
}

MSessionManagerMsg::MSessionManagerMsg(uint32_t state, uint32_t playerIndex)
    : MGuaranteedMsg(MT_SESSION_MANAGER)
    , mState(state)
    , mPlayerIndex(playerIndex)
{
}

void MSessionManagerMsg::Send(OutputBuffer& out) const
{
    MGuaranteedMsg::Send(out);
    out.WriteUInt(mState & 7u, 3);
    if (mState != kStatsState)
    {
        out.WriteUInt(mPlayerIndex & 15u, 4);
        return;
    }
    const size_t count = std::min(mStats.size(), kMaxStatRecords);
    out.WriteUInt(static_cast<unsigned int>(count), 8);
    for (size_t i = 0; i < count; ++i)
    {
        const cStatParams& r = mStats[i];
        out.WriteOnlineID(r.mOnlineId);
        for (int32_t v : r.mFirst)
            out.WriteSInt(v, 32);
        out.WriteBool(r.mFlag);
        for (int32_t v : r.mValues)
            out.WriteSInt(v, 32);
    }
}

void MSessionManagerMsg::Receive(InputBuffer& in)
{
    MGuaranteedMsg::Receive(in);
    in.ReadUInt(&mState, 3);
    mStats.clear();
    if (mState != kStatsState)
    {
        in.ReadUInt(&mPlayerIndex, 4);
        return;
    }
    unsigned int count = 0;
    in.ReadUInt(&count, 8);
    if (!in.Fits(static_cast<size_t>(count) * kStatRecordBits))
    {
        in.SetError();
        return;
    }
    mStats.resize(count);
    for (cStatParams& r : mStats)
    {
        in.ReadOnlineID(&r.mOnlineId);
        for (int32_t& v : r.mFirst)
            in.ReadSInt(&v, 32);
        in.ReadBool(&r.mFlag);
        for (int32_t& v : r.mValues)
            in.ReadSInt(&v, 32);
    }
}

void RegisterSessionEndMsgs()
{
    using M = MMultiMsg;
    M::RegisterFactory(M::MT_MULTISELECTUNIT, &M::MakeMsg<MMultiSelectUnitMsg>);
    M::RegisterFactory(M::MT_PLAYERUNLOCKUNIT, &M::MakeMsg<MPlayerUnlockUnitMsg>);
    M::RegisterFactory(M::MT_SESSION_MANAGER, &M::MakeMsg<MSessionManagerMsg>);
}
