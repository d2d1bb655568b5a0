#include "Collision/ConvexMeshData.h"
#include "Collision/ConvexMeshResource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace Dyn;

namespace {

std::vector<Vector> CubeCorners()
{
    std::vector<Vector> v;
    for (int x : {-1, 1})
        for (int y : {-1, 1})
            for (int z : {-1, 1})
                v.emplace_back(float(x), float(y), float(z));
    return v;
}

Vector LinearScan(const ConvexMeshData& d, const Vector& dir)
{
    Vector best = d.vertices[0].point;
    for (const auto& v : d.vertices)
        if (v.point.Dot(dir) > best.Dot(dir))
            best = v.point;
    return best;
}

} // namespace

TEST(ConvexMeshData, CubeHullSupportPoints)
{
    std::vector<Vector> pts = CubeCorners();
    pts.emplace_back(0.0f, 0.0f, 0.0f);  // interior point: not on the hull
    ConvexMeshResource res(int(pts.size()), pts.data());
    ASSERT_EQ(res.GetNumVertices(), 8);
    const ConvexMeshData& d = *res.GetData();
    EXPECT_EQ(d.bounds.min, Vector(-1, -1, -1));
    EXPECT_EQ(d.bounds.max, Vector(1, 1, 1));
    // Every vertex of a closed cube triangulation has 3 to 6 neighbours.
    for (const auto& v : d.vertices)
    {
        const int k = d.adjacency[v.adjacencyStart];
        EXPECT_GE(k, 3);
        EXPECT_LE(k, 6);
    }
    Vector out;
    d.GetSupportPoint(out, Vector(1, 0, 0));
    EXPECT_EQ(out.x, 1.0f);
    d.GetSupportPoint(out, Vector(0.6f, 0.8f, 0));
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, 1.0f);
    d.GetSupportPoint(out, Vector(-0.577f, -0.577f, 0.577f));
    EXPECT_EQ(out, Vector(-1, -1, 1));
}

TEST(ConvexMeshData, DirectionCells)
{
    struct Case { Vector d; int cell; };
    const Case kCases[] = {
        {{0, 0, -1}, 12}, {{0.6f, 0.8f, 0}, 25}, {{1, 0, 0}, 22}, {{-1, 0, 0}, 4}, {{0, 1, 0}, 16},
        {{0.5f, 0.5f, 0.70710677f}, 14},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ConvexMeshData::DirectionCell(c.d), c.cell) << c.d.x << "," << c.d.y << "," << c.d.z;
}

TEST(ConvexMeshData, HillClimbAgreesWithLinearScanOnARandomHull)
{
    std::mt19937 rng(7);
    std::normal_distribution<float> g(0.0f, 1.0f);
    std::vector<Vector> pts;
    for (int i = 0; i < 400; ++i)
    {
        Vector p(g(rng), g(rng), g(rng));
        pts.push_back(p.Normalized() * 3.0f);
    }
    ConvexMeshResource res(int(pts.size()), pts.data());
    ASSERT_GT(res.GetNumVertices(), 50);
    const ConvexMeshData& d = *res.GetData();
    for (int i = 0; i < 300; ++i)
    {
        const Vector dir = Vector(g(rng), g(rng), g(rng)).Normalized();
        Vector climb;
        d.GetSupportPoint(climb, dir);
        // The climb stops within its 0.0001 step tolerance of the true maximum.
        EXPECT_GE(climb.Dot(dir), LinearScan(d, dir).Dot(dir) - 2e-3f) << i;
    }
}

TEST(ConvexMeshData, EmptyAndDegenerateInputGiveEmptyData)
{
    struct Case { const char* name; std::vector<Vector> pts; };
    const float nan = std::nanf("");
    const Case kCases[] = {
        {"none", {}},
        {"two points", {{0, 0, 0}, {1, 0, 0}}},
        {"non-finite", {{nan, 0, 0}, {1, 0, 0}, {0, INFINITY, 0}, {0, 0, 1}}},
    };
    for (const Case& c : kCases)
    {
        ConvexMeshResource res(int(c.pts.size()), c.pts.data());
        EXPECT_EQ(res.GetNumVertices(), 0) << c.name;
        for (int16_t s : res.GetData()->startVertex)
            EXPECT_EQ(s, -1) << c.name;
        Vector out(9, 9, 9);
        res.GetData()->GetSupportPoint(out, Vector(1, 0, 0));
        EXPECT_EQ(out, Vector()) << c.name;
    }
    ConvexMeshResource none;
    EXPECT_EQ(none.GetNumVertices(), 0);
}

TEST(ConvexMeshData, TriangleMeshWithBadIndicesKeepsOnlyValidTriangles)
{
    const Vector pts[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const unsigned tris[] = {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3, 0, 1, 99, 7, 7, 7};
    ConvexMeshData d;
    ASSERT_TRUE(d.Generate(4, pts, 6, tris));
    // Sized from the real lists: four vertices with three neighbours each.
    EXPECT_EQ(d.adjacency.size(), 16u);
    for (const auto& v : d.vertices)
    {
        const int k = d.adjacency[v.adjacencyStart];
        EXPECT_EQ(k, 3);
        for (int j = 0; j < k; ++j)
            EXPECT_LT(d.adjacency[v.adjacencyStart + 1 + size_t(j)], 4);
    }
    // An open mesh (one triangle) still sizes its table from its lists.
    ConvexMeshData open;
    ASSERT_TRUE(open.Generate(4, pts, 1, tris));
    EXPECT_EQ(open.adjacency.size(), 4u + 6u);
    Vector out;
    open.GetSupportPoint(out, Vector(0, 0, 1));  // start vertex 3 has no neighbours: the answer
    EXPECT_EQ(out, Vector(0, 0, 1));
    open.GetSupportPoint(out, Vector(0.8f, 0.6f, 0));
    EXPECT_EQ(out, Vector(1, 0, 0));
}

TEST(ConvexMeshResource, CopyOutlivesTheSource)
{
    std::vector<Vector> pts = CubeCorners();
    auto src = std::make_unique<ConvexMeshResource>(int(pts.size()), pts.data());
    ConvexMeshResource copy(*src);
    src.reset();
    ASSERT_EQ(copy.GetNumVertices(), 8);
    Vector out;
    copy.GetData()->GetSupportPoint(out, Vector(0, -1, 0));
    EXPECT_EQ(out.y, -1.0f);
}
