#include "Collision/BoxShape.h"

namespace Dyn {

namespace {
// +1 for a positive dot product, -1 otherwise (zero and NaN included).
inline float Side(float v) { return v > 0.0f ? 1.0f : -1.0f; }
inline double SideD(double v) { return v > 0.0 ? 1.0 : -1.0; }
}

BoxShape::BoxShape(const BoxShapeDesc* desc, Body* b) : ConvexShape(desc, b), halfSize(desc->halfSize)
{
    position = desc->position;
    RecalcBounding();
}

void BoxShape::RecalcBounding()
{
    const Vector m(kShapeMargin, kShapeMargin, kShapeMargin);
    Box local;
    local.min = -halfSize - m;
    local.max = halfSize + m;
    SetBoundingFromLocalBox(local);
}

void BoxShape::GetSupportPoint(Vector& out, const Vector& d, const Matrix& w) const
{
    out = w.T + w.X * (Side(d.Dot(w.X)) * halfSize.x) + w.Y * (Side(d.Dot(w.Y)) * halfSize.y)
          + w.Z * (Side(d.Dot(w.Z)) * halfSize.z);
}

void BoxShape::GetSupportPointD(VectorD& out, const VectorD& d, const Matrix& w) const
{
    const VectorD X(w.X), Y(w.Y), Z(w.Z);
    out = VectorD(w.T) + X * (SideD(d.Dot(X)) * halfSize.x) + Y * (SideD(d.Dot(Y)) * halfSize.y)
          + Z * (SideD(d.Dot(Z)) * halfSize.z);
}

} // namespace Dyn
