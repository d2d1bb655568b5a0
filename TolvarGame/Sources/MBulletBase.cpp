#include "MBulletBase.h"

#include "MBulletClass.h"
#include "SGameEntity.h"

MBulletBase::MBulletBase() = default;

MBulletBase::~MBulletBase() = default;

Orn::cVector3 MBulletBase::GetVelocity() const
{
    return velocity;
}

float MBulletBase::GetVelocityMagnitude() const
{
    return 0.0f;
}

float MBulletBase::GetHitDamage()
{
    return 0.0f;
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
}

void MBulletBase::SetUnderWater(bool flag)
{
    (void)flag;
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

void MBulletBase::InitTracers()
{
}

void MBulletBase::SetBBOwner(SGameEntity* shooter)
{
    (void)shooter;
}

void MBulletBase::MoveColliOwner(float dt)
{
    (void)dt;
}

void MBulletBase::Init(LoadInterface& l)
{
    (void)l;
}

void MBulletBase::Save(SaveInterface& s)
{
    (void)s;
}
