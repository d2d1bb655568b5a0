#include "CmdTarget.h"

#include "SGameEntity.h"

void CmdTarget::Init(SGameEntity* entity, float radius)
{
    mPoint = {0.0f, 0.0f, 0.0f};
    mHasPoint = false;
    mEntity = entity;
    mHasEntity = entity != nullptr;
    mEntityId = entity != nullptr ? entity->mId : 0;
    mRadius = radius;
}

CmdTarget CmdTarget::Point(const Orn::cVector3& point)
{
    CmdTarget t;
    t.mHasPoint = true;
    t.mPoint = point;
    return t;
}

Orn::cVector3 CmdTarget::Where() const
{
    if (mHasEntity)
    {
        if (mEntity == nullptr)
            return {0.0f, 0.0f, 0.0f};
        const Orn::cMatrix4x4& m = mEntity->ValidateWorld();
        if (!mHasPoint)
            return m.GetRow(3);
        const Orn::cVector3& p = mPoint;
        return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
    }
    return mHasPoint ? mPoint : Orn::cVector3{0.0f, 0.0f, 0.0f};
}

SGameEntity* CmdTarget::Resolve()
{
    if (!mHasEntity)
        return nullptr;
    if (mEntity == nullptr && mEntityId < SGameEntity::kFirstLocalId)
        mEntity = SGameEntity::FromId(mEntityId);
    return mEntity;
}

void CmdTarget::ToPositionAt(const SGameEntity* entity)
{
    mHasPoint = true;
    mPoint = entity != nullptr ? entity->WPosition() : mPoint;
    mHasEntity = false;
    mEntityId = 0;
    mEntity = nullptr;
    mRadius = 0.0f;
}
