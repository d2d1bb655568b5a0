#include "System/cFastAllocLocalCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

using Orn::cFastAllocLocalCache;
using Orn::cFastAllocManagerAllign;

namespace
{
// The front works over the process's aligned manager, whose statistics the tests read as
// differences.
class FastAllocLocalCache : public ::testing::Test
{
protected:
    void SetUp() override { Orn::ResetFastAllocShutdownFlag(); }
    void TearDown() override { Orn::ResetFastAllocShutdownFlag(); }

    static cFastAllocManagerAllign& Manager() { return *cFastAllocManagerAllign::InstancePtr(); }
};
} // namespace

TEST_F(FastAllocLocalCache, ReusesItsOwnBlocksByClassWithoutTheManager)
{
    struct Case
    {
        std::size_t released;
        std::size_t requested;
        bool sameBlock;
    };
    const Case kCases[] = {
        {40, 48, true},  {40, 33, true},   {40, 32, false}, {40, 49, false},
        {1, 16, true},   {16, 17, false},  {128, 113, true}, {97, 112, true},
        {112, 113, false},
    };
    for (const Case& c : kCases)
    {
        cFastAllocLocalCache cache;
        void* p = cache.Allocate(c.released);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << c.released;
        EXPECT_TRUE(Manager().Owns(p)) << c.released;
        const int32_t freeBefore = Manager().m_FreeCount;
        cache.Deallocate(p, c.released);
        EXPECT_EQ(Manager().m_FreeCount, freeBefore) << "a held block stays out of the manager";
        EXPECT_EQ(cache.CachedBytes(), cFastAllocLocalCache::BlockSize(c.released));
        void* q = cache.Allocate(c.requested);
        EXPECT_EQ(q == p, c.sameBlock) << c.released << " then " << c.requested;
        cache.Deallocate(q, c.requested);
    }

    // Larger blocks pass through to the heap and are never held.
    cFastAllocLocalCache cache;
    void* big = cache.Allocate(129);
    EXPECT_FALSE(Manager().Owns(big));
    cache.Deallocate(big, 129);
    EXPECT_EQ(cache.CachedBytes(), 0u);
}

TEST_F(FastAllocLocalCache, ResizeWithinAClassKeepsTheBlockAndAcrossMovesTheData)
{
    struct Case
    {
        std::size_t from;
        std::size_t to;
        bool inPlace;
    };
    const Case kCases[] = {
        {20, 30, true},   {30, 17, true},    {17, 16, false},  {32, 33, false},
        {100, 112, true}, {100, 113, false}, {128, 129, false}, {300, 100, false},
        {200, 300, false},
    };
    for (const Case& c : kCases)
    {
        cFastAllocLocalCache cache;
        auto* p = static_cast<unsigned char*>(cache.Allocate(c.from));
        for (std::size_t i = 0; i < c.from; ++i)
            p[i] = static_cast<unsigned char>(i * 7 + 1);
        auto* r = static_cast<unsigned char*>(cache.Reallocate(p, c.from, c.to));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r == p, c.inPlace) << c.from << " to " << c.to;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % 16, 0u);
        const std::size_t kept = c.from < c.to ? c.from : c.to;
        for (std::size_t i = 0; i < kept; ++i)
            ASSERT_EQ(r[i], static_cast<unsigned char>(i * 7 + 1)) << c.from << " to " << c.to << " at " << i;
        cache.Deallocate(r, c.to);
    }
}

TEST_F(FastAllocLocalCache, HoldsUpToItsLimitAndHandsEverythingBackWhenDestroyed)
{
    int32_t freeBefore = 0;
    {
        cFastAllocLocalCache cache(4 * 64);
        std::vector<void*> blocks;
        for (int i = 0; i < 10; ++i)
            blocks.push_back(cache.Allocate(64));
        freeBefore = Manager().m_FreeCount;
        for (void* b : blocks)
            cache.Deallocate(b, 64);
        EXPECT_EQ(cache.CachedBytes(), 4u * 64);
        EXPECT_EQ(Manager().m_FreeCount, freeBefore + 6) << "the blocks over the limit went back";
        // The held ones serve the owner's next requests.
        for (int i = 0; i < 4; ++i)
            blocks[static_cast<std::size_t>(i)] = cache.Allocate(50);
        EXPECT_EQ(cache.CachedBytes(), 0u);
        EXPECT_EQ(Manager().m_FreeCount, freeBefore + 6);
        for (int i = 0; i < 4; ++i)
            cache.Deallocate(blocks[static_cast<std::size_t>(i)], 50);
    }
    EXPECT_EQ(Manager().m_FreeCount, freeBefore + 10);
    EXPECT_GE(Manager().m_FreePeak, Manager().m_FreeCount);
}

// Each owner keeps its own lists with no lock; the manager behind them is shared. A block handed
// to two owners at once shows as another owner's pattern.
TEST_F(FastAllocLocalCache, OwnersOnSeveralThreadsNeverShareABlock)
{
    std::vector<std::thread> threads;
    std::atomic<int> corrupt{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&corrupt, t] {
            cFastAllocLocalCache cache(8 * 1024);
            std::vector<std::pair<unsigned char*, std::size_t>> held;
            for (int i = 0; i < 20000; ++i)
            {
                const std::size_t size = 1 + static_cast<std::size_t>((i * 7 + t * 13) % 160);
                auto* p = static_cast<unsigned char*>(cache.Allocate(size));
                std::memset(p, t + 1, size);
                held.emplace_back(p, size);
                if (i % 3 == 0)
                {
                    // Resize the newest block, within or across classes.
                    auto& [q, qs] = held.back();
                    const std::size_t grown = qs + static_cast<std::size_t>(i % 40);
                    q = static_cast<unsigned char*>(cache.Reallocate(q, qs, grown));
                    std::memset(q + qs, t + 1, grown - qs);
                    qs = grown;
                }
                if (held.size() > 64)
                {
                    auto [q, qs] = held.front();
                    for (std::size_t k = 0; k < qs; ++k)
                        if (q[k] != t + 1)
                            corrupt.fetch_add(1);
                    cache.Deallocate(q, qs);
                    held.erase(held.begin());
                }
            }
            for (auto [q, qs] : held)
                cache.Deallocate(q, qs);
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(corrupt.load(), 0);
}
