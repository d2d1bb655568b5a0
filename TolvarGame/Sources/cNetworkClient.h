#pragma once

// The console client: LAN search by broadcast, the connect request and the answers of the
// server, and the tests that tell the server's packets from strangers'.
//
// LAN search request, 9 bytes, no envelope: 0xAA, then 8 random bytes of this client.
// LAN search reply, 308 bytes, no envelope, little-endian:
//   0 0x99 | 2 "GameName" in 16-bit units | 66 echo of the request's random bytes |
//   74 the server's 36-byte address record | 110 server information | 304 its length (136)

#include "cNetworkConsole.h"

#include "MNetwork.h"

#include <cstdint>
#include <string>

class MServerInfo;

class cNetworkClient : public cNetworkConsole
{
public:
    static constexpr uint32_t kRequestSize = 9;
    static constexpr uint32_t kReplySize = 308;
    static constexpr uint8_t kRequestMarker = 0xAA;
    static constexpr uint8_t kReplyMarker = 0x99;
    static constexpr uint32_t kEchoOffset = 66;
    static constexpr uint32_t kAddressOffset = 74;
    static constexpr uint32_t kInfoOffset = 110;
    static constexpr uint32_t kInfoLengthOffset = 304;
    static constexpr uint32_t kServerInfoSize = 136;
    // Requests of one search, one a frame.
    static constexpr int kBroadcasts = 10;

    // Refusal codes for the error dialog.
    enum eRefusal : int
    {
        RF_NONE = 0,
        RF_NOT_IN_LOBBY = 1,
        RF_FULL = 2,
        RF_NO_PUBLIC_SLOT = 3,
        RF_DLC = 4,
        RF_RANK = 5,
    };

    explicit cNetworkClient(cNetworkConsoleSend* send = nullptr);
    ~cNetworkClient() override;

    // A LAN reply is taken only when it is exactly 308 bytes, starts with the reply marker,
    // echoes the request's 8 random bytes and gives the server information length 136. On
    // success info points at the record inside reply and address holds the server's address,
    // its reply's source when the record names no usable one.
    static bool ParseLanReply(const uint8_t* reply, int length, const uint8_t (&request)[kRequestSize],
                              uint32_t source, const uint8_t*& info, XNADDR& address);

    bool InitClient(int port);
    void SetServerAddr(const cNetAddress& address);
    void ConnectToServer(const MConnectData* data, unsigned long length);
    void DisconnectFromServer();
    void EnumeratingServers();
    void UpdateNetworkState(float dt) override;
    MPeerInfoConsole* GetConnectionBysockaddr(const cNetAddress* address) override;
    void ReceivePacketHandler(MPeerInfoConsole* peer, eConsoleNetPacketType type, void* data,
                              unsigned int length) override;
    void ReceivePacketHandler_Client(MPeerInfoConsole* peer, eConsoleNetPacketType type, void* data,
                                     unsigned int length);

    virtual void ServerEnumFound(const MServerInfo* info, int size, const XNADDR& address) = 0;
    virtual void FillConnectData(MConnectData* data) = 0;
    virtual void SetStateConnect() = 0;
    // The client role's network state, which the handshake writes.
    virtual void SetClientState(int state) = 0;
    // Other players' peers, whose datagrams count as the server's.
    virtual bool IsOtherPlayersPeer(const cNetAddress& address) { (void)address; return false; }

    // The console-session operations of the online service: fixed answers here.
    int Connect();
    int RegisterForArbitration() { return 0; }
    int SessionStart() { return 1; }
    int SessionEnd() { return 0; }
    int JoinLocalPlayer(bool) { return 0; }
    int JoinRemotePlayer(unsigned long long&, bool) { return 0; }
    int RemoveRemotePlayer(const unsigned long long&) { return 0; }
    int UpdateConnect() { return 0; }

    // The refusal of the last connect and its text (UTF-16 units), for the error dialog.
    static int sRefusalCode;
    static std::u16string sRefusalText;

    MPeerInfoConsole* m_ServerPeer = nullptr;
    bool m_ServerAddressSet = false;
    bool m_Enumerating = false;
    int m_BroadcastsSent = 0;
    bool m_Connecting = false;
    uint8_t m_SearchRequest[kRequestSize] = {};
};
