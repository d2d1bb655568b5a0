#include "Collision/BoxSphereIntersect.h"

#include "Collision/BoxShape.h"
#include "Collision/SphereShape.h"

#include <cmath>

namespace Dyn {

const BoxSphereIntersect gBoxSphereIntersect;

bool BoxSphereIntersect::TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                                       const Matrix& bodyB) const
{
    const bool swapped = a->type != eBoxShape;
    const BoxShape* box = static_cast<const BoxShape*>(swapped ? b : a);
    const SphereShape* sphere = static_cast<const SphereShape*>(swapped ? a : b);
    const Matrix& boxBody = swapped ? bodyB : bodyA;
    const Matrix& sphereBody = swapped ? bodyA : bodyB;

    const Matrix frame = box->position.ComposedWith(boxBody);
    const Vector Cs = sphereBody.TransformPoint(sphere->GetCenter());
    const float r = sphere->radius;
    const Vector& h = box->halfSize;
    const Vector p = frame.InverseTransformPoint(Cs);

    Vector delta;
    for (int i = 0; i < 3; ++i)
        delta[i] = p[i] < -h[i] ? p[i] + h[i] : (p[i] > h[i] ? p[i] - h[i] : 0.0f);
    const float s = delta.LengthSq();
    if (!(s <= r * r))
        return false;

    Vector local;
    float depth;
    if (s != 0.0f)
    {
        const float len = std::sqrt(s);
        local = delta * (1.0f / len);
        depth = r - len;
    }
    else
    {
        // Centre inside: out through the nearest of the six faces, else a sphere that entered
        // through a negative face would be pushed on through the box. Ties prefer the positive
        // faces, then Z, Y, X.
        float best = 0.0f;
        int k = -1;
        float sign = 1.0f;
        for (const float side : {1.0f, -1.0f})
            for (const int axis : {2, 1, 0})
            {
                const float dist = std::fabs(h[axis] - side * p[axis]);
                if (k < 0 || dist < best)
                {
                    best = dist;
                    k = axis;
                    sign = side;
                }
            }
        local[k] = sign;
        depth = best + r;
    }
    const Vector n = frame.TransformDirection(local);
    const float q = depth * 0.5f;
    const Vector mid = Cs + n * (q - r);
    const Vector boxPoint = mid + n * q;
    const Vector spherePoint = mid - n * q;

    info->numContacts = 1;
    Contact& c = info->contacts[0];
    if (!swapped)
    {
        c.normal = n;
        c.pointA = boxBody.InverseTransformPoint(boxPoint);
        c.pointB = sphereBody.InverseTransformPoint(spherePoint);
    }
    else
    {
        c.normal = -n;
        c.pointA = sphereBody.InverseTransformPoint(spherePoint);
        c.pointB = boxBody.InverseTransformPoint(boxPoint);
    }
    return true;
}

} // namespace Dyn
