#pragma once

// Fixed-size object pools. A pool hands out slots of Size bytes from chunks of Count slots;
// every pool links itself into one global list, and the game walks that list at scene
// transitions to delete chunks whose slots are all free (GarbageCollectAllPools).
//
// A chunk is one block: Count slots, each Size bytes of storage followed by the chunk's index
// word, then the stack of free slot numbers and its count. Slots are laid out on 16-byte
// strides so that pooled objects holding pointers or doubles stay aligned.

#include "System/cCriticalSection.h"
#include "System/stlclonevector.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace Orn
{

// Base of every pool: a link in the global list of pools, newest first.
class allocator_list_elem
{
public:
    virtual void garbage_collection() = 0;

    allocator_list_elem* m_Prev = nullptr;
    allocator_list_elem* m_Next = nullptr;

    static allocator_list_elem* s_allocator_pool_head;

protected:
    allocator_list_elem();
    // Not virtual: pools are destroyed as themselves (static objects).
    ~allocator_list_elem();
};

// Calls garbage_collection() on every pool, from the list head. Main thread only, while no
// other thread uses the pools.
void GarbageCollectAllPools();

template <uint32_t Size, uint32_t Count>
struct pool_chunk
{
    static_assert(Count >= 2 && Count <= 65535, "slot numbers are 16-bit");

    // Storage rounded to 4 so that the index word that follows it is aligned, and the whole
    // slot to 16.
    static constexpr uint32_t kStorage = (Size + 3u) & ~3u;
    static constexpr uint32_t kStride = (kStorage + 4u + 15u) & ~15u;
    static constexpr std::size_t kSlotsBytes = static_cast<std::size_t>(kStride) * Count;
    static constexpr std::size_t kBytes = kSlotsBytes + sizeof(uint16_t) * (Count + 1);

    unsigned char* Base() { return reinterpret_cast<unsigned char*>(this); }
    void* Slot(uint32_t k) { return Base() + static_cast<std::size_t>(k) * kStride; }
    uint32_t& ChunkIndex(uint32_t k)
    {
        return *reinterpret_cast<uint32_t*>(Base() + static_cast<std::size_t>(k) * kStride + kStorage);
    }
    uint16_t* FreeSlots() { return reinterpret_cast<uint16_t*>(Base() + kSlotsBytes); }
    uint16_t& FreeSlotCount() { return FreeSlots()[Count]; }

    static pool_chunk* Make(uint32_t index)
    {
        auto* chunk = static_cast<pool_chunk*>(::operator new(kBytes));
        chunk->FreeSlotCount() = static_cast<uint16_t>(Count);
        for (uint32_t k = 0; k < Count; ++k)
        {
            chunk->FreeSlots()[k] = static_cast<uint16_t>(Count - 1 - k);  // slot 0 on top
            chunk->ChunkIndex(k) = index;
        }
        return chunk;
    }
    static void Free(pool_chunk* chunk) { ::operator delete(static_cast<void*>(chunk)); }
};

template <uint32_t Size, uint32_t Count>
class cPoolAllocator : public allocator_list_elem
{
public:
    using Chunk = pool_chunk<Size, Count>;

    cPoolAllocator() = default;

    // Deletes every chunk, whether or not slots are still handed out.
    ~cPoolAllocator()
    {
        for (uint32_t i = 0; i < m_Chunks.m_Count; ++i)
            Chunk::Free(m_Chunks.m_Data[i]);
        m_Chunks.m_Count = 0;
    }

    cPoolAllocator(const cPoolAllocator&) = delete;
    cPoolAllocator& operator=(const cPoolAllocator&) = delete;

    // Uninitialised storage of Size bytes. A fresh chunk hands out slots in address order;
    // a released slot is the first handed out again from its chunk.
    void* alloc()
    {
        m_CriticalSection.Enter();
        if (m_CurrentChunk == -1)
        {
            m_CurrentChunk = static_cast<int32_t>(m_Chunks.m_Count);
            m_Chunks.PushBack(Chunk::Make(m_Chunks.m_Count));
        }
        Chunk* chunk = m_Chunks.m_Data[m_CurrentChunk];
        uint16_t& freeCount = chunk->FreeSlotCount();
        --freeCount;
        void* result = chunk->Slot(chunk->FreeSlots()[freeCount]);
        if (freeCount == 0)
        {
            int32_t next = -1;
            for (uint32_t i = static_cast<uint32_t>(m_CurrentChunk) + 1; i < m_Chunks.m_Count; ++i)
            {
                if (m_Chunks.m_Data[i]->FreeSlotCount() != 0)
                {
                    next = static_cast<int32_t>(i);
                    break;
                }
            }
            m_CurrentChunk = next;
        }
        m_CriticalSection.Leave();
        return result;
    }

    // Returns an element obtained from alloc() of this pool; trusts its argument.
    void dealloc(void* element)
    {
        if (element == nullptr)
            return;
        m_CriticalSection.Enter();
        const uint32_t ci =
            *reinterpret_cast<const uint32_t*>(static_cast<unsigned char*>(element) + Chunk::kStorage);
        Chunk* chunk = m_Chunks.m_Data[ci];
        const auto slot = static_cast<uint16_t>(
            (static_cast<unsigned char*>(element) - chunk->Base()) / Chunk::kStride);
        chunk->FreeSlots()[chunk->FreeSlotCount()] = slot;
        ++chunk->FreeSlotCount();
        if (ci < static_cast<uint32_t>(m_CurrentChunk))  // -1 compares above every index
            m_CurrentChunk = static_cast<int32_t>(ci);
        m_CriticalSection.Leave();
    }

    // Deletes fully free chunks (the last chunk pointer fills each gap, its index words
    // following) and recomputes the current chunk. Takes no lock.
    void garbage_collection() override
    {
        uint32_t i = 0;
        while (i < m_Chunks.m_Count)
        {
            Chunk* chunk = m_Chunks.m_Data[i];
            if (chunk->FreeSlotCount() != Count)
            {
                ++i;
                continue;
            }
            Chunk::Free(chunk);
            m_Chunks.m_Data[i] = m_Chunks.m_Data[m_Chunks.m_Count - 1];
            --m_Chunks.m_Count;
            if (i < m_Chunks.m_Count)
            {
                Chunk* moved = m_Chunks.m_Data[i];
                for (uint32_t k = 0; k < Count; ++k)
                    moved->ChunkIndex(k) = i;
            }
        }
        m_CurrentChunk = -1;
        for (uint32_t j = 0; j < m_Chunks.m_Count; ++j)
        {
            if (m_Chunks.m_Data[j]->FreeSlotCount() > 0)
            {
                m_CurrentChunk = static_cast<int32_t>(j);
                break;
            }
        }
    }

    cCriticalSection m_CriticalSection;
    stlclonevector<Chunk*> m_Chunks;
    int32_t m_CurrentChunk = -1;
};

} // namespace Orn

// Class-level operator new and delete of a pooled class over its static pool, named after the
// class with "s_allocator" appended. In the class: ORN_POOLED_CLASS(); in its source file, in
// the class's namespace: ORN_POOLED_DEFINE(cCamera, 32).
#define ORN_POOLED_CLASS()                                                                        \
    static void* operator new(std::size_t size);                                                  \
    static void operator delete(void* pointer)

#define ORN_POOLED_DEFINE(Class, Count)                                                           \
    ::Orn::cPoolAllocator<sizeof(Class), Count> Class##s_allocator;                              \
    void* Class::operator new(std::size_t) { return Class##s_allocator.alloc(); }                \
    void Class::operator delete(void* pointer) { Class##s_allocator.dealloc(pointer); }
