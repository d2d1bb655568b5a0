// One fixed tick of N moving objects through ExtrStep (three passes over the update orders,
// batched through a one-processor task manager, the world transforms kept up to date) against
// a plain loop that makes the same three calls and transform update per object directly.

#include "SEntity.h"
#include "TvExtrapolated.h"

#include "System/Win32/cTaskManagerWin32.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
struct Body : SEntity, TvExtrapolated
{
    explicit Body(Order order)
        : TvExtrapolated(this, order)
    {
        mInitialised = true;
    }
    __attribute__((noinline)) void MoveExtrapolate(float t) override { x += v * t; }
    __attribute__((noinline)) void ActualizePrePhase() override { v *= 0.999f; }
    __attribute__((noinline)) void MoveCalcMovement(float dt) override
    {
        v += std::sin(x) * dt;
        mLocal.SetRow(3, {x, 0.0f, 0.0f});
        mWorldValid = false;
    }
    float x = 0.0f;
    float v = 1.0f;
};

std::vector<std::unique_ptr<Body>> MakeBodies(int n)
{
    std::vector<std::unique_ptr<Body>> bodies;
    for (int i = 0; i < n; ++i)
        bodies.push_back(std::make_unique<Body>(static_cast<TvExtrapolated::Order>(i % TvExtrapolated::kOrderCount)));
    TvExtrapolated::InitNewExtrapolateds();
    return bodies;
}

void BM_ExtrStep_Tick(benchmark::State& state)
{
    Orn::cTaskManagerWin32 manager(1);
    TvExtrapolated::SetTaskManager(&manager);
    TvExtrapolated::InitTime(0.0f);
    auto bodies = MakeBodies(static_cast<int>(state.range(0)));
    for (auto _ : state)
        TvExtrapolated::ExtrStep(TvExtrapolated::DefTimeSlice);
    benchmark::DoNotOptimize(bodies.front()->x);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    bodies.clear();
    TvExtrapolated::SetTaskManager(nullptr);
}

void BM_PlainLoop_Tick(benchmark::State& state)
{
    auto bodies = MakeBodies(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (auto& b : bodies)
        {
            b->MoveExtrapolate(TvExtrapolated::DefTimeSlice);
            b->ActualizePrePhase();
            b->ValidateWorld();
            b->IXFWorld();
        }
        for (auto& b : bodies)
        {
            b->MoveCalcMovement(TvExtrapolated::DefTimeSlice);
            b->ValidateWorld();
        }
    }
    benchmark::DoNotOptimize(bodies.front()->x);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_ExtrStep_Tick)->Arg(100)->Arg(1000)->Arg(4000);
BENCHMARK(BM_PlainLoop_Tick)->Arg(100)->Arg(1000)->Arg(4000);
