#include "MConnectData.h"

#include <cstring>

namespace
{
void PutLE(uint8_t* p, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetLE(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

// Copies a fixed text field and makes sure it ends within it.
void CopyText(char* dest, const uint8_t* src, size_t size)
{
    std::memcpy(dest, src, size);
    dest[size - 1] = 0;
}
} // namespace

void MConnectData::ToBytes(uint8_t (&out)[kSize]) const
{
    std::memset(out, 0, sizeof out);
    std::memcpy(out, playerName, kNameSize);
    out[kNameSize - 1] = 0;
    std::memcpy(out + 32, clanText, kClanSize);
    out[32 + kClanSize - 1] = 0;
    PutLE(out + 40, onlineId, 8);
    out[48] = onlineUserByte;
    out[49] = rank;
    std::memcpy(out + 50, language, kLanguageSize);
    PutLE(out + 68, dlcMask, 8);
    PutLE(out + 76, dropRate[0], 4);
    PutLE(out + 80, dropRate[1], 4);
    out[84] = invited;
    out[85] = voice;
    std::memcpy(out + 86, address, kAddressSize);
    PutLE(out + 122, protocolVersion, 2);
}

bool MConnectData::FromBytes(const uint8_t* data, size_t length)
{
    if (data == nullptr || length != kSize)
        return false;
    CopyText(playerName, data, kNameSize);
    CopyText(clanText, data + 32, kClanSize);
    onlineId = GetLE(data + 40, 8);
    onlineUserByte = data[48];
    rank = data[49];
    std::memcpy(language, data + 50, kLanguageSize);
    dlcMask = GetLE(data + 68, 8);
    dropRate[0] = static_cast<uint32_t>(GetLE(data + 76, 4));
    dropRate[1] = static_cast<uint32_t>(GetLE(data + 80, 4));
    invited = data[84];
    voice = data[85];
    std::memcpy(address, data + 86, kAddressSize);
    protocolVersion = static_cast<uint16_t>(GetLE(data + 122, 2));
    return true;
}
