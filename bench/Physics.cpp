// Physics benchmarks against Bullet: a settling scene, the sweep-and-prune update and the hull
// support search.
#include "Collision/BoxBoxIntersect.h"
#include "Collision/BoxShape.h"
#include "Collision/ConvexMeshData.h"
#include "Collision/ConvexMeshResource.h"
#include "Collision/ConvexMeshShape.h"
#include "Collision/SAPBroadPhaseManager2.h"
#include "Collision/TerrainShape.h"
#include "Physics/Body.h"
#include "Physics/DynamicsSystem.h"
#include "Physics/Scene.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr float kStep = 0.05f;
constexpr int kSolverIterations = 10;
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

std::vector<Dyn::Vector> HullCloud(uint32_t seed)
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
        const std::vector<Dyn::Vector> cloud = HullCloud(uint32_t(h + 1));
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
        const std::vector<Dyn::Vector> cloud = HullCloud(uint32_t(h + 1));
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
