#include "PhysicsTestUtil.h"

#include "Collision/ConvexMeshResource.h"
#include "Collision/ConvexMeshShape.h"
#include "Collision/TerrainIntersect.h"
#include "Collision/TerrainShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Dyn;
using PhysicsTest::At;
using PhysicsTest::Near;
using PhysicsTest::SystemScope;

namespace {

const Vector kCube[] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};

struct TerrainFixture
{
    SystemScope sys{1};
    Scene* scene = sys.NewScene();
    ConvexMeshResource cube{8, kCube};

    Shape* Terrain(const void* heights, int format, int size, float spacing)
    {
        TerrainShapeDesc t;
        t.sizeX = t.sizeZ = size;
        t.spacingX = t.spacingZ = spacing;
        t.heights = heights;
        t.heightFormat = format;
        t.heightDivisor = 2.0f;
        t.heightOffset = 0.0f;
        t.ownerGroup = 8;
        BodyDesc desc;
        desc.flags = eBodyStatic;
        desc.shapes = {&t};
        return scene->CreateBody(&desc)->GetShape();
    }
    Shape* Cube(const Vector& at)
    {
        ConvexMeshShapeDesc d;
        d.resource = &cube;
        d.ownerGroup = 1;
        d.collisionMask = 8;
        BodyDesc desc;
        desc.position = At(at.x, at.y, at.z);
        desc.shapes = {&d};
        return scene->CreateBody(&desc)->GetShape();
    }
};

bool RunTerrainPair(const ShapeIntersect& it, ShapeIntersectInfo& info, Shape* a, Shape* b)
{
    return it.TestIntersect(&info, a, a->body->GetPosition(), b, b->body->GetPosition());
}

} // namespace

TEST(TerrainConvexMeshIntersect, VertexContactsOnAFlatGrid)
{
    TerrainFixture f;
    std::vector<float> flat(5 * 5, 2.0f);
    Shape* terrain = f.Terrain(flat.data(), 0, 5, 4.0f);
    struct Case { float cubeY; int contacts; float depth; };
    const Case kCases[] = {{3.5f, 0, 0}, {3.0f, 4, 0.0f}, {2.9f, 4, 0.1f}};
    for (const Case& c : kCases)
    {
        Shape* cube = f.Cube(Vector(8, c.cubeY, 8));
        ShapeIntersectInfo info;
        EXPECT_EQ(RunTerrainPair(gTerrainConvexMeshIntersect, info, terrain, cube), c.contacts > 0) << c.cubeY;
        ASSERT_EQ(info.numContacts, c.contacts) << c.cubeY;
        for (int i = 0; i < info.numContacts; ++i)
        {
            EXPECT_EQ(info.contacts[i].normal, Vector(0, 1, 0));
            const Vector pa = terrain->body->GetPosition().TransformPoint(info.contacts[i].pointA);
            const Vector pb = cube->body->GetPosition().TransformPoint(info.contacts[i].pointB);
            EXPECT_NEAR((pa - pb).Dot(info.contacts[i].normal), c.depth, 1e-5f);
        }
        // Terrain as shape B: points swapped, normals negated.
        ShapeIntersectInfo swapped;
        RunTerrainPair(gTerrainConvexMeshIntersect, swapped, cube, terrain);
        ASSERT_EQ(swapped.numContacts, c.contacts);
        for (int i = 0; i < swapped.numContacts; ++i)
        {
            EXPECT_EQ(swapped.contacts[i].normal, Vector(0, -1, 0));
            EXPECT_EQ(swapped.contacts[i].pointA, info.contacts[i].pointB);
        }
    }
}

TEST(TerrainConvexMeshIntersect, HolesAndOffGridVertices)
{
    TerrainFixture f;
    std::vector<uint16_t> grid(5 * 5, 4);  // height 4 / 2 = 2
    grid[12] = TerrainShape::kHole;        // the middle sample (2, 2)
    Shape* terrain = f.Terrain(grid.data(), 1, 5, 4.0f);
    ShapeIntersectInfo info;
    // Over the hole the surface drops to -1000: no contact although the cube is sunk.
    EXPECT_FALSE(RunTerrainPair(gTerrainConvexMeshIntersect, info, terrain, f.Cube(Vector(8, 2.5f, 8))));
    // Over solid ground at the corner the lower vertices inside the grid touch.
    EXPECT_TRUE(RunTerrainPair(gTerrainConvexMeshIntersect, info, terrain, f.Cube(Vector(1.5f, 2.5f, 1.5f))));
    EXPECT_EQ(info.numContacts, 4);
    // Vertices at negative grid coordinates are skipped.
    EXPECT_TRUE(RunTerrainPair(gTerrainConvexMeshIntersect, info, terrain, f.Cube(Vector(0.5f, 2.5f, 1.5f))));
    EXPECT_EQ(info.numContacts, 2);
    EXPECT_FALSE(RunTerrainPair(gTerrainConvexMeshIntersect, info, terrain, f.Cube(Vector(-3, 2.5f, -3))));
}

TEST(TerrainConvexMeshIntersect, SlopedCellNormalAndEightContactLimit)
{
    TerrainFixture f;
    // Height rises along x: h = x / 4, so the surface normal leans towards -x.
    std::vector<float> ramp(3 * 3);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x)
            ramp[size_t(x + 3 * z)] = float(x) * 4.0f * 0.25f;
    Shape* terrain = f.Terrain(ramp.data(), 0, 3, 4.0f);
    ShapeIntersectInfo info;
    ASSERT_TRUE(RunTerrainPair(gTerrainConvexMeshIntersect, info, terrain, f.Cube(Vector(4, 1.5f, 4))));
    const Vector expected = Vector(-0.25f, 1, 0).Normalized();
    EXPECT_TRUE(Near(info.contacts[0].normal, expected, 1e-5f));

    // Two rings of 16: every ring point is a hull vertex, 16 of them below the surface.
    std::vector<Vector> dense;
    for (float y : {-1.0f, 1.0f})
        for (int i = 0; i < 16; ++i)
            dense.emplace_back(std::cos(float(i) * 0.3926991f), y, std::sin(float(i) * 0.3926991f));
    ConvexMeshResource many(int(dense.size()), dense.data());
    std::vector<float> flat(3 * 3, 0.0f);
    Shape* ground = f.Terrain(flat.data(), 0, 3, 4.0f);
    ConvexMeshShapeDesc d;
    d.resource = &many;
    BodyDesc desc;
    desc.position = At(4, 0.5f, 4);
    desc.shapes = {&d};
    Shape* slab = f.scene->CreateBody(&desc)->GetShape();
    ASSERT_TRUE(RunTerrainPair(gTerrainConvexMeshIntersect, info, ground, slab));
    EXPECT_EQ(info.numContacts, 8);
}

TEST(TerrainConvexIntersect, TrianglesUnderTheShapeAndEmptyRanges)
{
    TerrainFixture f;
    std::vector<float> flat(5 * 5, 0.0f);
    Shape* terrain = f.Terrain(flat.data(), 0, 5, 4.0f);
    Shape* sunk = PhysicsTest::AddBox(f.scene, Vector(6, 0.45f, 6), Vector(0.5f, 0.5f, 0.5f), false)->GetShape();
    ShapeIntersectInfo info;
    ASSERT_TRUE(RunTerrainPair(gTerrainConvexIntersect, info, terrain, sunk));
    EXPECT_GT(info.numContacts, 0);
    EXPECT_TRUE(Near(info.contacts[0].normal, Vector(0, 1, 0), 1e-3f));
    ShapeIntersectInfo swapped;
    ASSERT_TRUE(RunTerrainPair(gTerrainConvexIntersect, swapped, sunk, terrain));
    EXPECT_TRUE(Near(swapped.contacts[0].normal, Vector(0, -1, 0), 1e-3f));
    // A box ending a spacing or more before the grid: nothing tested.
    Shape* outside = PhysicsTest::AddBox(f.scene, Vector(-6, 0.4f, 6), Vector(0.5f, 0.5f, 0.5f), false)->GetShape();
    EXPECT_FALSE(RunTerrainPair(gTerrainConvexIntersect, info, terrain, outside));
}

TEST(TerrainConvexMeshIntersect, SceneKeepsAHullOnTheGroundAndLetsItFallThroughAHole)
{
    TerrainFixture f;
    std::vector<uint16_t> grid(9 * 9, 0);
    for (int z = 5; z < 9; ++z)
        for (int x = 0; x < 9; ++x)
            grid[size_t(x + 9 * z)] = TerrainShape::kHole;
    f.Terrain(grid.data(), 1, 9, 4.0f);
    Body* onGround = f.Cube(Vector(8, 1.2f, 8))->body;
    Body* overHole = f.Cube(Vector(16, 1.2f, 26))->body;
    // A sphere never touches the terrain.
    Body* ball = PhysicsTest::AddSphere(f.scene, Vector(24, 1.0f, 8), 1.0f, false);
    ball->GetShape()->collisionMask = 8;
    for (int i = 0; i < 40; ++i)
        f.scene->Simulate(0.05f);
    EXPECT_NEAR(onGround->GetTranslation().y, 1.0f, 0.05f);
    EXPECT_LT(overHole->GetTranslation().y, -3.0f);
    EXPECT_LT(ball->GetTranslation().y, -3.0f);
}
