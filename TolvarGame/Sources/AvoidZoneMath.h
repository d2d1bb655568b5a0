#pragma once
// Plane geometry shared by the avoid zones, the avoid lines and the ship navigator. A 2D
// vector holds world x and world z. A heading is 0 along +z and grows towards +x, in [0, 2pi).

#include "Math/cVector2.h"

#include <cmath>

namespace AvoidMath
{

constexpr float kFar = 3.4028235e38f;
constexpr float kTwoPi = 6.28318530718f;

// The square root of the squared length when that exceeds 1e-10, else 0.
inline float Length(const Orn::cVector2& v)
{
    const float sq = v.LengthSq();
    return sq > 1e-10f ? std::sqrt(sq) : 0.0f;
}

// (0, 0) for a vector too short to have a direction.
inline Orn::cVector2 Unit(const Orn::cVector2& v)
{
    const float length = Length(v);
    return length > 0.0f ? v * (1.0f / length) : Orn::cVector2(0.0f, 0.0f);
}

inline float Heading(const Orn::cVector2& v)
{
    float h = 1.5707964f - std::atan2(v.y, v.x);
    if (h < 0.0f)
        h += kTwoPi;
    return h;
}

// The detour planner's heading: a vector of length 1 or less counts as heading 0.
inline float HeadingOrZero(const Orn::cVector2& v)
{
    return v.LengthSq() > 1.0f ? Heading(v) : 0.0f;
}

// The point of segment a-b nearest to p and its distance; a zero-length segment is its corner.
inline Orn::cVector2 NearestOnSegment(const Orn::cVector2& p, const Orn::cVector2& a, const Orn::cVector2& b)
{
    const Orn::cVector2 d = b - a;
    const float sq = d.LengthSq();
    if (!(sq > 0.0f))
        return a;
    const float s = (p - a).Dot(d) / sq;
    if (s < 0.0f)
        return a;
    if (s > 1.0f)
        return b;
    return a + d * s;
}

inline float SegmentDistance(const Orn::cVector2& p, const Orn::cVector2& a, const Orn::cVector2& b)
{
    return Length(p - NearestOnSegment(p, a, b));
}

} // namespace AvoidMath
