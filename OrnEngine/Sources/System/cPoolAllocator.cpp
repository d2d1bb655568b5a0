#include "System/cPoolAllocator.h"

namespace Orn
{

allocator_list_elem* allocator_list_elem::s_allocator_pool_head = nullptr;

allocator_list_elem::allocator_list_elem()
    : m_Prev(nullptr)
    , m_Next(s_allocator_pool_head)
{
    if (m_Next != nullptr)
        m_Next->m_Prev = this;
    s_allocator_pool_head = this;
}

allocator_list_elem::~allocator_list_elem()
{
    if (m_Prev != nullptr)
        m_Prev->m_Next = m_Next;
    else if (s_allocator_pool_head == this)
        s_allocator_pool_head = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Prev = m_Prev;
}

void GarbageCollectAllPools()
{
    for (allocator_list_elem* pool = allocator_list_elem::s_allocator_pool_head; pool != nullptr;
         pool = pool->m_Next)
        pool->garbage_collection();
}

} // namespace Orn
