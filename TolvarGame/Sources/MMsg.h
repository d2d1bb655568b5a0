#pragma once

// The abstract root of every network message: the send mode that picks a peer's output
// buffer, the peer a received message came from and the simulation tick it was written at.

#include <cstdint>

class InputBuffer;
class MPeerInfo;
class OutputBuffer;

class MMsg
{
public:
    enum SendModeEnum : int32_t
    {
        SM_UNGUARANTEED = 0,
        SM_GUARANTEED = 1,
        SM_VOICE = 2,
        SM_UNSET = 3,  // every constructor's value; family bases set 0, 1 or 2
    };

    // What a handler did with a received message.
    enum ListStateEnum : int32_t
    {
        LS_KEEP = 0,      // stays queued and is offered again
        LS_TAKEN = 1,     // the handler keeps the object
        LS_DONE = 2,      // destroyed at once
    };

    MMsg();
    virtual ~MMsg();

    virtual void Send(OutputBuffer& out) const = 0;
    virtual void Receive(InputBuffer& in) = 0;

    // Stores the full tick nearest to `myTick` whose low 16 bits are `packetTick`.
    void SetTimeTick(int32_t tick) { mTimeTick = tick; }
    static int32_t NearestTick(uint16_t packetTick, int32_t myTick);

    SendModeEnum mSendMode;
    MPeerInfo* mSourcePeer;
    int32_t mTimeTick;
};
