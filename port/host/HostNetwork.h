#pragma once
// What the host knows of its network interfaces, from getifaddrs; no name resolution (a
// Debian host name resolves to 127.0.1.1) and no probe of any outside address.
#include <cstdint>

namespace HostNetwork {

// The IPv4 address (host byte order) of the first interface that is up and not loopback;
// 0 when there is none.
uint32_t FirstUpIPv4();

// True when an interface other than loopback is up and running.
bool HasUpRunningInterface();

}  // namespace HostNetwork
