#pragma once

// A remote UDP end as the datagram layer keeps it: IPv4 address and port, both in host byte
// order. Game headers never include the system's socket headers; the socket binding converts
// to and from the platform's address record.

#include <cstdint>

struct cNetAddress
{
    uint32_t m_IPv4 = 0;
    uint16_t m_Port = 0;

    // Peers are told apart by their IPv4 address alone: the port is kept, never compared.
    bool SameHost(const cNetAddress& other) const { return m_IPv4 == other.m_IPv4; }

    static constexpr uint32_t MakeIPv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
    {
        return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
    }
};
