#pragma once

// Row-major 4×4 matrices for row vectors (v' = v · M): the translation sits in the fourth row,
// A · B applies A first. Left-handed, y up, radians, single precision. With the transform
// builders of the engine: projections, look-at, object matrices and inverses.

#include "Math/cEuler.h"
#include "Math/cVector3.h"

namespace Orn
{

struct cMatrix4x4
{
    float m[4][4] = {};

    static cMatrix4x4 Identity()
    {
        cMatrix4x4 r;
        r.m[0][0] = r.m[1][1] = r.m[2][2] = r.m[3][3] = 1.0f;
        return r;
    }

    cMatrix4x4 operator*(const cMatrix4x4& b) const;
    bool operator==(const cMatrix4x4& o) const;

    // Rows 0..2 as axes, row 3 as translation.
    cVector3 GetRow(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
    void SetRow(int i, const cVector3& v)
    {
        m[i][0] = v.x;
        m[i][1] = v.y;
        m[i][2] = v.z;
    }
    cVector3 GetTranslation() const { return GetRow(3); }

    // A point (w = 1) through the matrix.
    cVector3 TransformPoint(const cVector3& p) const
    {
        return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
    }
    // A direction (w = 0) through the matrix.
    cVector3 TransformVector(const cVector3& v) const
    {
        return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0],
                v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
    }

    // Euler angles of the order RotZ(bank) · RotX(pitch) · RotY(heading); the pitch is the
    // arcsine form of that order (asin of −N21), so LightwaveObjectMatrix4x4 rebuilds the
    // rotation from the result.
    cEuler Rotation() const;
};

// Elementary transforms (rows as written: RotX(t) = (1,0,0),(0,c,s),(0,−s,c) and so on).
cMatrix4x4 RotX(float t);
cMatrix4x4 RotY(float t);
cMatrix4x4 RotZ(float t);
cMatrix4x4 Scale(const cVector3& s);
cMatrix4x4 Translate(const cVector3& p);

cMatrix4x4 ProjOrthoOffCenterLH(float left, float right, float bottom, float top, float nearZ,
                                float farZ);
// Vertical field of view, aspect (width / height), near, far; m33 is 0.
cMatrix4x4 PerspectiveFov(float fov, float aspect, float nearZ, float farZ);
cMatrix4x4 LookAt(const cVector3& eye, const cVector3& target, cVector3 up);

// For rotation times per-axis scale plus translation. dst must not be src.
void LinearInvert(cMatrix4x4* dst, const cMatrix4x4& src);
// The same, keeping the source's fourth column.
cMatrix4x4 LinearInvert(const cMatrix4x4& src);
// Gauss-Jordan with partial pivoting; a singular matrix gives non-finite values.
cMatrix4x4 Invert(const cMatrix4x4& src);

// Scale · RotZ(bank) · RotX(pitch) · RotY(heading) · Translate(p): positive pitch turns the
// forward axis down.
cMatrix4x4 LightwaveObjectMatrix4x4(const cVector3& position, const cEuler& angles,
                                    const cVector3& scale);
// Scale · RotZ(bank) · RotX(−pitch) · RotY(heading) · Translate(p): positive pitch turns the
// forward axis up.
cMatrix4x4 ObjectMatrix4x4(const cVector3& position, const cEuler& angles, const cVector3& scale);
// Invert of the Lightwave matrix without scale (the scale argument is not used).
cMatrix4x4 InverseLightwaveObjectMatrix4x4(const cVector3& position, const cEuler& angles,
                                           const cVector3& scale);
cMatrix4x4 RotationMatrix4x4(const cEuler& angles);

// π/2 above 1, −π/2 below −1 and for NaN, else 2·atan(x / (sqrt(1 − x²) + 1)).
float ASin(float x);

} // namespace Orn
