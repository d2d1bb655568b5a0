#include "Tv3DMath.h"

#include <cmath>
#include <limits>

using Orn::cMatrix4x4;
using Orn::cVector2;
using Orn::cVector3;

const cVector3 NullVector(0.0f, 0.0f, 0.0f);
const cVector3 UnitVectorX(1.0f, 0.0f, 0.0f);
const cVector3 UnitVectorY(0.0f, 1.0f, 0.0f);
const cVector3 UnitVectorZ(0.0f, 0.0f, 1.0f);
const cVector3 XAxis(1.0f, 0.0f, 0.0f);
const cVector3 YAxis(0.0f, 1.0f, 0.0f);
const cVector3 ZAxis(0.0f, 0.0f, 1.0f);
const cVector3 OneVector(1.0f, 1.0f, 1.0f);
const cVector3 MinVector(std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                         std::numeric_limits<float>::lowest());
const cVector3 MaxVector(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::max());

bool BoxBoxIntersect(const cVector3& minA, const cVector3& maxA, const cVector3& minB, const cVector3& maxB)
{
    for (int k = 0; k < 3; ++k)
        if (minA[k] > maxB[k] || minB[k] > maxA[k])
            return false;
    return true;
}

float PointBoxSquareDistance(const cVector3& p, const cVector3& min, const cVector3& max)
{
    float sum = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        const float below = min[k] - p[k];
        const float above = p[k] - max[k];
        if (below > 0.0f)
            sum += below * below;
        else if (above > 0.0f)
            sum += above * above;
    }
    return sum;
}

bool BoxLineIntersect(const cVector3& min, const cVector3& max, const cVector3& start, const cVector3& end)
{
    const cVector3 c = (min + max) * 0.5f;
    const cVector3 e = (max - min) * 0.5f;
    const cVector3 h = (end - start) * 0.5f;
    const cVector3 t = (start + end) * 0.5f - c;
    const float ahx = std::fabs(h.x), ahy = std::fabs(h.y), ahz = std::fabs(h.z);
    if (!(ahx + e.x >= std::fabs(t.x)))
        return false;
    if (!(e.z + ahz >= std::fabs(t.z)))
        return false;
    if (!(e.y + ahy >= std::fabs(t.y)))
        return false;
    if (!(e.y * ahz + e.z * ahy >= std::fabs(h.y * t.z - h.z * t.y)))
        return false;
    if (!(e.x * ahy + e.y * ahx >= std::fabs(t.y * h.x - h.y * t.x)))
        return false;
    if (!(e.x * ahz + e.z * ahx >= std::fabs(t.x * h.z - t.z * h.x)))
        return false;
    return true;
}

bool BoxLineIntersect(const cVector2& min, const cVector2& max, const cVector2& start, const cVector2& end)
{
    const cVector2 c = (min + max) * 0.5f;
    const cVector2 e = (max - min) * 0.5f;
    const cVector2 h = (end - start) * 0.5f;
    const cVector2 t = (start + end) * 0.5f - c;
    if (!(std::fabs(h.x) + e.x >= std::fabs(t.x)))
        return false;
    if (!(e.y + std::fabs(h.y) >= std::fabs(t.y)))
        return false;
    return e.x * std::fabs(h.y) + std::fabs(h.x) * e.y >= std::fabs(h.x * t.y - t.x * h.y);
}

bool BoxLineIntersect(cVector3& out, const cVector3& min, const cVector3& max, const cVector3& start,
                      const cVector3& end)
{
    float tmin = 0.0f;
    float tmax = 1.0f;
    for (int k = 0; k < 3; ++k)
    {
        const float s = start[k];
        const float e = end[k];
        float entry;
        float exit;
        if (e <= s)
        {
            if (max[k] < e || s < min[k])
                return false;
            entry = max[k] < s ? (max[k] - s) / (e - s) : 0.0f;
            exit = e < min[k] ? (min[k] - s) / (e - s) : 1.0f;
        }
        else
        {
            if (max[k] < s || e < min[k])
                return false;
            entry = s < min[k] ? (min[k] - s) / (e - s) : 0.0f;
            exit = max[k] < e ? (max[k] - s) / (e - s) : 1.0f;
        }
        tmin = entry > tmin ? entry : tmin;
        tmax = exit < tmax ? exit : tmax;
        if (tmax < tmin)
            return false;
    }
    out = start + (end - start) * tmin;
    return true;
}

bool LineTriangleIntersect(const cVector3& start, const cVector3& end, const cVector3& a, const cVector3& b,
                           const cVector3& c, cVector3& hit)
{
    const cVector3 e1 = b - a;
    const cVector3 e2 = c - a;
    const cVector3 dir = end - start;
    const cVector3 p = dir.Cross(e2);
    const float det = e1.Dot(p);
    if (det > -0.0001f && det < 0.0001f)
        return false;
    const cVector3 t = start - a;
    const float u = t.Dot(p) / det;
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    const cVector3 q = t.Cross(e1);
    const float v = dir.Dot(q) / det;
    if (!(v >= 0.0f && u + v <= 1.0f))
        return false;
    const float tt = e2.Dot(q) / det;
    if (!(tt >= 0.0f && tt <= 1.0f))
        return false;
    hit = start + dir * tt;
    return true;
}

float PointTriangleSquareDistance(const cVector3& point, const cVector3& A, const cVector3& B, const cVector3& C)
{
    const cVector3 e0 = B - A;
    const cVector3 e1 = C - A;
    const cVector3 D = A - point;
    const float a = e0.Dot(e0), b = e0.Dot(e1), c = e1.Dot(e1);
    const float d = e0.Dot(D), e = e1.Dot(D), f = D.Dot(D);
    const float det = std::fabs(a * c - b * b);
    float s = b * e - c * d;
    float t = b * d - a * e;
    float sq;
    if (s + t <= det)
    {
        if (s < 0.0f)
        {
            if (t < 0.0f)  // region 4
            {
                if (d < 0.0f)
                {
                    t = 0.0f;
                    if (-d >= a)
                    {
                        s = 1.0f;
                        sq = a + 2.0f * d + f;
                    }
                    else
                    {
                        s = -d / a;
                        sq = d * s + f;
                    }
                }
                else
                {
                    s = 0.0f;
                    if (e >= 0.0f)
                    {
                        t = 0.0f;
                        sq = f;
                    }
                    else if (-e >= c)
                    {
                        t = 1.0f;
                        sq = c + 2.0f * e + f;
                    }
                    else
                    {
                        t = -e / c;
                        sq = e * t + f;
                    }
                }
            }
            else  // region 3
            {
                s = 0.0f;
                if (e >= 0.0f)
                {
                    t = 0.0f;
                    sq = f;
                }
                else if (-e >= c)
                {
                    t = 1.0f;
                    sq = c + 2.0f * e + f;
                }
                else
                {
                    t = -e / c;
                    sq = e * t + f;
                }
            }
        }
        else if (t < 0.0f)  // region 5
        {
            t = 0.0f;
            if (d >= 0.0f)
            {
                s = 0.0f;
                sq = f;
            }
            else if (-d >= a)
            {
                s = 1.0f;
                sq = a + 2.0f * d + f;
            }
            else
            {
                s = -d / a;
                sq = d * s + f;
            }
        }
        else  // region 0: the interior
        {
            const float inv = 1.0f / det;
            s *= inv;
            t *= inv;
            sq = s * (a * s + b * t + 2.0f * d) + t * (b * s + c * t + 2.0f * e) + f;
        }
    }
    else
    {
        if (s < 0.0f)  // region 2
        {
            const float tmp0 = b + d;
            const float tmp1 = c + e;
            if (tmp1 > tmp0)
            {
                const float numer = tmp1 - tmp0;
                const float denom = a - 2.0f * b + c;
                if (numer >= denom)
                {
                    s = 1.0f;
                    t = 0.0f;
                    sq = a + 2.0f * d + f;
                }
                else
                {
                    s = numer / denom;
                    t = 1.0f - s;
                    sq = s * (a * s + b * t + 2.0f * d) + t * (b * s + c * t + 2.0f * e) + f;
                }
            }
            else
            {
                s = 0.0f;
                if (tmp1 <= 0.0f)
                {
                    t = 1.0f;
                    sq = c + 2.0f * e + f;
                }
                else if (e >= 0.0f)
                {
                    t = 0.0f;
                    sq = f;
                }
                else
                {
                    t = -e / c;
                    sq = e * t + f;
                }
            }
        }
        else if (t < 0.0f)  // region 6
        {
            const float tmp0 = b + e;
            const float tmp1 = a + d;
            if (tmp1 > tmp0)
            {
                const float numer = tmp1 - tmp0;
                const float denom = a - 2.0f * b + c;
                if (numer >= denom)
                {
                    t = 1.0f;
                    s = 0.0f;
                    sq = c + 2.0f * e + f;
                }
                else
                {
                    t = numer / denom;
                    s = 1.0f - t;
                    sq = s * (a * s + b * t + 2.0f * d) + t * (b * s + c * t + 2.0f * e) + f;
                }
            }
            else
            {
                t = 0.0f;
                if (tmp1 <= 0.0f)
                {
                    s = 1.0f;
                    sq = a + 2.0f * d + f;
                }
                else if (d >= 0.0f)
                {
                    s = 0.0f;
                    sq = f;
                }
                else
                {
                    s = -d / a;
                    sq = d * s + f;
                }
            }
        }
        else  // region 1
        {
            const float numer = c + e - b - d;
            if (numer <= 0.0f)
            {
                s = 0.0f;
                t = 1.0f;
                sq = c + 2.0f * e + f;
            }
            else
            {
                const float denom = a - 2.0f * b + c;
                if (numer >= denom)
                {
                    s = 1.0f;
                    t = 0.0f;
                    sq = a + 2.0f * d + f;
                }
                else
                {
                    s = numer / denom;
                    t = 1.0f - s;
                    sq = s * (a * s + b * t + 2.0f * d) + t * (b * s + c * t + 2.0f * e) + f;
                }
            }
        }
    }
    return std::fabs(sq);
}

void RotateVector(cVector3& out, const cVector3& v, const cVector3& n, float angle)
{
    const float h = v.Dot(n);
    const cVector3 p = v - n * h;
    if (p.Dot(p) >= 0.0001f)
        out = p * std::cos(angle) + n.Cross(p) * std::sin(angle) + n * h;
    else
        out = v;
}

cMatrix4x4& CalcRotInverse(cMatrix4x4& dst, const cMatrix4x4& src)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            dst.m[j][i] = src.m[i][j];
    for (int i = 0; i < 4; ++i)
        dst.m[i][3] = src.m[i][3];
    const cVector3 t = src.GetTranslation();
    dst.SetRow(3, {-t.Dot(src.GetRow(0)), -t.Dot(src.GetRow(1)), -t.Dot(src.GetRow(2))});
    return dst;
}

void NormalMatrix_xy(cMatrix4x4& m)
{
    const cVector3 x = m.GetRow(0).Normalized();
    const cVector3 y = (m.GetRow(1) - x * x.Dot(m.GetRow(1))).Normalized();
    m.SetRow(0, x);
    m.SetRow(1, y);
    m.SetRow(2, x.Cross(y).Normalized());
}

void NormalMatrix_zx(cMatrix4x4& m)
{
    const cVector3 z = m.GetRow(2).Normalized();
    const cVector3 x = (m.GetRow(0) - z * z.Dot(m.GetRow(0))).Normalized();
    m.SetRow(2, z);
    m.SetRow(0, x);
    m.SetRow(1, z.Cross(x).Normalized());
}

void NormalMatrix_yz(cMatrix4x4& m)
{
    const cVector3 y = m.GetRow(1).Normalized();
    const cVector3 z = (m.GetRow(2) - y * y.Dot(m.GetRow(2))).Normalized();
    m.SetRow(1, y);
    m.SetRow(2, z);
    m.SetRow(0, y.Cross(z).Normalized());
}

void NormalMatrix_zy(cMatrix4x4& m)
{
    const cVector3 z = m.GetRow(2).Normalized();
    m.SetRow(2, z);
    if (std::fabs(z.Dot(m.GetRow(1))) > 0.999f)
    {
        const cVector3 x = (m.GetRow(0) - z * z.Dot(m.GetRow(0))).Normalized();
        m.SetRow(0, x);
        m.SetRow(1, z.Cross(x).Normalized());
    }
    else
    {
        const cVector3 y = (m.GetRow(1) - z * z.Dot(m.GetRow(1))).Normalized();
        m.SetRow(1, y);
        m.SetRow(0, y.Cross(z).Normalized());
    }
}

void GeneralMatrixRotation(cMatrix4x4& dst, cVector3 w, const cMatrix4x4& src, float factor)
{
    const float len2 = w.Dot(w);
    if (static_cast<double>(len2) <= 1e-10)
    {
        dst = src;
        return;
    }
    const float len = std::sqrt(len2);
    const cVector3 n = w / len;
    const float angle = -len * factor;
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    cVector3 up;
    if (ax > ay && ax > az)
        up = cVector3(0, 1, 0);
    else if (ay > ax && ay > az)
        up = cVector3(0, 0, 1);
    else
        up = cVector3(1, 0, 0);
    const cMatrix4x4 l = Orn::LookAt(NullVector, n, up);
    cMatrix4x4 lt;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            lt.m[i][j] = l.m[j][i];
    // Only the 3×3 frames matter: rows are directions.
    cMatrix4x4 frame = cMatrix4x4::Identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            frame.m[i][j] = l.m[i][j];
    cMatrix4x4 back = cMatrix4x4::Identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            back.m[i][j] = lt.m[i][j];
    const cMatrix4x4 turn = frame * Orn::RotZ(angle) * back;
    cMatrix4x4 out = src;
    for (int r = 0; r < 3; ++r)
        out.SetRow(r, turn.TransformVector(src.GetRow(r)));
    out.SetRow(3, src.GetTranslation());
    NormalMatrix_xy(out);
    dst = out;
}

void GeneralMatrixRotation(cMatrix4x4& dst, const cMatrix4x4& src, const cVector3& pivot, const cVector3& axis,
                           float angle)
{
    cVector3 z;
    cVector3 y;
    RotateVector(z, src.GetRow(2), axis, angle);
    RotateVector(y, src.GetRow(1), axis, angle);
    dst.SetRow(2, z);
    dst.SetRow(1, y);
    NormalMatrix_zy(dst);
    cVector3 t;
    RotateVector(t, src.GetTranslation() - pivot, axis, angle);
    dst.SetRow(3, pivot + t);
}

void GeneralMatrixRotationAngles(cMatrix4x4& dst, const cMatrix4x4& src, const cVector3& axis, float angle)
{
    cVector3 z;
    cVector3 y;
    RotateVector(z, src.GetRow(2), axis, angle);
    RotateVector(y, src.GetRow(1), axis, angle);
    dst.SetRow(2, z);
    dst.SetRow(1, y);
    NormalMatrix_zy(dst);
}

Orn::cVector3 GetRotation(const Orn::cMatrix4x4& m)
{
    Orn::cVector3 axis[3];
    for (int i = 0; i < 3; ++i)
    {
        axis[i] = m.GetRow(i);
        const float lengthSq = axis[i].LengthSq();
        axis[i] = axis[i] / (lengthSq > 1e-10f ? std::sqrt(lengthSq) : 1e-5f);
    }
    const Orn::cVector3& right = axis[0];
    const Orn::cVector3& up = axis[1];
    const Orn::cVector3& forward = axis[2];
    Orn::cVector3 out{0.0f, 0.0f, 0.0f};
    if (forward.y > 1.0f)
        out.x = -1.5707964f;
    else if (forward.y < -1.0f)
        out.x = 1.5707964f;
    else
        out.x = -std::asin(forward.y);
    const float c = std::cos(out.x);
    if (std::fabs(c) > 1e-4f)
    {
        out.y = std::atan2(forward.x / c, forward.z / c);
        out.z = std::atan2(right.y / c, up.y / c);
    }
    else
    {
        out.y = std::atan2(up.x, right.x);
    }
    return out;
}
