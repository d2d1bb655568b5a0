#include "BombRunMath.h"

#include "GameHelpers.h"

#include <algorithm>
#include <cmath>

namespace BombRunMath
{

float WrapHeading(float h)
{
    if (!std::isfinite(h))
        return 0.0f;
    h = std::fmod(h, kTwoPi);
    if (h < 0.0f)
        h += kTwoPi;
    // fmod of a value just below 0 can round up to exactly 2*pi.
    return h >= kTwoPi ? 0.0f : h;
}

float HeadingOf(float dx, float dz)
{
    if (!std::isfinite(dx) || !std::isfinite(dz))
        return 0.0f;
    return WrapHeading(kPi * 0.5f - std::atan2(dz, dx));
}

float HorizontalDist(const Orn::cVector3& a, const Orn::cVector3& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

Orn::cVector3 ImpactPoint(const Orn::cVector3& p, const Orn::cVector3& v, float y, float t)
{
    return {p.x + t * v.x, y, p.z + t * v.z};
}

float ClampBetween(float v, float a, float b)
{
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

float AttackRunClimbFactor(float planeY, float targetDist)
{
    const float d = std::max(std::min(targetDist, 2000.0f), 1.0f);
    return ClampBetween((std::max(1400.0f - planeY, 50.0f) / d - 0.1f) * 2.4f + 0.4f, 0.4f, 1.0f);
}

bool StepPeriodic(float& timer, float period, float dt)
{
    if (dt >= timer)
    {
        timer += period - dt;
        return true;
    }
    timer -= dt;
    return false;
}

float LimitedAwayTurn(float awayHeading, float heading, float f, float step, float pushTurn)
{
    float d = AngleSub(awayHeading, heading);
    if (d < -step)
        d = -step + (f > 0.0f ? f * pushTurn : 0.0f);
    else if (d > step)
        d = step + (f < 0.0f ? f * pushTurn : 0.0f);
    else if ((f > 0.0f && d < 0.0f) || (f < 0.0f && d > 0.0f))
        d += f * pushTurn;
    return AngleAdd(heading, d);
}

}  // namespace BombRunMath
