#pragma once

// The client role of the game network layer: its only peer is the server; it keeps the
// servers found on the local network and notices when the server falls silent.
//
// Network state (mClientState): 1 constructed, 2 initialised or disconnected, 3 kicked,
// 4 connection lost, 5 refused, 6 connecting, 7 connected, 8 playing.

#include "MNetwork.h"

#include <cstdint>
#include <vector>

class OrnSessionDescriptor;

// One server found on the local network.
class MServerEnumInfo
{
public:
    static constexpr uint32_t kServerInfoSize = 136;

    virtual ~MServerEnumInfo() = default;
    // Keeps a copy when size is exactly 136, none otherwise.
    void SetServerInfo(const MServerInfo* info, unsigned int size);

    std::vector<uint8_t> m_ServerInfo;
};

class MNetworkClient : public MNetworkBase
{
public:
    enum eClientState : int
    {
        CS_CONSTRUCTED = 1,
        CS_INITIALISED = 2,
        CS_KICKED = 3,
        CS_CONNECTION_LOST = 4,
        CS_REFUSED = 5,
        CS_CONNECTING = 6,
        CS_CONNECTED = 7,
        CS_PLAYING = 8,
    };
    // Silence after which the latency warning shows.
    static constexpr float kLatencyWarning = 1.2f;

    explicit MNetworkClient(MNetworkHandler& handler);
    ~MNetworkClient() override;

    bool Init() override;
    void SendBufferTo(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode) override;

    virtual bool InitInner() = 0;
    virtual void StartEnumServersInner(const char* address, int port) = 0;
    virtual void StopEnumServersInner() = 0;
    virtual bool ServerEnumInfoCmp(MServerEnumInfo* a, MServerEnumInfo* b) = 0;
    virtual const OrnSessionDescriptor* SessionDescriptor() const = 0;
    virtual void ForceConnectionLost() = 0;
    virtual bool ConnectToServerInner(MServerEnumInfo& entry) = 0;
    virtual bool ConnectToServerInner(const OrnSessionDescriptor* descriptor) = 0;
    virtual void DisconnectFromServerInner() = 0;
    // Seconds since anything arrived from the peer's machine.
    virtual float NoAnswerTime(MPeerInfo* peer) = 0;

    void StartEnumServers(const char* address, int port);
    void StopEnumServers() { StopEnumServersInner(); }
    void AddServerEnumInfo(MServerEnumInfo* entry);
    void ProcEnumServers();
    void DeleteServerEnumInfo();
    bool ConnectToServer(int index);
    bool ConnectToServer(const OrnSessionDescriptor* descriptor);
    void AddServerPeer(MPeerInfo* peer);
    void CheckAlive(float limit);
    void DisconnectFromServer();

    // Shown while the server is silent; the game object installs it.
    using LatencyWarning = void (*)();
    static LatencyWarning sLatencyWarning;

    int mClientState = CS_CONSTRUCTED;
    std::vector<MServerEnumInfo*> m_ServerList;
    std::vector<MServerEnumInfo*> m_FoundList;
    Orn::cCriticalSection* m_EnumLock = nullptr;
};
