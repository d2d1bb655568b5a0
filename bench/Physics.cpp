// Physics benchmarks against Bullet: whole scenes stepped by the scene and by
// btDiscreteDynamicsWorld, adding and removing bodies, the sweep-and-prune update and the hull
// support search.
#include "Collision/BoxBoxIntersect.h"
#include "Collision/BoxShape.h"
#include "Collision/CollisionSystem.h"
#include "Collision/ContactInformationManager.h"
#include "Collision/ConvexMeshData.h"
#include "Collision/ConvexMeshResource.h"
#include "Collision/ConvexMeshShape.h"
#include "Collision/SAPBroadPhaseManager2.h"
#include "Collision/SphereShape.h"
#include "Collision/TerrainShape.h"
#include "Physics/Body.h"
#include "Physics/DynamicsSystem.h"
#include "Physics/Scene.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// The game's step and solver settings; neither engine lets bodies sleep (the game's quiet
// thresholds are 0, the reference has deactivation off).
constexpr float kStep = 0.05f;
constexpr int kSolverIterations = 10;
constexpr float kGravity = -10.0f;
constexpr float kFriction = 0.7f;
// Steps timed per run: 10 s of simulated time, from the drop to rest.
constexpr int kSteps = 200;

// A scene both engines build: a static floor and unit-mass bodies.
enum class Kind { Box, Sphere, Hull };
struct BodyPlan
{
    Kind kind;
    Dyn::Vector at;
    Dyn::Vector half;  // boxes
    float radius;      // spheres
    int hull;          // hulls: index into ScenePlan::hulls
};
struct ScenePlan
{
    Dyn::Vector floorHalf{40.0f, 1.0f, 40.0f};
    std::vector<BodyPlan> bodies;
    std::vector<std::vector<Dyn::Vector>> hulls;  // point clouds; each engine builds its hull
};

// 1,000 unit boxes in ten layers of 10 x 10, each layer shifted a little, dropped on the floor.
ScenePlan BoxDrop1000()
{
    ScenePlan s;
    for (int layer = 0; layer < 10; ++layer)
        for (int i = 0; i < 10; ++i)
            for (int k = 0; k < 10; ++k)
                s.bodies.push_back({Kind::Box,
                                    {float(i) * 1.2f - 5.4f + 0.05f * float(layer), 0.6f + float(layer) * 1.1f,
                                     float(k) * 1.2f - 5.4f - 0.03f * float(layer)},
                                    {0.5f, 0.5f, 0.5f}, 0.0f, 0});
    return s;
}

// A pyramid of 210 unit boxes in 20 rows, 5 cm apart in a row, set down touching.
ScenePlan Pyramid210()
{
    ScenePlan s;
    constexpr int kRows = 20;
    for (int r = 0; r < kRows; ++r)
        for (int i = 0; i < kRows - r; ++i)
            s.bodies.push_back({Kind::Box, {(float(i) - 0.5f * float(kRows - r - 1)) * 1.05f, 0.5f + float(r), 0.0f},
                                {0.5f, 0.5f, 0.5f}, 0.0f, 0});
    return s;
}

std::vector<Dyn::Vector> HullCloud(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-0.8f, 0.8f);
    std::vector<Dyn::Vector> pts;
    for (int i = 0; i < 30; ++i)
        pts.emplace_back(u(rng), u(rng) * 0.6f, u(rng));
    return pts;
}

// 200 random hulls (ten shapes) and 200 spheres of radius 0.5, alternating on a 20 x 20 grid at
// staggered heights, dropped on the floor and onto each other.
ScenePlan Hulls200Spheres200()
{
    ScenePlan s;
    for (int h = 0; h < 10; ++h)
        s.hulls.push_back(HullCloud(uint32_t(h + 1)));
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 20; ++k)
        {
            const Dyn::Vector at(float(i) * 1.7f - 16.0f, 1.5f + float((i + 2 * k) % 4) * 1.2f, float(k) * 1.7f - 16.0f);
            if ((i + k) % 2 == 0)
                s.bodies.push_back({Kind::Hull, at, {}, 0.0f, (i * 20 + k) % 10});
            else
                s.bodies.push_back({Kind::Sphere, at, {}, 0.5f, 0});
        }
    return s;
}

// Potential energy above the floor plus linear and angular kinetic energy, for the counters.
struct Energy
{
    double start = 0.0, most = 0.0, last = 0.0;
    void Record(double e, bool first)
    {
        if (first)
            start = most = e;
        most = std::max(most, e);
        last = e;
    }
    void Report(benchmark::State& state) const
    {
        // Per body would hide a few bodies gaining much: totals in joules.
        state.counters["E_gain_J"] = most - start;
        state.counters["E_end_J"] = last - start;
    }
};

class DynWorld
{
public:
    DynWorld(const ScenePlan& plan, int workers)
    {
        Dyn::DynamicsSystem::ReleaseSystem();
        Dyn::SystemDesc sysDesc;
        sysDesc.numThreads = workers;
        Dyn::DynamicsSystem* sys = Dyn::DynamicsSystem::CreateSystem(&sysDesc);
        Dyn::SceneDesc sd;
        sd.timeStep = kStep;
        sd.gravity = Dyn::Vector(0, kGravity, 0);
        sd.solverIterations = kSolverIterations;
        m_scene = sys->CreateScene(&sd);

        Dyn::BoxShapeDesc floor;
        floor.halfSize = plan.floorHalf;
        floor.ownerGroup = floor.collisionMask = 1;
        floor.friction = kFriction;
        Dyn::BodyDesc floorBody;
        floorBody.flags = Dyn::eBodyStatic;
        floorBody.position.T = Dyn::Vector(0, -plan.floorHalf.y, 0);
        floorBody.shapes = {&floor};
        m_scene->CreateBody(&floorBody);

        for (const std::vector<Dyn::Vector>& cloud : plan.hulls)
            m_hulls.push_back(std::make_unique<Dyn::ConvexMeshResource>(int(cloud.size()), cloud.data()));
        for (const BodyPlan& b : plan.bodies)
        {
            Dyn::BoxShapeDesc box;
            Dyn::SphereShapeDesc sphere;
            Dyn::ConvexMeshShapeDesc hull;
            Dyn::ShapeDesc* shape = &box;
            Dyn::BodyDesc d;
            d.position.T = b.at;
            switch (b.kind)
            {
            case Kind::Box:
                box.halfSize = b.half;
                d.inertia = BoxInertia(b.half);
                break;
            case Kind::Sphere:
                sphere.radius = b.radius;
                shape = &sphere;
                d.inertia = Dyn::Vector(1, 1, 1) * (0.4f * b.radius * b.radius);
                break;
            case Kind::Hull:
            {
                hull.resource = m_hulls[size_t(b.hull)].get();
                shape = &hull;
                // The reference takes a hull's inertia from its box as well.
                const Dyn::ConvexMeshData& data = *hull.resource->GetData();
                Dyn::Vector lo = data.vertices[0].point, hi = lo;
                for (const auto& v : data.vertices)
                    for (int a = 0; a < 3; ++a)
                    {
                        lo[a] = std::min(lo[a], v.point[a]);
                        hi[a] = std::max(hi[a], v.point[a]);
                    }
                d.inertia = BoxInertia((hi - lo) * 0.5f);
                break;
            }
            }
            shape->ownerGroup = shape->collisionMask = 1;
            shape->friction = kFriction;
            d.shapes = {shape};
            m_bodies.push_back(m_scene->CreateBody(&d));
        }
    }
    ~DynWorld() { Dyn::DynamicsSystem::ReleaseSystem(); }
    DynWorld(const DynWorld&) = delete;
    DynWorld& operator=(const DynWorld&) = delete;

    void Step() { m_scene->Simulate(kStep); }
    int ContactCount() const
    {
        int n = 0;
        const Dyn::ContactInformationManager* cm = m_scene->GetCollisionSystem()->GetContactManager();
        for (const Dyn::ContactInformation* m = cm->First(); m; m = cm->Next(m))
            n += m->count;
        return n;
    }
    double MechanicalEnergy() const
    {
        double e = 0.0;
        for (const Dyn::Body* b : m_bodies)
        {
            const Dyn::Vector v = b->GetVelocity(), w = b->GetAngularVelocity(), in = b->GetInertia();
            const Dyn::Matrix& p = b->GetPosition();
            const double wx = w.Dot(p.X), wy = w.Dot(p.Y), wz = w.Dot(p.Z);
            e += -double(kGravity) * b->GetTranslation().y + 0.5 * v.Dot(v)
                 + 0.5 * (in.x * wx * wx + in.y * wy * wy + in.z * wz * wz);
        }
        return e;
    }

private:
    static Dyn::Vector BoxInertia(const Dyn::Vector& h)
    {
        const float x = 4.0f * h.x * h.x, y = 4.0f * h.y * h.y, z = 4.0f * h.z * h.z;
        return Dyn::Vector(y + z, x + z, x + y) * (1.0f / 12.0f);
    }

    Dyn::Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<Dyn::ConvexMeshResource>> m_hulls;
    std::vector<Dyn::Body*> m_bodies;
};

class BulletWorld
{
public:
    explicit BulletWorld(const ScenePlan& plan)
        : m_dispatcher(&m_config), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_config)
    {
        m_world.setGravity(btVector3(0, kGravity, 0));
        m_world.getSolverInfo().m_numIterations = kSolverIterations;
        m_shapes.push_back(std::make_unique<btBoxShape>(Bt(plan.floorHalf)));
        Add(m_shapes.back().get(), 0.0f, btVector3(0, -plan.floorHalf.y, 0));
        std::vector<btCollisionShape*> hulls;
        for (const std::vector<Dyn::Vector>& cloud : plan.hulls)
        {
            Dyn::ConvexMeshData data;
            data.Generate(int(cloud.size()), cloud.data());
            auto hull = std::make_unique<btConvexHullShape>();
            for (const auto& v : data.vertices)
                hull->addPoint(Bt(v.point), false);
            hull->recalcLocalAabb();
            hulls.push_back(hull.get());
            m_shapes.push_back(std::move(hull));
        }
        btCollisionShape* unitBox = nullptr;
        btCollisionShape* sphere = nullptr;
        for (const BodyPlan& b : plan.bodies)
        {
            btCollisionShape* shape = nullptr;
            switch (b.kind)
            {
            case Kind::Box:
                if (!unitBox)
                {
                    m_shapes.push_back(std::make_unique<btBoxShape>(Bt(b.half)));
                    unitBox = m_shapes.back().get();
                }
                shape = unitBox;
                break;
            case Kind::Sphere:
                if (!sphere)
                {
                    m_shapes.push_back(std::make_unique<btSphereShape>(b.radius));
                    sphere = m_shapes.back().get();
                }
                shape = sphere;
                break;
            case Kind::Hull:
                shape = hulls[size_t(b.hull)];
                break;
            }
            Add(shape, 1.0f, Bt(b.at));
        }
    }
    ~BulletWorld()
    {
        for (auto& b : m_bodies)
            m_world.removeRigidBody(b.get());
    }
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void Step() { m_world.stepSimulation(kStep, 1, kStep); }
    int ContactCount()
    {
        int n = 0;
        for (int i = 0; i < m_dispatcher.getNumManifolds(); ++i)
            n += m_dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
        return n;
    }
    double MechanicalEnergy() const
    {
        double e = 0.0;
        for (size_t i = 1; i < m_bodies.size(); ++i)
        {
            const btRigidBody& b = *m_bodies[i];
            const btVector3 v = b.getLinearVelocity();
            const btVector3 w = b.getAngularVelocity() * b.getWorldTransform().getBasis();
            const btVector3 in = b.getLocalInertia();
            e += -double(kGravity) * b.getWorldTransform().getOrigin().y() + 0.5 * v.dot(v)
                 + 0.5 * (in.x() * w.x() * w.x() + in.y() * w.y() * w.y() + in.z() * w.z() * w.z());
        }
        return e;
    }

private:
    static btVector3 Bt(const Dyn::Vector& v) { return btVector3(v.x, v.y, v.z); }
    void Add(btCollisionShape* shape, float mass, const btVector3& at)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        m_states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, m_states.back().get(), shape, inertia);
        info.m_friction = kFriction;
        m_bodies.push_back(std::make_unique<btRigidBody>(info));
        m_bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        m_world.addRigidBody(m_bodies.back().get());
    }

    btDefaultCollisionConfiguration m_config;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> m_states;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
};

// Each run builds the scene afresh and times kSteps steps from the start.
template <class World>
void RunSteps(benchmark::State& state, World& world)
{
    Energy energy;
    energy.Record(world.MechanicalEnergy(), true);
    double contacts = 0.0;
    for (auto _ : state)
    {
        world.Step();
        state.PauseTiming();
        energy.Record(world.MechanicalEnergy(), false);
        contacts += world.ContactCount();
        state.ResumeTiming();
    }
    energy.Report(state);
    state.counters["contacts"] = contacts / double(kSteps);
}

// The argument is the scene's worker count; 0 runs every batch on the stepping thread. The
// workers run the phases while the caller waits, so wall time is compared.
#define SUNDERA_SCENE_BENCHMARKS(Scene)                                                                   \
    void BM_Physics_##Scene(benchmark::State& state)                                                     \
    {                                                                                                     \
        DynWorld world(Scene(), int(state.range(0)));                                                     \
        RunSteps(state, world);                                                                           \
    }                                                                                                     \
    BENCHMARK(BM_Physics_##Scene)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Iterations(kSteps)->UseRealTime()      \
        ->Unit(benchmark::kMillisecond);                                                                  \
    void BM_Bullet_##Scene(benchmark::State& state)                                                      \
    {                                                                                                     \
        BulletWorld world(Scene());                                                                       \
        RunSteps(state, world);                                                                           \
    }                                                                                                     \
    BENCHMARK(BM_Bullet_##Scene)->Iterations(kSteps)->UseRealTime()->Unit(benchmark::kMillisecond);

SUNDERA_SCENE_BENCHMARKS(BoxDrop1000)
SUNDERA_SCENE_BENCHMARKS(Pyramid210)
SUNDERA_SCENE_BENCHMARKS(Hulls200Spheres200)

// 500 boxes on a floor and 20 hulls on a terrain patch beside it: convex hulls against the
// height field.
constexpr int kBoxLayers = 5;
constexpr int kBoxRows = 10;   // 10 x 10 x 5 = 500 boxes
constexpr int kHulls = 20;
constexpr int kTerrainSize = 33;
constexpr float kTerrainSpacing = 2.0f;
constexpr float kTerrainX = 40.0f;  // the terrain patch lies beside the box floor

float TerrainHeight(int x, int z)
{
    return 0.5f * std::sin(float(x) * 0.4f) * std::cos(float(z) * 0.3f);
}

std::vector<Dyn::Vector> TerrainHullCloud(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Dyn::Vector> pts;
    for (int i = 0; i < 30; ++i)
        pts.emplace_back(u(rng), u(rng) * 0.6f, u(rng));
    return pts;
}

Dyn::Vector BoxPosition(int layer, int i, int k)
{
    return {float(i) * 1.2f - 6.0f + 0.05f * float(layer), 0.6f + float(layer) * 1.1f, float(k) * 1.2f - 6.0f};
}

Dyn::Vector HullPosition(int h)
{
    return {kTerrainX + 8.0f + float(h % 5) * 8.0f, 3.0f, 8.0f + float(h / 5) * 8.0f};
}

void BM_Physics_Simulate500Boxes20Hulls(benchmark::State& state)
{
    Dyn::SystemDesc sysDesc;
    sysDesc.numThreads = int32_t(state.range(0));
    Dyn::DynamicsSystem::ReleaseSystem();
    Dyn::DynamicsSystem* sys = Dyn::DynamicsSystem::CreateSystem(&sysDesc);
    Dyn::SceneDesc sd;
    sd.solverIterations = kSolverIterations;
    sd.timeStep = kStep;
    Dyn::Scene* scene = sys->CreateScene(&sd);

    Dyn::BoxShapeDesc floor;
    floor.halfSize = Dyn::Vector(20, 1, 20);
    floor.ownerGroup = floor.collisionMask = 1;
    floor.friction = 0.7f;
    Dyn::BodyDesc floorBody;
    floorBody.flags = Dyn::eBodyStatic;
    floorBody.position.T = Dyn::Vector(0, -1, 0);
    floorBody.shapes = {&floor};
    scene->CreateBody(&floorBody);

    std::vector<float> heights(size_t(kTerrainSize * kTerrainSize));
    for (int z = 0; z < kTerrainSize; ++z)
        for (int x = 0; x < kTerrainSize; ++x)
            heights[size_t(x + z * kTerrainSize)] = TerrainHeight(x, z);
    Dyn::TerrainShapeDesc terrain;
    terrain.sizeX = terrain.sizeZ = kTerrainSize;
    terrain.spacingX = terrain.spacingZ = kTerrainSpacing;
    terrain.heights = heights.data();
    terrain.ownerGroup = 8;
    Dyn::BodyDesc terrainBody;
    terrainBody.flags = Dyn::eBodyStatic;
    terrainBody.position.T = Dyn::Vector(kTerrainX, 0, 0);
    terrainBody.shapes = {&terrain};
    scene->CreateBody(&terrainBody);

    Dyn::BoxShapeDesc box;
    box.halfSize = Dyn::Vector(0.5f, 0.5f, 0.5f);
    box.ownerGroup = box.collisionMask = 1;
    box.friction = 0.7f;
    for (int layer = 0; layer < kBoxLayers; ++layer)
        for (int i = 0; i < kBoxRows; ++i)
            for (int k = 0; k < kBoxRows; ++k)
            {
                Dyn::BodyDesc d;
                d.position.T = BoxPosition(layer, i, k);
                d.inertia = Dyn::Vector(1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f);
                d.shapes = {&box};
                scene->CreateBody(&d);
            }
    std::vector<std::unique_ptr<Dyn::ConvexMeshResource>> hulls;
    for (int h = 0; h < kHulls; ++h)
    {
        const std::vector<Dyn::Vector> cloud = TerrainHullCloud(uint32_t(h + 1));
        hulls.push_back(std::make_unique<Dyn::ConvexMeshResource>(int(cloud.size()), cloud.data()));
        Dyn::ConvexMeshShapeDesc hd;
        hd.resource = hulls.back().get();
        hd.ownerGroup = 1;
        hd.collisionMask = 1 | 8;
        hd.friction = 0.7f;
        Dyn::BodyDesc d;
        d.position.T = HullPosition(h);
        d.inertia = Dyn::Vector(0.3f, 0.4f, 0.3f);
        d.shapes = {&hd};
        scene->CreateBody(&d);
    }

    for (auto _ : state)
        scene->Simulate(kStep);
    Dyn::DynamicsSystem::ReleaseSystem();
}
// The physics runs its phases on a worker thread while the caller waits: wall time is compared.
BENCHMARK(BM_Physics_Simulate500Boxes20Hulls)->Arg(0)->Arg(1)->Iterations(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Bullet_Simulate500Boxes20Hulls(benchmark::State& state)
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -10, 0));
    world.getSolverInfo().m_numIterations = kSolverIterations;

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    auto add = [&](btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shape, inertia);
        info.m_friction = 0.7f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        // The game's scene never sleeps (its quiet thresholds are 0): neither does the reference.
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    };

    shapes.push_back(std::make_unique<btBoxShape>(btVector3(20, 1, 20)));
    add(shapes.back().get(), 0.0f, btVector3(0, -1, 0));

    std::vector<float> heights(size_t(kTerrainSize * kTerrainSize));
    float minH = 1e9f, maxH = -1e9f;
    for (int z = 0; z < kTerrainSize; ++z)
        for (int x = 0; x < kTerrainSize; ++x)
        {
            const float h = TerrainHeight(x, z);
            heights[size_t(x + z * kTerrainSize)] = h;
            minH = std::min(minH, h);
            maxH = std::max(maxH, h);
        }
    auto terrain = std::make_unique<btHeightfieldTerrainShape>(kTerrainSize, kTerrainSize, heights.data(), minH, maxH, 1, false);
    terrain->setLocalScaling(btVector3(kTerrainSpacing, 1, kTerrainSpacing));
    const float half = float(kTerrainSize - 1) * kTerrainSpacing * 0.5f;
    add(terrain.get(), 0.0f, btVector3(kTerrainX + half, (minH + maxH) * 0.5f, half));
    shapes.push_back(std::move(terrain));

    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    btCollisionShape* boxShape = shapes.back().get();
    for (int layer = 0; layer < kBoxLayers; ++layer)
        for (int i = 0; i < kBoxRows; ++i)
            for (int k = 0; k < kBoxRows; ++k)
            {
                const Dyn::Vector p = BoxPosition(layer, i, k);
                add(boxShape, 1.0f, btVector3(p.x, p.y, p.z));
            }
    for (int h = 0; h < kHulls; ++h)
    {
        const std::vector<Dyn::Vector> cloud = TerrainHullCloud(uint32_t(h + 1));
        Dyn::ConvexMeshData data;
        data.Generate(int(cloud.size()), cloud.data());
        auto hull = std::make_unique<btConvexHullShape>();
        for (const auto& v : data.vertices)
            hull->addPoint(btVector3(v.point.x, v.point.y, v.point.z), false);
        hull->recalcLocalAabb();
        const Dyn::Vector p = HullPosition(h);
        add(hull.get(), 1.0f, btVector3(p.x, p.y, p.z));
        shapes.push_back(std::move(hull));
    }

    for (auto _ : state)
        world.stepSimulation(kStep, 1, kStep);
    for (auto& b : bodies)
        world.removeRigidBody(b.get());
}
BENCHMARK(BM_Bullet_Simulate500Boxes20Hulls)->Iterations(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

// N box bodies added to a world and all removed again, first made first removed.
void BM_Physics_AddRemoveBodies(benchmark::State& state)
{
    const int n = int(state.range(0));
    Dyn::DynamicsSystem::ReleaseSystem();
    Dyn::SystemDesc sysDesc;
    sysDesc.numThreads = 0;
    Dyn::DynamicsSystem* sys = Dyn::DynamicsSystem::CreateSystem(&sysDesc);
    Dyn::SceneDesc sd;
    Dyn::Scene* scene = sys->CreateScene(&sd);
    Dyn::BoxShapeDesc box;
    box.halfSize = Dyn::Vector(0.5f, 0.5f, 0.5f);
    box.ownerGroup = box.collisionMask = 1;
    std::vector<Dyn::Body*> bodies(static_cast<size_t>(n));
    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
        {
            Dyn::BodyDesc d;
            d.position.T = Dyn::Vector(float(i) * 2.0f, 0, 0);
            d.shapes = {&box};
            bodies[size_t(i)] = scene->CreateBody(&d);
        }
        for (Dyn::Body* b : bodies)
            scene->ReleaseBody(b);
        scene->KillDeadBodies();
    }
    Dyn::DynamicsSystem::ReleaseSystem();
}
BENCHMARK(BM_Physics_AddRemoveBodies)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Bullet_AddRemoveBodies(benchmark::State& state)
{
    const int n = int(state.range(0));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    box.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < n; ++i)
    {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &box, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(float(i) * 2.0f, 0, 0));
        bodies.push_back(std::make_unique<btRigidBody>(info));
    }
    for (auto _ : state)
    {
        for (auto& b : bodies)
            world.addRigidBody(b.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
}
BENCHMARK(BM_Bullet_AddRemoveBodies)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// 2,000 boxes moving a little every update.
constexpr int kSapBoxes = 2000;

struct SapBox
{
    Dyn::Vector centre;
    float half;
    float phase;
};

std::vector<SapBox> SapBoxes()
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-60.0f, 60.0f), size(0.5f, 1.5f), phase(0.0f, 6.28f);
    std::vector<SapBox> boxes(kSapBoxes);
    for (SapBox& b : boxes)
        b = {Dyn::Vector(pos(rng), pos(rng) * 0.2f, pos(rng)), size(rng), phase(rng)};
    return boxes;
}

Dyn::Box SapBoxAt(const SapBox& b, int frame)
{
    const float t = float(frame) * 0.05f + b.phase;
    const Dyn::Vector c = b.centre + Dyn::Vector(std::sin(t), 0.5f * std::cos(t), std::sin(0.7f * t)) * 2.0f;
    Dyn::Box box;
    box.min = c - Dyn::Vector(b.half, b.half, b.half);
    box.max = c + Dyn::Vector(b.half, b.half, b.half);
    return box;
}

void BM_Physics_SAPUpdate2000(benchmark::State& state)
{
    const std::vector<SapBox> boxes = SapBoxes();
    Dyn::SAPBroadPhaseManager2 bp;
    std::vector<Dyn::BroadPhaseObject*> objs;
    for (int i = 0; i < kSapBoxes; ++i)
        objs.push_back(bp.CreateObject(nullptr, SapBoxAt(boxes[size_t(i)], 0), false));
    bp.Update();
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        for (int i = 0; i < kSapBoxes; ++i)
            objs[size_t(i)]->BoundingWorld() = SapBoxAt(boxes[size_t(i)], frame);
        bp.Update();
        benchmark::DoNotOptimize(bp.GetBroadPhasePairNum());
    }
    state.counters["pairs"] = double(bp.GetBroadPhasePairNum());
}
BENCHMARK(BM_Physics_SAPUpdate2000)->Unit(benchmark::kMicrosecond);

void BM_BulletAxisSweep3_SAPUpdate2000(benchmark::State& state)
{
    const std::vector<SapBox> boxes = SapBoxes();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btAxisSweep3 sweep(btVector3(-100, -100, -100), btVector3(100, 100, 100), 4000);
    std::vector<btBroadphaseProxy*> proxies;
    auto bt = [](const Dyn::Vector& v) { return btVector3(v.x, v.y, v.z); };
    for (int i = 0; i < kSapBoxes; ++i)
    {
        const Dyn::Box b = SapBoxAt(boxes[size_t(i)], 0);
        proxies.push_back(sweep.createProxy(bt(b.min), bt(b.max), BOX_SHAPE_PROXYTYPE, nullptr, 1, 1, &dispatcher));
    }
    sweep.calculateOverlappingPairs(&dispatcher);
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        for (int i = 0; i < kSapBoxes; ++i)
        {
            const Dyn::Box b = SapBoxAt(boxes[size_t(i)], frame);
            sweep.setAabb(proxies[size_t(i)], bt(b.min), bt(b.max), &dispatcher);
        }
        sweep.calculateOverlappingPairs(&dispatcher);
        benchmark::DoNotOptimize(sweep.getOverlappingPairCache()->getNumOverlappingPairs());
    }
    state.counters["pairs"] = double(sweep.getOverlappingPairCache()->getNumOverlappingPairs());
    for (btBroadphaseProxy* p : proxies)
        sweep.destroyProxy(p, &dispatcher);
}
BENCHMARK(BM_BulletAxisSweep3_SAPUpdate2000)->Unit(benchmark::kMicrosecond);

void BM_BruteForce_SAPUpdate2000(benchmark::State& state)
{
    const std::vector<SapBox> boxes = SapBoxes();
    std::vector<Dyn::Box> world(kSapBoxes);
    std::vector<std::pair<int, int>> pairs;
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        for (int i = 0; i < kSapBoxes; ++i)
            world[size_t(i)] = SapBoxAt(boxes[size_t(i)], frame);
        pairs.clear();
        for (int i = 0; i < kSapBoxes; ++i)
            for (int j = i + 1; j < kSapBoxes; ++j)
                if (Dyn::BoxBoxIntersection(world[size_t(i)], world[size_t(j)]))
                    pairs.emplace_back(i, j);
        benchmark::DoNotOptimize(pairs.size());
    }
    state.counters["pairs"] = double(pairs.size());
}
BENCHMARK(BM_BruteForce_SAPUpdate2000)->Unit(benchmark::kMicrosecond);

// A closed 4,096-vertex hull (a latitude-longitude sphere of 64 rings of 64, the end rings closed
// by fans), queried along 1,024 random directions.
struct SupportSetup
{
    Dyn::ConvexMeshData data;
    std::vector<Dyn::Vector> dirs;

    SupportSetup()
    {
        constexpr int kRings = 64, kSegments = 64;
        std::vector<Dyn::Vector> pts;
        for (int r = 0; r < kRings; ++r)
        {
            const float theta = 3.14159265f * (float(r) + 0.5f) / float(kRings);
            for (int s = 0; s < kSegments; ++s)
            {
                const float phi = 6.2831853f * float(s) / float(kSegments);
                pts.emplace_back(10.0f * std::sin(theta) * std::cos(phi), 10.0f * std::cos(theta),
                                 10.0f * std::sin(theta) * std::sin(phi));
            }
        }
        std::vector<unsigned> tris;
        auto at = [](int r, int s) { return unsigned(r * kSegments + (s % kSegments)); };
        for (int r = 0; r + 1 < kRings; ++r)
            for (int s = 0; s < kSegments; ++s)
            {
                tris.insert(tris.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1)});
                tris.insert(tris.end(), {at(r, s), at(r + 1, s + 1), at(r, s + 1)});
            }
        for (int s = 1; s + 1 < kSegments; ++s)
        {
            tris.insert(tris.end(), {at(0, 0), at(0, s), at(0, s + 1)});
            tris.insert(tris.end(), {at(kRings - 1, 0), at(kRings - 1, s + 1), at(kRings - 1, s)});
        }
        data.Generate(int(pts.size()), pts.data(), int(tris.size() / 3), tris.data());
        std::mt19937 rng(5);
        std::normal_distribution<float> g(0.0f, 1.0f);
        for (int i = 0; i < 1024; ++i)
            dirs.push_back(Dyn::Vector(g(rng), g(rng), g(rng)).Normalized());
    }
};

void BM_Physics_HullSupport4096(benchmark::State& state)
{
    static const SupportSetup s;
    for (auto _ : state)
        for (const Dyn::Vector& d : s.dirs)
        {
            Dyn::Vector out;
            s.data.GetSupportPoint(out, d);
            benchmark::DoNotOptimize(out);
        }
    state.counters["vertices"] = double(s.data.GetNumVertices());
}
BENCHMARK(BM_Physics_HullSupport4096)->Unit(benchmark::kMicrosecond);

void BM_LinearScan_HullSupport4096(benchmark::State& state)
{
    static const SupportSetup s;
    for (auto _ : state)
        for (const Dyn::Vector& d : s.dirs)
        {
            const Dyn::Vector* best = &s.data.vertices[0].point;
            float bestDot = best->Dot(d);
            for (const auto& v : s.data.vertices)
            {
                const float dot = v.point.Dot(d);
                if (dot > bestDot)
                {
                    bestDot = dot;
                    best = &v.point;
                }
            }
            benchmark::DoNotOptimize(best);
        }
    state.counters["vertices"] = double(s.data.GetNumVertices());
}
BENCHMARK(BM_LinearScan_HullSupport4096)->Unit(benchmark::kMicrosecond);

} // namespace
