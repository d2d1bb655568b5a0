#include "PhysicsTestUtil.h"

#include "Collision/CollisionSystem.h"
#include "Physics/PerfAnalyzer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Dyn;
using PhysicsTest::SystemScope;

namespace {

struct CountingCallback : UserCallback
{
    void GetContactData(ContactData* data, int32_t count) override
    {
        ++calls;
        lastCount = count;
        lastNull = data == nullptr;
        for (int i = 0; i < count; ++i)
            points.push_back(data[i].pointA);
    }
    int calls = 0;
    int lastCount = -1;
    bool lastNull = false;
    std::vector<Vector> points;
};

Body* FreeBody(Scene* scene, float y, uint32_t flags = 0)
{
    BodyDesc desc;
    desc.position = PhysicsTest::At(0.0f, y, 0.0f);
    desc.flags = flags;
    return scene->CreateBody(&desc);
}

} // namespace

TEST(Scene, FreeFallMatchesSemiImplicitEulerClosedForm)
{
    // Semi-implicit Euler with gravity g and step h: after n steps v = -g n h, y = y0 - g h^2 n (n+1) / 2.
    struct Case { float step; int steps; };
    const Case kCases[] = {{0.05f, 20}, {0.02f, 50}, {0.01f, 100}, {0.1f, 7}};
    for (const Case& c : kCases)
    {
        SystemScope sys(1);
        SceneDesc sd;
        sd.timeStep = c.step;
        Scene* scene = sys.NewScene(sd);
        Body* b = FreeBody(scene, 100.0f);
        for (int i = 0; i < c.steps; ++i)
            scene->Simulate(c.step);
        const double n = c.steps, h = c.step;
        const double y = 100.0 - 10.0 * h * h * n * (n + 1.0) / 2.0;
        EXPECT_NEAR(b->GetTranslation().y, y, 1e-3) << "step " << c.step;
        EXPECT_NEAR(b->GetVelocity().y, -10.0 * n * h, 1e-3) << "step " << c.step;
        EXPECT_FLOAT_EQ(b->GetTranslation().x, 0.0f);
    }
}

TEST(Scene, SimulateRunsFullAndPartialSubSteps)
{
    // Velocity gained under gravity measures the simulated time exactly: dv = 10 * time.
    struct Case { float dt; int maxSubSteps; float simulated; };
    const Case kCases[] = {
        {0.05f, 1, 0.05f}, {0.04f, 1, 0.04f}, {0.00004f, 1, 0.0f},
        {0.12f, 1, 0.05f}, {0.12f, 3, 0.12f}, {0.3f, 1, 0.05f}, {0.3f, 10, 0.3f}, {0.05f, 0, 0.0f},
    };
    for (const Case& c : kCases)
    {
        SystemScope sys(1);
        SceneDesc sd;
        sd.maxSubSteps = c.maxSubSteps;
        Scene* scene = sys.NewScene(sd);
        Body* b = FreeBody(scene, 0.0f);
        scene->Simulate(c.dt);
        EXPECT_NEAR(-b->GetVelocity().y, 10.0f * c.simulated, 1e-4f) << "dt " << c.dt << " max " << c.maxSubSteps;
        EXPECT_EQ(scene->timeAccumulator, 0.0f);
    }
}

TEST(Scene, ReleasedBodyLivesUntilNextSimulate)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    Body* ground = PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(5, 0.5f, 5), true);
    Body* box = PhysicsTest::AddBox(scene, Vector(0, 0.49f, 0), Vector(0.5f, 0.5f, 0.5f), false);
    CountingCallback cb;
    scene->SetUserCallback(&cb);
    scene->Simulate(0.05f);
    ASSERT_GT(cb.lastCount, 0);
    scene->ReleaseBody(box);
    scene->ReleaseBody(box);  // a second release of the same body is ignored
    EXPECT_EQ(scene->GetDeadBodyCount(), 1);
    EXPECT_TRUE(box->IsCollider());
    scene->Simulate(0.05f);
    EXPECT_EQ(scene->GetDeadBodyCount(), 0);
    EXPECT_EQ(scene->GetDynamicBodies().Count(), 0);
    EXPECT_EQ(cb.lastCount, 0);
    EXPECT_TRUE(cb.lastNull);
    EXPECT_TRUE(ground->GetContacts().empty());
    // The freed slot is reused by the next body.
    Body* again = PhysicsTest::AddBox(scene, Vector(3, 3, 3), Vector(0.5f, 0.5f, 0.5f), false);
    EXPECT_EQ(again, box);
}

TEST(Scene, QuietBodyBecomesInactiveAfterSleepCountAndWakesOnForce)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    Body* b = FreeBody(scene, 0.0f, eBodyNoGravity);
    for (int i = 0; i < 21; ++i)
    {
        EXPECT_TRUE(b->IsMoving()) << "step " << i;
        scene->Simulate(0.05f);
    }
    EXPECT_FALSE(b->IsMoving());
    b->AddForce(Vector(1, 0, 0));
    EXPECT_TRUE(b->IsMoving());
    scene->Simulate(0.05f);
    EXPECT_EQ(b->sleepCounter, 20);
}

TEST(Scene, RestingIslandGoesToSleepWithThresholds)
{
    SystemScope sys(1);
    SceneDesc sd;
    sd.sleepLinearVelocity = 0.05f;
    sd.sleepAngularVelocity = 0.05f;
    Scene* scene = sys.NewScene(sd);
    Body* ground = PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(5, 0.5f, 5), true);
    Body* box = PhysicsTest::AddBox(scene, Vector(0, 0.5f, 0), Vector(0.5f, 0.5f, 0.5f), false);
    for (int i = 0; i < 60 && !box->IsSleeping(); ++i)
        scene->Simulate(0.05f);
    EXPECT_TRUE(box->IsSleeping());
    EXPECT_TRUE(ground->IsSleeping());
    const Matrix rest = box->GetPosition();
    scene->Simulate(0.05f);
    EXPECT_EQ(box->GetPosition(), rest);
    box->SetVelocity(Vector(0, 1, 0));
    EXPECT_FALSE(box->IsSleeping());
}

TEST(Scene, SolverTypeOutsideKnownSkipsSolvingAndExport)
{
    SystemScope sys(1);
    SceneDesc sd;
    sd.solverType = 2;
    Scene* scene = sys.NewScene(sd);
    PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(5, 0.5f, 5), true);
    Body* box = PhysicsTest::AddBox(scene, Vector(0, 0.45f, 0), Vector(0.5f, 0.5f, 0.5f), false);
    CountingCallback cb;
    scene->SetUserCallback(&cb);
    scene->Simulate(0.05f);
    EXPECT_EQ(cb.calls, 0);
    EXPECT_LT(box->GetVelocity().y, -0.4f);  // gravity acted, no contact pushed back
}

TEST(Scene, ExtrapolationSpansTheLastSimulate)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    Body* b = FreeBody(scene, 10.0f, eBodyNoGravity);
    b->SetVelocity(Vector(2, 0, 0));
    scene->Simulate(0.05f);
    EXPECT_FLOAT_EQ(b->GetExtrapolatedPosition(0.0f).T.x, 0.0f);
    EXPECT_FLOAT_EQ(b->GetExtrapolatedPosition(1.0f).T.x, 0.1f);
    EXPECT_FLOAT_EQ(b->GetExtrapolatedPosition(0.5f).T.x, 0.05f);
    // A set pose is drawn at once, without interpolating from the old place.
    b->SetPosition(PhysicsTest::At(5, 5, 5));
    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(b->GetExtrapolatedPosition(t), PhysicsTest::At(5, 5, 5));
}

TEST(Scene, CreateSystemTwiceReturnsTheFirst)
{
    SystemScope sys(2);
    SystemDesc other;
    other.numThreads = 7;
    EXPECT_EQ(DynamicsSystem::CreateSystem(&other), sys.system);
    EXPECT_EQ(sys.system->GetPool()->GetNumThreads(), 2u);
}

TEST(Scene, TwoScenesStepOnOnePoolAndSystemsRestart)
{
    for (int round = 0; round < 3; ++round)
    {
        SystemScope sys(2);
        Scene* a = sys.NewScene();
        Scene* b = sys.NewScene();
        for (Scene* s : {a, b})
        {
            PhysicsTest::AddBox(s, Vector(0, -0.5f, 0), Vector(5, 0.5f, 5), true);
            PhysicsTest::AddBox(s, Vector(0, 0.6f, 0), Vector(0.5f, 0.5f, 0.5f), false);
            PhysicsTest::AddBox(s, Vector(2, 0.6f, 0), Vector(0.5f, 0.5f, 0.5f), false);
        }
        for (int i = 0; i < 5; ++i)
        {
            a->Simulate(0.05f);
            b->Simulate(0.05f);
        }
        EXPECT_EQ(sys.system->GetSceneCount(), 2);
    }
}

TEST(Scene, BodyMassAndInertiaRules)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    BodyDesc desc;
    desc.mass = 4.0f;
    desc.inertia = Vector(-1, 5, -1);
    Body* b = scene->CreateBody(&desc);
    EXPECT_FLOAT_EQ(b->GetMass(), 4.0f);
    EXPECT_EQ(b->GetDynamics()->inverseInertia, Vector(0, 0.2f, 0));
    b->SetInertia(Vector(-1, 5, 0));
    EXPECT_EQ(b->GetDynamics()->inverseInertia, Vector(-1, 0.2f, 0));
    Body* s = PhysicsTest::AddBox(scene, Vector(), Vector(1, 1, 1), true);
    EXPECT_EQ(s->GetMass(), 0.0f);
    b->AddForce(Vector(0, 1, 0), b->GetTranslation());
    EXPECT_EQ(b->GetDynamics()->torque, Vector());
    b->AddForce(Vector(0, 1, 0), Vector(1, 0, 0));
    EXPECT_EQ(b->GetDynamics()->torque, Vector(0, 0, 1));
}

TEST(PerfAnalyzer, FirstSimulateBuildsThePhaseTree)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(5, 0.5f, 5), true);
    PhysicsTest::AddBox(scene, Vector(0, 0.45f, 0), Vector(0.5f, 0.5f, 0.5f), false);
    scene->Simulate(0.05f);
    PerfAnalyzer* a = sys.system->GetAnalyzer();
    PerfElem* sim = a->GetElement(ePerfSimulate);
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->parent, a->GetRoot());
    EXPECT_EQ(sim->name, "Simulate");
    for (PerfEnum k : {ePerfCollide, ePerfCreateGroups, ePerfSolve, ePerfUpdatePosition, ePerfSleepGroups})
    {
        ASSERT_NE(a->GetElement(k), nullptr) << k;
        EXPECT_EQ(a->GetElement(k)->parent, sim) << k;
        EXPECT_EQ(a->GetElement(k)->calls, 1u) << k;
    }
    EXPECT_EQ(a->GetElement(ePerfBroadPhaseUpdate)->parent, a->GetElement(ePerfBroadPhase));
    EXPECT_EQ(a->current, a->GetRoot());
    const uint64_t last = sim->lastTicks;
    a->NextFrame();
    EXPECT_EQ(sim->calls, 0u);
    EXPECT_EQ(sim->sumTicks, 0u);
    EXPECT_EQ(sim->lastTicks, last);
}
