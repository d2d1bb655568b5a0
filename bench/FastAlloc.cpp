// The engine's fast allocator against glibc malloc and a std::pmr pool, at 1 and 4 threads:
// each iteration takes 64 blocks of 8..136 bytes (the engine string's range) and returns them.

#include "System/cFastAllocManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory_resource>

namespace
{
constexpr int kBatch = 64;

size_t SizeOf(int i)
{
    return 8 + static_cast<size_t>((i * 37) % 129);
}

void BM_FastAlloc_Small(benchmark::State& state)
{
    Orn::cFastAllocManager* manager = Orn::cFastAllocManager::InstancePtr();
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = manager->Allocate(SizeOf(i), true);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            manager->Deallocate(blocks[i], SizeOf(i), true);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_FastAlloc_Small)->Threads(1)->Threads(4)->UseRealTime();

void BM_Malloc_Small(benchmark::State& state)
{
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = std::malloc(SizeOf(i));
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            std::free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Malloc_Small)->Threads(1)->Threads(4)->UseRealTime();

// One synchronized pool shared by all threads, as the engine's manager is.
std::pmr::synchronized_pool_resource g_Pool;

void BM_PmrPool_Small(benchmark::State& state)
{
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = g_Pool.allocate(SizeOf(i), 8);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            g_Pool.deallocate(blocks[i], SizeOf(i), 8);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PmrPool_Small)->Threads(1)->Threads(4)->UseRealTime();
} // namespace
