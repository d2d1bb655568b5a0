#pragma once
// Message 87: hands a unit back to its computer pilot. A net-entity command with no fields of
// its own: type (8 bits), entity id (12 bits; a local id goes out as 0), urgent flag, command
// flag. The receiving entity's command processing clears its pilot's player control.

#include "MMultiMsg.h"

#include <cstdint>

class MResumeAIControlCmdMsg : public MGuaranteedMsg
{
public:
    MResumeAIControlCmdMsg();
    explicit MResumeAIControlCmdMsg(uint16_t entityId);

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    // Registers the factory of 87 in the message table.
    static void Register();

    uint16_t mEntityId = 0;
    bool mUrgent = false;
    bool mCommand = true;
};
