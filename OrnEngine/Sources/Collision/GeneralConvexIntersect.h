#pragma once

#include "Collision/ShapeIntersect.h"

namespace Dyn {

class Shape;

// GJK closest points in double precision, with a 26-direction fallback for overlapping shapes.
class GeneralConvexIntersect : public ShapeIntersect
{
public:
    GeneralConvexIntersect();
    bool TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                       const Matrix& bodyB) const override;

    VectorD directions[26];
};

// The state of one test, on the caller's stack.
class GJKIntersect
{
public:
    explicit GJKIntersect(const VectorD* dirs) : directions(dirs) {}

    bool TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b, const Matrix& bodyB);
    int GetClosestPoints();
    void GetMinSubSimplex();
    bool IsInTetrahedronEdge(int i, int j, int k, int l);
    bool IsInTetrahedronFace(int i, int j, int k, int l);
    void CalcClosestPoints();
    void GetMinPenetrationDirection();
    void SetContactInfo();

    Shape* shapeA = nullptr;
    Shape* shapeB = nullptr;
    Matrix worldA;
    Matrix worldB;
    Matrix bodyMatrixA;
    Matrix bodyMatrixB;
    double maxDistance = 0.0;
    ShapeIntersectInfo* info = nullptr;
    VectorD direction;
    VectorD simplex[4];
    VectorD supportA[4];
    VectorD supportB[4];
    int simplexCount = 0;
    int iterationCount = 0;
    VectorD closestA;
    VectorD closestB;
    const VectorD* directions;

private:
    VectorD SupportA(const VectorD& d) const;
    VectorD SupportB(const VectorD& d) const;
    void Keep(std::initializer_list<int> idx);
    void SegmentDirection();
    void TriangleDirection();
};

extern const GeneralConvexIntersect gGJKIntersect;
extern const ShapeIntersect* gpConvexIntersect;

} // namespace Dyn
