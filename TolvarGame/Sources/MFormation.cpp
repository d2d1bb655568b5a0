#include "MFormation.h"

#include "MNetEntity.h"
#include "mship.h"

MFormation::~MFormation() = default;

int MFormation::GetIndex(const MNetEntity* unit) const
{
    for (int i = 0; i < mCount; ++i)
        if (mUnits[i].mUnit != nullptr && mUnits[i].mUnit == unit)
            return i;
    return -1;
}

MNetEntity* MFormation::GetUnit(int index) const
{
    return index >= 0 && index < kMaxUnits ? mUnits[index].mUnit : nullptr;
}

MFormation::FormPosition* MFormation::GetFormPosition(int index)
{
    return index >= 0 && index < kMaxUnits ? &mUnits[index] : nullptr;
}

MFormation::FormPosition* MFormation::GetFormPosition(const MNetEntity* unit)
{
    const int i = GetIndex(unit);
    return i < 0 ? nullptr : &mUnits[i];
}

void MFormation::LimitLeaderMaxSpd(const MShip* ship, float speed)
{
    for (int i = 0; i < mCount; ++i)
        if (mUnits[i].mUnit != nullptr && mUnits[i].mUnit == static_cast<const MNetEntity*>(ship))
            mUnits[i].mSpeedLimit = speed;
}

float MFormation::GetEnabledLeaderMaxSpd()
{
    float speed = 9999999.0f;
    for (int i = 0; i < mCount; ++i)
    {
        if (mUnits[i].mUnit == nullptr)
        {
            mUnits[i].mSpeedLimit = kNoSpeedLimit;
            continue;
        }
        if (mUnits[i].mSpeedLimit < speed)
            speed = mUnits[i].mSpeedLimit;
    }
    return speed;
}
