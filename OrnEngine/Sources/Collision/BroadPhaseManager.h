#pragma once

#include "Physics/DynMath.h"

namespace Dyn {

// One body's axis-aligned world box in the broad phase.
class BroadPhaseObject
{
public:
    BroadPhaseObject(void* userData, const Box& box, bool isStatic)
        : m_userData(userData), m_box(box), m_static(isStatic)
    {
    }

    void* GetUserData() const { return m_userData; }
    bool IsStatic() const { return m_static; }
    Box& BoundingWorld() { return m_box; }
    const Box& BoundingWorld() const { return m_box; }

private:
    void* m_userData;
    Box m_box;
    bool m_static;
};

class SAPBroadPhaseObject2;

struct BroadPhasePair;

// Keeps the set of overlapping object pairs.
class BroadPhaseManager
{
public:
    virtual ~BroadPhaseManager() = default;
    virtual BroadPhaseObject* CreateObject(void* userData, const Box& box, bool isStatic) = 0;
    virtual void ReleaseObject(BroadPhaseObject* o) = 0;
    virtual void UpdateObject(BroadPhaseObject*) {}
    virtual void Update() = 0;
    virtual int GetBroadPhasePairNum() const = 0;
    virtual BroadPhasePair* GetFirstPair() = 0;
    virtual BroadPhasePair* GetNextPair(BroadPhasePair* p) = 0;
};

} // namespace Dyn
