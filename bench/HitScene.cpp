// Segment and sphere queries of the hit-test scene over 100 to 4,000 box objects spread over
// 6 km × 6 km, beside a brute-force loop over every object and Bullet's dynamic AABB tree
// broadphase (btDbvtBroadphase::rayTest / aabbTest) holding the same boxes. Each iteration is
// one query, taken in turn from 256 fixed segments of up to 600 m or spheres of up to 150 m.
#include "EntityHit.h"
#include "TvPhysicalScene.h"
#include "Tv3DMath.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// An axis-aligned box in its object's frame (the objects only translate).
class BoxPrim : public MHitPrim
{
public:
    bool HitLine(const Orn::cVector3& start, const Orn::cVector3& end, cEntityHit& hit) override
    {
        const Orn::cVector3 at = m_Owner->m_World.GetTranslation();
        return BoxLineIntersect(hit.pos, m_Min + at, m_Max + at, start, end);
    }
    bool SphereIntersect(const Orn::cVector3& centre, float radius, cEntityHit&) override
    {
        const Orn::cVector3 at = m_Owner->m_World.GetTranslation();
        return PointBoxSquareDistance(centre, m_Min + at, m_Max + at) < radius * radius;
    }
};

struct sWorld
{
    std::vector<std::unique_ptr<MHitObject>> objects;
    std::vector<std::unique_ptr<BoxPrim>> prims;
    std::vector<Orn::cVector3> starts, ends, centres;
    std::vector<float> radii;
    TvPhysicalScene scene;

    explicit sWorld(int count)
    {
        std::mt19937 random(2024);
        std::uniform_real_distribution<float> spot(-3000.0f, 3000.0f);
        std::uniform_real_distribution<float> size(5.0f, 80.0f);
        std::uniform_real_distribution<float> reach(-300.0f, 300.0f);
        for (int i = 0; i < count; ++i)
        {
            const float half = size(random);
            prims.push_back(std::make_unique<BoxPrim>());
            prims.back()->SetBoundingBox({-half, -10, -half * 0.3f}, {half, 10, half * 0.3f});
            objects.push_back(std::make_unique<MHitObject>());
            MHitObject* o = objects.back().get();
            o->AddPrim(prims.back().get());
            o->CalcBoundingBoxFromPrims();
            Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
            m.SetRow(3, {spot(random), 0, spot(random)});
            o->SetWorldMatrix(m);
            scene.InsertHitObject(o, nullptr, false);
        }
        for (int i = 0; i < 256; ++i)
        {
            const Orn::cVector3 s{spot(random), 5, spot(random)};
            starts.push_back(s);
            ends.push_back(s + Orn::cVector3(reach(random), -5, reach(random)));
            centres.push_back({spot(random), 0, spot(random)});
            radii.push_back(std::uniform_real_distribution<float>(10.0f, 150.0f)(random));
        }
    }
    ~sWorld()
    {
        for (auto& o : objects)
            scene.RemoveHitObject(o.get());
    }
};

btVector3 Bt(const Orn::cVector3& v)
{
    return {v.x, v.y, v.z};
}

void BM_HitScene_HitLine(benchmark::State& state)
{
    sWorld world(static_cast<int>(state.range(0)));
    size_t q = 0;
    for (auto _ : state)
    {
        cEntityHit hit;
        benchmark::DoNotOptimize(world.scene.HitLine(world.starts[q], world.ends[q], nullptr, hit));
        q = (q + 1) & 255;
    }
}

void BM_BruteForce_HitLine(benchmark::State& state)
{
    sWorld world(static_cast<int>(state.range(0)));
    size_t q = 0;
    for (auto _ : state)
    {
        cEntityHit hit;
        Orn::cVector3 end = world.ends[q];
        bool found = false;
        for (auto& o : world.objects)
            if (o->HitLine(world.starts[q], end, nullptr, hit))
            {
                end = hit.pos;
                found = true;
            }
        benchmark::DoNotOptimize(found);
        q = (q + 1) & 255;
    }
}

// The tree's candidates, tested like the scene tests its objects; the ray is not shortened.
// The direction fields are the caller's to set, as Bullet's collision world does.
struct sRayCollector : btBroadphaseRayCallback
{
    sRayCollector(const Orn::cVector3& from, const Orn::cVector3& to)
        : start(from)
        , end(to)
    {
        const btVector3 along = Bt(to) - Bt(from);
        const btVector3 dir = along.normalized();
        for (int i = 0; i < 3; ++i)
        {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_lambda_max = dir.dot(along);
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        auto* object = static_cast<MHitObject*>(proxy->m_clientObject);
        if (object->HitLine(start, end, nullptr, hit))
        {
            end = hit.pos;
            found = true;
        }
        return true;
    }
    Orn::cVector3 start, end;
    cEntityHit hit;
    bool found = false;
};

struct sSphereCollector : btBroadphaseAabbCallback
{
    bool process(const btBroadphaseProxy* proxy) override
    {
        auto* object = static_cast<MHitObject*>(proxy->m_clientObject);
        cEntityHit hit;
        if (object->SphereIntersect(centre, radius, nullptr, hit))
            hits.push_back(hit);
        return true;
    }
    Orn::cVector3 centre;
    float radius = 0.0f;
    std::vector<cEntityHit> hits;
};

std::unique_ptr<btDbvtBroadphase> Tree(sWorld& world)
{
    auto tree = std::make_unique<btDbvtBroadphase>();
    for (auto& o : world.objects)
    {
        Orn::cVector3 min, max;
        o->GetWorldBoundingBox(min, max);
        tree->createProxy(Bt(min), Bt(max), 0, o.get(), 1, 1, nullptr);
    }
    return tree;
}

void BM_Bullet_DbvtRayTest(benchmark::State& state)
{
    sWorld world(static_cast<int>(state.range(0)));
    auto tree = Tree(world);
    size_t q = 0;
    for (auto _ : state)
    {
        sRayCollector collector(world.starts[q], world.ends[q]);
        tree->rayTest(Bt(collector.start), Bt(collector.end), collector);
        benchmark::DoNotOptimize(collector.found);
        q = (q + 1) & 255;
    }
}

void BM_HitScene_SphereIntersect(benchmark::State& state)
{
    sWorld world(static_cast<int>(state.range(0)));
    size_t q = 0;
    std::vector<cEntityHit> hits;
    for (auto _ : state)
    {
        hits.clear();
        benchmark::DoNotOptimize(world.scene.SphereIntersect(world.centres[q], world.radii[q], nullptr, hits));
        q = (q + 1) & 255;
    }
}

void BM_BruteForce_SphereIntersect(benchmark::State& state)
{
    sWorld world(static_cast<int>(state.range(0)));
    size_t q = 0;
    std::vector<cEntityHit> hits;
    for (auto _ : state)
    {
        hits.clear();
        for (auto& o : world.objects)
        {
            cEntityHit hit;
            if (o->SphereIntersect(world.centres[q], world.radii[q], nullptr, hit))
                hits.push_back(hit);
        }
        benchmark::DoNotOptimize(hits.data());
        q = (q + 1) & 255;
    }
}

void BM_Bullet_DbvtAabbTest(benchmark::State& state)
{
    sWorld world(static_cast<int>(state.range(0)));
    auto tree = Tree(world);
    size_t q = 0;
    sSphereCollector collector;
    for (auto _ : state)
    {
        collector.hits.clear();
        collector.centre = world.centres[q];
        collector.radius = world.radii[q];
        const Orn::cVector3 r(collector.radius, collector.radius, collector.radius);
        tree->aabbTest(Bt(collector.centre - r), Bt(collector.centre + r), collector);
        benchmark::DoNotOptimize(collector.hits.data());
        q = (q + 1) & 255;
    }
}

} // namespace

BENCHMARK(BM_HitScene_HitLine)->Arg(100)->Arg(1000)->Arg(4000);
BENCHMARK(BM_BruteForce_HitLine)->Arg(100)->Arg(1000)->Arg(4000);
BENCHMARK(BM_Bullet_DbvtRayTest)->Arg(100)->Arg(1000)->Arg(4000);
BENCHMARK(BM_HitScene_SphereIntersect)->Arg(100)->Arg(1000)->Arg(4000);
BENCHMARK(BM_BruteForce_SphereIntersect)->Arg(100)->Arg(1000)->Arg(4000);
BENCHMARK(BM_Bullet_DbvtAabbTest)->Arg(100)->Arg(1000)->Arg(4000);
