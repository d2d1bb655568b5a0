#include "SGameEntity.h"

#include "InnerComm.h"
#include "SScene.h"

#include "System/cCriticalSection.h"

#include <cmath>

UniqueIdCont SGameEntity::mEntIdCont(0, 4096);
UniqueIdCont SGameEntity::mLocalIdCont(4096, 4096);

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
    CreatedListPushBack();
    mUntouchable = false;
}

SGameEntity::~SGameEntity()
{
    if (mId != 0)
        (mId < 4096 ? mEntIdCont : mLocalIdCont).ReleaseId(mId);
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

bool SGameEntity::SetRoleAvailableFlags(unsigned int mask, int player)
{
    if (!IsPlayerValue(player))
        return false;
    for (int i = 0; i < kRoleCount; ++i)
        if (mask & (1u << i))
            mRoleAvailable[i] = static_cast<_Players>(player);
    InnerComm::Message(this, kMsgRolesChanged, nullptr);
    return true;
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
    if (role == 0 && player == PLAYER_NONE)
        mPlayerInControl = false;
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
