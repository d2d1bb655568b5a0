#pragma once

// The server role of the game network layer: its first peer is its own; it kicks peers,
// drops the silent ones and tells when every client answered the end of a scene.
//
// Network state (mClientState): 1 constructed, 2 initialised, 3 lobby (LAN searches are
// answered), 4 a scene loads or runs.

#include "MMultiMsg.h"
#include "MNetwork.h"

// Type 20: the server removes this machine. flag: the host removed the player (true) or the
// peer was dropped for silence or for quitting (false).
class MKickedMsg : public MGuaranteedMsg
{
public:
    MKickedMsg() : MGuaranteedMsg(MT_KICKED) {}
    explicit MKickedMsg(bool flag) : MGuaranteedMsg(MT_KICKED), m_Flag(flag) {}

    void Send(OutputBuffer& out) const override;
    void Receive(InputBuffer& in) override;

    static MMultiMsg* Create(MsgTypeEnum type);

    bool m_Flag = false;
};

class MNetworkServer : public MNetworkBase
{
public:
    enum eServerState : int
    {
        SS_CONSTRUCTED = 1,
        SS_INITIALISED = 2,
        SS_LOBBY = 3,
        SS_SCENE = 4,
    };

    explicit MNetworkServer(MNetworkHandler& handler);

    bool Init() override;
    bool IsServer() override { return true; }
    void SendBufferTo(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode) override;

    virtual bool InitInner() = 0;
    virtual void KickPeerInner(MPeerInfo* peer, void* data, unsigned int length) = 0;
    // Seconds since anything arrived from the peer's machine.
    virtual float NoAnswerTime(MPeerInfo* peer) = 0;

    // Registers the message classes of the network roles (the kicked message).
    static void RegisterMsgs();

    void KickPeer(MPeerInfo* peer, bool flag);
    void CheckClientsAlive(float limit);
    bool LetsSceneTerm();

    int mClientState = SS_CONSTRUCTED;
};
