#include "System/cFastAllocManager.h"

#include <cstdlib>
#include <cstring>

std::atomic<int32_t> haggyalbeken{0};

namespace Orn
{

template <uint32_t M, uint32_t A, uint32_t S, uint32_t G, uint32_t R>
tFastAllocPool<M, A, S, G, R>::tFastAllocPool()
{
    for (uint32_t s = 0; s < kClasses; ++s)
    {
        m_RunBottom[s] = s * kSpacing;
        m_RunTop[s] = (m_RunBottom[s] - 1) & kRingMask;
    }
}

template <uint32_t M, uint32_t A, uint32_t S, uint32_t G, uint32_t R>
tFastAllocPool<M, A, S, G, R>::~tFastAllocPool()
{
    haggyalbeken.store(1, std::memory_order_relaxed);
    m_CriticalSection.ReleaseAll();
    while (m_Overflow != nullptr)
    {
        sOverflowArea* next = m_Overflow->m_Next;
        std::free(m_Overflow);
        m_Overflow = next;
    }
}

template <uint32_t M, uint32_t A, uint32_t S, uint32_t G, uint32_t R>
void* tFastAllocPool<M, A, S, G, R>::Carve(uint32_t size)
{
    const uint32_t consumed = (size + (kGranule - 1)) & ~(kGranule - 1);
    if (consumed <= kArenaSize - m_ArenaUsed)
    {
        void* block = m_Arena + m_ArenaUsed;
        m_ArenaUsed += consumed;
        return block;
    }
    if (m_Overflow == nullptr || consumed > m_Overflow->m_Size - m_Overflow->m_Used)
    {
        void* raw = std::malloc(kAreaHeader + kOverflowAreaSize);
        if (raw == nullptr)
            return nullptr;
        auto* area = static_cast<sOverflowArea*>(raw);
        area->m_Next = m_Overflow;
        area->m_Size = kOverflowAreaSize;
        area->m_Used = 0;
        m_Overflow = area;
    }
    unsigned char* base = reinterpret_cast<unsigned char*>(m_Overflow) + kAreaHeader;
    void* block = base + m_Overflow->m_Used;
    m_Overflow->m_Used += consumed;
    return block;
}

template <uint32_t M, uint32_t A, uint32_t S, uint32_t G, uint32_t R>
void* tFastAllocPool<M, A, S, G, R>::AllocateBlock(std::size_t size)
{
    if (size > kMaxPooled)
        return std::malloc(size);
    const uint32_t cls = static_cast<uint32_t>(size);
    m_CriticalSection.Enter();
    void* block;
    if (((m_RunTop[cls] + 1) & kRingMask) == m_RunBottom[cls])
    {
        block = Carve(cls);
    }
    else
    {
        block = m_FreeBlocks[m_RunTop[cls]];
        m_RunTop[cls] = (m_RunTop[cls] - 1) & kRingMask;
        --m_FreeCount;
    }
    m_CriticalSection.Leave();
    return block;
}

template <uint32_t M, uint32_t A, uint32_t S, uint32_t G, uint32_t R>
void tFastAllocPool<M, A, S, G, R>::DeallocateBlock(void* block, std::size_t size)
{
    if (size > kMaxPooled)
    {
        std::free(block);
        return;
    }
    if (haggyalbeken.load(std::memory_order_relaxed) != 0)
        return;
    const uint32_t cls = static_cast<uint32_t>(size);
    m_CriticalSection.Enter();
    if (static_cast<uint32_t>(m_FreeCount) >= kRingSize)
    {
        // Every slot of the ring holds a free block: the block stays unused in its area.
        ++m_Abandoned;
        m_CriticalSection.Leave();
        return;
    }
    m_RunTop[cls] = (m_RunTop[cls] + 1) & kRingMask;
    uint32_t fill = m_RunTop[cls];
    void* carry = block;
    uint32_t n = (cls + 1) % kClasses;
    while (n != cls && m_RunBottom[n] == fill)
    {
        const bool empty = ((m_RunTop[n] + 1) & kRingMask) == m_RunBottom[n];
        if (!empty)
        {
            void* oldest = m_FreeBlocks[m_RunBottom[n]];
            m_FreeBlocks[m_RunBottom[n]] = carry;
            carry = oldest;
        }
        m_RunBottom[n] = (m_RunBottom[n] + 1) & kRingMask;
        m_RunTop[n] = (m_RunTop[n] + 1) & kRingMask;
        fill = m_RunTop[n];
        n = (n + 1) % kClasses;
    }
    m_FreeBlocks[fill] = carry;
    ++m_FreeCount;
    if (m_FreeCount > m_FreePeak)
        m_FreePeak = m_FreeCount;
    m_CriticalSection.Leave();
}

template <uint32_t M, uint32_t A, uint32_t S, uint32_t G, uint32_t R>
bool tFastAllocPool<M, A, S, G, R>::Owns(const void* block) const
{
    const auto* p = static_cast<const unsigned char*>(block);
    if (p >= m_Arena && p < m_Arena + kArenaSize)
        return true;
    for (const sOverflowArea* a = m_Overflow; a != nullptr; a = a->m_Next)
    {
        const auto* base = reinterpret_cast<const unsigned char*>(a) + kAreaHeader;
        if (p >= base && p < base + a->m_Size)
            return true;
    }
    return false;
}

template class tFastAllocPool<149, 14000000, 3495, 2>;
template class tFastAllocPool<128, 10000000, 4064, 16>;
// A miniature of the same machinery (8 classes, 64-slot ring, 4 KiB arena) for tests that
// drive the ring and the arena to their limits.
template class tFastAllocPool<7, 4096, 8, 2, 6>;

cFastAllocManager::cFastAllocManager() {}
cFastAllocManager::~cFastAllocManager() = default;
cFastAllocManagerAllign::cFastAllocManagerAllign() {}
cFastAllocManagerAllign::~cFastAllocManagerAllign() = default;

void ResetFastAllocShutdownFlag()
{
    haggyalbeken.store(0, std::memory_order_relaxed);
}

} // namespace Orn

void* FastAllocateAllignC(uint32_t size)
{
    return Orn::tSingleton<Orn::cFastAllocManagerAllign>::InstancePtr()->Allocate(size);
}

void FastDeallocateAllignC(void* block, uint32_t size)
{
    if (size > Orn::cFastAllocManagerAllign::kMaxPooled)
    {
        std::free(block);
        return;
    }
    if (haggyalbeken.load(std::memory_order_relaxed) != 0)
        return;
    Orn::tSingleton<Orn::cFastAllocManagerAllign>::InstancePtr()->Deallocate(block, size);
}

void* FastLuaAllocAllignC(void* ud, void* ptr, std::size_t osize, std::size_t nsize)
{
    (void)ud;
    Orn::cFastAllocManagerAllign* manager = Orn::tSingleton<Orn::cFastAllocManagerAllign>::InstancePtr();
    void* fresh = nullptr;
    if (nsize != 0)
    {
        fresh = manager->Allocate(nsize);
        if (fresh == nullptr)
            return nullptr;  // the old block stays valid, as Lua requires of a failed resize
    }
    // Lua passes a type tag as osize when ptr is null; only a real block has a size.
    if (ptr != nullptr)
    {
        const std::size_t keep = osize < nsize ? osize : nsize;
        if (keep > 0)
            std::memcpy(fresh, ptr, keep);
        manager->Deallocate(ptr, osize);
    }
    return fresh;
}
