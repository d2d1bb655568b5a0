#pragma once

// The socket calls and the clock under the console network. The datagram layer's threads do
// all their I/O and time reading through this interface, and the console network opens its
// sockets and asks for the host's address through it: the real binding goes to the Windows API
// layer's socket calls, the host's interface list and the engine timer, a test double to a
// simulated network.

#include "cNetAddress.h"

#include <cstdint>

class cNetworkSocketCalls
{
public:
    static constexpr int kInvalidSocket = -1;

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

    // A non-blocking UDP socket bound to the address (IPv4 0: any), broadcast-capable when
    // asked; its handle, or kInvalidSocket.
    virtual int OpenSocket(const cNetAddress& bound, bool broadcast)
    {
        (void)bound;
        (void)broadcast;
        return kInvalidSocket;
    }
    virtual void CloseSocket(uint32_t socket) { (void)socket; }
    // The host's first up IPv4 address other than loopback; 0 when none.
    virtual uint32_t LocalIPv4() { return 0; }
    // True when an interface other than loopback is up and running.
    virtual bool HasUpInterface() { return false; }
};
