#pragma once
// The messages that concern one networked entity, and their families. Every one starts with
// the entity header: type (8 bits), the entity's net id (12 bits) and the urgent flag (1 bit),
// which a client sets on a message the server is to pass on to every client that replicates
// the entity. Command messages add the command-handler flag (1 bit).
//
// Each family base answers IsA for its family ids only; a concrete class answers its own id
// and the families it belongs to, never the id of a class it happens to derive from. The
// game-unit family (89) lives with the game unit's messages.

#include "MMultiMsg.h"

#include <cstdint>

class MNetEntMsg : public MMultiMsg
{
public:
    MNetEntMsg();
    explicit MNetEntMsg(MsgTypeEnum type);

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    // Net id of the addressed entity; ids of 4096 and above are local and travel as 0.
    uint16_t mEntityId;
    bool mUrgent;
};

class MNetEntCmdMsg : public MNetEntMsg
{
public:
    MNetEntCmdMsg();
    explicit MNetEntCmdMsg(MsgTypeEnum type);

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;
    bool IsA(MsgTypeEnum type) const override;

    // Set on a command issued while the player's command handler moves units.
    bool mCmdHandler;
};

class MNetEntSyncMsg : public MNetEntMsg
{
public:
    MNetEntSyncMsg();
    explicit MNetEntSyncMsg(MsgTypeEnum type);
    bool IsA(MsgTypeEnum type) const override;
};

class MNetEntControlMsg : public MNetEntMsg
{
public:
    MNetEntControlMsg();
    explicit MNetEntControlMsg(MsgTypeEnum type);
    bool IsA(MsgTypeEnum type) const override;
};
