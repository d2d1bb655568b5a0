#pragma once
// 151: an entity's new place and heading, sent by the server to the clients that replicate it
// (or by the owner of a unit to the server). Angle and position are optional and travel whole;
// a shape above 0 reshapes the formation the entity leads. Received on every machine by the
// net entity's command processing: Relocate, then Rerotate.

#include "MNetEntMsg.h"

#include "Math/cVector3.h"

class MRelocateMsg : public MNetEntCmdMsg
{
public:
    MRelocateMsg();
    bool IsA(MsgTypeEnum type) const override;
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    bool mHasAngle = false;
    bool mHasPos = false;
    float mAngle = 0.0f;
    Orn::cVector3 mPos{0.0f, 0.0f, 0.0f};
    int mFormationShape = 0;  // signed 4 bits: -8..7
};

// Registers 151 with the message factory.
void RegisterRelocateMsg();
