#pragma once

// The socket calls and the clock under the datagram layer. The layer's threads do all their
// I/O and time reading through this interface: the real binding goes to the Windows API
// layer's socket calls and the engine timer, a test double to a simulated network.

#include "cNetAddress.h"

#include <cstdint>

class cNetworkSocketCalls
{
public:
    virtual ~cNetworkSocketCalls() = default;

    // One datagram; the bytes sent, or -1 on error.
    virtual int SendTo(uint32_t socket, const uint8_t* data, uint32_t length, const cNetAddress& to) = 0;
    // One datagram of at most size bytes; its length, or -1 (with would-block when none waits).
    virtual int RecvFrom(uint32_t socket, uint8_t* buffer, uint32_t size, cNetAddress& from) = 0;
    // The calling thread's last socket error number.
    virtual int LastError() = 0;
    virtual bool IsWouldBlock(int error) const = 0;
    // Seconds of the engine timer.
    virtual float Now() = 0;
};
