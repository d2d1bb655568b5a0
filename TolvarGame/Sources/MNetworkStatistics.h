#pragma once
// Network statistics.

#include "System/tSingleton.h"

class MPeerInfo;

class MNetworkStatistics : public Orn::tSingletonDirect<MNetworkStatistics>
{
public:
    // The game layer's hooks; the traffic is counted where the datagrams are framed.
    static void AddSendPacket(MPeerInfo*, const void*, int) {}
    static void AddRecvPacket(MPeerInfo*, const void*, int) {}
};
