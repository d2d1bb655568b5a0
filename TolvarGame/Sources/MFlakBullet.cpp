#include "MFlakBullet.h"

MFlakBullet::MFlakBullet()
{
    mType = ET_FLAKBULLET;
}

MFlakBullet::~MFlakBullet() = default;

bool MFlakBullet::IsA(EntityTypes type) const
{
    return type == ET_FLAKBULLET || MBullet::IsA(type);
}

void MFlakBullet::Init()
{
    MBullet::Init();
}

void MFlakBullet::Save(SaveInterface& s)
{
    MBullet::Save(s);
}

void MFlakBullet::MoveCalcMovement(float dt)
{
    MBullet::MoveCalcMovement(dt);
}

void MFlakBullet::Blast(bool nearTarget)
{
    (void)nearTarget;
}
