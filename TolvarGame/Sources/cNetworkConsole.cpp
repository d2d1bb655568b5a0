#include "cNetworkConsole.h"

#include "cNetworkConsoleSend.h"
#include "cNetworkSocketCalls.h"

cNetworkConsole::Settings cNetworkConsole::sSettings;
bool cNetworkConsole::sSkirmish = false;

uint32_t XNADDR::IPv4() const
{
    return (uint32_t(m_Bytes[0]) << 24) | (uint32_t(m_Bytes[1]) << 16) | (uint32_t(m_Bytes[2]) << 8) |
           uint32_t(m_Bytes[3]);
}

void XNADDR::SetIPv4(uint32_t address)
{
    m_Bytes[0] = uint8_t(address >> 24);
    m_Bytes[1] = uint8_t(address >> 16);
    m_Bytes[2] = uint8_t(address >> 8);
    m_Bytes[3] = uint8_t(address);
}

void cNetworkConsoleBase::ReceivePacketHandler(MPeerInfoConsole* peer, eConsoleNetPacketType type, void* data,
                                               unsigned int length)
{
    if (type == GameData || type == GameDataReliable)
        SendPacketToGame(peer, data, static_cast<int>(length));
}

cNetworkConsole::cNetworkConsole(cNetworkConsoleSend* send)
    : m_Send(send != nullptr ? send : cNetworkConsoleSend::s_InstanceDirect)
    , m_Settings(sSettings)
{
}

cNetworkConsole::~cNetworkConsole()
{
    CloseSocket();
}

void cNetworkConsole::InitSocket()
{
    if (m_Send == nullptr || m_Send->Calls() == nullptr)
        return;
    cNetworkSocketCalls& calls = *m_Send->Calls();
    if (m_GameSocket < 0)
        m_GameSocket = calls.OpenSocket(cNetAddress{m_Settings.m_BindAddress, m_Settings.m_GamePort}, false);
    if (!m_LocalOnly && m_BroadcastSocket < 0)
        m_BroadcastSocket = calls.OpenSocket(cNetAddress{m_Settings.m_BindAddress, m_Settings.m_BroadcastPort}, true);
    const uint32_t local = m_Settings.m_BindAddress != 0 ? m_Settings.m_BindAddress : calls.LocalIPv4();
    if (local != 0)
        m_LocalAddress.SetIPv4(local);
}

void cNetworkConsole::CloseSocket()
{
    cNetworkSocketCalls* calls = m_Send != nullptr ? m_Send->Calls() : nullptr;
    if (m_GameSocket >= 0)
    {
        m_Send->Kill(static_cast<uint32_t>(m_GameSocket), false);
        if (calls != nullptr)
            calls->CloseSocket(static_cast<uint32_t>(m_GameSocket));
        m_GameSocket = -1;
    }
    if (m_BroadcastSocket >= 0)
    {
        if (calls != nullptr)
            calls->CloseSocket(static_cast<uint32_t>(m_BroadcastSocket));
        m_BroadcastSocket = -1;
    }
}

void cNetworkConsole::Send(eConsoleNetPacketType type, MPeerInfoConsole* peer, const void* data, int length)
{
    if (peer == nullptr || m_Send == nullptr || m_GameSocket < 0 || length < 0)
        return;
    m_Send->SendTo(static_cast<uint32_t>(m_GameSocket), peer->m_Address, type, data, static_cast<uint32_t>(length),
                   false);
}

void cNetworkConsole::SendVDP(eConsoleNetPacketType type, MPeerInfoConsole* peer, const void* data, int length)
{
    if (type != GameData || peer == nullptr || m_Send == nullptr || m_GameSocket < 0 || length < 0)
        return;
    m_Send->SendTo(static_cast<uint32_t>(m_GameSocket), peer->m_Address, type, data, static_cast<uint32_t>(length),
                   true);
}

void cNetworkConsole::Drain(bool voice)
{
    eConsoleNetPacketType type = GameData;
    cNetAddress from;
    int length = 0;
    while ((length = m_Send->RecvFrom(static_cast<uint32_t>(m_GameSocket), &type, &from, m_ReceiveBuffer,
                                      kReceiveSize, voice)) >= 0)
    {
        MPeerInfoConsole* peer = GetConnectionBysockaddr(&from);
        if (peer == nullptr)
            m_LastUnknownSender = from;
        ReceivePacketHandler(peer, type, m_ReceiveBuffer, static_cast<unsigned>(length));
        // A handler may have closed the sockets (a disconnect).
        if (m_GameSocket < 0)
            return;
    }
}

void cNetworkConsole::Receive()
{
    if (!m_Active || m_LocalOnly || m_Send == nullptr || m_GameSocket < 0)
        return;
    Drain(false);
    if (m_GameSocket >= 0)
        Drain(true);
}

bool cNetworkConsole::IsCableConnected()
{
    const bool up = m_Settings.m_ReachabilityForced ||
                    (m_Send != nullptr && m_Send->Calls() != nullptr && m_Send->Calls()->HasUpInterface());
    m_NetworkStatus = up ? kStatusUp : kStatusDown;
    return m_NetworkStatus == kStatusUp;
}
