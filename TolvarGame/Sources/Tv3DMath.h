#pragma once

// The game's 3D geometry: box, segment and triangle tests for physics and hit tests, and the
// vector and matrix rotations with re-orthonormalisation that turn orientations without
// letting them drift out of shape. Row vectors, row-major matrices with the translation in
// the fourth row, left-handed, radians. "Normalise" means divide by the length when it is
// above 0, else give the zero vector.

#include "Math/cMatrix4x4.h"
#include "Math/cVector2.h"
#include "Math/cVector3.h"

extern const Orn::cVector3 NullVector;
extern const Orn::cVector3 UnitVectorX;
extern const Orn::cVector3 UnitVectorY;
extern const Orn::cVector3 UnitVectorZ;
extern const Orn::cVector3 XAxis;
extern const Orn::cVector3 YAxis;
extern const Orn::cVector3 ZAxis;
extern const Orn::cVector3 OneVector;
// Every component the lowest / highest finite float: any finite point lies between them.
extern const Orn::cVector3 MinVector;
extern const Orn::cVector3 MaxVector;

// Touching boxes intersect.
bool BoxBoxIntersect(const Orn::cVector3& minA, const Orn::cVector3& maxA, const Orn::cVector3& minB,
                     const Orn::cVector3& maxB);
// 0 for a point inside or on the box.
float PointBoxSquareDistance(const Orn::cVector3& point, const Orn::cVector3& min,
                             const Orn::cVector3& max);
// Separating-axis test of a segment against a box; touching counts as meeting.
bool BoxLineIntersect(const Orn::cVector3& min, const Orn::cVector3& max, const Orn::cVector3& start,
                      const Orn::cVector3& end);
bool BoxLineIntersect(const Orn::cVector2& min, const Orn::cVector2& max, const Orn::cVector2& start,
                      const Orn::cVector2& end);
// Slab clipping: out = where the segment enters the box (the start when it starts inside);
// on failure out is not written.
bool BoxLineIntersect(Orn::cVector3& out, const Orn::cVector3& min, const Orn::cVector3& max,
                      const Orn::cVector3& start, const Orn::cVector3& end);
// Both faces are hit; a segment parallel to the plane (|det| < 0.0001) misses.
bool LineTriangleIntersect(const Orn::cVector3& start, const Orn::cVector3& end, const Orn::cVector3& a,
                           const Orn::cVector3& b, const Orn::cVector3& c, Orn::cVector3& hit);
float PointTriangleSquareDistance(const Orn::cVector3& point, const Orn::cVector3& a,
                                  const Orn::cVector3& b, const Orn::cVector3& c);

// Turns v about the unit axis n by angle; v nearly along the axis comes back unchanged.
void RotateVector(Orn::cVector3& out, const Orn::cVector3& v, const Orn::cVector3& n, float angle);
// Inverse of a rigid transform; dst must not be src.
Orn::cMatrix4x4& CalcRotInverse(Orn::cMatrix4x4& dst, const Orn::cMatrix4x4& src);
void NormalMatrix_xy(Orn::cMatrix4x4& m);
void NormalMatrix_zx(Orn::cMatrix4x4& m);
void NormalMatrix_yz(Orn::cMatrix4x4& m);
// Keeps z; rebuilds y from x instead when y lies almost along z.
void NormalMatrix_zy(Orn::cMatrix4x4& m);
// The pitch (x), heading (y) and roll (z) of a matrix's axes, in radians; the axes need not be
// unit length. Pitch lies in [-pi/2, pi/2] (positive nose down), heading and roll in [-pi, pi].
Orn::cVector3 GetRotation(const Orn::cMatrix4x4& m);
// Turns the source's orientation about w's direction by −|w| · factor; translation unchanged.
void GeneralMatrixRotation(Orn::cMatrix4x4& dst, Orn::cVector3 w, const Orn::cMatrix4x4& src,
                           float factor);
// Turns the source about a pivot and unit axis; the destination's fourth column is not written.
void GeneralMatrixRotation(Orn::cMatrix4x4& dst, const Orn::cMatrix4x4& src, const Orn::cVector3& pivot,
                           const Orn::cVector3& axis, float angle);
// As above without the translation (neither it nor the fourth column is written).
void GeneralMatrixRotationAngles(Orn::cMatrix4x4& dst, const Orn::cMatrix4x4& src,
                                 const Orn::cVector3& axis, float angle);
