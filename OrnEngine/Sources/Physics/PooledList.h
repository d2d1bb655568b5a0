#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace Dyn {

// Links of a pooled list element. Element types derive from it.
struct PoolLink
{
    PoolLink* prev = nullptr;
    PoolLink* next = nullptr;
};

// Doubly linked list whose elements come from blocks of 1000, never returned before the list is
// destroyed. Elements are constructed in their slot by Create and destroyed by Destroy.
template <class T>
class PooledList
{
public:
    static constexpr int kBlockSize = 1000;

    PooledList()
    {
        m_head.next = &m_tail;
        m_tail.prev = &m_head;
        AddBlock();
    }
    ~PooledList()
    {
        DestroyAll();
        for (void* b : m_blocks)
            ::operator delete(b);
    }
    PooledList(const PooledList&) = delete;
    PooledList& operator=(const PooledList&) = delete;

    // Constructs an element in a free slot and links it before the tail.
    template <class... A>
    T* Create(A&&... args)
    {
        if (!m_free)
            AddBlock();
        PoolLink* l = m_free;
        m_free = l->next;
        T* t = new (static_cast<void*>(static_cast<T*>(l))) T(static_cast<A&&>(args)...);
        LinkBeforeTail(t);
        ++m_count;
        return t;
    }

    // Unlinks and destroys an element and puts its slot on the free list.
    void Destroy(T* t)
    {
        PoolLink* l = t;
        l->prev->next = l->next;
        l->next->prev = l->prev;
        Free(t);
        --m_count;
    }

    // Destroys every live element at once.
    void DestroyAll()
    {
        while (m_head.next != &m_tail)
        {
            T* t = static_cast<T*>(m_head.next);
            m_head.next = m_head.next->next;
            Free(t);
        }
        m_tail.prev = &m_head;
        m_count = 0;
    }

    // Sentinels and relinking, for lists kept in an order of their own.
    PoolLink* Head() { return &m_head; }
    PoolLink* Tail() { return &m_tail; }
    static void Unlink(PoolLink* l)
    {
        l->prev->next = l->next;
        l->next->prev = l->prev;
    }
    static void InsertBefore(PoolLink* pos, PoolLink* l)
    {
        l->prev = pos->prev;
        l->next = pos;
        pos->prev->next = l;
        pos->prev = l;
    }
    static void InsertAfter(PoolLink* pos, PoolLink* l) { InsertBefore(pos->next, l); }

    T* First() const { return m_head.next == &m_tail ? nullptr : static_cast<T*>(m_head.next); }
    T* Next(const T* t) const
    {
        const PoolLink* l = t;
        return l->next == &m_tail ? nullptr : static_cast<T*>(l->next);
    }
    int Count() const { return m_count; }

private:
    void AddBlock()
    {
        // Raw storage sized for whole elements; each element's links are set here.
        T* block = static_cast<T*>(::operator new(sizeof(T) * kBlockSize));
        m_blocks.push_back(block);
        for (int i = 0; i < kBlockSize; ++i)
        {
            PoolLink* l = new (static_cast<PoolLink*>(&block[i])) PoolLink();
            l->next = (i + 1 < kBlockSize) ? static_cast<PoolLink*>(&block[i + 1]) : m_free;
        }
        m_free = static_cast<PoolLink*>(&block[0]);
    }
    void Free(T* t)
    {
        t->~T();
        PoolLink* l = new (static_cast<PoolLink*>(t)) PoolLink();
        l->next = m_free;
        m_free = l;
    }
    void LinkBeforeTail(PoolLink* l)
    {
        l->prev = m_tail.prev;
        l->next = &m_tail;
        m_tail.prev->next = l;
        m_tail.prev = l;
    }

    std::vector<void*> m_blocks;
    PoolLink* m_free = nullptr;
    PoolLink m_head;
    PoolLink m_tail;
    int m_count = 0;
};

} // namespace Dyn
