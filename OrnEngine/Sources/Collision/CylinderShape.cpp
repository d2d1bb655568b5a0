#include "Collision/CylinderShape.h"

#include <cmath>

namespace Dyn {

CylinderShape::CylinderShape(const CylinderShapeDesc* desc, Body* b)
    : ConvexShape(desc, b), halfHeight(desc->halfHeight), radius(desc->radius)
{
    const float len = desc->axis.Length();
    const Vector y = len > 0.0f ? desc->axis * (1.0f / len) : Vector(0.0f, 1.0f, 0.0f);
    const float xy = std::sqrt(y.x * y.x + y.y * y.y);
    // An axis along Z (or of zero length) has no X from the formula: take the body's X axis.
    const Vector x = xy > 1e-6f ? Vector(y.y, -y.x, 0.0f) * (1.0f / xy) : Vector(1.0f, 0.0f, 0.0f);
    position.X = x;
    position.Y = y;
    position.Z = x.Cross(y);
    position.T = desc->center;
    RecalcBounding();
}

void CylinderShape::RecalcBounding()
{
    Box local;
    local.min = Vector(-(radius + kShapeMargin), -(halfHeight + kShapeMargin), -(radius + kShapeMargin));
    local.max = -local.min;
    SetBoundingFromLocalBox(local);
}

void CylinderShape::GetSupportPoint(Vector& out, const Vector& d, const Matrix& w) const
{
    const float a = d.Dot(w.Y) > 0.0f ? halfHeight : -halfHeight;
    Vector r = w.X * d.Dot(w.X) + w.Z * d.Dot(w.Z);
    const float l2 = r.LengthSq();
    r = l2 > 1e-6f ? r * (1.0f / std::sqrt(l2)) : Vector();
    out = w.T + w.Y * a + r * radius;
}

void CylinderShape::GetSupportPointD(VectorD& out, const VectorD& d, const Matrix& w) const
{
    const VectorD X(w.X), Y(w.Y), Z(w.Z);
    const double a = d.Dot(Y) > 0.0 ? halfHeight : -double(halfHeight);
    VectorD r = X * d.Dot(X) + Z * d.Dot(Z);
    const double l2 = r.LengthSq();
    r = l2 > 1e-7 ? r * (1.0 / std::sqrt(l2)) : VectorD();
    out = VectorD(w.T) + Y * a + r * double(radius);
}

} // namespace Dyn
