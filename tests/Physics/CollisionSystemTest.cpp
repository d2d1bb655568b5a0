#include "PhysicsTestUtil.h"

#include "Collision/BoxBoxIntersect.h"
#include "Collision/CollisionSystem.h"
#include "Collision/ContactInformationManager.h"
#include "Collision/GeneralConvexIntersect.h"
#include "Collision/TerrainIntersect.h"
#include "Physics/PerfAnalyzer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Dyn;
using PhysicsTest::SystemScope;

TEST(CollisionSystem, PairMaterialsAndMasks)
{
    struct Case { float fA, fB, rA, rB; int groupA, maskA, groupB, maskB; bool tested; float friction, restitution; };
    const Case kCases[] = {
        {-0.3f, 0.8f, 0.2f, 0.6f, 1, 1, 1, 1, true, 0.3f, 0.4f},
        {0.5f, 0.8f, 0.0f, 0.0f, 1, 1, 1, 1, true, 0.4f, 0.0f},
        {0.5f, -0.7f, 1.0f, 0.0f, 1, 1, 1, 1, true, 0.7f, 0.5f},
        {0.5f, 0.5f, 0.0f, 0.0f, 1, 0, 2, 1, true, 0.25f, 0.0f},   // A's group meets B's mask
        {0.5f, 0.5f, 0.0f, 0.0f, 1, 0, 2, 2, false, 0.0f, 0.0f},  // neither direction matches
    };
    for (const Case& c : kCases)
    {
        SystemScope sys(1);
        Scene* scene = sys.NewScene();
        Body* a = PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(5, 0.5f, 5), true);
        Body* b = PhysicsTest::AddBox(scene, Vector(0, 0.45f, 0), Vector(0.5f, 0.5f, 0.5f), false);
        Shape* sa = a->GetShape();
        Shape* sb = b->GetShape();
        sa->friction = c.fA;
        sb->friction = c.fB;
        sa->restitution = c.rA;
        sb->restitution = c.rB;
        sa->ownerGroup = c.groupA;
        sa->collisionMask = c.maskA;
        sb->ownerGroup = c.groupB;
        sb->collisionMask = c.maskB;
        scene->Simulate(0.05f);
        ASSERT_EQ(b->GetContacts().size(), c.tested ? 1u : 0u) << c.fA << " " << c.fB;
        if (!c.tested)
            continue;
        // At most one negative friction per case, so the pair's order does not matter.
        const ContactInformation* m = b->GetContacts()[0];
        EXPECT_FLOAT_EQ(m->friction, c.friction);
        EXPECT_FLOAT_EQ(m->restitution, c.restitution);
    }
}

TEST(CollisionSystem, DispatchTableByShapeKinds)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    const CollisionSystem* cs = scene->GetCollisionSystem();
    EXPECT_EQ(cs->GetIntersect(eBoxShape, eBoxShape), &gBoxBoxIntersect);
    EXPECT_EQ(cs->GetIntersect(eCylinderShape, eSphereShape), &gGJKIntersect);
    EXPECT_EQ(cs->GetIntersect(eTerrainShape, eConvexMeshShape), &gTerrainConvexMeshIntersect);
    EXPECT_EQ(cs->GetIntersect(eConvexMeshShape, eTerrainShape), &gTerrainConvexMeshIntersect);
    for (int k : {0, 1, 2, 3, 5})
    {
        EXPECT_EQ(cs->GetIntersect(k, eTerrainShape), nullptr) << k;
        EXPECT_EQ(cs->GetIntersect(3, k), nullptr) << k;
    }
    EXPECT_EQ(cs->GetIntersect(-1, 9), nullptr);
}

TEST(PerfAnalyzer, KindsKeepTheirFirstParentAndWorkerMetersAreSkipped)
{
    SystemScope sys(1);
    PerfAnalyzer* a = sys.system->GetAnalyzer();
    {
        PerfMeter outer("Collide", ePerfCollide);
        PerfMeter inner("BroadPhase", ePerfBroadPhase);
    }
    {
        PerfMeter other("Solve", ePerfSolve);
        PerfMeter again("BroadPhase", ePerfBroadPhase);
        EXPECT_EQ(a->current, a->GetElement(ePerfBroadPhase));
    }
    EXPECT_EQ(a->GetRoot()->children.size(), 2u);
    EXPECT_EQ(a->GetElement(ePerfCollide)->children.size(), 1u);
    EXPECT_TRUE(a->GetElement(ePerfSolve)->children.empty());
    EXPECT_EQ(a->GetElement(ePerfBroadPhase)->calls, 2u);
    EXPECT_EQ(a->current, a->GetRoot());
    std::thread worker([] { PerfMeter m("SolverPreStep", ePerfSolverPreStep); });
    worker.join();
    EXPECT_EQ(a->GetElement(ePerfSolverPreStep), nullptr);
}
