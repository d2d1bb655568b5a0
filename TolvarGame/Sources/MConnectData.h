#pragma once
// The record a joining client sends with its connect request, 124 bytes, written and read
// field by field (little-endian). Bytes 122-123 carry the protocol version.

#include "MProtocolVersion.h"

#include <cstddef>
#include <cstdint>

class MConnectData
{
public:
    static constexpr size_t kSize = 124;
    static constexpr size_t kNameSize = 32;
    static constexpr size_t kClanSize = 8;
    static constexpr size_t kLanguageSize = 16;
    static constexpr size_t kAddressSize = 36;

    void ToBytes(uint8_t (&out)[kSize]) const;
    // False (the record unchanged) unless `length` is exactly kSize. Texts are terminated on
    // read whatever the bytes hold.
    bool FromBytes(const uint8_t* data, size_t length);

    char playerName[kNameSize] = {};
    char clanText[kClanSize] = {};
    uint64_t onlineId = 0;
    uint8_t onlineUserByte = 0;
    uint8_t rank = 0;
    char language[kLanguageSize] = {};  // no terminator when all 16 are used
    uint64_t dlcMask = 0;
    uint32_t dropRate[2] = {0, 0};
    uint8_t invited = 0;
    uint8_t voice = 0;
    uint8_t address[kAddressSize] = {};
    uint16_t protocolVersion = kProtocolVersion;
};
