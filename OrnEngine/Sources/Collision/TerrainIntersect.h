#pragma once

#include "Collision/Shape.h"
#include "Collision/ShapeIntersect.h"

namespace Dyn {

// Temporary triangle of the terrain narrow phase; vertices in its own frame.
class TriangleShape : public ConvexShape
{
public:
    explicit TriangleShape(Body* body);

    void RecalcBounding() override {}
    void GetSupportPoint(Vector& out, const Vector& dir, const Matrix& pose) const override;
    void GetSupportPointD(VectorD& out, const VectorD& dir, const Matrix& pose) const override;

    Vector vertices[3];
};

// Every vertex of a convex mesh against the height grid; up to eight vertex contacts.
class TerrainConvexMeshIntersect : public ShapeIntersect
{
public:
    bool TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                       const Matrix& bodyB) const override;
};

// Any convex shape against the grid cells under it, cut into triangles for the general test.
class TerrainConvexIntersect : public ShapeIntersect
{
public:
    bool TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                       const Matrix& bodyB) const override;
};

extern const TerrainConvexMeshIntersect gTerrainConvexMeshIntersect;
extern const TerrainConvexIntersect gTerrainConvexIntersect;

} // namespace Dyn
