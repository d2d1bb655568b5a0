#pragma once

// The online service's description of a session; the service's own kind adds its 36 bytes of
// session information, whose first word names the host's IPv4 address.

#include <cstdint>

class OrnSessionDescriptor
{
public:
    virtual ~OrnSessionDescriptor() = default;
};

class fcSessionDescriptorXbox : public OrnSessionDescriptor
{
public:
    uint8_t m_Data[36] = {};

    // The first data word, read as an IPv4 address in network byte order.
    uint32_t HostIPv4() const
    {
        return (uint32_t(m_Data[0]) << 24) | (uint32_t(m_Data[1]) << 16) | (uint32_t(m_Data[2]) << 8) |
               uint32_t(m_Data[3]);
    }
};
