// The frame's render-element pool against the containers a renderer could use instead: a
// vector reserved for the frame (one thread only) and a vector behind a mutex (any thread).
// Each iteration takes 1,000 elements, writes one field of each and ends the frame.
#include "3D/cRenderableElementManager.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

namespace {

constexpr int kTakes = 1000;

void BM_RenderPool_Take(benchmark::State& state)
{
    Orn::cRenderableElementManager pool;
    for (auto _ : state)
    {
        for (int i = 0; i < kTakes; ++i)
        {
            Orn::cRenderableElement* element = pool.Take();
            element->m_SortValue = uint32_t(i);
            benchmark::DoNotOptimize(element);
        }
        benchmark::DoNotOptimize(pool.EndFrame());
    }
    state.SetItemsProcessed(state.iterations() * kTakes);
}
BENCHMARK(BM_RenderPool_Take);

void BM_ReservedVector_Take(benchmark::State& state)
{
    std::vector<Orn::cRenderableElement> elements;
    elements.reserve(Orn::cRenderableElementManager::kDefaultCapacity);
    for (auto _ : state)
    {
        for (int i = 0; i < kTakes; ++i)
        {
            Orn::cRenderableElement& element = elements.emplace_back();
            element.m_SortValue = uint32_t(i);
            benchmark::DoNotOptimize(&element);
        }
        elements.clear();
    }
    state.SetItemsProcessed(state.iterations() * kTakes);
}
BENCHMARK(BM_ReservedVector_Take);

void BM_MutexVector_Take(benchmark::State& state)
{
    std::mutex mutex;
    std::vector<Orn::cRenderableElement> elements;
    elements.reserve(Orn::cRenderableElementManager::kDefaultCapacity);
    for (auto _ : state)
    {
        for (int i = 0; i < kTakes; ++i)
        {
            std::lock_guard<std::mutex> lock(mutex);
            Orn::cRenderableElement& element = elements.emplace_back();
            element.m_SortValue = uint32_t(i);
            benchmark::DoNotOptimize(&element);
        }
        std::lock_guard<std::mutex> lock(mutex);
        elements.clear();
    }
    state.SetItemsProcessed(state.iterations() * kTakes);
}
BENCHMARK(BM_MutexVector_Take);

} // namespace
