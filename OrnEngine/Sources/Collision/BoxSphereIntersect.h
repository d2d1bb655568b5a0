#pragma once

#include "Collision/ShapeIntersect.h"

namespace Dyn {

// Closed-form contact of a box and a sphere, in either order.
class BoxSphereIntersect : public ShapeIntersect
{
public:
    bool TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                       const Matrix& bodyB) const override;
};

extern const BoxSphereIntersect gBoxSphereIntersect;

} // namespace Dyn
