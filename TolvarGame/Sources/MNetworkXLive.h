#pragma once

// The bindings of the two network roles to the console network: each derives from a role and
// from the matching console class and forwards game packets between them. ClientCreateInit and
// ServerCreateInit are the only way the session makes network objects.

#include "MNetworkClient.h"
#include "MNetworkServer.h"
#include "OrnSessionDescriptor.h"
#include "cNetworkClient.h"
#include "cNetworkServer.h"

class MServerEnumInfoXLive : public MServerEnumInfo
{
public:
    XNADDR m_Address;
};

class MNetworkClientXLive : public MNetworkClient, public cNetworkClient
{
public:
    // send: the datagram layer, the running instance when null.
    explicit MNetworkClientXLive(MNetworkHandler& handler, cNetworkConsoleSend* send = nullptr);
    ~MNetworkClientXLive() override;

    bool InitInner() override;
    void StartEnumServersInner(const char* address, int port) override;
    void StopEnumServersInner() override { m_Enumerating = false; }
    bool ServerEnumInfoCmp(MServerEnumInfo* a, MServerEnumInfo* b) override;
    const OrnSessionDescriptor* SessionDescriptor() const override { return &m_Descriptor; }
    void ForceConnectionLost() override { ConnectionLost(nullptr); }
    bool ConnectToServerInner(MServerEnumInfo& entry) override;
    bool ConnectToServerInner(const OrnSessionDescriptor* descriptor) override;
    void DisconnectFromServerInner() override;
    float NoAnswerTime(MPeerInfo* peer) override;

    void ServerEnumFound(const MServerInfo* info, int size, const XNADDR& address) override;
    void FillConnectData(MConnectData* data) override;
    void SetStateConnect() override {}
    void SetClientState(int state) override { mClientState = state; }
    void ConnectionLost(const cNetAddress* address) override;
    void SendPacketToGame(MPeerInfoConsole* peer, void* data, int length) override;
    void UpdateNetworkState(float dt) override { cNetworkClient::UpdateNetworkState(dt); }

    void SendBufferToInner(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode) override;
    float GetNetworkLatency(MPeerInfo* peer) override;
    float GetSyncSendWeight(MPeerInfo* peer) override;
    int GetBufferOverflow(MPeerInfo* peer) override;
    void CalcStatsInner() override {}

    fcSessionDescriptorXbox m_Descriptor;

private:
    void ConnectTo(const cNetAddress& server);
};

class MNetworkServerXLive : public MNetworkServer, public cNetworkServer
{
public:
    explicit MNetworkServerXLive(MNetworkHandler& handler, cNetworkConsoleSend* send = nullptr);
    ~MNetworkServerXLive() override;

    bool InitInner() override;
    void ClientConnected(MPeerInfoConsole* peer) override { AddPeer(peer); }
    int CheckConnectData(MConnectData* data, unsigned long length) override;
    void CreateDLCFailMessage(MConnectData* data, unsigned long length, Orn::tString<unsigned short>& text) override;
    void CreateServerEnumData(MServerInfo*& info, unsigned long& length) override;
    int GetServerState() const override { return mClientState; }
    void RemovePeer(MPeerInfo* peer) override;
    void KickPeerInner(MPeerInfo* peer, void* data, unsigned int length) override;
    float NoAnswerTime(MPeerInfo* peer) override;
    void ConnectionLost(const cNetAddress* address) override;
    void SendPacketToGame(MPeerInfoConsole* peer, void* data, int length) override;
    void UpdateNetworkState(float dt) override { cNetworkServer::UpdateNetworkState(dt); }

    void SendBufferToInner(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode) override;
    float GetNetworkLatency(MPeerInfo* peer) override;
    float GetSyncSendWeight(MPeerInfo* peer) override;
    int GetBufferOverflow(MPeerInfo* peer) override;
    void CalcStatsInner() override {}

    // The server's own connect record; the session supplies it, an empty one serves otherwise.
    using OwnConnectData = void (*)(uint8_t (&record)[124]);
    static OwnConnectData sOwnConnectData;
};

void ClientCreateInit(MNetworkHandler& handler, MNetworkClient** out, int port, bool flag);
void ServerCreateInit(MNetworkHandler& handler, MNetworkServer** out, int port, bool flag1, bool flag2);
