#include "MNetEntity.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"


#include "CmdTarget.h"
#include "GGame.h"
#include "MInfoMsgs.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MFormation.h"
#include "MGameUnitMsg.h"
#include "MNetEntCreateMsg.h"
#include "MNetEntityMsgs.h"
#include "MPlayerInfo.h"
#include "MRecon.h"
#include "MRelocateMsg.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

std::vector<MNetEntity*> MNetEntity::sNetEntityList;
std::list<MNetEntCreateMsg*> MNetEntity::sNetEntCreateMsgList;
bool MNetEntity::sSendCreateDestroy = true;
bool MNetEntity::sNeedSendCreate = false;
int MNetEntity::sCmdMode = 1;
bool MNetEntity::localPlayerVisibilityForcedGlobally = false;
uint8_t MNetEntity::sOnMapSyncID = 0;
uint8_t MNetEntity::sOnMapSyncCount = 0;
int MNetEntity::sNumSyncMsgsToSend[MNetEntity::kSyncLevels] = {};
MNetEntity::SyncSlot MNetEntity::sSendSyncMsg[MNetEntity::kSyncLevels][MNetEntity::kSyncSlots] = {};

namespace
{
bool IsPlayerNumber(int player)
{
    return player >= 0 && player <= SGameEntity::PLAYER_ANY;
}

int NetworkMode()
{
    return Game != nullptr ? Game->m_MultiPlayer.GetNetworkMode() : MMultiPlayer::NETWORK_NONE;
}

bool IsServer()
{
    return NetworkMode() == MMultiPlayer::NETWORK_SERVER;
}

bool IsClient()
{
    return NetworkMode() == MMultiPlayer::NETWORK_CLIENT;
}

// A slot played by the computer.
bool IsAIPlayer(int player)
{
    const MPlayerInfo* record = Game != nullptr ? Game->m_MultiPlayer.GetPlayer(player) : nullptr;
    return record != nullptr && record->m_AIEnabled;
}

// Ticks a message may arrive early before it is thrown away: orders are planned far ahead.
constexpr int kEarlyCmdTicks = 6000;
constexpr int kEarlyTicks = 60;
// Ticks a message waits for its entity, and a recon level for its entity.
constexpr int kLateTicks = 9;
constexpr int kLateReconTicks = 600;
} // namespace

Orn::tString<char> ScriptRefPtr::ThisTableKey() const
{
    if (mId == 0)
        return Orn::tString<char>();
    char text[8];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(mId));
    return Orn::tString<char>(text);
}

MNetEntity::MNetEntity(uint16_t id)
    : SGameEntity(true, id)
{
    mType = ET_NETENTITY;
    // A scene-file entity on a client syncs with the server through a record for no player.
    if (NetworkMode() == MMultiPlayer::NETWORK_CLIENT && !sSendCreateDestroy)
        AddPlayerInfo(nullptr);
}

MNetEntity::~MNetEntity()
{
    if (sSendCreateDestroy && IsServer())
    {
        MDestroyCmdMsg destroy;
        destroy.mKillReason = static_cast<uint32_t>(mKillReason == KR_SCENEEND ? KR_SOFT : mKillReason);
        DoCmd(destroy, 4);
    }
    auto it = std::find(sNetEntityList.begin(), sNetEntityList.end(), this);
    if (it != sNetEntityList.end())
        sNetEntityList.erase(it);
    mLastBanto.Clear();
}

void MNetEntity::HandleExit(int value)
{
    (void)value;
}

int MNetEntity::GetOnMapSyncID()
{
    return -1;
}

void MNetEntity::OrderProcessing(MCmdMsg& msg)
{
    (void)msg;
}

bool MNetEntity::Accepts(const char* command, const SEntity* target)
{
    if (command == nullptr || strcasecmp(command, "follow") != 0)
        return false;
    if (mDeadMeat || target == nullptr || target == this || target->mDeadMeat)
        return false;
    if (!target->IsA(ET_NETENTITY))
        return false;
    const auto* other = static_cast<const MNetEntity*>(target);
    // Same party; two neutral units count as one party too.
    if (other->mParty != mParty)
        return false;
    if (mFormation != nullptr && mFormation == other->mFormation)
        return false;
    if (other->mRoleAvailable[0] != mRoleAvailable[0] && other->mRoleAvailable[0] != PLAYER_ANY)
        return false;
    return IsA(ET_SHIP) && other->IsA(ET_SHIP) && !IsA(ET_SUBMARINE) && !other->IsA(ET_SUBMARINE);
}

bool MNetEntity::Accepts(const char* command)
{
    (void)command;
    return false;
}

bool MNetEntity::AcceptsMoveToPos(const Orn::cVector3& position)
{
    (void)position;
    return true;
}

const MNetEntity::MCmdMsg* MNetEntity::GetCurrentCommand() const
{
    return nullptr;
}

CmdTarget MNetEntity::GetCmdTarget() const
{
    return CmdTarget();
}


void MNetEntity::ClientSendSync(MPlayerData* data)
{
    (void)data;
}

void MNetEntity::ServerSendPrioritedSync(MPlayerData* data, int range)
{
    (void)data;
    (void)range;
}

bool MNetEntity::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == ET_NETENTITY || type == mType;
}

void MNetEntity::SetGuiName(const Orn::tString<char>& name, bool flag)
{
    SGameEntity::SetGuiName(name, flag);
    if (!IsServer())
        return;
    MSetGuiNameMsg msg;
    msg.mName = name;
    msg.mNameFlag = flag;
    SendMsgToAllClients(msg);
}

void MNetEntity::ActivateSpec(bool child)
{
    SGameEntity::ActivateSpec(child);
    // Children follow their root on every machine; only the root is announced.
    if (child)
        return;
    MActivateMsg msg;
    msg.mActivate = true;
    SendMsgToAllClients(msg);
}

void MNetEntity::DeactivateSpec(bool child)
{
    SGameEntity::DeactivateSpec(child);
    if (child)
        return;
    MActivateMsg msg;
    msg.mActivate = false;
    SendMsgToAllClients(msg);
}

void MNetEntity::SetDeadMeat(bool flag)
{
    if (sSendCreateDestroy && !IsClient())
    {
        MDeadMeatCmdMsg msg;
        msg.mDeadMeat = flag;
        msg.mKillReason = static_cast<uint32_t>(mKillReason == KR_SCENEEND ? KR_SOFT : mKillReason);
        SendMsgToAllClients(msg);
        LeaveFormation(nullptr);
    }
    // The parties that know the unit redraw their lists.
    for (int party = 0; party < kPartyCount; ++party)
        if (GetReconLevel(party) > MReconDataParty::LEVEL_NONE)
            MRecon::ReconChange(party);
    SGameEntity::SetDeadMeat(flag);
}

bool MNetEntity::IsUrgentMsg(const MNetEntMsg& msg)
{
    switch (msg.GetType())
    {
    case MMultiMsg::MT_AIRBASE_SETSLOT:
    case MMultiMsg::MT_AIRBASE_CHANGESLOTSTATUS:
    case MMultiMsg::MT_SHIPYARD_CHANGE_SLOT_CLASS:
    case MMultiMsg::MT_SHIPYARD_CHANGE_SLOT_EQUIPMENT:
    case MMultiMsg::MT_SHIPYARD_LAUNCH_SLOT:
        return true;
    default:
        return msg.IsA(MMultiMsg::MT_CONTROL);
    }
}

void MNetEntity::DoCmd(const MNetEntMsg& msg, int mode, MMsg::ListStateEnum* state)
{
    if (Game == nullptr || Game->GetGameState() <= GGame::GS_MULTIMENU_HIDE)
        return;
    if (mode == 0)
        mode = sCmdMode;
    const bool server = IsServer();
    const bool client = IsClient();
    if (mode == 4 && !server)
        return;
    auto& message = const_cast<MNetEntMsg&>(msg);
    int r = 1;
    if (server || client)
    {
        r = mode;
        if ((r & 2) != 0 && (r & 1) == 0)
        {
            if (IsUrgentMsg(msg) || server)
                r |= 1;
        }
        else if ((r & 4) != 0 && client)
        {
            message.mUrgent = true;
            r = IsUrgentMsg(msg) ? 3 : 2;
        }
    }
    if (client && (r & 2) != 0)
        SendMsgToServer(msg);
    if (server && (r & 4) != 0)
        for (const MPlayerData& data : mPlayerData)
            SendMsgToClient(data.mPlayer, msg);
    if ((r & 1) != 0)
    {
        Game->m_MultiPlayer.AddSingleNetEntMsg(msg, *this);
        if (state != nullptr)
            *state = MMsg::LS_KEEP;
    }
}

void MNetEntity::SendMsgToClient(MPlayerInfo* player, const MNetEntMsg& msg) const
{
    if (Game == nullptr || player == nullptr)
        return;
    const_cast<MNetEntMsg&>(msg).mEntityId = mId;
    Game->m_MultiPlayer.SendMsgToClient(player->m_Peer, msg);
}

void MNetEntity::SendMsgToAllClients(const MNetEntMsg& msg, MPlayerInfo* excluded) const
{
    if (!IsServer())
        return;
    if (excluded == nullptr && IsUrgentMsg(msg))
        excluded = msg.mSender;
    for (const MPlayerData& data : mPlayerData)
        if (data.mPlayer != excluded)
            SendMsgToClient(data.mPlayer, msg);
}

void MNetEntity::SendMsgToOther(const MNetEntMsg& msg) const
{
    if (IsClient())
        SendMsgToServer(msg);
    else
        SendMsgToAllClients(msg);
}

void MNetEntity::SendMsgToServer(const MNetEntMsg& msg) const
{
    if (Game == nullptr)
        return;
    const_cast<MNetEntMsg&>(msg).mEntityId = mId;
    Game->m_MultiPlayer.SendMsgToServer(msg);
}

void MNetEntity::Receive(bool server, const MNetEntMsg& msg, MMsg::ListStateEnum* state)
{
    (void)server;
    MMsg::ListStateEnum ignored = MMsg::LS_DONE;
    MMsg::ListStateEnum& out = state != nullptr ? *state : ignored;
    if (Game == nullptr || Game->GetGameState() != GGame::GS_BATTLE)
    {
        out = MMsg::LS_KEEP;
        return;
    }
    out = MMsg::LS_DONE;
    if (msg.IsA(MMultiMsg::MT_CREATE))
    {
        out = MMsg::LS_TAKEN;
        sNetEntCreateMsgList.push_back(const_cast<MNetEntCreateMsg*>(static_cast<const MNetEntCreateMsg*>(&msg)));
        return;
    }
    const int now = TvExtrapolated::CalcTimeTick;
    MNetEntity* entity = FromNetId(msg.mEntityId);
    if (msg.IsA(MMultiMsg::MT_RECONLEVEL))
    {
        const auto& recon = static_cast<const MReconLevelMsg&>(msg);
        if (entity != nullptr)
        {
            if (MReconDataParty* party = entity->GetParty(static_cast<int>(recon.mParty)))
                party->SetReconLevel(static_cast<MReconDataParty::Levels>(recon.mLevel), entity);
        }
        else if (msg.mTimeTick > now - kLateReconTicks)
            out = MMsg::LS_KEEP;
        return;
    }
    const int d = msg.mTimeTick - now;
    const int limit = msg.IsA(MMultiMsg::MT_CMD) ? kEarlyCmdTicks : kEarlyTicks;
    if (d > limit)
        return;
    if (d > 0)
    {
        out = MMsg::LS_KEEP;
        return;
    }
    if (entity == nullptr)
    {
        if (d >= -kLateTicks)
            out = MMsg::LS_KEEP;
        return;
    }
    if (!entity->mInitialised)
    {
        out = MMsg::LS_KEEP;
        return;
    }
    if (msg.IsA(MMultiMsg::MT_SYNC))
    {
        entity->ReceiveTimedSync(const_cast<MNetEntSyncMsg&>(static_cast<const MNetEntSyncMsg&>(msg)));
        return;
    }
    entity->ProcessCmd(msg, &out);
}

void MNetEntity::ReceiveTimedSync(MNetEntSyncMsg& msg)
{
    if (mKilled)
        return;
    MPlayerData* record = GetPlayerDataByInfo(msg.mSender);
    if (record == nullptr)
        return;
    // 16-bit ticks: older by up to 30000 is stale, further back is a wrap and so newer.
    const int t = msg.mTimeTick & 0xffff;
    const int last = record->mLastTimedSyncTick;
    if (t < last && last - t <= 30000)
        return;
    record->mLastTimedSyncTick = static_cast<uint16_t>(t);
    ReceiveSync(msg);
}

void MNetEntity::ProcessCmd(const MNetEntMsg& msg, MMsg::ListStateEnum* state)
{
    if (msg.mUrgent && IsServer())
        SendMsgToAllClients(msg);
    if (msg.IsA(MMultiMsg::MT_ROLEOWNER))
    {
        const auto& role = static_cast<const MRoleOwnerCmdMsg&>(msg);
        const int player = static_cast<int>(role.mPlayer);
        if (role.mOwnerChange)
        {
            SetOwnerPlayer(player);
            SetRoleAvailableFlags(kAllRoles, player);
            return;
        }
        if (role.mTake == 1 && (role.mRoleMask & 2u) != 0 &&
            (mRoleAvailable[1] == PLAYER_ANY || mRoleAvailable[1] == player))
            mPlayerInControl = true;
        if (role.mTake != 1 && (role.mRoleMask & 1u) != 0 && mRoleOwner[0] == player)
            mPlayerInControl = false;
        for (unsigned int i = 0; i < static_cast<unsigned int>(kRoleCount); ++i)
        {
            if ((role.mRoleMask & (1u << i)) == 0)
                continue;
            const int before = mRoleOwner[i];
            if (role.mTake == 1)
            {
                if (role.mSetAvailable)
                    SetRoleAvailableFlags(role.mRoleMask, player);
                const bool free = before == PLAYER_NONE || IsAIPlayer(before);
                if (free && (mRoleAvailable[i] == PLAYER_ANY || mRoleAvailable[i] == player))
                {
                    SetRoleOwner(i, player);
                    SendMsgToAllClients(msg);
                }
            }
            else if (before == player)
            {
                SetRoleOwner(i, PLAYER_NONE);
                SendMsgToAllClients(msg);
            }
            if (mRoleOwner[i] != before)
                DoNetCmdSwitch(msg, state);
        }
        return;
    }
    if (msg.IsA(MMultiMsg::MT_ROLEAVAILABLE))
    {
        const auto& role = static_cast<const MRoleAvailableCmdMsg&>(msg);
        SetRoleAvailableFlags(role.mRoleMask, static_cast<int>(role.mPlayer));
        DoNetCmdSwitch(msg, state);
        return;
    }
    if (msg.IsA(MMultiMsg::MT_RESUME_AI_CONTROL))
    {
        if (SGameEntity* pilot = GetPilotEntity())
            pilot->mPlayerInControl = false;
        return;
    }
    if (msg.IsA(MMultiMsg::MT_DEADMEAT))
    {
        const auto& dead = static_cast<const MDeadMeatCmdMsg&>(msg);
        mKillReason = static_cast<KillReason>(dead.mKillReason);
        SetDeadMeat(dead.mDeadMeat);
        return;
    }
    if (msg.IsA(MMultiMsg::MT_DESTROY))
    {
        SetKill(static_cast<KillReason>(static_cast<const MDestroyCmdMsg&>(msg).mKillReason));
        return;
    }
    if (msg.IsA(MMultiMsg::MT_UNITEXITED))
    {
        if (Game != nullptr)
            HandleExit(static_cast<const MExitedCmdMsg&>(msg).mParty);
        return;
    }
    if (msg.IsA(MMultiMsg::MT_ACTIVATE))
    {
        if (static_cast<const MActivateMsg&>(msg).mActivate)
            Activate(false);
        else
            Deactivate(false);
        return;
    }
    if (msg.IsA(MMultiMsg::MT_COMMAND))
    {
        OrderProcessing(const_cast<MCmdMsg&>(static_cast<const MCmdMsg&>(msg)));
        return;
    }
    if (msg.IsA(MMultiMsg::MT_GAMEUNITMSG))
    {
        if (MGameUnit* unit = GetGameUnitData())
            unit->Dispatch(static_cast<const MGameUnitMsg&>(msg));
        return;
    }
    if (msg.IsA(MMultiMsg::MT_ENTITY_RELOCATE))
    {
        const auto& place = static_cast<const MRelocateMsg&>(msg);
        if (IsFormationLeader() && place.mFormationShape > 0)
            mFormation->SetFormationShape(place.mFormationShape);
        if (place.mHasPos)
            Relocate(place.mPos);
        if (place.mHasAngle)
            Rerotate(place.mAngle);
        return;
    }
    DoNetCmdSwitch(msg, state);
}

bool MNetEntity::DoNetCmdSwitch(const MNetEntMsg& msg, MMsg::ListStateEnum* state)
{
    if (!msg.IsProcessable())
    {
        if (state != nullptr)
            *state = MMsg::LS_KEEP;
        return false;
    }
    if (msg.IsA(MMultiMsg::MT_GIVEUNIT))
    {
        const int player = static_cast<int>(static_cast<const MGiveUnitMsg&>(msg).mPlayer);
        if (!IsAIPlayer(player))
        {
            SetOwnerPlayer(player);
            if (IsServer())
                SendMsgToAllClients(msg);
        }
        CorrigRoles();
        return true;
    }
    if (msg.IsA(MMultiMsg::MT_FORMATION_JOIN))
    {
        if (MNetEntity* target = FromNetId(static_cast<const MJoinFormationCmdMsg&>(msg).mTargetId))
            InternalJoinFormation(target);
        return true;
    }
    if (msg.IsA(MMultiMsg::MT_FORMATION_LEAVE))
    {
        const uint16_t id = static_cast<const MLeaveFormationCmdMsg&>(msg).mTargetId;
        MNetEntity* newLeader = id != 0 ? FromNetId(id) : nullptr;
        if (id == 0 || newLeader != nullptr)
            InternalLeaveFormation(newLeader);
        return true;
    }
    if (msg.IsA(MMultiMsg::MT_FORMATION_SET))
    {
        const auto& layout = static_cast<const MSetFormationCmdMsg&>(msg);
        if (mFormation != nullptr)
        {
            mFormation->SetFormationShape(static_cast<int>(layout.mShape));
            const int slots = std::min(mFormation->mCount, static_cast<int>(layout.mSlotCount));
            for (int i = 0; i < slots; ++i)
                for (int k = 0; k < 4; ++k)
                {
                    mFormation->mUnits[i].mX[k] = layout.mFirst[static_cast<size_t>(i) * 4 + k];
                    mFormation->mUnits[i].mZ[k] = layout.mSecond[static_cast<size_t>(i) * 4 + k];
                }
        }
        SendMsgToAllClients(msg, msg.mSender);
        return true;
    }
    if (msg.IsA(MMultiMsg::MT_SETGUINAME))
    {
        const auto& name = static_cast<const MSetGuiNameMsg&>(msg);
        SetGuiName(name.mName, name.mNameFlag);
        return true;
    }
    return DoCmdSwitch(msg);
}

void MNetEntity::ForceRoleOwner(const MNetEntMsg& msg)
{
    if (msg.IsA(MMultiMsg::MT_ROLEOWNER))
    {
        const auto& role = static_cast<const MRoleOwnerCmdMsg&>(msg);
        const int player = static_cast<int>(role.mPlayer);
        if (role.mOwnerChange)
            SetOwnerPlayer(player);
        else
        {
            if (role.mSetAvailable)
                SetRoleAvailableFlags(role.mRoleMask, player);
            SetRoleOwnerFlags(role.mRoleMask, role.mTake == 1 ? player : PLAYER_NONE);
        }
    }
    DoNetCmdSwitch(msg, nullptr);
}

void MNetEntity::DoRoleCmd(unsigned int mask, unsigned int take)
{
    if (Game == nullptr)
        return;
    const int state = Game->GetGameState();
    if (state <= GGame::GS_SCENE_START && !Game->m_MultiPlayer.m_SceneLoading)
        return;
    const int local = LocalPlayerIndex();
    if (NetworkMode() != MMultiPlayer::NETWORK_NONE)
    {
        const MPlayerInfo* me = Game->m_MultiPlayer.GetPlayer(local);
        if ((me != nullptr && me->m_Spectator) || state != GGame::GS_BATTLE)
            return;
    }
    if (local < 0)
        return;
    MRoleOwnerCmdMsg msg;
    msg.mRoleMask = mask;
    msg.mPlayer = static_cast<uint32_t>(local);
    msg.mTake = take;
    DoCmd(msg, 0);
}

void MNetEntity::DispatchOrder(const MCommand& order, const CmdTarget& target, bool orderFlag)
{
    CmdTarget t = target;
    SGameEntity* targetEntity = t.mHasEntity ? t.Resolve() : nullptr;
    if (targetEntity != nullptr && targetEntity->IsA(ET_PLANE))
    {
        // Orders against a plane address its squadron.
        SEntity* squadron = targetEntity->SearchParentType(ET_PLANESQUADRON);
        t = CmdTarget();
        if (squadron != nullptr)
            t.Init(static_cast<SGameEntity*>(squadron), target.mRadius);
    }
    MCmdMsg msg;
    msg.mCommand = static_cast<uint32_t>(order.GetId());
    msg.mOrderFlag = orderFlag;
    msg.mTarget = t;
    DoCmd(msg, 0);
}

void MNetEntity::Init()
{
    if (!mListed)
    {
        sNetEntityList.push_back(this);
        mListed = true;
    }
    SGameEntity::Init();
    mBirthTick = TvExtrapolated::CalcTimeTick;
    const auto* msg = mInitEnv != nullptr ? dynamic_cast<const MNetEntCreateMsg*>(mInitEnv->GetCreateMsg()) : nullptr;
    if (msg == nullptr)
        return;
    mParty = static_cast<_Party>(msg->mParty);
    mSpawnId = msg->mSpawnId;
    mResourceUsage = msg->mResourceUsage;
    for (int i = 0; i < kRoleCount; ++i)
        mRoleAvailable[i] = static_cast<_Players>(msg->mRoleAvailable[i]);
    SetOwnerPlayer(msg->mOwnerPlayer);
}

void MNetEntity::InitParentChildren()
{
    SGameEntity::InitParentChildren();
}

void MNetEntity::Add2TypeList()
{
    SGameEntity::Add2TypeList();
    mScene->TypeList(ET_NETENTITY).AddHead(this);
}

void MNetEntity::RemoveFromTypeList()
{
    SGameEntity::RemoveFromTypeList();
    mScene->TypeList(ET_NETENTITY).Remove(this);
}

bool MNetEntity::SetRoleAvailableFlags(unsigned int mask, int player)
{
    return SGameEntity::SetRoleAvailableFlags(mask, player);
}

void MNetEntity::SetRoleOwnerFlags(unsigned int mask, int player)
{
    SGameEntity::SetRoleOwnerFlags(mask, player);
}

void MNetEntity::SetRoleOwner(unsigned int role, int player)
{
    SGameEntity::SetRoleOwner(role, player);
}

void MNetEntity::SetOwnerPlayer(int player)
{
    if (IsPlayerNumber(player))
        mOwnerPlayer = static_cast<_Players>(player);
}

void MNetEntity::ChangeRoleAvailableFlags(unsigned int mask, int from, int to)
{
    if (!IsPlayerNumber(to))
        return;
    unsigned int moved = 0;
    for (int i = 0; i < kRoleCount; ++i)
        if ((mask & (1u << i)) != 0 && mRoleAvailable[i] == from)
            moved |= 1u << i;
    if (moved != 0)
        SetRoleAvailableFlags(moved, to);
}

void MNetEntity::CorrigRoles()
{
    const int local = LocalPlayerIndex();
    if (mRoleAvailable[0] == PLAYER_ANY || (local >= 0 && mRoleAvailable[0] == local))
        SetRoleAvailableFlags(2, local);
    for (int i = 0; i < kRoleCount; ++i)
    {
        const int available = mRoleAvailable[i];
        const int owner = mRoleOwner[i];
        if (available <= 7 && owner <= 7 && available != owner)
            SetRoleOwner(static_cast<unsigned int>(i), PLAYER_NONE);
    }
}

bool MNetEntity::WarningsMuted() const
{
    if (!IsA(ET_VEHICLE) || IsA(ET_COMMANDBUILDING) || IsA(ET_LANDFORT))
        return false;
    const int local = LocalPlayerIndex();
    if (mRoleAvailable[0] == PLAYER_ANY || mRoleAvailable[0] == local)
        return false;
    const MPlayerInfo* player = Game != nullptr ? Game->m_MultiPlayer.GetPlayer(local) : nullptr;
    return player != nullptr && mParty == player->m_Party;
}

MNetEntity::MPlayerData* MNetEntity::AddPlayerInfo(MPlayerInfo* player)
{
    mPlayerData.emplace_back(player);
    mPendingCreates.push_back(player);
    sNeedSendCreate = true;
    return &mPlayerData.back();
}

MNetEntity::MPlayerData* MNetEntity::GetPlayerDataByInfo(const MPlayerInfo* player)
{
    for (MPlayerData& data : mPlayerData)
        if (data.mPlayer == player)
            return &data;
    return nullptr;
}

void MNetEntity::RemovePlayerInfo(const MPlayerInfo* player)
{
    for (auto it = mPlayerData.begin(); it != mPlayerData.end(); ++it)
        if (it->mPlayer == player)
        {
            mPlayerData.erase(it);
            break;
        }
    for (auto it = mPendingCreates.begin(); it != mPendingCreates.end(); ++it)
        if (*it == player)
        {
            mPendingCreates.erase(it);
            break;
        }
}

void MNetEntity::InitPlayerInfo()
{
    if (!IsServer())
        return;
    for (int i = 0; i < MPlayerInfo::kPlayerCount; ++i)
    {
        MPlayerInfo* player = Game->m_MultiPlayer.GetPlayer(i);
        if (player != nullptr && player->m_InUse && player->m_NetworkPlayer)
            AddPlayerInfo(player);
    }
}

void MNetEntity::RemoveCreatedPlayerInfo(const MPlayerInfo* player)
{
    for (MNetEntity* e : sNetEntityList)
        e->RemovePlayerInfo(player);
}

void MNetEntity::AllServerSendCreate()
{
    if (!IsServer() || !sNeedSendCreate)
        return;
    // Indexed: a create may bring new entities (and their own pending creates) along.
    for (size_t i = 0; i < sNetEntityList.size(); ++i)
    {
        MNetEntity* e = sNetEntityList[i];
        std::list<MPlayerInfo*> pending;
        pending.swap(e->mPendingCreates);
        // While creation is not announced, the entities exist on every machine already.
        if (sSendCreateDestroy)
            for (MPlayerInfo* player : pending)
                e->ServerSendCreate(player);
    }
    sNeedSendCreate = false;
}

bool MNetEntity::SyncNeedSend(MPlayerData* record, bool flag, MRangeTick first, const MRangeTick* bands,
                              size_t bandCount)
{
    if (record == nullptr || record->mPlayer == nullptr)
        return false;
    const MPlayerInfo& player = *record->mPlayer;
    const int now = TvExtrapolated::CalcTimeTick;
    const bool onMap = player.m_CameraMapFlag;
    int priority = 0;
    int rangeIndex = 0;
    const bool mapTurn = GetOnMapSyncID() == static_cast<int>(sOnMapSyncCount);
    if (flag && !onMap)
        priority = kSyncLevels;
    else if (onMap && !IsA(ET_SHIP) && !flag && !mapTurn)
        return false;
    else if (onMap && mapTurn)
    {
        priority = kSyncLevels;
        rangeIndex = 6;
    }
    if (priority == 0)
    {
        float interval = static_cast<float>(first.ticks);
        if (!flag)
        {
            const Orn::cVector3 pos = WPosition();
            const Orn::cVector3 cam = player.m_CameraPosition;
            Orn::cVector3 delta{pos.x - cam.x, pos.y - cam.y, pos.z - cam.z};
            const float len2 = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
            float d = len2 > 1e-10f ? std::sqrt(len2) : 0.0f;
            if (d > 150.0f && player.IsCamValid(now))
            {
                const Orn::cVector3 dir = player.m_CameraDirection;
                const float c = (delta.x * dir.x + delta.y * dir.y + delta.z * dir.z) / d;
                const float angle = c > 1.0f ? 0.0f : (c < -1.0f ? 3.14159265f : std::acos(c));
                const float a = angle / std::max(player.m_CameraFov, 0.4f);
                float factor;
                if (a >= 1.2f)
                    factor = std::clamp((a - 1.2f) * 2.6666670f + 1.2f, 1.2f, 6.0f);
                else
                {
                    const float k = player.m_CameraFov * 0.47746482f;
                    factor = std::clamp((1.2f - k) * ((a - 0.5f) * 1.4285713f) + k, std::min(1.2f, k),
                                        std::max(1.2f, k));
                }
                d *= factor;
            }
            MRangeTick lo = first;
            MRangeTick hi = first;
            const bool capped = mSyncCapUntilTick >= now;
            for (size_t i = 0; i < bandCount; ++i)
            {
                hi = bands[i];
                rangeIndex = static_cast<int>(i) + 1;
                if (hi.range > d || (capped && rangeIndex >= 3))
                    break;
                lo = hi;
            }
            if (hi.range == lo.range)
                interval = static_cast<float>(lo.ticks);
            else
            {
                interval = static_cast<float>(lo.ticks) +
                           static_cast<float>(hi.ticks - lo.ticks) * (d - lo.range) / (hi.range - lo.range);
                interval = std::clamp(interval, static_cast<float>(std::min(lo.ticks, hi.ticks)),
                                      static_cast<float>(std::max(lo.ticks, hi.ticks)));
            }
        }
        if (interval < 1.0f)
            interval = 1.0f;
        const float q = static_cast<float>(now - record->mLastSyncTick) / interval;
        float w = 1.0f;
        MSessionNetwork* network = Game != nullptr ? Game->m_MultiPlayer.GetServer() : nullptr;
        if (network != nullptr)
            w = network->GetSyncSendWeight(player.m_Peer);
        if (w < 1.0f)
            // Long intervals are not slowed further by a weak connection.
            w = std::clamp(w + (1.0f - w) * (interval - 10.0f) * 0.05f, w, 1.0f);
        const float scaled = q * w * 8.0f;
        const float truncated = scaled > 1e6f ? 1e6f : std::trunc(scaled);
        priority = std::clamp(static_cast<int>(truncated) - 7, 0, kSyncLevels);
        mSyncPriority = static_cast<int8_t>(priority);
        if (priority == 0)
            return false;
    }
    int& count = sNumSyncMsgsToSend[priority - 1];
    if (count >= kSyncSlots)
        return false;
    sSendSyncMsg[priority - 1][count] = {this, record, static_cast<uint8_t>(rangeIndex)};
    ++count;
    return true;
}

void MNetEntity::SyncSetSend(MPlayerData* record)
{
    if (record != nullptr)
        record->mLastSyncTick = TvExtrapolated::CalcTimeTick;
}

void MNetEntity::AllServerSendSync(MSessionNetwork* network)
{
    for (int& count : sNumSyncMsgsToSend)
        count = 0;
    for (MNetEntity* e : sNetEntityList)
    {
        if (!e->mActive)
            continue;
        for (MPlayerData& data : e->mPlayerData)
            if (data.mPlayer != nullptr && network != nullptr && network->HasCreatedScene(data.mPlayer->m_Peer))
                e->ServerSendSync(&data);
    }
    for (int level = kSyncLevels; level >= 1; --level)
        for (int i = 0; i < sNumSyncMsgsToSend[level - 1]; ++i)
        {
            const SyncSlot& slot = sSendSyncMsg[level - 1][i];
            slot.entity->ServerSendPrioritedSync(slot.record, slot.range);
        }
    sOnMapSyncCount = static_cast<uint8_t>(TvExtrapolated::CalcTimeTick % kMapSyncGroups);
}

MNetEntity::CameraSource MNetEntity::sCameraSource = nullptr;

void MNetEntity::AllClientSendSync()
{
    Orn::cVector3 position;
    Orn::cVector3 direction;
    float fov = 0.0f;
    bool mapFlag = false;
    if (Game == nullptr || sCameraSource == nullptr || !sCameraSource(position, direction, fov, mapFlag))
        return;
    Game->m_MultiPlayer.SendMsgToServer(MCameraMsg(position, direction, fov, mapFlag));
}

size_t MNetEntity::GetQueuedSyncs(int level)
{
    return level >= 1 && level <= kSyncLevels ? static_cast<size_t>(sNumSyncMsgsToSend[level - 1]) : 0;
}

const MNetEntity::SyncSlot* MNetEntity::GetQueuedSync(int level, size_t index)
{
    return index < GetQueuedSyncs(level) ? &sSendSyncMsg[level - 1][index] : nullptr;
}

void MNetEntity::ClientInitAll(SScene* scene)
{
    if (sNetEntCreateMsgList.empty())
        return;
    std::list<MNetEntCreateMsg*> list;
    list.swap(sNetEntCreateMsgList);
    for (MNetEntCreateMsg* msg : list)
    {
        if (FromNetId(msg->mNetId) != nullptr)
        {
            // A duplicated create: the entity is here already.
            delete msg;
            continue;
        }
        MNetEntity* entity = msg->ClientReceiveCreate();
        if (entity == nullptr)
        {
            delete msg;
            continue;
        }
        if (msg->mHasRoleOwners)
            for (unsigned int i = 0; i < static_cast<unsigned int>(kRoleCount); ++i)
                entity->SetRoleOwner(i, msg->mRoleOwner[i]);
        entity->AddPlayerInfo(msg->mSender);
        delete entity->mInitEnv;
        entity->mInitEnv = new InitEnv(static_cast<InitEnv::CreateMsg*>(msg));
    }
    for (SEntity* e : SEntity::mCreatedEntityPtrList)
        if (e->IsA(ET_NETENTITY))
            static_cast<MNetEntity*>(e)->Reparent(scene);
}

void MNetEntity::Reparent(SScene* scene)
{
    const auto* msg = mInitEnv != nullptr ? dynamic_cast<const MNetEntCreateMsg*>(mInitEnv->GetCreateMsg()) : nullptr;
    if (msg == nullptr)
        return;
    SGameEntity* parent = msg->mParentId != 0 ? SGameEntity::FromId(msg->mParentId) : nullptr;
    SetHierarchy(parent, scene, msg->GetLocalMatrix());
    SetParent(parent);
}

float MNetEntity::GetAliveTime() const
{
    return static_cast<float>(TvExtrapolated::CalcTimeTick - mBirthTick) * TvExtrapolated::DefTimeSlice;
}

bool MNetEntity::IsPlayerControlled() const
{
    const int owner = mRoleOwner[0];
    if (owner > 7)
        return false;
    if (Game == nullptr)
        return true;
    // In a session, a player looking at the tactical map leaves the unit to itself.
    const MPlayerInfo* player = Game->m_MultiPlayer.GetPlayer(owner);
    if (NetworkMode() != MMultiPlayer::NETWORK_NONE && player != nullptr)
        return !player->m_CameraMapFlag;
    return true;
}

MNetEntity* MNetEntity::FromNetId(uint16_t id)
{
    if (id == 0 || id >= 4096)
        return nullptr;
    SGameEntity* e = SGameEntity::FromId(id);
    return e != nullptr && e->IsA(ET_NETENTITY) ? static_cast<MNetEntity*>(e) : nullptr;
}

int MNetEntity::LocalPlayerIndex()
{
    return Game != nullptr ? Game->m_MultiPlayer.GetMyPlayerIndex() : -1;
}

void MNetEntity::ResetStatics()
{
    MRecon::ResetStatics();
    sNetEntityList.clear();
    sSendCreateDestroy = true;
    sNeedSendCreate = false;
    sCmdMode = 1;
    localPlayerVisibilityForcedGlobally = false;
    sOnMapSyncID = 0;
    sOnMapSyncCount = 0;
    for (MNetEntCreateMsg* msg : sNetEntCreateMsgList)
        delete msg;
    sNetEntCreateMsgList.clear();
    for (int& count : sNumSyncMsgsToSend)
        count = 0;
}

void MNetEntity::Save(SaveInterface& s)
{
    SGameEntity::Save(s);
    s.PushTable("_netEntity");
    s.PushTable("_reconData");
    MReconData::Save(s);
    s.ExitTable();
    s.SaveValue("hasPlrCmd", mHasPlrCmd);
    s.PushTable("lastBanto");
    s.SaveValue("id", static_cast<int>(mLastBanto.GetId()));
    s.ExitTable();
    s.SaveValue("lastBantoPlayerIndex", static_cast<int>(mLastBantoPlayerIndex));
    s.ExitTable();
}

void MNetEntity::LoadNetEntityRecord(LoadInterface& l)
{
    l.EnterTable("_netEntity");
    l.EnterTable("_reconData");
    MReconData::Init(l);
    l.ExitTable();
    l.LoadValue("hasPlrCmd", mHasPlrCmd, false);
    int attacker = 0;
    l.EnterTable("lastBanto");
    l.LoadValue("id", attacker, 0);
    l.ExitTable();
    // Ids outside the networked range name nobody.
    mLastBanto.SetId(attacker > 0 && attacker < 4096 ? static_cast<uint16_t>(attacker) : 0);
    int playerIndex = -1;
    l.LoadValue("lastBantoPlayerIndex", playerIndex, -1);
    mLastBantoPlayerIndex = playerIndex >= -1 && playerIndex < MPlayerInfo::kPlayerCount ? playerIndex : -1;
    l.ExitTable();
}
