// A mission's results and the session's end: per-player scoring and unit selection, unlocked
// unit classes, entity names at the start, and the handshake through which the server ends
// scoring, statistics and the online session once every present player has answered.
#include "MMultiPlayer.h"

#include "GGame.h"
#include "GICounters.h"
#include "GIRewards.h"
#include "MCounterMsg.h"
#include "MSceneObjectiveMsg.h"
#include "MSceneScoringMsg.h"
#include "Scoring.h"

#include "MNetEntity.h"
#include "MSessionEndMsgs.h"
#include "PingManager.h"

#include <algorithm>

#include "System/OrnDebug.h"

void MMultiPlayer::StartPings()
{
    m_PingManager = std::make_unique<PingManager>();
    m_PingManager->Init();
}

void MMultiPlayer::EndPings()
{
    m_PingManager.reset();
}

sSessionEndHooks& MMultiPlayer::SessionEndHooks()
{
    static sSessionEndHooks hooks;
    return hooks;
}

void MMultiPlayer::FlushNow()
{
    if (m_Server != nullptr)
        m_Server->FlushMsgs();
    else if (m_Client != nullptr)
        m_Client->FlushMsgs();
}

void MMultiPlayer::ServerSendSceneInGameScoring(const MMsg& msg, const MPlayerInfo* player)
{
    if (IsClient() || player == nullptr || !player->m_InUse || player->m_Peer == nullptr)
        return;
    SendMsgToClient(player->m_Peer, msg);
}

void MMultiPlayer::SendCounter(const MCounterMsg& msg)
{
    if (IsClient() || msg.mSlot >= static_cast<uint32_t>(MPlayerInfo::kPlayerCount))
        return;
    const int slot = static_cast<int>(msg.mSlot);
    if (slot == m_MySlotIndex || (!IsNetworkGame() && slot == 0))
    {
        if (GICounters* counters = GICounters::GetActive())
            counters->Receive(msg);
        return;
    }
    const MPlayerInfo* occupant = GetSlotOccupant(slot);
    if (occupant != nullptr && occupant->m_Peer != nullptr)
        SendMsgToClient(occupant->m_Peer, msg);
}

void MMultiPlayer::ServerSendSceneObjectives()
{
    if (!IsServer())
        return;
    MSceneObjectiveMsg msg;
    for (int list = 0; list < MSceneObjectiveMsg::kListsKind; ++list)
    {
        const GIRewards::Group group = GIRewards::GetGroup(list % GIRewards::kGroupCount);
        msg.mKind = list;
        for (const std::string& text : list < GIRewards::kGroupCount ? group.objectives : group.ids)
        {
            msg.mText = text;
            SendMsgToAllClients(msg);
        }
    }
    // The receiver holds 255 bytes of results and slots: longer lists are cut, the results
    // first, so the slots that follow may come short (never past the data).
    msg.mKind = MSceneObjectiveMsg::kListsKind;
    msg.mText.clear();
    msg.mBytes.clear();
    size_t room = MSceneObjectiveMsg::kMaxListBytes - 1;
    for (int g = 0; g < GIRewards::kGroupCount; ++g)
    {
        const std::vector<bool>& results = GIRewards::GetGroup(g).results;
        const size_t n = std::min({results.size(), room, size_t{127}});
        msg.mCounts[g] = static_cast<int32_t>(n);
        for (size_t i = 0; i < n; ++i)
            msg.mBytes.push_back(results[i] ? 1 : 0);
        room -= n;
    }
    for (int g = 0; g < GIRewards::kGroupCount; ++g)
    {
        const std::vector<int32_t>& slots = GIRewards::GetGroup(g).parties;
        const size_t n = std::min({slots.size(), room, size_t{127}});
        msg.mCounts[GIRewards::kGroupCount + g] = static_cast<int32_t>(n);
        for (size_t i = 0; i < n; ++i)
            msg.mBytes.push_back(static_cast<uint8_t>(slots[i] & 255));
        room -= n;
    }
    SendMsgToAllClients(msg);
}

void MMultiPlayer::ServerSendSceneScoring()
{
    Orn::debugPrintf("__MMultiPlayer::ServerSendSceneScoring()");
    if (SessionEndHooks().SendSceneScores != nullptr)
        SessionEndHooks().SendSceneScores();
    FlushNow();
}

void MMultiPlayer::ClientSendSceneScoringUpdate()
{
    if (IsClient() && SessionEndHooks().SendSceneScoringUpdate != nullptr)
        SessionEndHooks().SendSceneScoringUpdate();
}

void MMultiPlayer::SendMultiSelectUnit(int slot, uint16_t entityId)
{
    auto* msg = new MMultiSelectUnitMsg;
    msg->mSlot = static_cast<uint32_t>(slot);
    msg->mEntityId = SGameEntity::WireId(entityId);
    AddDelayedMsg(msg);
}

void MMultiPlayer::ReceiveMultiSelectUnit(const MMultiSelectUnitMsg& msg)
{
    if (m_MySlotIndex < 0 || msg.mSlot != static_cast<uint32_t>(m_MySlotIndex))
        return;
    if (SessionEndHooks().SelectUnit != nullptr)
        SessionEndHooks().SelectUnit(msg.mEntityId);
}

void MMultiPlayer::ReceivePlayerUnlockUnit(const MPlayerUnlockUnitMsg& msg)
{
    MPlayerInfo* record = GetPlayer(msg.m_PlayerSlot);
    if (record == nullptr)
        return;
    record->m_UnlockedUnitClass = msg.m_UnitClass;
    Orn::debugPrintf("UNLOCK CLASS received: Player %d unlock class %d", msg.m_PlayerSlot, msg.m_UnitClass);
    if (IsServer())
        SendMsgToAllClients(msg);
}

void MMultiPlayer::SendAllGuiNames()
{
    if (!IsServer())
        return;
    // Indexed: setting a name adds nothing to the list, but stays safe if it did.
    for (size_t i = 0; i < MNetEntity::sNetEntityList.size(); ++i)
    {
        MNetEntity* e = MNetEntity::sNetEntityList[i];
        const char* name = e->GetGuiName();
        if (name != nullptr && name[0] != 0)
            e->SetGuiName(Orn::tString<char>(name), false);
    }
}

bool MMultiPlayer::AllOthersAtSessionState(int32_t state) const
{
    for (int i = 0; i < MPlayerInfo::kPlayerCount; ++i)
    {
        const MPlayerInfo& p = m_Players[i];
        if (p.m_InUse && !p.m_SlotDefault && i != m_MyPlayerIndex && p.m_SessionState != state)
            return false;
    }
    return true;
}

void MMultiPlayer::ProcessSessionState(const MSessionManagerMsg& msg)
{
    Orn::debugPrintf(" - - ONLINE - - SESSION_MANAGER PlayerIndex %d, State  %d", static_cast<int>(msg.mPlayerIndex),
                     static_cast<int>(msg.mState));
    const sSessionEndHooks& hooks = SessionEndHooks();
    const uint32_t me = static_cast<uint32_t>(m_MyPlayerIndex) & 15u;
    if (IsClient())
    {
        switch (msg.mState)
        {
        case 1:
            if (m_SessionEndStarted)
                return;
            m_SessionEndStarted = true;
            ClientSendSceneScoringUpdate();
            SendMsgToServer(MSessionManagerMsg(2, me));
            FlushNow();
            return;
        case 3:
            if (hooks.WriteStats != nullptr)
                hooks.WriteStats(msg.mStats.data(), msg.mStats.size());
            GIRewards::CollectObjectiveInfo();
            return;
        case 5:
            if (hooks.SessionEnd != nullptr)
                hooks.SessionEnd();
            SendMsgToServer(MSessionManagerMsg(5, me));
            return;
        default:
            return;
        }
    }
    if (!IsServer() || (msg.mState != 2 && msg.mState != 4))
        return;
    MPlayerInfo* sender = GetPlayer(static_cast<int>(msg.mPlayerIndex));
    if (sender == nullptr)
        return;
    sender->m_SessionState = static_cast<int32_t>(msg.mState);
    if (msg.mState == 2)
    {
        if (AllOthersAtSessionState(2))
        {
            if (hooks.SceneEnded != nullptr)
                hooks.SceneEnded();
            ServerSendSceneScoring();
            if (hooks.WriteStatsMulti != nullptr)
                hooks.WriteStatsMulti();
        }
        if (MPlayerInfo* local = GetSlotOccupant(m_MySlotIndex))
            local->m_SessionState = 4;
        return;
    }
    if (AllOthersAtSessionState(4))
    {
        if (hooks.SessionEnd != nullptr)
            hooks.SessionEnd();
        SendMsgToAllClients(MSessionManagerMsg(5, me));
    }
}

bool MMultiPlayer::DispatchResults(const MMultiMsg& msg, const MPlayerInfo* sender)
{
    // From a client, a message speaks for the sender's own player only.
    const bool fromClient = IsServer() && msg.mSourcePeer != nullptr;
    const int own = PlayerIndexOf(sender);
    switch (msg.GetType())
    {
    case MMultiMsg::MT_SCENESCORING:
        if (Game != nullptr && Game->m_Scoring != nullptr)
            static_cast<const MSceneScoringMsg&>(msg).Process(*Game->m_Scoring, IsServer(), own);
        return true;
    case MMultiMsg::MT_PLAYER_PING:
        // A client pings for its own player only.
        if (m_PingManager != nullptr &&
            (!fromClient || static_cast<int>(static_cast<const MPlayerPingMsg&>(msg).mPlayer) == own))
            m_PingManager->ReceivePing(msg);
        return true;
    case MMultiMsg::MT_COUNTER:
        // The server's word for this machine's own panel.
        if (IsClient())
            if (GICounters* counters = GICounters::GetActive())
                counters->Receive(static_cast<const MCounterMsg&>(msg));
        return true;
    case MMultiMsg::MT_SCENEOBJECTIVE:
        if (IsClient())
            static_cast<const MSceneObjectiveMsg&>(msg).Process();
        return true;
    case MMultiMsg::MT_MULTISELECTUNIT:
        ReceiveMultiSelectUnit(static_cast<const MMultiSelectUnitMsg&>(msg));
        return true;
    case MMultiMsg::MT_PLAYERUNLOCKUNIT:
    {
        const auto& unlock = static_cast<const MPlayerUnlockUnitMsg&>(msg);
        if (!fromClient || unlock.m_PlayerSlot == own)
            ReceivePlayerUnlockUnit(unlock);
        return true;
    }
    case MMultiMsg::MT_SESSION_MANAGER:
    {
        const auto& state = static_cast<const MSessionManagerMsg&>(msg);
        if (!fromClient || static_cast<int>(state.mPlayerIndex) == own)
            ProcessSessionState(state);
        return true;
    }
    default:
        return false;
    }
}
