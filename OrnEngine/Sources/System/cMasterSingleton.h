#pragma once

// The one registry that owns every singleton of the engine and the game, and deletes them at
// shutdown last registered first.

#include <atomic>
#include <vector>

namespace Orn
{

class cCriticalSection;

// Polymorphic base of everything the registry holds; it is deleted through this base.
class cErasable
{
public:
    virtual ~cErasable() = default;
};

class cMasterSingleton
{
public:
    // Reserves room for 256 entries and creates the recursive registry lock.
    cMasterSingleton();
    // Deletes every entry, last registered first, re-reading the list after each deletion
    // because a destructor may register, erase or unregister entries; then the lock.
    ~cMasterSingleton();

    cMasterSingleton(const cMasterSingleton&) = delete;
    cMasterSingleton& operator=(const cMasterSingleton&) = delete;

    // Appends the object (null is ignored). Takes no lock: callers hold m_Lock.
    void Insert(cErasable* object);
    // Nulls the first slot holding the object; the slot stays. Takes no lock.
    void Erase(cErasable* object);
    // Moves object to directly after anchor, so that it is destroyed before the anchor.
    // An object or anchor that is not registered leaves the list unchanged.
    void PutAfter(cErasable* object, cErasable* anchor);

    // Registered objects in order of registration; erased entries are null slots.
    std::vector<cErasable*> m_Erasables;
    cCriticalSection* m_Lock = nullptr;
};

template <class T>
class tBaseSingleton;

// Holder of the registry itself, created on first use and never registered.
template <>
class tBaseSingleton<cMasterSingleton>
{
public:
    static cMasterSingleton* InstancePtr()
    {
        cMasterSingleton* p = s_InstanceBase.load(std::memory_order_acquire);
        return p != nullptr ? p : Create();
    }
    static cMasterSingleton& Instance() { return *InstancePtr(); }

    // The last step of the entry routine: deletes the registry (and with it every registered
    // object) and clears the holder.
    static void DeleteInstance();

    static std::atomic<cMasterSingleton*> s_InstanceBase;

private:
    static cMasterSingleton* Create();
};

} // namespace Orn
