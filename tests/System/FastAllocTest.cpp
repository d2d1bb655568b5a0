#include "System/cFastAllocManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using Orn::cFastAllocManager;
using Orn::cFastAllocManagerAllign;

namespace
{
// Managers made by the test, away from the process singletons. Deleting one raises the
// process-wide shutdown flag, which the fixture clears again.
class FastAlloc : public ::testing::Test
{
protected:
    void TearDown() override { Orn::ResetFastAllocShutdownFlag(); }

    std::ptrdiff_t Offset(const cFastAllocManager& m, void* p) const
    {
        return static_cast<unsigned char*>(p) - m.m_Arena;
    }
    std::ptrdiff_t Offset(const cFastAllocManagerAllign& m, void* p) const
    {
        return static_cast<unsigned char*>(p) - m.m_Arena;
    }
};
} // namespace

TEST_F(FastAlloc, SizeBoundariesBetweenPoolAndHeap)
{
    auto plain = std::make_unique<cFastAllocManager>();
    auto aligned = std::make_unique<cFastAllocManagerAllign>();
    struct Case
    {
        unsigned long size;
        bool pooledPlain;
        bool pooledAligned;
    };
    const Case kCases[] = {{0, true, true},     {1, true, true},     {128, true, true},
                           {129, true, false},  {149, true, false},  {150, false, false},
                           {4096, false, false}};
    for (const Case& c : kCases)
    {
        void* p = plain->Allocate(c.size);
        void* a = aligned->Allocate(c.size);
        EXPECT_EQ(plain->Owns(p), c.pooledPlain) << c.size;
        EXPECT_EQ(aligned->Owns(a), c.pooledAligned) << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u) << c.size;
        if (c.size > 0)
            std::memset(p, 0xAB, c.size);
        plain->Deallocate(p, c.size);
        aligned->Deallocate(a, c.size);
    }
}

TEST_F(FastAlloc, CarvesConsecutivelyAndSizeZeroDoesNotAdvance)
{
    auto plain = std::make_unique<cFastAllocManager>();
    EXPECT_EQ(Offset(*plain, plain->Allocate(3)), 0);
    EXPECT_EQ(Offset(*plain, plain->Allocate(5)), 4) << "even starts keep wide units aligned";
    void* zero = plain->Allocate(0);
    EXPECT_EQ(Offset(*plain, zero), 10);
    EXPECT_EQ(Offset(*plain, plain->Allocate(2)), 10) << "size 0 left the arena position";

    auto aligned = std::make_unique<cFastAllocManagerAllign>();
    EXPECT_EQ(Offset(*aligned, aligned->Allocate(3)), 0);
    EXPECT_EQ(Offset(*aligned, aligned->Allocate(5)), 16) << "blocks keep 16-byte boundaries";
    EXPECT_EQ(Offset(*aligned, aligned->Allocate(17)), 32);
    EXPECT_EQ(Offset(*aligned, aligned->Allocate(1)), 64);
}

TEST_F(FastAlloc, ReuseOnlyForTheSameSizeNewestFirst)
{
    auto m = std::make_unique<cFastAllocManager>();
    void* b20 = m->Allocate(20);
    m->Deallocate(b20, 20);
    EXPECT_NE(m->Allocate(21), b20);
    EXPECT_EQ(m->Allocate(20), b20);

    void* first = m->Allocate(10);
    void* second = m->Allocate(10);
    m->Deallocate(first, 10);
    m->Deallocate(second, 10);
    EXPECT_EQ(m->m_FreeCount, 2);
    EXPECT_EQ(m->Allocate(10), second);
    EXPECT_EQ(m->Allocate(10), first);
    EXPECT_EQ(m->m_FreeCount, 0);
    EXPECT_EQ(m->m_FreePeak, 2);
}

TEST_F(FastAlloc, ReleaseReachingTheNextRunRotatesIt)
{
    auto m = std::make_unique<cFastAllocManager>();
    const uint32_t s = 5;
    // One free block of class s + 1, then fill class s's run up to class s + 1's first slot.
    void* next = m->Allocate(s + 1);
    m->Deallocate(next, s + 1);
    std::vector<void*> blocks;
    for (uint32_t i = 0; i < cFastAllocManager::kSpacing + 1; ++i)
        blocks.push_back(m->Allocate(s));
    for (uint32_t i = 0; i < cFastAllocManager::kSpacing; ++i)
        m->Deallocate(blocks[i], s);
    EXPECT_EQ(m->m_RunBottom[s + 1], (s + 1) * cFastAllocManager::kSpacing);
    m->Deallocate(blocks.back(), s);  // claims class s + 1's first slot
    EXPECT_EQ(m->m_RunBottom[s + 1], (s + 1) * cFastAllocManager::kSpacing + 1);
    EXPECT_EQ(m->Allocate(s + 1), next) << "the moved block is the next one handed out";
    EXPECT_EQ(m->Allocate(s), blocks.back());
    EXPECT_EQ(m->m_FreeCount, static_cast<int32_t>(cFastAllocManager::kSpacing));
}

// The miniature of the allocator machinery: sizes 0..7, a 64-slot ring, a 4 KiB arena.
using MiniPool = Orn::tFastAllocPool<7, 4096, 8, 2, 6>;

TEST_F(FastAlloc, ArenaExhaustionFallsBackToFurtherAreas)
{
    auto m = std::make_unique<MiniPool>();
    std::set<void*> seen;
    const uint32_t inArena = 4096 / 6;
    for (uint32_t i = 0; i < inArena * 3; ++i)
    {
        void* p = m->AllocateBlock(6);
        ASSERT_TRUE(seen.insert(p).second) << "block handed out twice at " << i;
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 2, 0u);
        ASSERT_TRUE(m->Owns(p));
        std::memset(p, 0x5A, 6);  // writable under the address sanitizer
    }
    EXPECT_LE(m->m_ArenaUsed, 4096u);

    // The real aligned manager: its last arena blocks and the first further ones stay aligned.
    auto aligned = std::make_unique<cFastAllocManagerAllign>();
    aligned->m_ArenaUsed = cFastAllocManagerAllign::kArenaSize - 32;
    for (int i = 0; i < 4; ++i)
    {
        void* p = aligned->Allocate(20);
        EXPECT_TRUE(aligned->Owns(p));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        std::memset(p, 1, 20);
    }
}

TEST_F(FastAlloc, FullRingAbandonsReleasesInsteadOfCorrupting)
{
    auto m = std::make_unique<MiniPool>();
    const uint32_t ring = MiniPool::kRingSize;
    // Spread releases over several classes so that the cascades run through many runs.
    std::vector<std::pair<void*, uint32_t>> blocks;
    for (uint32_t i = 0; i < ring + 10; ++i)
    {
        const uint32_t size = 1 + (i * 5) % 7;
        blocks.emplace_back(m->AllocateBlock(size), size);
    }
    for (auto& [p, size] : blocks)
        m->DeallocateBlock(p, size);
    EXPECT_EQ(m->m_FreeCount, static_cast<int32_t>(ring));
    EXPECT_EQ(m->m_Abandoned, 10);
    // Every pooled block comes back exactly once, and only for its own size.
    std::map<void*, uint32_t> sizeOf;
    for (auto& [p, size] : blocks)
        sizeOf[p] = size;
    std::set<void*> handed;
    for (uint32_t i = 0; i < ring; ++i)
    {
        const uint32_t size = 1 + (i * 5) % 7;
        void* p = m->AllocateBlock(size);
        ASSERT_TRUE(handed.insert(p).second) << "duplicate at " << i;
        if (sizeOf.count(p) != 0)
        {
            EXPECT_EQ(sizeOf[p], size);
        }
    }
}

TEST_F(FastAlloc, RandomTrafficMatchesPerSizeFreeSets)
{
    // Against a model of which blocks are free per size: a request of a size with free blocks
    // gets one of them; otherwise a block never seen before. Rotations between runs may change
    // which free block comes first, never which size it serves.
    auto m = std::make_unique<MiniPool>();
    // Multisets: consecutive size-0 carves share one address.
    std::map<uint32_t, std::multiset<void*>> freeBySize;
    std::vector<std::pair<void*, uint32_t>> live;
    std::set<void*> everSeen;
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int step = 0; step < 20000; ++step)
    {
        const bool release = !live.empty() && (next() % 100) < 48;
        if (release)
        {
            const size_t i = next() % live.size();
            auto [p, size] = live[i];
            live[i] = live.back();
            live.pop_back();
            const int32_t abandoned = m->m_Abandoned;
            m->DeallocateBlock(p, size);
            if (m->m_Abandoned == abandoned)
                freeBySize[size].insert(p);
            continue;
        }
        const uint32_t size = next() % 8;
        void* p = m->AllocateBlock(size);
        auto& pool = freeBySize[size];
        if (!pool.empty())
        {
            const auto it = pool.find(p);
            ASSERT_NE(it, pool.end()) << "step " << step << ": a block of another size or a live one";
            pool.erase(it);
        }
        else if (size != 0)
        {
            // A size-0 block shares its address with the next carved block: only sized
            // blocks must be new.
            ASSERT_TRUE(everSeen.insert(p).second) << "step " << step << ": reused a block";
        }
        live.emplace_back(p, size);
    }
    int32_t free = 0;
    for (auto& [size, pool] : freeBySize)
        free += static_cast<int32_t>(pool.size());
    EXPECT_EQ(m->m_FreeCount, free);
}

TEST_F(FastAlloc, ShutdownFlagIgnoresPooledReleases)
{
    auto m = std::make_unique<cFastAllocManager>();
    void* small = m->Allocate(40);
    {
        auto doomed = std::make_unique<cFastAllocManager>();
    }
    EXPECT_NE(haggyalbeken.load(), 0);
    m->Deallocate(small, 40);
    EXPECT_EQ(m->m_FreeCount, 0) << "pooled release ignored after a manager was destroyed";
    void* big = m->Allocate(200);
    m->Deallocate(big, 200);  // still freed (the leak checker would report it otherwise)
}

TEST_F(FastAlloc, FourThreadsHammering)
{
    auto m = std::make_unique<cFastAllocManagerAllign>();
    std::vector<std::thread> threads;
    std::atomic<int> corrupt{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::pair<unsigned char*, uint32_t>> held;
            for (int i = 0; i < 20000; ++i)
            {
                const uint32_t size = static_cast<uint32_t>((i * 7 + t * 13) % 160);
                auto* p = static_cast<unsigned char*>(m->Allocate(size));
                std::memset(p, t + 1, size);
                held.emplace_back(p, size);
                if (held.size() > 64)
                {
                    auto [q, qs] = held.front();
                    for (uint32_t k = 0; k < qs; ++k)
                        if (q[k] != t + 1)
                            corrupt.fetch_add(1);
                    m->Deallocate(q, qs);
                    held.erase(held.begin());
                }
            }
            for (auto [q, qs] : held)
                m->Deallocate(q, qs);
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(corrupt.load(), 0);
}

TEST_F(FastAlloc, LuaHookCreatesTheAlignedSingletonAndMovesOnResize)
{
    void* block = FastAllocateAllignC(16);
    ASSERT_NE(Orn::tSingleton<cFastAllocManagerAllign>::s_Instance.load(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    FastDeallocateAllignC(block, 16);

    auto* text = static_cast<char*>(FastLuaAllocAllignC(nullptr, nullptr, 0, 6));
    std::memcpy(text, "hello", 6);
    auto* grown = static_cast<char*>(FastLuaAllocAllignC(nullptr, text, 6, 300));
    EXPECT_STREQ(grown, "hello");
    auto* shrunk = static_cast<char*>(FastLuaAllocAllignC(nullptr, grown, 300, 3));
    EXPECT_EQ(std::memcmp(shrunk, "hel", 3), 0);
    EXPECT_EQ(FastLuaAllocAllignC(nullptr, shrunk, 3, 0), nullptr);
}

TEST_F(FastAlloc, ReleasesAfterShutdownDoNotRecreateTheManager)
{
    // What static strings see when they are destroyed after the registry's teardown.
    Orn::cFastAllocManager* saved = Orn::cFastAllocManager::s_Instance.exchange(nullptr);
    haggyalbeken = 1;
    Orn::FastDeallocate(nullptr, 12);
    void* big = std::malloc(300);
    Orn::FastDeallocate(big, 300);  // still freed (the leak checker would say otherwise)
    FastDeallocateAllignC(nullptr, 12);
    EXPECT_EQ(Orn::cFastAllocManager::s_Instance.load(), nullptr);
    Orn::cFastAllocManager::s_Instance.store(saved);
}
