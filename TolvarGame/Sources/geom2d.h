#pragma once

// The game's 2D geometry (x to the right, y up; a positive cross a × b means b lies
// counter-clockwise of a): circles, segments and boxes for the naval navigator and the
// avoid-zone map, and the convex decomposition of simple polygons.

#include "Math/cVector2.h"

#include <vector>

struct MBox2
{
    Orn::cVector2 m_Min;
    Orn::cVector2 m_Max;

    // The 2D box-segment test of the 3D geometry with this box's corners.
    bool Intersect(const Orn::cVector2& start, const Orn::cVector2& end) const;
};

struct MCircle2
{
    Orn::cVector2 m_Centre;
    float m_Radius = 0.0f;

    // For a point outside: the midpoint between the two tangent points and the offset to
    // them (tangent points = midpoint ± offset).
    bool GetTangentData(const Orn::cVector2& p, Orn::cVector2* midpoint, Orn::cVector2* offset) const;
    // Outside: as GetTangentData; inside: the half chord through p at right angles to the
    // radius. False at the centre and on the circle.
    bool GetTangentOrChordData(const Orn::cVector2& p, Orn::cVector2* midpoint, Orn::cVector2* offset) const;
};

struct MSegment2
{
    Orn::cVector2 m_Start;
    Orn::cVector2 m_End;

    Orn::cVector2 GetPosNear(const Orn::cVector2& p) const;
};

class MGeom2
{
public:
    // The shared, modifiable tolerance of Eq.
    static float epsilon;

    // |a − b| < max(|a|, |b|, 1) · epsilon; a NaN difference counts as equal.
    static bool Eq(float a, float b);

    static bool SegmentSegmentVecCrossFactors(const Orn::cVector2& p, const Orn::cVector2& d1,
                                              const Orn::cVector2& q, const Orn::cVector2& d2, float* t1,
                                              float* t2);
    static bool SegmentSegmentCross(const Orn::cVector2& a0, const Orn::cVector2& a1, const Orn::cVector2& b0,
                                    const Orn::cVector2& b1, Orn::cVector2* out);
    static float SegmentSegmentDist(const Orn::cVector2& a0, const Orn::cVector2& a1, const Orn::cVector2& b0,
                                    const Orn::cVector2& b1);
    static bool CircleTangentPoints(const Orn::cVector2& centre, float radius, const Orn::cVector2& p,
                                    Orn::cVector2* t1, Orn::cVector2* t2);
    // 2 crossings (right of centre 1 → centre 2 first), 1 outer touch, 0 apart, −1 one inside
    // the other, −2 the same circle.
    static int CircleCircleCross(const Orn::cVector2& c1, float r1, const Orn::cVector2& c2, float r2,
                                 Orn::cVector2* p1, Orn::cVector2* p2);
    static int CircleCircleCross(const MCircle2& a, const MCircle2& b, Orn::cVector2* p1, Orn::cVector2* p2);
    // Crossings strictly inside the segment, nearer to the start first; out holds two points.
    static int CircleSegmentCross(const Orn::cVector2& centre, float radius, const Orn::cVector2& start,
                                  const Orn::cVector2& end, Orn::cVector2* out);
};

// P = wA·A + wB·B + wC·C.
void Barycentric(Orn::cVector2 a, Orn::cVector2 b, Orn::cVector2 c, Orn::cVector2 p, float& wA, float& wB,
                 float& wC);
// Edges and corners count as inside; NaN weights as outside.
bool TestPointTriangle(Orn::cVector2 p, Orn::cVector2 a, Orn::cVector2 b, Orn::cVector2 c);
// The arcsine of the cross product of the unit directions A→B and A→C: positive when C lies
// counter-clockwise of B seen from A.
float GetTriangleAngle(Orn::cVector2 a, Orn::cVector2 b, Orn::cVector2 c);

// One convex part: vertex indices in the input polygon's order.
using Poly2D = std::vector<int>;

// Cuts a simple counter-clockwise polygon into convex parts; a corner may bend the wrong way
// by up to the tolerance (radians) and still count as convex.
class PolyConvDecomp
{
public:
    PolyConvDecomp(const std::vector<Orn::cVector2>& points, float tolerance);

    int GetPolyCount() const { return static_cast<int>(m_Polys.size()); }
    // An index outside 0..count − 1 gives an empty part.
    Poly2D GetPoly(int i) const;

private:
    int FindBiggestAngle() const;
    bool CanAddHead() const;
    bool CanAddTail() const;
    bool AnyInTriangle(int from, int until, int a, int b, int c) const;

    int m_Remaining;
    int m_Current;
    const std::vector<Orn::cVector2>& m_Points;
    std::vector<int> m_Next;
    std::vector<int> m_Prev;
    std::vector<int> m_Poly;
    int m_Head;
    int m_Tail;
    std::vector<Poly2D> m_Polys;
    float m_Tolerance;
};
