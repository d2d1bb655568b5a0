#include "HostNetwork.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace HostNetwork {
namespace {

// Calls visit(address, flags) for every IPv4 interface address until it answers true.
template <class F>
bool Visit(F visit) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* a = list; a != nullptr && !found; a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        found = visit(ntohl(in->sin_addr.s_addr), a->ifa_flags);
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

uint32_t FirstUpIPv4() {
    uint32_t result = 0;
    Visit([&](uint32_t address, unsigned flags) {
        if ((flags & IFF_UP) == 0 || (flags & IFF_LOOPBACK) != 0)
            return false;
        result = address;
        return true;
    });
    return result;
}

bool HasUpRunningInterface() {
    return Visit([](uint32_t, unsigned flags) {
        return (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    });
}

}  // namespace HostNetwork
