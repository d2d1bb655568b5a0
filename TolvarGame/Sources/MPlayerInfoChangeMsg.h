#pragma once

// A player's nose-art choice, one index per party, for the player record it names. Sent on
// the guaranteed channel: by a client to the server, which applies it and relays it to every
// client. Fields after the type id: the three indexes (party 0, 1, 2) and the player index,
// each a signed 32-bit value. Reading makes no range check; the receiver does.

#include "MMultiMsg.h"

#include <cstdint>

class MPlayerInfoChangeMsg : public MGuaranteedMsg
{
public:
    MPlayerInfoChangeMsg();
    ~MPlayerInfoChangeMsg() override;

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    // Registers the class for its id in the message table.
    static void Register();

    int32_t m_Indices[3];
    int32_t m_PlayerIndex;
};
