#include "MNetworkSession.h"

#include "MConnectData.h"
#include "MNetworkClient.h"
#include "MNetworkServer.h"
#include "MNetworkXLive.h"
#include "MServerInfo.h"
#include "cNetworkConsoleSend.h"

#include "System/cCriticalSection.h"

#include <algorithm>
#include <cstring>

MNetworkSession::MNetworkSession(int mode, MMultiPlayer& session, int localPort)
    : m_Session(session)
{
    if (mode == MMultiPlayer::NM_SERVER)
    {
        MNetworkServer* server = nullptr;
        ServerCreateInit(*this, &server, localPort, session.mServerInfo.createFlag != 0, false);
        m_ServerRole = server;
        m_Base.reset(server);
    }
    else
    {
        MNetworkClient* client = nullptr;
        ClientCreateInit(*this, &client, localPort, false);
        m_ClientRole = client;
        m_Base.reset(client);
    }
}

MNetworkSession::~MNetworkSession() = default;

MSessionNetwork* MNetworkSession::Create(int mode, MMultiPlayer& session, int localPort)
{
    return new MNetworkSession(mode, session, localPort);
}

void MNetworkSession::Install()
{
    MMultiPlayer::SetNetworkFactory(&MNetworkSession::Create);
}

MPeerInfo* MNetworkSession::GetFirstPeer()
{
    return m_Base != nullptr && !m_Base->m_Peers.empty() ? m_Base->m_Peers.front() : nullptr;
}

void MNetworkSession::SendMsgToPeer(MPeerInfo* peer, const MMsg& msg)
{
    // A peer that already left (or a client's proxy of another player) has no buffers here.
    if (peer != nullptr && m_Base != nullptr && m_Base->HasPeer(peer))
        m_Base->SendMsgToPeer(*peer, msg);
}

void MNetworkSession::SendMsgToClients(const MMsg& msg, MPeerInfo* skip)
{
    if (m_Base != nullptr)
        m_Base->SendMsgToClients(msg, skip);
}

void MNetworkSession::SendMsgToAll(const MMsg& msg)
{
    if (m_Base != nullptr)
        m_Base->SendMsgToAll(msg);
}

void MNetworkSession::AddMsgs(MMultiPlayer&)
{
    // The layer hands each message to AddMsg below, which queues it in the session.
    if (m_Base != nullptr)
        m_Base->AddMsgs();
}

float MNetworkSession::GetAverageTickDiff(MPeerInfo* peer)
{
    return peer != nullptr && m_Base != nullptr && m_Base->HasPeer(peer) ? peer->m_TickDiff.Average() : 0.0f;
}

int MNetworkSession::GetState() const
{
    if (m_ServerRole != nullptr)
        return m_ServerRole->mClientState;
    return m_ClientRole != nullptr ? m_ClientRole->mClientState : 0;
}

void MNetworkSession::SetState(int state)
{
    if (m_ServerRole != nullptr)
        m_ServerRole->mClientState = state;
    else if (m_ClientRole != nullptr)
        m_ClientRole->mClientState = state;
}

void MNetworkSession::UpdateNetworkState(float seconds)
{
    if (auto* server = dynamic_cast<MNetworkServerXLive*>(m_ServerRole))
        server->UpdateNetworkState(seconds);
    else if (auto* client = dynamic_cast<MNetworkClientXLive*>(m_ClientRole))
        client->UpdateNetworkState(seconds);
}

void MNetworkSession::FlushMsgs()
{
    if (m_Base != nullptr)
        m_Base->FlushMsgs();
}

bool MNetworkSession::HasCreatedScene(MPeerInfo* peer)
{
    return peer != nullptr && std::find(m_Created.begin(), m_Created.end(), peer) != m_Created.end();
}

float MNetworkSession::GetSyncSendWeight(MPeerInfo* peer)
{
    return m_Base != nullptr && peer != nullptr && m_Base->HasPeer(peer) ? m_Base->GetSyncSendWeight(peer) : 1.0f;
}

void MNetworkSession::SetPeerCreated(MPeerInfo* peer)
{
    if (peer != nullptr && m_Base != nullptr && m_Base->HasPeer(peer) && !HasCreatedScene(peer))
        m_Created.push_back(peer);
}

bool MNetworkSession::LetsSceneTerm()
{
    return m_ServerRole != nullptr && m_ServerRole->LetsSceneTerm();
}

void MNetworkSession::KickPeer(MPeerInfo* peer, bool notify)
{
    if (m_ServerRole == nullptr)
        return;
    if (notify)
        m_ServerRole->KickPeer(peer, true);
    else
        m_ServerRole->RemovePeer(peer);
}

void MNetworkSession::AddRemPeers(MMultiPlayer& session)
{
    if (m_Base == nullptr)
        return;
    {
        Orn::cCriticalSectionLocker lock(m_Base->m_AddLock);
        for (MPeerInfo* peer : m_Base->m_PeersToAdd)
        {
            if (m_Base->m_Peers.size() >= static_cast<size_t>(MNetworkBase::kMaxPeers))
            {
                delete peer;
                continue;
            }
            m_Base->m_Peers.push_back(peer);
            session.PeerAdded(peer);
        }
        m_Base->m_PeersToAdd.clear();
    }
    Orn::cCriticalSectionLocker lock(m_Base->m_RemoveLock);
    for (MPeerInfo* peer : m_Base->m_PeersToRemove)
    {
        const auto it = std::find(m_Base->m_Peers.begin(), m_Base->m_Peers.end(), peer);
        if (it == m_Base->m_Peers.end())
            continue;
        session.PeerRemoved(peer);
        m_Created.erase(std::remove(m_Created.begin(), m_Created.end(), peer), m_Created.end());
        // The transport keeps the address a little longer, so a kicked message still leaves.
        auto* console = dynamic_cast<cNetworkConsole*>(m_Base.get());
        if (auto* address = dynamic_cast<MPeerInfoConsole*>(peer);
            address != nullptr && console != nullptr && console->m_Send != nullptr)
            console->m_Send->KillAddress(address->m_Address, 2.0f);
        m_Base->m_Peers.erase(std::find(m_Base->m_Peers.begin(), m_Base->m_Peers.end(), peer));
        delete peer;
    }
    m_Base->m_PeersToRemove.clear();
}

void MNetworkSession::CheckAlive(float limit)
{
    if (m_ServerRole != nullptr)
        m_ServerRole->CheckClientsAlive(limit);
    else if (m_ClientRole != nullptr)
        m_ClientRole->CheckAlive(limit);
}

void MNetworkSession::CalcStats()
{
    if (m_Base != nullptr)
        m_Base->CalcStats();
}

void MNetworkSession::IncPeerTimers(float seconds)
{
    if (m_Base != nullptr)
        m_Base->IncPeerTimers(seconds);
}

void MNetworkSession::ProcEnumServers()
{
    if (m_ClientRole != nullptr)
        m_ClientRole->ProcEnumServers();
}

void MNetworkSession::StartEnumServers()
{
    if (m_ClientRole != nullptr)
        m_ClientRole->StartEnumServers(nullptr, 0);
}

int MNetworkSession::GetFoundServerCount()
{
    return m_ClientRole != nullptr ? static_cast<int>(m_ClientRole->m_ServerList.size()) : 0;
}

bool MNetworkSession::GetFoundServer(int index, MServerInfo& info)
{
    if (index < 0 || index >= GetFoundServerCount())
        return false;
    const std::vector<uint8_t>& record = m_ClientRole->m_ServerList[static_cast<size_t>(index)]->m_ServerInfo;
    return info.FromBytes(record.data(), record.size());
}

bool MNetworkSession::ConnectToServer(int index)
{
    return m_ClientRole != nullptr && index >= 0 && index < GetFoundServerCount() &&
           m_ClientRole->ConnectToServer(index);
}

void MNetworkSession::ReceiveMsg(MMsg* msg, MMsg::ListStateEnum& state)
{
    m_Session.ReceiveMsg(msg, state);
}

void MNetworkSession::AddMsg(MMsg* msg)
{
    m_Session.AddMsg(msg);
}

void MNetworkSession::CreateServerEnumData(MServerInfo*& info, unsigned long& length)
{
    // The caller frees the record as bytes.
    auto* bytes = new uint8_t[MServerInfo::kSize];
    uint8_t image[MServerInfo::kSize];
    m_Session.CreateServerEnumData(image);
    std::memcpy(bytes, image, sizeof image);
    info = reinterpret_cast<MServerInfo*>(bytes);
    length = MServerInfo::kSize;
}

void MNetworkSession::CreateClientConnectData(MConnectData*& data, unsigned long& length)
{
    auto* bytes = new uint8_t[MConnectData::kSize];
    uint8_t image[MConnectData::kSize];
    m_Session.mLocalConnectData.ToBytes(image);
    std::memcpy(bytes, image, sizeof image);
    data = reinterpret_cast<MConnectData*>(bytes);
    length = MConnectData::kSize;
}

void MNetworkSession::CreateDLCFailMessage(MConnectData* data, unsigned long length,
                                           Orn::tString<unsigned short>& text)
{
    m_Session.CreateDLCFailMessage(reinterpret_cast<const uint8_t*>(data), length, text);
}

int MNetworkSession::CheckConnectData(MConnectData* data, unsigned long length)
{
    return m_Session.CheckConnectData(reinterpret_cast<const uint8_t*>(data), length);
}

void MNetworkSession::HandleConnectAborted()
{
    m_Session.HandleConnectAborted();
}
