#pragma once
// The server information record: what a server advertises in searches and copies to its
// clients. Its 136-byte image is a wire format (little-endian, counts as signed bytes), written
// and read field by field.

#include <cstddef>
#include <cstdint>

class MPlayerInfo;

class MServerInfo
{
public:
    static constexpr size_t kSize = 136;
    static constexpr size_t kNameSize = 37;     // at most 32 characters and a terminator
    static constexpr size_t kMaxNameLength = 32;
    static constexpr int kSettingCount = 14;

    // The copy made for a search answer.
    void ToBytes(uint8_t (&out)[kSize]) const;
    // False (the record unchanged) unless `length` is exactly kSize.
    bool FromBytes(const uint8_t* data, size_t length);
    void SetName(const char* name);
    // Recounts used and private slots from the eight player records.
    void RecalcUsedSlotCount(const MPlayerInfo* players, int count);

    char name[kNameSize] = {};
    uint8_t connLevel = 255;
    uint8_t networkState = 0;
    int8_t maxSlots = 8;
    int8_t usedSlots = 0;
    int8_t maxPrivateSlots = 0;
    int8_t usedPrivateSlots = 0;
    int8_t pendingJoins = 0;
    int8_t maxRank = 20;
    int8_t minRank = 1;
    int32_t settings[kSettingCount] = {};
    uint8_t serverFlag = 0;
    uint8_t createFlag = 1;
    float serverConnLevel = 0.0f;
    uint64_t dlcMask = 0;
};
