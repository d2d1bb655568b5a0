#include "MMsg.h"

MMsg::MMsg()
    : mSendMode(SM_UNSET)
    , mSourcePeer(nullptr)
    , mTimeTick(0)
{
}

MMsg::~MMsg() = default;

int32_t MMsg::NearestTick(uint16_t packetTick, int32_t myTick)
{
    int32_t difference = static_cast<int32_t>(packetTick) - static_cast<int32_t>(myTick & 0xffff);
    if (difference >= 32769)
        difference -= 65536;
    else if (difference < -32768)
        difference += 65536;
    return myTick + difference;
}
