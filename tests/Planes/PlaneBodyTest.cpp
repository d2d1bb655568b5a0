// The plane's physics body: a box per model collider, following the plane's pose each tick, and
// the shared contact callback by which two planes meeting in flight destroy each other.
#include "MConvex.h"
#include "MGameObject.h"
#include "MPlaneFighter.h"
#include "PlaneGlobals.h"
#include "PlanesTestSupport.h"

#include "Collision/Shape.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

struct PlaneBodyTest : PlanesTest::PlaneFixture
{
    void SetUp() override
    {
        PlaneFixture::SetUp();
        const Dyn::SceneDesc desc;
        physics = std::make_unique<Dyn::Scene>(&desc);
    }
    void TearDown() override
    {
        for (MPlane* p : planes)
            p->ReleaseBody();
        physics.reset();
        PlaneGlobals::ResetInstance();
        PlaneFixture::TearDown();
    }
    // A flying plane whose model holds `colliders` boxes of half size 2 around (0, 0, z).
    MPlane* Plane(int colliders, const Orn::cVector3& at)
    {
        MPlane* p = NewPlane<MPlaneFighterClass>();
        for (int i = 0; i < colliders; ++i)
        {
            auto* box = new MConvexObject;
            box->m_BoundingCenter = Orn::cVector3{0.0f, 0.0f, static_cast<float>(i)};
            box->m_HalfExtents = Orn::cVector3{2.0f, 2.0f, 2.0f};
            models.back()->AddResource(box);
        }
        p->Init();
        p->StartInState(MPlane::PLANE_FLYING);
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, at);
        p->SetLocal(m);
        p->CreateBody(physics.get());
        return p;
    }
    static int Shapes(const Dyn::Body* body)
    {
        int n = 0;
        for (const Dyn::Shape* s = body->GetShape(); s != nullptr; s = s->next)
            ++n;
        return n;
    }
    std::unique_ptr<Dyn::Scene> physics;
};

TEST_F(PlaneBodyTest, OneBoxPerColliderUpToTwentyAndNoneWithoutColliders)
{
    struct Case
    {
        int colliders;
        int shapes;
    };
    const Case kCases[] = {{0, -1}, {1, 1}, {3, 3}, {20, 20}, {25, 20}};
    float x = 0.0f;
    for (const Case& c : kCases)
    {
        MPlane* p = Plane(c.colliders, {x, 100.0f, 0.0f});
        x += 1000.0f;
        if (c.shapes < 0)
        {
            EXPECT_EQ(p->m_Body, nullptr) << c.colliders;
            continue;
        }
        ASSERT_NE(p->m_Body, nullptr) << c.colliders;
        EXPECT_EQ(Shapes(p->m_Body), c.shapes) << c.colliders;
        EXPECT_EQ(p->m_Body->GetUserData(), p);
        EXPECT_EQ(p->m_Body->GetShape()->GetOwnerGroup(), 0x8000);
        EXPECT_EQ(p->m_Body->GetShape()->GetCollisionMask(), 0x8000);
    }
}

TEST_F(PlaneBodyTest, TheBodyFollowsThePlaneEveryTick)
{
    MPlane* p = Plane(1, {0.0f, 200.0f, 0.0f});
    ASSERT_NE(p->m_Body, nullptr);
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, {50.0f, 210.0f, 70.0f});
    p->SetLocal(m);
    // Placed elsewhere between ticks, the body stays where the last tick left it.
    EXPECT_FLOAT_EQ(p->m_Body->GetTranslation().z, 0.0f);
    p->MoveCalcMovement(0.05f);
    const Orn::cVector3 at = p->ValidateWorld().GetTranslation();
    const Dyn::Vector body = p->m_Body->GetTranslation();
    EXPECT_NEAR(at.z, 70.0f, 10.0f);
    EXPECT_FLOAT_EQ(body.x, at.x);
    EXPECT_FLOAT_EQ(body.y, at.y);
    EXPECT_FLOAT_EQ(body.z, at.z);
}

TEST_F(PlaneBodyTest, PlanesMeetingInFlightAreEachDestroyedOnceByTheirOwnReport)
{
    struct Case
    {
        MPlane::PlaneStates second;
        bool destroyed;
    };
    const Case kCases[] = {{MPlane::PLANE_FLYING, true}, {MPlane::PLANE_RUNWAY, false}};
    float x = 0.0f;
    for (const Case& c : kCases)
    {
        MPlane* a = Plane(1, {x, 300.0f, 0.0f});
        MPlane* b = Plane(1, {x + 1.0f, 300.0f, 0.0f});
        x += 1000.0f;
        b->StartInState(c.second);
        for (int i = 0; i < 3; ++i)
            physics->Simulate(0.05f);
        for (MPlane* p : {a, b})
        {
            EXPECT_EQ(p->m_FatallyHit, c.destroyed) << c.second;
            EXPECT_EQ(p->GetHP() <= 0.0f, c.destroyed) << c.second;
        }
    }
}

} // namespace
