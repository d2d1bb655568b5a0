#include "PhysicsTestUtil.h"

#include "Collision/CollisionSystem.h"
#include "Collision/ConvexMeshResource.h"
#include "Collision/ConvexMeshShape.h"
#include "Collision/CylinderShape.h"
#include "Collision/RayIntersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using namespace Dyn;
using PhysicsTest::Near;
using PhysicsTest::SystemScope;

namespace {

struct Case
{
    const char* name;
    Vector p0, p1;
    bool hit;
    Vector point, normal;
};

void RunCases(const RayIntersection& ray, Shape* shape, const Case* cases, size_t n, float tol)
{
    for (size_t i = 0; i < n; ++i)
    {
        const Case& c = cases[i];
        RayIntersectionInfo info;
        info.point = Vector(-99, -99, -99);
        ASSERT_EQ(ray.TestSegmentIntersection(info, shape, c.p0, c.p1), c.hit) << c.name;
        if (!c.hit)
        {
            EXPECT_EQ(info.point, Vector(-99, -99, -99)) << c.name;
            continue;
        }
        EXPECT_TRUE(Near(info.point, c.point, tol)) << c.name << " " << info.point.x << "," << info.point.y << "," << info.point.z;
        EXPECT_TRUE(Near(info.normal, c.normal, tol)) << c.name << " " << info.normal.x << "," << info.normal.y << "," << info.normal.z;
    }
}

} // namespace

TEST(SphereRayIntersection, SegmentCases)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    Shape* s = PhysicsTest::AddSphere(scene, Vector(0, 5, 0), 1.0f, false)->GetShape();
    const Case kCases[] = {
        {"hit from above", {0, 10, 0}, {0, 0, 0}, true, {0, 6, 0}, {0, 1, 0}},
        {"ends before", {0, 10, 0}, {0, 6.5f, 0}, false, {}, {}},
        {"starts inside", {0, 5.5f, 0}, {3, 5.5f, 0}, true, {0, 5.5f, 0}, {1, 0, 0}},
        {"behind p0", {0, 3, 0}, {0, 0, 0}, false, {}, {}},
        {"zero length", {0, 8, 0}, {0, 8, 0}, false, {}, {}},
        {"miss beside", {2, 10, 0}, {2, 0, 0}, false, {}, {}},
    };
    RunCases(gSphereRayIntersection, s, kCases, std::size(kCases), 1e-5f);
}

TEST(BoxRayIntersection, SegmentCases)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    Shape* b = PhysicsTest::AddBox(scene, Vector(0, 0, 0), Vector(1, 2, 1), false)->GetShape();
    const Case kCases[] = {
        {"+x face", {5, 0.5f, 0}, {0, 0.5f, 0}, true, {1, 0.5f, 0}, {1, 0, 0}},
        {"-y face", {0, -5, 0.5f}, {0, 0, 0.5f}, true, {0, -2, 0.5f}, {0, -1, 0}},
        {"parallel outside slab", {5, 3, 0}, {-5, 3, 0}, false, {}, {}},
        {"parallel inside slab", {5, 1.5f, 0.5f}, {-5, 1.5f, 0.5f}, true, {1, 1.5f, 0.5f}, {1, 0, 0}},
        {"starts inside", {-0.5f, 0, 0}, {0.5f, 0, 0}, true, {-0.5f, 0, 0}, {-1, 0, 0}},
        {"stops short", {5, 0, 0}, {1.5f, 0, 0}, false, {}, {}},
    };
    RunCases(gBoxRayIntersection, b, kCases, std::size(kCases), 1e-5f);
}

TEST(ConvexRayIntersection, SegmentCasesOnCylinderAndHull)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    CylinderShapeDesc cd;
    cd.halfHeight = 1.0f;
    cd.radius = 1.0f;
    BodyDesc desc;
    desc.position = PhysicsTest::At(0, 0, 0);
    desc.shapes = {&cd};
    Shape* cyl = scene->CreateBody(&desc)->GetShape();
    const Case kCyl[] = {
        {"top cap", {0.2f, 5, 0.1f}, {0.2f, -5, 0.1f}, true, {0.2f, 1, 0.1f}, {0, 1, 0}},
        {"side", {5, 0, 0}, {-5, 0, 0}, true, {1, 0, 0}, {1, 0, 0}},
        {"starts inside", {0, 0, 0}, {0, 5, 0}, true, {0, 0, 0}, {0, 0, 0}},
        {"points away", {3, 0, 0}, {6, 0, 0}, false, {}, {}},
        {"stops short", {5, 0, 0}, {2, 0, 0}, false, {}, {}},
    };
    RunCases(gConvexRayIntersection, cyl, kCyl, std::size(kCyl), 1e-3f);

    const Vector pts[] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    ConvexMeshResource res(8, pts);
    ConvexMeshShapeDesc md;
    md.resource = &res;
    BodyDesc mdesc;
    mdesc.position = PhysicsTest::At(10, 0, 0);
    mdesc.shapes = {&md};
    Shape* hull = scene->CreateBody(&mdesc)->GetShape();
    const Case kHull[] = {
        {"-x face", {0, 0.3f, 0.2f}, {20, 0.3f, 0.2f}, true, {9, 0.3f, 0.2f}, {-1, 0, 0}},
        {"miss above", {0, 3, 0}, {20, 3, 0}, false, {}, {}},
    };
    RunCases(gConvexRayIntersection, hull, kHull, std::size(kHull), 1e-3f);
    // The collision system picks the test by kind.
    const CollisionSystem* cs = scene->GetCollisionSystem();
    EXPECT_EQ(cs->GetRayIntersection(eCylinderShape), &gConvexRayIntersection);
    EXPECT_EQ(cs->GetRayIntersection(eTerrainShape), nullptr);
}

TEST(ConvexRayIntersection, NonFiniteInputEndsAndThreadsShareTheInstance)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    CylinderShapeDesc cd;
    BodyDesc desc;
    desc.shapes = {&cd};
    Shape* cyl = scene->CreateBody(&desc)->GetShape();
    const float nan = std::nanf("");
    RayIntersectionInfo info;
    EXPECT_FALSE(gConvexRayIntersection.TestSegmentIntersection(info, cyl, Vector(nan, 0, 0), Vector(0, 0, 0)));
    EXPECT_FALSE(gConvexRayIntersection.TestSegmentIntersection(info, cyl, Vector(5, 0, 0), Vector(INFINITY, 0, 0)));

    // State lives per call: concurrent casts on the one instance all get their own answer.
    std::vector<std::thread> threads;
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
            {
                RayIntersectionInfo r;
                const float z = float(t) * 0.05f;
                if (gConvexRayIntersection.TestSegmentIntersection(r, cyl, Vector(5, 0, z), Vector(-5, 0, z))
                    && std::fabs(r.point.x - std::sqrt(0.25f - z * z)) < 1e-3f)
                    ++ok[size_t(t)];
            }
        });
    for (std::thread& th : threads)
        th.join();
    for (int v : ok)
        EXPECT_EQ(v, 200);
}
