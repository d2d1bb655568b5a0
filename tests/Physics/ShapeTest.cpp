#include "PhysicsTestUtil.h"

#include "Collision/BroadPhaseManager.h"
#include "Collision/CollisionSystem.h"
#include "Collision/ConvexMeshResource.h"
#include "Collision/ConvexMeshShape.h"
#include "Collision/CylinderShape.h"
#include "Collision/TerrainShape.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Dyn;
using PhysicsTest::SystemScope;

TEST(Shape, SupportPointsPerKind)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    BoxShapeDesc box;
    box.halfSize = Vector(1, 1, 1);
    SphereShapeDesc sphere;
    sphere.radius = 2.0f;
    CylinderShapeDesc cyl;
    cyl.halfHeight = 1.5f;
    cyl.radius = 0.5f;
    BodyDesc desc;
    desc.shapes = {&box, &sphere, &cyl};
    Body* b = scene->CreateBody(&desc);
    // The list holds the shapes in reverse order of creation.
    ASSERT_EQ(b->GetShape()->type, eCylinderShape);
    ASSERT_EQ(b->GetShape()->next->type, eSphereShape);
    ASSERT_EQ(b->GetShape()->next->next->type, eBoxShape);
    Shape* c = b->GetShape();
    Shape* s = c->next;
    Shape* x = s->next;
    const Matrix id;

    struct Case { Shape* shape; VectorD dir; VectorD expected; };
    const Case kCases[] = {
        {x, {1, 0, 0}, {1, -1, -1}},   // zero components pick the negative half extent
        {x, {-1, 1, 1}, {-1, 1, 1}},
        {s, {0, 0, 1}, {0, 0, 2}},
        {s, {0, 2, 0}, {0, 4, 0}},     // not normalised: callers pass unit directions
        {c, {0, 1, 0}, {0, 1.5, 0}},   // along the axis: centre of the cap
        {c, {0, -1, 0}, {0, -1.5, 0}},
        {c, {1, 0, 0}, {0.5, -1.5, 0}},
    };
    for (const Case& k : kCases)
    {
        VectorD out;
        k.shape->GetSupportPointD(out, k.dir, k.shape->WorldMatrix(id));
        EXPECT_NEAR(out.x, k.expected.x, 1e-6) << k.shape->type;
        EXPECT_NEAR(out.y, k.expected.y, 1e-6) << k.shape->type;
        EXPECT_NEAR(out.z, k.expected.z, 1e-6) << k.shape->type;
        Vector outF;
        k.shape->GetSupportPoint(outF, k.dir.ToFloat(), k.shape->WorldMatrix(id));
        EXPECT_TRUE(PhysicsTest::Near(outF, k.expected.ToFloat(), 1e-5f)) << k.shape->type;
    }
    // The body's box spans its shapes with the 0.02 margin.
    Vector mn, mx;
    b->GetBounding(mn, mx);
    EXPECT_TRUE(PhysicsTest::Near(mn, Vector(-2.02f, -2.02f, -2.02f), 1e-6f));
    EXPECT_TRUE(PhysicsTest::Near(mx, Vector(2.02f, 2.02f, 2.02f), 1e-6f));
}

TEST(Shape, CylinderAxisBuildsAnOrthonormalPose)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    const Vector axes[] = {{0, 2, 0}, {1, 1, 0}, {0, 0, 3}, {0, 0, 0}, {1, 2, 3}};
    for (const Vector& a : axes)
    {
        CylinderShapeDesc cyl;
        cyl.axis = a;
        BodyDesc desc;
        desc.shapes = {&cyl};
        const Matrix& p = scene->CreateBody(&desc)->GetShape()->position;
        EXPECT_NEAR(p.X.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(p.Y.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(p.X.Dot(p.Y), 0.0f, 1e-5f);
        EXPECT_TRUE(PhysicsTest::Near(p.Z, p.X.Cross(p.Y), 1e-6f));
    }
}

TEST(Shape, MaskChangesEraseTheBodysManifolds)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(5, 0.5f, 5), true);
    Body* box = PhysicsTest::AddBox(scene, Vector(0, 0.49f, 0), Vector(0.5f, 0.5f, 0.5f), false);
    scene->Simulate(0.05f);
    ASSERT_FALSE(box->GetContacts().empty());
    box->GetShape()->SetOwnerGroupFlag(4);
    EXPECT_EQ(box->GetShape()->ownerGroup, 5);
    EXPECT_TRUE(box->GetContacts().empty());
    scene->Simulate(0.05f);
    ASSERT_FALSE(box->GetContacts().empty());
    box->GetShape()->ClearCollisionMaskFlag(8);  // bits not set: mask unchanged, manifolds still erased
    EXPECT_EQ(box->GetShape()->collisionMask, 1);
    EXPECT_TRUE(box->GetContacts().empty());
}

TEST(Shape, TerrainBoundsAndSetTranslation)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    const uint16_t holes[4] = {65535, 65535, 65535, 65535};
    TerrainShapeDesc t;
    t.sizeX = t.sizeZ = 2;
    t.spacingX = 9.375f;
    t.spacingZ = 9.375f;
    t.heights = holes;
    t.heightFormat = 1;
    BodyDesc desc;
    desc.flags = eBodyStatic;
    desc.shapes = {&t};
    const Shape* ts = scene->CreateBody(&desc)->GetShape();
    EXPECT_EQ(ts->bounding.min.y, -1000.0f);
    EXPECT_EQ(ts->bounding.max.y, -1000.0f);
    EXPECT_EQ(ts->bounding.max.x, 9.375f);

    Body* b = PhysicsTest::AddBox(scene, Vector(), Vector(1, 1, 1), false);
    const Box before = b->GetShape()->bounding;
    b->GetShape()->SetTranslation(Vector(0, 3, 0));
    EXPECT_FLOAT_EQ(b->GetShape()->bounding.min.y, before.min.y + 3.0f);
    Vector mn, mx;
    b->GetBounding(mn, mx);
    EXPECT_FLOAT_EQ(mx.y, before.max.y + 3.0f);
}

TEST(Shape, UnknownKindsCreateNothingButStillRegisterTheBody)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    ShapeDesc none;
    none.type = ShapeType(3);
    ShapeDesc bad;
    bad.type = ShapeType(17);
    BodyDesc desc;
    desc.shapes = {&none, &bad};
    Body* b = scene->CreateBody(&desc);
    EXPECT_EQ(b->GetShape(), nullptr);
    EXPECT_TRUE(b->IsCollider());
    Vector mn, mx;
    b->GetBounding(mn, mx);
    EXPECT_EQ(mn, Vector());
    EXPECT_EQ(mx, Vector());
    BodyDesc bare;
    Body* plain = scene->CreateBody(&bare);
    EXPECT_FALSE(plain->IsCollider());
    EXPECT_EQ(plain->GetBroadPhaseObject(), nullptr);
}

TEST(Shape, ConvexMeshShapesComeFromThePoolAndQueryTheirHull)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    const Vector pts[] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    ConvexMeshResource res(8, pts);
    ConvexMeshResource empty;
    std::vector<Body*> bodies;
    for (int i = 0; i < 300; ++i)
    {
        ConvexMeshShapeDesc d;
        d.resource = (i % 2) ? &res : &empty;
        d.position = PhysicsTest::At(0, 2, 0);
        BodyDesc desc;
        desc.position = PhysicsTest::At(float(i) * 3.0f, 0, 0);
        desc.shapes = {&d};
        bodies.push_back(scene->CreateBody(&desc));
    }
    Vector out;
    bodies[1]->GetShape()->GetSupportPoint(out, Vector(0, 1, 0), bodies[1]->GetShape()->WorldMatrix(Matrix()));
    EXPECT_EQ(out.y, 3.0f);
    // A shape over an empty hull answers its own origin instead of reading a vertex.
    bodies[0]->GetShape()->GetSupportPoint(out, Vector(0, 1, 0), bodies[0]->GetShape()->WorldMatrix(Matrix()));
    EXPECT_EQ(out, Vector(0, 2, 0));
    for (Body* b : bodies)
        scene->ReleaseBody(b);
    scene->Simulate(0.05f);
    EXPECT_EQ(scene->GetDynamicBodies().Count(), 0);
}
