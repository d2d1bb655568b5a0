#pragma once
// The multiplayer session manager. The command line's multiplayer start values live here; the
// session itself (network mode, routing, lobby) is added by its own work.

#include <cstdint>

class MMultiPlayer
{
public:
    // Room for the address text and its terminating zero byte.
    static constexpr uint32_t kConnectIPSize = 256;

    // The "ip:" address; empty when none was given.
    static char ConnectIP[kConnectIPSize];
    // The port this machine's network opens; 0 lets the network choose.
    static int32_t LocalPort;
    static int32_t ConnectPort;
};
