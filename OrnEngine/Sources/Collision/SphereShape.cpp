#include "Collision/SphereShape.h"

namespace Dyn {

SphereShape::SphereShape(const SphereShapeDesc* desc, Body* b) : ConvexShape(desc, b), radius(desc->radius)
{
    position = Matrix::Identity();
    position.T = desc->center;
    RecalcBounding();
}

void SphereShape::RecalcBounding()
{
    const float r = radius + kShapeMargin;
    bounding.min = position.T - Vector(r, r, r);
    bounding.max = position.T + Vector(r, r, r);
    NotifyBody();
}

void SphereShape::GetSupportPoint(Vector& out, const Vector& d, const Matrix& w) const
{
    out = w.T + d * radius;
}

void SphereShape::GetSupportPointD(VectorD& out, const VectorD& d, const Matrix& w) const
{
    out = VectorD(w.T) + d * double(radius);
}

} // namespace Dyn
