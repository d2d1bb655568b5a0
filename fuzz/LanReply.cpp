// LAN search replies as a searching client reads them: whatever the datagram holds, the parse
// reads inside it and answers a server record only for a well-formed reply to its own request.

#include "cNetworkClient.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The request's random bytes are the input's first 8; the datagram is the rest, copied so
    // that an over-read shows.
    if (size < 8 || size > 8 + 2048)
        return 0;
    uint8_t request[cNetworkClient::kRequestSize] = {cNetworkClient::kRequestMarker};
    std::memcpy(request + 1, data, 8);
    const std::vector<uint8_t> reply(data + 8, data + size);
    const uint8_t* info = nullptr;
    XNADDR address;
    const bool taken = cNetworkClient::ParseLanReply(reply.data(), static_cast<int>(reply.size()), request,
                                                     0x7F000001u, info, address);
    if (taken && (info < reply.data() || info + cNetworkClient::kServerInfoSize > reply.data() + reply.size()))
        __builtin_trap();
    return 0;
}
