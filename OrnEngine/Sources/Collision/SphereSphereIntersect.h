#pragma once

#include "Collision/ShapeIntersect.h"

namespace Dyn {

// Closed-form contact of two spheres; touching spheres give none.
class SphereSphereIntersect : public ShapeIntersect
{
public:
    bool TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                       const Matrix& bodyB) const override;
};

extern const SphereSphereIntersect gSphereSphereIntersect;

} // namespace Dyn
