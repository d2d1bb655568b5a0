#pragma once
// The family of named failures (98): the base of the inferior failure messages of units (125,
// 126) and of the planes' failures. A family id: the factory never builds it, only its
// concrete classes; the type read from the wire stays the concrete one.

#include "MNetEntMsg.h"

// 98: a named failure. The value is sent as a quarter-step count 0..255 when it exceeds 0.1,
// otherwise not at all, and reads back as -1 when absent.
class MFailureCmdMsg : public MNetEntCmdMsg
{
public:
    static constexpr float kNewValue = 256.0f;
    static constexpr float kNoValue = -1.0f;

    explicit MFailureCmdMsg(MsgTypeEnum type = MT_FAILURE);
    bool IsA(MsgTypeEnum type) const override;
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    float mValue = kNewValue;
};

