#include "geom2d.h"

#include "Tv3DMath.h"

#include <cmath>
#include <deque>
#include <limits>

using Orn::cVector2;

namespace
{
constexpr float kHalfPi = 1.5707964f;

// Lengths whose square is at most 1e-10 count as 0.
float Len(const cVector2& v)
{
    const float sq = v.LengthSq();
    return sq > 1e-10f ? std::sqrt(sq) : 0.0f;
}

float PointSegmentDist(const cVector2& q, const cVector2& s0, const cVector2& s1)
{
    const cVector2 d = s1 - s0;
    const float len = Len(d);
    if (MGeom2::Eq(-len, 0.0f))
        return Len(q - s0);
    const cVector2 u = d / len;
    const float t = (q - s0).Dot(u) / len;
    if (t < 0.0f)
        return Len(q - s0);
    if (t > 1.0f)
        return Len(q - s1);
    return std::fabs(d.Cross(q - s0)) / len;
}
} // namespace

float MGeom2::epsilon = 0.0001f;

bool MGeom2::Eq(float a, float b)
{
    const float diff = std::fabs(a - b);
    if (std::isnan(diff))
        return true;
    float scale = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    if (scale < 1.0f)
        scale = 1.0f;
    return diff < scale * epsilon;
}

bool MGeom2::SegmentSegmentVecCrossFactors(const cVector2& p, const cVector2& d1, const cVector2& q,
                                           const cVector2& d2, float* t1, float* t2)
{
    const float m = d1.y * d2.x - d1.x * d2.y;
    if (Eq(m, 0.0f))
        return false;
    const cVector2 w = q - p;
    *t1 = (d2.x * w.y - d2.y * w.x) / m;
    *t2 = (d1.x * w.y - d1.y * w.x) / m;
    return true;
}

bool MGeom2::SegmentSegmentCross(const cVector2& a0, const cVector2& a1, const cVector2& b0, const cVector2& b1,
                                 cVector2* out)
{
    const cVector2 d1 = a1 - a0;
    float t1 = 0.0f;
    float t2 = 0.0f;
    if (!SegmentSegmentVecCrossFactors(a0, d1, b0, b1 - b0, &t1, &t2))
        return false;
    if (!(t1 >= 0.0f && t1 <= 1.0f) || !(t2 >= 0.0f && t2 <= 1.0f))
        return false;
    if (out != nullptr)
        *out = a0 + d1 * t1;
    return true;
}

float MGeom2::SegmentSegmentDist(const cVector2& a0, const cVector2& a1, const cVector2& b0, const cVector2& b1)
{
    if (SegmentSegmentCross(a0, a1, b0, b1, nullptr))
        return 0.0f;
    float best = PointSegmentDist(b0, a0, a1);
    const float others[3] = {PointSegmentDist(b1, a0, a1), PointSegmentDist(a0, b0, b1),
                             PointSegmentDist(a1, b0, b1)};
    for (float d : others)
        if (d < best)
            best = d;
    return best;
}

bool MCircle2::GetTangentData(const cVector2& p, cVector2* midpoint, cVector2* offset) const
{
    const cVector2 d = p - m_Centre;
    const float dist = Len(d);
    if (!(dist > m_Radius))
        return false;
    const cVector2 u = d / dist;
    const float r = m_Radius;
    *midpoint = m_Centre + u * (r * r / dist);
    *offset = cVector2(-u.y, u.x) * (r * std::sqrt(dist * dist - r * r) / dist);
    return true;
}

bool MCircle2::GetTangentOrChordData(const cVector2& p, cVector2* midpoint, cVector2* offset) const
{
    const cVector2 d = p - m_Centre;
    if (d.LengthSq() <= 1e-10f)
        return false;
    const float dist = std::sqrt(d.LengthSq());
    if (dist < 0.000001f || std::fabs(dist - m_Radius) < 0.000001f)
        return false;
    if (dist > m_Radius)
        return GetTangentData(p, midpoint, offset);
    const cVector2 u = d / dist;
    *midpoint = p;
    *offset = cVector2(-u.y, u.x) * std::sqrt(m_Radius * m_Radius - dist * dist);
    return true;
}

bool MGeom2::CircleTangentPoints(const cVector2& centre, float radius, const cVector2& p, cVector2* t1,
                                 cVector2* t2)
{
    MCircle2 circle;
    circle.m_Centre = centre;
    circle.m_Radius = radius;
    cVector2 mid;
    cVector2 off;
    if (!circle.GetTangentData(p, &mid, &off))
        return false;
    *t1 = mid + off;
    *t2 = mid - off;
    return true;
}

int MGeom2::CircleCircleCross(const cVector2& ca, float ra, const cVector2& cb, float rb, cVector2* p1,
                              cVector2* p2)
{
    const cVector2 d = cb - ca;
    const float m = Len(d);
    if (m > ra + rb)
        return 0;
    if (m < epsilon && Eq(ra, rb))
        return -2;
    const float big = ra > rb ? ra : rb;
    const float small = ra > rb ? rb : ra;
    if (m < big - small)
        return -1;
    const cVector2 u = m > 0.0f ? d / m : cVector2();
    const float k = (m * m - rb * rb + ra * ra) / (2.0f * m);
    const cVector2 mid = ca + d * (k / m);
    const float h2 = ra * ra - k * k;
    const float h = h2 > 0.0f ? std::sqrt(h2) : 0.0f;  // rounding can make an inner touch negative
    if (Eq(m, ra + rb))
    {
        *p1 = mid;
        *p2 = mid;
        return 1;
    }
    *p1 = mid + cVector2(u.y, -u.x) * h;
    *p2 = mid + cVector2(-u.y, u.x) * h;
    return 2;
}

int MGeom2::CircleCircleCross(const MCircle2& a, const MCircle2& b, cVector2* p1, cVector2* p2)
{
    return CircleCircleCross(a.m_Centre, a.m_Radius, b.m_Centre, b.m_Radius, p1, p2);
}

int MGeom2::CircleSegmentCross(const cVector2& centre, float r, const cVector2& start, const cVector2& end,
                               cVector2* out)
{
    const cVector2 d = end - start;
    const float len = Len(d);
    const cVector2 u = len > 0.0f ? d / len : cVector2();
    if (Eq(-u.Dot(u), 0.0f))
        return 0;
    const cVector2 toCentre = centre - start;
    const float t0 = toCentre.Dot(u);
    const float s = toCentre.Cross(u);
    if (!(-r < s && s < r))
        return 0;
    const float h = std::sqrt(r * r - s * s);
    int count = 0;
    for (float t : {t0 - h, t0 + h})
        if (t > 0.0f && t < len)
            out[count++] = start + u * t;
    return count;
}

cVector2 MSegment2::GetPosNear(const cVector2& p) const
{
    const cVector2 d = m_End - m_Start;
    const float len = Len(d);
    if (MGeom2::Eq(-len, 0.0f))
        return m_Start;
    const cVector2 u = d / len;
    const float t = (p - m_Start).Dot(u) / len;
    if (t < 0.0f || std::isnan(t))
        return m_Start;
    if (t > 1.0f)
        return m_End;
    return m_End * t + m_Start * (1.0f - t);
}

bool MBox2::Intersect(const cVector2& start, const cVector2& end) const
{
    return BoxLineIntersect(m_Min, m_Max, start, end);
}

void Barycentric(cVector2 a, cVector2 b, cVector2 c, cVector2 p, float& wA, float& wB, float& wC)
{
    const cVector2 e0 = c - a;
    const cVector2 e1 = b - a;
    const cVector2 e2 = p - a;
    const float d00 = e0.Dot(e0);
    const float d01 = e1.Dot(e0);
    const float d02 = e0.Dot(e2);
    const float d11 = e1.Dot(e1);
    const float d12 = e1.Dot(e2);
    const float k = 1.0f / (d11 * d00 - d01 * d01);
    wB = (d00 * d12 - d01 * d02) * k;
    wC = (d11 * d02 - d01 * d12) * k;
    wA = 1.0f - wB - wC;
}

bool TestPointTriangle(cVector2 p, cVector2 a, cVector2 b, cVector2 c)
{
    float wA;
    float wB;
    float wC;
    Barycentric(a, b, c, p, wA, wB, wC);
    return wB >= 0.0f && wC >= 0.0f && wB + wC <= 1.0f;
}

float GetTriangleAngle(cVector2 a, cVector2 b, cVector2 c)
{
    const auto unit = [](const cVector2& v) {
        const float sq = v.LengthSq();
        const float len = sq <= 1e-10f ? 0.00001f : std::sqrt(sq);
        return v / len;
    };
    const float s = unit(b - a).Cross(unit(c - a));
    if (s > 1.0f)
        return kHalfPi;
    if (s < -1.0f || std::isnan(s))
        return -kHalfPi;
    return 2.0f * std::atan(s / (std::sqrt(1.0f - s * s) + 1.0f));
}

PolyConvDecomp::PolyConvDecomp(const std::vector<cVector2>& points, float tolerance)
    : m_Remaining(static_cast<int>(points.size()))
    , m_Current(0)
    , m_Points(points)
    , m_Head(0)
    , m_Tail(0)
    , m_Tolerance(tolerance)
{
    const int n = m_Remaining;
    m_Next.resize(static_cast<size_t>(n));
    m_Prev.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        m_Prev[static_cast<size_t>(i)] = (i + n - 1) % n;
        m_Next[static_cast<size_t>(i)] = (i + 1) % n;
    }
    while (m_Remaining >= 3)
    {
        const int c = FindBiggestAngle();
        if (c < 0)
            break;
        m_Tail = m_Prev[static_cast<size_t>(c)];
        m_Head = m_Next[static_cast<size_t>(c)];
        std::deque<int> part{m_Tail, c, m_Head};
        for (int grow = 0; grow < m_Remaining - 3; ++grow)
        {
            m_Poly.assign(part.begin(), part.end());
            if (CanAddHead())
            {
                m_Tail = m_Prev[static_cast<size_t>(m_Tail)];
                part.push_front(m_Tail);
            }
            else if (CanAddTail())
            {
                m_Head = m_Next[static_cast<size_t>(m_Head)];
                part.push_back(m_Head);
            }
            else
            {
                break;
            }
        }
        m_Next[static_cast<size_t>(m_Tail)] = m_Head;
        m_Prev[static_cast<size_t>(m_Head)] = m_Tail;
        m_Polys.emplace_back(part.begin(), part.end());
        m_Remaining -= static_cast<int>(part.size()) - 2;
        m_Poly.clear();
        m_Current = m_Head;
    }
}

Poly2D PolyConvDecomp::GetPoly(int i) const
{
    if (i < 0 || i >= GetPolyCount())
        return Poly2D();
    return m_Polys[static_cast<size_t>(i)];
}

bool PolyConvDecomp::AnyInTriangle(int from, int until, int a, int b, int c) const
{
    const cVector2& pa = m_Points[static_cast<size_t>(a)];
    const cVector2& pb = m_Points[static_cast<size_t>(b)];
    const cVector2& pc = m_Points[static_cast<size_t>(c)];
    // At most the remaining count of steps, so a broken ring can never loop for ever.
    int guard = m_Remaining;
    for (int v = from; v != until && guard-- > 0; v = m_Next[static_cast<size_t>(v)])
        if (TestPointTriangle(m_Points[static_cast<size_t>(v)], pa, pb, pc))
            return true;
    return false;
}

int PolyConvDecomp::FindBiggestAngle() const
{
    int best = -1;
    float bestAngle = std::numeric_limits<float>::lowest();
    int b = m_Current;
    for (int step = 0; step < m_Remaining; ++step, b = m_Next[static_cast<size_t>(b)])
    {
        const int p = m_Prev[static_cast<size_t>(b)];
        const int q = m_Next[static_cast<size_t>(b)];
        const float g = GetTriangleAngle(m_Points[static_cast<size_t>(p)], m_Points[static_cast<size_t>(b)],
                                         m_Points[static_cast<size_t>(q)]);
        if (!(g > bestAngle))
            continue;
        if (AnyInTriangle(m_Next[static_cast<size_t>(q)], p, p, b, q))
            continue;
        best = b;
        bestAngle = g;
    }
    return best;
}

bool PolyConvDecomp::CanAddHead() const
{
    const int t = m_Tail;
    const int h = m_Head;
    const int n = m_Prev[static_cast<size_t>(t)];
    const auto& P = m_Points;
    if (GetTriangleAngle(P[static_cast<size_t>(n)], P[static_cast<size_t>(t)],
                         P[static_cast<size_t>(m_Next[static_cast<size_t>(t)])]) < -m_Tolerance)
        return false;
    if (GetTriangleAngle(P[static_cast<size_t>(m_Prev[static_cast<size_t>(h)])], P[static_cast<size_t>(h)],
                         P[static_cast<size_t>(n)]) < -m_Tolerance)
        return false;
    return !AnyInTriangle(m_Next[static_cast<size_t>(h)], n, n, t, h);
}

bool PolyConvDecomp::CanAddTail() const
{
    const int t = m_Tail;
    const int h = m_Head;
    const int n = m_Next[static_cast<size_t>(h)];
    const auto& P = m_Points;
    if (GetTriangleAngle(P[static_cast<size_t>(m_Prev[static_cast<size_t>(h)])], P[static_cast<size_t>(h)],
                         P[static_cast<size_t>(n)]) < -m_Tolerance)
        return false;
    if (GetTriangleAngle(P[static_cast<size_t>(n)], P[static_cast<size_t>(t)],
                         P[static_cast<size_t>(m_Next[static_cast<size_t>(t)])]) < -m_Tolerance)
        return false;
    return !AnyInTriangle(m_Next[static_cast<size_t>(n)], t, t, h, n);
}
