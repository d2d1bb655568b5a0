#include "MBullet.h"

MBullet::MBullet()
    : TvExtrapolated(this, ORDER_2)
{
    mType = ET_BULLET;
    bulletEntity = this;
}

MBullet::~MBullet() = default;

void MBullet::MoveOverWaterExtrapolate(float t)
{
    (void)t;
}

void MBullet::MoveUnderWaterExtrapolate(float t)
{
    (void)t;
}

void MBullet::MoveCalcOverWaterMovement(float dt)
{
    (void)dt;
}

void MBullet::MoveCalcUnderWaterMovement(float dt)
{
    (void)dt;
}

Orn::cVector3 MBullet::GetVelocity() const
{
    return MBulletBase::GetVelocity();
}

float MBullet::GetVelocityMagnitude() const
{
    return MBulletBase::GetVelocityMagnitude();
}

float MBullet::GetHitDamage()
{
    return MBulletBase::GetHitDamage();
}

float MBullet::GetHitDamageMul()
{
    return MBulletBase::GetHitDamageMul();
}

bool MBullet::IsA(EntityTypes type) const
{
    return type == ET_BULLET || type == ET_NULL || type == mType;
}

TvExtrapolated* MBullet::GetExtrapolated()
{
    return this;
}

void MBullet::OnRealKill()
{
    SEntity::OnRealKill();
}

void MBullet::Init()
{
    SEntity::Init();
}

void MBullet::Save(SaveInterface& s)
{
    SEntity::Save(s);
}

void MBullet::Move(float seconds)
{
    SEntity::Move(seconds);
}

MBulletBase* MBullet::GetBulletBase()
{
    return this;
}

void MBullet::MoveExtrapolate(float t)
{
    (void)t;
}

void MBullet::MoveCalcMovement(float dt)
{
    (void)dt;
}

void MBullet::ActualizePrePhase()
{
}

Orn::cVector3 MBullet::Position() const
{
    return Orn::cVector3{mLocal.m[3][0], mLocal.m[3][1], mLocal.m[3][2]};
}

void MBullet::SetPosition(const Orn::cVector3& position)
{
    (void)position;
}
