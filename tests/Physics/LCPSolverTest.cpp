#include "PhysicsTestUtil.h"

#include "Collision/CollisionSystem.h"
#include "Collision/ContactInformationManager.h"
#include "Collision/InteractionGroupManager.h"
#include "Physics/LCPSolver.h"
#include "Physics/LCPSolver2.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Dyn;
using PhysicsTest::SystemScope;

namespace {

// A dynamic body resting on a static one through one contact, solved as its own island.
struct OneContact
{
    SystemScope sys{1};
    Scene* scene;
    Body* floor;
    Body* box;
    ContactInformation* m;
    InteractionGroup group;

    explicit OneContact(const SceneDesc& sd = SceneDesc())
    {
        scene = sys.NewScene(sd);
        BodyDesc f;
        f.flags = eBodyStatic;
        floor = scene->CreateBody(&f);
        BodyDesc b;
        b.position = PhysicsTest::At(0, 1, 0);
        box = scene->CreateBody(&b);
        ContactInformationManager* cm = scene->GetCollisionSystem()->GetContactManager();
        m = cm->GetManifold(floor, box);  // the floor was made first: it is body A
        group.AddManifold(m);
        scene->PredictBodyPositions(0.0f);  // world inverse inertia
        ++scene->stepStamp;                 // as Simulate does before solving
    }
    // Contact at the box's origin; the normal points from the floor (A) up to the box (B).
    void Touch(float separation, float restitution)
    {
        Contact c;
        c.normal = Vector(0, 1, 0);
        c.pointA = Vector(0, 1.0f + separation, 0);
        c.pointB = Vector();
        m->AddContact(c);
        m->restitution = restitution;
        m->friction = 0.5f;
    }
};

} // namespace

TEST(LCPSolver, RestitutionAndCorrectionTargets)
{
    struct Case { float approach; float restitution; float separation; float bounce; float bias; };
    const Case kCases[] = {
        {0.0f, 0.5f, 0.0f, 0.0f, 0.0f},     // resting: no bounce
        {2.0f, 0.5f, 0.0f, 0.95f, 0.0f},    // b = -2 * 0.5 + 0.05
        {1.0f, 0.04f, 0.0f, 0.0f, 0.0f},    // b = 0.01: no bounce
        {0.0f, 0.0f, -0.01f, 0.0f, 0.0f},   // gap: no correction
        {1.0f, 0.0f, -0.01f, -0.2f, 0.0f},  // a 1 cm gap may close in the step, no more
        {0.1f, 0.0f, -0.01f, -0.1f, 0.0f},  // slower than that: untouched
        {2.0f, 0.5f, -0.01f, 0.95f, 0.0f},  // reaches the contact within the step: bounces
        {0.15f, 0.9f, -0.01f, -0.15f, 0.0f},  // would bounce, but stays clear this step
        {0.0f, 0.0f, 0.8f, 0.0f, 1.0f},     // depth capped at 0.5: 0.5 * 0.1 / 0.05
    };
    for (const Case& c : kCases)
    {
        OneContact f;
        f.Touch(c.separation, c.restitution);
        f.box->GetDynamics()->velocity = Vector(0, -c.approach, 0);
        LCPSolver solver(f.scene);
        solver.PreStep(f.group, 0.05f);
        ASSERT_EQ(solver.NormalRows().size(), 1u);
        EXPECT_NEAR(solver.NormalRows()[0].bias, c.bias, 1e-5f);
        solver.SolveConstraints(0.05f);
        EXPECT_NEAR(f.box->GetVelocity().y, c.bounce, 1e-4f) << c.approach << " " << c.restitution;
        EXPECT_GE(f.m->contacts[0].normalImpulse, 0.0f);
    }
}

TEST(LCPSolver, FrictionDirectionAndZeroIterations)
{
    // Slow sliding uses the fixed perpendicular of the normal.
    struct Case { Vector n; Vector p; };
    const Case kCases[] = {{{0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}}};
    for (const Case& c : kCases)
    {
        OneContact f;
        Contact k;
        k.normal = c.n;
        f.m->AddContact(k);
        LCPSolver solver(f.scene);
        solver.PreStep(f.group, 0.05f);
        const Vector t = solver.FrictionRows()[0].dir;
        EXPECT_TRUE(PhysicsTest::Near(t, c.p, 1e-6f)) << c.n.x << c.n.y << c.n.z;
    }
    // With no iterations only the warm start reaches the body and is stored back unchanged.
    SceneDesc sd;
    sd.solverIterations = 0;
    OneContact f(sd);
    f.Touch(0.0f, 0.0f);
    f.m->contacts[0].normalImpulse = 0.3f;
    LCPSolver solver(f.scene);
    solver.PreStep(f.group, 0.05f);
    solver.SolveConstraints(0.05f);
    EXPECT_NEAR(f.box->GetVelocity().y, 0.3f, 1e-6f);
    EXPECT_EQ(f.m->contacts[0].normalImpulse, 0.3f);
}

TEST(LCPSolver, CorrectionWarmStartsOnlyWhileTheContactPenetrates)
{
    // Last step's correction impulse pushes the bodies apart again only while they still
    // overlap; a contact that has come apart keeps no push (it would lift resting bodies).
    struct Case { float separation; float correction; };
    const Case kCases[] = {{0.01f, 0.3f}, {0.0f, 0.0f}, {-0.01f, 0.0f}};
    for (const Case& c : kCases)
    {
        SceneDesc sd;
        sd.solverIterations = 0;
        OneContact f(sd);
        f.Touch(c.separation, 0.0f);
        f.m->contacts[0].correctionImpulse = 0.3f;
        LCPSolver solver(f.scene);
        solver.PreStep(f.group, 0.05f);
        solver.SolveConstraints(0.05f);
        EXPECT_NEAR(f.box->GetDynamics()->correctionVelocity.y, c.correction, 1e-6f) << c.separation;
        EXPECT_EQ(f.m->contacts[0].correctionImpulse, c.correction) << c.separation;
    }
}

TEST(LCPSolver, BodyTableGrowsPastSixteenBitIndices)
{
    // One island of 40,000 bodies: more than the old fixed table and than 16-bit indices hold.
    constexpr int kBodies = 40000;
    SystemScope sys(1);
    SceneDesc sd;
    sd.solverIterations = 1;  // each body's lone contact is solved exactly in one pass
    Scene* scene = sys.NewScene(sd);
    BodyDesc fd;
    fd.flags = eBodyStatic;
    Body* floor = scene->CreateBody(&fd);
    ContactInformationManager* cm = scene->GetCollisionSystem()->GetContactManager();
    InteractionGroup group;
    std::vector<Body*> bodies;
    for (int i = 0; i < kBodies; ++i)
    {
        BodyDesc d;
        d.position = PhysicsTest::At(float(i), 0.5f, 0);
        Body* b = scene->CreateBody(&d);
        b->GetDynamics()->velocity = Vector(0, -1, 0);
        ContactInformation* m = cm->GetManifold(floor, b);
        // Touching: the floor's point under the body, the body's at its base.
        Contact c;
        c.normal = Vector(0, 1, 0);
        c.pointA = Vector(float(i), 0, 0);
        c.pointB = Vector(0, -0.5f, 0);
        m->AddContact(c);
        group.AddManifold(m);
        bodies.push_back(b);
    }
    scene->PredictBodyPositions(0.0f);
    for (LCPSolver* solver : {static_cast<LCPSolver*>(new LCPSolver(scene)), static_cast<LCPSolver*>(new LCPSolver2(scene))})
    {
        for (Body* b : bodies)
            b->GetDynamics()->velocity = Vector(0, -1, 0);
        ++scene->stepStamp;
        solver->PreStep(group, 0.05f);
        EXPECT_EQ(solver->GetBodyCount(), kBodies + 1);
        solver->SolveConstraints(0.05f);
        for (int i : {0, 15000, 32767, kBodies - 1})
            EXPECT_NEAR(bodies[size_t(i)]->GetVelocity().y, 0.0f, 1e-5f) << i;
        delete solver;
    }
}

TEST(LCPSolver2, GivesTheSameMotionAsLCPSolver)
{
    // The same stacks stepped with either solver end in identical poses and impulses.
    std::vector<Matrix> poses[2];
    std::vector<float> impulses[2];
    for (int type : {0, 1})
    {
        SystemScope sys(1);
        SceneDesc sd;
        sd.solverType = type;
        Scene* scene = sys.NewScene(sd);
        PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(10, 0.5f, 10), true);
        std::vector<Body*> boxes;
        for (int c = 0; c < 3; ++c)
            for (int h = 0; h < 3; ++h)
                boxes.push_back(PhysicsTest::AddBox(scene, Vector(float(c) * 1.5f + 0.1f * float(h), 0.5f + float(h) * 1.05f, 0.05f * float(c)),
                                                    Vector(0.5f, 0.5f, 0.5f), false));
        boxes.back()->SetAngularVelocity(Vector(0.5f, 1.0f, 0.0f));
        for (int s = 0; s < 40; ++s)
            scene->Simulate(0.05f);
        for (Body* b : boxes)
        {
            poses[type].push_back(b->GetPosition());
            for (ContactInformation* m : b->GetContacts())
                for (int i = 0; i < m->count; ++i)
                    impulses[type].push_back(m->contacts[i].normalImpulse);
        }
    }
    ASSERT_EQ(poses[0].size(), poses[1].size());
    for (size_t i = 0; i < poses[0].size(); ++i)
        EXPECT_EQ(poses[0][i], poses[1][i]) << i;
    EXPECT_EQ(impulses[0], impulses[1]);
    EXPECT_FALSE(impulses[0].empty());
}
