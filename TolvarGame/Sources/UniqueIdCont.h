#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// Allocator of 16-bit ids over the range [base, base + count) with the object registered under
// each id. The first id of the range (base) is never handed out. Free ids form a queue,
// initially in ascending order; released ids join its end. When the queue is empty on an
// allocation, ids whose registered object is null are first put back into it.
//
// A requested id that lies outside the range or is not free is refused (0) rather than
// handed out twice. Taking a requested id leaves its queue entry behind as stale (entries carry
// the stamp their id was queued with), so every operation is constant time but for the refill.
class UniqueIdCont {
public:
    UniqueIdCont(int base, int count);

    // requested 0: the id at the head of the queue; otherwise exactly `requested`. Records
    // `owner` and returns the id, or 0 when none is free.
    unsigned short AllocId(unsigned short requested, void* owner);
    // Returns the id to the end of the queue and clears its object.
    void ReleaseId(unsigned short id);
    // Every id of the range free again, in ascending order.
    void Reset();

    // The object registered under the id (null when free or outside the range).
    void* Get(unsigned short id) const;
    bool IsInRange(unsigned short id) const;
    bool IsFree(unsigned short id) const;
    int GetFreeCount() const { return m_FreeCount; }
    int GetBase() const { return m_Base; }
    int GetCount() const { return m_Count; }

private:
    struct sNode {
        void* m_Owner = nullptr;
        bool m_Queued = false;
        uint32_t m_Stamp = 0;  // of the node's live queue entry
    };
    struct sEntry {
        unsigned short m_Id;
        uint32_t m_Stamp;
    };

    void Queue(unsigned short id);
    bool IsLive(const sEntry& entry) const;

    int m_Base;
    int m_Count;
    std::vector<sNode> m_Nodes;  // index: id - base
    std::deque<sEntry> m_Free;   // live entries in queue order, and stale ones
    int m_FreeCount = 0;
    int m_NullOwned = 0;  // ids taken for no object, which a refill puts back
    uint32_t m_NextStamp = 0;
};
