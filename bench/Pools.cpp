// Fixed-size pools against the global new and delete: 256 objects of 48 bytes made and freed.

#include "System/cPoolAllocator.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kBatch = 256;

struct Node
{
    double a[5];
    void* link;
};

Orn::cPoolAllocator<sizeof(Node), 64> g_NodePool;

void BM_Pool_AllocFree(benchmark::State& state)
{
    void* items[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            items[i] = g_NodePool.alloc();
        benchmark::DoNotOptimize(items);
        for (int i = 0; i < kBatch; ++i)
            g_NodePool.dealloc(items[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Pool_AllocFree);

void BM_NewDelete_AllocFree(benchmark::State& state)
{
    Node* items[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            items[i] = new Node;
        benchmark::DoNotOptimize(items);
        for (int i = 0; i < kBatch; ++i)
            delete items[i];
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_NewDelete_AllocFree);
} // namespace
