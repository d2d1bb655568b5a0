#pragma once
// The two messages by which the server keeps its clients' copies of a damageable object in step:
// the hit points (210, a fraction of the maximum in 0..255, 255 being whole) and the
// damaged-graphics level (86, 0..3 on the wire). Both go from the server only; a client's
// TvFragile::DoCmdSwitch applies them.

#include "MNetEntMsg.h"
#include "MNetEntityMsgs.h"
#include "TvFragile.h"

#include <cstdint>

// 210: the hit points as value / 255 of the maximum.
class TvFragile::MSetHPMsg : public MNetEntMsg
{
public:
    MSetHPMsg();
    explicit MSetHPMsg(uint8_t value);
    bool IsA(MsgTypeEnum type) const override;
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint8_t mValue = 0;
};

// 86: the damaged-graphics level; the field has two bits, so levels above 3 cannot travel.
class TvFragile::MDamagedGFXLevelCmdMsg : public TNetEntCmdMsg<MMultiMsg::MT_DAMAGEDGFXLEVEL>
{
public:
    MDamagedGFXLevelCmdMsg() = default;
    explicit MDamagedGFXLevelCmdMsg(int level);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    int mLevel = 0;
};

// Registers 86 and 210 with the message factory.
void RegisterFragileMsgs();
