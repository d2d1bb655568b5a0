#include "PathBaseEntity.h"

#include "MGamePath.h"
#include "SEntity.h"

#include "System/CPropTree.h"
#include "System/CPropValue.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <cmath>
#include <cstdio>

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

void PathBaseEntity::GetPos(float d, Orn::cVector3& out, Orn::cVector3* dir) const
{
    const int n = NumPoints();
    if (n == 0)
    {
        out = {0.0f, 0.0f, 0.0f};
        return;
    }
    int i = 0;
    while (i < n - 1 && d > GetPoint(i)->dist + GetPoint(i)->segLen)
        ++i;
    const EntityPoint* p = GetPoint(i);
    const Orn::cVector3& q = _Point(i + 1 < n ? i + 1 : 0)->pos;
    const float t = p->segLen > 0.0f ? (d - p->dist) / p->segLen : 0.0f;
    out = {p->pos.x + t * (q.x - p->pos.x), p->pos.y + t * (q.y - p->pos.y), p->pos.z + t * (q.z - p->pos.z)};
    if (dir != nullptr)
        *dir = p->dir;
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
            Add(pos != nullptr ? pos->GetVector() : Orn::cVector3{0.0f, 0.0f, 0.0f});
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
    // A marker of the path type carries no points: only the path classes answer.
    if (entity == nullptr || !entity->IsA(ET_GAMEPATH))
        return nullptr;
    return dynamic_cast<MGamePath*>(entity);
}

SEntity* PathToEntity(PathBaseEntity* path)
{
    return path != nullptr ? path->GetOwner() : nullptr;
}
