// The lobby service of the session: seating players in the eight slots, swapping slots by
// request and answer, readiness, the computer players of free slots, the lobby settings and
// surrender votes. The server changes its tables and broadcasts the outcome; clients apply the
// broadcasts in the order they come, so an unseat always arrives before the seat that follows.
#include "MMultiPlayer.h"

#include "GGame.h"
#include "MChatMsgs.h"
#include "MLobbyMsgs.h"

#include <algorithm>

namespace
{
bool IsSlotIndex(int slot)
{
    return slot >= 0 && slot < MPlayerInfo::kPlayerCount;
}

int LobbyGameState()
{
    return Game != nullptr ? static_cast<int>(Game->GetGameState()) : 0;
}

template <class M>
M SlotMsg(int player, int slot)
{
    M msg;
    msg.mPlayerIndex = player;
    msg.mSlot = slot;
    return msg;
}
} // namespace

sLobbyHooks& MMultiPlayer::LobbyHooks()
{
    static sLobbyHooks hooks;
    return hooks;
}

void MMultiPlayer::ResetSlots()
{
    for (int i = 0; i < MPlayerInfo::kPlayerCount; ++i)
    {
        MPlayerInfo& computer = m_SlotDefaults[i];
        computer = MPlayerInfo();
        computer.m_SlotDefault = true;
        computer.m_AIEnabled = true;
        computer.m_PlayerIndex = i;
        computer.m_Slot = i;
        computer.m_Party = 0;
        m_SlotOccupants[i] = &computer;
        m_Players[i].m_Slot = -1;
    }
    m_MySlotIndex = -1;
}

void MMultiPlayer::OfferSlot(int slot, int party, int attribute)
{
    if (MPlayerInfo* computer = GetSlotDefault(slot))
    {
        computer->m_InUse = true;
        computer->m_Party = party;
        computer->m_SlotAttribute = attribute;
    }
}

void MMultiPlayer::SeatInSlot(MPlayerInfo* player, int slot)
{
    MPlayerInfo& computer = m_SlotDefaults[slot];
    if (player != nullptr)
    {
        m_SlotOccupants[slot] = player;
        player->m_Slot = slot;
        player->m_Party = computer.m_Party;
        player->m_SlotAttribute = computer.m_SlotAttribute;
        return;
    }
    MPlayerInfo* leaving = m_SlotOccupants[slot];
    if (leaving != nullptr && leaving != &computer && leaving->m_Slot == slot)
        leaving->m_Slot = -1;
    m_SlotOccupants[slot] = &computer;
}

void MMultiPlayer::BroadcastSelect(int player, int slot)
{
    SendMsgToAllClients(SlotMsg<MSelectPlayerSlotMsg>(player, slot));
}

void MMultiPlayer::CloseUnlockScreenAndRefresh(bool refresh)
{
    const sLobbyHooks& hooks = LobbyHooks();
    if (refresh && hooks.RefreshSlots != nullptr)
        hooks.RefreshSlots();
    if (hooks.CloseUnlockScreen != nullptr)
        hooks.CloseUnlockScreen();
}

void MMultiPlayer::SelectPlayerSlot(int player, int slot)
{
    if (IsServer())
        ServerSelectPlayerSlot(player, slot);
    else
        SendMsgToServer(SlotMsg<MSelectPlayerSlotMsg>(player, slot));
}

void MMultiPlayer::ServerSelectPlayerSlot(int player, int slot)
{
    if (slot != -1 && !IsSlotIndex(slot))
        return;
    // Only a slot its computer player holds can be taken.
    if (slot != -1 && !m_SlotOccupants[slot]->m_SlotDefault)
        return;
    MPlayerInfo* record = GetPlayer(player);
    if (!IsPresentHuman(record))
        return;
    if (IsSlotIndex(record->m_Slot))
    {
        const int old = record->m_Slot;
        SeatInSlot(nullptr, old);
        record->m_Slot = -1;
        BroadcastSelect(-1, old);
        if (IsMyPlayer(player))
            m_MySlotIndex = -1;
    }
    if (slot == -1)
        return;
    SeatInSlot(record, slot);
    BroadcastSelect(player, slot);
    if (IsMyPlayer(player))
    {
        m_MySlotIndex = slot;
        if (LobbyHooks().RefreshSlots != nullptr)
            LobbyHooks().RefreshSlots();
    }
}

void MMultiPlayer::ClientSelectPlayerSlot(int player, int slot)
{
    if (!IsSlotIndex(slot) || player < -1 || player >= MPlayerInfo::kPlayerCount)
        return;
    if (player >= 0)
    {
        SeatInSlot(GetPlayer(player), slot);
        if (IsMyPlayer(player))
        {
            m_MySlotIndex = slot;
            CloseUnlockScreenAndRefresh(true);
        }
        return;
    }
    CloseUnlockScreenAndRefresh(false);
    if (slot == m_MySlotIndex)
        m_MySlotIndex = -1;
    const Orn::tString<char> name = m_SlotOccupants[slot]->m_Name;
    SeatInSlot(nullptr, slot);
    // The computer player that takes over a departed human's units in a battle bears his name.
    const int state = LobbyGameState();
    if (state >= GGame::GS_SCENE_LOAD && state <= GGame::GS_BATTLE_PAUSED)
        m_SlotDefaults[slot].m_Name = name;
}

void MMultiPlayer::SwapPlayerSlotRequest(int player, int slot)
{
    if (!IsSlotIndex(slot) || GetPlayer(player) == nullptr)
        return;
    if (slot == m_MySlotIndex)
    {
        if (LobbyHooks().AskSwap != nullptr)
            LobbyHooks().AskSwap(player, slot);
        else
            SwapPlayerSlotRefuse(player, slot);
        return;
    }
    if (IsClient())
    {
        SendMsgToServer(SlotMsg<MSwapPlayerSlotRequestMsg>(player, slot));
        return;
    }
    if (!IsServer())
        return;
    const MPlayerInfo* occupant = m_SlotOccupants[slot];
    if (occupant->m_Peer != nullptr && !occupant->m_SlotDefault)
        SendMsgToClient(occupant->m_Peer, SlotMsg<MSwapPlayerSlotRequestMsg>(player, slot));
    else if (MPeerInfo* requester = GetPlayer(player)->m_Peer)
        // Nobody can be asked: the request is refused at once.
        SendMsgToClient(requester, SlotMsg<MSwapPlayerSlotRefuseMsg>(player, slot));
}

void MMultiPlayer::SwapPlayerSlotRefuse(int player, int slot)
{
    if (!IsSlotIndex(slot) || GetPlayer(player) == nullptr)
        return;
    if (IsMyPlayer(player))
    {
        if (LobbyHooks().SwapRefused != nullptr)
            LobbyHooks().SwapRefused(player, slot);
    }
    else if (IsServer())
    {
        if (MPeerInfo* requester = GetPlayer(player)->m_Peer)
            SendMsgToClient(requester, SlotMsg<MSwapPlayerSlotRefuseMsg>(player, slot));
    }
    else if (IsClient())
        SendMsgToServer(SlotMsg<MSwapPlayerSlotRefuseMsg>(player, slot));
}

void MMultiPlayer::SwapPlayerSlotAccept(int player, int slot)
{
    if (!IsSlotIndex(slot) || GetPlayer(player) == nullptr)
        return;
    const bool mine = IsMyPlayer(player) || slot == m_MySlotIndex;
    if (IsClient())
        SendMsgToServer(SlotMsg<MSwapPlayerSlotAcceptMsg>(player, slot));
    else if (IsServer())
    {
        MPlayerInfo* requester = GetPlayer(player);
        MPlayerInfo* occupant = m_SlotOccupants[slot];
        if (!IsPresentHuman(requester) || !IsPresentHuman(occupant) || requester == occupant)
            return;
        const int from = requester->m_Slot;
        const int other = PlayerIndexOf(occupant);
        ServerSelectPlayerSlot(player, -1);
        ServerSelectPlayerSlot(other, from);
        ServerSelectPlayerSlot(player, slot);
        SendChat(Orn::tString<char>(), CMF_ALL, CET_SWAP, occupant->m_Name, requester->m_Name,
                 MChatMsg::kServerSender);
    }
    if (mine)
        CloseUnlockScreenAndRefresh(true);
}

void MMultiPlayer::SendReadyPlayer(int player, bool ready, bool second)
{
    if (IsServer())
        SetReadyPlayer(player, ready, second);
    else if (IsClient())
    {
        MReadyPlayerMsg msg;
        msg.mPlayerIndex = static_cast<uint32_t>(player);
        msg.mReady = ready;
        msg.mReadySecond = second;
        SendMsgToServer(msg);
    }
}

void MMultiPlayer::SetReadyPlayer(int player, bool ready, bool second)
{
    MPlayerInfo* record = GetPlayer(player);
    if (record == nullptr)
        return;
    record->m_Ready = ready;
    record->m_ReadySecond = second;
    record->m_LoadingProgress = MPlayerInfo::kLoadingNone;
    record->m_SceneLoadMark = 0;
    if (!IsServer())
        return;
    MReadyPlayerMsg msg;
    msg.mPlayerIndex = static_cast<uint32_t>(player);
    msg.mReady = ready;
    msg.mReadySecond = second;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::SendAIEnabled(int slot, bool enabled)
{
    if (IsServer())
        SetAIEnabled(slot, enabled);
    else if (IsClient())
    {
        MAIEnableMsg msg;
        msg.mSlot = static_cast<uint32_t>(slot);
        msg.mEnabled = enabled;
        SendMsgToServer(msg);
    }
}

void MMultiPlayer::SetAIEnabled(int slot, bool enabled)
{
    if (!IsSlotIndex(slot))
        return;
    m_SlotOccupants[slot]->m_AIEnabled = enabled;
    if (!IsServer())
        return;
    MAIEnableMsg msg;
    msg.mSlot = static_cast<uint32_t>(slot);
    msg.mEnabled = enabled;
    SendMsgToAllClients(msg);
}

void MMultiPlayer::SetAISkillLevel(int slot, int level)
{
    if (!IsSlotIndex(slot) || level < 0 || level > 7)
        return;
    m_SlotOccupants[slot]->m_AISkillLevel = level;
    if (!IsServer())
        return;
    MAISkillLevelMsg msg;
    msg.mSlot = static_cast<uint32_t>(slot);
    msg.mLevel = static_cast<uint32_t>(level);
    SendMsgToAllClients(msg);
}

void MMultiPlayer::SendMultiSettings(const uint32_t (&values)[kSettingCount])
{
    std::copy(std::begin(values), std::end(values), m_MultiSettings);
    if (!IsServer())
        return;
    MChangeMultiSettingsMsg msg;
    std::copy(std::begin(values), std::end(values), msg.mValues);
    SendMsgToAllClients(msg);
}

void MMultiPlayer::SendPlayerSurrender(int player, bool surrender)
{
    if (IsServer())
        SetPlayerSurrender(player, surrender);
    else if (IsClient())
    {
        MPlayerSurrenderMsg msg;
        msg.mPlayerIndex = static_cast<uint32_t>(player);
        msg.mSurrender = surrender;
        SendMsgToServer(msg);
    }
}

void MMultiPlayer::SetPlayerSurrender(int player, bool surrender)
{
    MPlayerInfo* record = GetPlayer(player);
    if (record == nullptr)
        return;
    if (LobbyHooks().ReportPlayer != nullptr)
        LobbyHooks().ReportPlayer(record->m_Slot, surrender ? "surrender" : "notsurrender");
    record->m_Surrender = surrender;
    if (!IsServer())
        return;
    MPlayerSurrenderMsg msg;
    msg.mPlayerIndex = static_cast<uint32_t>(player);
    msg.mSurrender = surrender;
    SendMsgToAllClients(msg);
}

bool MMultiPlayer::DispatchLobby(const MMultiMsg& msg, const MPlayerInfo* sender)
{
    using M = MMultiMsg;
    // A client's request acts for its own player only; the server's own calls pass.
    const bool fromClient = IsServer() && msg.mSourcePeer != nullptr;
    const int own = PlayerIndexOf(sender);
    switch (msg.GetType())
    {
    case M::MT_CHANGEMULTISETTINGS:
    {
        const auto& settings = static_cast<const MChangeMultiSettingsMsg&>(msg);
        std::copy(std::begin(settings.mValues), std::end(settings.mValues), m_MultiSettings);
        if (LobbyHooks().ReceiveSettings != nullptr)
            LobbyHooks().ReceiveSettings(settings.mValues);
        return true;
    }
    case M::MT_SELECTPLAYER:
    {
        const auto& select = static_cast<const MSelectPlayerSlotMsg&>(msg);
        if (!IsServer())
            ClientSelectPlayerSlot(select.mPlayerIndex, select.mSlot);
        else if (!fromClient || select.mPlayerIndex == own)
            ServerSelectPlayerSlot(select.mPlayerIndex, select.mSlot);
        return true;
    }
    case M::MT_SWAPSLOTREQUEST:
    case M::MT_SWAPSLOTACCEPT:
    case M::MT_SWAPSLOTREFUSE:
    {
        const auto& swap = static_cast<const MSelectPlayerSlotMsg&>(msg);
        if (msg.GetType() == M::MT_SWAPSLOTREQUEST)
            SwapPlayerSlotRequest(swap.mPlayerIndex, swap.mSlot);
        else if (msg.GetType() == M::MT_SWAPSLOTREFUSE)
            SwapPlayerSlotRefuse(swap.mPlayerIndex, swap.mSlot);
        // Only the occupant of the slot may give it away.
        else if (!fromClient || (IsSlotIndex(swap.mSlot) && m_SlotOccupants[swap.mSlot] == sender))
            SwapPlayerSlotAccept(swap.mPlayerIndex, swap.mSlot);
        return true;
    }
    case M::MT_READYPLAYER:
    {
        const auto& ready = static_cast<const MReadyPlayerMsg&>(msg);
        const int player = static_cast<int>(ready.mPlayerIndex);
        if (IsServer() && (LobbyGameState() != GGame::GS_MULTIMENU || (fromClient && player != own)))
            return true;
        SetReadyPlayer(player, ready.mReady, ready.mReadySecond);
        return true;
    }
    case M::MT_AIENABLE:
    {
        const auto& ai = static_cast<const MAIEnableMsg&>(msg);
        SetAIEnabled(static_cast<int>(ai.mSlot), ai.mEnabled);
        return true;
    }
    case M::MT_AISKILLLEVEL:
    {
        const auto& skill = static_cast<const MAISkillLevelMsg&>(msg);
        SetAISkillLevel(static_cast<int>(skill.mSlot), static_cast<int>(skill.mLevel));
        return true;
    }
    case M::MT_PLAYERSURRENDER:
    {
        const auto& vote = static_cast<const MPlayerSurrenderMsg&>(msg);
        const int player = static_cast<int>(vote.mPlayerIndex);
        if (!fromClient || player == own)
            SetPlayerSurrender(player, vote.mSurrender);
        return true;
    }
    default:
        return false;
    }
}
