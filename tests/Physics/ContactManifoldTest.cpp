#include "PhysicsTestUtil.h"

#include "Collision/CollisionSystem.h"
#include "Collision/ContactInformationManager.h"

#include <gtest/gtest.h>

using namespace Dyn;
using PhysicsTest::SystemScope;

namespace {

struct Pair
{
    SystemScope sys{1};
    Scene* scene = sys.NewScene();
    Body* a = PhysicsTest::AddBox(scene, Vector(0, 0, 0), Vector(1, 1, 1), false);
    Body* b = PhysicsTest::AddBox(scene, Vector(0, 10, 0), Vector(1, 1, 1), false);
    ContactInformationManager* cm = scene->GetCollisionSystem()->GetContactManager();
    ContactInformation* m = cm->GetManifold(a, b);
};

Contact Make(const Vector& pa, const Vector& pb, const Vector& n = Vector(0, 1, 0))
{
    return Contact{pa, pb, n};
}

} // namespace

TEST(ContactInformation, RejectsNormalsOffUnitLength)
{
    struct Case { float lengthSq; bool accepted; };
    const Case kCases[] = {{1.06f, false}, {0.96f, true}, {1.0f, true}, {0.0f, false}, {std::nanf(""), false}};
    for (const Case& c : kCases)
    {
        Pair p;
        p.m->AddContact(Make(Vector(), Vector(), Vector(0, std::sqrt(c.lengthSq), 0)));
        EXPECT_EQ(p.m->count, c.accepted ? 1 : 0) << c.lengthSq;
    }
}

TEST(ContactInformation, MatchingContactKeepsItsImpulses)
{
    Pair p;
    for (int i = 0; i < 3; ++i)
        p.m->AddContact(Make(Vector(float(i), 0, 0), Vector(float(i), -10, 0)));
    ASSERT_EQ(p.m->count, 3);
    p.m->contacts[2].normalImpulse = 7.0f;
    p.m->AddContact(Make(Vector(2.04f, 0, 0), Vector(50, 50, 50)));  // near on A only
    EXPECT_EQ(p.m->count, 3);
    EXPECT_EQ(p.m->contacts[2].normalImpulse, 7.0f);
    EXPECT_EQ(p.m->contacts[2].pointB, Vector(50, 50, 50));
    // Removing contact 1 of 3 moves contact 2 into its slot.
    p.m->RemoveContact(1);
    EXPECT_EQ(p.m->count, 2);
    EXPECT_EQ(p.m->contacts[1].normalImpulse, 7.0f);
}

TEST(ContactInformation, FifthContactReplacesTheSlotKeepingTheLargestArea)
{
    struct Case { Vector pts[4]; int replaced; };
    const Case kCases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 2},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 3},
    };
    for (const Case& c : kCases)
    {
        Pair p;
        for (const Vector& v : c.pts)
            p.m->AddContact(Make(v, v + Vector(0, -10, 0)));
        ASSERT_EQ(p.m->count, 4);
        p.m->AddContact(Make(Vector(0.5f, 0.5f, 0), Vector(0.5f, -9.5f, 0)));
        EXPECT_EQ(p.m->contacts[c.replaced].pointA, Vector(0.5f, 0.5f, 0)) << c.replaced;
    }
}

TEST(ContactInformation, UpdateDropsSeparatedAndDriftedContacts)
{
    struct Case { Vector offsetB; bool kept; };
    const Case kCases[] = {
        {{0, 0.021f, 0}, false},  // separation -0.021
        {{0, 0.019f, 0}, true},
        {{0.05f, 0, 0}, false},   // tangential drift of exactly 0.05
        {{0.049f, 0, 0}, true},
    };
    for (const Case& c : kCases)
    {
        Pair p;
        // Body B sits 10 above A: the point on B is 10 below its origin.
        p.m->AddContact(Make(Vector(0, 1, 0), Vector(0, -9, 0)));
        Matrix moved = p.b->GetPosition();
        moved.T += c.offsetB;
        p.b->SetPosition(moved);
        p.m->Update();
        EXPECT_EQ(p.m->count, c.kept ? 1 : 0) << c.offsetB.x << "," << c.offsetB.y;
    }
}

TEST(ContactInformationManager, EmptyManifoldsAreErasedButSleepingPairsKept)
{
    Pair p;
    p.m->AddContact(Make(Vector(0, 1, 0), Vector(0, -9, 0)));
    p.a->SetToSleeping();
    p.b->SetToSleeping();
    Matrix far = p.b->GetPosition();
    far.T.y += 5.0f;
    p.b->SetPosition(far);
    p.cm->Update();
    EXPECT_EQ(p.cm->GetManifoldNum(), 1);
    EXPECT_EQ(p.m->count, 1);
    p.b->SetToActive();
    p.cm->Update();
    EXPECT_EQ(p.cm->GetManifoldNum(), 0);
    EXPECT_TRUE(p.a->GetContacts().empty());
    EXPECT_TRUE(p.b->GetContacts().empty());
}

TEST(InteractionGroupManager, IslandsAndWaking)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(20, 0.5f, 20), true);
    Body* apart1 = PhysicsTest::AddBox(scene, Vector(-5, 0.49f, 0), Vector(0.5f, 0.5f, 0.5f), false);
    Body* apart2 = PhysicsTest::AddBox(scene, Vector(5, 0.49f, 0), Vector(0.5f, 0.5f, 0.5f), false);
    Body* low = PhysicsTest::AddBox(scene, Vector(0, 0.49f, 0), Vector(0.5f, 0.5f, 0.5f), false);
    Body* high = PhysicsTest::AddBox(scene, Vector(0, 1.48f, 0), Vector(0.5f, 0.5f, 0.5f), false);
    scene->Simulate(0.05f);
    scene->GetCollisionSystem()->Collide();
    InteractionGroupManager& gm = scene->GetGroupManager();
    gm.CreateGroups();
    // Two lone boxes and one stack: three islands, the stack's with two manifolds.
    ASSERT_EQ(gm.GetGroupCount(), 3);
    int sizes[3] = {gm.GetGroup(0).GetManifoldNum(), gm.GetGroup(1).GetManifoldNum(), gm.GetGroup(2).GetManifoldNum()};
    std::sort(std::begin(sizes), std::end(sizes));
    EXPECT_EQ(sizes[0], 1);
    EXPECT_EQ(sizes[1], 1);
    EXPECT_EQ(sizes[2], 2);
    gm.SleepGroups();
    EXPECT_EQ(gm.GetGroupCount(), 0);

    // Inactive bodies start no island; a moving one reaching them wakes them.
    for (Body* b : {apart1, apart2, low, high})
        b->SetToInactive();
    gm.CreateGroups();
    EXPECT_EQ(gm.GetGroupCount(), 0);
    high->SetToActive();
    low->SetToInactive();
    gm.CreateGroups();
    ASSERT_EQ(gm.GetGroupCount(), 1);
    EXPECT_EQ(gm.GetGroup(0).GetManifoldNum(), 2);
    EXPECT_TRUE(low->IsMoving());
    EXPECT_FALSE(apart1->IsMoving());
    gm.SleepGroups();
    EXPECT_FALSE(low->IsSleeping());
}
