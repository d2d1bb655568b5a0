#include "cNetworkServer.h"

#include "OiClientOnlineManager.h"
#include "cNetworkClient.h"
#include "cNetworkConsoleSend.h"

#include "System/OrnString.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

void WriteLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// A connect record is taken only whole, with its name and clan texts terminated inside their
// fields: the server copies and prints them.
bool IsWellFormedConnectData(const void* data, unsigned int length)
{
    if (data == nullptr || length != cNetworkServer::kConnectDataSize)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::memchr(bytes, 0, 32) != nullptr && std::memchr(bytes + 32, 0, 8) != nullptr;
}

} // namespace

cNetworkServer::cNetworkServer(cNetworkConsoleSend* send)
    : cNetworkConsole(send)
{
}

cNetworkServer::~cNetworkServer()
{
    if (m_Send != nullptr)
    {
        for (MPeerInfoConsole* client : m_Clients)
        {
            Send(Disconnect, client, nullptr, 0);
            m_Send->KillAddress(client->m_Address, 2.0f);
        }
    }
    m_Clients.clear();
    if (onlineManager != nullptr && onlineManager->IsLAN())
        TerminateXNet();
    CloseSocket();
    m_Active = false;
}

bool cNetworkServer::InitServer(int, int)
{
    m_LocalOnly = onlineManager != nullptr && onlineManager->IsLAN() && sSkirmish;
    if (onlineManager != nullptr)
        onlineManager->m_JoinsClosed = false;
    if (m_Send == nullptr || !IsCableConnected())
        return false;
    InitSocket();
    m_Send->Reset(true);
    if (m_GameSocket >= 0)
        m_Send->Register(static_cast<uint32_t>(m_GameSocket), false);
    m_Active = true;
    m_Accepting = true;
    return true;
}

void cNetworkServer::UpdateNetworkState(float)
{
    const int state = GetServerState();
    if ((state == 2 || state == 3) && onlineManager != nullptr && onlineManager->IsLAN())
        UpdateClientConnectState();
    Receive();
}

void cNetworkServer::UpdateClientConnectState()
{
    if (m_LocalOnly || m_BroadcastSocket < 0 || m_Send == nullptr)
        return;
    const auto socket = static_cast<uint32_t>(m_BroadcastSocket);
    uint8_t request[kRequestReadSize];  // a longer request is cut, and no longer 9 bytes
    cNetAddress from;
    const int length = m_Send->RecvFrom_DIRECT(socket, request, kRequestReadSize, &from);
    if (length != static_cast<int>(cNetworkClient::kRequestSize) || request[0] != cNetworkClient::kRequestMarker)
        return;

    uint8_t reply[cNetworkClient::kReplySize] = {};
    reply[0] = cNetworkClient::kReplyMarker;
    const char kName[] = "GameName";
    for (size_t i = 0; kName[i] != 0; ++i)
        reply[2 + 2 * i] = static_cast<uint8_t>(kName[i]);
    std::memcpy(reply + cNetworkClient::kEchoOffset, request + 1, cNetworkClient::kRequestSize - 1);
    std::memcpy(reply + cNetworkClient::kAddressOffset, m_LocalAddress.m_Bytes, sizeof(m_LocalAddress.m_Bytes));
    MServerInfo* info = nullptr;
    unsigned long infoLength = 0;
    CreateServerEnumData(info, infoLength);
    // The record must fit between its offset and the length field.
    const unsigned long room = cNetworkClient::kInfoLengthOffset - cNetworkClient::kInfoOffset;
    if (info != nullptr)
        std::memcpy(reply + cNetworkClient::kInfoOffset, info, std::min(infoLength, room));
    WriteLE32(reply + cNetworkClient::kInfoLengthOffset, static_cast<uint32_t>(std::min(infoLength, room)));
    delete[] reinterpret_cast<uint8_t*>(info);

    // Loopback carries no broadcast: a server bound there with no target of its own answers the
    // asker.
    cNetAddress to{m_Settings.m_BroadcastTarget, m_Settings.m_BroadcastPort};
    if (to.m_IPv4 == 0xFFFFFFFFu && IsLoopback(m_Settings.m_BindAddress))
        to.m_IPv4 = from.m_IPv4;
    m_Send->SendTo_DIRECT(socket, reply, sizeof(reply), to);
}

MPeerInfoConsole* cNetworkServer::GetConnectionBysockaddr(const cNetAddress* address)
{
    if (address == nullptr)
        return nullptr;
    for (MPeerInfoConsole* client : m_Clients)
        if (client->m_Address.m_IPv4 == address->m_IPv4 && client->m_Address.m_Port == address->m_Port)
            return client;
    return nullptr;
}

void cNetworkServer::ReceivePacketHandler(MPeerInfoConsole* peer, eConsoleNetPacketType type, void* data,
                                          unsigned int length)
{
    ReceivePacketHandler_Server(peer, type, data, length);
}

void cNetworkServer::ReceivePacketHandler_Server(MPeerInfoConsole* peer, eConsoleNetPacketType type, void* data,
                                                 unsigned int length)
{
    if (peer != nullptr)
    {
        if (type == ConnectRequest)
            return;
        if (type == Disconnect)
            ConnectionLost(&peer->m_Address);
        cNetworkConsoleBase::ReceivePacketHandler(peer, type, data, length);
        return;
    }
    if (type != ConnectRequest || !m_Accepting)
        return;

    const cNetAddress sender = m_LastUnknownSender;
    int result = JOIN_NOT_IN_LOBBY;
    Orn::tString<unsigned short> text;
    const bool wellFormed = IsWellFormedConnectData(data, length);
    if (wellFormed)
    {
        result = CheckConnectData(static_cast<MConnectData*>(data), length);
        if (result == JOIN_DLC)
            CreateDLCFailMessage(static_cast<MConnectData*>(data), length, text);
    }
    else
    {
        ++m_MalformedRequests;
    }
    auto candidate = std::make_unique<MPeerInfoConsole>(wellFormed ? static_cast<const MConnectData*>(data) : nullptr,
                                                        wellFormed ? kConnectDataSize : 0);
    if (onlineManager != nullptr && onlineManager->m_JoinsClosed)
        result = JOIN_NOT_IN_LOBBY;
    candidate->m_Address = sender;

    switch (result)
    {
    case JOIN_ADMITTED:
        Send(ConnectAccepted, candidate.get(), nullptr, 0);
        m_Clients.push_back(candidate.get());
        ClientConnected(candidate.release());
        return;
    case JOIN_FULL:
        Send(ConnectRefusedFull, candidate.get(), nullptr, 0);
        break;
    case JOIN_NO_PUBLIC_SLOT:
        Send(ConnectRefusedNoPublicSlot, candidate.get(), nullptr, 0);
        break;
    case JOIN_DLC:
    {
        std::vector<uint8_t> payload;
        const unsigned short* units = text.GetText();
        for (uint32_t i = 0; i < text.Length(); ++i)
        {
            payload.push_back(static_cast<uint8_t>(units[i] & 0xff));
            payload.push_back(static_cast<uint8_t>(units[i] >> 8));
        }
        Send(ConnectRefusedDlc, candidate.get(), payload.data(), static_cast<int>(payload.size()));
        break;
    }
    case JOIN_RANK:
        Send(ConnectRefusedRank, candidate.get(), nullptr, 0);
        break;
    default:
        Send(ConnectRefused, candidate.get(), nullptr, 0);
        break;
    }
    if (m_Send != nullptr)
        m_Send->KillAddress(sender, 2.0f);
}
