// Guns and projectiles: 10,000 bullet ticks through the shot system over 200 ships beside a
// struct-array loop of brute-force segment-box tests; a turret's fire-window query (a walk of
// the windows) beside a binary search over their limits; the turret sync message (174) packed
// and unpacked beside a memcpy of its values.
#include "EntityHit.h"
#include "MBullet.h"
#include "MBulletClass.h"
#include "MPlatform.h"
#include "MShotSystem.h"
#include "MTurningGun.h"
#include "Tv3DMath.h"
#include "TvPhysicalScene.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kShips = 200;
constexpr int kTicks = 10000;

class ShipBox : public MHitPrim
{
public:
    bool HitLine(const Orn::cVector3& start, const Orn::cVector3& end, cEntityHit& hit) override
    {
        const Orn::cVector3 at = m_Owner->m_World.GetTranslation();
        return BoxLineIntersect(hit.pos, m_Min + at, m_Max + at, start, end);
    }
    bool SphereIntersect(const Orn::cVector3&, float, cEntityHit&) override { return false; }
};

struct sShipsAndShots
{
    std::vector<std::unique_ptr<MHitObject>> objects;
    std::vector<std::unique_ptr<ShipBox>> prims;
    std::vector<Orn::cVector3> boxMin, boxMax;
    std::vector<Orn::cVector3> starts, ends;

    sShipsAndShots()
    {
        std::mt19937 random(19);
        std::uniform_real_distribution<float> spot(-3000.0f, 3000.0f);
        for (int i = 0; i < kShips; ++i)
        {
            prims.push_back(std::make_unique<ShipBox>());
            prims.back()->SetBoundingBox({-6, -5, -50}, {6, 10, 50});
            objects.push_back(std::make_unique<MHitObject>());
            MHitObject* o = objects.back().get();
            o->AddPrim(prims.back().get());
            o->CalcBoundingBoxFromPrims();
            Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
            const Orn::cVector3 at{spot(random), 0.0f, spot(random)};
            m.SetRow(3, at);
            o->SetWorldMatrix(m);
            TvPhysicalScene::Instance().InsertHitObject(o, nullptr, false);
            boxMin.push_back(at + Orn::cVector3{-6, -5, -50});
            boxMax.push_back(at + Orn::cVector3{6, 10, 50});
        }
        // One tick of a shell each: 40 m, high over the sea.
        for (int i = 0; i < kTicks; ++i)
        {
            const Orn::cVector3 a{spot(random), 60.0f, spot(random)};
            starts.push_back(a);
            ends.push_back(a + Orn::cVector3{30.0f, -1.0f, 26.0f});
        }
    }
    ~sShipsAndShots()
    {
        for (auto& o : objects)
            TvPhysicalScene::Instance().RemoveHitObject(o.get());
    }
};

void BM_ShotSystem_BulletTicks(benchmark::State& state)
{
    sShipsAndShots world;
    auto* type = new MBulletClass();
    type->V0 = 800.0f;
    std::unique_ptr<MBullet> bullet(new MBullet());
    bullet->bulletClass = type;
    bullet->showHitEffects = false;
    for (auto _ : state)
    {
        int events = 0;
        for (int i = 0; i < kTicks; ++i)
        {
            Orn::cVector3 dir{0.0f, 0.0f, 0.0f};
            float unused = 0.0f;
            events += MShotSystem::Bullet(false, false, world.starts[i], world.ends[i], bullet.get(), nullptr, type,
                                          dir, unused);
        }
        benchmark::DoNotOptimize(events);
    }
    bullet.reset();
    type->Release();
}
BENCHMARK(BM_ShotSystem_BulletTicks)->Unit(benchmark::kMicrosecond);

bool SlabHit(const Orn::cVector3& lo, const Orn::cVector3& hi, const Orn::cVector3& a, const Orn::cVector3& b)
{
    const float s[3] = {a.x, a.y, a.z};
    const float d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float l[3] = {lo.x, lo.y, lo.z};
    const float h[3] = {hi.x, hi.y, hi.z};
    float t0 = 0.0f, t1 = 1.0f;
    for (int k = 0; k < 3; ++k)
    {
        if (d[k] == 0.0f)
        {
            if (s[k] < l[k] || s[k] > h[k])
                return false;
            continue;
        }
        float ta = (l[k] - s[k]) / d[k], tb = (h[k] - s[k]) / d[k];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

void BM_StructArray_BulletTicks(benchmark::State& state)
{
    sShipsAndShots world;
    for (auto _ : state)
    {
        int hits = 0;
        for (int i = 0; i < kTicks; ++i)
            for (int s = 0; s < kShips; ++s)
                hits += SlabHit(world.boxMin[s], world.boxMax[s], world.starts[i], world.ends[i]) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_StructArray_BulletTicks)->Unit(benchmark::kMicrosecond);

// Eight windows round the circle, alternately turnable with fire and turnable only.
MPlatform* MakeWindows()
{
    auto* p = new MPlatform();
    for (int i = 0; i < 8; ++i)
    {
        FireWindow w;
        w.flags = FireWindow::CAN_MOVE | (i % 2 == 0 ? FireWindow::CAN_FIRE : 0);
        w.minHorzAngle = -3.0f + 0.75f * static_cast<float>(i);
        w.maxHorzAngle = w.minHorzAngle + 0.7f;
        w.maxVertAngle = 1.0f;
        p->AddFireWindow(w);
    }
    return p;
}

std::vector<float> QueryAngles()
{
    std::vector<float> angles;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> h(-3.1f, 3.1f);
    for (int i = 0; i < 1024; ++i)
        angles.push_back(h(random));
    return angles;
}

void BM_Windows_LinearWalk(benchmark::State& state)
{
    MPlatform* platform = MakeWindows();
    const std::vector<float> angles = QueryAngles();
    for (auto _ : state)
    {
        int can = 0;
        for (const float a : angles)
            can += platform->CanFireToDirection(a, 0.2f) ? 1 : 0;
        benchmark::DoNotOptimize(can);
    }
    platform->Release();
}
BENCHMARK(BM_Windows_LinearWalk);

void BM_Windows_BinarySearch(benchmark::State& state)
{
    MPlatform* platform = MakeWindows();
    std::vector<float> lows;
    std::vector<bool> fires;
    for (const FireWindow& w : platform->fireWindows)
    {
        lows.push_back(w.minHorzAngle);
        fires.push_back(w.CanFire());
    }
    const std::vector<float> angles = QueryAngles();
    for (auto _ : state)
    {
        int can = 0;
        for (const float a : angles)
        {
            const auto it = std::upper_bound(lows.begin(), lows.end(), a);
            const size_t i = it == lows.begin() ? 0 : static_cast<size_t>(it - lows.begin()) - 1;
            can += fires[i] ? 1 : 0;
        }
        benchmark::DoNotOptimize(can);
    }
    platform->Release();
}
BENCHMARK(BM_Windows_BinarySearch);

void BM_TurnSync_PackUnpack(benchmark::State& state)
{
    float reference[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t bytes[64];
    float a = 0.0f;
    for (auto _ : state)
    {
        M_Turning_Gun::MTurnSyncMsg msg;
        msg.reference = reference;
        a += 0.02f;
        if (a > 3.0f)
            a = -3.0f;
        msg.currentHorz = msg.targetHorz = a;
        msg.currentVert = msg.targetVert = -a * 0.1f;
        OutputBuffer out(bytes, sizeof bytes);
        msg.Send(out);
        InputBuffer in(bytes, out.GetBytesUsed(), false);
        M_Turning_Gun::MTurnSyncMsg back;
        back.Receive(in);
        benchmark::DoNotOptimize(back.targetHorz);
    }
}
BENCHMARK(BM_TurnSync_PackUnpack);

void BM_TurnSync_Memcpy(benchmark::State& state)
{
    uint8_t bytes[64];
    float a = 0.0f;
    for (auto _ : state)
    {
        a += 0.02f;
        if (a > 3.0f)
            a = -3.0f;
        const float values[4] = {a, -a * 0.1f, a, -a * 0.1f};
        const int dir = 0;
        std::memcpy(bytes, values, sizeof values);
        std::memcpy(bytes + sizeof values, &dir, sizeof dir);
        float back[4];
        std::memcpy(back, bytes, sizeof back);
        benchmark::DoNotOptimize(back[0]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TurnSync_Memcpy);

} // namespace
