#pragma once

#include "Collision/BroadPhaseManager.h"
#include "Physics/PooledList.h"

#include <cstdint>
#include <vector>

namespace Dyn {

class SAPBroadPhaseObject2;

// One box end point on an axis list; the owner pointer's lowest bit marks a minimum.
struct SAPArrayElem2
{
    float value = 0.0f;
    uintptr_t owner = 0;

    SAPBroadPhaseObject2* Owner() const { return reinterpret_cast<SAPBroadPhaseObject2*>(owner & ~uintptr_t(1)); }
    bool IsMin() const { return (owner & 1) != 0; }
    // Unsigned key with the order of the float values.
    uint32_t GetKey() const;
};

struct SAPNode : PoolLink, SAPArrayElem2
{
};

struct BroadPhasePair : PoolLink
{
    SAPBroadPhaseObject2* first = nullptr;
    SAPBroadPhaseObject2* second = nullptr;
};

class SAPBroadPhaseObject2 : public PoolLink, public BroadPhaseObject
{
public:
    SAPBroadPhaseObject2(void* userData, const Box& box, bool isStatic, uint64_t order)
        : BroadPhaseObject(userData, box, isStatic, order)
    {
        interactions.reserve(10);
    }

    int GetInteractionNum() const { return int(interactions.size()); }
    BroadPhasePair* GetInteraction(int i) const { return interactions[size_t(i)]; }
    static BroadPhasePair* GetInteraction(SAPBroadPhaseObject2* a, SAPBroadPhaseObject2* b);
    void AddInteraction(BroadPhasePair* p) { interactions.push_back(p); }
    void ResetInteractions() { interactions.clear(); }
    void RemoveInteraction(int i);
    void RemoveInteraction(const BroadPhasePair* p);

    SAPNode* endPoints[6] = {};  // min x, y, z, max x, y, z
    bool inserted = false;
    int32_t pendingIndex = -1;  // slot in the manager's pending array while not inserted
    std::vector<BroadPhasePair*> interactions;
};

// Incremental sweep and prune over three sorted axis lists, with a batch insert for bursts.
class SAPBroadPhaseManager2 : public BroadPhaseManager
{
public:
    // More pending objects than this take the batch insert.
    static constexpr int kBatchThreshold = 50;

    SAPBroadPhaseManager2();
    ~SAPBroadPhaseManager2() override;

    BroadPhaseObject* CreateObject(void* userData, const Box& box, bool isStatic) override;
    BroadPhaseObject* CreateObject(void* userData, const Box& box, bool isStatic, uint64_t order) override;
    void ReleaseObject(BroadPhaseObject* o) override;
    void UpdateObject(BroadPhaseObject* o) override;
    void Update() override;
    int GetBroadPhasePairNum() const override { return m_pairs.Count(); }
    BroadPhasePair* GetFirstPair() override { return m_pairs.First(); }
    BroadPhasePair* GetNextPair(BroadPhasePair* p) override { return m_pairs.Next(p); }

    void AddToArray(SAPBroadPhaseObject2* o, int axis);
    void UpdateArrayNoTest(SAPBroadPhaseObject2* o, int axis);
    void UpdateArray(SAPBroadPhaseObject2* o, int axis);
    void UpdateOverlap(SAPBroadPhaseObject2* a, SAPBroadPhaseObject2* b, bool add, int axis);
    void AddActivePair(SAPBroadPhaseObject2* a, SAPBroadPhaseObject2* b);
    void RemoveBroadPhasePairs(SAPBroadPhaseObject2* o);
    void InitialiseNewObjects();
    void BatchInsert();

    int GetPendingCount() const { return int(m_pending.size()) - m_pendingHoles; }

private:
    void RemovePair(BroadPhasePair* p);
    // Drops the slots of pending objects released before insertion, keeping the others' order.
    void CompactPending();
    void WriteValues(SAPBroadPhaseObject2* o, int axis);
    void MoveMin(SAPBroadPhaseObject2* o, int axis, PoolLink* head, PoolLink* tail);
    void MoveMax(SAPBroadPhaseObject2* o, int axis, PoolLink* head, PoolLink* tail);

    PooledList<SAPNode> m_axis[3];
    PooledList<BroadPhasePair> m_pairs;
    PooledList<SAPBroadPhaseObject2> m_dynamic;
    PooledList<SAPBroadPhaseObject2> m_static;
    std::vector<SAPBroadPhaseObject2*> m_pending;
    int m_pendingHoles = 0;
    uint64_t m_nextOrder = 0;
};

} // namespace Dyn
