#include "MShipCornerDistManager.h"

#include <algorithm>

namespace
{
float DistSquared(const Orn::cVector2& a, const Orn::cVector2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The clearance within a corner's bounds, positive for either side.
float Bounded(float current, float low, float high)
{
    if (high >= 0.0f)
        return std::clamp(current, low, std::max(low, high));
    return -std::clamp(current, high, std::max(high, low));
}
} // namespace

void MShipCornerDistManager::Move(float dt)
{
    if (Timer >= 0.0f)
    {
        Timer -= dt;
        if (Timer < 0.0f)
        {
            Low = 0.0f;
            High = 1000.0f;
            Active = false;
            Side = 0;
            Target = 0.0f;
            PrevLow = 0.0f;
            PrevHigh = 1000.0f;
            PrevTarget = 0.0f;
            PrevActive = false;
            PrevSide = 0;
        }
    }
    const float step = kSlideRate * dt;
    if (std::abs(Target - Current) <= step)
        Current = Target;
    else
        Current += Current < Target ? step : -step;
}

void MShipCornerDistManager::UpdateActCorner(const Orn::cVector2& corner, int side, float lo, float hi)
{
    Timer = kExpireTime;
    if (Active && DistSquared(corner, Corner) > kSameCornerSquared)
    {
        PrevTarget = Target;
        PrevLow = Low;
        PrevHigh = High;
        PrevActive = Active;
        PrevCorner = Corner;
        PrevSide = Side;
        Target = 0.0f;
        Low = 0.0f;
        High = 1000.0f;
        Side = 0;
    }
    Active = true;
    Corner = corner;
    Side = side;
    if (side == 1)
    {
        Low = lo;
        High = hi;
        Target = Target < lo ? lo : Target > hi ? hi : Target;
    }
    else
    {
        Low = -lo;
        High = -hi;
        Target = Target < -hi ? -hi : Target > -lo ? -lo : Target;
    }
}

float MShipCornerDistManager::GetCornerDistAddon(const Orn::cVector2& corner) const
{
    float result = kMinimalCornerDist;
    if (Active && DistSquared(corner, Corner) < kSameCornerSquared)
        result = Bounded(Current, Low, High);
    if (PrevActive && DistSquared(corner, PrevCorner) < kSameCornerSquared)
        result = Bounded(Current, PrevLow, PrevHigh);
    return result;
}
