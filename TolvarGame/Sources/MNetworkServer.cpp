#include "MNetworkServer.h"

#include "MNetworkStatistics.h"
#include "MPlayerInfo.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <vector>

void MKickedMsg::Send(OutputBuffer& out) const
{
    out.WriteUInt(mType, 8);
    out.WriteBool(m_Flag);
}

void MKickedMsg::Receive(InputBuffer& in)
{
    unsigned type = 0;
    in.ReadUInt(&type, 8);
    in.ReadBool(&m_Flag);
}

MMultiMsg* MKickedMsg::Create(MsgTypeEnum)
{
    return new MKickedMsg;
}

MNetworkServer::MNetworkServer(MNetworkHandler& handler)
    : MNetworkBase(handler)
{
}

void MNetworkServer::RegisterMsgs()
{
    MMultiMsg::RegisterFactory(MMultiMsg::MT_KICKED, MKickedMsg::Create);
}

bool MNetworkServer::Init()
{
    const bool ok = InitInner();
    mClientState = SS_INITIALISED;
    return ok;
}

void MNetworkServer::SendBufferTo(MPeerInfo& peer, OutputBuffer& buffer, MMsg::SendModeEnum mode)
{
    if (mode == MMsg::SM_GUARANTEED)
        ++m_GuaranteedPacketsSent;
    MNetworkStatistics::AddSendPacket(&peer, buffer.GetData(), static_cast<int>(buffer.GetBytesUsed()));
    SendBufferToInner(peer, buffer, mode);
}

void MNetworkServer::KickPeer(MPeerInfo* peer, bool flag)
{
    if (!HasPeer(peer))
        return;
    SendMsgToPeer(*peer, MKickedMsg(flag));
    FlushPeerMsgs(*peer);
    uint8_t unused[4] = {};
    KickPeerInner(peer, unused, sizeof(unused));
}

void MNetworkServer::CheckClientsAlive(float limit)
{
    if (m_Peers.size() <= 1)
        return;
    // Kicking only queues the removal, but walk a copy all the same.
    const std::vector<MPeerInfo*> peers(m_Peers.begin() + 1, m_Peers.end());
    for (MPeerInfo* peer : peers)
        if (NoAnswerTime(peer) > limit)
            KickPeer(peer, false);
}

bool MNetworkServer::LetsSceneTerm()
{
    int pending = 0;
    for (MPeerInfo* peer : m_Peers)
        if (peer->m_PlayerInfo != nullptr && peer->m_PlayerInfo->m_SceneTermPending)
            ++pending;
    if (pending != 1 || m_Peers.empty() || m_Peers.front()->m_PlayerInfo == nullptr)
        return false;
    m_Peers.front()->m_PlayerInfo->m_SceneTermPending = false;
    return true;
}
