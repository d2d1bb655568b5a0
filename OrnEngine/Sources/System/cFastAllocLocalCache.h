#pragma once

#include "System/cFastAllocManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orn
{

// A front of the aligned manager for one owner that is never used by two threads at once (a
// Lua state): blocks of up to 128 bytes are kept in 16-byte classes (the manager carves every
// aligned block in 16-byte steps anyway), each class a free list threaded through its blocks,
// with no lock. A released block is reused by any later request of its class, and a resize
// within a class keeps the block. Up to the limit in bytes is held; beyond it, and when the
// front is destroyed, blocks go back to the manager with their class size. Larger blocks pass
// straight through to the manager.
class cFastAllocLocalCache
{
public:
    static constexpr uint32_t kGranule = 16;
    static constexpr uint32_t kMaxCached = 128;
    static constexpr uint32_t kClasses = kMaxCached / kGranule;
    static constexpr std::size_t kDefaultLimit = std::size_t{1} << 20;

    static_assert(kMaxCached <= cFastAllocManagerAllign::kMaxPooled, "class blocks must be pooled by the manager");

    explicit cFastAllocLocalCache(std::size_t limit = kDefaultLimit)
        : m_Limit(limit)
    {
    }
    ~cFastAllocLocalCache() { ReleaseAll(); }

    cFastAllocLocalCache(const cFastAllocLocalCache&) = delete;
    cFastAllocLocalCache& operator=(const cFastAllocLocalCache&) = delete;

    // The bytes a block of that size takes from the manager.
    static uint32_t BlockSize(std::size_t size)
    {
        if (size > kMaxCached)
            return static_cast<uint32_t>(size);
        return size == 0 ? kGranule : static_cast<uint32_t>((size + kGranule - 1) & ~std::size_t{kGranule - 1});
    }

    void* Allocate(std::size_t size)
    {
        if (size <= kMaxCached)
        {
            void*& head = m_Free[ClassOf(size)];
            if (head != nullptr)
            {
                void* block = head;
                std::memcpy(&head, block, sizeof(void*));
                m_CachedBytes -= BlockSize(size);
                return block;
            }
        }
        return FastAllocateAllignC(BlockSize(size));
    }

    void Deallocate(void* block, std::size_t size)
    {
        if (size <= kMaxCached && m_CachedBytes + BlockSize(size) <= m_Limit)
        {
            void*& head = m_Free[ClassOf(size)];
            std::memcpy(block, &head, sizeof(void*));
            head = block;
            m_CachedBytes += BlockSize(size);
            return;
        }
        FastDeallocateAllignC(block, BlockSize(size));
    }

    // Moves the data only when the new size needs another class; null (the block untouched)
    // when no new block can be had.
    void* Reallocate(void* block, std::size_t oldSize, std::size_t newSize)
    {
        if (BlockSize(oldSize) == BlockSize(newSize))
            return block;
        void* fresh = Allocate(newSize);
        if (fresh == nullptr)
            return nullptr;
        std::memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
        Deallocate(block, oldSize);
        return fresh;
    }

    // Hands every held block back to the manager.
    void ReleaseAll();

    std::size_t CachedBytes() const { return m_CachedBytes; }

private:
    static uint32_t ClassOf(std::size_t size) { return BlockSize(size) / kGranule - 1; }

    void* m_Free[kClasses] = {};
    std::size_t m_CachedBytes = 0;
    std::size_t m_Limit;
};

} // namespace Orn
