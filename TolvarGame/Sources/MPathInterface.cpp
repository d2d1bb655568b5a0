#include "MPathInterface.h"

#include "PathBaseEntity.h"
#include "SEntity.h"
#include "SimplePath.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <cmath>

int MPathInterface::GetNearestPoint(const Orn::cVector3& pos) const
{
    const int n = NumPoints();
    int best = -1;
    float bestSq = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const Orn::cVector3 d = Point(i) - pos;
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        if (best < 0 || sq < bestSq)
        {
            best = i;
            bestSq = sq;
        }
    }
    return best;
}

int MPathInterface::GetNearestPoint(const Orn::cVector3& pos, float, bool forward) const
{
    const int b = GetNearestPoint(pos);
    const int n = NumPoints();
    if (n < 2)
        return b;
    if (forward ? b == n - 1 : b == 0)
        return b;
    const int c = forward ? b + 1 : b - 1;
    const Orn::cVector3 pb = Point(b);
    const Orn::cVector3 pc = Point(c);
    float ux = pc.x - pb.x;
    float uz = pc.z - pb.z;
    const float len = std::sqrt(ux * ux + uz * uz);
    if (len > 0.0f)
    {
        ux /= len;
        uz /= len;
    }
    else
    {
        ux = 0.0f;
        uz = 0.0f;
    }
    return ux * (pos.x - pb.x) + uz * (pos.z - pb.z) > 0.0f ? c : b;
}

Orn::tRefPtr<MPathInterface> MPathInterface::Create(const SimplePath* path)
{
    Orn::tRefPtr<MPathInterface> view;
    view.Attach(new MPathInterfaceSimplePtr(path));
    return view;
}

Orn::tRefPtr<MPathInterface> MPathInterface::Create(PathBaseEntity* path)
{
    Orn::tRefPtr<MPathInterface> view;
    view.Attach(new MPathInterfaceEntity(path));
    return view;
}

Orn::cVector3 MPathInterfaceSimplePtr::Point(int i) const
{
    if (mPath == nullptr || i < 0 || i >= static_cast<int>(mPath->size()))
        return {0.0f, 0.0f, 0.0f};
    return (*mPath)[static_cast<size_t>(i)];
}

int MPathInterfaceSimplePtr::NumPoints() const
{
    return mPath != nullptr ? static_cast<int>(mPath->size()) : 0;
}

Orn::cVector3 MPathInterfaceSimplePtr::EndPoint() const
{
    return NumPoints() > 0 ? mPath->back() : Orn::cVector3{0.0f, 0.0f, 0.0f};
}

void MPathInterfaceSimplePtr::Init(LoadInterface&)
{
}

void MPathInterfaceSimplePtr::Save(SaveInterface& s)
{
    s.SaveValue("type", "simple");
    for (int i = 0; i < NumPoints(); ++i)
        s.SaveValue(i, (*mPath)[static_cast<size_t>(i)]);
}

Orn::cVector3 MPathInterfaceEntity::Point(int i) const
{
    if (mPath == nullptr || i < 0 || i >= mPath->NumPoints())
        return {0.0f, 0.0f, 0.0f};
    return mPath->GetW(i);
}

int MPathInterfaceEntity::NumPoints() const
{
    return mPath != nullptr ? mPath->NumPoints() : 0;
}

int MPathInterfaceEntity::GetNearestPoint(const Orn::cVector3& pos) const
{
    if (NumPoints() == 0)
        return -1;
    const Orn::cVector3 own = mPath->GetOwner()->IXFWorld().TransformPoint(pos);
    return mPath->PathBase::GetNearestPoint(own, nullptr);
}

Orn::cVector3 MPathInterfaceEntity::EndPoint() const
{
    return NumPoints() > 0 ? mPath->GetW(mPath->NumPoints() - 1) : Orn::cVector3{0.0f, 0.0f, 0.0f};
}

void MPathInterfaceEntity::Init(LoadInterface& l)
{
    SEntity* owner = nullptr;
    l.LoadEntity("pathID", owner);
    mPath = EntityToPath(owner);
}

void MPathInterfaceEntity::Save(SaveInterface& s)
{
    s.SaveValue("type", "entity");
    s.SaveEntity("pathID", PathToEntity(mPath));
}
