// The unit's inventory of its guns: the groups of operable guns by function, their reaches and
// firepower, and the anti-aircraft figures.
#include "MVehicle.h"

#include "MBulletClass.h"
#include "MGun.h"
#include "MGunClass.h"

#include <algorithm>

namespace
{

// Ranges never fall below this, so a unit without guns still has a reach.
constexpr float kGunGroupMinRange = 10.0f;

const MBulletClass* ModeProjectile(const MGunClass& type, int mode)
{
    const MGunClass::MFireModeClass* fireMode = mode < type.GetFireModeCount() ? type.GetFireMode(mode) : nullptr;
    return fireMode != nullptr ? fireMode->bulletClass.Get() : nullptr;
}

bool ValidFunction(int function)
{
    return function >= 0 && function < MVehicle::kGunFunctions;
}

// Moves the iterator to the first gun at or after its place, skipping empty groups and guns
// that went away since the groups were built.
template <class Groups>
void SettleGunIterator(const Groups& groups, const int* functions, MVehicle::GunGroupIterator* it)
{
    it->gun = nullptr;
    for (; ValidFunction(functions[it->index]); ++it->index, it->position = 0)
    {
        const auto& group = groups[functions[it->index]];
        for (; it->position < static_cast<int>(group.size()); ++it->position)
            if (MGun* gun = group[it->position].Get())
            {
                it->gun = gun;
                return;
            }
    }
}

} // namespace

void MVehicle::CollectGuns()
{
    m_HasTorpedoTubes = 0;
    m_GunList.clear();
    for (auto& group : m_GunGroups)
        group.clear();
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
    {
        if (c->mDeadMeat || !c->IsA(ET_GUN))
            continue;
        auto* gun = static_cast<MGun*>(c);
        if (gun->gunClass == nullptr || !ValidFunction(gun->gunClass->gunFunction))
            continue;
        const int function = gun->gunClass->gunFunction;
        if (function == MGunClass::TORPEDO)
            m_HasTorpedoTubes = 1;
        if (!gun->Operate())
            continue;
        m_GunGroups[function].emplace_back(gun);
        m_GunList.emplace_back(gun);
    }
    m_ArtilleryRange = kGunGroupMinRange;
    m_WeaponRange = kGunGroupMinRange;
    for (int g = 0; g < kGunFunctions; ++g)
    {
        m_GroupRange[g] = kGunGroupMinRange;
        m_GroupFirepower[g] = 0.0f;
        for (const MEntityPtr<MGun>& entry : m_GunGroups[g])
        {
            const MGunClass& type = *entry->gunClass;
            const float r = type.GetDefaultRange();
            // A dual-purpose gun counted as flak reaches and hits with its second mode.
            const bool flakMode = g == MGunClass::LIGHTARTILLERYFLAK;
            const MBulletClass* flak = flakMode ? ModeProjectile(type, 1) : nullptr;
            const float e = flak != nullptr ? flak->MaxRange : 0.0f;
            m_GroupRange[g] = std::max({m_GroupRange[g], r, e});
            if (MGunClass::IsArtilleryFunction(g))
                m_ArtilleryRange = std::max(m_ArtilleryRange, r);
            m_WeaponRange = std::max(m_WeaponRange, r);
            if (type.GetFireModeCount() > 0)
                if (const MBulletClass* projectile = ModeProjectile(type, flakMode ? 1 : 0))
                    m_GroupFirepower[g] += 0.5f * (projectile->DamageMin + projectile->DamageMax);
        }
    }
}

void MVehicle::RemoveGun(MGun* gun)
{
    if (gun == nullptr)
        return;
    const auto drop = [gun](std::vector<MEntityPtr<MGun>>& list) {
        const auto at = std::find_if(list.begin(), list.end(), [gun](const MEntityPtr<MGun>& e) { return e.Get() == gun; });
        if (at != list.end())
            list.erase(at);
    };
    drop(m_GunList);
    if (gun->gunClass != nullptr && ValidFunction(gun->gunClass->gunFunction))
        drop(m_GunGroups[gun->gunClass->gunFunction]);
}

void MVehicle::GunGroupBegin(const int* functions, GunGroupIterator* it) const
{
    it->index = 0;
    it->position = 0;
    SettleGunIterator(m_GunGroups, functions, it);
}

void MVehicle::GunGroupNext(const int* functions, GunGroupIterator* it) const
{
    if (it->gun == nullptr)
        return;
    ++it->position;
    SettleGunIterator(m_GunGroups, functions, it);
}

int MVehicle::GetGunGroupCount(int function) const
{
    return ValidFunction(function) ? static_cast<int>(m_GunGroups[function].size()) : 0;
}

int MVehicle::GetGunCount() const
{
    return static_cast<int>(m_GunList.size());
}

MGun* MVehicle::GetGun(int index) const
{
    return index >= 0 && index < GetGunCount() ? m_GunList[index].Get() : nullptr;
}

float MVehicle::GetGroupRange(int function) const
{
    return ValidFunction(function) ? m_GroupRange[function] : kGunGroupMinRange;
}

float MVehicle::GetWeaponRange() const
{
    return m_WeaponRange;
}

float MVehicle::GetGroupFirepower(int function) const
{
    return ValidFunction(function) ? m_GroupFirepower[function] : 0.0f;
}

void MVehicle::CalcAA()
{
    m_AABulletSpeed = -1.0f;
    m_AAAddsSpeed = 0;
    float longest = 0.0f;
    for (SEntity* c = mChildren.mFirst; c != nullptr; c = c->mNextSibling)
    {
        if (!c->IsA(ET_GUN))
            continue;
        const MGunClass* type = static_cast<MGun*>(c)->gunClass;
        if (type == nullptr)
            continue;
        const int f = type->gunFunction;
        if (f != MGunClass::PLANEGUN && f != MGunClass::AAMACHINEGUN && f != MGunClass::FLAK &&
            f != MGunClass::LIGHTARTILLERYFLAK)
            continue;
        m_AAAddsSpeed |= type->addsSpeed ? 1 : 0;
        const MBulletClass* projectile = ModeProjectile(*type, f == MGunClass::LIGHTARTILLERYFLAK ? 1 : 0);
        if (projectile == nullptr)
            continue;
        if (m_AABulletSpeed < 0.0f)
            m_AABulletSpeed = projectile->V0;
        longest = std::max(longest, projectile->MaxRange);
    }
    m_AARange2 = longest * longest;
}

bool MVehicle::IsGunInState(int roleState, const MGun* gun)
{
    if (gun == nullptr || gun->gunClass == nullptr || !gun->Operate())
        return false;
    return IsFunctionInState(gun->gunClass->gunFunction, static_cast<VehicleRoleState>(roleState));
}
