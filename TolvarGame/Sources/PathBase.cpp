#include "PathBase.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "classlib/Debugging/CDebugLog.h"

#include <cmath>
#include <string>

PathBase::~PathBase()
{
    Clear();
}

void PathBase::Set(int i, const Orn::cVector3& pos)
{
    _Point(i)->pos = pos;
}

void PathBase::Add(const Orn::cVector3& pos)
{
    std::unique_ptr<Point> p = _CreatePoint();
    p->pos = pos;
    mPoints.push_back(std::move(p));
}

void PathBase::Insert(int i, const Orn::cVector3& pos)
{
    std::unique_ptr<Point> p = _CreatePoint();
    p->pos = pos;
    mPoints.insert(mPoints.begin() + i, std::move(p));
}

void PathBase::Delete(int i)
{
    mPoints.erase(mPoints.begin() + i);
}

void PathBase::Clear()
{
    while (!mPoints.empty())
        mPoints.pop_back();
}

void PathBase::Init(LoadInterface& in)
{
    for (int k = 0; in.KeyExists(k); ++k)
    {
        Orn::cVector3 pos{0.0f, 0.0f, 0.0f};
        in.LoadValue(k, pos);
        if (!IsFinitePoint(pos))
        {
            CDebugLog::GetDebugLog().LogLine(std::string("path \"") + GetDebugName() + "\": saved point " +
                                             std::to_string(k) + " is not finite; skipped");
            continue;
        }
        Add(pos);
    }
}

void PathBase::Save(SaveInterface& out)
{
    for (int i = 0; i < NumPoints(); ++i)
        out.SaveValue(i, _Point(i)->pos);
}

std::unique_ptr<PathBase::Point> PathBase::_CreatePoint() const
{
    return std::make_unique<Point>();
}

const char* PathBase::GetDebugName() const
{
    return "<PathBase>";
}

bool PathBase::IsFinitePoint(const Orn::cVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

int PathBase::GetNearestPoint(const Orn::cVector3& pos, float* outDistance) const
{
    int best = -1;
    float bestSq = 0.0f;
    for (int i = 0; i < NumPoints(); ++i)
    {
        const Orn::cVector3 d = _Point(i)->pos - pos;
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        if (best < 0 || sq < bestSq)
        {
            best = i;
            bestSq = sq;
        }
    }
    if (outDistance != nullptr)
        *outDistance = bestSq > 1e-10f ? std::sqrt(bestSq) : 0.0f;
    return best;
}
