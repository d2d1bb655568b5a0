#include "TvPhysicalScene.h"

#include "EntityHit.h"
#include "SEntity.h"
#include "Tv3DMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

Orn::cVector3 Min3(const Orn::cVector3& a, const Orn::cVector3& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Orn::cVector3 Max3(const Orn::cVector3& a, const Orn::cVector3& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// A query with a non-finite point or radius answers nothing rather than letting NaN decide.
bool Finite(const Orn::cVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// ---- hit object ----------------------------------------------------------------------------

MHitObject::MHitObject(SEntity* entity)
    : m_Entity(entity)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    m_Min = {kMax, kMax, kMax};
    m_Max = {-kMax, -kMax, -kMax};
    for (sLink& link : m_Links)
        link.owner = this;
}

MHitObject::~MHitObject() = default;

bool MHitObject::AddPrim(MHitPrim* prim)
{
    if (m_PrimCount >= kMaxPrims)
        return false;
    m_Prims[m_PrimCount++] = prim;
    prim->m_Owner = this;
    return true;
}

void MHitObject::SetBoundingBox(const Orn::cVector3& min, const Orn::cVector3& max)
{
    m_Min = min;
    m_Max = max;
    m_Centre = min * 0.5f + max * 0.5f;
    m_Half = (max - min) * 0.5f;
}

void MHitObject::CalcBoundingBoxFromPrims()
{
    if (m_PrimCount == 0)
        return;
    Orn::cVector3 min = m_Prims[0]->m_Min;
    Orn::cVector3 max = m_Prims[0]->m_Max;
    for (int i = 1; i < m_PrimCount; ++i)
    {
        min = Min3(min, m_Prims[i]->m_Min);
        max = Max3(max, m_Prims[i]->m_Max);
    }
    SetBoundingBox(min, max);
}

void MHitObject::ExtendBox(MHitObject* child)
{
    for (MHitObject* self = this; self != nullptr; child = self, self = self->m_Parent)
    {
        const Orn::cMatrix4x4 toLocal = child->m_World * self->m_InvWorld;
        Orn::cVector3 min = self->m_Min;
        Orn::cVector3 max = self->m_Max;
        for (int k = 0; k < 8; ++k)
        {
            const Orn::cVector3 corner{(k & 1) ? child->m_Max.x : child->m_Min.x, (k & 2) ? child->m_Max.y : child->m_Min.y,
                                       (k & 4) ? child->m_Max.z : child->m_Min.z};
            const Orn::cVector3 p = toLocal.TransformPoint(corner);
            min = Min3(min, p);
            max = Max3(max, p);
        }
        self->SetBoundingBox(min, max);
    }
}

void MHitObject::GetBoundingBox(Orn::cVector3& min, Orn::cVector3& max) const
{
    min = m_Min;
    max = m_Max;
}

void MHitObject::GetWorldBoundingBox(Orn::cVector3& min, Orn::cVector3& max) const
{
    min = m_WorldMin;
    max = m_WorldMax;
}

void MHitObject::TakeEntityMatrices()
{
    if (m_Entity == nullptr)
        return;
    m_World = m_Entity->ValidateWorld();
    m_InvWorld = m_Entity->IXFWorld();
}

void MHitObject::SetWorldMatrix(const Orn::cMatrix4x4& world)
{
    m_World = world;
    m_InvWorld = Orn::LinearInvert(world);
    m_WorldStamp = -1;
}

void MHitObject::ValidateWorldBox(int32_t stamp)
{
    if (m_WorldStamp == stamp)
        return;
    m_WorldStamp = stamp;
    const Orn::cVector3 centre = m_World.TransformPoint(m_Centre);
    const float half[3] = {m_Half.x, m_Half.y, m_Half.z};
    float extent[3];
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(m_World.m[0][i]) * half[0] + std::fabs(m_World.m[1][i]) * half[1] +
                    std::fabs(m_World.m[2][i]) * half[2];
    const Orn::cVector3 e{extent[0], extent[1], extent[2]};
    m_WorldMin = centre - e;
    m_WorldMax = centre + e;
}

bool MHitObject::InternalHL(const Orn::cVector3& start, const Orn::cVector3& end, MHitObject* ignore,
                            cEntityHit& hit, bool skipChildren)
{
    Orn::cVector3 current = end;
    bool found = false;
    // The segment shrinks to each hit, so a later primitive can only report a nearer one.
    for (int i = 0; i < m_PrimCount; ++i)
        if (m_Prims[i]->HitLine(start, current, hit))
        {
            current = hit.pos;
            hit.entity = m_Entity;
            found = true;
        }
    if (skipChildren)
        return found;
    for (MHitObject* child : m_Children)
    {
        if (child == ignore)
            continue;
        if (BoxLineIntersect(child->m_WorldMin, child->m_WorldMax, start, current) &&
            child->InternalHL(start, current, ignore, hit, false))
        {
            current = hit.pos;
            found = true;
        }
    }
    return found;
}

bool MHitObject::HitLine(const Orn::cVector3& start, const Orn::cVector3& end, MHitObject* ignore, cEntityHit& hit)
{
    return BoxLineIntersect(m_WorldMin, m_WorldMax, start, end) && InternalHL(start, end, ignore, hit, false);
}

bool MHitObject::SphereIntersect(const Orn::cVector3& centre, float radius, MHitObject*, cEntityHit& hit)
{
    if (centre.x + radius < m_WorldMin.x || centre.x - radius > m_WorldMax.x || centre.z + radius < m_WorldMin.z ||
        centre.z - radius > m_WorldMax.z || centre.y + radius < m_WorldMin.y || centre.y - radius > m_WorldMax.y)
        return false;
    bool any = false;
    for (int i = 0; i < m_PrimCount; ++i)
        any = m_Prims[i]->SphereIntersect(centre, radius, hit) || any;
    return any;
}

// ---- scene ---------------------------------------------------------------------------------

int TvPhysicalScene::Cell(float v)
{
    const float cell = std::floor(v * kCellScale) + static_cast<float>(kCellOffset);
    // Saturate before converting: far or non-finite values land just outside the grid.
    if (!(cell >= 0.0f))
        return -1;
    if (cell >= static_cast<float>(kCells))
        return kCells;
    return static_cast<int>(cell);
}

TvPhysicalScene::sRange TvPhysicalScene::RangeOf(const Orn::cVector3& min, const Orn::cVector3& max)
{
    return {Cell(min.x), Cell(min.z), Cell(max.x), Cell(max.z)};
}

bool TvPhysicalScene::FitsGrid(const sRange& r)
{
    return r.x0 >= 0 && r.z0 >= 0 && r.x1 < kCells && r.z1 < kCells && r.x1 - r.x0 <= 1 && r.z1 - r.z0 <= 1;
}

TvPhysicalScene::sRange TvPhysicalScene::Clamped(sRange r)
{
    r.x0 = std::max(r.x0, 0);
    r.z0 = std::max(r.z0, 0);
    r.x1 = std::min(r.x1, kCells - 1);
    r.z1 = std::min(r.z1, kCells - 1);
    return r;
}

void TvPhysicalScene::Link(MHitObject* object, const sRange& r)
{
    int used = 0;
    for (int x = r.x0; x <= r.x1; ++x)
        for (int z = r.z0; z <= r.z1; ++z)
        {
            MHitObject::sLink* link = &object->m_Links[used++];
            MHitObject::sLink*& head = m_Cells[x * kCells + z];
            link->prev = nullptr;
            link->next = head;
            if (head != nullptr)
                head->prev = link;
            head = link;
        }
    object->m_LinkCount = used;
    object->m_X0 = static_cast<uint8_t>(r.x0);
    object->m_Z0 = static_cast<uint8_t>(r.z0);
    object->m_X1 = static_cast<uint8_t>(r.x1);
    object->m_Z1 = static_cast<uint8_t>(r.z1);
}

void TvPhysicalScene::Unlink(MHitObject* object)
{
    int used = 0;
    for (int x = object->m_X0; x <= object->m_X1; ++x)
        for (int z = object->m_Z0; z <= object->m_Z1; ++z)
        {
            if (used >= object->m_LinkCount)
                break;
            MHitObject::sLink* link = &object->m_Links[used++];
            if (link->prev != nullptr)
                link->prev->next = link->next;
            else
                m_Cells[x * kCells + z] = link->next;
            if (link->next != nullptr)
                link->next->prev = link->prev;
            link->prev = link->next = nullptr;
        }
    object->m_LinkCount = 0;
}

void TvPhysicalScene::AddLarge(MHitObject* object)
{
    object->m_Large = true;
    m_Large.push_back(object);
}

void TvPhysicalScene::RemoveLarge(MHitObject* object)
{
    const auto found = std::find(m_Large.begin(), m_Large.end(), object);
    if (found != m_Large.end())
    {
        *found = m_Large.back();
        m_Large.pop_back();
    }
    object->m_Large = false;
}

void TvPhysicalScene::InsertHitObject(MHitObject* object, MHitObject* parent, bool isStatic)
{
    if (object->m_Inserted)
        return;
    object->m_Static = isStatic;
    object->TakeEntityMatrices();
    // Validated at once, also for a child: the per-tick refresh never reaches the parts of a
    // static object.
    object->m_WorldStamp = -1;
    object->ValidateWorldBox(m_Step);
    if (parent != nullptr)
    {
        object->m_IndexInParent = static_cast<int>(parent->m_Children.size());
        parent->m_Children.push_back(object);
        object->m_Parent = parent;
        parent->ExtendBox(object);
        object->m_Inserted = true;
        return;
    }
    object->m_Parent = nullptr;
    const sRange r = RangeOf(object->m_WorldMin, object->m_WorldMax);
    if (FitsGrid(r))
    {
        Link(object, r);
        object->m_PrevInGrid = nullptr;
        object->m_NextInGrid = m_GridHead;
        if (m_GridHead != nullptr)
            m_GridHead->m_PrevInGrid = object;
        m_GridHead = object;
    }
    else
    {
        AddLarge(object);
    }
    object->m_Inserted = true;
}

void TvPhysicalScene::RemoveHitObject(MHitObject* object)
{
    if (!object->m_Inserted)
        return;
    if (MHitObject* parent = object->m_Parent)
    {
        std::vector<MHitObject*>& children = parent->m_Children;
        const size_t at = static_cast<size_t>(object->m_IndexInParent);
        if (at + 1 != children.size())
        {
            children[at] = children.back();
            children[at]->m_IndexInParent = static_cast<int>(at);
        }
        children.pop_back();
        object->m_Parent = nullptr;
        object->m_IndexInParent = -1;
    }
    else if (object->m_Large)
    {
        RemoveLarge(object);
    }
    else
    {
        Unlink(object);
        if (object->m_PrevInGrid != nullptr)
            object->m_PrevInGrid->m_NextInGrid = object->m_NextInGrid;
        else
            m_GridHead = object->m_NextInGrid;
        if (object->m_NextInGrid != nullptr)
            object->m_NextInGrid->m_PrevInGrid = object->m_PrevInGrid;
        object->m_PrevInGrid = object->m_NextInGrid = nullptr;
    }
    object->m_Inserted = false;
}

void TvPhysicalScene::ValidateRecursive(MHitObject* object)
{
    object->TakeEntityMatrices();
    object->ValidateWorldBox(m_Step);
    for (MHitObject* child : object->m_Children)
        ValidateRecursive(child);
}

void TvPhysicalScene::Move(float)
{
    ++m_Step;
    // Grid objects that left the grid or grew past 2 × 2 cells move to the large-object list.
    std::vector<MHitObject*> leaving;
    for (MHitObject* object = m_GridHead; object != nullptr; object = object->m_NextInGrid)
    {
        if (object->m_Static)
            continue;
        ValidateRecursive(object);
        const sRange r = RangeOf(object->m_WorldMin, object->m_WorldMax);
        if (!FitsGrid(r))
        {
            leaving.push_back(object);
            continue;
        }
        if (r.x0 != object->m_X0 || r.z0 != object->m_Z0 || r.x1 != object->m_X1 || r.z1 != object->m_Z1)
        {
            Unlink(object);
            Link(object, r);
        }
    }
    for (MHitObject* object : leaving)
    {
        RemoveHitObject(object);
        object->m_Inserted = true;
        AddLarge(object);
    }
    for (MHitObject* object : m_Large)
        if (!object->m_Static)
            ValidateRecursive(object);
}

bool TvPhysicalScene::TestLine(MHitObject* object, const Orn::cVector3& start, Orn::cVector3& end,
                               const Orn::cVector3& boxMin, const Orn::cVector3& boxMax, MHitObject* ignore,
                               cEntityHit& hit, EntityTypes type)
{
    if (type > 0 && object->m_Entity != nullptr && !object->m_Entity->IsA(type))
        return false;
    if (object == ignore || !BoxBoxIntersect(boxMin, boxMax, object->m_WorldMin, object->m_WorldMax))
        return false;
    if (!BoxLineIntersect(object->m_WorldMin, object->m_WorldMax, start, end) ||
        !object->InternalHL(start, end, ignore, hit, type > 0))
        return false;
    end = hit.pos;
    return true;
}

bool TvPhysicalScene::HitLine(const Orn::cVector3& start, const Orn::cVector3& end, MHitObject* ignore,
                              cEntityHit& hit, EntityTypes type)
{
    if (!Finite(start) || !Finite(end))
        return false;
    Orn::cVector3 current = end;
    bool found = false;
    const Orn::cVector3 boxMin = Min3(start, end);
    const Orn::cVector3 boxMax = Max3(start, end);
    const sRange r = Clamped(RangeOf(boxMin, boxMax));
    for (int x = r.x0; x <= r.x1; ++x)
        for (int z = r.z0; z <= r.z1; ++z)
            for (MHitObject::sLink* link = m_Cells[x * kCells + z]; link != nullptr; link = link->next)
                found = TestLine(link->owner, start, current, boxMin, boxMax, ignore, hit, type) || found;
    for (MHitObject* object : m_Large)
        found = TestLine(object, start, current, boxMin, boxMax, ignore, hit, type) || found;
    return found;
}

bool TvPhysicalScene::Hit(const MLineHitTest& test, MHitObject* ignore, cEntityHit& hit)
{
    for (int i = 0; i < test.m_Count; ++i)
        if (HitLine(test.m_Segments[i].start, test.m_Segments[i].end, ignore, hit, ET_NULL))
            return true;
    return false;
}

bool TvPhysicalScene::BBHitLine(const Orn::cVector3& start, const Orn::cVector3& end, MHitObject* ignore1,
                                MHitObject* ignore2, cEntityHit& hit, EntityTypes type)
{
    if (!Finite(start) || !Finite(end))
        return false;
    Orn::cVector3 current = end;
    bool found = false;
    const Orn::cVector3 boxMin = Min3(start, end);
    const Orn::cVector3 boxMax = Max3(start, end);
    const sRange r = Clamped(RangeOf(boxMin, boxMax));
    for (int x = r.x0; x <= r.x1; ++x)
        for (int z = r.z0; z <= r.z1; ++z)
            for (MHitObject::sLink* link = m_Cells[x * kCells + z]; link != nullptr; link = link->next)
            {
                MHitObject* object = link->owner;
                if (type > 0 && object->m_Entity != nullptr && !object->m_Entity->IsA(type))
                    continue;
                if (object == ignore1 || object == ignore2 ||
                    !BoxBoxIntersect(boxMin, boxMax, object->m_WorldMin, object->m_WorldMax))
                    continue;
                Orn::cVector3 entry;
                if (BoxLineIntersect(entry, object->m_WorldMin, object->m_WorldMax, start, current))
                {
                    current = entry;
                    hit.pos = entry;
                    hit.entity = object->m_Entity;
                    found = true;
                }
            }
    return found;
}

bool TvPhysicalScene::SphereIntersect(const Orn::cVector3& centre, float radius, MHitObject* ignore,
                                      std::vector<cEntityHit>& hits)
{
    if (!Finite(centre) || !std::isfinite(radius))
        return false;
    // A number of its own per query, so an object linked into several cells is tested once
    // and a second query of the same frame still sees it.
    const int32_t stamp = ++m_SphereQuery;
    const sRange r = Clamped({Cell(centre.x - radius), Cell(centre.z - radius), Cell(centre.x + radius),
                              Cell(centre.z + radius)});
    bool any = false;
    for (int x = r.x0; x <= r.x1; ++x)
        for (int z = r.z0; z <= r.z1; ++z)
            for (MHitObject::sLink* link = m_Cells[x * kCells + z]; link != nullptr; link = link->next)
            {
                MHitObject* object = link->owner;
                if (object->m_SphereStamp == stamp)
                    continue;
                object->m_SphereStamp = stamp;
                any = SphereIntersectRecursive(centre, radius, ignore, object, hits) || any;
            }
    return any;
}

bool TvPhysicalScene::SphereIntersectRecursive(const Orn::cVector3& centre, float radius, MHitObject* ignore,
                                               MHitObject* object, std::vector<cEntityHit>& hits)
{
    if (object == ignore)
        return false;
    bool any = false;
    cEntityHit record;
    record.entity = object->m_Entity;
    if (object->SphereIntersect(centre, radius, ignore, record))
    {
        hits.push_back(record);
        any = true;
    }
    for (MHitObject* child : object->m_Children)
        any = SphereIntersectRecursive(centre, radius, ignore, child, hits) || any;
    return any;
}

bool TvPhysicalScene::CheckArea(const Orn::cVector3& min, const Orn::cVector3& max)
{
    if (!Finite(min) || !Finite(max))
        return false;
    const sRange r = Clamped(RangeOf(min, max));
    for (int x = r.x0; x <= r.x1; ++x)
        for (int z = r.z0; z <= r.z1; ++z)
            for (MHitObject::sLink* link = m_Cells[x * kCells + z]; link != nullptr; link = link->next)
            {
                MHitObject* object = link->owner;
                if (object->m_Entity != nullptr && object->m_Entity->IsA(ET_SHIP) &&
                    BoxBoxIntersect(object->m_WorldMin, object->m_WorldMax, min, max))
                    return true;
            }
    return false;
}
