#include "System/cPoolAllocator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Orn::cPoolAllocator;

namespace
{
using Pool4 = cPoolAllocator<12, 4>;

std::vector<void*> Fill(Pool4& pool, int n)
{
    std::vector<void*> out;
    for (int i = 0; i < n; ++i)
        out.push_back(pool.alloc());
    return out;
}

struct PooledThing
{
    ORN_POOLED_CLASS();
    double value = 1.5;
    void* link = nullptr;
};
ORN_POOLED_DEFINE(PooledThing, 8)
} // namespace

TEST(cPoolAllocator, FreshChunksHandOutSlotsInAddressOrder)
{
    Pool4 pool;
    const auto first = Fill(pool, 4);
    ASSERT_EQ(pool.m_Chunks.m_Count, 1u);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(static_cast<char*>(first[k]) - static_cast<char*>(first[0]),
                  k * static_cast<int>(Pool4::Chunk::kStride));
    EXPECT_EQ(first[0], static_cast<void*>(pool.m_Chunks.m_Data[0]));
    EXPECT_EQ(pool.m_CurrentChunk, -1);
    pool.alloc();
    EXPECT_EQ(pool.m_Chunks.m_Count, 2u);
    EXPECT_EQ(Pool4::Chunk::kStride % 16, 0u);
}

TEST(cPoolAllocator, ReleasedSlotsComeBackAndLowestChunkBecomesCurrent)
{
    Pool4 pool;
    const auto all = Fill(pool, 16);  // chunks 0..3 full
    EXPECT_EQ(pool.m_CurrentChunk, -1);
    pool.dealloc(all[9]);  // chunk 2
    EXPECT_EQ(pool.m_CurrentChunk, 2);
    pool.dealloc(all[1]);  // chunk 0
    EXPECT_EQ(pool.m_CurrentChunk, 0);
    EXPECT_EQ(pool.alloc(), all[1]);
    EXPECT_EQ(pool.m_CurrentChunk, 2) << "the scan moves on to the next chunk with room";
    EXPECT_EQ(pool.alloc(), all[9]);
}

TEST(cPoolAllocator, GarbageCollectionCompactsChunks)
{
    Pool4 pool;
    const auto all = Fill(pool, 12);  // chunks A, B, C
    void* chunkC = pool.m_Chunks.m_Data[2];
    for (int i : {0, 1, 2, 3, 8, 9, 10, 11, 5})
        pool.dealloc(all[i]);  // A and C all free, B partly used
    pool.garbage_collection();
    ASSERT_EQ(pool.m_Chunks.m_Count, 1u);
    auto* b = pool.m_Chunks.m_Data[0];
    EXPECT_NE(static_cast<void*>(b), chunkC);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(b->ChunkIndex(k), 0u);
    EXPECT_EQ(pool.m_CurrentChunk, 0);
    EXPECT_EQ(pool.alloc(), all[5]);
    pool.dealloc(all[4]);  // index words now say 0: the release finds chunk B
    EXPECT_EQ(pool.alloc(), all[4]);

    Pool4 empty;
    empty.garbage_collection();
    EXPECT_EQ(empty.m_Chunks.m_Count, 0u);
    EXPECT_EQ(empty.m_CurrentChunk, -1);

    Pool4 full;
    Fill(full, 8);
    full.garbage_collection();
    EXPECT_EQ(full.m_Chunks.m_Count, 2u);
    EXPECT_EQ(full.m_CurrentChunk, -1);
}

TEST(cPoolAllocator, ChunkListGrowsToTwiceCountPlusOne)
{
    cPoolAllocator<4, 2> pool;
    EXPECT_EQ(pool.m_Chunks.m_Capacity, 32u);
    for (int i = 0; i < 33 * 2; ++i)
        pool.alloc();
    EXPECT_EQ(pool.m_Chunks.m_Count, 33u);
    EXPECT_EQ(pool.m_Chunks.m_Capacity, 66u);
}

TEST(cPoolAllocator, ListIsNewestFirstAndUnlinksFromTheMiddle)
{
    Orn::allocator_list_elem* headBefore = Orn::allocator_list_elem::s_allocator_pool_head;
    auto a = std::make_unique<Pool4>();
    auto b = std::make_unique<Pool4>();
    auto c = std::make_unique<Pool4>();
    EXPECT_EQ(Orn::allocator_list_elem::s_allocator_pool_head, c.get());
    EXPECT_EQ(c->m_Next, b.get());
    b.reset();
    EXPECT_EQ(c->m_Next, a.get());
    EXPECT_EQ(a->m_Prev, c.get());
    c.reset();
    EXPECT_EQ(Orn::allocator_list_elem::s_allocator_pool_head, a.get());
    a.reset();
    EXPECT_EQ(Orn::allocator_list_elem::s_allocator_pool_head, headBefore);
}

TEST(cPoolAllocator, PooledClassUsesItsPool)
{
    auto* x = new PooledThing;
    auto* y = new PooledThing;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(x) % 16, 0u);
    EXPECT_EQ(PooledThings_allocator.m_Chunks.m_Count, 1u);
    delete x;
    auto* z = new PooledThing;
    EXPECT_EQ(z, x);
    EXPECT_EQ(z->value, 1.5);
    delete y;
    delete z;
}
