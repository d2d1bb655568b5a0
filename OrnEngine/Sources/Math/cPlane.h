#pragma once

// A plane: normal (a, b, c) and offset d; the signed distance of a point is
// a·x + b·y + c·z − d, positive on the side the normal points to.

#include "Math/cVector3.h"

namespace Orn
{

struct cMatrix4x4;

struct cPlane
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    constexpr cPlane() = default;
    constexpr cPlane(float pa, float pb, float pc, float pd)
        : a(pa)
        , b(pb)
        , c(pc)
        , d(pd)
    {
    }

    float Distance(const cVector3& p) const { return a * p.x + b * p.y + c * p.z - d; }

    // (a, b, c, d) as a row vector times the matrix (the caller passes the inverse transpose
    // of the point transform).
    cPlane operator*(const cMatrix4x4& m) const;
};

} // namespace Orn
