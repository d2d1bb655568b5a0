#pragma once

// The datagram layer's socket calls on the platform: the Windows API layer's XSocket calls and
// the engine timer (the host's monotonic counter while no engine timer exists).

#include "cNetworkSocketCalls.h"

class cNetworkSocketCallsX : public cNetworkSocketCalls
{
public:
    int SendTo(uint32_t socket, const uint8_t* data, uint32_t length, const cNetAddress& to) override;
    int RecvFrom(uint32_t socket, uint8_t* buffer, uint32_t size, cNetAddress& from) override;
    int LastError() override;
    bool IsWouldBlock(int error) const override;
    float Now() override;
    int OpenSocket(const cNetAddress& bound, bool broadcast) override;
    void CloseSocket(uint32_t socket) override;
    uint32_t LocalIPv4() override;
    bool HasUpInterface() override;

    // The shared instance the layer uses when it is given no other.
    static cNetworkSocketCallsX& Default();
};
