#include "Collision/GeneralConvexIntersect.h"

#include "Collision/Shape.h"

#include <cmath>
#include <initializer_list>

namespace Dyn {

const GeneralConvexIntersect gGJKIntersect;
const ShapeIntersect* gpConvexIntersect = &gGJKIntersect;

namespace {

constexpr double kFloatMaxD = 3.4028234663852886e38;
// Shapes closer than this report a contact.
constexpr float kContactDistance = 0.02f;
// The first search direction is taken from shape A's centre shifted along world X, so that
// coincident centres still give one. Only the direction sees the shift: support points, closest
// points and depths are measured on the shapes where they are.
constexpr float kShiftA = 0.01f;
constexpr float kDuplicateDistanceSq = 2e-6f;
constexpr float kMinDirectionDot = 1e-5f;
// Distance by which the second shape is moved clear in the penetration passes.
constexpr double kClearance = 0.25;

VectorD Normalize(const VectorD& v)
{
    return v * (1.0 / std::sqrt(v.Dot(v)));
}

// Normalised vector, or the fallback when it has no usable length.
VectorD NormalizeOr(const VectorD& v, const VectorD& fallback)
{
    const double l2 = v.Dot(v);
    if (!(l2 > 0.0) || !std::isfinite(l2))
        return fallback;
    return v * (1.0 / std::sqrt(l2));
}

VectorD Centre(const Shape* s, const Matrix& world)
{
    return VectorD(world.TransformPoint(s->bounding.Center()));
}

} // namespace

GeneralConvexIntersect::GeneralConvexIntersect()
{
    static const int kDirs[26][3] = {
        {0, 1, 0}, {0, -1, 0}, {0, 1, 1}, {0, 0, 1}, {0, -1, 1}, {0, -1, -1}, {0, 0, -1}, {0, 1, -1},
        {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}, {1, -1, 1}, {1, -1, 0}, {1, -1, -1}, {1, 0, -1},
        {1, 1, -1}, {-1, 0, 0}, {-1, 1, 0}, {-1, 1, 1}, {-1, 0, 1}, {-1, -1, 1}, {-1, -1, 0},
        {-1, -1, -1}, {-1, 0, -1}, {-1, 1, -1},
    };
    for (int i = 0; i < 26; ++i)
        directions[i] = Normalize(VectorD(kDirs[i][0], kDirs[i][1], kDirs[i][2]));
}

bool GeneralConvexIntersect::TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                                           const Matrix& bodyB) const
{
    GJKIntersect state(directions);
    return state.TestIntersect(info, a, bodyA, b, bodyB);
}

VectorD GJKIntersect::SupportA(const VectorD& d) const
{
    VectorD out;
    shapeA->GetSupportPointD(out, d, worldA);
    return out;
}

VectorD GJKIntersect::SupportB(const VectorD& d) const
{
    VectorD out;
    shapeB->GetSupportPointD(out, d, worldB);
    return out;
}

bool GJKIntersect::TestIntersect(ShapeIntersectInfo* out, Shape* a, const Matrix& bodyA, Shape* b, const Matrix& bodyB)
{
    shapeA = a;
    shapeB = b;
    info = out;
    bodyMatrixA = bodyA;
    bodyMatrixB = bodyB;
    worldA = a->position.ComposedWith(bodyA);
    worldB = b->position.ComposedWith(bodyB);
    maxDistance = double(kContactDistance);
    const int result = GetClosestPoints();
    if (result == 0)
        return false;
    if (result == 1)
    {
        direction = closestB - closestA;
        if (direction.Dot(direction) > 1e-8)
        {
            SetContactInfo();
            return true;
        }
    }
    GetMinPenetrationDirection();
    const VectorD n = direction;
    const double d1 = (closestA - closestB).Dot(n);
    const double k1 = d1 > 0.0 ? d1 + kClearance : kClearance;
    const VectorD D1 = n * k1;
    const Vector D1f = D1.ToFloat();
    worldB.T += D1f;
    maxDistance = kFloatMaxD;
    GetClosestPoints();

    VectorD m = closestB - closestA;
    closestB -= D1;
    direction = NormalizeOr(m, n);

    const double d2 = (closestA - closestB).Dot(direction);
    const double k2 = d2 > 0.0 ? d2 + kClearance : kClearance;
    const VectorD D2 = direction * k2;
    worldB.T += (D2 - D1).ToFloat();
    GetClosestPoints();

    direction = closestB - closestA;
    closestB -= D2;
    SetContactInfo();
    return true;
}

int GJKIntersect::GetClosestPoints()
{
    VectorD ca = Centre(shapeA, worldA);
    ca.x += double(kShiftA);
    const VectorD cb = Centre(shapeB, worldB);
    direction = NormalizeOr(cb - ca, VectorD(0.0, 1.0, 0.0));
    simplexCount = 0;
    iterationCount = 0;
    double best = -999999.875;
    for (;;)
    {
        const VectorD a = SupportA(direction);
        const VectorD b = SupportB(-direction);
        const VectorD w = a - b;
        const double p = w.Dot(direction);
        if (p < -maxDistance)
            return 0;
        bool stalled = !(p >= best + 0.0001);
        for (int i = 0; i < simplexCount && !stalled; ++i)
            if ((simplex[i] - w).LengthSq() < double(kDuplicateDistanceSq))
                stalled = true;
        if (stalled)
        {
            if (p > -0.0001)
                return 2;
            CalcClosestPoints();
            return 1;
        }
        simplex[simplexCount] = w;
        supportA[simplexCount] = a;
        supportB[simplexCount] = b;
        ++simplexCount;
        GetMinSubSimplex();
        if (simplexCount == 4)
            return 2;
        if (!(direction.Dot(direction) >= 1e-6))
        {
            if (p > -1e-6)
                return 2;
            CalcClosestPoints();
            return 1;
        }
        direction = Normalize(direction);
        const double s0 = simplex[0].Dot(direction);
        if (s0 > best)
            best = s0;
        if (++iterationCount > 9)
        {
            CalcClosestPoints();
            return 1;
        }
    }
}

void GJKIntersect::Keep(std::initializer_list<int> idx)
{
    VectorD s[4], a[4], b[4];
    int n = 0;
    for (int i : idx)
    {
        s[n] = simplex[i];
        a[n] = supportA[i];
        b[n] = supportB[i];
        ++n;
    }
    for (int i = 0; i < n; ++i)
    {
        simplex[i] = s[i];
        supportA[i] = a[i];
        supportB[i] = b[i];
    }
    simplexCount = n;
}

void GJKIntersect::SegmentDirection()
{
    const VectorD& W0 = simplex[0];
    const VectorD e = simplex[1] - W0;
    const double ee = e.Dot(e);
    const double h = ee > 0.0 ? W0.Dot(e) / ee : 0.0;
    direction = e * h - W0;
}

void GJKIntersect::TriangleDirection()
{
    const VectorD N = (simplex[2] - simplex[0]).Cross(simplex[1] - simplex[0]);
    const double nn = N.Dot(N);
    direction = nn > 0.0 ? -(N * (N.Dot(simplex[0]) / nn)) : -simplex[0];
}

void GJKIntersect::GetMinSubSimplex()
{
    const VectorD* W = simplex;
    switch (simplexCount)
    {
    case 1:
        direction = -W[0];
        return;
    case 2:
        if (W[1].Dot(W[0] - W[1]) >= 0.0)
        {
            Keep({1});
            direction = -simplex[0];
            return;
        }
        SegmentDirection();
        return;
    case 3:
    {
        const VectorD e01 = W[1] - W[0], e02 = W[2] - W[0];
        const VectorD N = e02.Cross(e01);
        if (W[2].Dot(W[0] - W[2]) >= 0.0 && W[2].Dot(W[1] - W[2]) >= 0.0)
        {
            Keep({2});
            direction = -simplex[0];
            return;
        }
        if (W[0].Dot(e02) <= 0.0 && W[2].Dot(W[0] - W[2]) <= 0.0 && W[0].Dot(e02.Cross(N)) < 0.0)
        {
            Keep({0, 2});
            SegmentDirection();
            return;
        }
        const VectorD e12 = W[2] - W[1], e10 = W[0] - W[1];
        const VectorD N2 = e12.Cross(e10);
        if (W[1].Dot(e12) <= 0.0 && W[2].Dot(W[1] - W[2]) <= 0.0 && W[1].Dot(e12.Cross(N2)) < 0.0)
        {
            Keep({1, 2});
            SegmentDirection();
            return;
        }
        const double nn = N.Dot(N);
        direction = nn > 0.0 ? -(N * (N.Dot(W[0]) / nn)) : -W[0];
        return;
    }
    case 4:
    {
        if (W[3].Dot(W[0] - W[3]) >= 0.0 && W[3].Dot(W[1] - W[3]) >= 0.0 && W[3].Dot(W[2] - W[3]) >= 0.0)
        {
            Keep({3});
            direction = -simplex[0];
            return;
        }
        if (IsInTetrahedronEdge(0, 3, 1, 2) || IsInTetrahedronEdge(1, 3, 0, 2) || IsInTetrahedronEdge(2, 3, 0, 1))
            return;
        if (IsInTetrahedronFace(0, 1, 3, 2) || IsInTetrahedronFace(0, 2, 3, 1) || IsInTetrahedronFace(1, 2, 3, 0))
            return;
        return;
    }
    default:
        return;
    }
}

bool GJKIntersect::IsInTetrahedronEdge(int i, int j, int k, int l)
{
    const VectorD A = simplex[i], B = simplex[j], C = simplex[k], D = simplex[l];
    const VectorD e = B - A;
    if (A.Dot(e) <= 0.0 && B.Dot(A - B) <= 0.0 && A.Dot(e.Cross(e.Cross(C - A))) <= 0.0
        && A.Dot(((D - A).Cross(e)).Cross(e)) <= 0.0)
    {
        Keep({i, j});
        SegmentDirection();
        return true;
    }
    return false;
}

bool GJKIntersect::IsInTetrahedronFace(int i, int j, int k, int l)
{
    const VectorD A = simplex[i], B = simplex[j], C = simplex[k], D = simplex[l];
    const VectorD N = (B - A).Cross(C - A);
    if (N.Dot(A) * N.Dot(D - A) >= 0.0 && A.Dot((B - A).Cross(N)) >= 0.0 && A.Dot((A - C).Cross(N)) >= 0.0
        && B.Dot((C - B).Cross(N)) >= 0.0)
    {
        Keep({i, j, k});
        TriangleDirection();
        return true;
    }
    return false;
}

void GJKIntersect::CalcClosestPoints()
{
    const VectorD* W = simplex;
    auto segment = [this, W]() {
        const VectorD d = W[0] - W[1];
        const double dd = d.Dot(d);
        const double t = dd > 0.0 ? W[0].Dot(d) / dd : 0.0;
        closestA = supportA[0] + (supportA[1] - supportA[0]) * t;
        closestB = supportB[0] + (supportB[1] - supportB[0]) * t;
    };
    switch (simplexCount)
    {
    case 1:
        closestA = supportA[0];
        closestB = supportB[0];
        return;
    case 2:
        segment();
        return;
    case 3:
    {
        const VectorD e1 = W[1] - W[0], e2 = W[2] - W[0];
        const double a = e1.Dot(e1), b = e2.Dot(e1);
        const double det = e2.Dot(e2) * a - b * b;
        if (std::fabs(det) >= 1e-6 && a > 0.0)
        {
            const double d1 = -W[0].Dot(e1), d2 = -W[0].Dot(e2);
            const double s = (d2 * a - b * d1) / det;
            const double r = (d1 - b * s) / a;
            closestA = supportA[0] + (supportA[1] - supportA[0]) * r + (supportA[2] - supportA[0]) * s;
            closestB = supportB[0] + (supportB[1] - supportB[0]) * r + (supportB[2] - supportB[0]) * s;
            return;
        }
        segment();
        return;
    }
    default:
        return;
    }
}

void GJKIntersect::GetMinPenetrationDirection()
{
    const Vector caf = bodyMatrixA.TransformPoint(shapeA->bounding.Center());
    const Vector cbf = bodyMatrixB.TransformPoint(shapeB->bounding.Center());
    const VectorD c(cbf - caf);
    double best = kFloatMaxD;
    bool found = false;
    // The directions pointing from A towards B; when the centres coincide, all of them.
    for (int pass = 0; pass < 2 && !found; ++pass)
        for (int i = 0; i < 26; ++i)
        {
            const VectorD& u = directions[i];
            if (pass == 0 && !(c.Dot(u) >= double(kMinDirectionDot)))
                continue;
            const VectorD a = SupportA(u);
            const VectorD b = SupportB(-u);
            const double depth = u.Dot(a - b);
            if (depth < best)
            {
                best = depth;
                direction = u;
                closestA = a;
                closestB = b;
                found = true;
            }
        }
    if (!found)
    {
        // Only non-finite depths: take the first direction so the result is still defined.
        direction = directions[0];
        closestA = SupportA(direction);
        closestB = SupportB(-direction);
    }
}

void GJKIntersect::SetContactInfo()
{
    info->numContacts = 1;
    maxDistance = double(kContactDistance);
    const VectorD n = NormalizeOr(direction, VectorD(0.0, 1.0, 0.0));
    closestA = closestB + n * n.Dot(closestA - closestB);
    Contact& c = info->contacts[0];
    c.pointA = bodyMatrixA.InverseTransformPoint(closestA.ToFloat());
    c.pointB = bodyMatrixB.InverseTransformPoint(closestB.ToFloat());
    c.normal = n.ToFloat();
}

} // namespace Dyn
