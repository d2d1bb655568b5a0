#include "MNetworkClient.h"

#include "MNetworkStatistics.h"

#include "System/cCriticalSection.h"

#include <algorithm>

MNetworkClient::LatencyWarning MNetworkClient::sLatencyWarning = nullptr;

void MServerEnumInfo::SetServerInfo(const MServerInfo* info, unsigned int size)
{
    m_ServerInfo.clear();
    if (info != nullptr && size == kServerInfoSize)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(info);
        m_ServerInfo.assign(bytes, bytes + kServerInfoSize);
    }
}

MNetworkClient::MNetworkClient(MNetworkHandler& handler)
    : MNetworkBase(handler)
    , m_EnumLock(Orn::cCriticalSection::Create())
{
}

MNetworkClient::~MNetworkClient()
{
    DeleteServerEnumInfo();
    Orn::DestroyCriticalSection(m_EnumLock);
}

bool MNetworkClient::Init()
{
    const bool ok = InitInner();
    mClientState = CS_INITIALISED;
    return ok;
}

void MNetworkClient::SendBufferTo(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode)
{
    if (mode == MMsg::SM_GUARANTEED)
        ++m_GuaranteedPacketsSent;
    MNetworkStatistics::AddSendPacket(&peer, buffer.GetData(), static_cast<int>(buffer.GetBytesUsed()));
    SendBufferToInner(peer, buffer, mode);
}

void MNetworkClient::StartEnumServers(const char* address, int port)
{
    DeleteServerEnumInfo();
    StartEnumServersInner(address, port);
}

void MNetworkClient::AddServerEnumInfo(MServerEnumInfo* entry)
{
    if (entry == nullptr)
        return;
    Orn::cCriticalSectionLocker lock(m_EnumLock);
    m_FoundList.push_back(entry);
}

void MNetworkClient::ProcEnumServers()
{
    Orn::cCriticalSectionLocker lock(m_EnumLock);
    for (MServerEnumInfo* found : m_FoundList)
    {
        const auto same = std::find_if(m_ServerList.begin(), m_ServerList.end(),
                                       [&](MServerEnumInfo* e) { return ServerEnumInfoCmp(e, found); });
        if (same != m_ServerList.end())
        {
            delete *same;
            *same = found;
        }
        else
        {
            m_ServerList.push_back(found);
        }
    }
    m_FoundList.clear();
}

void MNetworkClient::DeleteServerEnumInfo()
{
    Orn::cCriticalSectionLocker lock(m_EnumLock);
    for (MServerEnumInfo* e : m_ServerList)
        delete e;
    for (MServerEnumInfo* e : m_FoundList)
        delete e;
    m_ServerList.clear();
    m_FoundList.clear();
}

bool MNetworkClient::ConnectToServer(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_ServerList.size())
        return false;
    return ConnectToServerInner(*m_ServerList[static_cast<size_t>(index)]);
}

bool MNetworkClient::ConnectToServer(const OrnSessionDescriptor* descriptor)
{
    return ConnectToServerInner(descriptor);
}

void MNetworkClient::AddServerPeer(MPeerInfo* peer)
{
    if (peer != nullptr && m_Peers.size() < kMaxPeers)
        m_Peers.push_back(peer);
}

void MNetworkClient::CheckAlive(float limit)
{
    if (mClientState < CS_CONNECTED)
        return;
    const float silence = m_Peers.empty() ? 999.0f : NoAnswerTime(m_Peers.front());
    if (silence <= kLatencyWarning)
        return;
    if (sLatencyWarning != nullptr)
        sLatencyWarning();
    if (silence > limit)
        ForceConnectionLost();
}

void MNetworkClient::DisconnectFromServer()
{
    DisconnectFromServerInner();
    mClientState = CS_INITIALISED;
}
