#pragma once
// Chat lines and server events (33), which always pass through the server, and hints the
// server's scripts show on every client (34). Texts are an 8-bit length and the characters.

#include "MMultiMsg.h"

#include "System/OrnString.h"

#include <cstdint>

// Who receives a chat line: 0 the server's chat box; 1..7 that player alone; 8 everybody not
// separated from the sender by a mute; 9 and 10 the same within party 0 or 1; above, nobody.
enum eChatMessageFilter : uint32_t
{
    CMF_SERVER = 0,
    CMF_ALL = 8,
    CMF_PARTY0 = 9,
    CMF_PARTY1 = 10,
};

// What kind of line: 0 a player's line to everyone, 1 to the own party, 4 a map ping, 5 a lost
// unit, 6 a slot swap, 7 a join, 8 a leave, 9 and 10 surrender given and withdrawn.
enum eChatEventType : uint32_t
{
    CET_ALL = 0,
    CET_PARTY = 1,
    CET_PING = 4,
    CET_LOSTUNIT = 5,
    CET_SWAP = 6,
    CET_JOIN = 7,
    CET_LEFT = 8,
    CET_SURRENDER = 9,
    CET_NOTSURRENDER = 10,
};

class MChatMsg : public MGuaranteedMsg
{
public:
    // The sender id of the server's own events.
    static constexpr uint64_t kServerSender = ~0ull;
    MChatMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    Orn::tString<char> mSenderName;
    uint32_t mFilter = CMF_ALL;
    uint32_t mEventType = CET_ALL;
    Orn::tString<char> mFirst;
    Orn::tString<char> mSecond;
    uint64_t mSenderId = kServerSender;
};

class MHintMsg : public MGuaranteedMsg
{
public:
    MHintMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    Orn::tString<char> mName;
};

void RegisterChatMsgs();
