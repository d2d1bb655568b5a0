#pragma once
// What the server's mission scripts show on every machine beside the cameras: the music level
// (42), a fade to black (43) and the letterbox bars (52). Guaranteed, server to clients.

#include "MMultiMsg.h"

#include <cstdint>

// 42: the music level, 4 bits.
class MMusicControlSetLevelMsg : public MGuaranteedMsg
{
public:
    MMusicControlSetLevelMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    uint32_t mLevel = 0;
};

// 43: target darkness and fade time in seconds, raw floats.
class MBlackoutMsg : public MGuaranteedMsg
{
public:
    MBlackoutMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    float mDarkness = 0.0f;
    float mTime = 0.0f;
};

// 52: the bars slide in (1) or out (0).
class MBlackBarMsg : public MGuaranteedMsg
{
public:
    MBlackBarMsg();
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool mStart = false;
};

// Where a new camera point arriving with the packet tick `msgTick` goes on the camera's
// timeline, in seconds from now: 0.05 s a tick, negative for a point that came late.
float MovCamPointTimeOffset(int32_t msgTick, int32_t nowTick);

void RegisterPresentationMsgs();
