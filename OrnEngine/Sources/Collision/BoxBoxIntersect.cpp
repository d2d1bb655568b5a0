#include "Collision/BoxBoxIntersect.h"

#include "Collision/BoxShape.h"

#include <cmath>

namespace Dyn {

const BoxBoxIntersect gBoxBoxIntersect;

namespace {

constexpr float kParallelEdgeSq = 1e-5f;
// An edge axis must beat the best face axis by more than this to be chosen.
constexpr float kFaceBias = 0.001f;
// Clipped points farther outside the reference box than this are dropped.
constexpr float kMaxOutside = -0.01f;
constexpr float kParallelLines = 1e-4f;

inline float Sgn(float x) { return x > 0.0f ? 1.0f : -1.0f; }

// Appends at most `cap` vertices.
template <class Inside>
void ClipStage(Vector* out, int& outCount, int cap, const Vector* in, int inCount, float value, int c, Inside inside)
{
    outCount = 0;
    if (inCount <= 0)
        return;
    Vector prev = in[inCount - 1];
    bool prevIn = inside(prev[c]);
    for (int n = 0; n < inCount; ++n)
    {
        const Vector& cur = in[n];
        const bool curIn = inside(cur[c]);
        if (curIn != prevIn)
        {
            const float t = (value - prev[c]) / (cur[c] - prev[c]);
            Vector x = prev + (cur - prev) * t;
            x[c] = value;
            if (outCount < cap)
                out[outCount++] = x;
        }
        if (curIn && outCount < cap)
            out[outCount++] = cur;
        prev = cur;
        prevIn = curIn;
    }
}

} // namespace

bool BoxBoxIntersection(const Box& a, const Box& b)
{
    return a.max.x >= b.min.x && b.max.x >= a.min.x && a.max.y >= b.min.y && b.max.y >= a.min.y
           && a.max.z >= b.min.z && b.max.z >= a.min.z;
}

void VerticalClippingLeft(Vector* out, int& outCount, const Vector* in, int inCount, float value, int i, int)
{
    ClipStage(out, outCount, 2 * inCount, in, inCount, value, i, [value](float v) { return v >= value; });
}

void VerticalClippingRight(Vector* out, int& outCount, const Vector* in, int inCount, float value, int i, int)
{
    ClipStage(out, outCount, 2 * inCount, in, inCount, value, i, [value](float v) { return v <= value; });
}

void HorizontalClippingDown(Vector* out, int& outCount, const Vector* in, int inCount, float value, int, int j)
{
    ClipStage(out, outCount, 2 * inCount, in, inCount, value, j, [value](float v) { return v >= value; });
}

void HorizontalClippingUp(Vector* out, int& outCount, const Vector* in, int inCount, float value, int, int j)
{
    ClipStage(out, outCount, 2 * inCount, in, inCount, value, j, [value](float v) { return v <= value; });
}

void RectangleConvexFaceClipping(Vector* out, int& outCount, const Vector* in, int inCount, const Vector2& h, int i,
                                 int j)
{
    // A convex input gains at most one vertex per stage; the scratch bound also holds for
    // degenerate (non-convex or NaN) input, whose result is cut to the caller's inCount + 4.
    constexpr int kCap = 64;
    Vector t0[kCap], t1[kCap];
    int n0 = 0, n1 = 0;
    outCount = 0;
    if (inCount <= 0 || inCount > 16)
        return;
    ClipStage(t0, n0, kCap, in, inCount, -h.x, i, [v = -h.x](float x) { return x >= v; });
    if (n0 == 0)
        return;
    ClipStage(t1, n1, kCap, t0, n0, h.x, i, [v = h.x](float x) { return x <= v; });
    if (n1 == 0)
        return;
    ClipStage(t0, n0, kCap, t1, n1, h.y, j, [v = h.y](float x) { return x <= v; });
    if (n0 == 0)
        return;
    ClipStage(t1, n1, kCap, t0, n0, -h.y, j, [v = -h.y](float x) { return x >= v; });
    outCount = n1 < inCount + 4 ? n1 : inCount + 4;
    for (int k = 0; k < outCount; ++k)
        out[k] = t1[k];
}

bool BoxBoxIntersect::TestIntersect(ShapeIntersectInfo* info, Shape* sa, const Matrix& bodyA, Shape* sb,
                                    const Matrix& bodyB) const
{
    const BoxShape* A = static_cast<const BoxShape*>(sa);
    const BoxShape* B = static_cast<const BoxShape*>(sb);
    ParamStruct p;
    p.bodyA = bodyA;
    p.bodyB = bodyB;
    p.boxA = A->position.ComposedWith(bodyA);
    p.boxB = B->position.ComposedWith(bodyB);
    p.halfA = A->halfSize;
    p.halfB = B->halfSize;
    p.info = info;

    const Vector a[3] = {p.boxA.X, p.boxA.Y, p.boxA.Z};
    const Vector b[3] = {p.boxB.X, p.boxB.Y, p.boxB.Z};
    const Vector& hA = p.halfA;
    const Vector& hB = p.halfB;
    const Vector d = p.boxB.T - p.boxA.T;
    float C[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            C[i][j] = a[i].Dot(b[j]);

    float best = -kFloatMax;
    int bestAxis = 0;
    Vector normal = a[0];
    for (int i = 0; i < 3; ++i)
    {
        const float s = std::fabs(d.Dot(a[i]))
                        - (hA[i] + hB.x * std::fabs(C[i][0]) + hB.y * std::fabs(C[i][1]) + hB.z * std::fabs(C[i][2]));
        if (s > 0.0f)
            return false;
        if (s > best)
        {
            best = s;
            bestAxis = i;
            normal = d.Dot(a[i]) < 0.0f ? -a[i] : a[i];
        }
    }
    for (int j = 0; j < 3; ++j)
    {
        const float s = std::fabs(d.Dot(b[j]))
                        - (hB[j] + hA.x * std::fabs(C[0][j]) + hA.y * std::fabs(C[1][j]) + hA.z * std::fabs(C[2][j]));
        if (s > 0.0f)
            return false;
        if (s > best)
        {
            best = s;
            bestAxis = 3 + j;
            normal = d.Dot(b[j]) < 0.0f ? -b[j] : b[j];
        }
    }
    float threshold = best + kFaceBias;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            const Vector n = a[i].Cross(b[j]);
            const float n2 = n.LengthSq();
            if (n2 < kParallelEdgeSq)
                continue;
            float s = std::fabs(d.Dot(n));
            for (int m = 0; m < 3; ++m)
                s -= hA[m] * std::fabs(n.Dot(a[m])) + hB[m] * std::fabs(n.Dot(b[m]));
            if (s > 0.0f)
                return false;
            const float len = std::sqrt(n2);
            s /= len;
            if (s > threshold)
            {
                threshold = s;
                bestAxis = 6 + 3 * i + j;
                normal = n * (1.0f / len);
                if (d.Dot(n) < 0.0f)
                    normal = -normal;
            }
        }
    p.normal = normal;

    if (bestAxis < 6)
    {
        if (bestAxis < 3)
        {
            p.referenceBox = 0;
            p.referenceAxis = bestAxis;
            p.sign = -1.0f;
        }
        else
        {
            p.referenceBox = 1;
            p.referenceAxis = bestAxis - 3;
            p.sign = 1.0f;
        }
        const Matrix& inc = p.referenceBox == 0 ? p.boxB : p.boxA;
        const Vector I[3] = {inc.X, inc.Y, inc.Z};
        int m = std::fabs(normal.Dot(I[1])) > std::fabs(normal.Dot(I[0])) ? 1 : 0;
        if (std::fabs(normal.Dot(I[2])) > std::fabs(normal.Dot(I[m])))
            m = 2;
        FaceFaceClipping(p, m);
        return true;
    }

    // Edge-edge: one contact between the closest points of the two edge lines.
    const int i = (bestAxis - 6) / 3;
    const int j = (bestAxis - 6) % 3;
    Vector pA = p.boxA.T, pB = p.boxB.T;
    for (int m = 0; m < 3; ++m)
    {
        pA += a[m] * (Sgn(normal.Dot(a[m])) * hA[m]);
        pB -= b[m] * (Sgn(normal.Dot(b[m])) * hB[m]);
    }
    const Vector w = pB - pA;
    const float c = a[i].Dot(b[j]);
    const float e = a[i].Dot(w);
    const float f = -b[j].Dot(w);
    const float den = 1.0f - c * c;
    float s = 0.0f, t = 0.0f;
    if (den >= kParallelLines)
    {
        s = (e + c * f) / den;
        t = (c * e + f) / den;
    }
    info->numContacts = 1;
    info->contacts[0].pointA = bodyA.InverseTransformPoint(pA + a[i] * s);
    info->contacts[0].pointB = bodyB.InverseTransformPoint(pB + b[j] * t);
    info->contacts[0].normal = normal;
    return true;
}

void BoxBoxIntersect::FaceFaceClipping(ParamStruct& p, int m) const
{
    const bool refIsA = p.referenceBox == 0;
    const Matrix& R = refIsA ? p.boxA : p.boxB;
    const Matrix& I = refIsA ? p.boxB : p.boxA;
    const Vector& hR = refIsA ? p.halfA : p.halfB;
    const Vector& hI = refIsA ? p.halfB : p.halfA;
    const Vector Iax[3] = {I.X, I.Y, I.Z};
    const int u = m == 0 ? 1 : 0;
    const int v = m == 2 ? 1 : 2;
    const Vector& n = p.normal;

    const Vector q = I.T + Iax[m] * (p.sign * Sgn(n.Dot(Iax[m])) * hI[m]) - Iax[u] * hI[u] - Iax[v] * hI[v];
    p.incidentCorner = q;
    const Vector du = Iax[u] * (2.0f * hI[u]);
    const Vector dv = Iax[v] * (2.0f * hI[v]);
    const Vector world[4] = {q, q + du, q + du + dv, q + dv};
    Vector local[4];
    for (int k = 0; k < 4; ++k)
        local[k] = R.InverseTransformPoint(world[k]);

    const int a = p.referenceAxis;
    const int e = a == 0 ? 1 : 0;
    const int f = a == 2 ? 1 : 2;
    Vector2 half;
    half.x = hR[e];
    half.y = hR[f];
    RectangleConvexFaceClipping(p.clipped, p.clippedCount, local, 4, half, e, f);

    ShapeIntersectInfo* info = p.info;
    info->numContacts = 0;
    for (int k = 0; k < p.clippedCount && info->numContacts < ShapeIntersectInfo::kMaxContacts; ++k)
    {
        const Vector& c = p.clipped[k];
        const float depth = hR[a] - std::fabs(c[a]);
        if (depth < kMaxOutside)
            continue;
        const Vector w = R.TransformPoint(c);
        Contact& out = info->contacts[info->numContacts++];
        out.normal = n;
        if (refIsA)
        {
            out.pointA = p.bodyA.InverseTransformPoint(w + n * depth);
            out.pointB = p.bodyB.InverseTransformPoint(w);
        }
        else
        {
            out.pointA = p.bodyA.InverseTransformPoint(w);
            out.pointB = p.bodyB.InverseTransformPoint(w - n * depth);
        }
    }
}

} // namespace Dyn
