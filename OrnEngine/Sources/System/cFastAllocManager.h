#pragma once

// The engine's small-block allocators. A block carries no header: the caller states its size
// both when taking and when returning it. Each pooled size has its own free list; a released
// block serves only a later request of exactly the same size. Larger requests go to the heap.
//
// cFastAllocManager serves 0..149 bytes (every engine string buffer; carved blocks start on
// even addresses so that wide-string units stay aligned), cFastAllocManagerAllign
// serves 0..128 bytes on 16-byte boundaries (every Lua block, through FastAllocateAllignC).

#include "System/cCriticalSection.h"
#include "System/tSingleton.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Set to 1 by either manager's destructor and never cleared: releases of pooled sizes are
// then ignored for the rest of the process (such blocks are simply abandoned).
extern std::atomic<int32_t> haggyalbeken;

namespace Orn
{

// The shared machinery of both managers. The free lists of all size classes live in one ring
// of 2^19 block pointers: each class owns one contiguous run of slots, runs in class order
// around the ring; a release that reaches the next run rotates that run forward by one slot.
//
// Bounds the original design left open: when the arena is used up, blocks are carved from
// further heap areas (freed with the manager); when the ring is full, a released block is
// abandoned rather than pooled. Neither case ever writes outside the manager's storage.
template <uint32_t MaxPooled, uint32_t ArenaSize, uint32_t Spacing, uint32_t Granule,
          uint32_t RingBits = 19>
class tFastAllocPool
{
public:
    static constexpr uint32_t kMaxPooled = MaxPooled;
    static constexpr uint32_t kClasses = MaxPooled + 1;
    static constexpr uint32_t kArenaSize = ArenaSize;
    static constexpr uint32_t kSpacing = Spacing;
    static constexpr uint32_t kGranule = Granule;
    static constexpr uint32_t kRingSize = 1u << RingBits;
    static constexpr uint32_t kRingMask = kRingSize - 1;
    // Size of each further area carved once the arena is used up.
    static constexpr uint32_t kOverflowAreaSize = ArenaSize < (1u << 20) ? ArenaSize : (1u << 20);

    static_assert(kClasses * kSpacing <= kRingSize, "runs must start inside the ring");

    tFastAllocPool();
    ~tFastAllocPool();

    tFastAllocPool(const tFastAllocPool&) = delete;
    tFastAllocPool& operator=(const tFastAllocPool&) = delete;

    void* AllocateBlock(std::size_t size);
    void DeallocateBlock(void* block, std::size_t size);

    // Whether the block lies in the arena or one of the further areas of this manager.
    bool Owns(const void* block) const;

    alignas(16) unsigned char m_Arena[ArenaSize];
    uint32_t m_ArenaUsed = 0;
    void* m_FreeBlocks[kRingSize];
    uint32_t m_RunBottom[kClasses];
    uint32_t m_RunTop[kClasses];
    int32_t m_FreeCount = 0;
    int32_t m_FreePeak = 0;
    // Blocks abandoned because the ring was full (a statistic, like the two above).
    int32_t m_Abandoned = 0;
    cCriticalSection m_CriticalSection;

private:
    void* Carve(uint32_t size);

    struct sOverflowArea
    {
        sOverflowArea* m_Next;
        uint32_t m_Size;
        uint32_t m_Used;
    };
    static constexpr uint32_t kAreaHeader = 32;  // keeps carved blocks on 16-byte boundaries
    sOverflowArea* m_Overflow = nullptr;
};

class cFastAllocManager : public tSingleton<cFastAllocManager>,
                          public tFastAllocPool<149, 14000000, 3495, 2>
{
public:
    // User-provided, so that new T() does not zero the whole arena first.
    cFastAllocManager();
    ~cFastAllocManager() override;

    // The flag has no effect; every caller passes true.
    void* Allocate(unsigned long size, bool flag = true)
    {
        (void)flag;
        return AllocateBlock(size);
    }
    void Deallocate(void* block, unsigned long size, bool flag = true)
    {
        (void)flag;
        DeallocateBlock(block, size);
    }
};

// Blocks on 16-byte boundaries (the Lua interpreter stores doubles and pointers in them):
// a carved block consumes its size rounded up to a multiple of 16.
class cFastAllocManagerAllign : public tSingleton<cFastAllocManagerAllign>,
                                public tFastAllocPool<128, 10000000, 4064, 16>
{
public:
    cFastAllocManagerAllign();
    ~cFastAllocManagerAllign() override;

    void* Allocate(unsigned long size) { return AllocateBlock(size); }
    void Deallocate(void* block, unsigned long size) { DeallocateBlock(block, size); }
};

// The engine string's way to its buffers.
inline void* FastAllocate(std::size_t size)
{
    return tSingleton<cFastAllocManager>::InstancePtr()->Allocate(size, true);
}
// Releases after shutdown (static strings destroyed at exit) neither recreate the manager nor
// touch it: pooled sizes are abandoned, larger blocks go straight back to the heap.
inline void FastDeallocate(void* block, std::size_t size)
{
    if (size > cFastAllocManager::kMaxPooled)
    {
        std::free(block);
        return;
    }
    if (haggyalbeken.load(std::memory_order_relaxed) != 0)
        return;
    tSingleton<cFastAllocManager>::InstancePtr()->Deallocate(block, size, true);
}

// Test isolation: clears the shutdown flag so that a manager built after another was
// destroyed pools its releases again.
void ResetFastAllocShutdownFlag();

} // namespace Orn

// The memory hook of the Lua interpreter: every block it uses comes from the aligned manager.
void* FastAllocateAllignC(uint32_t size);
void FastDeallocateAllignC(void* block, uint32_t size);

// A lua_Alloc-compatible function over the two entry points above: a resize always moves the
// data (new block, copy of the smaller size, release of the old block with its old size).
// nsize 0 releases and returns null.
void* FastLuaAllocAllignC(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
