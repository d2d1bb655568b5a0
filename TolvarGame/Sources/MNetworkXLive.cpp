#include "MNetworkXLive.h"

#include "cNetworkConsoleSend.h"

#include "System/OutputBuffer.h"

#include <cstring>

MNetworkServerXLive::OwnConnectData MNetworkServerXLive::sOwnConnectData = nullptr;

namespace
{

cNetAddress AddressOf(MPeerInfo* peer)
{
    auto* console = dynamic_cast<MPeerInfoConsole*>(peer);
    return console != nullptr ? console->m_Address : cNetAddress{};
}

} // namespace

// ---- client ----

MNetworkClientXLive::MNetworkClientXLive(MNetworkHandler& handler, cNetworkConsoleSend* send)
    : MNetworkClient(handler)
    , cNetworkClient(send)
{
    auto* server = new MPeerInfoConsole(nullptr, 0);
    m_ServerPeer = server;
    AddServerPeer(server);
}

MNetworkClientXLive::~MNetworkClientXLive()
{
    DeleteServerEnumInfo();
}

bool MNetworkClientXLive::InitInner()
{
    return InitClient(m_Settings.m_GamePort);
}

void MNetworkClientXLive::StartEnumServersInner(const char*, int)
{
    m_Enumerating = true;
    m_BroadcastsSent = 0;
}

bool MNetworkClientXLive::ServerEnumInfoCmp(MServerEnumInfo* a, MServerEnumInfo* b)
{
    auto* x = dynamic_cast<MServerEnumInfoXLive*>(a);
    auto* y = dynamic_cast<MServerEnumInfoXLive*>(b);
    return x != nullptr && y != nullptr && std::memcmp(x->m_Address.m_Bytes, y->m_Address.m_Bytes, 16) == 0;
}

void MNetworkClientXLive::ConnectTo(const cNetAddress& server)
{
    SetServerAddr(server);
    MConnectData* data = nullptr;
    unsigned long length = 0;
    MNetworkBase::m_Handler.CreateClientConnectData(data, length);
    if (data != nullptr)
        cNetworkClient::ConnectToServer(data, length);
    delete[] reinterpret_cast<uint8_t*>(data);
}

bool MNetworkClientXLive::ConnectToServerInner(MServerEnumInfo& entry)
{
    auto* listed = dynamic_cast<MServerEnumInfoXLive*>(&entry);
    if (listed == nullptr)
        return false;
    m_Connecting = true;
    ConnectTo(GameAddress(listed->m_Address.IPv4()));
    StopEnumServersInner();
    mClientState = CS_CONNECTING;
    return true;
}

bool MNetworkClientXLive::ConnectToServerInner(const OrnSessionDescriptor* descriptor)
{
    auto* xbox = dynamic_cast<const fcSessionDescriptorXbox*>(descriptor);
    if (xbox == nullptr)
        return false;
    std::memcpy(m_Descriptor.m_Data, xbox->m_Data, sizeof(m_Descriptor.m_Data));
    m_Connecting = true;
    ConnectTo(GameAddress(m_Descriptor.HostIPv4()));
    return true;
}

void MNetworkClientXLive::DisconnectFromServerInner()
{
    cNetworkClient::DisconnectFromServer();
}

float MNetworkClientXLive::NoAnswerTime(MPeerInfo* peer)
{
    if (peer == nullptr || m_Send == nullptr)
        return 999.0f;
    return m_Send->GetNoAnswerTime(AddressOf(peer));
}

void MNetworkClientXLive::ServerEnumFound(const MServerInfo* info, int size, const XNADDR& address)
{
    auto* entry = new MServerEnumInfoXLive;
    entry->m_Address = address;
    AddServerEnumInfo(entry);
    entry->SetServerInfo(info, static_cast<unsigned>(size));
}

void MNetworkClientXLive::FillConnectData(MConnectData* data)
{
    if (data != nullptr)
        std::memcpy(reinterpret_cast<uint8_t*>(data) + 86, m_LocalAddress.m_Bytes, sizeof(m_LocalAddress.m_Bytes));
}

void MNetworkClientXLive::ConnectionLost(const cNetAddress*)
{
    mClientState = CS_CONNECTION_LOST;
    m_Connecting = false;
}

void MNetworkClientXLive::SendPacketToGame(MPeerInfoConsole* peer, void* data, int length)
{
    ReceiveBuffer(peer, data, length);
}

void MNetworkClientXLive::SendBufferToInner(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode)
{
    const int n = static_cast<int>(buffer.GetBytesUsed());
    switch (mode)
    {
    case MMsg::SM_UNGUARANTEED:
        Send(GameData, m_ServerPeer, buffer.GetData(), n);
        break;
    case MMsg::SM_GUARANTEED:
        Send(GameDataReliable, m_ServerPeer, buffer.GetData(), n);
        break;
    case MMsg::SM_VOICE:
        SendVDP(GameData, dynamic_cast<MPeerInfoConsole*>(&peer), buffer.GetData(), n);
        break;
    default:
        break;
    }
}

float MNetworkClientXLive::GetNetworkLatency(MPeerInfo* peer)
{
    if (peer == nullptr || m_Send == nullptr)
        return 1.0f;
    return m_Send->GetCurrentLatencyInSeconds(AddressOf(peer), nullptr);
}

float MNetworkClientXLive::GetSyncSendWeight(MPeerInfo* peer)
{
    if (peer == nullptr || m_Send == nullptr)
        return 1.0f;
    return m_Send->GetCurrentSyncSendWeight(AddressOf(peer));
}

int MNetworkClientXLive::GetBufferOverflow(MPeerInfo* peer)
{
    if (peer == nullptr || m_Send == nullptr)
        return 100;
    return m_Send->GetBufferOverflow(AddressOf(peer));
}

// ---- server ----

MNetworkServerXLive::MNetworkServerXLive(MNetworkHandler& handler, cNetworkConsoleSend* send)
    : MNetworkServer(handler)
    , cNetworkServer(send)
{
}

MNetworkServerXLive::~MNetworkServerXLive() = default;

bool MNetworkServerXLive::InitInner()
{
    const bool ok = InitServer(0, 0);
    uint8_t record[124] = {};
    if (sOwnConnectData != nullptr)
        sOwnConnectData(record);
    auto* own = new MPeerInfoConsole(reinterpret_cast<const MConnectData*>(record), sizeof(record));
    own->m_Address = GameAddress(m_LocalAddress.IPv4());
    own->m_XnAddr = m_LocalAddress;
    AddPeer(own);
    return ok;
}

int MNetworkServerXLive::CheckConnectData(MConnectData* data, unsigned long length)
{
    return MNetworkBase::m_Handler.CheckConnectData(data, length);
}

void MNetworkServerXLive::CreateDLCFailMessage(MConnectData* data, unsigned long length,
                                               Orn::tString<unsigned short>& text)
{
    MNetworkBase::m_Handler.CreateDLCFailMessage(data, length, text);
}

void MNetworkServerXLive::CreateServerEnumData(MServerInfo*& info, unsigned long& length)
{
    MNetworkBase::m_Handler.CreateServerEnumData(info, length);
}

void MNetworkServerXLive::RemovePeer(MPeerInfo* peer)
{
    for (auto it = m_Clients.begin(); it != m_Clients.end(); ++it)
        if (*it == peer)
        {
            m_Clients.erase(it);
            break;
        }
    MNetworkBase::RemovePeer(peer);
}

void MNetworkServerXLive::KickPeerInner(MPeerInfo* peer, void*, unsigned int)
{
    if (m_Send != nullptr && peer != nullptr)
        m_Send->KillAddress(AddressOf(peer), 2.0f);
    RemovePeer(peer);
}

float MNetworkServerXLive::NoAnswerTime(MPeerInfo* peer)
{
    if (peer == nullptr || m_Send == nullptr)
        return 999.0f;
    return m_Send->GetNoAnswerTime(AddressOf(peer));
}

void MNetworkServerXLive::ConnectionLost(const cNetAddress* address)
{
    if (address != nullptr)
    {
        RemovePeer(GetConnectionBysockaddr(address));
        return;
    }
    while (!m_Clients.empty())
        RemovePeer(m_Clients.front());
}

void MNetworkServerXLive::SendPacketToGame(MPeerInfoConsole* peer, void* data, int length)
{
    ReceiveBuffer(peer, data, length);
}

void MNetworkServerXLive::SendBufferToInner(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode)
{
    auto* console = dynamic_cast<MPeerInfoConsole*>(&peer);
    const int n = static_cast<int>(buffer.GetBytesUsed());
    switch (mode)
    {
    case MMsg::SM_UNGUARANTEED:
        Send(GameData, console, buffer.GetData(), n);
        break;
    case MMsg::SM_GUARANTEED:
        Send(GameDataReliable, console, buffer.GetData(), n);
        break;
    case MMsg::SM_VOICE:
        SendVDP(GameData, console, buffer.GetData(), n);
        break;
    default:
        break;
    }
}

float MNetworkServerXLive::GetNetworkLatency(MPeerInfo* peer)
{
    if (peer == nullptr || m_Send == nullptr)
        return 1.0f;
    return m_Send->GetCurrentLatencyInSeconds(AddressOf(peer), nullptr);
}

float MNetworkServerXLive::GetSyncSendWeight(MPeerInfo* peer)
{
    if (peer == nullptr || m_Send == nullptr)
        return 1.0f;
    return m_Send->GetCurrentSyncSendWeight(AddressOf(peer));
}

int MNetworkServerXLive::GetBufferOverflow(MPeerInfo* peer)
{
    if (peer == nullptr || m_Send == nullptr)
        return 100;
    return m_Send->GetBufferOverflow(AddressOf(peer));
}

void ClientCreateInit(MNetworkHandler& handler, MNetworkClient** out, int, bool)
{
    auto* client = new MNetworkClientXLive(handler);
    *out = client;
    client->Init();
}

void ServerCreateInit(MNetworkHandler& handler, MNetworkServer** out, int, bool, bool)
{
    auto* server = new MNetworkServerXLive(handler);
    *out = server;
    server->Init();
}
