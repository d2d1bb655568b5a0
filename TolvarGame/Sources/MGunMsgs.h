#pragma once
// The gun's messages: creation on a client (171), fire mode (172), the local fire command
// (173, never sent), continuous fire (175) and the "destroyed" failure (104, 105).

#include "MFailureCmdMsg.h"
#include "MGun.h"
#include "MNetEntCreateMsg.h"
#include "MNetEntMsg.h"

#include <cstdint>

class MGun::MCreateMsg : public MNetEntCreateMsg
{
public:
    MCreateMsg();
    // The server form, filled from a live gun.
    MCreateMsg(int classId, const MGun& gun);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;
    MNetEntity* ClientReceiveCreate() override;

    uint8_t platform = 0;
    uint16_t ammo[2] = {0, 0};
    uint8_t fireMode = 0;
    bool turning = false;
    float horzAngle = 0.0f;
    float vertAngle = 0.0f;
    bool destroyed = false;
};

class MGun::MSetFireModeCmdMsg : public MNetEntCmdMsg
{
public:
    static constexpr int kModeBits = 2;
    MSetFireModeCmdMsg();
    explicit MSetFireModeCmdMsg(int mode);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    uint8_t mode = 0;
};

class MGun::MFireCmdMsg : public MNetEntCmdMsg
{
public:
    MFireCmdMsg();
    explicit MFireCmdMsg(uint16_t target);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    uint16_t targetId = 0;
};

class MGun::MSetContFiringCmdMsg : public MNetEntCmdMsg
{
public:
    MSetContFiringCmdMsg();
    explicit MSetContFiringCmdMsg(bool on);
    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    bool on = false;
};

class MGun::MSetDestroyedFailureCmdMsg : public MFailureCmdMsg
{
public:
    MSetDestroyedFailureCmdMsg();
    bool IsA(MsgTypeEnum type) const override;
};

class MGun::MClearDestroyedFailureCmdMsg : public MFailureCmdMsg
{
public:
    MClearDestroyedFailureCmdMsg();
    bool IsA(MsgTypeEnum type) const override;
};

// The gun classes' messages join the factory with their legal origins.
void RegisterGunMsgs();
