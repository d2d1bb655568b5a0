#include "Collision/SAPBroadPhaseManager2.h"

#include "Collision/BoxBoxIntersect.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Dyn {

namespace {

inline float Value(const PoolLink* l)
{
    return static_cast<const SAPNode*>(l)->value;
}
inline const SAPNode* Node(const PoolLink* l)
{
    return static_cast<const SAPNode*>(l);
}

// A NaN coordinate compares false with everything and would stop every end point meeting it,
// leaving the lists unsorted and the pairs of other objects unseen. An axis with a NaN end is
// sorted instead as the interval [+inf, +inf] at the far end of the list, where no finite
// interval reaches it.
inline void SortRange(const Box& box, int axis, float& lo, float& hi)
{
    lo = box.min[axis];
    hi = box.max[axis];
    if (lo != lo || hi != hi)
        lo = hi = std::numeric_limits<float>::infinity();
}

} // namespace

uint32_t SAPArrayElem2::GetKey() const
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

BroadPhasePair* SAPBroadPhaseObject2::GetInteraction(SAPBroadPhaseObject2* a, SAPBroadPhaseObject2* b)
{
    SAPBroadPhaseObject2* scan = a->interactions.size() < b->interactions.size() ? a : b;
    SAPBroadPhaseObject2* other = scan == a ? b : a;
    for (BroadPhasePair* p : scan->interactions)
        if (p->first == other || p->second == other)
            return p;
    return nullptr;
}

void SAPBroadPhaseObject2::RemoveInteraction(int i)
{
    interactions[size_t(i)] = interactions.back();
    interactions.pop_back();
}

void SAPBroadPhaseObject2::RemoveInteraction(const BroadPhasePair* p)
{
    for (size_t i = 0; i < interactions.size(); ++i)
        if (interactions[i] == p)
        {
            RemoveInteraction(int(i));
            return;
        }
}

SAPBroadPhaseManager2::SAPBroadPhaseManager2()
{
    m_pending.reserve(500);
}

SAPBroadPhaseManager2::~SAPBroadPhaseManager2() = default;

BroadPhaseObject* SAPBroadPhaseManager2::CreateObject(void* userData, const Box& box, bool isStatic)
{
    return CreateObject(userData, box, isStatic, m_nextOrder);
}

BroadPhaseObject* SAPBroadPhaseManager2::CreateObject(void* userData, const Box& box, bool isStatic, uint64_t order)
{
    m_nextOrder = std::max(m_nextOrder, order + 1);
    SAPBroadPhaseObject2* o = (isStatic ? m_static : m_dynamic).Create(userData, box, isStatic, order);
    o->pendingIndex = int32_t(m_pending.size());
    m_pending.push_back(o);
    return o;
}

void SAPBroadPhaseManager2::RemovePair(BroadPhasePair* p)
{
    m_pairs.Destroy(p);
}

void SAPBroadPhaseManager2::ReleaseObject(BroadPhaseObject* base)
{
    if (!base)
        return;
    SAPBroadPhaseObject2* o = static_cast<SAPBroadPhaseObject2*>(base);
    if (o->inserted)
    {
        for (int i = 0; i < 6; ++i)
            m_axis[i % 3].Destroy(o->endPoints[i]);
        RemoveBroadPhasePairs(o);
    }
    else if (o->pendingIndex >= 0 && size_t(o->pendingIndex) < m_pending.size() && m_pending[size_t(o->pendingIndex)] == o)
    {
        // A hole, not an erase: releasing many objects made in one burst stays linear.
        m_pending[size_t(o->pendingIndex)] = nullptr;
        ++m_pendingHoles;
    }
    (o->IsStatic() ? m_static : m_dynamic).Destroy(o);
}

void SAPBroadPhaseManager2::RemoveBroadPhasePairs(SAPBroadPhaseObject2* o)
{
    for (BroadPhasePair* p : o->interactions)
    {
        SAPBroadPhaseObject2* q = p->first == o ? p->second : p->first;
        q->RemoveInteraction(p);
        RemovePair(p);
    }
    o->interactions.clear();
}

void SAPBroadPhaseManager2::UpdateObject(BroadPhaseObject* base)
{
    SAPBroadPhaseObject2* o = static_cast<SAPBroadPhaseObject2*>(base);
    if (!o || !o->inserted)
        return;
    UpdateArray(o, 0);
    UpdateArray(o, 1);
    UpdateArray(o, 2);
}

void SAPBroadPhaseManager2::CompactPending()
{
    if (m_pendingHoles == 0)
        return;
    size_t k = 0;
    for (SAPBroadPhaseObject2* o : m_pending)
        if (o)
        {
            o->pendingIndex = int32_t(k);
            m_pending[k++] = o;
        }
    m_pending.resize(k);
    m_pendingHoles = 0;
}

void SAPBroadPhaseManager2::Update()
{
    CompactPending();
    if (int(m_pending.size()) > kBatchThreshold)
    {
        BatchInsert();
        return;
    }
    InitialiseNewObjects();
    for (SAPBroadPhaseObject2* o = m_dynamic.First(); o; o = m_dynamic.Next(o))
    {
        UpdateArray(o, 0);
        UpdateArray(o, 1);
        UpdateArray(o, 2);
    }
}

void SAPBroadPhaseManager2::InitialiseNewObjects()
{
    CompactPending();
    for (SAPBroadPhaseObject2* o : m_pending)
    {
        AddToArray(o, 0);
        AddToArray(o, 1);
        AddToArray(o, 2);
        UpdateArrayNoTest(o, 0);
        UpdateArrayNoTest(o, 1);
        UpdateArray(o, 2);
        o->inserted = true;
        o->pendingIndex = -1;
    }
    m_pending.clear();
}

void SAPBroadPhaseManager2::AddToArray(SAPBroadPhaseObject2* o, int axis)
{
    SAPNode* mn = m_axis[axis].Create();
    mn->owner = reinterpret_cast<uintptr_t>(o) | 1u;
    SAPNode* mx = m_axis[axis].Create();
    mx->owner = reinterpret_cast<uintptr_t>(o);
    o->endPoints[axis] = mn;
    o->endPoints[axis + 3] = mx;
}

void SAPBroadPhaseManager2::WriteValues(SAPBroadPhaseObject2* o, int axis)
{
    SortRange(o->BoundingWorld(), axis, o->endPoints[axis]->value, o->endPoints[axis + 3]->value);
}

void SAPBroadPhaseManager2::UpdateArrayNoTest(SAPBroadPhaseObject2* o, int axis)
{
    WriteValues(o, axis);
    PoolLink* head = m_axis[axis].Head();
    for (SAPNode* n : {o->endPoints[axis], o->endPoints[axis + 3]})
    {
        PoolLink* pos = n->prev;
        while (pos != head && n->value < Value(pos))
            pos = pos->prev;
        if (pos != n->prev)
        {
            PooledList<SAPNode>::Unlink(n);
            PooledList<SAPNode>::InsertAfter(pos, n);
        }
    }
}

void SAPBroadPhaseManager2::UpdateArray(SAPBroadPhaseObject2* o, int axis)
{
    WriteValues(o, axis);
    PoolLink* head = m_axis[axis].Head();
    PoolLink* tail = m_axis[axis].Tail();

    // A box moving up moves its maximum first and one moving down its minimum first, so that
    // neither end point is held back by its own other end on a jump past another box.
    const SAPNode* mx = o->endPoints[axis + 3];
    const bool maxFirst = mx->next != tail && mx->value > Value(mx->next);
    if (maxFirst)
    {
        MoveMax(o, axis, head, tail);
        MoveMin(o, axis, head, tail);
    }
    else
    {
        MoveMin(o, axis, head, tail);
        MoveMax(o, axis, head, tail);
    }
}

void SAPBroadPhaseManager2::MoveMin(SAPBroadPhaseObject2* o, int axis, PoolLink* head, PoolLink* tail)
{
    // Minimum end point: passing a maximum upwards ends an overlap, downwards begins one.
    SAPNode* mn = o->endPoints[axis];
    const float v = mn->value;
    if (mn->next != tail && v > Value(mn->next))
    {
        PoolLink* cur = mn->next;
        while (cur != tail && v > Value(cur))
        {
            const SAPNode* q = Node(cur);
            if (!q->IsMin() && q->Owner() != o)
                UpdateOverlap(o, q->Owner(), false, axis);
            cur = cur->next;
        }
        PooledList<SAPNode>::Unlink(mn);
        PooledList<SAPNode>::InsertBefore(cur, mn);
    }
    else if (mn->prev != head && v < Value(mn->prev))
    {
        PoolLink* cur = mn->prev;
        while (cur != head && v < Value(cur))
        {
            const SAPNode* q = Node(cur);
            if (!q->IsMin() && q->Owner() != o)
                UpdateOverlap(o, q->Owner(), true, axis);
            cur = cur->prev;
        }
        PooledList<SAPNode>::Unlink(mn);
        PooledList<SAPNode>::InsertAfter(cur, mn);
    }
}

void SAPBroadPhaseManager2::MoveMax(SAPBroadPhaseObject2* o, int axis, PoolLink* head, PoolLink* tail)
{
    // Maximum end point: passing a minimum upwards begins an overlap, downwards ends one.
    SAPNode* mx = o->endPoints[axis + 3];
    const float w = mx->value;
    if (mx->next != tail && w > Value(mx->next))
    {
        PoolLink* cur = mx->next;
        while (cur != tail && w > Value(cur))
        {
            const SAPNode* q = Node(cur);
            if (q->IsMin() && q->Owner() != o)
                UpdateOverlap(o, q->Owner(), true, axis);
            cur = cur->next;
        }
        PooledList<SAPNode>::Unlink(mx);
        PooledList<SAPNode>::InsertBefore(cur, mx);
    }
    else if (mx->prev != head && w < Value(mx->prev))
    {
        PoolLink* cur = mx->prev;
        while (cur != head && w < Value(cur))
        {
            const SAPNode* q = Node(cur);
            if (q->IsMin() && q->Owner() != o)
                UpdateOverlap(o, q->Owner(), false, axis);
            cur = cur->prev;
        }
        PooledList<SAPNode>::Unlink(mx);
        PooledList<SAPNode>::InsertAfter(cur, mx);
    }
}

void SAPBroadPhaseManager2::UpdateOverlap(SAPBroadPhaseObject2* a, SAPBroadPhaseObject2* b, bool add, int axis)
{
    if (a->IsStatic() && b->IsStatic())
        return;
    const int a1 = (1 << axis) & 3;
    const int a2 = (1 << a1) & 3;
    for (int ax : {a1, a2})
    {
        if (a->endPoints[ax]->value > b->endPoints[ax + 3]->value || b->endPoints[ax]->value > a->endPoints[ax + 3]->value)
            return;
    }
    if (add)
    {
        AddActivePair(a, b);
        return;
    }
    if (BroadPhasePair* p = SAPBroadPhaseObject2::GetInteraction(a, b))
    {
        a->RemoveInteraction(p);
        b->RemoveInteraction(p);
        RemovePair(p);
    }
}

void SAPBroadPhaseManager2::AddActivePair(SAPBroadPhaseObject2* a, SAPBroadPhaseObject2* b)
{
    if (a == b || SAPBroadPhaseObject2::GetInteraction(a, b))
        return;
    BroadPhasePair* p = m_pairs.Create();
    const bool aFirst = a->GetOrder() < b->GetOrder();
    p->first = aFirst ? a : b;
    p->second = aFirst ? b : a;
    a->AddInteraction(p);
    b->AddInteraction(p);
}

namespace {

// Least-significant-digit radix sort by key: four stable 8-bit passes, ending in `data`.
void RadixSort(std::vector<SAPArrayElem2>& data, std::vector<SAPArrayElem2>& scratch)
{
    const size_t n = data.size();
    uint32_t hist[4][256] = {};
    for (const SAPArrayElem2& e : data)
    {
        const uint32_t k = e.GetKey();
        for (int d = 0; d < 4; ++d)
            ++hist[d][(k >> (8 * d)) & 0xFF];
    }
    std::vector<SAPArrayElem2>* src = &data;
    std::vector<SAPArrayElem2>* dst = &scratch;
    for (int d = 0; d < 4; ++d)
    {
        uint32_t offset[256];
        uint32_t sum = 0;
        for (int i = 0; i < 256; ++i)
        {
            offset[i] = sum;
            sum += hist[d][i];
        }
        for (size_t i = 0; i < n; ++i)
        {
            const SAPArrayElem2& e = (*src)[i];
            (*dst)[offset[(e.GetKey() >> (8 * d)) & 0xFF]++] = e;
        }
        std::swap(src, dst);
    }
}

} // namespace

void SAPBroadPhaseManager2::BatchInsert()
{
    CompactPending();
    if (m_pending.empty())
        return;
    for (SAPBroadPhaseObject2* o = m_static.First(); o; o = m_static.Next(o))
        o->ResetInteractions();
    for (SAPBroadPhaseObject2* o = m_dynamic.First(); o; o = m_dynamic.Next(o))
        o->ResetInteractions();

    const size_t n = m_pending.size();
    std::vector<SAPArrayElem2> elems(2 * n), scratch(2 * n);
    for (int axis = 0; axis < 3; ++axis)
    {
        for (size_t j = 0; j < n; ++j)
        {
            SAPBroadPhaseObject2* o = m_pending[j];
            o->inserted = true;
            o->pendingIndex = -1;
            SortRange(o->BoundingWorld(), axis, elems[2 * j].value, elems[2 * j + 1].value);
            elems[2 * j].owner = reinterpret_cast<uintptr_t>(o) | 1u;
            elems[2 * j + 1].owner = reinterpret_cast<uintptr_t>(o);
        }
        RadixSort(elems, scratch);

        PooledList<SAPNode>& list = m_axis[axis];
        PoolLink* head = list.Head();
        PoolLink* walk = nullptr;
        for (size_t i = 2 * n; i-- > 0;)
        {
            const SAPArrayElem2& e = elems[i];
            SAPNode* node = list.Create();
            node->value = e.value;
            node->owner = e.owner;
            SAPBroadPhaseObject2* owner = e.Owner();
            owner->endPoints[e.IsMin() ? axis : axis + 3] = node;
            PoolLink* pos = walk ? walk : node;
            while (pos->prev != head && Value(pos->prev) > e.value)
                pos = pos->prev;
            if (pos != node)
            {
                PooledList<SAPNode>::Unlink(node);
                PooledList<SAPNode>::InsertBefore(pos, node);
            }
            walk = node;
        }
    }
    m_pending.clear();

    m_pairs.DestroyAll();
    PoolLink* tail = m_axis[0].Tail();
    for (PoolLink* r = m_axis[0].Head()->next; r != tail; r = r->next)
    {
        const SAPNode* rn = Node(r);
        if (!rn->IsMin())
            continue;
        SAPBroadPhaseObject2* ro = rn->Owner();
        const Box& B = ro->BoundingWorld();
        for (PoolLink* f = r->next; f != tail; f = f->next)
        {
            const SAPNode* fn = Node(f);
            if (!fn->IsMin())
                continue;
            SAPBroadPhaseObject2* fo = fn->Owner();
            if (fo->BoundingWorld().min.x > B.max.x)
                break;
            if ((!ro->IsStatic() || !fo->IsStatic()) && BoxBoxIntersection(B, fo->BoundingWorld()))
                AddActivePair(ro, fo);
        }
    }
}

} // namespace Dyn
