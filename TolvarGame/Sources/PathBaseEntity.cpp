#include "PathBaseEntity.h"

#include "SEntity.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "classlib/Debugging/CDebugLog.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// (x, y, z, 1) through the matrix, divided by the resulting w.
Orn::cVector3 Homogeneous(const Orn::cMatrix4x4& m, const Orn::cVector3& p)
{
    const Orn::cVector3 t = m.TransformPoint(p);
    const float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    if (w == 1.0f || w == 0.0f)
        return t;
    const float inv = 1.0f / w;
    return {t.x * inv, t.y * inv, t.z * inv};
}

constexpr const char* kSavedPathTable = "_pathBaseEntity";
} // namespace

PathBaseEntity::PathBaseEntity(SEntity* owner)
    : mOwner(owner)
{
}

void PathBaseEntity::Set(int i, const Orn::cVector3& pos)
{
    mUpToDate = false;
    PathBase::Set(i, pos);
}

void PathBaseEntity::Add(const Orn::cVector3& pos)
{
    mUpToDate = false;
    PathBase::Add(pos);
}

void PathBaseEntity::Insert(int i, const Orn::cVector3& pos)
{
    mUpToDate = false;
    PathBase::Insert(i, pos);
}

void PathBaseEntity::Delete(int i)
{
    mUpToDate = false;
    PathBase::Delete(i);
}

std::unique_ptr<PathBase::Point> PathBaseEntity::_CreatePoint() const
{
    return std::make_unique<EntityPoint>();
}

const char* PathBaseEntity::GetDebugName() const
{
    if (mOwner == nullptr)
        return "<null entity>";
    const char* name = mOwner->GetName();
    return name != nullptr && name[0] != '\0' ? name : "<null name>";
}

void PathBaseEntity::_Update()
{
    const int n = NumPoints();
    mAccumulator = 0.0f;
    if (n < 2)
    {
        mLength = 0.0f;
        if (n == 1)
        {
            auto* p = static_cast<EntityPoint*>(_Point(0));
            p->dist = 0.0f;
            p->segLen = 0.0f;
            p->dir = {0.0f, 1.0f, 0.0f};
        }
        mUpToDate = true;
        return;
    }
    const Orn::cVector3 ends = _Point(n - 1)->pos - _Point(0)->pos;
    mClosed = ends.x * ends.x + ends.y * ends.y + ends.z * ends.z < 1.0f;
    for (int i = 0; i < n; ++i)
    {
        auto* p = static_cast<EntityPoint*>(_Point(i));
        const int next = i + 1 < n ? i + 1 : (mClosed ? 1 : 0);
        p->dist = mAccumulator;
        const Orn::cVector3 d = _Point(next)->pos - p->pos;
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        p->segLen = sq > 1e-10f ? std::sqrt(sq) : 0.0f;
        // Coincident points keep a finite direction: up.
        if (p->segLen > 0.0f)
            p->dir = {d.x / p->segLen, d.y / p->segLen, d.z / p->segLen};
        else
            p->dir = {0.0f, 1.0f, 0.0f};
        if (i < n - 1)
            mAccumulator += p->segLen;
    }
    const EntityPoint* last = GetPoint(n - 1);
    mLength = last->dist + (mClosed ? 0.0f : last->segLen);
    mUpToDate = true;
}

int PathBaseEntity::SegmentAt(float d) const
{
    const int n = NumPoints();
    int i = 0;
    while (i < n - 1 && d > GetPoint(i)->dist + GetPoint(i)->segLen)
        ++i;
    return i;
}

void PathBaseEntity::GetPos(float d, Orn::cVector3& out, Orn::cVector3* dir) const
{
    const int n = NumPoints();
    if (n == 0)
    {
        out = {0.0f, 0.0f, 0.0f};
        return;
    }
    const int i = SegmentAt(d);
    const EntityPoint* p = GetPoint(i);
    const Orn::cVector3& q = _Point(i + 1 < n ? i + 1 : 0)->pos;
    const float t = p->segLen > 0.0f ? (d - p->dist) / p->segLen : 0.0f;
    out = {p->pos.x + t * (q.x - p->pos.x), p->pos.y + t * (q.y - p->pos.y), p->pos.z + t * (q.z - p->pos.z)};
    if (dir != nullptr)
        *dir = p->dir;
}

void PathBaseEntity::GetPosSmooth(float d, Orn::cVector3& out, Orn::cVector3* dir, bool clampEnds) const
{
    const int n = NumPoints();
    if (n < 3)
    {
        GetPos(d, out, dir);
        return;
    }
    const int i = SegmentAt(d);
    const EntityPoint* p = GetPoint(i);
    const float len = p->segLen;
    const float t = len > 0.0f ? (d - p->dist) / len : 0.0f;
    const int prev = i > 0 ? i - 1 : (mClosed ? n - 2 : n - 1);
    const int next = i < n - 1 ? i + 1 : (mClosed ? 1 : 0);
    const Orn::cVector3& dirPrev = GetPoint(prev)->dir;
    const Orn::cVector3& dirNext = GetPoint(next)->dir;
    const float half = len * 0.5f;
    Orn::cVector3 m0{(dirPrev.x + p->dir.x) * half, (dirPrev.y + p->dir.y) * half, (dirPrev.z + p->dir.z) * half};
    Orn::cVector3 m1{(p->dir.x + dirNext.x) * half, (p->dir.y + dirNext.y) * half, (p->dir.z + dirNext.z) * half};
    if (clampEnds && i == 0)
        m0 = {p->dir.x * len, p->dir.y * len, p->dir.z * len};
    if (clampEnds && i == n - 2)
        m1 = {p->dir.x * len, p->dir.y * len, p->dir.z * len};
    const Orn::cVector3& p0 = p->pos;
    const Orn::cVector3& p1 = _Point(next)->pos;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    out = {h00 * p0.x + h10 * m0.x + h01 * p1.x + h11 * m1.x, h00 * p0.y + h10 * m0.y + h01 * p1.y + h11 * m1.y,
           h00 * p0.z + h10 * m0.z + h01 * p1.z + h11 * m1.z};
    if (dir == nullptr)
        return;
    const float d00 = 6.0f * t2 - 6.0f * t;
    const float d10 = 3.0f * t2 - 4.0f * t + 1.0f;
    const float d01 = -6.0f * t2 + 6.0f * t;
    const float d11 = 3.0f * t2 - 2.0f * t;
    *dir = {d00 * p0.x + d10 * m0.x + d01 * p1.x + d11 * m1.x, d00 * p0.y + d10 * m0.y + d01 * p1.y + d11 * m1.y,
            d00 * p0.z + d10 * m0.z + d01 * p1.z + d11 * m1.z};
}

void PathBaseEntity::GetWPos(float d, Orn::cVector3& out, Orn::cVector3* dir) const
{
    GetPos(d, out, dir);
    const Orn::cMatrix4x4& world = mOwner->ValidateWorld();
    out = Homogeneous(world, out);
    if (dir != nullptr)
        *dir = world.TransformVector(*dir);
}

void PathBaseEntity::GetWPosSmooth(float d, Orn::cVector3& out, Orn::cVector3* dir, bool clampEnds) const
{
    GetPosSmooth(d, out, dir, clampEnds);
    const Orn::cMatrix4x4& world = mOwner->ValidateWorld();
    out = Homogeneous(world, out);
    if (dir != nullptr)
        *dir = world.TransformVector(*dir);
}

void PathBaseEntity::GetLPosSmooth(float d, Orn::cVector3& out, Orn::cVector3* dir, bool clampEnds) const
{
    GetPosSmooth(d, out, dir, clampEnds);
    out = Homogeneous(mOwner->mLocal, out);
    if (dir != nullptr)
        *dir = mOwner->mLocal.TransformVector(*dir);
}

int PathBaseEntity::GetIndexForDistance(float d) const
{
    int index = 0;
    for (int i = 0; i < NumPoints(); ++i)
        if (GetPoint(i)->dist <= d)
            index = i;
    return index;
}

Orn::cVector3 PathBaseEntity::GetL(int i) const
{
    return Homogeneous(mOwner->mLocal, _Point(i)->pos);
}

Orn::cVector3 PathBaseEntity::GetW(int i) const
{
    return Homogeneous(mOwner->ValidateWorld(), _Point(i)->pos);
}

void PathBaseEntity::SetW(int i, const Orn::cVector3& w)
{
    Set(i, Homogeneous(mOwner->IXFWorld(), w));
}

void PathBaseEntity::AddW(const Orn::cVector3& w)
{
    Add(Homogeneous(mOwner->IXFWorld(), w));
}

void PathBaseEntity::_Init(InitEnv* env)
{
    const CPropTree* tree = env != nullptr ? env->GetPropTree() : nullptr;
    if (tree != nullptr)
    {
        const CPropValue* group = tree->finditem("Group");
        mGroup = group != nullptr ? group->GetInt() : 0;
        const CPropValue* points = tree->finditem("PathPoints");
        const CPropTree* list = points != nullptr ? points->GetTree() : nullptr;
        for (int k = 0; list != nullptr; ++k)
        {
            char name[16];
            std::snprintf(name, sizeof name, "Point%02d", k);
            const CPropValue* entry = list->finditem(name);
            const CPropTree* point = entry != nullptr ? entry->GetTree() : nullptr;
            if (point == nullptr)
                break;
            const CPropValue* pos = point->finditem("Pos");
            const Orn::cVector3 at = pos != nullptr ? pos->GetVector() : Orn::cVector3{0.0f, 0.0f, 0.0f};
            if (!IsFinitePoint(at))
            {
                CDebugLog::GetDebugLog().LogLine(std::string("scene error: path \"") + GetDebugName() + "\" " + name +
                                                 " is not finite; skipped");
                continue;
            }
            Add(at);
        }
    }
    if (!mUpToDate)
        _Update();
}

void PathBaseEntity::_Save(SaveInterface& s)
{
    s.PushTable(kSavedPathTable);
    // Qualified: a path entity's Save (the entity record) overrides the list's slot too.
    PathBase::Save(s);
    s.ExitTable();
}

void PathBaseEntity::LoadPathRecord(LoadInterface& l)
{
    if (l.EnterTable(kSavedPathTable))
    {
        Init(l);
        l.ExitTable();
    }
    if (!mUpToDate)
        _Update();
}

PathBaseEntity* EntityToPath(SEntity* entity)
{
    if (entity == nullptr)
        return nullptr;
    if (!entity->IsA(ET_GAMEPATH) && !entity->IsA(ET_ENTITYPATH) && !entity->IsA(ET_NETPATH) &&
        !entity->IsA(ET_CAMERAPATH))
        return nullptr;
    // A marker of a path type carries no points: only the path classes answer.
    return dynamic_cast<PathBaseEntity*>(entity);
}

SEntity* PathToEntity(PathBaseEntity* path)
{
    return path != nullptr ? path->GetOwner() : nullptr;
}
