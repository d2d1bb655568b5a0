#include "MPathCursor.h"

#include "GameHelpers.h"

#include "System/OrnRandom.h"

#include <cmath>

namespace
{
constexpr float kPathPi = 3.14159265358979f;
}

Orn::cVector3 MPathCursor::GetPos(int i) const
{
    if (!mPath)
        return {0.0f, 0.0f, 0.0f};
    return mPath->Point(i < 0 ? mIndex : i);
}

void MPathCursor::SetCurrentIndex(int i)
{
    const int n = NumPoints();
    if (n == 0 || i >= n || i < 0)
        return;
    mIndex = i;
}

bool MPathCursor::EmptyPath() const
{
    return NumPoints() == 0;
}

bool MPathCursor::AtEnd() const
{
    const int n = NumPoints();
    if (n == 0)
        return true;
    if (mFollowMode != FOLLOW_ONEWAY)
        return false;
    return mForward ? mIndex >= n - 1 : mIndex <= 0;
}

MPathEndPoint MPathCursor::EndPoint() const
{
    MPathEndPoint end;
    const int n = NumPoints();
    if (mFollowMode == FOLLOW_ONEWAY && n > 0)
    {
        end.mPos = GetPos(n - 1);
        end.mValid = true;
    }
    return end;
}

void MPathCursor::StartPath(const Orn::tRefPtr<MPathInterface>& path, const Orn::cVector3& pos, float heading,
                            int mode, int start)
{
    mPath = path;
    mForward = true;
    mFollowMode = mode;
    if (!mPath)
        return;
    switch (start)
    {
    case START_FIRST:
        mIndex = 0;
        break;
    case START_NEAREST:
        mIndex = mPath->GetNearestPoint(pos, heading, true);
        break;
    case START_BACKWARD:
        mForward = false;
        mIndex = mPath->GetNearestPoint(pos, heading, false);
        break;
    case START_RANDOMDIR:
        mForward = Orn::ThreadRandom::Get(1) > 0.5f;
        mIndex = mPath->GetNearestPoint(pos, heading, mForward);
        break;
    default:
        break;
    }
    if (mIndex < 0)
        mIndex = 0;
}

void MPathCursor::StartPath(const Orn::tRefPtr<MPathInterface>& path, const Orn::cVector3& pos, float heading,
                            const MPathFollowParams& params)
{
    StartPath(path, pos, heading, params.mFollowMode, params.mStartMode);
}

void MPathCursor::CopyFrom(const MPathCursor& other)
{
    mPath = other.mPath;
    mIndex = other.mIndex;
    mFollowMode = other.mFollowMode;
    mForward = other.mForward;
}

bool MPathCursor::Step()
{
    const int n = NumPoints();
    const int i = mIndex;
    switch (mFollowMode)
    {
    case FOLLOW_ONEWAY:
        if (mForward ? i >= n - 1 : i <= 0)
            return false;
        SetCurrentIndex(mForward ? i + 1 : i - 1);
        return true;
    case FOLLOW_BACKANDFORTH:
        if (n < 2)
            return false;
        if (i <= 0)
        {
            mForward = true;
            SetCurrentIndex(1);
        }
        else if (i >= n - 1)
        {
            mForward = false;
            SetCurrentIndex(n - 2);
        }
        else
            SetCurrentIndex(mForward ? i + 1 : i - 1);
        return true;
    case FOLLOW_LOOP:
        if (n == 0)
            return false;
        if (mForward)
            SetCurrentIndex(i >= n - 1 ? 0 : i + 1);
        else
            SetCurrentIndex(i <= 0 ? n - 1 : i - 1);
        return true;
    default:
        // A mode that never moves still counts as a step.
        SetCurrentIndex(i);
        return true;
    }
}

bool MPathCursor::UpdateCursorPos(const Orn::cVector2& pos, float reach, bool lookAhead, float heading,
                                  float sideFactor, bool pointReached)
{
    const int n = NumPoints();
    const int i = mIndex;
    int k = 0;
    if (mFollowMode == FOLLOW_ONEWAY || mFollowMode == FOLLOW_BACKANDFORTH)
        k = mForward ? n - i : i;
    else if (mFollowMode == FOLLOW_LOOP)
        k = n - 2;
    if (!lookAhead && k > 1)
        k = 1;
    const int s = mForward ? 1 : -1;
    int passed = -1;
    int j = i;
    for (int m = 0; m < k && n > 0; ++m)
    {
        const Orn::cVector3 p = GetPos(j);
        const float dx = p.x - pos.x;
        const float dz = p.z - pos.y;
        const float d2 = dx * dx + dz * dz;
        bool hit = d2 < reach * reach;
        if (hit && sideFactor > 0.0f && sideFactor < 1.0f)
        {
            float bearing = kPathPi / 2.0f - std::atan2(dz, dx);
            if (bearing < 0.0f)
                bearing += 2.0f * kPathPi;
            const float r = ((1.0f - sideFactor) * std::fabs(std::sin(AngleSub(heading, bearing))) + sideFactor) * reach;
            hit = d2 < r * r;
        }
        if (hit)
        {
            passed = m;
            break;
        }
        j += s;
        if (j >= n)
            j = 0;
        else if (j < 0)
            j += n;
    }
    int steps = passed >= 0 ? passed + 1 : (pointReached ? 1 : 0);
    if (passed < 0 && !pointReached)
        return false;
    bool stepped = false;
    for (; steps > 0; --steps)
    {
        if (!Step())
            break;
        stepped = true;
    }
    if (stepped)
        return false;
    return EmptyPath() || (mFollowMode == FOLLOW_ONEWAY && AtEnd());
}
