#pragma once
// 35: a change of one player's counters panel: the hit-point frame (kind 0) showing some units
// under a label, or score frame n (kind 1) showing two texts, optionally beside colour boxes;
// or the frame hidden. Server (or single player) to the player whose slot it names.
//
// On the wire: kind u4; for kind 1 the frame index u8; slot u3; hide u1. Then, unless hidden:
// kind 0 the unit count u32, each unit's id u12, the label; kind 1 the two texts, has-colours
// u1 and, when set, the two colour indices u3 each. Texts: 8-bit length, cut at 255.

#include "MMultiMsg.h"

#include <cstdint>
#include <string>
#include <vector>

class MCounterMsg : public MGuaranteedMsg
{
public:
    enum Kind : uint32_t
    {
        KIND_HP = 0,
        KIND_SCORE = 1,
    };
    // Units one message carries: the message stays within 512 bytes with a full label.
    static constexpr size_t kMaxUnits = 160;

    MCounterMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    uint32_t mKind = KIND_HP;
    uint32_t mFrame = 0;
    uint32_t mSlot = 0;
    bool mHide = false;
    std::vector<uint16_t> mUnits;
    std::string mLabel;
    std::string mFirst;
    std::string mSecond;
    bool mHasColours = false;
    uint32_t mFirstColour = 0;
    uint32_t mSecondColour = 0;
};

void RegisterCounterMsg();
