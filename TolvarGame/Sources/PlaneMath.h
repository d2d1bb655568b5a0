#pragma once

// Small float helpers of the plane code: clamps that accept their bounds in either order, lengths
// that count tiny squares as zero, and row-vector turns through a matrix's axes.

#include "Math/cMatrix4x4.h"
#include "Math/cVector3.h"

#include <cmath>

namespace PlaneMath
{

// NaN passes through unchanged, as a plain comparison chain does.
inline float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Clamped to the interval between a and b, whichever is lower.
inline float ClampBetween(float v, float a, float b)
{
    return a < b ? Clamp(v, a, b) : Clamp(v, b, a);
}

// 0 when the square is at most 1e-10.
inline float Length(const Orn::cVector3& v)
{
    const float sq = v.Dot(v);
    return sq > 1e-10f ? std::sqrt(sq) : 0.0f;
}

// The zero vector for a zero vector.
inline Orn::cVector3 Normalised(const Orn::cVector3& v)
{
    const float len = std::sqrt(v.Dot(v));
    return len > 0.0f ? v / len : Orn::cVector3();
}

// v as a row vector through the 3×3 part of m: v.x·row0 + v.y·row1 + v.z·row2.
inline Orn::cVector3 Rotate(const Orn::cVector3& v, const Orn::cMatrix4x4& m)
{
    return m.GetRow(0) * v.x + m.GetRow(1) * v.y + m.GetRow(2) * v.z;
}

inline Orn::cVector3 Transform(const Orn::cVector3& p, const Orn::cMatrix4x4& m)
{
    return Rotate(p, m) + m.GetRow(3);
}

} // namespace PlaneMath
