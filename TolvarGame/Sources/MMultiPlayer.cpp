#include "MMultiPlayer.h"

#include "MConnectData.h"
#include "GGame.h"
#include "MNetEntMsg.h"
#include "MNetEntity.h"
#include "MInfoMsgs.h"
#include "MMetricsSystem.h"
#include "MNetEntityMsgs.h"
#include "MNetworkServer.h"
#include "OiClientOnlineManager.h"
#include "MPlayerInfoChangeMsg.h"
#include "MPlayerProfile.h"
#include "MSessionEndMsgs.h"
#include "MSessionMsgs.h"
#include "SpawnFunctions.h"
#include "PingManager.h"
#include "TvExtrapolated.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"
#include "GUI/cLocKit.h"
#include "LuaAPI/cLua.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

char MMultiPlayer::ConnectIP[MMultiPlayer::kConnectIPSize] = {};
int32_t MMultiPlayer::LocalPort = 0;
int32_t MMultiPlayer::ConnectPort = 0;
float MMultiPlayer::sLastDisconnectCheckTime = -1.0f;

namespace
{
MMultiPlayer::NetworkFactory s_NetworkFactory = nullptr;

// Seconds since the first call: small values keep the float's resolution fine.
float SessionRealSeconds()
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<float>(Clock::now() - start).count();
}

// The record a player's machine is told about.
MAddPlayerMsg AddPlayerMsgOf(const MPlayerInfo& record)
{
    MAddPlayerMsg add;
    add.mOnlineId = record.m_OnlineId;
    add.mPlayerIndex = record.m_PlayerIndex;
    add.mOnlineUserByte = record.m_OnlineUserByte;
    add.mName = record.m_Name;
    add.mTag = record.m_Tag;
    add.mHasVoice = record.m_HasVoice;
    add.mInnerId = record.m_InnerId;
    add.mInvited = record.m_Invited;
    add.mRank = record.m_Rank;
    add.mVoiceState = static_cast<uint32_t>(record.m_VoiceState) & 3u;
    add.mContentMask = record.m_ContentMask;
    add.mDropRate[0] = record.m_DropRate[0];
    add.mDropRate[1] = record.m_DropRate[1];
    return add;
}

int GameState()
{
    return Game != nullptr ? static_cast<int>(Game->GetGameState()) : 0;
}

// Ids a client may legitimately send, with the check that applies; every other id is the
// server's alone.
MMultiPlayer::eOrigin OriginOf(unsigned int type)
{
    using M = MMultiMsg;
    switch (type)
    {
    case M::MT_PING:
    case M::MT_CREATED:
    case M::MT_REFRESHSCENE:
    case M::MT_SCENELOADED:
    case M::MT_CHECKSCENELOAD:
    case M::MT_LETSPLAY:
    case M::MT_CONNTEST:
    case M::MT_SCENETERM:
    case M::MT_QUIT:
    case M::MT_SWAPSLOTREQUEST:
    case M::MT_SWAPSLOTREFUSE:
    case M::MT_ADDREMOTEVOICE:
    case M::MT_REMOVEREMOTEVOICE:
    case M::MT_MUTEREMOTEVOICE:
    case M::MT_VOICEDATA:
    case M::MT_CAMERA:
    case M::MT_PLANE_SYNC_ACK:
    case M::MT_VOICECHANGE:
        return MMultiPlayer::ORIGIN_ANY;
    case M::MT_SELECTPLAYER:
    case M::MT_SWAPSLOTACCEPT:
    case M::MT_READYPLAYER:
    case M::MT_PLAYERSURRENDER:
    case M::MT_CHAT:
    case M::MT_PLAYER_PING:
    case M::MT_PLAYERINFO:
    case M::MT_SPAWN_FROM_RES:
    case M::MT_PLAYERUNLOCKUNIT:
    case M::MT_SESSION_MANAGER:
        return MMultiPlayer::ORIGIN_OWN_SLOT;
    // The unit changes state only where the server says so.
    case M::MT_ROLEAVAILABLE:
    case M::MT_DEADMEAT:
    case M::MT_DESTROY:
    case M::MT_ACTIVATE:
    case M::MT_GIVEUNIT:
    case M::MT_SETGUINAME:
    case M::MT_RECONLEVEL:
    case M::MT_UNITSOLD:
        return MMultiPlayer::ORIGIN_SERVER;
    default:
        break;
    }
    // Orders, controls, roles and the syncs of units the sender steers.
    if (type >= M::MT_NETENT && type < M::MT_LAST && type != M::MT_MNETTABLESYNCENTITY_CREATE &&
        type != M::MT_MNETTABLESYNCENTITY_SYNC)
    {
        switch (type)
        {
        case M::MT_ROLEOWNER:
        case M::MT_COMMAND:
        case M::MT_RESUME_AI_CONTROL:
        case M::MT_UNITEXITED:
        case M::MT_FORMATION_JOIN:
        case M::MT_FORMATION_LEAVE:
        case M::MT_FORMATION_SET:
        case M::MT_ENTITY_RELOCATE:
        // Launch requests of a unit's commander.
        case M::MT_VEHICLE_SHIPYARD_LAUNCH:
        case M::MT_VEHICLE_UNIT_LAUNCH:
        // Slot commands of bases and shipyards the player runs.
        case M::MT_AIRBASE_SETSLOT:
        case M::MT_AIRBASE_CHANGESLOTSTATUS:
        case M::MT_SHIPYARD_CHANGE_SLOT_CLASS:
        case M::MT_SHIPYARD_CHANGE_SLOT_EQUIPMENT:
        case M::MT_SHIPYARD_LAUNCH_SLOT:
            return MMultiPlayer::ORIGIN_OWNER;
        default:
            break;
        }
        if (type >= M::MT_GAMEUNIT_ATTR && type <= M::MT_GAMEUNIT_SETCURPATHINDEX)
            return MMultiPlayer::ORIGIN_OWNER;
    }
    return MMultiPlayer::ORIGIN_SERVER;
}

bool OwnsEntity(const MNetEntity& entity, int player)
{
    return entity.mOwnerPlayer == player || entity.IsRoleOwnerAny(player);
}
} // namespace

MMultiPlayer::RealClock MMultiPlayer::sRealClock = &SessionRealSeconds;

MMultiPlayer::MMultiPlayer()
{
    MMultiMsg::RegisterGameMsgs();
    ResetSlots();
    m_Msgs.reserve(kInitialMsgCapacity);
}

MMultiPlayer::~MMultiPlayer()
{
    ClearMsgs();
    DestroyAll(m_DelayedMsgs);
    m_Client.reset();
    m_Server.reset();
}

MMultiPlayer& MMultiPlayer::operator=(MMultiPlayer&& other) noexcept
{
    if (this == &other)
        return *this;
    DestroyAll(m_Msgs);
    DestroyAll(m_DelayedMsgs);
    m_SceneTermSent = other.m_SceneTermSent;
    m_NetworkMode = other.m_NetworkMode;
    m_PrevNetworkMode = other.m_PrevNetworkMode;
    for (int i = 0; i < MPlayerInfo::kPlayerCount; ++i)
    {
        m_Players[i] = other.m_Players[i];
        m_SlotDefaults[i] = other.m_SlotDefaults[i];
    }
    // The slot table names records of the other session: point it at ours.
    for (int i = 0; i < MPlayerInfo::kPlayerCount; ++i)
    {
        m_SlotOccupants[i] = &m_SlotDefaults[i];
        for (int k = 0; k < MPlayerInfo::kPlayerCount; ++k)
            if (other.m_SlotOccupants[i] == &other.m_Players[k])
                m_SlotOccupants[i] = &m_Players[k];
    }
    m_MySlotIndex = other.m_MySlotIndex;
    m_PingManager = std::move(other.m_PingManager);
    mMutedManager = other.mMutedManager;
    std::copy(std::begin(other.m_MultiSettings), std::end(other.m_MultiSettings), m_MultiSettings);
    m_MyPlayerIndex = other.m_MyPlayerIndex;
    m_Skirmish = other.m_Skirmish;
    m_SceneTermPending = other.m_SceneTermPending;
    m_ScoringUpdateSent = other.m_ScoringUpdateSent;
    m_ServerLoading = other.m_ServerLoading;
    m_SceneLoading = other.m_SceneLoading;
    m_CloseTimer = other.m_CloseTimer;
    m_ProcFakeCalls = other.m_ProcFakeCalls;
    m_LastProcSeconds = other.m_LastProcSeconds;
    m_AddRemPeersCalls = other.m_AddRemPeersCalls;
    m_QuitsSent = other.m_QuitsSent;
    m_SceneTermsSent = other.m_SceneTermsSent;
    m_Server = std::move(other.m_Server);
    m_Client = std::move(other.m_Client);
    m_Msgs = std::move(other.m_Msgs);
    other.m_Msgs.clear();
    m_DelayedMsgs = std::move(other.m_DelayedMsgs);
    other.m_DelayedMsgs.clear();
    m_MsgCursor = -1;
    mServerInfo = other.mServerInfo;
    mLocalConnectData = other.mLocalConnectData;
    m_DeferDropped = other.m_DeferDropped;
    m_RefusedOrigin = other.m_RefusedOrigin;
    return *this;
}

void MMultiPlayer::SetNetworkFactory(NetworkFactory factory)
{
    s_NetworkFactory = factory;
}

MMultiPlayer::NetworkFactory MMultiPlayer::GetNetworkFactory()
{
    return s_NetworkFactory;
}

void MMultiPlayer::SetNetworkMode(int32_t mode)
{
    if (mode < NM_NONE || mode > NM_CLIENT || mode == m_NetworkMode)
        return;
    m_PrevNetworkMode = m_NetworkMode;
    m_ServerLoading = false;
    m_SessionEndStarted = false;
    m_CloseTimer = -1.0f;
    switch (mode)
    {
    case NM_SERVER:
    case NM_CLIENT:
    {
        mConnTester.Init(false);
        m_Client.reset();
        m_Server.reset();
        if (mode == NM_CLIENT)
        {
            mServerInfo.connLevel = 255;
            MMultiSceneNum = 0;
        }
        // A client's own changes go to the server; elsewhere they run here.
        MNetEntity::sCmdMode = mode == NM_SERVER ? 1 : 2;
        if (s_NetworkFactory != nullptr)
        {
            MSessionNetwork* created = s_NetworkFactory(mode, *this, LocalPort);
            (mode == NM_SERVER ? m_Server : m_Client).reset(created);
        }
        if (mode == NM_SERVER)
        {
            // Players are taken in the lobby.
            constexpr int kLobbyState = 3;
            if (m_Server != nullptr)
                m_Server->SetState(kLobbyState);
            mConnTester.Init(true, m_Server != nullptr ? m_Server->GetBase() : nullptr);
        }
        for (MPlayerInfo& player : m_Players)
            player = MPlayerInfo();
        m_MyPlayerIndex = -1;
        ResetSlots();
        mMutedManager.Init();
        break;
    }
    default:
        mConnTester.Init(false);
        if (m_NetworkMode == NM_CLIENT && m_Client != nullptr && m_Client->GetFirstPeer() != nullptr &&
            m_Client->GetState() == 7)
        {
            // The quit leaves at once: after this frame nothing flushes the client any more.
            MQuitMsg quit;
            m_Client->SendMsgToPeer(m_Client->GetFirstPeer(), quit);
            m_Client->FlushMsgs();
        }
        MNetEntity::sCmdMode = 1;
        if (m_NetworkMode == NM_CLIENT)
            ResetServerInfo();
        mServerInfo.usedSlots = 0;
        mServerInfo.usedPrivateSlots = 0;
        mServerInfo.pendingJoins = 0;
        // The network objects live two more seconds so that last messages still leave.
        if (m_Server != nullptr || m_Client != nullptr)
            m_CloseTimer = 2.0f;
        break;
    }
    m_NetworkMode = mode;
}

MPlayerInfo* MMultiPlayer::FindPlayerByPeer(const MPeerInfo* peer)
{
    if (peer == nullptr)
        return nullptr;
    for (MPlayerInfo& player : m_Players)
        if (player.m_Peer == peer)
            return &player;
    return nullptr;
}

int MMultiPlayer::PlayerIndexOf(const MPlayerInfo* player) const
{
    for (int i = 0; i < MPlayerInfo::kPlayerCount; ++i)
        if (&m_Players[i] == player)
            return i;
    return -1;
}

void MMultiPlayer::ReceiveMsg(MMsg* msg, MMsg::ListStateEnum& state)
{
    auto* game = static_cast<MMultiMsg*>(msg);
    game->mSender = FindPlayerByPeer(msg->mSourcePeer);
    // Nothing sends these; a peer that does gets them destroyed on arrival.
    const bool discarded = game->GetType() == MMultiMsg::MT_CORRTIME || game->GetType() == MMultiMsg::MT_TIME;
    state = discarded ? MMsg::LS_DONE : MMsg::LS_KEEP;
}

size_t MMultiPlayer::AddMsg(MMsg* msg)
{
    m_Msgs.push_back(msg);
    return m_Msgs.size();
}

size_t MMultiPlayer::AddDelayedMsg(MMsg* msg)
{
    m_DelayedMsgs.push_back(msg);
    return m_DelayedMsgs.size();
}

void MMultiPlayer::Insert(MMsg* msg)
{
    if (m_MsgCursor < 0)
    {
        m_Msgs.push_back(msg);
        return;
    }
    // Right after the message being handled, and after copies made for it earlier: they run in
    // the same pass, in call order.
    m_Msgs.insert(m_Msgs.begin() + m_MsgCursor, msg);
    ++m_MsgCursor;
}

void MMultiPlayer::AddSingleNetEntMsg(const MNetEntMsg& msg, const MNetEntity& entity)
{
    uint8_t bytes[kLocalCopyBytes];
    OutputBuffer out(bytes, sizeof bytes);
    msg.Send(out);
    if (out.HasError())
    {
        std::fprintf(stderr, "multi: %s does not fit a local copy\n", MMultiMsg::TypeName(msg.GetType()));
        return;
    }
    InputBuffer in(bytes, out.GetBytesUsed());
    MMultiMsg* copy = MMultiMsg::Create(in);
    auto* entityCopy = dynamic_cast<MNetEntMsg*>(copy);
    if (entityCopy == nullptr)
    {
        std::fprintf(stderr, "multi: no local copy of %s\n", MMultiMsg::TypeName(msg.GetType()));
        delete copy;
        return;
    }
    entityCopy->mEntityId = entity.mId;
    copy->SetTimeTick(TvExtrapolated::CalcTimeTick);
    copy->mSender = msg.mSender;
    Insert(copy);
}

void MMultiPlayer::TakeNetworkMsgs()
{
    if (m_Server != nullptr)
        m_Server->AddMsgs(*this);
    else if (m_Client != nullptr)
        m_Client->AddMsgs(*this);
}

namespace
{
// Origins declared by the classes themselves; -1: none declared, the table of OriginOf holds.
std::atomic<int> s_DeclaredOrigin[MMultiMsg::MT_LAST];

int DeclaredOrigin(unsigned int type)
{
    return type < MMultiMsg::MT_LAST ? s_DeclaredOrigin[type].load(std::memory_order_acquire) - 1 : -1;
}
} // namespace

void MMultiPlayer::DeclareOrigin(unsigned int type, eOrigin origin)
{
    // Stored plus one, so that the zero-filled table means "none declared".
    if (type < MMultiMsg::MT_LAST)
        s_DeclaredOrigin[type].store(static_cast<int>(origin) + 1, std::memory_order_release);
}

MMultiPlayer::eOrigin MMultiPlayer::GetLegalOrigin(unsigned int type)
{
    const int declared = DeclaredOrigin(type);
    return declared >= 0 ? static_cast<eOrigin>(declared) : OriginOf(type);
}

bool MMultiPlayer::IsLegalOrigin(const MMultiMsg& msg)
{
    // Built here (a local copy, a server's own message): no transport stamped a peer.
    if (msg.mSourcePeer == nullptr)
        return true;
    const int declared = DeclaredOrigin(msg.GetType());
    if (declared == ORIGIN_NOBODY)
        return false;
    if (m_NetworkMode == NM_CLIENT)
        return m_Client != nullptr && msg.mSourcePeer == m_Client->GetFirstPeer();
    if (m_NetworkMode != NM_SERVER)
        return false;
    if (m_Server != nullptr && msg.mSourcePeer == m_Server->GetFirstPeer())
        return true;
    const MPlayerInfo* player = FindPlayerByPeer(msg.mSourcePeer);
    const int index = PlayerIndexOf(player);
    eOrigin origin = declared >= 0 ? static_cast<eOrigin>(declared) : OriginOf(msg.GetType());
    // The syncs and controls of a unit come from whoever steers it, whatever class they are,
    // unless the class says otherwise.
    if (declared < 0 && origin == ORIGIN_SERVER && !msg.IsA(MMultiMsg::MT_CREATE) &&
        (msg.IsA(MMultiMsg::MT_SYNC) || msg.IsA(MMultiMsg::MT_CONTROL)) &&
        msg.GetType() != MMultiMsg::MT_MNETTABLESYNCENTITY_SYNC)
        origin = ORIGIN_OWNER;
    switch (origin)
    {
    case ORIGIN_ANY:
        return true;
    case ORIGIN_SERVER:
    case ORIGIN_NOBODY:
        return false;
    case ORIGIN_ROLE0_OWNER:
    case ORIGIN_ROLE1_OWNER:
    {
        // Judged by the peer the transport stamped, never by a player index the message carries.
        const auto* entMsg = dynamic_cast<const MNetEntMsg*>(&msg);
        const MNetEntity* entity = entMsg != nullptr ? MNetEntity::FromNetId(entMsg->mEntityId) : nullptr;
        const int role = origin == ORIGIN_ROLE0_OWNER ? 0 : 1;
        return index >= 0 && entity != nullptr && static_cast<int>(entity->mRoleOwner[role]) == index;
    }
    case ORIGIN_OWN_SLOT:
        // The message's own player fields are checked by its handler against this record.
        return index >= 0;
    case ORIGIN_OWNER:
    {
        const auto* entMsg = dynamic_cast<const MNetEntMsg*>(&msg);
        if (index < 0 || entMsg == nullptr)
            return false;
        if (msg.IsA(MMultiMsg::MT_ROLEOWNER))
        {
            // Roles only for the sender himself; owner changes are the server's.
            const auto& role = static_cast<const MRoleOwnerCmdMsg&>(msg);
            if (role.mOwnerChange || static_cast<int>(role.mPlayer) != index)
                return false;
            // A free role may be taken; the entity's own rules decide the rest.
            return true;
        }
        const MNetEntity* entity = MNetEntity::FromNetId(entMsg->mEntityId);
        // An entity the server does not know is nobody's: the message could only wait.
        return entity != nullptr && OwnsEntity(*entity, index);
    }
    }
    return false;
}

MMsg::ListStateEnum MMultiPlayer::Dispatch(MMsg* msg)
{
    auto* game = static_cast<MMultiMsg*>(msg);
    if (!IsLegalOrigin(*game))
    {
        ++m_RefusedOrigin;
        return MMsg::LS_DONE;
    }
    MMsg::ListStateEnum state = MMsg::LS_DONE;
    if (game->IsA(MMultiMsg::MT_NETENT))
    {
        // A class that answers the family without the entity header has nothing to address.
        if (const auto* entMsg = dynamic_cast<const MNetEntMsg*>(game))
            MNetEntity::Receive(m_Server != nullptr, *entMsg, &state);
        return state;
    }
    if (game->IsA(MMultiMsg::MT_OBJECTIVE))
    {
        // Only a client applies its slot's objectives; they wait until the mission and the
        // units they name exist.
        if (m_NetworkMode != NM_CLIENT)
            return MMsg::LS_DONE;
        if (!game->IsProcessable())
            return MMsg::LS_KEEP;
        Objectives::ClientReceiveMsg(game);
        return MMsg::LS_DONE;
    }
    if (game->IsA(MMultiMsg::MT_SPAWN_FROM_RES))
    {
        const bool fromClient = m_NetworkMode == NM_SERVER && msg->mSourcePeer != nullptr &&
                                (m_Server == nullptr || msg->mSourcePeer != m_Server->GetFirstPeer());
        const int slot = fromClient ? PlayerIndexOf(FindPlayerByPeer(msg->mSourcePeer)) : -1;
        SpawnManager::ReceiveSpawnMsg(static_cast<SpawnManager::MSpawnMsg&>(*game), fromClient, slot);
        return MMsg::LS_DONE;
    }
    if (game->IsA(MMultiMsg::MT_PLAYERINFO))
    {
        const auto& change = static_cast<const MPlayerInfoChangeMsg&>(*game);
        if (MPlayerInfo::ReceiveSetPimpTextureIndices(change, m_Players, m_NetworkMode) == MPlayerInfo::RR_RELAY)
            SendMsgToAllClients(change, msg->mSourcePeer);
        return MMsg::LS_DONE;
    }
    return DispatchSession(*game);
}

MMsg::ListStateEnum MMultiPlayer::DispatchSession(MMultiMsg& msg)
{
    using M = MMultiMsg;
    MPlayerInfo* sender = FindPlayerByPeer(msg.mSourcePeer);
    const bool server = m_NetworkMode == NM_SERVER;
    if (DispatchLobby(msg, sender) || DispatchSceneChoice(msg) || DispatchChat(msg, sender) ||
        DispatchPresentation(msg) || DispatchWorldScript(msg) || DispatchResults(msg, sender) || DispatchVoice(msg, sender))
        return MMsg::LS_DONE;
    switch (msg.GetType())
    {
    case M::MT_LOADINGINFO:
        m_ServerLoading = m_NetworkMode == NM_CLIENT && !static_cast<const MLoadingInfoMsg&>(msg).mFlag;
        break;
    case M::MT_SERVERINFO:
        static_cast<const MServerInfoMsg&>(msg).CopyTo(mServerInfo);
        break;
    case M::MT_ADDPLAYER:
    {
        const auto& add = static_cast<const MAddPlayerMsg&>(msg);
        MPlayerInfo* record = GetPlayer(add.mPlayerIndex);
        if (server || record == nullptr)
            break;
        record->m_InUse = true;
        record->m_PlayerIndex = add.mPlayerIndex;
        record->m_OnlineId = add.mOnlineId;
        record->m_OnlineUserByte = static_cast<uint8_t>(add.mOnlineUserByte);
        record->m_Name = add.mName;
        record->m_Tag = add.mTag;
        record->m_HasVoice = add.mHasVoice;
        record->m_InnerId = add.mInnerId;
        record->m_Invited = add.mInvited;
        record->m_Rank = static_cast<uint8_t>(add.mRank);
        record->m_VoiceState = static_cast<int32_t>(add.mVoiceState);
        record->m_ContentMask = add.mContentMask;
        record->m_DropRate[0] = add.mDropRate[0];
        record->m_DropRate[1] = add.mDropRate[1];
        record->m_NetworkPlayer = add.mPlayerIndex != m_MyPlayerIndex;
        // The server's own player speaks through the server peer.
        if (add.mPlayerIndex == 0 && m_Client != nullptr)
            record->m_Peer = m_Client->GetFirstPeer();
        break;
    }
    case M::MT_REMOVEPLAYER:
        if (MPlayerInfo* record = GetPlayer(static_cast<const MRemovePlayerMsg&>(msg).mPlayerIndex); record && !server)
            *record = MPlayerInfo();
        break;
    case M::MT_MYPLAYER:
        if (!server)
        {
            const auto& mine = static_cast<const MMyPlayerInfoIndexMsg&>(msg);
            m_MyPlayerIndex = mine.mPlayerIndex;
            m_SessionNonce = mine.mSessionNonce;
        }
        break;
    case M::MT_CREATED:
        if (server && m_Server != nullptr)
            m_Server->SetPeerCreated(msg.mSourcePeer);
        break;
    case M::MT_CHECKSCENELOAD:
        if (server)
        {
            if (sender != nullptr)
                sender->SetSceneLoadCheck(static_cast<const MCheckSceneLoadMsg&>(msg).mFlag);
        }
        else
        {
            MMsg::ListStateEnum state = MMsg::LS_DONE;
            ClientReceiveCheckSceneLoad(msg, state);
        }
        break;
    case M::MT_SCENELOAD:
        if (!server && Game != nullptr)
        {
            Game->m_NetworkScene = m_NetworkMode != NM_NONE;
            if (onlineManager != nullptr)
                onlineManager->SessionStart();
            Game->PushGameState(GGame::GS_SCENE_LOAD);
        }
        break;
    case M::MT_SCENELOADED:
        // Once the server ended the game for everybody, late reports change nothing.
        if (Game != nullptr && Game->m_MultiEndState != 0)
            break;
        if (server)
        {
            if (sender != nullptr)
            {
                sender->m_SceneLoaded = true;
                sender->m_LoadingProgress = MPlayerInfo::kLoadingNone;
                sender->m_SceneLoadMark = 0;
                sender->m_PleaseWaitDismissed = false;
            }
        }
        else if (Game != nullptr)
            Game->SceneInit();
        break;
    case M::MT_LETSPLAY:
    {
        MMsg::ListStateEnum state = MMsg::LS_DONE;
        ReceiveLetsPlay(msg, state);
        break;
    }
    case M::MT_CAMERA:
        if (server && sender != nullptr)
        {
            const auto& camera = static_cast<const MCameraMsg&>(msg);
            sender->SetCamera(msg.mTimeTick, camera.mPosition, camera.mDirection, camera.mFov, camera.mMapFlag);
        }
        break;
    case M::MT_METRICSSESSION:
        if (MMetricsSystem* metrics = MMetricsSystem::s_InstanceDirect)
        {
            metrics->SetSessionID(static_cast<const MetricsSessionMsg&>(msg).mSessionId);
            metrics->MissionStart(static_cast<MMetricsSystem::eMetricsType>(9), false);
        }
        break;
    case M::MT_SERVERDLCUNLOCK:
        m_ServerDLCNames = static_cast<const MServerDLCUnlocksMsg&>(msg).Names();
        break;
    case M::MT_CONNSTATE:
        if (!server)
        {
            const auto& report = static_cast<const MNetworkConnTester::MConnStateMsg&>(msg);
            for (int i = 0; i < MNetworkConnTester::kSlots; ++i)
                mConnTester.m_Slot[i].m_Stat.SetConnTester(report.m_Stat[i].m_Latency, report.m_Stat[i].m_Backlog);
        }
        break;
    case M::MT_KICKED:
        if (!server && m_Client != nullptr)
        {
            // 3: removed by the host; 4: dropped.
            m_Client->SetState(static_cast<const MKickedMsg&>(msg).m_Flag ? 3 : 4);
            m_ServerQuit = true;
        }
        break;
    case M::MT_SCENETERM:
        if (server)
        {
            if (sender != nullptr)
                sender->m_SceneTermPending = false;
        }
        else
        {
            MMsg::ListStateEnum state = MMsg::LS_DONE;
            ClientReceiveSceneTerm(msg, state);
        }
        break;
    case M::MT_QUIT:
        if (server)
        {
            // The leaving client needs no kicked message.
            if (m_Server != nullptr && msg.mSourcePeer != nullptr)
                m_Server->KickPeer(msg.mSourcePeer, false);
        }
        else if (Game != nullptr)
        {
            // With the flag the server ended the game for everyone; without it the server left.
            if (static_cast<const MQuitMsg&>(msg).mFlag)
                Game->m_MultiEndState = 2;
            else
                Game->m_LeaveScene = true;
        }
        break;
    default:
        // No handler (yet) for the rest: destroyed without effect.
        break;
    }
    return MMsg::LS_DONE;
}

void MMultiPlayer::Walk(bool network)
{
    // Kept messages are compacted towards the front as the walk goes (w trails r), so a pass
    // moves each message at most once. A handler's local copies are inserted right after the
    // message being handled (position r + 1), beyond everything already compacted.
    size_t kept = 0;
    size_t w = 0;
    for (size_t r = 0; r < m_Msgs.size(); ++r)
    {
        MMsg* msg = m_Msgs[r];
        m_MsgCursor = static_cast<std::ptrdiff_t>(r + 1);
        MMsg::ListStateEnum state = MMsg::LS_DONE;
        if (msg != nullptr && Game != nullptr)
        {
            if (network)
                state = Dispatch(msg);
            else if (const auto* entMsg = dynamic_cast<const MNetEntMsg*>(msg))
                MNetEntity::Receive(true, *entMsg, &state);
        }
        if (state == MMsg::LS_KEEP && msg != nullptr && GameState() <= GGame::GS_MULTIMENU_HIDE &&
            msg->mTimeTick > 0)
        {
            std::fprintf(stderr, " multi msg (%s) from tick (%d) is dropped in gamestate (%d) just because\n",
                         MMultiMsg::TypeName(static_cast<MMultiMsg*>(msg)->GetType()), msg->mTimeTick,
                         GameState());
            state = MMsg::LS_DONE;
        }
        if (state == MMsg::LS_KEEP && kept >= kMaxDeferred)
        {
            ++m_DeferDropped;
            state = MMsg::LS_DONE;
        }
        if (state == MMsg::LS_KEEP)
        {
            ++kept;
            m_Msgs[w++] = msg;
        }
        else if (state == MMsg::LS_DONE)
            delete msg;
    }
    m_Msgs.resize(w);
    m_MsgCursor = -1;
}

void MMultiPlayer::NetworkProcMsgs()
{
    TakeNetworkMsgs();
    Walk(true);
}

void MMultiPlayer::NetworkProcSingleMsgs()
{
    if (m_Msgs.empty())
    {
        m_MsgCursor = -1;
        return;
    }
    Walk(false);
}

void MMultiPlayer::DelayedProcMsgs()
{
    if (m_Server == nullptr)
        return;
    for (MMsg* msg : m_DelayedMsgs)
        m_Server->SendMsgToAll(*msg);
    DestroyAll(m_DelayedMsgs);
}

void MMultiPlayer::DestroyAll(std::vector<MMsg*>& list)
{
    for (MMsg* msg : list)
        delete msg;
    list.clear();
}

void MMultiPlayer::ClearMsgs()
{
    TakeNetworkMsgs();
    DestroyAll(m_Msgs);
}

void MMultiPlayer::ClearNetEntMsgs()
{
    TakeNetworkMsgs();
    std::vector<MMsg*> keep;
    for (MMsg* msg : m_Msgs)
    {
        if (msg != nullptr && static_cast<MMultiMsg*>(msg)->IsA(MMultiMsg::MT_NETENT))
            delete msg;
        else
            keep.push_back(msg);
    }
    m_Msgs.swap(keep);
}

void MMultiPlayer::SendMsgToServer(const MMsg& msg)
{
    if (m_Client != nullptr && m_Client->GetFirstPeer() != nullptr)
        m_Client->SendMsgToPeer(m_Client->GetFirstPeer(), msg);
}

void MMultiPlayer::SendMsgToClient(MPeerInfo* peer, const MMsg& msg)
{
    if (m_Server != nullptr)
    {
        if (peer != nullptr && peer != m_Server->GetFirstPeer())
            m_Server->SendMsgToPeer(peer, msg);
        return;
    }
    // A client talks to other peers only to relay voice.
    if (m_Client != nullptr && peer != nullptr &&
        static_cast<const MMultiMsg&>(msg).GetType() == MMultiMsg::MT_VOICEDATA)
        m_Client->SendMsgToPeer(peer, msg);
}

void MMultiPlayer::SendMsgToAllClients(const MMsg& msg, MPeerInfo* skip)
{
    if (m_Server != nullptr)
        m_Server->SendMsgToClients(msg, skip);
}

void MMultiPlayer::NetworkProcBeforeInit(float seconds)
{
    if (m_CloseTimer > 0.0f)
    {
        m_CloseTimer -= seconds;
        if (m_CloseTimer <= 0.0f)
        {
            m_Server.reset();
            m_Client.reset();
            m_CloseTimer = -1.0f;
        }
    }
    if (m_NetworkMode == NM_NONE)
    {
        NetworkProcSingleMsgs();
        return;
    }
    if (m_Server != nullptr)
        m_Server->UpdateNetworkState(seconds);
    else if (m_Client != nullptr)
        m_Client->UpdateNetworkState(seconds);
    if (m_Client != nullptr)
        m_Client->ProcEnumServers();
    NetworkProcCorrTime();
    NetworkProcMsgs();
    NetworkProcAddRemPeers();
}

void MMultiPlayer::NetworkProcAfterInit(float seconds, bool send)
{
    if (m_NetworkMode == NM_NONE)
        return;
    if (m_Server != nullptr)
    {
        // Test traffic only while the lobby is open.
        if (GameState() == GGame::GS_MULTIMENU && !m_SceneLoading)
            mConnTester.TurnPacketSenderOn();
        else
            mConnTester.TurnPacketSenderOff();
        mConnTester.Move(seconds);
    }
    NetworkProcSend(seconds, send);
    MSessionNetwork* network = m_Server != nullptr ? m_Server.get() : m_Client.get();
    if (network != nullptr)
    {
        network->FlushMsgs();
        network->CalcStats();
    }
    const float elapsed = std::min(seconds, 0.5f);
    if (m_Client != nullptr)
        m_Client->IncPeerTimers(elapsed);
    if (m_Server != nullptr)
        m_Server->IncPeerTimers(elapsed);
    if (Game != nullptr && Game->GetCurrentSceneDef() != nullptr && GameState() == GGame::GS_BATTLE)
    {
        Game->CheckMultiEnd();
        // The scene ends once every client has answered its end.
        if (m_SceneTermPending && m_Server != nullptr && m_Server->LetsSceneTerm())
        {
            Game->PushGameState(GGame::GS_LEAVE_BATTLE);
            m_SceneTermPending = false;
        }
    }
}

void MMultiPlayer::NetworkProcSend(float seconds, bool send)
{
    (void)seconds;
    if (Game == nullptr)
        return;
    if (m_Server != nullptr)
        MNetEntity::AllServerSendCreate();
    if (!send)
        return;
    if (m_Server != nullptr)
        MNetEntity::AllServerSendSync(m_Server.get());
    // A client replicates once it reported its entities created.
    constexpr int kClientPlaying = 7;
    if (m_Client != nullptr && m_Client->GetState() > kClientPlaying)
        MNetEntity::AllClientSendSync();
}

void MMultiPlayer::NetworkProcAddRemPeers()
{
    ++m_AddRemPeersCalls;
    MSessionNetwork* network = m_Server != nullptr ? m_Server.get() : m_Client.get();
    if (network == nullptr)
        return;
    if (m_NetworkMode != NM_NONE)
    {
        const float now = sRealClock();
        if (now > sLastDisconnectCheckTime + 0.25f)
        {
            sLastDisconnectCheckTime = now;
            constexpr float kSilenceLimit = 8.0f;
            network->CheckAlive(kSilenceLimit);
        }
    }
    network->AddRemPeers(*this);
}

void MMultiPlayer::PeerAdded(MPeerInfo* peer)
{
    if (m_Server == nullptr)
        return;
    mConnTester.AddPeer(peer);
    ServerAddPlayer(peer);
}

void MMultiPlayer::PeerRemoved(MPeerInfo* peer)
{
    if (peer == nullptr)
        return;
    if (m_Server != nullptr)
    {
        if (peer->m_PlayerInfo != nullptr)
            ServerRemovePlayer(peer);
        mConnTester.RemovePeer(peer);
    }
    // Nothing waiting may name the peer once it is gone.
    size_t w = 0;
    for (MMsg* msg : m_Msgs)
    {
        if (msg != nullptr && msg->mSourcePeer == peer)
            delete msg;
        else
            m_Msgs[w++] = msg;
    }
    m_Msgs.resize(w);
    for (MPlayerInfo& player : m_Players)
        if (player.m_Peer == peer)
            player.m_Peer = nullptr;
}

void MMultiPlayer::ServerAddPlayer(MPeerInfo* peer)
{
    if (m_Server == nullptr || peer == nullptr)
        return;
    const bool own = peer == m_Server->GetFirstPeer();
    MPlayerInfo* record = nullptr;
    for (MPlayerInfo& candidate : m_Players)
        if (!candidate.m_InUse)
        {
            record = &candidate;
            break;
        }
    if (record == nullptr)
    {
        // Only a join past the check can get here: it is sent away.
        m_Server->KickPeer(peer, true);
        return;
    }
    MConnectData data = mLocalConnectData;
    if (!own && !data.FromBytes(peer->m_ConnectData.data(), peer->m_ConnectData.size()))
        data = MConnectData();
    const int index = PlayerIndexOf(record);
    *record = MPlayerInfo();
    record->m_InUse = true;
    record->m_PlayerIndex = index;
    record->m_NetworkPlayer = !own;
    record->m_Peer = peer;
    record->m_Name = data.playerName;
    record->m_Tag = data.clanText;
    record->m_OnlineId = data.onlineId;
    record->m_HasVoice = data.voice != 0;
    record->m_OnlineUserByte = static_cast<uint8_t>(data.onlineUserByte & 3u);
    record->m_InnerId = static_cast<uint32_t>(peer->GetInnerId());
    record->m_Rank = static_cast<uint8_t>(std::min<unsigned>(data.rank, 31u));
    record->m_Invited = !own && data.invited != 0;
    record->m_ContentMask = data.dlcMask;
    record->m_DropRate[0] = data.dropRate[0];
    record->m_DropRate[1] = data.dropRate[1];
    record->m_VoiceState = 2;
    peer->m_PlayerInfo = record;
    if (own)
        m_MyPlayerIndex = index;
    else
    {
        MMyPlayerInfoIndexMsg mine;
        mine.mPlayerIndex = index;
        mine.mSessionNonce = m_SessionNonce;
        SendMsgToClient(peer, mine);
        for (const MPlayerInfo& other : m_Players)
            if (other.m_InUse && &other != record)
                SendMsgToClient(peer, AddPlayerMsgOf(other));
        // The others' nose art and unlocked units, which the new client has not seen.
        for (const MPlayerInfo& other : m_Players)
        {
            if (!other.m_InUse || &other == record)
                continue;
            MPlayerInfoChangeMsg pimps;
            std::copy(std::begin(other.m_PimpTextureIndices), std::end(other.m_PimpTextureIndices),
                      pimps.m_Indices);
            pimps.m_PlayerIndex = other.m_PlayerIndex;
            SendMsgToClient(peer, pimps);
            MPlayerUnlockUnitMsg unlock;
            unlock.m_PlayerSlot = other.m_PlayerIndex;
            unlock.m_UnitClass = other.m_UnlockedUnitClass;
            SendMsgToClient(peer, unlock);
        }
        ServerSendSceneNames(peer);
    }
    SendMsgToAllClients(AddPlayerMsgOf(*record));
    if (!own && mServerInfo.pendingJoins > 0)
        --mServerInfo.pendingJoins;
    mServerInfo.RecalcUsedSlotCount(m_Players, MPlayerInfo::kPlayerCount);
    MServerInfoMsg info;
    info.FillFrom(mServerInfo, mConnTester.GetOverallConnLevel());
    SendMsgToAllClients(info);
}

void MMultiPlayer::ServerRemovePlayer(MPeerInfo* peer)
{
    MPlayerInfo* record = peer != nullptr ? peer->m_PlayerInfo : nullptr;
    const int index = PlayerIndexOf(record);
    if (m_Server == nullptr || index < 0)
        return;
    MNetEntity::RemoveCreatedPlayerInfo(record);
    MRemovePlayerMsg removed;
    removed.mPlayerIndex = index;
    SendMsgToAllClients(removed, peer);
    *record = MPlayerInfo();
    peer->m_PlayerInfo = nullptr;
    mServerInfo.RecalcUsedSlotCount(m_Players, MPlayerInfo::kPlayerCount);
    MServerInfoMsg info;
    info.FillFrom(mServerInfo, mConnTester.GetOverallConnLevel());
    SendMsgToAllClients(info);
}

void MMultiPlayer::KickPlayer(MPlayerInfo* player)
{
    if (m_Server != nullptr && player != nullptr && player->m_Peer != nullptr)
        m_Server->KickPeer(player->m_Peer, true);
}

void MMultiPlayer::CreateDLCFailMessage(const uint8_t* data, size_t length, Orn::tString<unsigned short>& text)
{
    text = Orn::tString<unsigned short>();
    MConnectData request;
    if (!request.FromBytes(data, length))
        return;
    const std::string language(request.language, strnlen(request.language, sizeof request.language));
    text = DLCFailText(mServerInfo.dlcMask & ~request.dlcMask, language);
}

namespace {

// A mask text: exactly 64 characters '0' or '1', the first bit 63; anything else is no mask.
bool IsPlainWord(const std::string& word)
{
    if (word.empty())
        return false;
    for (const char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return true;
}

} // namespace

std::vector<MMultiPlayer::DLCEntry> MMultiPlayer::ReadDLCTable()
{
    static constexpr const char* kFile = "SCRIPTS/datatables/DLC.lua";
    std::vector<DLCEntry> entries;
    Orn::cLua lua;
    if (!lua.InitDataState() || !lua.DoFile(kFile))
    {
        Orn::cLua::Log("DLC: %s did not run", kFile);
        return entries;
    }
    const Orn::cLua::cVariable table = lua.GetGlobalTable().GetVariable("DLCTable");
    if (!table.IsTable())
    {
        Orn::cLua::Log("DLC: %s has no table DLCTable", kFile);
        return entries;
    }
    auto isMask = [](const char* bits) {
        return bits != nullptr && std::strlen(bits) == 64 && std::strspn(bits, "01") == 64;
    };
    Orn::cLua::cVariable key, value;
    for (table.Begin(key, value); !table.End(key); table.Next(key, value))
    {
        if (key.IsString() && value.IsString() && isMask(value.GetString()))
            entries.push_back({key.GetString(), MPlayerProfile::DLCMaskOf(value.GetString())});
        else
            Orn::cLua::Log("DLC: an entry of DLCTable is not a name and a 64-digit mask, skipped");
    }
    return entries;
}

Orn::tString<unsigned short> MMultiPlayer::DLCFailText(uint64_t missing, const std::string& language)
{
    if (missing == 0)
        return Orn::tString<unsigned short>();
    // The entries in the table's order, with their masks.
    std::vector<std::pair<std::string, uint64_t>> entries;
    for (const DLCEntry& entry : ReadDLCTable())
        entries.emplace_back(entry.name, entry.mask);
    std::vector<std::pair<std::string, uint64_t>> chosen;
    for (int bit = 0; bit < 64; ++bit)
    {
        if ((missing & (uint64_t(1) << bit)) == 0)
            continue;
        std::vector<const std::pair<std::string, uint64_t>*> holders;
        for (const auto& entry : entries)
            if (entry.second & (uint64_t(1) << bit))
                holders.push_back(&entry);
        if (holders.empty())
            continue;
        const auto* pick = holders[0];
        if (holders.size() >= 2)
        {
            const uint64_t a = holders[0]->second;
            const uint64_t b = holders[1]->second;
            const uint64_t d = a > b ? a - b : b - a;
            if ((d & a) != (d & missing))
                pick = holders[1];
        }
        chosen.push_back(*pick);
    }
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    Orn::tString<unsigned short> text;
    if (chosen.empty())
        return text;
    const std::string name = chosen.front().first;
    const std::string word = IsPlainWord(language) ? language : std::string("english");
    // Without a kit a key answers as itself, as the kit does for a key it lacks.
    const auto lookUp = [](const std::string& key) {
        Orn::tString<unsigned short> out;
        if (Orn::cLocKit::s_InstanceDirect != nullptr)
            Orn::cLocKit::s_InstanceDirect->Get(out, Orn::tString<char>(key.c_str()));
        else
            out = Orn::tString<unsigned short>(key.c_str());
        return std::u16string(out.GetUTF16(), out.GetLength());
    };
    std::string wanted = "globals." + name + "_" + word;
    const std::u16string answer = lookUp(wanted);
    const std::u16string keyText(wanted.begin(), wanted.end());
    if (!answer.empty() && answer.compare(0, keyText.size(), keyText) == 0)
        wanted = "globals." + name + "_english";
    std::u16string result = lookUp(wanted);
    if (result.size() > 100)
        result = result.substr(0, 90) + u"...";
    text = Orn::tString<unsigned short>(result.c_str());
    return text;
}

void MMultiPlayer::NetworkProcFake(float seconds)
{
    m_LastProcSeconds = seconds;
    ++m_ProcFakeCalls;
    NetworkProcBeforeInit(seconds);
    NetworkProcAfterInit(seconds, false);
}

float MMultiPlayer::CorrTimeModifier(float average)
{
    // The client aims to run one tick behind the server's packets.
    float e = average - -TvExtrapolated::DefTimeSlice;
    if (e > 0.0f)
        e *= 1.5f;
    float b = (std::fabs(e) - 1.5f) * (1.0f / 15.0f) + 1.0f;
    if (b < 1.0f)
        b = 1.0f;
    if (b > 1.1f)
        b = 1.1f;
    return e >= 0.0f ? b : 1.0f / b;
}

void MMultiPlayer::NetworkProcCorrTime()
{
    if (Game == nullptr || GameState() != GGame::GS_BATTLE || TvExtrapolated::CalcTimeTick <= 9)
    {
        TvExtrapolated::MultiDTMod = 1.0f;
        return;
    }
    if (m_Server != nullptr || m_Client == nullptr || m_Client->GetFirstPeer() == nullptr)
        return;
    TvExtrapolated::MultiDTMod = CorrTimeModifier(m_Client->GetAverageTickDiff(m_Client->GetFirstPeer()));
}

void MMultiPlayer::ServerSendQuit(bool everyone)
{
    ++m_QuitsSent;
    if (m_Server == nullptr)
        return;
    MQuitMsg quit;
    quit.mFlag = everyone;
    SendMsgToAllClients(quit);
    m_Server->FlushMsgs();
    // Ending the game for everyone keeps the server in its scene; otherwise it leaves too.
    if (!everyone && Game != nullptr)
        Game->m_LeaveScene = true;
}

int MMultiPlayer::CheckConnectData(const uint8_t* data, size_t length)
{
    MConnectData request;
    if (!request.FromBytes(data, length) || request.protocolVersion != kProtocolVersion)
        return JOIN_WRONG_PROTOCOL;
    // The lobby state of the server network: only then are players taken.
    constexpr int kLobbyState = 3;
    if (m_Server == nullptr || m_Server->GetState() != kLobbyState)
        return JOIN_NOT_ACCEPTING;
    const MServerInfo& info = mServerInfo;
    if (info.pendingJoins + info.usedSlots >= info.maxSlots)
        return JOIN_FULL;
    if (request.invited == 0 &&
        (info.maxSlots - info.maxPrivateSlots) - (info.usedSlots - info.usedPrivateSlots) <= 0)
        return JOIN_NO_PUBLIC_SLOT;
    if ((info.dlcMask & ~request.dlcMask) != 0)
        return JOIN_MISSING_CONTENT;
    if (request.rank > static_cast<uint8_t>(info.maxRank) || request.rank < static_cast<uint8_t>(info.minRank))
        return JOIN_RANK;
    ++mServerInfo.pendingJoins;
    return JOIN_OK;
}

void MMultiPlayer::HandleConnectAborted()
{
    if (mServerInfo.pendingJoins > 0)
        --mServerInfo.pendingJoins;
}

void MMultiPlayer::CreateServerEnumData(uint8_t (&out)[MServerInfo::kSize]) const
{
    MServerInfo copy = mServerInfo;
    copy.networkState = m_Server != nullptr ? static_cast<uint8_t>(m_Server->GetState()) : 0;
    copy.ToBytes(out);
}

void MMultiPlayer::ClientStartEnumServers()
{
    if (m_Client != nullptr)
        m_Client->StartEnumServers();
}

bool MMultiPlayer::ConnectToServer(int index)
{
    MServerInfo found;
    if (m_Client == nullptr || !m_Client->GetFoundServer(index, found) || !m_Client->ConnectToServer(index))
        return false;
    std::copy(std::begin(found.name), std::end(found.name), std::begin(mServerInfo.name));
    mServerInfo.name[MServerInfo::kNameSize - 1] = 0;
    mServerInfo.connLevel = found.connLevel;
    mServerInfo.maxSlots = found.maxSlots;
    mServerInfo.maxPrivateSlots = found.maxPrivateSlots;
    mServerInfo.serverFlag = found.serverFlag;
    mServerInfo.dlcMask = found.dlcMask;
    return true;
}

void MMultiPlayer::ResetServerInfo()
{
    mServerInfo.maxSlots = 8;
    const MPlayerInfo* me = const_cast<MMultiPlayer*>(this)->GetPlayer(m_MyPlayerIndex);
    mServerInfo.SetName(me != nullptr ? me->m_Name.GetText() : "");
    mServerInfo.usedSlots = 0;
    mServerInfo.usedPrivateSlots = 0;
    mServerInfo.maxPrivateSlots = 0;
    mServerInfo.dlcMask = 0;
    mServerInfo.minRank = 1;
    mServerInfo.maxRank = 20;
}
