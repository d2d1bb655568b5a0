#include "Collision/SphereSphereIntersect.h"

#include "Collision/SphereShape.h"

#include <cmath>

namespace Dyn {

const SphereSphereIntersect gSphereSphereIntersect;

bool SphereSphereIntersect::TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                                          const Matrix& bodyB) const
{
    const SphereShape* sa = static_cast<const SphereShape*>(a);
    const SphereShape* sb = static_cast<const SphereShape*>(b);
    const Vector cA = bodyA.TransformPoint(sa->GetCenter());
    const Vector cB = bodyB.TransformPoint(sb->GetCenter());
    const float rA = sa->radius, rB = sb->radius;
    const float s = (cB - cA).LengthSq();
    if (!(s < (rA + rB) * (rA + rB)))
        return false;
    // Coincident centres have no direction between them: push apart along world up.
    const Vector n = s > 0.0f ? (cB - cA) * (1.0f / std::sqrt(s)) : Vector(0.0f, 1.0f, 0.0f);
    info->numContacts = 1;
    info->contacts[0].normal = n;
    info->contacts[0].pointA = bodyA.InverseTransformPoint(cA + n * rA);
    info->contacts[0].pointB = bodyB.InverseTransformPoint(cB - n * rB);
    return true;
}

} // namespace Dyn
