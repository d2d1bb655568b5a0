// The ship navigator's costs: one fixed tick of 100 navigated destroyers on an archipelago
// beside the same tick of the same ships steered by hand (the navigators' share of the 50 ms
// tick is the difference), and an avoid layer of 50 islands of 500 vertices asked whether a
// point is inside and whether a leg hits land, beside a plain scan of every edge without the
// zones' box rejection.
#include "AIMap.h"
#include "MAvoidZone.h"
#include "MAvoidZoneLayer.h"
#include "MCommand.h"
#include "MDestroyer.h"
#include "MShipGameUnit.h"
#include "MShipNavigatorBot.h"
#include "SScene.h"
#include "ShipGlobals.h"

#include "Math/cVector2.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using Orn::cVector2;

constexpr int kIslands = 50;
constexpr int kVertices = 500;
constexpr int kFleet = 100;
constexpr float kNavBenchTick = 0.05f;

// Islands on a 10 x 5 grid 2 km apart, ragged circles of 300 to 500 m, counter-clockwise.
std::vector<std::vector<cVector2>> IslandOutlines()
{
    std::vector<std::vector<cVector2>> islands;
    for (int i = 0; i < kIslands; ++i)
    {
        const cVector2 centre(static_cast<float>(i % 10) * 2000.0f, static_cast<float>(i / 10) * 2000.0f);
        const float radius = 300.0f + 200.0f * static_cast<float>((i * 7) % 11) / 10.0f;
        std::vector<cVector2> outline;
        for (int v = 0; v < kVertices; ++v)
        {
            const float a = 6.2831853f * static_cast<float>(v) / kVertices;
            const float r = radius * (1.0f + 0.05f * std::sin(7.0f * a));
            outline.emplace_back(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
        }
        islands.push_back(outline);
    }
    return islands;
}

// The archipelago as the game's avoid map, one layer at depth 0.
struct Archipelago
{
    Archipelago()
    {
        AIMap::ResetInstance();
        outlines = IslandOutlines();
        layer = AIMap::Instance().AddAvoidLayer(0, "bench");
        for (const auto& o : outlines)
            layer->AddZone(std::make_unique<MAvoidZone>(o, 0, nullptr));
    }
    ~Archipelago() { AIMap::ResetInstance(); }

    std::vector<std::vector<cVector2>> outlines;
    MAvoidZoneLayer* layer = nullptr;
};

// Query points and legs spread over the archipelago, the same every run.
std::vector<cVector2> ProbePoints(int n)
{
    std::vector<cVector2> points;
    unsigned state = 12345u;
    for (int i = 0; i < n; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const float x = static_cast<float>(state >> 8 & 0xFFFF) / 65535.0f * 19000.0f - 500.0f;
        state = state * 1664525u + 1013904223u;
        const float z = static_cast<float>(state >> 8 & 0xFFFF) / 65535.0f * 9000.0f - 500.0f;
        points.emplace_back(x, z);
    }
    return points;
}

bool ScanInside(const std::vector<std::vector<cVector2>>& outlines, const cVector2& p)
{
    for (const auto& o : outlines)
    {
        bool inside = false;
        for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
        {
            if ((o[i].y > p.y) != (o[j].y > p.y) &&
                p.x < (o[j].x - o[i].x) * (p.y - o[i].y) / (o[j].y - o[i].y) + o[i].x)
                inside = !inside;
        }
        if (inside)
            return true;
    }
    return false;
}

bool ScanHit(const std::vector<std::vector<cVector2>>& outlines, const cVector2& a, const cVector2& b, cVector2& hit)
{
    const cVector2 d = b - a;
    float best = 2.0f;
    for (const auto& o : outlines)
        for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
        {
            const cVector2 e = o[i] - o[j];
            const float den = d.x * e.y - d.y * e.x;
            if (std::fabs(den) < 1e-9f)
                continue;
            const cVector2 w = o[j] - a;
            const float t = (w.x * e.y - w.y * e.x) / den;
            const float u = (w.x * d.y - w.y * d.x) / den;
            if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f && t < best)
                best = t;
        }
    if (best > 1.0f)
        return false;
    hit = a + d * best;
    return true;
}

void BM_AvoidLayer_IsInside50x500(benchmark::State& state)
{
    Archipelago map;
    const std::vector<cVector2> points = ProbePoints(256);
    for (auto _ : state)
        for (const cVector2& p : points)
            benchmark::DoNotOptimize(map.layer->IsInside(p));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_AvoidLayer_IsInside50x500);

void BM_PlainScan_IsInside50x500(benchmark::State& state)
{
    const auto outlines = IslandOutlines();
    const std::vector<cVector2> points = ProbePoints(256);
    for (auto _ : state)
        for (const cVector2& p : points)
            benchmark::DoNotOptimize(ScanInside(outlines, p));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_PlainScan_IsInside50x500);

// Legs of 800 m from the probe points.
void BM_AvoidLayer_CheckHit50x500(benchmark::State& state)
{
    Archipelago map;
    const std::vector<cVector2> points = ProbePoints(256);
    cVector2 hit;
    for (auto _ : state)
        for (const cVector2& p : points)
            benchmark::DoNotOptimize(map.layer->CheckHit(p, p + cVector2(600.0f, 530.0f), hit));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_AvoidLayer_CheckHit50x500);

void BM_PlainScan_CheckHit50x500(benchmark::State& state)
{
    const auto outlines = IslandOutlines();
    const std::vector<cVector2> points = ProbePoints(256);
    cVector2 hit;
    for (auto _ : state)
        for (const cVector2& p : points)
            benchmark::DoNotOptimize(ScanHit(outlines, p, p + cVector2(600.0f, 530.0f), hit));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_PlainScan_CheckHit50x500);

// 100 destroyers in the straits between the islands, each ordered across the archipelago.
struct NavFleet
{
    explicit NavFleet(bool navigated)
    {
        if (navigated)
            NavigatorBot::Install();
        type = new MDestroyerClass;
        type->MaxSpeed = 15.0f;
        type->MaxAccel = 1.0f;
        type->Retardation = 2.0f;
        type->MaxRotAngle = 0.2f;
        type->MaxRotAngleChangeRatio = 0.5f;
        type->m_Length = 110.0f;
        type->m_Width = 11.0f;
        type->m_Height = 10.0f;
        type->Check();
        for (int i = 0; i < kFleet; ++i)
        {
            auto* ship = static_cast<MShip*>(type->Generate(static_cast<unsigned short>(i + 1)));
            Orn::cMatrix4x4 at = Orn::cMatrix4x4::Identity();
            at.SetRow(3, Orn::cVector3(1000.0f + static_cast<float>(i % 10) * 2000.0f - 1000.0f, 0.0f,
                                       1000.0f + static_cast<float>(i / 10 % 5) * 2000.0f));
            ship->SetHierarchy(nullptr, &scene, at);
            ship->InitParentChildren();
            ship->Init();
            ship->CreateBots();
            const cVector2 goal(static_cast<float>((i * 37) % 19) * 1000.0f, static_cast<float>((i * 13) % 9) * 1000.0f);
            if (navigated)
                ship->GetShipGameUnit()->InternalAddPrimaryCommand(
                    &Command_MoveTo, CmdTarget::Point(Orn::cVector3(goal.x, 0.0f, goal.y)));
            else
                ship->SendControl(1.0f, 0.2f, false);
            ships.push_back(ship);
        }
        SScene::GameScene = &scene;
    }
    ~NavFleet()
    {
        SScene::GameScene = nullptr;
        for (MShip* s : ships)
            delete s;
        type->Release();
        MShip::ResetShipLink();
        SEntity::mCreatedEntityPtrList.clear();
    }
    void Tick()
    {
        for (MShip* ship : ships)
        {
            ship->MoveExtrapolate(kNavBenchTick);
            ship->MoveProcesses(kNavBenchTick);
            ship->ActualizePrePhase();
            ship->MoveCalcMovement(kNavBenchTick);
        }
    }
    SScene scene;
    MShipClass* type = nullptr;
    std::vector<MShip*> ships;
};

void FleetTick(benchmark::State& state, bool navigated)
{
    Archipelago map;
    NavFleet fleet(navigated);
    // Past the first decisions and path searches: the steady cost of sailing.
    for (int i = 0; i < 40; ++i)
        fleet.Tick();
    for (auto _ : state)
    {
        fleet.Tick();
        benchmark::ClobberMemory();
    }
}

void BM_FleetTick_100NavigatedShips(benchmark::State& state)
{
    FleetTick(state, true);
}
BENCHMARK(BM_FleetTick_100NavigatedShips)->Unit(benchmark::kMicrosecond);

void BM_FleetTick_100HandSteeredShips(benchmark::State& state)
{
    FleetTick(state, false);
}
BENCHMARK(BM_FleetTick_100HandSteeredShips)->Unit(benchmark::kMicrosecond);

} // namespace
