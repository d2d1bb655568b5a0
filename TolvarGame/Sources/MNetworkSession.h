#pragma once

// Ties a session to the console network: the network object of a mode comes from
// ServerCreateInit or ClientCreateInit with this object as its handler, which passes the
// network layer's calls on to the session; the session drives the network object through the
// narrow MSessionNetwork interface. Install() makes it the way every session creates its
// network objects.

#include "MMultiPlayer.h"
#include "MNetwork.h"

#include <memory>

class MNetworkClient;
class MNetworkServer;

class MNetworkSession : public MSessionNetwork, public MNetworkHandler
{
public:
    // mode: MMultiPlayer::NM_SERVER or NM_CLIENT.
    MNetworkSession(int mode, MMultiPlayer& session, int localPort);
    ~MNetworkSession() override;

    // The session's network factory: creates the network object of a mode.
    static MSessionNetwork* Create(int mode, MMultiPlayer& session, int localPort);
    static void Install();

    MNetworkBase* GetBase() override { return m_Base.get(); }
    // The role objects; null in the other mode.
    MNetworkServer* GetServerRole() { return m_ServerRole; }
    MNetworkClient* GetClientRole() { return m_ClientRole; }

    // MSessionNetwork
    MPeerInfo* GetFirstPeer() override;
    void SendMsgToPeer(MPeerInfo* peer, const MMsg& msg) override;
    void SendMsgToClients(const MMsg& msg, MPeerInfo* skip) override;
    void SendMsgToAll(const MMsg& msg) override;
    void AddMsgs(MMultiPlayer& session) override;
    float GetAverageTickDiff(MPeerInfo* peer) override;
    int GetState() const override;
    void SetState(int state) override;
    void UpdateNetworkState(float seconds) override;
    void FlushMsgs() override;
    bool HasCreatedScene(MPeerInfo* peer) override;
    float GetSyncSendWeight(MPeerInfo* peer) override;
    void SetPeerCreated(MPeerInfo* peer) override;
    void KickPeer(MPeerInfo* peer, bool notify) override;
    bool LetsSceneTerm() override;
    void AddRemPeers(MMultiPlayer& session) override;
    void CheckAlive(float limit) override;
    void CalcStats() override;
    void IncPeerTimers(float seconds) override;
    void StartEnumServers() override;
    void ProcEnumServers() override;
    int GetFoundServerCount() override;
    bool GetFoundServer(int index, MServerInfo& info) override;
    bool ConnectToServer(int index) override;

    // MNetworkHandler
    void ReceiveMsg(MMsg* msg, MMsg::ListStateEnum& state) override;
    void AddMsg(MMsg* msg) override;
    void CreateServerEnumData(MServerInfo*& info, unsigned long& length) override;
    void CreateClientConnectData(MConnectData*& data, unsigned long& length) override;
    void CreateDLCFailMessage(MConnectData* data, unsigned long length, Orn::tString<unsigned short>& text) override;
    int CheckConnectData(MConnectData* data, unsigned long length) override;
    void HandleConnectAborted() override;
    void SetLocalPlayerTalking(bool talking) override { m_Session.SetLocalPlayerTalking(talking); }
    void SetRemotePlayerTalking(unsigned int innerId, bool talking) override
    {
        m_Session.SetRemotePlayerTalking(innerId, talking);
    }

private:
    MMultiPlayer& m_Session;
    std::unique_ptr<MNetworkBase> m_Base;
    MNetworkServer* m_ServerRole = nullptr;
    MNetworkClient* m_ClientRole = nullptr;
    // Peers that reported their scene's entities created.
    std::vector<MPeerInfo*> m_Created;
};
