#pragma once

// The console server: answers LAN searches, admits or refuses connect requests after the
// session's join check, and announces its closing to every connected client.

#include "cNetworkConsole.h"

#include <cstdint>
#include <vector>

class MServerInfo;

namespace Orn
{
template <class C>
class tString;
}

class cNetworkServer : public cNetworkConsole
{
public:
    // The largest request a server reads from the broadcast socket.
    static constexpr uint32_t kRequestReadSize = 255;
    static constexpr uint32_t kConnectDataSize = 124;

    // Join results of the session's check.
    enum eJoin : int
    {
        JOIN_ADMITTED = 0,
        JOIN_NOT_IN_LOBBY = 1,
        JOIN_FULL = 2,
        JOIN_NO_PUBLIC_SLOT = 3,
        JOIN_DLC = 4,
        JOIN_RANK = 5,
    };

    explicit cNetworkServer(cNetworkConsoleSend* send = nullptr);
    ~cNetworkServer() override;

    bool InitServer(int, int);
    void UpdateNetworkState(float dt) override;
    void UpdateClientConnectState();
    MPeerInfoConsole* GetConnectionBysockaddr(const cNetAddress* address) override;
    void ReceivePacketHandler(MPeerInfoConsole* peer, eConsoleNetPacketType type, void* data,
                              unsigned int length) override;
    void ReceivePacketHandler_Server(MPeerInfoConsole* peer, eConsoleNetPacketType type, void* data,
                                     unsigned int length);

    virtual void ClientConnected(MPeerInfoConsole* peer) = 0;
    virtual void CreateDLCFailMessage(MConnectData* data, unsigned long length,
                                      Orn::tString<unsigned short>& text) = 0;
    virtual int CheckConnectData(MConnectData* data, unsigned long length) = 0;
    virtual void CreateServerEnumData(MServerInfo*& info, unsigned long& length) = 0;
    // The server role's network state: LAN searches are answered in 2 and 3 only.
    virtual int GetServerState() const = 0;

    // Admitted clients in order of admission; the peer list owns them.
    std::vector<MPeerInfoConsole*> m_Clients;
    // Requests refused for connect data that is no 124-byte record with terminated texts.
    int m_MalformedRequests = 0;
};
