#include "SGameEntity.h"

#include "InnerComm.h"
#include "SScene.h"
#include "TvExtrapolated.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "System/cCriticalSection.h"

#include <cmath>
#include <cstring>

UniqueIdCont SGameEntity::mEntIdCont(0, 4096);
UniqueIdCont SGameEntity::mLocalIdCont(4096, 4096);
int (*SGameEntity::PlayerParty)(int) = nullptr;
void (*SGameEntity::UsageReport)(int, SGameEntity*, float) = nullptr;

namespace
{
// Generic notice code: the roles changed.
constexpr unsigned int kMsgRolesChanged = 5;

bool IsPlayerValue(int player)
{
    return player >= 0 && player <= SGameEntity::PLAYER_ANY;
}
} // namespace

SGameEntity::SGameEntity(bool networked, uint16_t requestedId)
{
    Orn::cCriticalSectionLocker lock(SGameEntityLockHolder::Instance().m_Lock);
    mType = ET_GAMEENTITY;
    mId = (networked ? mEntIdCont : mLocalIdCont).AllocId(requestedId, this);
    mPlayerInControl = false;
    mOwnerPlayer = PLAYER_ANY;
    SGameEntity::SetRoleAvailableFlags(kAllRoles, PLAYER_ANY);
    for (_Players& owner : mRoleOwner)
        owner = PLAYER_NONE;
    mUsageStart = TvExtrapolated::CalcTimeSum;
    CreatedListPushBack();
    mUntouchable = false;
}

SGameEntity::~SGameEntity()
{
    if (mId != 0)
        (mId < kFirstLocalId ? mEntIdCont : mLocalIdCont).ReleaseId(mId);
    delete[] mThinkFunction;
}

bool SGameEntity::IsA(EntityTypes type) const
{
    return type == ET_NULL || type == ET_GAMEENTITY || type == mType;
}

void SGameEntity::SetHierarchy(SEntity* parent, SScene* scene, const Orn::cMatrix4x4& local)
{
    Orn::cCriticalSectionLocker lock(SGameEntityLockHolder::Instance().m_Lock);
    const bool changed = scene != mScene;
    if (changed && mScene != nullptr)
        RemoveFromTypeList();
    SEntity::SetHierarchy(parent, scene, local);
    if (changed && mScene != nullptr)
        Add2TypeList();
}

void SGameEntity::OnSetKill()
{
    if (mScene != nullptr)
        RemoveFromTypeList();
    SEntity::OnSetKill();
}

MGameUnit* SGameEntity::GetGameUnitData()
{
    return nullptr;
}

void SGameEntity::Relocate(const Orn::cVector3& position)
{
    mLocal.SetRow(3, position);
    InvalidateWorld();
}

void SGameEntity::Rerotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(0, {c, 0.0f, s});
    m.SetRow(2, {-s, 0.0f, c});
    m.SetRow(3, mLocal.GetRow(3));
    mLocal = m;
    InvalidateWorld();
}

void SGameEntity::Rematrix(const Orn::cMatrix4x4& local)
{
    mLocal = local;
    InvalidateWorld();
}

bool SGameEntity::IsSelectable() const
{
    return false;
}

int SGameEntity::GetSkillLevel() const
{
    return 1;
}

void SGameEntity::Add2TypeList()
{
    mScene->TypeList(ET_GAMEENTITY).AddTail(this);
}

void SGameEntity::RemoveFromTypeList()
{
    mScene->TypeList(ET_GAMEENTITY).Remove(this);
}

SGameEntity* SGameEntity::GetPilotEntity()
{
    return this;
}

SGameEntity* SGameEntity::SillyConceptEntity()
{
    return this;
}

void SGameEntity::SetOwnerPlayer(int player)
{
    if (!IsPlayerValue(player))
        return;
    mOwnerPlayer = static_cast<_Players>(player);
    SetRoleAvailableFlags(kAllRoles, player);
}

void SGameEntity::SetRoleAvailable(int role, _Players player)
{
    mRoleAvailable[role] = player;
    if (player == PLAYER_NONE && mRoleOwner[role] != PLAYER_NONE && IsA(ET_NETENTITY))
        GiveUpRole(1u << role, mRoleOwner[role]);
}

bool SGameEntity::SetRoleAvailableFlags(unsigned int mask, int player)
{
    if (!IsPlayerValue(player))
        return false;
    for (int i = 0; i < kRoleCount; ++i)
        if (mask & (1u << i))
            SetRoleAvailable(i, static_cast<_Players>(player));
    if (player < PLAYER_NONE && PlayerParty != nullptr)
    {
        const int party = PlayerParty(player);
        if (party >= PARTY_0 && party <= PARTY_NEUTRAL)
            SetPartyRace(static_cast<_Party>(party), mRace, PartyChangeProps{});
    }
    InnerComm::Message(this, kMsgRolesChanged, nullptr);
    return true;
}

void SGameEntity::ChangeRoleAvailableFlags(unsigned int mask, int from, int to)
{
    if (!IsPlayerValue(from) || !IsPlayerValue(to))
        return;
    for (int i = 0; i < kRoleCount; ++i)
        if ((mask & (1u << i)) && mRoleAvailable[i] == from)
            SetRoleAvailable(i, static_cast<_Players>(to));
    InnerComm::Message(this, kMsgRolesChanged, nullptr);
}

void SGameEntity::GiveUpRole(unsigned int, _Players)
{
}

void SGameEntity::ReportUnitUsage()
{
    const float now = TvExtrapolated::CalcTimeSum;
    const float elapsed = now - mUsageStart;
    mUsageStart = now;
    // A plane's usage is reported by its squadron's leader for the whole squadron; the plane
    // classes override the report path.
    const int owner = mRoleOwner[0];
    if (owner >= 0 && owner < PLAYER_NONE && IsA(ET_VEHICLE) && UsageReport != nullptr)
        UsageReport(owner, this, elapsed);
}

void SGameEntity::Save(SaveInterface& s)
{
    SEntity::Save(s);
    s.PushTable("_gameEntity");
    if (mThinkFunction != nullptr)
        s.SaveValue("thinkFunction", static_cast<const char*>(mThinkFunction));
    if (mTimingSet)
        s.SaveValue("timing", mTiming);
    s.PushTable("roleAvailable");
    for (int i = 0; i < kRoleCount; ++i)
        if (mRoleAvailable[i] != PLAYER_ANY)
            s.SaveValue(i, static_cast<int>(mRoleAvailable[i]));
    s.ExitTable();
    s.ExitTable();
}

void SGameEntity::LoadGameEntityRecord(LoadInterface& l)
{
    l.EnterTable("_gameEntity");
    Orn::tString<char> think;
    l.LoadValue("thinkFunction", think, Orn::tString<char>());
    if (!think.IsEmpty())
    {
        delete[] mThinkFunction;
        const size_t n = static_cast<size_t>(think.GetLength());
        mThinkFunction = new char[n + 1];
        std::memcpy(mThinkFunction, think.GetText(), n + 1);
        mTimingSet = false;
    }
    float timing = 0.0f;
    l.LoadValue("timing", timing, 0.0f);
    if (timing != 0.0f)
    {
        mTiming = timing;
        mTimingSet = true;
    }
    SetRoleAvailableFlags(kAllRoles, PLAYER_ANY);
    l.EnterTable("roleAvailable");
    for (int i = 0; i < kRoleCount; ++i)
    {
        if (!l.KeyExists(i))
            continue;
        int value = PLAYER_ANY;
        l.LoadValue(i, value);
        // Saves are outside input: a value that names no player leaves the role open.
        if (IsPlayerValue(value))
            mRoleAvailable[i] = static_cast<_Players>(value);
    }
    l.ExitTable();
    l.ExitTable();
}

void SGameEntity::SetRoleOwnerFlags(unsigned int mask, int player)
{
    for (unsigned int i = 0; i < kRoleCount; ++i)
        if (mask & (1u << i))
            SetRoleOwner(i, player);
}

void SGameEntity::SetRoleOwner(unsigned int role, int player)
{
    // An owner is a slot or nobody; anything else (as from a damaged message) is refused.
    if (role >= kRoleCount || player < 0 || player > PLAYER_NONE)
        return;
    if (role == 0)
    {
        if (player == PLAYER_NONE)
            mPlayerInControl = false;
        ReportUnitUsage();
    }
    mRoleOwner[role] = static_cast<_Players>(player);
}

unsigned int SGameEntity::GetRoleAvailableFlags(int player) const
{
    unsigned int mask = 0;
    for (int i = 0; i < kRoleCount; ++i)
        if (mRoleAvailable[i] == PLAYER_ANY || mRoleAvailable[i] == player)
            mask |= 1u << i;
    return mask;
}

bool SGameEntity::IsRoleAvailableAnywhere(int player) const
{
    return GetRoleAvailableFlags(player) != 0;
}

bool SGameEntity::IsAnyPlayerAvailableInRole(int role) const
{
    return role >= 0 && role < kRoleCount && mRoleAvailable[role] != PLAYER_NONE;
}

bool SGameEntity::IsRoleOwnerAny(int player) const
{
    for (_Players owner : mRoleOwner)
        if (owner == player)
            return true;
    return false;
}

SGameEntity* SGameEntity::FromId(uint16_t id)
{
    const UniqueIdCont& cont = id < 4096 ? mEntIdCont : mLocalIdCont;
    return cont.IsInRange(id) ? static_cast<SGameEntity*>(cont.Get(id)) : nullptr;
}

template <>
int EntityToSaveId<SGameEntity>(const SGameEntity* entity)
{
    return entity != nullptr ? entity->mId : 0;
}

template <>
SGameEntity* EntityFromSaveId<SGameEntity>(int saveId)
{
    if (saveId <= 0 || saveId > 0xffff)
        return nullptr;
    SGameEntity* e = SGameEntity::FromId(static_cast<uint16_t>(saveId));
    return e != nullptr && !e->mKilled && !e->mKillRequested ? e : nullptr;
}

template <>
int EntityToSaveId<SEntity>(const SEntity* entity)
{
    return EntityToSaveId<SGameEntity>(dynamic_cast<const SGameEntity*>(entity));
}

template <>
SEntity* EntityFromSaveId<SEntity>(int saveId)
{
    return EntityFromSaveId<SGameEntity>(saveId);
}
