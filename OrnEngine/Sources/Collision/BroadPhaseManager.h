#pragma once

#include "Physics/DynMath.h"

#include <cstdint>

namespace Dyn {

// One body's axis-aligned world box in the broad phase. The order key ranks the objects of one
// manager (a pair names its lower-keyed object first); it is the owner's creation index, never an
// address, so results do not depend on where objects lie in memory.
class BroadPhaseObject
{
public:
    BroadPhaseObject(void* userData, const Box& box, bool isStatic, uint64_t order = 0)
        : m_userData(userData), m_box(box), m_order(order), m_static(isStatic)
    {
    }

    void* GetUserData() const { return m_userData; }
    bool IsStatic() const { return m_static; }
    uint64_t GetOrder() const { return m_order; }
    Box& BoundingWorld() { return m_box; }
    const Box& BoundingWorld() const { return m_box; }

private:
    void* m_userData;
    Box m_box;
    uint64_t m_order;
    bool m_static;
};

class SAPBroadPhaseObject2;

struct BroadPhasePair;

// Keeps the set of overlapping object pairs.
class BroadPhaseManager
{
public:
    virtual ~BroadPhaseManager() = default;
    // Objects made without a key are ranked in the order they are made.
    virtual BroadPhaseObject* CreateObject(void* userData, const Box& box, bool isStatic) = 0;
    virtual BroadPhaseObject* CreateObject(void* userData, const Box& box, bool isStatic, uint64_t order) = 0;
    virtual void ReleaseObject(BroadPhaseObject* o) = 0;
    virtual void UpdateObject(BroadPhaseObject*) {}
    virtual void Update() = 0;
    virtual int GetBroadPhasePairNum() const = 0;
    virtual BroadPhasePair* GetFirstPair() = 0;
    virtual BroadPhasePair* GetNextPair(BroadPhasePair* p) = 0;
};

} // namespace Dyn
