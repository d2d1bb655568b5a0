#include "PhysicsTestUtil.h"

#include "Collision/BroadPhaseManager.h"
#include "Collision/CollisionSystem.h"
#include "Collision/ContactInformationManager.h"
#include "Collision/ConvexMeshResource.h"
#include "Collision/ConvexMeshShape.h"
#include "Collision/CylinderShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

using namespace Dyn;
using PhysicsTest::SystemScope;

namespace {

struct ContactCounter : UserCallback
{
    void GetContactData(ContactData*, int32_t count) override { last = count; }
    int last = -1;
};

struct CallbackRecorder : CollisionCallback
{
    CallbackRecorder() : CollisionCallback(1) {}
    void OnCollision(const ContactInfo& info) override
    {
        ++calls;
        points = info.pointCount;
    }
    int calls = 0;
    int points = 0;
};

// Creates `count` bodies, static and dynamic, far from everything, and releases them in a
// shuffled order: the pools then hand out their slots in that order, so the bodies made next lie
// in memory in an order unrelated to their creation order.
void ShuffleBodyPools(Scene* scene, int count)
{
    std::vector<Body*> made;
    for (int i = 0; i < count; ++i)
        made.push_back(PhysicsTest::AddBox(scene, Vector(1000.0f + 3.0f * float(i), 500, 0), Vector(0.5f, 0.5f, 0.5f), i % 4 == 0));
    std::mt19937 rng(1234);
    std::shuffle(made.begin(), made.end(), rng);
    for (Body* b : made)
        scene->ReleaseBody(b);
    scene->KillDeadBodies();
}

// A pile of boxes and a few spheres and cylinders dropped on a static floor.
std::vector<Matrix> RunPile(int workers, int steps, float* lowestY, bool* finite, float* fastest, int shuffled = 0)
{
    SystemScope sys(workers);
    Scene* scene = sys.NewScene();
    ShuffleBodyPools(scene, shuffled);
    PhysicsTest::AddBox(scene, Vector(0, -1, 0), Vector(20, 1, 20), true);
    std::vector<Body*> bodies;
    for (int layer = 0; layer < 4; ++layer)
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 2; ++k)
            {
                // Columns of four with small gaps and a slight twist of each layer's offset.
                const Vector at(float(i) * 1.3f - 2.0f + 0.02f * float(layer), 0.55f + float(layer) * 1.1f,
                                float(k) * 1.3f - 0.02f * float(layer));
                bodies.push_back(PhysicsTest::AddBox(scene, at, Vector(0.5f, 0.5f, 0.5f), false));
            }
    for (int i = 0; i < 3; ++i)
        bodies.push_back(PhysicsTest::AddSphere(scene, Vector(float(i) * 2.0f - 2.0f, 6.0f, 6.0f), 0.5f, false));
    CylinderShapeDesc cd;
    cd.ownerGroup = cd.collisionMask = 1;
    cd.friction = 0.5f;
    BodyDesc desc;
    desc.position = PhysicsTest::At(6, 2, 6);
    desc.shapes = {&cd};
    bodies.push_back(scene->CreateBody(&desc));
    for (int s = 0; s < steps; ++s)
        scene->Simulate(0.05f);
    std::vector<Matrix> poses;
    *lowestY = 1e9f;
    *finite = true;
    *fastest = 0.0f;
    for (Body* b : bodies)
    {
        // Spheres and cylinders may keep rolling; the boxes must have come to rest.
        if (b->GetShape()->type == eBoxShape)
            *fastest = std::max(*fastest, b->GetVelocity().Length());
        poses.push_back(b->GetPosition());
        *lowestY = std::min(*lowestY, b->GetTranslation().y);
        *finite = *finite && std::isfinite(b->GetTranslation().x) && std::isfinite(b->GetTranslation().y);
    }
    return poses;
}

// Potential energy under the scene's gravity of 10 plus linear and angular kinetic energy.
double MechanicalEnergy(const std::vector<Body*>& bodies)
{
    double e = 0.0;
    for (const Body* b : bodies)
    {
        const double m = b->GetMass();
        const Vector v = b->GetVelocity();
        const Vector w = b->GetAngularVelocity();
        const Matrix& pose = b->GetPosition();
        const Vector inertia = b->GetInertia();
        const double wx = w.Dot(pose.X), wy = w.Dot(pose.Y), wz = w.Dot(pose.Z);
        e += m * 10.0 * double(b->GetTranslation().y);
        e += 0.5 * m * double(v.Dot(v));
        e += 0.5 * (double(inertia.x) * wx * wx + double(inertia.y) * wy * wy + double(inertia.z) * wz * wz);
    }
    return e;
}

} // namespace

TEST(Simulation, RestingStacksNeverGainEnergy)
{
    // Unit boxes set down touching: two-dimensional pyramids (boxes 5 cm apart in a row) and a
    // column. Over 15 s the mechanical energy never exceeds its start (10 mJ allowance for the
    // sub-millimetre settling of the position correction, a millimetre of one box) and no box
    // rises above where it was set down by more than 1 mm.
    struct Case { const char* name; int rows; bool pyramid; };
    const Case kCases[] = {
        {"five-high pyramid", 5, true}, {"ten-high pyramid", 10, true}, {"column of three", 3, false},
        {"column of five", 5, false},
    };
    for (const Case& c : kCases)
    {
        SystemScope sys(1);
        Scene* scene = sys.NewScene();
        PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(20, 0.5f, 20), true);
        std::vector<Body*> boxes;
        std::vector<float> startY;
        for (int r = 0; r < c.rows; ++r)
        {
            const int n = c.pyramid ? c.rows - r : 1;
            for (int i = 0; i < n; ++i)
            {
                const float x = (float(i) - 0.5f * float(n - 1)) * 1.05f;
                boxes.push_back(PhysicsTest::AddBox(scene, Vector(x, 0.5f + float(r), 0), Vector(0.5f, 0.5f, 0.5f), false));
                startY.push_back(0.5f + float(r));
            }
        }
        const double start = MechanicalEnergy(boxes);
        double most = start;
        float highest = -1.0f;
        for (int s = 0; s < 300; ++s)
        {
            scene->Simulate(0.05f);
            most = std::max(most, MechanicalEnergy(boxes));
            for (size_t i = 0; i < boxes.size(); ++i)
                highest = std::max(highest, boxes[i]->GetTranslation().y - startY[i]);
        }
        EXPECT_LE(most - start, 1e-2) << c.name;
        EXPECT_LE(highest, 1e-3f) << c.name;
        // Still standing: the top box has not come down.
        EXPECT_GT(boxes.back()->GetTranslation().y, float(c.rows) - 0.51f) << c.name;
    }
}

TEST(Simulation, BoxPileSettlesWithoutTunnellingAndIsBitExactAcrossWorkerCounts)
{
    float low1 = 0, low4 = 0, fast1 = 0, fast4 = 0;
    bool finite1 = false, finite4 = false;
    const std::vector<Matrix> one = RunPile(1, 150, &low1, &finite1, &fast1);
    const std::vector<Matrix> four = RunPile(4, 150, &low4, &finite4, &fast4);
    ASSERT_TRUE(finite1);
    EXPECT_LT(fast1, 0.05f);
    // Half sizes are 0.5: no centre may end below the floor surface by more than the slop.
    EXPECT_GT(low1, 0.4f);
    ASSERT_EQ(one.size(), four.size());
    EXPECT_EQ(std::memcmp(one.data(), four.data(), one.size() * sizeof(Matrix)), 0);
}

TEST(Simulation, ResultsDoNotDependOnWhereBodiesLieInMemory)
{
    // The same pile, its bodies placed in pool slots in creation order or in a shuffled order,
    // with one and with three workers: bit-identical poses.
    float low = 0, fast = 0;
    bool finite = false;
    const std::vector<Matrix> plain = RunPile(1, 60, &low, &finite, &fast);
    for (int workers : {1, 3})
    {
        const std::vector<Matrix> shuffled = RunPile(workers, 60, &low, &finite, &fast, 300);
        ASSERT_EQ(plain.size(), shuffled.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(std::memcmp(&plain[i], &shuffled[i], sizeof(Matrix)), 0) << "body " << i << ", " << workers << " workers";
    }
}

TEST(Simulation, FastSphereIsStoppedByAThinWallFromEverySide)
{
    // A sphere of radius 0.25 at 14 m/s moves 0.7 m a step: from 0.85 m before a 0.5 m wall its
    // centre lands 0.15 m inside, nearer the face it came through, which must push it back.
    const Vector kDirections[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector& d : kDirections)
    {
        SystemScope sys(1);
        Scene* scene = sys.NewScene();
        const Vector thin(0.25f, 0.25f, 0.25f);
        const Vector wide(5, 5, 5);
        const Vector half(d.x != 0 ? thin.x : wide.x, d.y != 0 ? thin.y : wide.y, d.z != 0 ? thin.z : wide.z);
        PhysicsTest::AddBox(scene, Vector(), half, true);
        SphereShapeDesc s;
        s.radius = 0.25f;
        s.ownerGroup = s.collisionMask = 1;
        BodyDesc desc;
        const Vector start = d * -0.85f;
        desc.position = PhysicsTest::At(start.x, start.y, start.z);
        desc.flags = eBodyNoGravity;
        desc.velocity = d * 14.0f;
        desc.shapes = {&s};
        Body* ball = scene->CreateBody(&desc);
        for (int i = 0; i < 20; ++i)
            scene->Simulate(0.05f);
        // Still on the side it came from, and clear of the wall.
        EXPECT_LT(ball->GetTranslation().Dot(d), -0.25f) << d.x << " " << d.y << " " << d.z;
    }
}

TEST(Simulation, BoxStacksGiveFourContactsPerTouchingPair)
{
    for (int height : {1, 2, 3})
    {
        SystemScope sys(1);
        Scene* scene = sys.NewScene();
        ContactCounter counter;
        scene->SetUserCallback(&counter);
        PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(5, 0.5f, 5), true);
        for (int i = 0; i < height; ++i)
            PhysicsTest::AddBox(scene, Vector(0, 0.49f + float(i) * 0.99f, 0), Vector(0.5f, 0.5f, 0.5f), false);
        for (int s = 0; s < 10; ++s)
            scene->Simulate(0.05f);
        EXPECT_EQ(counter.last, 4 * height) << height;
        EXPECT_EQ(scene->GetCollisionSystem()->GetManifoldNum(), height) << height;
    }
}

TEST(Simulation, CollisionCallbacksFollowTheMasks)
{
    SystemScope sys(1);
    Scene* scene = sys.NewScene();
    Body* ground = PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(5, 0.5f, 5), true);
    (void)ground;
    CallbackRecorder rec;
    BoxShapeDesc box;
    box.ownerGroup = 2;
    box.collisionMask = 1;
    BodyDesc desc;
    desc.position = PhysicsTest::At(0, 0.49f, 0);
    desc.collisionCallback = &rec;
    desc.shapes = {&box};
    Body* b = scene->CreateBody(&desc);
    scene->Simulate(0.05f);
    // The body's own mask (1) matches the ground's owner group (1): called, with four points.
    EXPECT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.points, 4);
    rec.groupMask = 4;
    scene->Simulate(0.05f);
    EXPECT_EQ(rec.calls, 1);
    // Owner 2 against the ground's mask 1 and own mask 1 against the ground's group 1: tested.
    b->GetShape()->SetCollisionMask(0);
    ground->GetShape()->SetCollisionMask(2);
    scene->Simulate(0.05f);
    EXPECT_GT(b->GetContacts().size(), 0u);
    ground->GetShape()->SetCollisionMask(4);
    scene->Simulate(0.05f);
    EXPECT_TRUE(b->GetContacts().empty());
}

TEST(Simulation, TeleportedSleepingBodyRefreshesItsBroadPhaseBox)
{
    SystemScope sys(1);
    SceneDesc sd;
    sd.sleepLinearVelocity = sd.sleepAngularVelocity = 0.05f;
    Scene* scene = sys.NewScene(sd);
    PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(50, 0.5f, 50), true);
    Body* box = PhysicsTest::AddBox(scene, Vector(0, 0.5f, 0), Vector(0.5f, 0.5f, 0.5f), false);
    Body* other = PhysicsTest::AddBox(scene, Vector(20, 0.5f, 0), Vector(0.5f, 0.5f, 0.5f), false);
    for (int i = 0; i < 80 && !(box->IsSleeping() && other->IsSleeping()); ++i)
        scene->Simulate(0.05f);
    ASSERT_TRUE(box->IsSleeping());
    ASSERT_TRUE(other->IsSleeping());
    box->SetPosition(PhysicsTest::At(20, 0.5f, 0.5f));
    const Box& bp = box->GetBroadPhaseObject()->BoundingWorld();
    EXPECT_GT(bp.min.x, 19.0f);
    // Both asleep, but the broad phase already pairs them at the new place: floor-box,
    // floor-other and box-other.
    EXPECT_EQ(scene->GetCollisionSystem()->GetBroadPhase()->GetBroadPhasePairNum(), 3);
    box->SetVelocity(Vector());
    scene->Simulate(0.05f);
    scene->Simulate(0.05f);
    EXPECT_FALSE(box->GetContacts().empty());
    EXPECT_GT(std::fabs(box->GetTranslation().z - other->GetTranslation().z), 0.0f);
}

TEST(Simulation, BadInputNeverHangsOrCrashes)
{
    const float nan = std::nanf("");
    // saneRests: the bad bodies stay clear of the sane box, which must keep resting on the floor.
    struct Case { const char* name; Vector pos; Vector half; float mass; bool saneRests; };
    const Case kCases[] = {
        {"nan position", {nan, 1, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, true},
        {"infinite position", {INFINITY, 1, -INFINITY}, {0.5f, 0.5f, 0.5f}, 1.0f, true},
        {"zero-size box", {0, 0.4f, 0}, {0, 0, 0}, 1.0f, false},
        {"nan size", {0, 0.4f, 0}, {nan, 0.5f, 0.5f}, 1.0f, false},
        {"zero effective mass", {0, 0.4f, 0}, {0.5f, 0.5f, 0.5f}, INFINITY, false},
    };
    for (const Case& c : kCases)
    {
        SystemScope sys(2);
        Scene* scene = sys.NewScene();
        PhysicsTest::AddBox(scene, Vector(0, -0.5f, 0), Vector(5, 0.5f, 5), true);
        Body* sane = PhysicsTest::AddBox(scene, Vector(0.3f, 0.45f, 0.2f), Vector(0.5f, 0.5f, 0.5f), false);
        Body* bad = PhysicsTest::AddBox(scene, c.pos, c.half, false);
        if (c.mass != 1.0f)
        {
            bad->SetMass(c.mass);
            bad->SetInertia(Vector());
        }
        PhysicsTest::AddSphere(scene, c.pos, 0.0f, false);
        CylinderShapeDesc cd;
        cd.ownerGroup = cd.collisionMask = 1;
        cd.radius = 0.0f;
        cd.halfHeight = 0.0f;
        BodyDesc desc;
        desc.position = PhysicsTest::At(c.pos.x, c.pos.y, c.pos.z);
        desc.shapes = {&cd};
        scene->CreateBody(&desc);
        ConvexMeshResource empty;
        ConvexMeshShapeDesc md;
        md.resource = &empty;
        md.ownerGroup = md.collisionMask = 1;
        desc.shapes = {&md};
        scene->CreateBody(&desc);
        for (int i = 0; i < 20; ++i)
            scene->Simulate(0.05f);
        EXPECT_TRUE(std::isfinite(sane->GetTranslation().y)) << c.name;
        if (c.saneRests)
        {
            EXPECT_NEAR(sane->GetTranslation().y, 0.5f, 0.05f) << c.name;
        }
        if (c.mass != 1.0f)
        {
            EXPECT_TRUE(std::isfinite(bad->GetVelocity().y)) << c.name;
        }
    }
}
