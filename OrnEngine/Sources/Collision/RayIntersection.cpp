#include "Collision/RayIntersection.h"

#include "Collision/BoxShape.h"
#include "Collision/Shape.h"
#include "Collision/SphereShape.h"
#include "Physics/Body.h"

#include <cmath>

namespace Dyn {

const SphereRayIntersection gSphereRayIntersection;
const BoxRayIntersection gBoxRayIntersection;
const ConvexRayIntersection gConvexRayIntersection;

namespace {

Matrix ShapeWorld(const Shape* s)
{
    return s->body ? s->position.ComposedWith(s->body->GetPosition()) : s->position;
}

bool IsFinite(const Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

bool SphereRayIntersection::TestSegmentIntersection(RayIntersectionInfo& info, Shape* shape, const Vector& p0,
                                                    const Vector& p1) const
{
    const SphereShape* s = static_cast<const SphereShape*>(shape);
    const Matrix w = ShapeWorld(s);
    const Vector q = w.InverseTransformDirection(p0 - w.T);
    const Vector e = w.InverseTransformDirection(p1 - p0);
    const float r = s->radius;
    const float a = e.Dot(e), b = 2.0f * q.Dot(e), c = q.Dot(q) - r * r;
    const float disc = b * b - 4.0f * a * c;
    if (!(disc >= 0.0f))
        return false;
    const float root = std::sqrt(disc);
    const float t0 = (-b - root) / (2.0f * a);
    if (t0 > 1.0f)
        return false;
    if (t0 >= 0.0f)
    {
        const Vector hit = p0 + (p1 - p0) * t0;
        info.point = hit;
        info.normal = (hit - w.T).Normalized();
        return true;
    }
    const float t1 = (-b + root) / (2.0f * a);
    if (!(t1 >= 0.0f))
        return false;
    info.point = p0;
    info.normal = (p1 - p0).Normalized();
    return true;
}

bool BoxRayIntersection::TestSegmentIntersection(RayIntersectionInfo& info, Shape* shape, const Vector& p0,
                                                 const Vector& p1) const
{
    const BoxShape* box = static_cast<const BoxShape*>(shape);
    const Matrix w = ShapeWorld(box);
    const Vector a = w.InverseTransformPoint(p0);
    const Vector b = w.InverseTransformPoint(p1);
    const Vector& h = box->halfSize;
    float tEnter = 0.0f, tExit = 1.0f;
    int entryAxis = 0;
    for (int i = 0; i < 3; ++i)
    {
        const float delta = b[i] - a[i];
        float enter, exit;
        if (delta > 0.0f)
        {
            if (a[i] > h[i] || b[i] < -h[i])
                return false;
            enter = a[i] < -h[i] ? (-h[i] - a[i]) / delta : 0.0f;
            exit = b[i] > h[i] ? (h[i] - a[i]) / delta : 1.0f;
        }
        else
        {
            if (b[i] > h[i] || a[i] < -h[i])
                return false;
            enter = a[i] > h[i] ? (h[i] - a[i]) / delta : 0.0f;
            exit = b[i] < -h[i] ? (-h[i] - a[i]) / delta : 1.0f;
        }
        if (enter > tEnter)
        {
            tEnter = enter;
            entryAxis = i;
        }
        if (exit < tExit)
            tExit = exit;
        if (tExit < tEnter)
            return false;
    }
    const Vector local = a + (b - a) * tEnter;
    Vector n;
    n[entryAxis] = local[entryAxis];
    const float len = std::fabs(local[entryAxis]);
    // A start exactly on the entry plane has no side: the axis itself is reported.
    n[entryAxis] = len > 0.0f ? local[entryAxis] / len : 1.0f;
    info.point = w.TransformPoint(local);
    info.normal = w.TransformDirection(n);
    return true;
}

namespace {

// Closest point of the hull of a simplex to x; keeps only the points it needs.
struct RaySimplex
{
    VectorD p[4];
    int count = 0;

    void Keep(int a, int b = -1, int c = -1)
    {
        VectorD k[3];
        int n = 0;
        k[n++] = p[a];
        if (b >= 0) k[n++] = p[b];
        if (c >= 0) k[n++] = p[c];
        for (int i = 0; i < n; ++i)
            p[i] = k[i];
        count = n;
    }

    // Nearest point of segment (a, b) to x, with the points it needs.
    static VectorD Segment(const VectorD& x, const VectorD& a, const VectorD& b, int& used)
    {
        const VectorD e = b - a;
        const double ee = e.Dot(e);
        const double t = ee > 0.0 ? (x - a).Dot(e) / ee : 0.0;
        if (!(t > 0.0)) { used = 1; return a; }
        if (t >= 1.0) { used = 2; return b; }
        used = 3;
        return a + e * t;
    }

    // Nearest point of triangle (a, b, c) to x; `mask` gets bits 1, 2, 4 for the points used.
    static VectorD Triangle(const VectorD& x, const VectorD& a, const VectorD& b, const VectorD& c, int& mask)
    {
        const VectorD ab = b - a, ac = c - a, ap = x - a;
        const double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
        if (d1 <= 0.0 && d2 <= 0.0) { mask = 1; return a; }
        const VectorD bp = x - b;
        const double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
        if (d3 >= 0.0 && d4 <= d3) { mask = 2; return b; }
        const VectorD cp = x - c;
        const double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
        if (d6 >= 0.0 && d5 <= d6) { mask = 4; return c; }
        const double vc = d1 * d4 - d3 * d2;
        if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) { mask = 3; return a + ab * (d1 / (d1 - d3)); }
        const double vb = d5 * d2 - d1 * d6;
        if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) { mask = 5; return a + ac * (d2 / (d2 - d6)); }
        const double va = d3 * d6 - d5 * d4;
        if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
        {
            mask = 6;
            return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        }
        const double sum = va + vb + vc;
        if (!(sum != 0.0)) { mask = 1; return a; }
        const double v = vb / sum, w = vc / sum;
        mask = 7;
        return a + ab * v + ac * w;
    }

    // Returns false when x lies inside the tetrahedron (all four points stay).
    bool Reduce(const VectorD& x, VectorD& v)
    {
        if (count == 1)
        {
            v = x - p[0];
            return true;
        }
        if (count == 2)
        {
            int used;
            const VectorD q = Segment(x, p[0], p[1], used);
            if (used == 1) Keep(0);
            else if (used == 2) Keep(1);
            v = x - q;
            return true;
        }
        if (count == 3)
        {
            int mask;
            const VectorD q = Triangle(x, p[0], p[1], p[2], mask);
            KeepMask(mask, 0, 1, 2);
            v = x - q;
            return true;
        }
        // Tetrahedron: the nearest of the faces whose plane separates x from the opposite point.
        static const int faces[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
        double best = -1.0;
        VectorD bestQ;
        int bestMask = 0, bestFace = -1;
        for (int f = 0; f < 4; ++f)
        {
            const VectorD& a = p[faces[f][0]];
            const VectorD& b = p[faces[f][1]];
            const VectorD& c = p[faces[f][2]];
            const VectorD& d = p[faces[f][3]];
            const VectorD n = (b - a).Cross(c - a);
            const double sx = n.Dot(x - a), sd = n.Dot(d - a);
            if (!(sx * sd < 0.0) && !(sd == 0.0))
                continue;
            int mask;
            const VectorD q = Triangle(x, a, b, c, mask);
            const double dist = (x - q).LengthSq();
            if (bestFace < 0 || dist < best)
            {
                best = dist;
                bestQ = q;
                bestMask = mask;
                bestFace = f;
            }
        }
        if (bestFace < 0)
            return false;
        KeepMask(bestMask, faces[bestFace][0], faces[bestFace][1], faces[bestFace][2]);
        v = x - bestQ;
        return true;
    }

    void KeepMask(int mask, int a, int b, int c)
    {
        int idx[3], n = 0;
        if (mask & 1) idx[n++] = a;
        if (mask & 2) idx[n++] = b;
        if (mask & 4) idx[n++] = c;
        Keep(idx[0], n > 1 ? idx[1] : -1, n > 2 ? idx[2] : -1);
    }
};

} // namespace

bool ConvexRayIntersection::TestSegmentIntersection(RayIntersectionInfo& info, Shape* shape, const Vector& p0,
                                                    const Vector& p1) const
{
    const Matrix world = ShapeWorld(shape);
    if (!IsFinite(p0) || !IsFinite(p1) || !IsFinite(world.T))
        return false;
    const VectorD s(p0);
    const VectorD r = VectorD(p1) - s;
    double lambda = 0.0, lambdaPrev = -1.0;
    VectorD n;
    VectorD x = s;
    RaySimplex simplex;
    VectorD v = x - VectorD(world.T);
    for (int it = 0; it < kMaxIterations; ++it)
    {
        const double vv = v.Dot(v);
        if (vv <= 1e-9 || lambda <= lambdaPrev + 1e-6)
        {
            info.point = x.ToFloat();
            info.normal = n.ToFloat();
            return true;
        }
        v = v * (1.0 / std::sqrt(vv));
        VectorD p;
        shape->GetSupportPointD(p, v, world);
        const VectorD w = x - p;
        const double vw = v.Dot(w);
        if (vw > 0.0)
        {
            const double vr = v.Dot(r);
            if (vr > -1e-5)
                return false;
            const double next = lambda - vw / vr;
            if (next > 1.0)
                return false;
            lambdaPrev = lambda;
            lambda = next;
            x = s + r * lambda;
            n = v;
        }
        bool duplicate = false;
        for (int i = 0; i < simplex.count; ++i)
            if ((simplex.p[i] - p).LengthSq() <= 1e-12)
                duplicate = true;
        if (!duplicate && simplex.count < 4)
            simplex.p[simplex.count++] = p;
        if (!simplex.Reduce(x, v))
        {
            info.point = x.ToFloat();
            info.normal = n.ToFloat();
            return true;
        }
    }
    return false;
}

} // namespace Dyn
