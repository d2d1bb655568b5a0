#pragma once

// Free UDP ports for network tests, never the game's own 25000 and 26000: a port is taken when
// it can be bound on every loopback address asked for. Another program may still take it
// before the test binds it; callers that fail to bind try again with a new pair.

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace LoopbackPorts {

inline bool Bindable(uint32_t address, uint16_t port)
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    const bool ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    close(s);
    return ok;
}

// A port the system picks on the first address that every other address can bind too; 0
// when none was found.
inline uint16_t Free(const std::vector<uint32_t>& addresses, uint16_t avoid = 0)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        if (s < 0)
            return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(addresses.front());
        socklen_t length = sizeof(a);
        uint16_t port = 0;
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
            port = ntohs(a.sin_port);
        close(s);
        if (port == 0 || port == avoid || port == 25000 || port == 26000)
            continue;
        bool all = true;
        for (uint32_t address : addresses)
            all = all && Bindable(address, port);
        if (all)
            return port;
    }
    return 0;
}

} // namespace LoopbackPorts
