#pragma once
// The projectile part: what a gun shell, a bomb and its kinds, and a plane crashing onto a
// target have in common while they fly. It holds the type, the velocity, the shooter (owner)
// and the unit its line test must not hit (collision owner, spared for a grace time), the
// shooter's category, party and player, the water mode and the two trail effects, and it
// persists them in the "_bulletBase" table. The entity that embeds it sets bulletEntity.

#include "MEntityPtr.h"
#include "TvEfx.h"

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"
#include "System/OrnRefCounter.h"

#include <cstdint>

class LoadInterface;
class MBulletClass;
class SEntity;
class SGameEntity;
class SaveInterface;

class MBulletBase
{
public:
    enum eUnderWater : uint8_t
    {
        UW_OVER = 0,
        UW_UNDER = 1,
        UW_DEEP = 2,
    };

    // How long a new owner is spared by the projectile's line test, seconds.
    static constexpr float kOwnerCollisionTime = 3.0f;

    MBulletBase();
    virtual ~MBulletBase();
    MBulletBase(const MBulletBase&) = delete;
    MBulletBase& operator=(const MBulletBase&) = delete;

    virtual Orn::cVector3 GetVelocity() const;
    virtual float GetVelocityMagnitude() const;
    // A new uniform draw between the type's DamageMin and DamageMax at every call.
    virtual float GetHitDamage();
    virtual float GetWaterDamage();
    virtual float GetFireDamage();
    virtual float GetFireChance();
    virtual float GetHitDamageMul();
    virtual void SetHitDamageMul(float mul);
    // The argument is not used.
    virtual void SetOverWater(bool flag);
    virtual void SetUnderWater(bool flag);
    virtual eUnderWater UnderWaterMode() const;
    // The type's "ExplWaterHit": true ends the projectile at the water surface.
    virtual bool HasUnderwaterMode();
    virtual void Fly(const Orn::cVector3& a, const Orn::cVector3& b);
    virtual bool IsFlying() const = 0;
    virtual void InitTracers();

    void SetBBOwner(SGameEntity* shooter);
    // Counts the owner's grace down; below 0 the collision owner is forgotten.
    void MoveColliOwner(float dt);
    void Init(LoadInterface& l);
    void Save(SaveInterface& s);
    // Where the trail effects start: the entity's world matrix.
    Orn::cMatrix4x4 EffectMatrix() const;

    // The product of the shooter's active damage power-ups; unset, 1.
    static inline float (*s_OwnerDamageMultiplier)(SGameEntity* shooter) = nullptr;

    MBulletClass* bulletClass = nullptr;
    Orn::cVector3 velocity{0.0f, 0.0f, 0.0f};
    int ownerType = 19;
    int partyIndex = -1;
    int playerIndex = -1;
    bool hitAnything = false;
    Orn::tRefPtr<TvEfx> waterTrail;
    Orn::tRefPtr<TvEfx> tracer;
    Orn::cVector3 bubbleOffset{0.0f, 0.0f, 0.0f};
    Orn::cVector3 bbError{0.0f, 0.0f, 0.0f};
    eUnderWater underWater = UW_OVER;
    bool showHitEffects = true;
    Orn::cVector3 ownerVelocity{0.0f, 0.0f, 0.0f};
    float flyTime = 0.0f;
    float penetration = 0.0f;
    bool useTravelEfx2 = false;
    Orn::cVector3 tickStartPos{0.0f, 0.0f, 0.0f};
    Orn::cVector3 prevTickStartPos{0.0f, 0.0f, 0.0f};
    float ownerTime = 0.0f;
    MEntityPtr<SGameEntity> owner;
    uint16_t ownerId = 0;
    MEntityPtr<SGameEntity> collOwner;
    SEntity* bulletEntity = nullptr;
    float hitDamageMul = 1.0f;
    // The aim the projectile camera follows, when the gun recorded a fresh one.
    Orn::cVector3 cameraPos{0.0f, 0.0f, 0.0f};
    Orn::cVector3 cameraDir{0.0f, 0.0f, 0.0f};
    bool cameraValid = false;
};
