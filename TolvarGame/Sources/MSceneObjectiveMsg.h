#pragma once
// 22: the mission's objectives as the debriefing shows them, server to every client at the
// scene's end. Kinds 0-5 carry one entry of a text list (0-2 the primary, secondary and hidden
// texts, 3-5 their ids); kind 6 closes the series with the lengths of the six result and slot
// lists and their entries, one byte each.
//
// On the wire: kind s4; kinds 0-5 a text (8-bit length, cut at 255); kind 6 six counts s8
// (primary, secondary, hidden results; primary, secondary, hidden slots), then as many bytes
// as they add up to. A receiver refuses negative counts and more than 256 bytes in all.

#include "MMultiMsg.h"

#include <cstdint>
#include <string>
#include <vector>

class MSceneObjectiveMsg : public MGuaranteedMsg
{
public:
    static constexpr int32_t kListsKind = 6;
    static constexpr int kListCount = 6;
    // The receiver's data field holds 256 bytes; a sender keeps the total at 255.
    static constexpr size_t kMaxListBytes = 256;

    MSceneObjectiveMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    // A client appends the message to the debriefing's lists; the lists message then lets
    // the debriefing take the local player's part.
    void Process() const;

    int32_t mKind = 0;
    std::string mText;
    int32_t mCounts[kListCount] = {};
    std::vector<uint8_t> mBytes;
};

void RegisterSceneObjectiveMsg();
