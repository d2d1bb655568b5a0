// The cost per item of a task-manager batch (one processor: the caller runs every item)
// against calling the work object directly. Both make one real call of the same out-of-line
// work per item: inlined into the reference loop, the work would be compared with a call.

#include "System/Win32/cTaskManagerWin32.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct Accumulate : Orn::cTaskManagerProcess
{
    __attribute__((noinline)) void MakeWork(void* data) override
    {
        sum += reinterpret_cast<intptr_t>(data);
        benchmark::DoNotOptimize(sum);
    }
    intptr_t sum = 0;
};

void BM_TaskManager_PerItem(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    auto manager = std::make_unique<Orn::cTaskManagerWin32>(1);
    Accumulate work;
    for (auto _ : state)
    {
        for (int i = 0; i < items; ++i)
        {
            Orn::cTaskManagerProcessWithData item;
            item.m_Process = &work;
            item.m_Data = reinterpret_cast<void*>(static_cast<intptr_t>(i));
            manager->AddProcess(item);
        }
        manager->DoWork(true);
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_TaskManager_PerItem)->Arg(1)->Arg(1000);

void BM_DirectCall_PerItem(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    Accumulate work;
    Orn::cTaskManagerProcess* process = &work;
    // The manager knows its work objects only by their base: so does this loop.
    benchmark::DoNotOptimize(process);
    for (auto _ : state)
    {
        for (int i = items - 1; i >= 0; --i)
            process->MakeWork(reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_DirectCall_PerItem)->Arg(1)->Arg(1000);
} // namespace
