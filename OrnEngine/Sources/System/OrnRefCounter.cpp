#include "System/OrnRefCounter.h"

#include "System/cPoolAllocator.h"

namespace Orn
{

// Referers are pool slots, not heap blocks: 128 records per chunk.
cPoolAllocator<sizeof(cWeakRefer), 128> sWeakRefPoolAllocator;

namespace
{
std::atomic<uint32_t> s_LiveRefers{0};
}

void* cWeakRefer::operator new(std::size_t)
{
    s_LiveRefers.fetch_add(1, std::memory_order_relaxed);
    return sWeakRefPoolAllocator.alloc();
}

void cWeakRefer::operator delete(void* pointer)
{
    if (pointer == nullptr)
        return;
    s_LiveRefers.fetch_sub(1, std::memory_order_relaxed);
    sWeakRefPoolAllocator.dealloc(pointer);
}

uint32_t GetLiveWeakReferCount()
{
    return s_LiveRefers.load(std::memory_order_relaxed);
}

cWeakRefCounter::cWeakRefCounter()
{
    cCriticalSectionLocker locker(RefcountLock::InstancePtr()->m_Lock);
    m_WeakRefer = new cWeakRefer(this);
}

cWeakRefCounter::~cWeakRefCounter()
{
    cCriticalSectionLocker locker(RefcountLock::InstancePtr()->m_Lock);
    m_WeakRefer->m_Target = nullptr;
    m_WeakRefer->Release();
    m_WeakRefer = nullptr;
}

} // namespace Orn
