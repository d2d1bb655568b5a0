#pragma once

#include "Collision/Shape.h"

namespace Dyn {

struct CylinderShapeDesc : ShapeDesc
{
    CylinderShapeDesc() { type = eCylinderShape; }
    Vector center;
    Vector axis{0.0f, 1.0f, 0.0f};
    float halfHeight = 0.5f;
    float radius = 0.5f;
};

// Cylinder along its local Y axis.
class CylinderShape : public ConvexShape
{
public:
    CylinderShape(const CylinderShapeDesc* desc, Body* body);

    void RecalcBounding() override;
    void GetSupportPoint(Vector& out, const Vector& dir, const Matrix& world) const override;
    void GetSupportPointD(VectorD& out, const VectorD& dir, const Matrix& world) const override;

    float halfHeight;
    float radius;
};

} // namespace Dyn
