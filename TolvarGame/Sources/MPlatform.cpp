#include "MPlatform.h"

#include "LuaAPI/cLua.h"

#include "GameHelpers.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kPlatformPi = 3.14159265f;
constexpr float kPlatformTwoPi = 6.28318531f;

float Wrap(float angle)
{
    float r = std::fmod(angle, kPlatformTwoPi);
    if (r <= -kPlatformPi)
        r += kPlatformTwoPi;
    else if (r > kPlatformPi)
        r -= kPlatformTwoPi;
    return r;
}

} // namespace

bool FireWindow::IsHorzAngleInside(float angle) const
{
    angle = std::clamp(angle, -kPlatformPi, kPlatformPi);
    return angle + MPlatform::kTolerance >= minHorzAngle && angle - MPlatform::kTolerance <= maxHorzAngle;
}

bool FireWindow::IsVertAngleInside(float angle) const
{
    return angle + MPlatform::kTolerance >= minVertAngle && angle - MPlatform::kTolerance <= maxVertAngle;
}

float MPlatform::Traverse(const Orn::cVector3& localDirection)
{
    return AngleSub(0.0f, std::atan2(localDirection.x, localDirection.z));
}

MPlatform::MPlatform()
{
    FireWindow all;
    all.minHorzAngle = -kWindowLimit;
    all.maxHorzAngle = kWindowLimit;
    fireWindows.push_back(all);
}

MPlatform::~MPlatform()
{
    for (Orn::cRefCounter* c : gunClasses)
        if (c != nullptr)
            c->Release();
}

bool MPlatform::AddFireWindow(FireWindow& w)
{
    if (w.minHorzAngle == 0.0f && w.maxHorzAngle == 0.0f && w.minVertAngle == 0.0f && w.maxVertAngle == 0.0f)
        return true;
    if (std::fabs(w.minHorzAngle - w.maxHorzAngle) < 0.01f)
    {
        w.minHorzAngle = Wrap(w.minHorzAngle - 0.01f);
        w.maxHorzAngle = Wrap(w.maxHorzAngle + 0.01f);
    }
    w.minHorzAngle = std::clamp(w.minHorzAngle, -kWindowLimit, kWindowLimit);
    w.maxHorzAngle = std::clamp(w.maxHorzAngle, -kWindowLimit, kWindowLimit);
    if (w.minHorzAngle > w.maxHorzAngle)
    {
        FireWindow upper = w;
        upper.maxHorzAngle = kWindowLimit;
        FireWindow lower = w;
        lower.minHorzAngle = -kWindowLimit;
        const bool a = AddRealFireWindow(upper);
        const bool b = AddRealFireWindow(lower);
        return a && b;
    }
    return AddRealFireWindow(w);
}

bool MPlatform::AddRealFireWindow(FireWindow& w)
{
    int host = -1;
    for (int i = 0; i < static_cast<int>(fireWindows.size()); ++i)
        if (fireWindows[i].IsHorzAngleInside(w.minHorzAngle) && fireWindows[i].IsHorzAngleInside(w.maxHorzAngle))
            host = i;
    // Overlapping windows of one platform: no single piece holds it; refused.
    if (host < 0)
    {
        Orn::cLua::Log("Platform %d: fire window %.4f..%.4f overlaps an earlier one; refused", platformIndex,
                       w.minHorzAngle, w.maxHorzAngle);
        return false;
    }
    const FireWindow old = fireWindows[host];
    int at = host;
    if (std::fabs(AngleSub(old.minHorzAngle, w.minHorzAngle)) >= kTolerance)
    {
        fireWindows[host].maxHorzAngle = w.minHorzAngle;
        at = host + 1;
        fireWindows.insert(fireWindows.begin() + at, w);
    }
    else
        fireWindows[host] = w;
    if (std::fabs(AngleSub(old.maxHorzAngle, w.maxHorzAngle)) >= kTolerance)
    {
        FireWindow rest = old;
        rest.minHorzAngle = w.maxHorzAngle;
        fireWindows.insert(fireWindows.begin() + at + 1, rest);
    }
    return true;
}

void MPlatform::Prepare()
{
    fireWindows.erase(std::remove_if(fireWindows.begin(), fireWindows.end(),
                                     [](const FireWindow& w) {
                                         return w.flags == 0 && w.maxHorzAngle - w.minHorzAngle < kTolerance;
                                     }),
                      fireWindows.end());
}

bool MPlatform::IsFireWindowsEmpty() const
{
    return fireWindows.size() <= 1 && (fireWindows.empty() || !fireWindows[0].CanMove());
}

const FireWindow* MPlatform::GetMoveFireWindow(float horz, float vert) const
{
    for (const FireWindow& w : fireWindows)
        if (w.CanMove() && w.IsHorzAngleInside(horz) && w.IsVertAngleInside(vert))
            return &w;
    return nullptr;
}

bool MPlatform::CanMoveToDirection(float horz, float vert) const
{
    return GetMoveFireWindow(horz, vert) != nullptr;
}

bool MPlatform::CanFireToDirection(float horz, float vert) const
{
    for (const FireWindow& w : fireWindows)
        if (w.CanFire() && w.IsHorzAngleInside(horz) && w.IsVertAngleInside(vert))
            return true;
    return false;
}

float MPlatform::CanFireNearDirection(float horz, float maxDeviation) const
{
    const int count = static_cast<int>(fireWindows.size());
    int start = -1;
    for (int i = 0; i < count && start < 0; ++i)
        if (fireWindows[i].IsHorzAngleInside(horz))
            start = i;
    if (start < 0)
        return kNoDirection;
    if (fireWindows[start].CanFire())
        return horz;

    bool found = false;
    float candidate = 0.0f;
    float backDistance = kPlatformTwoPi;
    for (int i = (start + count - 1) % count; i != start; i = (i + count - 1) % count)
    {
        const FireWindow& w = fireWindows[i];
        if (!w.CanMove())
            break;
        if (!w.CanFire())
            continue;
        const float dMin = std::fabs(AngleSub(horz, w.minHorzAngle));
        const float dMax = std::fabs(AngleSub(horz, w.maxHorzAngle));
        candidate = dMin <= dMax ? w.minHorzAngle : w.maxHorzAngle;
        backDistance = std::min(dMin, dMax);
        found = true;
        break;
    }
    for (int i = (start + 1) % count; i != start; i = (i + 1) % count)
    {
        const FireWindow& w = fireWindows[i];
        if (!w.CanMove())
            break;
        if (!w.CanFire())
            continue;
        const float d1 = std::fabs(AngleSub(horz, w.minHorzAngle));
        const float d2 = std::fabs(AngleSub(horz, w.maxHorzAngle));
        if (d1 < backDistance && d1 <= d2)
        {
            candidate = w.minHorzAngle;
            found = true;
        }
        else if (d2 < backDistance && d2 <= d1)
        {
            candidate = w.maxHorzAngle;
            found = true;
        }
        break;
    }
    if (!found)
        return kNoDirection;
    return std::fabs(AngleSub(candidate, horz)) <= maxDeviation ? candidate : kNoDirection;
}

void MPlatform::FindFireWindowPath(float fromHorz, float fromVert, float toHorz, float toVert, float& dHorz,
                                   float& dVert) const
{
    dHorz = AngleSub(toHorz, fromHorz);
    dVert = AngleSub(toVert, fromVert);
    const int count = static_cast<int>(fireWindows.size());
    int start = -1;
    for (int i = 0; i < count && start < 0; ++i)
        if (fireWindows[i].CanMove() && fireWindows[i].IsHorzAngleInside(fromHorz))
            start = i;
    if (start < 0)
        return;
    int step = dHorz >= 0.0f ? 1 : count - 1;
    int stop = -1;
    int i = start;
    do
    {
        const FireWindow& w = fireWindows[i];
        if (w.IsHorzAngleInside(toHorz) || !w.CanMove())
        {
            stop = i;
            break;
        }
        i = (i + step) % count;
    } while (i != start);
    if (stop < 0)
        return;
    if (!fireWindows[stop].CanMove())
    {
        dHorz = -dHorz;
        step = step == 1 ? count - 1 : 1;
    }
    if (stop == start)
        return;
    const float m = fromVert + dVert;
    for (i = start; i != stop; i = (i + step) % count)
    {
        const FireWindow& w = fireWindows[i];
        if (!w.IsVertAngleInside(m))
        {
            dVert = AngleSub(m < w.minVertAngle ? w.minVertAngle : w.maxVertAngle, fromVert);
            return;
        }
    }
}
