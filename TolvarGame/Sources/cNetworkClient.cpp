#include "cNetworkClient.h"

#include "OiClientOnlineManager.h"
#include "cNetworkConsoleSend.h"

#include "System/OrnRandom.h"

#include <cstring>

int cNetworkClient::sRefusalCode = cNetworkClient::RF_NONE;
std::u16string cNetworkClient::sRefusalText;

namespace
{

uint32_t ReadClientLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

cNetworkClient::cNetworkClient(cNetworkConsoleSend* send)
    : cNetworkConsole(send)
{
}

cNetworkClient::~cNetworkClient()
{
    if (m_ServerPeer != nullptr && m_ServerAddressSet && m_Send != nullptr)
    {
        Send(Disconnect, m_ServerPeer, nullptr, 0);
        m_Send->KillAddress(m_ServerPeer->m_Address, 2.0f);
    }
    TerminateXNet();
    CloseSocket();
    m_Active = false;
}

bool cNetworkClient::InitClient(int)
{
    if (m_Active)
    {
        TerminateXNet();
        CloseSocket();
        m_Active = false;
    }
    m_LocalOnly = onlineManager != nullptr && onlineManager->IsLAN() && sSkirmish;
    if (m_Send == nullptr)
        return false;
    m_Send->Reset(false);
    if (!IsCableConnected())
        return false;
    InitSocket();
    m_SearchRequest[0] = kRequestMarker;
    for (uint32_t i = 1; i < kRequestSize; ++i)
    {
        const float r = Orn::ThreadRandom::GetInRange(0, 0.0f, 256.0f);
        m_SearchRequest[i] = static_cast<uint8_t>(r >= 255.0f ? 255 : static_cast<int>(r));
    }
    if (m_GameSocket >= 0)
        m_Send->Register(static_cast<uint32_t>(m_GameSocket), false);
    m_Active = true;
    m_Enumerating = false;
    m_BroadcastsSent = 0;
    return true;
}

void cNetworkClient::SetServerAddr(const cNetAddress& address)
{
    if (m_ServerPeer == nullptr)
        return;
    m_ServerPeer->m_Address = address;
    m_ServerAddressSet = true;
    if (m_Send != nullptr)
        m_Send->RegisterAddress(address);
}

void cNetworkClient::ConnectToServer(const MConnectData* data, unsigned long length)
{
    Send(ConnectRequest, m_ServerPeer, data, static_cast<int>(length));
}

void cNetworkClient::DisconnectFromServer()
{
    if (m_ServerPeer != nullptr && m_Send != nullptr && m_GameSocket >= 0)
        Send(Disconnect, m_ServerPeer, nullptr, 0);
    m_Connecting = false;
}

int cNetworkClient::Connect()
{
    return static_cast<int>(0x8000FFFFu);
}

void cNetworkClient::EnumeratingServers()
{
    if (m_LocalOnly || m_Send == nullptr || m_BroadcastSocket < 0)
        return;
    const auto socket = static_cast<uint32_t>(m_BroadcastSocket);
    if (m_BroadcastsSent < kBroadcasts)
    {
        m_Send->SendTo_DIRECT(socket, m_SearchRequest, kRequestSize,
                              cNetAddress{m_Settings.m_BroadcastTarget, m_Settings.m_BroadcastPort});
        ++m_BroadcastsSent;
    }
    // Read with room to spare: a longer datagram cut to 308 bytes would pass for a reply.
    uint8_t reply[kReplySize + 1];
    cNetAddress from;
    const int length = m_Send->RecvFrom_DIRECT(socket, reply, sizeof(reply), &from);
    const uint8_t* info = nullptr;
    XNADDR address;
    if (!ParseLanReply(reply, length, m_SearchRequest, from.m_IPv4, info, address))
        return;
    ServerEnumFound(reinterpret_cast<const MServerInfo*>(info), kServerInfoSize, address);
}

bool cNetworkClient::ParseLanReply(const uint8_t* reply, int length, const uint8_t (&request)[kRequestSize],
                                   uint32_t source, const uint8_t*& info, XNADDR& address)
{
    if (reply == nullptr || length != static_cast<int>(kReplySize) || reply[0] != kReplyMarker ||
        std::memcmp(reply + kEchoOffset, request + 1, kRequestSize - 1) != 0 ||
        ReadClientLE32(reply + kInfoLengthOffset) != kServerInfoSize)
        return false;
    std::memcpy(address.m_Bytes, reply + kAddressOffset, sizeof(address.m_Bytes));
    // A server that knows no address of its own, or names a loopback address other than the
    // one it answers from, is reached where its reply came from.
    const uint32_t named = address.IPv4();
    if (named == 0 || (IsLoopback(named) && named != source))
        address.SetIPv4(source);
    info = reply + kInfoOffset;
    return true;
}

void cNetworkClient::UpdateNetworkState(float)
{
    if (!m_Active)
        return;
    if (m_Enumerating)
    {
        EnumeratingServers();
        return;
    }
    if (m_Connecting)
        Receive();
}

MPeerInfoConsole* cNetworkClient::GetConnectionBysockaddr(const cNetAddress* address)
{
    if (address == nullptr || m_ServerPeer == nullptr)
        return nullptr;
    if (m_ServerPeer->m_Address.m_IPv4 == address->m_IPv4 || IsOtherPlayersPeer(*address))
        return m_ServerPeer;
    return nullptr;
}

void cNetworkClient::ReceivePacketHandler(MPeerInfoConsole* peer, eConsoleNetPacketType type, void* data,
                                          unsigned int length)
{
    ReceivePacketHandler_Client(peer, type, data, length);
}

void cNetworkClient::ReceivePacketHandler_Client(MPeerInfoConsole* peer, eConsoleNetPacketType type, void* data,
                                                 unsigned int length)
{
    if (peer == nullptr || GetConnectionBysockaddr(&peer->m_Address) == nullptr)
        return;
    switch (type)
    {
    case ConnectAccepted:
        SetClientState(7);
        SetStateConnect();
        break;
    case ConnectRefused:
    case ConnectRefusedFull:
    case ConnectRefusedNoPublicSlot:
    case ConnectRefusedRank:
        SetClientState(5);
        sRefusalCode = type == ConnectRefused ? RF_NOT_IN_LOBBY
                       : type == ConnectRefusedFull ? RF_FULL
                       : type == ConnectRefusedNoPublicSlot ? RF_NO_PUBLIC_SLOT
                                                            : RF_RANK;
        break;
    case ConnectRefusedDlc:
    {
        SetClientState(5);
        // An odd trailing byte is no character and is dropped.
        sRefusalText.clear();
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (unsigned i = 0; i + 1 < length; i += 2)
            sRefusalText.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        sRefusalCode = RF_DLC;
        break;
    }
    case Disconnect:
        ConnectionLost(&m_ServerPeer->m_Address);
        TerminateXNet();
        break;
    case GameData:
    case GameDataReliable:
        cNetworkConsoleBase::ReceivePacketHandler(peer, type, data, length);
        break;
    default:
        break;
    }
}
