#include "MServerInfo.h"

#include "MPlayerInfo.h"

#include <cstring>

namespace
{
void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

void PutU64(uint8_t* p, uint64_t v)
{
    PutU32(p, static_cast<uint32_t>(v));
    PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}

uint64_t GetU64(const uint8_t* p)
{
    return GetU32(p) | (static_cast<uint64_t>(GetU32(p + 4)) << 32);
}
} // namespace

void MServerInfo::ToBytes(uint8_t (&out)[kSize]) const
{
    std::memset(out, 0, sizeof out);
    std::memcpy(out, name, kNameSize);
    out[kNameSize - 1] = 0;
    out[37] = connLevel;
    out[38] = networkState;
    out[39] = static_cast<uint8_t>(maxSlots);
    out[40] = static_cast<uint8_t>(usedSlots);
    out[41] = static_cast<uint8_t>(maxPrivateSlots);
    out[42] = static_cast<uint8_t>(usedPrivateSlots);
    out[43] = static_cast<uint8_t>(pendingJoins);
    out[44] = static_cast<uint8_t>(maxRank);
    out[45] = static_cast<uint8_t>(minRank);
    for (int i = 0; i < kSettingCount; ++i)
        PutU32(out + 48 + 4 * i, static_cast<uint32_t>(settings[i]));
    out[105] = serverFlag;
    out[106] = createFlag;
    uint32_t raw = 0;
    std::memcpy(&raw, &serverConnLevel, sizeof raw);
    PutU32(out + 108, raw);
    PutU64(out + 112, dlcMask);
}

bool MServerInfo::FromBytes(const uint8_t* data, size_t length)
{
    if (data == nullptr || length != kSize)
        return false;
    std::memcpy(name, data, kNameSize);
    name[kNameSize - 1] = 0;
    connLevel = data[37];
    networkState = data[38];
    maxSlots = static_cast<int8_t>(data[39]);
    usedSlots = static_cast<int8_t>(data[40]);
    maxPrivateSlots = static_cast<int8_t>(data[41]);
    usedPrivateSlots = static_cast<int8_t>(data[42]);
    pendingJoins = static_cast<int8_t>(data[43]);
    maxRank = static_cast<int8_t>(data[44]);
    minRank = static_cast<int8_t>(data[45]);
    for (int i = 0; i < kSettingCount; ++i)
        settings[i] = static_cast<int32_t>(GetU32(data + 48 + 4 * i));
    serverFlag = data[105];
    createFlag = data[106];
    const uint32_t raw = GetU32(data + 108);
    std::memcpy(&serverConnLevel, &raw, sizeof raw);
    // A connection level is a fraction; anything else from a peer reads as none.
    if (!(serverConnLevel >= 0.0f && serverConnLevel <= 1.0f))
        serverConnLevel = 0.0f;
    dlcMask = GetU64(data + 112);
    return true;
}

void MServerInfo::SetName(const char* text)
{
    std::memset(name, 0, sizeof name);
    if (text != nullptr)
        std::strncpy(name, text, kMaxNameLength);
}

void MServerInfo::RecalcUsedSlotCount(const MPlayerInfo* players, int count)
{
    int used = 0;
    int invited = 0;
    for (int i = 0; i < count; ++i)
    {
        used += players[i].m_InUse ? 1 : 0;
        invited += players[i].m_InUse && players[i].m_Peer != nullptr && players[i].m_Invited ? 1 : 0;
    }
    usedSlots = static_cast<int8_t>(used);
    usedPrivateSlots = static_cast<int8_t>(invited);
}
