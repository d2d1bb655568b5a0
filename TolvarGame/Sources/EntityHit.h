#pragma once

// The record of one hit on one entity: what was struck, by which projectile, where, with
// which direct damage and, for a blast, its centre, range, damage and the zones its sphere
// reached. It decides nothing; it stores the facts and computes damage against the armour
// the struck object supplies. The entity, bullet and section pointers are borrowed; the
// contact points are owned, and a copy owns its own.
//
// Both damage formulas take two factors from the projectile: its hit-damage multiplier m and
// the owner's power-up factor p, both 1 without a bullet. The overloads taking
// sProjectileFactors compute with given factors; the others read them from the bullet.

#include "Math/cVector3.h"
#include "System/OrnArray.h"

#include <cstdint>

class DamageSection;
class SEntity;
class SGameEntity;

class cEntityHit
{
public:
    // A zone or section that a blast sphere reached.
    struct sContact
    {
        int32_t category = -1;  // damage category, as zoneCategory
        int32_t index = -1;     // zone or section index within it
        float distance = 0.0f;  // from the blast centre to the zone surface; 0 inside it
    };

    struct sProjectileFactors
    {
        float m = 1.0f;  // the bullet's hit-damage multiplier
        float p = 1.0f;  // product of the owner's damage power-ups
    };

    cEntityHit() = default;

    void SetEntity(SEntity* hitEntity) { entity = hitEntity; }
    // Stores the projectile and, when it is not null, draws its hit damage into hitDamage
    // (so a second call draws again). Defined with the projectile classes.
    void SetBullet(SEntity* projectile);
    // The unit that fired the bullet; null without bullet, projectile part or owner.
    // Defined with the projectile classes.
    SGameEntity* GetBulletOwner() const;

    // m and p of this record's bullet: 1 and 1 without one.
    sProjectileFactors GetProjectileFactors() const
    {
        return bullet == nullptr ? sProjectileFactors{} : GetBulletFactors();
    }

    // m × (p × hitDamage − armour), unclamped: below 0 the armour stopped the hit.
    float GetHitDamage(float armour, const sProjectileFactors& factors) const;
    float GetHitDamage(float armour) const { return GetHitDamage(armour, GetProjectileFactors()); }

    // Blast damage reaching contact point i (0 ≤ i < count, the caller checks): linear
    // fall-off to the edge of the range, full inside it with fullBlast; never negative; 0 for
    // a range that is not above 0.
    float GetBlastDamage(float armour, int contact, const sProjectileFactors& factors) const;
    float GetBlastDamage(float armour, int contact) const
    {
        return GetBlastDamage(armour, contact, GetProjectileFactors());
    }

    // The largest blast damage over the contact points (ties keep the first); 0 and index -1
    // when none gives more than 0.
    float GetMaxBlastDamage(int& contact, float armour, const sProjectileFactors& factors) const;
    float GetMaxBlastDamage(int& contact, float armour) const
    {
        return GetMaxBlastDamage(contact, armour, GetProjectileFactors());
    }
    float GetMaxBlastDamage(float armour) const
    {
        int contact;
        return GetMaxBlastDamage(contact, armour);
    }

    SEntity* entity = nullptr;
    SEntity* bullet = nullptr;
    Orn::cVector3 pos;
    float hitDamage = 0.0f;
    Orn::cVector3 blastCenter;
    float blastRange = 0.0f;
    float blastDamage = 0.0f;
    bool fullBlast = false;
    int32_t zoneCategory = -1;
    int32_t zoneIndex = -1;
    DamageSection* section = nullptr;
    // Grows to 2n + 2 when full.
    Orn::tArray<sContact, Orn::tStepMethod<1, 2, 2>> contacts;
    float damageDone = 0.0f;
    float fireDamageDone = 0.0f;
    float waterDamageDone = 0.0f;

private:
    // m and p read from a non-null bullet. Defined with the projectile classes.
    sProjectileFactors GetBulletFactors() const;
};
