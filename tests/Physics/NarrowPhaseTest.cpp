#include "PhysicsTestUtil.h"

#include "Collision/BoxBoxIntersect.h"
#include "Collision/BoxSphereIntersect.h"
#include "Collision/ConvexMeshResource.h"
#include "Collision/ConvexMeshShape.h"
#include "Collision/CylinderShape.h"
#include "Collision/GeneralConvexIntersect.h"
#include "Collision/SphereSphereIntersect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Dyn;
using PhysicsTest::At;
using PhysicsTest::Near;
using PhysicsTest::SystemScope;

namespace {

// Shapes on free bodies in one scene; the tests call the pair objects directly.
struct Fixture
{
    SystemScope sys{1};
    Scene* scene = sys.NewScene();

    Shape* Make(const ShapeDesc& d, const Matrix& pose)
    {
        BodyDesc desc;
        desc.position = pose;
        desc.shapes = {&d};
        return scene->CreateBody(&desc)->GetShape();
    }
    Shape* Sphere(float r, const Matrix& pose)
    {
        SphereShapeDesc d;
        d.radius = r;
        return Make(d, pose);
    }
    Shape* Box(const Vector& half, const Matrix& pose)
    {
        BoxShapeDesc d;
        d.halfSize = half;
        return Make(d, pose);
    }
    Shape* Cylinder(float halfHeight, float r, const Matrix& pose)
    {
        CylinderShapeDesc d;
        d.halfHeight = halfHeight;
        d.radius = r;
        return Make(d, pose);
    }
};

bool RunPair(const ShapeIntersect& it, ShapeIntersectInfo& info, Shape* a, Shape* b)
{
    return it.TestIntersect(&info, a, a->body->GetPosition(), b, b->body->GetPosition());
}

// (world point A - world point B) . normal.
float Depth(const Contact& c, Shape* a, Shape* b)
{
    const Vector pa = a->body->GetPosition().TransformPoint(c.pointA);
    const Vector pb = b->body->GetPosition().TransformPoint(c.pointB);
    return (pa - pb).Dot(c.normal);
}

Matrix Rotated(float angleY, const Vector& t)
{
    Matrix m;
    const float c = std::cos(angleY), s = std::sin(angleY);
    m.X = Vector(c, 0, -s);
    m.Y = Vector(0, 1, 0);
    m.Z = Vector(s, 0, c);
    m.T = t;
    return m;
}

} // namespace

TEST(GeneralConvexIntersect, GapsUpToTheAllowanceAndPenetrations)
{
    Fixture f;
    struct Case { const char* name; float cylinderBase; bool contact; Vector normal; float depth; };
    const Case kCases[] = {
        {"gap 0.01", 1.01f, true, {0, 1, 0}, -0.01f},
        {"gap 0.03", 1.03f, false, {}, 0.0f},
        {"sunk 0.1", 0.9f, true, {0, 1, 0}, 0.1f},
    };
    for (const Case& c : kCases)
    {
        Shape* sphere = f.Sphere(1.0f, At(0, 0, 0));
        Shape* cyl = f.Cylinder(0.5f, 0.5f, At(0, c.cylinderBase + 0.5f, 0));
        ShapeIntersectInfo info;
        const bool hit = RunPair(gGJKIntersect, info, sphere, cyl);
        ASSERT_EQ(hit, c.contact) << c.name;
        if (!hit)
            continue;
        EXPECT_EQ(info.numContacts, 1) << c.name;
        EXPECT_TRUE(Near(info.contacts[0].normal, c.normal, 1e-3f)) << c.name;
        EXPECT_NEAR(Depth(info.contacts[0], sphere, cyl), c.depth, 2e-3f) << c.name;
        // Swapping A and B reverses the normal.
        ShapeIntersectInfo swapped;
        ASSERT_TRUE(RunPair(gGJKIntersect, swapped, cyl, sphere)) << c.name;
        EXPECT_TRUE(Near(swapped.contacts[0].normal, -c.normal, 1e-3f)) << c.name;
        EXPECT_NEAR(Depth(swapped.contacts[0], cyl, sphere), c.depth, 2e-3f) << c.name;
    }
}

TEST(GeneralConvexIntersect, DepthsAlongXAreMeasuredWhereTheShapesAre)
{
    // The search starts from centres offset along world X; the offset must not reach the
    // reported points: a 5 mm overlap on either side of the sphere reads as 5 mm deep.
    Fixture f;
    struct Case { float side; float overlap; };
    const Case kCases[] = {{-1, 0.005f}, {1, 0.005f}, {-1, -0.01f}, {1, -0.01f}, {-1, 0.1f}, {1, 0.1f}};
    for (const Case& c : kCases)
    {
        Shape* sphere = f.Sphere(1.0f, At(0, 0, 0));
        Shape* cyl = f.Cylinder(0.5f, 0.5f, At(c.side * (1.5f - c.overlap), 0, 0));
        ShapeIntersectInfo info;
        ASSERT_TRUE(RunPair(gGJKIntersect, info, sphere, cyl)) << c.side << " " << c.overlap;
        EXPECT_TRUE(Near(info.contacts[0].normal, Vector(c.side, 0, 0), 1e-3f)) << c.side << " " << c.overlap;
        EXPECT_NEAR(Depth(info.contacts[0], sphere, cyl), c.overlap, 2e-4f) << c.side << " " << c.overlap;
        // The point on the sphere lies on its surface.
        EXPECT_NEAR(info.contacts[0].pointA.Length(), 1.0f, 2e-4f) << c.side << " " << c.overlap;
    }
}

TEST(GeneralConvexIntersect, BoxAndSunkCylinderUseTheUpDirection)
{
    Fixture f;
    Shape* box = f.Box(Vector(2, 1, 2), At(0, 0, 0));
    Shape* cyl = f.Cylinder(0.5f, 0.5f, At(0.3f, 1.4f, 0.2f));
    ShapeIntersectInfo info;
    ASSERT_TRUE(RunPair(gGJKIntersect, info, box, cyl));
    EXPECT_TRUE(Near(info.contacts[0].normal, Vector(0, 1, 0), 1e-4f));
    EXPECT_NEAR(Depth(info.contacts[0], box, cyl), 0.1f, 1e-3f);
}

TEST(GeneralConvexIntersect, CoincidentCentresGiveADefinedContact)
{
    Fixture f;
    const Vector pts[] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    ConvexMeshResource res(8, pts);
    ConvexMeshShapeDesc d;
    d.resource = &res;
    Shape* a = f.Make(d, At(0, 0, 0));
    Shape* b = f.Cylinder(0.5f, 0.5f, At(-0.01f, 0, 0));
    ShapeIntersectInfo info;
    ASSERT_TRUE(RunPair(gGJKIntersect, info, a, b));
    EXPECT_NEAR(info.contacts[0].normal.Length(), 1.0f, 1e-5f);
    EXPECT_GT(Depth(info.contacts[0], a, b), 0.5f);
    EXPECT_TRUE(std::isfinite(info.contacts[0].pointA.x));
}

TEST(GeneralConvexIntersect, MeshCubeRestingOnABox)
{
    Fixture f;
    const Vector pts[] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    ConvexMeshResource res(8, pts);
    ConvexMeshShapeDesc d;
    d.resource = &res;
    Shape* box = f.Box(Vector(3, 1, 3), At(0, 0, 0));
    Shape* cube = f.Make(d, At(0.4f, 2.0f, -0.3f));
    ShapeIntersectInfo info;
    ASSERT_TRUE(RunPair(gGJKIntersect, info, box, cube));
    EXPECT_TRUE(Near(info.contacts[0].normal, Vector(0, 1, 0), 1e-4f));
    EXPECT_NEAR(Depth(info.contacts[0], box, cube), 0.0f, 1e-3f);
}

TEST(SphereSphereIntersect, ClosedFormContacts)
{
    Fixture f;
    struct Case { Vector centreB; bool contact; Vector normal; };
    const Case kCases[] = {
        {{2, 0, 0}, false, {}},         // touching spheres give none
        {{1.9f, 0, 0}, true, {1, 0, 0}},
        {{0, -1.5f, 0}, true, {0, -1, 0}},
        {{0, 0, 0}, true, {0, 1, 0}},   // coincident centres: a fixed normal
    };
    for (const Case& c : kCases)
    {
        Shape* a = f.Sphere(1.0f, At(0, 0, 0));
        Shape* b = f.Sphere(1.0f, At(c.centreB.x, c.centreB.y, c.centreB.z));
        ShapeIntersectInfo info;
        info.numContacts = -7;
        ASSERT_EQ(RunPair(gSphereSphereIntersect, info, a, b), c.contact) << c.centreB.x;
        if (!c.contact)
        {
            EXPECT_EQ(info.numContacts, -7);
            continue;
        }
        EXPECT_EQ(info.contacts[0].normal, c.normal);
        EXPECT_TRUE(Near(info.contacts[0].pointA, c.normal, 1e-6f));
        EXPECT_NEAR(Depth(info.contacts[0], a, b), 2.0f - c.centreB.Length(), 1e-5f);
    }
}

TEST(BoxSphereIntersect, ContactsInEitherOrder)
{
    Fixture f;
    struct Case { const char* name; Vector sphere; Vector normal; float depth; };
    const Case kCases[] = {
        {"above top face", {0, 2, 0}, {0, 1, 0}, 0.0f},
        {"sunk 0.25", {0.5f, 1.75f, 0}, {0, 1, 0}, 0.25f},
        {"edge", {1.5f, 1.5f, 0}, {0.70710677f, 0.70710677f, 0}, 1.0f - 0.70710677f},
        {"centre", {0, 0, 0}, {0, 0, 1}, 2.0f},          // ties pick +Z
        {"near -Y face", {0, -0.9f, 0.5f}, {0, -1, 0}, 1.1f},
    };
    for (const Case& c : kCases)
    {
        Shape* box = f.Box(Vector(1, 1, 1), At(0, 0, 0));
        Shape* sphere = f.Sphere(1.0f, At(c.sphere.x, c.sphere.y, c.sphere.z));
        ShapeIntersectInfo info;
        ASSERT_TRUE(RunPair(gBoxSphereIntersect, info, box, sphere)) << c.name;
        EXPECT_TRUE(Near(info.contacts[0].normal, c.normal, 1e-5f)) << c.name;
        EXPECT_NEAR(Depth(info.contacts[0], box, sphere), c.depth, 1e-5f) << c.name;
        ShapeIntersectInfo swapped;
        ASSERT_TRUE(RunPair(gBoxSphereIntersect, swapped, sphere, box)) << c.name;
        EXPECT_TRUE(Near(swapped.contacts[0].normal, -c.normal, 1e-5f)) << c.name;
        EXPECT_NEAR(Depth(swapped.contacts[0], sphere, box), c.depth, 1e-5f) << c.name;
    }
    Shape* box = f.Box(Vector(1, 1, 1), At(0, 0, 0));
    Shape* far = f.Sphere(1.0f, At(0, 2.01f, 0));
    ShapeIntersectInfo info;
    EXPECT_FALSE(RunPair(gBoxSphereIntersect, info, box, far));
}

TEST(BoxSphereIntersect, CentreInsideLeavesThroughTheNearestOfAllSixFaces)
{
    // A box of three different half sizes, turned about Y, with a sphere centre 0.1 inside each
    // face in turn: the normal is that face's outward axis and the depth 0.1 plus the radius.
    Fixture f;
    const Matrix pose = Rotated(0.5f, Vector(3, 1, -2));
    const Vector half(1, 2, 3);
    struct Case { Vector local; Vector normal; };
    const Case kCases[] = {
        {{0.9f, 0, 0}, {1, 0, 0}},  {{-0.9f, 0, 0}, {-1, 0, 0}}, {{0, 1.9f, 0}, {0, 1, 0}},
        {{0, -1.9f, 0}, {0, -1, 0}}, {{0, 0, 2.9f}, {0, 0, 1}},  {{0, 0, -2.9f}, {0, 0, -1}},
    };
    for (const Case& c : kCases)
    {
        Shape* box = f.Box(half, pose);
        const Vector at = pose.TransformPoint(c.local);
        Shape* sphere = f.Sphere(0.5f, At(at.x, at.y, at.z));
        const Vector outward = pose.TransformDirection(c.normal);
        ShapeIntersectInfo info;
        ASSERT_TRUE(RunPair(gBoxSphereIntersect, info, box, sphere));
        EXPECT_TRUE(Near(info.contacts[0].normal, outward, 1e-5f)) << c.normal.x << c.normal.y << c.normal.z;
        EXPECT_NEAR(Depth(info.contacts[0], box, sphere), 0.6f, 1e-5f);
        ShapeIntersectInfo swapped;
        ASSERT_TRUE(RunPair(gBoxSphereIntersect, swapped, sphere, box));
        EXPECT_TRUE(Near(swapped.contacts[0].normal, -outward, 1e-5f)) << c.normal.x << c.normal.y << c.normal.z;
        EXPECT_NEAR(Depth(swapped.contacts[0], sphere, box), 0.6f, 1e-5f);
    }
}

TEST(BoxBoxIntersect, FaceEdgeAndSeparatedCases)
{
    Fixture f;
    struct Case { const char* name; Vector halfA; Matrix poseB; Vector halfB; bool hit; int contacts; Vector normal; float depth; };
    const Case kCases[] = {
        {"stacked face to face", {1, 1, 1}, At(0, 2, 0), {1, 1, 1}, true, 4, {0, 1, 0}, 0.0f},
        {"small box resting", {5, 1, 5}, At(1, 1.45f, 1), {0.5f, 0.5f, 0.5f}, true, 4, {0, 1, 0}, 0.05f},
        {"rotated face larger than reference", {1, 1, 1}, Rotated(0.785398f, Vector(0, 1.9f, 0)), {1.2f, 1, 1.2f}, true, 8, {0, 1, 0}, 0.1f},
        {"separated", {1, 1, 1}, At(0, 2.001f, 0), {1, 1, 1}, false, 0, {}, 0.0f},
        {"beside on x", {1, 1, 1}, At(-1.95f, 0.5f, 0), {1, 1, 1}, true, 4, {-1, 0, 0}, 0.05f},
    };
    for (const Case& c : kCases)
    {
        Shape* a = f.Box(c.halfA, At(0, 0, 0));
        Shape* b = f.Box(c.halfB, c.poseB);
        ShapeIntersectInfo info;
        info.numContacts = -7;
        ASSERT_EQ(RunPair(gBoxBoxIntersect, info, a, b), c.hit) << c.name;
        if (!c.hit)
        {
            EXPECT_EQ(info.numContacts, -7) << c.name;
            continue;
        }
        ASSERT_EQ(info.numContacts, c.contacts) << c.name;
        for (int i = 0; i < info.numContacts; ++i)
        {
            EXPECT_TRUE(Near(info.contacts[i].normal, c.normal, 1e-5f)) << c.name;
            EXPECT_NEAR(Depth(info.contacts[i], a, b), c.depth, 1e-4f) << c.name;
        }
        ShapeIntersectInfo swapped;
        ASSERT_TRUE(RunPair(gBoxBoxIntersect, swapped, b, a)) << c.name;
        EXPECT_EQ(swapped.numContacts, c.contacts) << c.name;
        EXPECT_TRUE(Near(swapped.contacts[0].normal, -c.normal, 1e-5f)) << c.name;
    }
}

TEST(BoxBoxIntersect, CrossedEdgesGiveOneEdgeContact)
{
    Fixture f;
    // Two boxes rotated 45 degrees about different axes meeting edge to edge.
    Matrix pa;
    const float c = 0.70710677f;
    pa.X = Vector(c, c, 0);
    pa.Y = Vector(-c, c, 0);
    pa.Z = Vector(0, 0, 1);
    Matrix pb;
    pb.X = Vector(1, 0, 0);
    pb.Y = Vector(0, c, c);
    pb.Z = Vector(0, -c, c);
    pb.T = Vector(0, 2.0f * c * 2.0f - 0.1f, 0);
    Shape* a = f.Box(Vector(1, 1, 1), pa);
    Shape* b = f.Box(Vector(1, 1, 1), pb);
    ShapeIntersectInfo info;
    ASSERT_TRUE(RunPair(gBoxBoxIntersect, info, a, b));
    ASSERT_EQ(info.numContacts, 1);
    EXPECT_TRUE(Near(info.contacts[0].normal, Vector(0, 1, 0), 1e-4f));
    EXPECT_NEAR(Depth(info.contacts[0], a, b), 0.1f, 1e-4f);
}

TEST(BoxBoxIntersect, RectangleClippingAndAabbOverlap)
{
    const Vector quad[4] = {{-2, 0, -0.5f}, {2, 0, -0.5f}, {2, 0, 0.5f}, {-2, 0, 0.5f}};
    Vector out[8];
    int n = -1;
    RectangleConvexFaceClipping(out, n, quad, 4, Vector2{1, 1}, 0, 2);
    EXPECT_EQ(n, 4);
    for (int i = 0; i < n; ++i)
        EXPECT_LE(std::fabs(out[i].x), 1.0f);
    const Vector away[4] = {{3, 0, 3}, {4, 0, 3}, {4, 0, 4}, {3, 0, 4}};
    RectangleConvexFaceClipping(out, n, away, 4, Vector2{1, 1}, 0, 2);
    EXPECT_EQ(n, 0);
    const float nan = std::nanf("");
    const Vector bad[4] = {{nan, 0, 0}, {2, 0, nan}, {-2, 0, 2}, {nan, nan, nan}};
    RectangleConvexFaceClipping(out, n, bad, 4, Vector2{1, 1}, 0, 2);
    EXPECT_LE(n, 8);

    struct Case { Box a, b; bool overlap; };
    const Case kCases[] = {
        {{{0, 0, 0}, {1, 1, 1}}, {{1, 0, 0}, {2, 1, 1}}, true},   // sharing a face
        {{{0, 0, 0}, {1, 1, 1}}, {{1.001f, 0, 0}, {2, 1, 1}}, false},
        {{{0, 0, 0}, {1, 1, 1}}, {{0.5f, 0.5f, nan}, {2, 1, 1}}, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(BoxBoxIntersection(c.a, c.b), c.overlap);
}
