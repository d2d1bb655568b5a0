#pragma once

// Storage of destroyed objects of one class, kept for the next object of that class and given
// back to the heap only when the recycler is destroyed at shutdown. All recyclers share the
// lock of cRecyclerLockHolder.
//
// A recycled class T has a lazy-singleton recycler (class cRecycler : public
// tSingleton<cRecycler>, public tRecycler<T> {}), stores itself from its Destroy override with
// RecycleStore and is made with RecycleMake.

#include "System/OrnArray.h"
#include "System/tSingleton.h"

#include <new>
#include <utility>

namespace Orn
{

class cRecyclerLockHolder : public tLockHolder<cRecyclerLockHolder>
{
};

template <class T>
class tRecycler
{
public:
    tRecycler() = default;

    // Releases every stored block with the global operator delete; no destructor runs (the
    // blocks hold no objects).
    ~tRecycler()
    {
        for (int i = 0; i < m_Recycled.Count(); ++i)
            ::operator delete(static_cast<void*>(m_Recycled[i]));
        m_Recycled.Clear();
    }

    tRecycler(const tRecycler&) = delete;
    tRecycler& operator=(const tRecycler&) = delete;

    // Raw storage of destroyed objects, most recently stored last.
    tArray<T*, tStepMethod<1, 2, 0>> m_Recycled;
};

// Runs the object's destructor in place, then keeps its storage in the recycler.
template <class Recycler, class T>
void RecycleStore(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    Recycler* recycler = Recycler::InstancePtr();
    cCriticalSectionLocker locker(cRecyclerLockHolder::InstancePtr()->m_Lock);
    recycler->m_Recycled.PushBack(object);
}

// Constructs a T in the most recently stored block, or in new storage; the constructor runs
// with the shared lock held.
template <class Recycler, class T, class... Args>
T* RecycleMake(Args&&... args)
{
    Recycler* recycler = Recycler::InstancePtr();
    cCriticalSectionLocker locker(cRecyclerLockHolder::InstancePtr()->m_Lock);
    void* storage;
    if (recycler->m_Recycled.Count() > 0)
    {
        storage = recycler->m_Recycled.Back();
        recycler->m_Recycled.Resize(recycler->m_Recycled.Count() - 1);
    }
    else
    {
        storage = ::operator new(sizeof(T));
    }
    return ::new (storage) T(std::forward<Args>(args)...);
}

} // namespace Orn
