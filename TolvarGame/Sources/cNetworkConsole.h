#pragma once

// The console half of the network bindings: the game socket and the broadcast socket, the
// per-frame drain of received packets and their dispatch, and sends through the datagram
// layer.
//
// Rules:
// - Peers are told apart by IPv4 address alone, so two peers on one host need two addresses;
//   the bind address of the settings gives each its own.
// - The local address is the bind address when one is set, else the host's first up IPv4
//   address other than loopback. No name is resolved.
// - The reachability check is local: an up, running interface other than loopback, or the
//   setting that forces it up. No outside address is ever probed.
// - Socket failures are not reported to callers; they show as silence.

#include "MNetwork.h"
#include "cNetAddress.h"
#include "eConsoleNetPacketType.h"

#include <cstdint>

class cNetworkConsoleSend;

// The console platform's address record: 36 bytes, an IPv4 address in network byte order in
// the first 4, zeros after.
struct XNADDR
{
    uint8_t m_Bytes[36] = {};

    uint32_t IPv4() const;
    void SetIPv4(uint32_t address);
};
static_assert(sizeof(XNADDR) == 36);

// A peer with the address of its machine.
class MPeerInfoConsole : public MPeerInfo
{
public:
    MPeerInfoConsole(const MConnectData* data, uint32_t length) : MPeerInfo(data, length) {}

    cNetAddress m_Address;
    XNADDR m_XnAddr;
};

class cNetworkConsoleBase
{
public:
    static constexpr uint32_t kReceiveSize = 2048;

    virtual ~cNetworkConsoleBase() = default;

    // Game packets (types 5 and 6) go to the game layer; everything else stops here.
    virtual void ReceivePacketHandler(MPeerInfoConsole* peer, eConsoleNetPacketType type, void* data,
                                      unsigned int length);
    virtual MPeerInfoConsole* GetConnectionBysockaddr(const cNetAddress* address) = 0;
    virtual void SendPacketToGame(MPeerInfoConsole* peer, void* data, int length) = 0;
    virtual void ConnectionLost(const cNetAddress* address) = 0;
    virtual bool IsCableConnected() = 0;
    virtual void Receive() = 0;
    virtual void UpdateNetworkState(float dt) = 0;

    uint8_t m_ReceiveBuffer[kReceiveSize] = {};
    bool m_Accepting = false;
    cNetAddress m_LastUnknownSender;
    bool m_Active = false;
};

class cNetworkConsole : public cNetworkConsoleBase
{
public:
    // Where the console network binds and whom it searches; the defaults are the game's own.
    struct Settings
    {
        uint32_t m_BindAddress = 0;                           // 0: any
        uint16_t m_GamePort = 25000;
        uint16_t m_BroadcastPort = 26000;
        uint32_t m_BroadcastTarget = 0xFFFFFFFFu;             // 255.255.255.255
        bool m_ReachabilityForced = false;                    // counts as up whatever the interfaces
    };
    static Settings sSettings;
    // Set by the session while the game is a skirmish (a LAN skirmish keeps to this machine).
    static bool sSkirmish;
    // The reachability status the platform answers for a connection that is up.
    static constexpr int kStatusUp = -66559;
    static constexpr int kStatusDown = 0;

    // send: the datagram layer, the running instance when null.
    explicit cNetworkConsole(cNetworkConsoleSend* send = nullptr);
    ~cNetworkConsole() override;

    cNetworkConsole(const cNetworkConsole&) = delete;
    cNetworkConsole& operator=(const cNetworkConsole&) = delete;

    void InitSocket();
    void CloseSocket();
    void TerminateXNet() { m_LocalOnly = false; }
    void Send(eConsoleNetPacketType type, MPeerInfoConsole* peer, const void* data, int length);
    void SendVDP(eConsoleNetPacketType type, MPeerInfoConsole* peer, const void* data, int length);
    void Receive() override;
    bool IsCableConnected() override;

    // The game address of a machine (the game port of the settings).
    cNetAddress GameAddress(uint32_t ipv4) const { return cNetAddress{ipv4, m_Settings.m_GamePort}; }
    // True for 127.0.0.0/8.
    static bool IsLoopback(uint32_t ipv4) { return (ipv4 >> 24) == 127; }

    cNetworkConsoleSend* m_Send = nullptr;
    // The settings as they stood when the object was made.
    Settings m_Settings;
    XNADDR m_LocalAddress;
    int m_GameSocket = -1;
    int m_BroadcastSocket = -1;
    bool m_LocalOnly = false;
    int m_NetworkStatus = kStatusDown;

private:
    void Drain(bool voice);
};
