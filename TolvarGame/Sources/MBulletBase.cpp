#include "MBulletBase.h"

#include "MBulletClass.h"
#include "SGameEntity.h"

#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

// ---- the hit record's projectile side ------------------------------------------------------

void cEntityHit::SetBullet(SEntity* projectile)
{
    bullet = projectile;
    if (projectile != nullptr)
        hitDamage = projectile->GetHitDamage();
}

SGameEntity* cEntityHit::GetBulletOwner() const
{
    MBulletBase* part = bullet != nullptr ? bullet->GetBulletBase() : nullptr;
    return part != nullptr ? part->owner.Get() : nullptr;
}

cEntityHit::sProjectileFactors cEntityHit::GetBulletFactors() const
{
    sProjectileFactors factors;
    factors.m = bullet->GetHitDamageMul();
    if (MBulletBase::s_OwnerDamageMultiplier != nullptr)
        if (SGameEntity* shooter = GetBulletOwner())
            factors.p = MBulletBase::s_OwnerDamageMultiplier(shooter);
    return factors;
}

// ---- MBulletBase ----------------------------------------------------------------------------

MBulletBase::MBulletBase() = default;

MBulletBase::~MBulletBase()
{
    owner = nullptr;
    collOwner = nullptr;
    tracer.Reset();
    waterTrail.Reset();
}

Orn::cVector3 MBulletBase::GetVelocity() const
{
    return velocity;
}

float MBulletBase::GetVelocityMagnitude() const
{
    const double squared = static_cast<double>(velocity.x) * velocity.x +
                           static_cast<double>(velocity.y) * velocity.y +
                           static_cast<double>(velocity.z) * velocity.z;
    return squared > 1e-10 ? velocity.Length() : 0.0f;
}

float MBulletBase::GetHitDamage()
{
    if (bulletClass == nullptr)
        return 0.0f;
    return Orn::ThreadRandom::GetInRange(1, bulletClass->DamageMin, bulletClass->DamageMax);
}

float MBulletBase::GetWaterDamage()
{
    return bulletClass != nullptr ? bulletClass->WaterDamage : 0.0f;
}

float MBulletBase::GetFireDamage()
{
    return bulletClass != nullptr ? bulletClass->FireDamage : 0.0f;
}

float MBulletBase::GetFireChance()
{
    return bulletClass != nullptr ? bulletClass->FireChance : 0.0f;
}

float MBulletBase::GetHitDamageMul()
{
    return hitDamageMul;
}

void MBulletBase::SetHitDamageMul(float mul)
{
    hitDamageMul = mul;
}

void MBulletBase::SetOverWater(bool flag)
{
    (void)flag;
    if (underWater == UW_OVER)
        return;
    underWater = UW_OVER;
    if (tracer.Get() != nullptr)
        tracer->Restart();
    if (waterTrail.Get() != nullptr)
        waterTrail->Stop();
}

void MBulletBase::SetUnderWater(bool flag)
{
    (void)flag;
    if (underWater != UW_OVER)
        return;
    underWater = UW_UNDER;
    if (tracer.Get() != nullptr)
        tracer->Stop();
    if (waterTrail.Get() != nullptr)
        waterTrail->Restart();
}

MBulletBase::eUnderWater MBulletBase::UnderWaterMode() const
{
    return underWater;
}

bool MBulletBase::HasUnderwaterMode()
{
    return bulletClass != nullptr && bulletClass->ExplWaterHit;
}

void MBulletBase::Fly(const Orn::cVector3& a, const Orn::cVector3& b)
{
    (void)a, (void)b;
}

Orn::cMatrix4x4 MBulletBase::EffectMatrix() const
{
    if (bulletEntity == nullptr)
        return Orn::cMatrix4x4::Identity();
    return bulletEntity->ValidateWorld();
}

void MBulletBase::InitTracers()
{
    if (bulletClass == nullptr)
        return;
    const Orn::cMatrix4x4 at = EffectMatrix();
    if (bulletClass->TravelEfx.Get() != nullptr)
    {
        const Orn::tRefPtr<TvEfxDef>& def = useTravelEfx2 && bulletClass->TravelEfx2.Get() != nullptr
                                                ? bulletClass->TravelEfx2
                                                : bulletClass->TravelEfx;
        tracer = TvEfx::Get(def, static_cast<Orn::cScene*>(nullptr), at, underWater != UW_OVER, nullptr);
        if (tracer.Get() != nullptr)
            tracer->UpdateMe(0.0f, nullptr);
    }
    if (bulletClass->WaterTravelEfx.Get() != nullptr)
    {
        waterTrail = TvEfx::Get(bulletClass->WaterTravelEfx, static_cast<Orn::cScene*>(nullptr), at,
                                underWater == UW_OVER, nullptr);
        if (waterTrail.Get() != nullptr)
        {
            waterTrail->m_SpeedScale = 1.0f / bulletClass->GetMaxWaterSpeed();
            waterTrail->UpdateMe(0.0f, nullptr);
        }
    }
}

void MBulletBase::SetBBOwner(SGameEntity* shooter)
{
    if (shooter == nullptr || (bulletEntity != nullptr && (bulletEntity->mKillRequested || bulletEntity->mKilled)))
        return;
    if (owner.Get() != shooter)
        owner = shooter;
    ownerId = shooter->mId;
    if (collOwner.Get() != shooter)
        collOwner = shooter;
    ownerTime = kOwnerCollisionTime;
}

void MBulletBase::MoveColliOwner(float dt)
{
    ownerTime -= dt;
    if (ownerTime < 0.0f)
        collOwner = nullptr;
}

void MBulletBase::Save(SaveInterface& s)
{
    s.SaveValue("bbv", velocity);
    s.SaveValue("bberror", bbError);
    {
        SaveInterfaceSubTable ownerTable = s.CreateTable("owner");
        ownerTable.SaveValue("id", static_cast<int>(ownerId));
    }
    s.SaveEntity<SGameEntity>("collOwner", collOwner.Get());
    s.SaveValue("ownerTime", ownerTime);
    s.SaveValue("ownerType", ownerType);
    s.SaveValue("partyIndex", partyIndex);
    s.SaveValue("playerIndex", playerIndex);
    s.SaveValue("hitAnything", hitAnything);
    s.SaveValue("underWater", underWater != UW_OVER);
    s.SaveValue("flyTime", flyTime);
    s.SaveValue("penetration", penetration);
    s.SaveValue("hitDamageMul", hitDamageMul);
    s.SaveValue("tracers", tracer.Get() != nullptr || waterTrail.Get() != nullptr);
}

void MBulletBase::Init(LoadInterface& l)
{
    velocity = Orn::cVector3{0.0f, 0.0f, 0.0f};
    l.LoadValue("bbv", velocity);
    l.LoadValue("bberror", bbError);
    int id = 0;
    if (l.EnterTable("owner"))
    {
        l.LoadValue("id", id);
        l.ExitTable();
    }
    ownerId = static_cast<uint16_t>(id < 0 || id > 0xffff ? 0 : id);
    owner = ownerId != 0 ? SGameEntity::FromId(ownerId) : nullptr;
    SGameEntity* coll = nullptr;
    l.LoadEntity("collOwner", coll);
    collOwner = coll;
    ownerTime = 0.0f;
    l.LoadValue("ownerTime", ownerTime);
    ownerType = 0;
    l.LoadValue("ownerType", ownerType);
    partyIndex = 0;
    l.LoadValue("partyIndex", partyIndex);
    playerIndex = 0;
    l.LoadValue("playerIndex", playerIndex);
    hitAnything = false;
    l.LoadValue("hitAnything", hitAnything);
    bool under = false;
    l.LoadValue("underWater", under);
    underWater = under ? UW_UNDER : UW_OVER;
    flyTime = 0.0f;
    l.LoadValue("flyTime", flyTime);
    penetration = 0.0f;
    l.LoadValue("penetration", penetration);
    hitDamageMul = 0.0f;
    l.LoadValue("hitDamageMul", hitDamageMul);
    bool tracers = false;
    l.LoadValue("tracers", tracers);
    if (tracers)
        InitTracers();
}
