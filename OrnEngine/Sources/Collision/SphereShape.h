#pragma once

#include "Collision/Shape.h"

namespace Dyn {

struct SphereShapeDesc : ShapeDesc
{
    SphereShapeDesc() { type = eSphereShape; }
    float radius = 1.0f;
    Vector center;
};

class SphereShape : public ConvexShape
{
public:
    SphereShape(const SphereShapeDesc* desc, Body* body);

    void RecalcBounding() override;
    void GetSupportPoint(Vector& out, const Vector& dir, const Matrix& world) const override;
    void GetSupportPointD(VectorD& out, const VectorD& dir, const Matrix& world) const override;
    const Vector& GetCenter() const { return position.T; }

    float radius;
};

} // namespace Dyn
