// Scene load, start and end in step across the session. The server decides and the clients
// follow and answer; the battle clock of nobody runs until every human player has loaded the
// scene and counted in.
#include "MMultiPlayer.h"

#include "GGame.h"
#include "MSessionMsgs.h"
#include "OiClientOnlineManager.h"
#include "TvExtrapolated.h"

namespace
{
// The please-wait screen stands for at least this long before a start.
constexpr float kPleaseWaitSeconds = 3.0f;

bool IsHumanOccupant(const MPlayerInfo* record)
{
    return record != nullptr && !record->m_SlotDefault && record->m_InUse;
}
} // namespace

float (*MMultiPlayer::sPleaseWaitShownSeconds)() = nullptr;

void MMultiPlayer::ServerSendSceneLoadCheck()
{
    if (m_Server == nullptr)
        return;
    for (MPlayerInfo& record : m_Players)
        if (record.m_InUse && record.m_Peer != nullptr)
            record.ClearSceneLoadEnabled();
    if (MPlayerInfo* own = FindPlayerByPeer(m_Server->GetFirstPeer()))
        own->ClearSceneLoadEnabled();
    MCheckSceneLoadMsg check;
    SendMsgToAllClients(check);
}

int MMultiPlayer::ServerCheckSceneLoad()
{
    if (m_Server == nullptr)
        return 1;
    const MPeerInfo* own = m_Server->GetFirstPeer();
    int accepted = 0;
    int clients = 0;
    for (MPlayerInfo& record : m_Players)
    {
        if (!record.m_InUse || record.m_Peer == nullptr || record.m_Peer == own)
            continue;
        ++clients;
        if (record.m_SceneLoadCheck == MPlayerInfo::SLC_ACCEPTED)
            ++accepted;
        else if (record.m_SceneLoadCheck == MPlayerInfo::SLC_REFUSED)
            m_Server->KickPeer(record.m_Peer, true);
    }
    // A refusing client is kicked; the count completes once its peer has gone.
    if (accepted < clients)
        return 2;
    const int32_t registered = onlineManager != nullptr ? onlineManager->RegisterForArbitration2() : 0;
    return registered == 0 ? 1 : 0;
}

void MMultiPlayer::ClientReceiveCheckSceneLoad(const MMultiMsg& msg, MMsg::ListStateEnum& state)
{
    (void)msg;
    (void)state;
    const int32_t registered = onlineManager != nullptr ? onlineManager->RegisterForArbitration2() : 0;
    if (LobbyHooks().ClearDialogs != nullptr)
        LobbyHooks().ClearDialogs();
    MCheckSceneLoadMsg answer;
    answer.mFlag = registered == 0;
    SendMsgToServer(answer);
    m_ScoringUpdateSent = false;
}

void MMultiPlayer::ServerSendSceneLoad()
{
    if (Game != nullptr)
    {
        Game->m_NetworkScene = m_NetworkMode != NM_NONE;
        Game->m_MultiEndReached = false;
    }
    if (m_Server != nullptr)
    {
        // Scene state: LAN searches are no longer answered.
        m_Server->SetState(4);
        MSceneLoadMsg load;
        SendMsgToAllClients(load);
    }
    if (MSessionNetwork* network = m_Server != nullptr ? m_Server.get() : m_Client.get())
        network->FlushMsgs();
}

void MMultiPlayer::SceneLoadStarted()
{
    m_SessionEndStarted = false;
    if (m_Server != nullptr)
    {
        MLoadingInfoMsg info;
        info.mFlag = false;
        SendMsgToAllClients(info);
        m_Server->FlushMsgs();
    }
    m_SceneLoading = true;
    m_ScoringUpdateSent = false;
}

void MMultiPlayer::SceneLoadFinished()
{
    if (m_Server != nullptr)
    {
        MLoadingInfoMsg info;
        info.mFlag = true;
        SendMsgToAllClients(info);
    }
    m_SceneLoading = false;
}

bool MMultiPlayer::AllHumansLoaded()
{
    for (int slot = 0; slot < MPlayerInfo::kPlayerCount; ++slot)
    {
        const MPlayerInfo* occupant = GetSlotOccupant(slot);
        if (IsHumanOccupant(occupant) && !occupant->m_SceneLoaded)
            return false;
    }
    return true;
}

float MMultiPlayer::GetEnabledDT(float seconds)
{
    if (m_NetworkMode == NM_NONE)
        return seconds;
    MPlayerInfo* local = Game != nullptr ? GetSlotOccupant(m_MySlotIndex) : nullptr;
    if (local == nullptr)
        return 0.0f;
    if (local->m_LoadingProgress > 0)
        return seconds;
    const float shown = sPleaseWaitShownSeconds != nullptr ? sPleaseWaitShownSeconds() : -1.0f;
    const bool waitedEnough = shown < 0.0f || shown >= kPleaseWaitSeconds;
    if (local->m_LoadingProgress != 0)
        ++local->m_LoadingProgress;
    else if (m_NetworkMode == NM_SERVER)
    {
        int waiting = 0;
        for (int slot = 0; slot < MPlayerInfo::kPlayerCount; ++slot)
        {
            const MPlayerInfo* occupant = GetSlotOccupant(slot);
            if (occupant != nullptr && !occupant->m_SlotDefault && occupant->m_LoadingProgress <= 0)
                ++waiting;
        }
        // Nobody but this machine's own player still counting in: start everybody.
        if (waiting <= 1 && waitedEnough)
        {
            SendAllGuiNames();
            TvExtrapolated::InitTime(0.0f);
            MLetsPlayMsg start;
            SendMsgToAllClients(start);
            if (m_Server != nullptr)
                m_Server->FlushMsgs();
            local->m_LoadingProgress = 1;
        }
    }
    else if (waitedEnough)
    {
        // Repeated every frame until the server's start arrives.
        MLetsPlayMsg ready;
        SendMsgToServer(ready);
    }
    return local->m_LoadingProgress == -2 ? seconds : 0.0f;
}

void MMultiPlayer::ReceiveLetsPlay(const MMultiMsg& msg, MMsg::ListStateEnum& state)
{
    (void)state;
    if (m_NetworkMode == NM_SERVER)
    {
        if (MPlayerInfo* sender = FindPlayerByPeer(msg.mSourcePeer))
            sender->m_LoadingProgress = 1;
        return;
    }
    TvExtrapolated::InitTime(0.0f);
    if (MPlayerInfo* local = GetSlotOccupant(m_MySlotIndex))
        local->m_LoadingProgress = 1;
    SetClientCreated();
}

void MMultiPlayer::SetClientCreated()
{
    if (m_Client == nullptr || m_Client->GetState() > 7)
        return;
    // Playing: from now on the server replicates its entities here.
    m_Client->SetState(8);
    if (MPlayerInfo* local = GetSlotOccupant(m_MySlotIndex))
        local->m_Spectator = false;
    if (Game != nullptr)
        Game->m_EntityListsValid = false;
    MCreatedMsg created;
    SendMsgToServer(created);
}

void MMultiPlayer::ServerSendSceneTerm(bool pending)
{
    m_SceneTermSent = true;
    ++m_SceneTermsSent;
    m_SceneTermPending = pending;
    if (m_Server != nullptr)
    {
        MSceneTermMsg term;
        SendMsgToAllClients(term);
        for (MPlayerInfo& record : m_Players)
            if (record.m_InUse && record.m_Peer != nullptr)
                record.m_SceneTermPending = pending;
        if (MPlayerInfo* own = FindPlayerByPeer(m_Server->GetFirstPeer()))
            own->m_SceneTermPending = pending;
        m_Server->FlushMsgs();
    }
    if (Game != nullptr)
        Game->m_LeaveScene = true;
}

void MMultiPlayer::ClientReceiveSceneTerm(const MMultiMsg& msg, MMsg::ListStateEnum& state)
{
    (void)msg;
    (void)state;
    m_ServerLoading = true;
    MSceneTermMsg answer;
    SendMsgToServer(answer);
    if (m_Client != nullptr)
        m_Client->FlushMsgs();
    if (Game != nullptr)
    {
        Game->EndScene(false);
        Game->m_LeaveScene = true;
    }
}
