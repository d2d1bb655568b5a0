#pragma once

#include "Collision/Shape.h"

namespace Dyn {

struct BoxShapeDesc : ShapeDesc
{
    BoxShapeDesc() { type = eBoxShape; }
    Matrix position;
    Vector halfSize{0.5f, 0.5f, 0.5f};
};

class BoxShape : public ConvexShape
{
public:
    BoxShape(const BoxShapeDesc* desc, Body* body);

    void RecalcBounding() override;
    void GetSupportPoint(Vector& out, const Vector& dir, const Matrix& world) const override;
    void GetSupportPointD(VectorD& out, const VectorD& dir, const Matrix& world) const override;

    Vector halfSize;
};

} // namespace Dyn
