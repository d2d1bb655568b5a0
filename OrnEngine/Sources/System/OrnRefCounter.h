#pragma once

// Intrusive reference counting and weak references.
//
// A counted object starts with count 1 (held by its creator); Release at zero calls the
// virtual Destroy, which deletes the object unless a class overrides it. A weak-referenceable
// object owns a small referer record (from the pool sWeakRefPoolAllocator) that weak pointers
// hold instead of the object; the object's destructor clears the referer's target, so weak
// pointers read null from then on.

#include "System/tSingleton.h"

#include <atomic>
#include <cstdint>

namespace Orn
{

class cRefCounter
{
public:
    cRefCounter()
        : m_RefCount(1)
    {
    }
    virtual ~cRefCounter() = default;

    cRefCounter(const cRefCounter&) = delete;
    cRefCounter& operator=(const cRefCounter&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }

    // Returns the new count; exactly one thread sees the transition to zero and destroys.
    int32_t Release()
    {
        const int32_t count = m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0)
            Destroy();
        return count;
    }

    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // What runs when the count reaches zero; the base deletes the object.
    virtual void Destroy() { delete this; }

protected:
    std::atomic<int32_t> m_RefCount;
};

// Drops the reference held in a raw pointer (if any) and nulls the pointer.
template <class T>
T*& SafeRelease(T*& pointer)
{
    if (pointer != nullptr)
    {
        pointer->Release();
        pointer = nullptr;
    }
    return pointer;
}

// Holder of one reference. Built from a bare pointer it adds its own reference; Attach takes
// over a reference the caller already holds.
template <class T>
class tRefPtr
{
public:
    tRefPtr() = default;
    tRefPtr(T* pointer)
        : m_Ptr(pointer)
    {
        if (m_Ptr != nullptr)
            m_Ptr->AddRef();
    }
    tRefPtr(const tRefPtr& other)
        : tRefPtr(other.m_Ptr)
    {
    }
    ~tRefPtr()
    {
        if (m_Ptr != nullptr)
        {
            T* old = m_Ptr;
            m_Ptr = nullptr;
            old->Release();
        }
    }

    // The new object gains its reference before the old one may be destroyed.
    tRefPtr& operator=(const tRefPtr& other) { return *this = other.m_Ptr; }
    tRefPtr& operator=(T* pointer)
    {
        if (pointer == m_Ptr)
            return *this;
        T* old = m_Ptr;
        m_Ptr = pointer;
        if (m_Ptr != nullptr)
            m_Ptr->AddRef();
        if (old != nullptr)
            old->Release();
        return *this;
    }

    // Takes over a reference the caller holds (no AddRef); releases the previous object.
    void Attach(T* pointer)
    {
        T* old = m_Ptr;
        m_Ptr = pointer;
        if (old != nullptr)
            old->Release();
    }

    T* Get() const { return m_Ptr; }
    T* operator->() const { return m_Ptr; }
    T& operator*() const { return *m_Ptr; }
    operator T*() const { return m_Ptr; }
    // Releases the held object (if any); the pointer then tests false.
    void Reset() { *this = static_cast<T*>(nullptr); }

private:
    T* m_Ptr = nullptr;
};

// The same counted reference under its other name (scene-graph nodes are held with it).
template <class T>
using tSmartPtr = tRefPtr<T>;

// A base that forbids copying.
class cNonCopyable
{
public:
    cNonCopyable() = default;
    cNonCopyable(const cNonCopyable&) = delete;
    cNonCopyable& operator=(const cNonCopyable&) = delete;

protected:
    ~cNonCopyable() = default;
};

class cWeakRefCounter;

// The record weak pointers hold: the object it stands for, null once that object is gone.
class cWeakRefer : public cRefCounter
{
public:
    cWeakRefer(cWeakRefCounter* target)
        : m_Target(target)
    {
    }

    static void* operator new(std::size_t size);
    static void operator delete(void* pointer);

    cWeakRefCounter* m_Target;
};

// Guards the link between every weak counter and its referer.
class RefcountLock : public tLockHolder<RefcountLock>
{
};

class cWeakRefCounter : public cRefCounter
{
public:
    cWeakRefCounter();
    ~cWeakRefCounter() override;

    cWeakRefer* m_WeakRefer;
};

// Observes an object without keeping it alive: holds a reference to the referer only.
template <class T>
class tWeakPtr
{
public:
    tWeakPtr() = default;
    tWeakPtr(T* object)
        : m_Refer(object != nullptr ? object->m_WeakRefer : nullptr)
    {
        if (m_Refer != nullptr)
            m_Refer->AddRef();
    }
    tWeakPtr(const tWeakPtr& other)
        : m_Refer(other.m_Refer)
    {
        if (m_Refer != nullptr)
            m_Refer->AddRef();
    }
    ~tWeakPtr()
    {
        if (m_Refer != nullptr)
        {
            cWeakRefer* old = m_Refer;
            m_Refer = nullptr;
            old->Release();
        }
    }

    tWeakPtr& operator=(const tWeakPtr& other)
    {
        if (other.m_Refer == m_Refer)
            return *this;
        cWeakRefer* old = m_Refer;
        m_Refer = other.m_Refer;
        if (m_Refer != nullptr)
            m_Refer->AddRef();
        if (old != nullptr)
            old->Release();
        return *this;
    }
    tWeakPtr& operator=(T* object) { return *this = tWeakPtr(object); }

    // Null once the object's weak-counter destructor has run.
    T* Get() const
    {
        if (m_Refer == nullptr || m_Refer->m_Target == nullptr)
            return nullptr;
        return static_cast<T*>(m_Refer->m_Target);
    }
    T* operator->() const { return Get(); }
    operator T*() const { return Get(); }

private:
    cWeakRefer* m_Refer = nullptr;
};

// Number of referer records currently taken from the pool (for tests and leak checks).
uint32_t GetLiveWeakReferCount();

} // namespace Orn
