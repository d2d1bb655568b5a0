#pragma once
// Messages of a mission's results and the session's end: a scripted unit selection on one
// player's machine (77), a player's unlocked unit class (221) and the session-end handshake
// (228). All guaranteed.

#include "MMultiMsg.h"

#include <cstdint>
#include <vector>

// 77: the slot whose player selects, and the entity (12 bits, 0 none).
class MMultiSelectUnitMsg : public MGuaranteedMsg
{
public:
    MMultiSelectUnitMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mSlot = 0;
    uint16_t mEntityId = 0;
};

// 221: player (6 bits) and the unit class the player takes into the match (32 bits, −1 none).
class MPlayerUnlockUnitMsg : public MGuaranteedMsg
{
public:
    MPlayerUnlockUnitMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    int32_t m_PlayerSlot = 0;
    int32_t m_UnitClass = -1;
};

// One player's statistics record of a session's end: what GGame::WriteStats takes.
struct cStatParams
{
    uint64_t mOnlineId = 0;
    int32_t mFirst[2] = {0, 0};
    bool mFlag = false;
    int32_t mValues[6] = {};
};

// 228: state (3 bits); the player (4 bits) for every state but 3, which carries the records
// instead (an 8-bit count, at most eight are sent; a count the packet cannot hold is refused).
class MSessionManagerMsg : public MGuaranteedMsg
{
public:
    static constexpr uint32_t kStatsState = 3;
    MSessionManagerMsg();
    MSessionManagerMsg(uint32_t state, uint32_t playerIndex);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mState = 0;
    uint32_t mPlayerIndex = 0;
    std::vector<cStatParams> mStats;
};

void RegisterSessionEndMsgs();
