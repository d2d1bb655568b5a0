#include "Math/cMatrix4x4.h"

#include "Math/cPlane.h"
#include "Math/cVector4.h"

#include <cmath>
#include <utility>

namespace Orn
{

namespace
{
constexpr float kHalfPi = 1.5707964f;
}

cMatrix4x4 cMatrix4x4::operator*(const cMatrix4x4& b) const
{
    cMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j] +
                        m[i][3] * b.m[3][j];
    return r;
}

bool cMatrix4x4::operator==(const cMatrix4x4& o) const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j])
                return false;
    return true;
}

cVector4 cVector4::operator*(const cMatrix4x4& a) const
{
    const auto& m = a.m;
    return {x * m[0][0] + y * m[1][0] + z * m[2][0] + w * m[3][0],
            x * m[0][1] + y * m[1][1] + z * m[2][1] + w * m[3][1],
            x * m[0][2] + y * m[1][2] + z * m[2][2] + w * m[3][2],
            x * m[0][3] + y * m[1][3] + z * m[2][3] + w * m[3][3]};
}

cPlane cPlane::operator*(const cMatrix4x4& mat) const
{
    const cVector4 v = cVector4(a, b, c, d) * mat;
    return {v.x, v.y, v.z, v.w};
}

cMatrix4x4 RotX(float t)
{
    const float c = std::cos(t);
    const float s = std::sin(t);
    cMatrix4x4 r = cMatrix4x4::Identity();
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

cMatrix4x4 RotY(float t)
{
    const float c = std::cos(t);
    const float s = std::sin(t);
    cMatrix4x4 r = cMatrix4x4::Identity();
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

cMatrix4x4 RotZ(float t)
{
    const float c = std::cos(t);
    const float s = std::sin(t);
    cMatrix4x4 r = cMatrix4x4::Identity();
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

cMatrix4x4 Scale(const cVector3& s)
{
    cMatrix4x4 r = cMatrix4x4::Identity();
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

cMatrix4x4 Translate(const cVector3& p)
{
    cMatrix4x4 r = cMatrix4x4::Identity();
    r.SetRow(3, p);
    return r;
}

cMatrix4x4 ProjOrthoOffCenterLH(float l, float r, float b, float t, float n, float f)
{
    cMatrix4x4 o;
    o.m[0][0] = 2.0f * (1.0f / (r - l));
    o.m[1][1] = 2.0f * (1.0f / (t - b));
    o.m[2][2] = 1.0f / (f - n);
    o.m[3][0] = (l + r) * (1.0f / (l - r));
    o.m[3][1] = (t + b) * (1.0f / (b - t));
    o.m[3][2] = n * (1.0f / (n - f));
    o.m[3][3] = 1.0f;
    return o;
}

cMatrix4x4 PerspectiveFov(float fov, float aspect, float n, float f)
{
    const float t = std::tan(0.5f * fov);
    cMatrix4x4 p;
    p.m[0][0] = (1.0f / aspect) * (1.0f / t);
    p.m[1][1] = 1.0f / t;
    p.m[2][2] = (1.0f / (f - n)) * f;
    p.m[2][3] = 1.0f;
    p.m[3][2] = p.m[2][2] * (-n);
    return p;
}

cMatrix4x4 LookAt(const cVector3& eye, const cVector3& target, cVector3 up)
{
    cVector3 u = up.Normalized();
    const cVector3 d = (target - eye).Normalized();
    if (std::fabs(static_cast<double>(d.Dot(u))) > 0.999)
    {
        const float ax = std::fabs(d.x);
        const float ay = std::fabs(d.y);
        const float az = std::fabs(d.z);
        if (ax > ay && ax > az)
            u.z += 0.1f * d.x;
        else if (ay > ax && ay > az)
            u.x += 0.1f * d.y;
        else if (az > ax && az > ay)
            u.x += 0.1f * d.z;
    }
    const cVector3 right = u.Cross(d).Normalized();
    const cVector3 upPrime = d.Cross(right).Normalized();
    cMatrix4x4 v;
    v.m[0][0] = right.x;
    v.m[1][0] = right.y;
    v.m[2][0] = right.z;
    v.m[0][1] = upPrime.x;
    v.m[1][1] = upPrime.y;
    v.m[2][1] = upPrime.z;
    v.m[0][2] = d.x;
    v.m[1][2] = d.y;
    v.m[2][2] = d.z;
    v.m[3][0] = -right.Dot(eye);
    v.m[3][1] = -upPrime.Dot(eye);
    v.m[3][2] = -d.Dot(eye);
    v.m[3][3] = 1.0f;
    return v;
}

namespace
{
// The shared part of both LinearInvert forms: the transposed, rescaled 3×3 and the row.
void LinearInvertCore(cMatrix4x4& dst, const cMatrix4x4& src)
{
    float k[3];
    for (int i = 0; i < 3; ++i)
        k[i] = 1.0f / src.GetRow(i).LengthSq();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            dst.m[j][i] = src.m[i][j] * k[i];
    const cVector3 t = src.GetTranslation();
    dst.m[3][0] = -(t.Dot(src.GetRow(0)) * k[0]);
    dst.m[3][1] = -(t.Dot(src.GetRow(1)) * k[1]);
    dst.m[3][2] = -(t.Dot(src.GetRow(2)) * k[2]);
}
} // namespace

void LinearInvert(cMatrix4x4* dst, const cMatrix4x4& src)
{
    LinearInvertCore(*dst, src);
    dst->m[0][3] = 0.0f;
    dst->m[1][3] = 0.0f;
    dst->m[2][3] = 0.0f;
    dst->m[3][3] = 1.0f;
}

cMatrix4x4 LinearInvert(const cMatrix4x4& src)
{
    cMatrix4x4 dst;
    LinearInvertCore(dst, src);
    for (int i = 0; i < 4; ++i)
        dst.m[i][3] = src.m[i][3];
    return dst;
}

cMatrix4x4 Invert(const cMatrix4x4& src)
{
    cMatrix4x4 a = src;
    cMatrix4x4 r = cMatrix4x4::Identity();
    for (int c = 0; c < 4; ++c)
    {
        int p = c;
        for (int row = c + 1; row < 4; ++row)
            if (std::fabs(a.m[row][c]) > std::fabs(a.m[p][c]))
                p = row;
        if (p != c)
        {
            for (int j = 0; j < 4; ++j)
            {
                std::swap(a.m[c][j], a.m[p][j]);
                std::swap(r.m[c][j], r.m[p][j]);
            }
        }
        const float f = 1.0f / a.m[c][c];
        for (int j = 0; j < 4; ++j)
            r.m[c][j] *= f;
        for (int j = 0; j < 4; ++j)
            a.m[c][j] *= f;
        for (int row = 0; row < 4; ++row)
        {
            if (row == c)
                continue;
            const float g = a.m[row][c];
            if (g == 0.0f)
                continue;
            for (int j = 0; j < 4; ++j)
                r.m[row][j] -= g * r.m[c][j];
            for (int j = 0; j < 4; ++j)
                a.m[row][j] -= g * a.m[c][j];
        }
    }
    return r;
}

cMatrix4x4 LightwaveObjectMatrix4x4(const cVector3& p, const cEuler& e, const cVector3& s)
{
    return Scale(s) * RotZ(e.z) * RotX(e.y) * RotY(e.x) * Translate(p);
}

cMatrix4x4 ObjectMatrix4x4(const cVector3& pos, const cEuler& e, const cVector3& s)
{
    const float sh = std::sin(e.x), ch = std::cos(e.x);
    const float sp = std::sin(e.y), cp = std::cos(e.y);
    const float sb = std::sin(e.z), cb = std::cos(e.z);
    cMatrix4x4 r;
    r.m[0][0] = (cb * ch - sp * sb * sh) * s.x;
    r.m[0][1] = (sb * cp) * s.x;
    r.m[0][2] = (-sp * sb * ch - cb * sh) * s.x;
    r.m[1][0] = (-sb * ch - cb * sh * sp) * s.y;
    r.m[1][1] = (cb * cp) * s.y;
    r.m[1][2] = (sb * sh - sp * cb * ch) * s.y;
    r.m[2][0] = (sh * cp) * s.z;
    r.m[2][1] = sp * s.z;
    r.m[2][2] = (cp * ch) * s.z;
    r.SetRow(3, pos);
    r.m[3][3] = 1.0f;
    return r;
}

cMatrix4x4 InverseLightwaveObjectMatrix4x4(const cVector3& p, const cEuler& e, const cVector3& s)
{
    (void)s;
    return Invert(RotZ(e.z) * RotX(e.y) * RotY(e.x) * Translate(p));
}

cMatrix4x4 RotationMatrix4x4(const cEuler& e)
{
    return RotZ(e.z) * RotX(e.y) * RotY(e.x);
}

float ASin(float x)
{
    if (x > 1.0f)
        return kHalfPi;
    if (x < -1.0f || std::isnan(x))
        return -kHalfPi;
    return 2.0f * std::atan(x / (std::sqrt(1.0f - x * x) + 1.0f));
}

cEuler cMatrix4x4::Rotation() const
{
    const cVector3 r0 = GetRow(0).Normalized();
    const cVector3 r1 = GetRow(1).Normalized();
    const cVector3 r2 = GetRow(2).Normalized();
    cEuler e;
    e.y = ASin(-r2.y);
    const float c = std::cos(e.y);
    if (std::fabs(c) > 0.0001f)
    {
        e.z = std::atan2(r0.y / c, r1.y / c);
        e.x = std::atan2(r2.x / c, r2.z / c);
    }
    else
    {
        e.z = 0.0f;
        e.x = std::atan2(r1.x, r0.x);
    }
    return e;
}

} // namespace Orn
