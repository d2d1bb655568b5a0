#pragma once
// The frame's pool of render elements. Renderers on any thread take elements by one atomic
// increment of the pool's count; the end of each rendered frame resets the count. The pool has
// a fixed size: a take beyond it is refused (null) and counted, never written past the end, and
// the frame's end answers how many were refused.

#include "System/tSingleton.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Orn
{

struct cRenderableElement
{
    uint32_t m_SortValue = 0;
    uint32_t m_Subset = 0;
    const void* m_Mesh = nullptr;
    const void* m_Object = nullptr;
    const void* m_Camera = nullptr;
    float m_ViewDepth = 0.0f;
    float m_Second = 1.0f;
    uint32_t m_Flags = 0;
    uint32_t m_Word0 = 0;
    uint32_t m_Word1 = 0;
};

class cRenderableElementManager : public tSingletonDirect<cRenderableElementManager>
{
public:
    static constexpr uint32_t kDefaultCapacity = 10000;

    explicit cRenderableElementManager(uint32_t capacity = kDefaultCapacity)
        : m_Elements(new cRenderableElement[capacity]), m_Capacity(capacity)
    {
    }

    // One element of this frame in its default state; null once the pool is used up.
    cRenderableElement* Take()
    {
        const uint64_t index = m_Count.fetch_add(1, std::memory_order_relaxed);
        if (index >= m_Capacity)
        {
            // The count stays past the end until the frame ends; undoing it could hand a
            // later taker an element another thread already holds.
            m_Refused.fetch_add(1, std::memory_order_relaxed);
            return nullptr;
        }
        cRenderableElement* element = &m_Elements[index];
        *element = cRenderableElement();
        return element;
    }

    // The end of a rendered frame: every element is free again. Answers the takes refused in
    // the frame that ended.
    uint32_t EndFrame()
    {
        m_Count.store(0, std::memory_order_relaxed);
        return m_Refused.exchange(0, std::memory_order_relaxed);
    }

    // Elements taken this frame (at most the capacity).
    uint32_t GetCount() const
    {
        const uint64_t count = m_Count.load(std::memory_order_relaxed);
        return count < m_Capacity ? static_cast<uint32_t>(count) : m_Capacity;
    }
    uint32_t GetCapacity() const { return m_Capacity; }
    const cRenderableElement& GetElement(uint32_t index) const { return m_Elements[index]; }

private:
    std::unique_ptr<cRenderableElement[]> m_Elements;
    const uint32_t m_Capacity;
    // 64 bits: a 32-bit count would wrap back into the pool after four billion refused takes.
    std::atomic<uint64_t> m_Count{0};
    std::atomic<uint32_t> m_Refused{0};
};

} // namespace Orn
