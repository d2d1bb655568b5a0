#pragma once

// Lazy and direct singletons, both owned by the master registry.
//
// A lazy singleton (tSingleton<T>) is created on the first InstancePtr() under the registry's
// recursive lock and registered only after its constructor has returned, so every singleton
// that constructor creates is registered earlier and destroyed later. The instance pointer is
// published with a release store and read with an acquire load on the lock-free fast path.
//
// A direct singleton (tSingletonDirect<T>) is created with new by whoever needs it; its base
// constructor publishes and registers it, its base destructor unregisters it.

#include "System/cCriticalSection.h"
#include "System/cMasterSingleton.h"

#include <atomic>
#include <cstddef>

namespace Orn
{

template <class T>
class tSingleton : public cErasable
{
public:
    static T* InstancePtr()
    {
        T* p = s_Instance.load(std::memory_order_acquire);
        return p != nullptr ? p : CreateInstance();
    }

    static T& Instance() { return *InstancePtr(); }

    // Destroys the instance if there is one; the next InstancePtr() creates a new one.
    static void ResetInstance()
    {
        if (s_Instance.load(std::memory_order_acquire) == nullptr)
            return;
        cMasterSingleton* master = tBaseSingleton<cMasterSingleton>::InstancePtr();
        cCriticalSectionLocker locker(master->m_Lock);
        T* p = s_Instance.load(std::memory_order_acquire);
        if (p == nullptr)
            return;
        master->Erase(static_cast<tSingleton<T>*>(p));
        delete static_cast<tSingleton<T>*>(p);
        s_Instance.store(nullptr, std::memory_order_release);
    }

    // Readable directly by code that only asks whether the instance exists.
    static inline std::atomic<T*> s_Instance{nullptr};

protected:
    tSingleton() = default;
    ~tSingleton() override { s_Instance.store(nullptr, std::memory_order_release); }

private:
    static T* CreateInstance()
    {
        cMasterSingleton* master = tBaseSingleton<cMasterSingleton>::InstancePtr();
        cCriticalSectionLocker locker(master->m_Lock);
        T* p = s_Instance.load(std::memory_order_acquire);
        if (p == nullptr)
        {
            p = new T();
            s_Instance.store(p, std::memory_order_release);
            // The constructor may have created the registry's first entries; fetch it again.
            tBaseSingleton<cMasterSingleton>::InstancePtr()->Insert(static_cast<tSingleton<T>*>(p));
        }
        return p;
    }
};

template <class T>
class tSingletonDirect : public cErasable
{
public:
    // Null whenever no instance exists; users call the object through it.
    static inline T* s_InstanceDirect = nullptr;

protected:
    tSingletonDirect()
    {
        cMasterSingleton* master = tBaseSingleton<cMasterSingleton>::InstancePtr();
        cCriticalSectionLocker locker(master->m_Lock);
        s_InstanceDirect = FromBase(this);
        master->Insert(this);
    }

    ~tSingletonDirect() override
    {
        cMasterSingleton* master = tBaseSingleton<cMasterSingleton>::InstancePtr();
        cCriticalSectionLocker locker(master->m_Lock);
        if (s_InstanceDirect != nullptr)
            master->Erase(static_cast<tSingletonDirect<T>*>(s_InstanceDirect));
        s_InstanceDirect = nullptr;
    }

private:
    // The complete object's address, computed from the base sub-object without a downcast of
    // an object whose construction has not reached T (which would be a wrong-type cast).
    static T* FromBase(tSingletonDirect<T>* base)
    {
        alignas(T) static unsigned char probe[sizeof(T)];
        T* fake = reinterpret_cast<T*>(probe);
        const std::ptrdiff_t offset =
            reinterpret_cast<unsigned char*>(static_cast<tSingletonDirect<T>*>(fake)) - probe;
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(base) - offset);
    }
};

// A lock holder: a lazy singleton whose only field is one recursive critical section that
// guards some shared data of its subsystem (declare as class X : public tLockHolder<X> {}).
template <class T>
class tLockHolder : public tSingleton<T>
{
public:
    tLockHolder()
        : m_Lock(cCriticalSection::Create())
    {
    }
    ~tLockHolder() override { DestroyCriticalSection(m_Lock); }

    cCriticalSection* m_Lock;
};

} // namespace Orn
