// Voice between the players of a session: packets relayed by the server past mutes and, in a
// mission, within the talker's party; the talking indicators; the mute table kept the same on
// every machine through the server's echo; and the players' voice announcements.
#include "MMultiPlayer.h"

#include "GGame.h"
#include "MPlayerVoiceDeviceChangeMsg.h"
#include "MVoiceMsgs.h"

#include "System/OrnDebug.h"

namespace
{
float VoiceClock()
{
    return Game != nullptr ? Game->m_GameClock : 0.0f;
}

bool InMission()
{
    return Game != nullptr && Game->GetGameState() == GGame::GS_BATTLE;
}

uint64_t LocalUser()
{
    const sVoiceHooks& hooks = MMultiPlayer::VoiceHooks();
    return hooks.LocalUserId != nullptr ? hooks.LocalUserId() : 0;
}

void RegisterTalker(uint64_t user, bool add)
{
    const sVoiceHooks& hooks = MMultiPlayer::VoiceHooks();
    void (*call)(uint64_t) = add ? hooks.RegisterRemoteTalker : hooks.UnregisterRemoteTalker;
    if (call != nullptr)
        call(user);
}
} // namespace

sVoiceHooks& MMultiPlayer::VoiceHooks()
{
    static sVoiceHooks hooks;
    return hooks;
}

MPlayerInfo* MMultiPlayer::FindPlayerByOnlineId(uint64_t id)
{
    for (MPlayerInfo& p : m_Players)
        if (p.m_InUse && !p.m_SlotDefault && p.m_OnlineId == id)
            return &p;
    return nullptr;
}

void MMultiPlayer::SendVoiceData(const MVoiceDataMsg& data)
{
    if (!IsServer() && !IsClient())
        return;
    MPlayerInfo* talker = FindPlayerByOnlineId(data.mUserId);
    if (talker == nullptr || talker->m_Peer == nullptr)
        return;
    talker->SetTalking(true, VoiceClock());
    if (InMission())
        SendMsgToAllClientsInPartyWithMute(talker->m_Party, data, data.mUserId, talker->m_Peer);
    else
        SendMsgToAllClientsWithMute(data, data.mUserId, talker->m_Peer);
}

void MMultiPlayer::ReceiveVoiceData(const MVoiceDataMsg& msg)
{
    MPlayerInfo* talker = FindPlayerByOnlineId(msg.mUserId);
    if (talker == nullptr)
    {
        Orn::debugPrintf("WOICE ERROR");
        return;
    }
    talker->SetTalking(true, VoiceClock());
    if (VoiceHooks().ProcessVoiceData != nullptr)
        VoiceHooks().ProcessVoiceData(msg);
}

void MMultiPlayer::SetMuted(uint64_t remote, bool mute)
{
    const uint64_t local = LocalUser();
    if (IsClient() && remote != local)
    {
        // The table changes here when the server's echo comes back.
        MMuteRemoteVoiceMsg msg;
        msg.mMuting = local;
        msg.mMuted = remote;
        msg.mMute = mute;
        SendMsgToServer(msg);
        return;
    }
    if (mute)
        mMutedManager.SetMuted(local, remote);
    else
        mMutedManager.ClearMuted(local, remote);
    Orn::debugPrintf("__SetLocal_VOICE__  MUTE(%llx, %llx) %d", static_cast<unsigned long long>(local),
                     static_cast<unsigned long long>(remote), mute ? 1 : 0);
}

void MMultiPlayer::ServerReceiveMute(const MMuteRemoteVoiceMsg& msg)
{
    if (msg.mMute)
        mMutedManager.SetMuted(msg.mMuting, msg.mMuted);
    else
        mMutedManager.ClearMuted(msg.mMuting, msg.mMuted);
    if (IsServer() && msg.mMuting != msg.mMuted)
    {
        MMuteRemoteVoiceMsg echo;
        echo.mMuting = msg.mMuting;
        echo.mMuted = msg.mMuted;
        echo.mMute = msg.mMute;
        SendMsgToAllClients(echo);
    }
    mMutedManager.PrintDebugInfo();
}

void MMultiPlayer::SendSetRemoteVoice(uint64_t user, bool add)
{
    MPlayerInfo* player = FindPlayerByOnlineId(user);
    MRemoteVoiceMsg msg(add ? MMultiMsg::MT_ADDREMOTEVOICE : MMultiMsg::MT_REMOVEREMOTEVOICE);
    msg.mUserId = user;
    if (IsServer())
        SendMsgToAllClients(msg, player != nullptr ? player->m_Peer : nullptr);
    else
        SendMsgToServer(msg);
    if (player != nullptr)
        player->m_HasVoice = add;
}

void MMultiPlayer::ReceiveRemoteVoice(uint64_t user, bool add)
{
    if (IsServer())
    {
        Orn::debugPrintf(add ? "__P2P_VOICE__   ServerReceiveAddRemoteVoice"
                             : "__P2P_VOICE__   ServerReceiveRemoveRemoteVoice");
        if (MPlayerInfo* player = FindPlayerByOnlineId(user))
        {
            player->m_HasVoice = add;
            SendSetRemoteVoice(user, add);
        }
    }
    else
    {
        Orn::debugPrintf(add ? "__P2P_VOICE__   ClientReceiveAddRemoteVoice"
                             : "__P2P_VOICE__   ClientReceiveRemoveRemoteVoice");
        if (MPlayerInfo* player = FindPlayerByOnlineId(user))
            player->m_HasVoice = add;
    }
    RegisterTalker(user, add);
}

void MMultiPlayer::VoiceDeviceChange(const MPlayerVoiceDeviceChangeMsg& msg)
{
    MPlayerInfo* player = FindPlayerByOnlineId(msg.m_OnlineId);
    if (player == nullptr)
        return;
    player->m_HasVoice = msg.m_HasVoice;
    if (IsServer())
        SendMsgToAllClients(msg, player->m_Peer);
}

void MMultiPlayer::SetLocalPlayerTalking(bool talking)
{
    if (MPlayerInfo* me = GetPlayer(m_MyPlayerIndex))
        me->SetTalking(talking, VoiceClock());
}

void MMultiPlayer::SetRemotePlayerTalking(uint32_t innerId, bool talking)
{
    for (MPlayerInfo& p : m_Players)
        if (p.m_Peer != nullptr && p.m_InnerId == innerId)
        {
            p.SetTalking(talking, VoiceClock());
            return;
        }
}

bool MMultiPlayer::DispatchVoice(const MMultiMsg& msg, const MPlayerInfo* sender)
{
    // A client speaks, mutes and announces for its own user only.
    const bool fromClient = IsServer() && msg.mSourcePeer != nullptr;
    auto own = [&](uint64_t id) { return !fromClient || (sender != nullptr && sender->m_OnlineId == id); };
    switch (msg.GetType())
    {
    case MMultiMsg::MT_ADDREMOTEVOICE:
    case MMultiMsg::MT_REMOVEREMOTEVOICE:
    {
        const auto& voice = static_cast<const MRemoteVoiceMsg&>(msg);
        if (own(voice.mUserId))
            ReceiveRemoteVoice(voice.mUserId, msg.GetType() == MMultiMsg::MT_ADDREMOTEVOICE);
        return true;
    }
    case MMultiMsg::MT_MUTEREMOTEVOICE:
    {
        const auto& mute = static_cast<const MMuteRemoteVoiceMsg&>(msg);
        if (own(mute.mMuting))
            ServerReceiveMute(mute);
        return true;
    }
    case MMultiMsg::MT_VOICEDATA:
    {
        const auto& data = static_cast<const MVoiceDataMsg&>(msg);
        if (!own(data.mUserId))
            return true;
        ReceiveVoiceData(data);
        return true;
    }
    case MMultiMsg::MT_VOICECHANGE:
    {
        const auto& change = static_cast<const MPlayerVoiceDeviceChangeMsg&>(msg);
        if (own(change.m_OnlineId))
            VoiceDeviceChange(change);
        return true;
    }
    default:
        return false;
    }
}
