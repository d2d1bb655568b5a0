// Chat lines, server events and hints of the session. A client's line goes to the server, which
// routes it by its filter (a player alone, everybody, one party), leaves out those who mute the
// sender or whom he mutes, and shows it in its own chat box when the filter includes its player.
#include "MMultiPlayer.h"

#include "MChatMsgs.h"

void MMultiPlayer::SendChat(const Orn::tString<char>& senderName, uint32_t filter, uint32_t eventType,
                            const Orn::tString<char>& first, const Orn::tString<char>& second, uint64_t senderId)
{
    MChatMsg msg;
    msg.mSenderName = senderName;
    msg.mFilter = filter;
    msg.mEventType = eventType;
    msg.mFirst = first;
    msg.mSecond = second;
    msg.mSenderId = senderId;
    if (IsServer())
        ServerFilterSend(msg);
    else
        SendMsgToServer(msg);
}

void MMultiPlayer::ShowChatLocally(const MChatMsg& msg)
{
    const MPlayerInfo* me = GetPlayer(m_MyPlayerIndex);
    if (me != nullptr && mMutedManager.IsMuted(me->m_OnlineId, msg.mSenderId))
        return;
    if (LobbyHooks().ReceiveChat != nullptr)
        LobbyHooks().ReceiveChat(msg);
}

void MMultiPlayer::ServerFilterSend(const MChatMsg& msg)
{
    const MPlayerInfo* me = GetPlayer(m_MyPlayerIndex);
    const uint32_t filter = msg.mFilter;
    if (filter == CMF_SERVER)
        ShowChatLocally(msg);
    else if (filter < CMF_ALL)
    {
        const MPlayerInfo* to = GetPlayer(static_cast<int>(filter));
        if (to != nullptr && to->m_Peer != nullptr)
            SendMsgToClient(to->m_Peer, msg);
    }
    else if (filter == CMF_ALL)
    {
        SendMsgToAllClientsWithMute(msg, msg.mSenderId);
        ShowChatLocally(msg);
    }
    else if (filter == CMF_PARTY0 || filter == CMF_PARTY1)
    {
        const int party = filter == CMF_PARTY0 ? 0 : 1;
        SendMsgToAllClientsInPartyWithMute(party, msg, msg.mSenderId);
        if (me != nullptr && me->m_Party == party)
            ShowChatLocally(msg);
    }
}

void MMultiPlayer::SendMsgToAllClientsWithMute(const MMsg& msg, uint64_t senderId, MPeerInfo* skip)
{
    for (const MPlayerInfo& player : m_Players)
    {
        if (!player.m_InUse || player.m_SlotDefault || player.m_Peer == nullptr || player.m_Peer == skip)
            continue;
        if (mMutedManager.IsMuted(player.m_OnlineId, senderId))
            continue;
        SendMsgToClient(player.m_Peer, msg);
    }
}

void MMultiPlayer::SendMsgToAllClientsInPartyWithMute(int party, const MMsg& msg, uint64_t senderId, MPeerInfo* skip)
{
    for (const MPlayerInfo& player : m_Players)
    {
        if (!player.m_InUse || player.m_SlotDefault || player.m_Peer == nullptr || player.m_Peer == skip ||
            player.m_Party != party || player.m_OnlineId == senderId)
            continue;
        if (mMutedManager.IsMuted(player.m_OnlineId, senderId))
            continue;
        SendMsgToClient(player.m_Peer, msg);
    }
}

void MMultiPlayer::SendHint(const Orn::tString<char>& name)
{
    if (!IsServer())
        return;
    MHintMsg msg;
    msg.mName = name;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ReceiveHint(const MHintMsg& msg)
{
    if (IsServer())
        return;
    if (LobbyHooks().ShowHint != nullptr)
        LobbyHooks().ShowHint(msg.mName.GetText());
}

bool MMultiPlayer::DispatchChat(const MMultiMsg& msg, const MPlayerInfo* sender)
{
    if (msg.GetType() == MMultiMsg::MT_HINT)
    {
        ReceiveHint(static_cast<const MHintMsg&>(msg));
        return true;
    }
    if (msg.GetType() != MMultiMsg::MT_CHAT)
        return false;
    const auto& line = static_cast<const MChatMsg&>(msg);
    if (!IsServer())
    {
        ShowChatLocally(line);
        return true;
    }
    if (msg.mSourcePeer != nullptr)
    {
        // A client speaks under its own id, or as a ping; events are the server's.
        const bool ownId = sender != nullptr && line.mSenderId == sender->m_OnlineId;
        const bool ping = line.mSenderId == MChatMsg::kServerSender && line.mEventType == CET_PING;
        if ((!ownId && !ping) || (line.mEventType >= CET_LOSTUNIT && line.mEventType <= CET_NOTSURRENDER))
            return true;
    }
    ServerFilterSend(line);
    return true;
}
