#include "MNetEntity.h"

#include "CmdTarget.h"
#include "GGame.h"
#include "MPlayerInfo.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include <algorithm>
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

void MNetEntity::OnReconLevelChanged(SEntity::_Party party, MReconDataParty::Levels before,
                                     MReconDataParty::Levels after)
{
    (void)party;
    (void)before;
    (void)after;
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
    if (MPlayerData* existing = FindPlayerData(player))
        return existing;
    mPlayerData.emplace_back(player);
    return &mPlayerData.back();
}

MNetEntity::MPlayerData* MNetEntity::FindPlayerData(const MPlayerInfo* player)
{
    for (MPlayerData& data : mPlayerData)
        if (data.mPlayer == player)
            return &data;
    return nullptr;
}

void MNetEntity::RemovePlayerInfo(const MPlayerInfo* player)
{
    mPlayerData.remove_if([player](const MPlayerData& d) { return d.mPlayer == player; });
    mPendingCreates.remove_if([player](const MPlayerInfo* p) { return p == player; });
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
    sNetEntityList.clear();
    sNetEntCreateMsgList.clear();
    sSendCreateDestroy = true;
    sNeedSendCreate = false;
    sCmdMode = 1;
    localPlayerVisibilityForcedGlobally = false;
    sOnMapSyncID = 0;
    sOnMapSyncCount = 0;
}
