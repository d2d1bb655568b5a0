#include "MShipPathInPast.h"

#include "GameHelpers.h"

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.28318531f;
constexpr float kHalfPi = 1.57079633f;
// The head follows the ship once it is this far (squared, horizontal) from it.
constexpr float kMinStepSquared = 16.0f;
// A folded stretch ends once the point before it is this far behind the head.
constexpr float kUnfoldDistance = 55.0f;

float Horizontal(const Orn::cVector3& a, const Orn::cVector3& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

float Wrap2Pi(float h)
{
    h = std::fmod(h, kTwoPi);
    return h < 0.0f ? h + kTwoPi : h;
}
} // namespace

MShipPathInPast::MShipPathInPast()
{
    ClearPath(Orn::cVector3(0.0f, 0.0f, 0.0f), 0.0f);
}

void MShipPathInPast::ClearPath(const Orn::cVector3& pos, float heading)
{
    Shrinking = false;
    Head = kPoints - 1;
    const float dx = std::sin(heading);
    const float dz = std::cos(heading);
    for (int k = 0; k < kPoints; ++k)
    {
        Entry& e = Points[kPoints - 1 - k];
        const float back = kSpacing * static_cast<float>(k);
        e.Pos = Orn::cVector3(pos.x - back * dx, pos.y, pos.z - back * dz);
        e.Heading = heading;
        e.Length = k == 0 ? 0.0f : kSpacing;
    }
}

void MShipPathInPast::Update(const Orn::cVector3& pos, float heading, float value)
{
    Orn::cVector3 p(pos.x + Offset.x, pos.y, pos.z + Offset.z);
    const float dx = p.x - Points[Head].Pos.x;
    const float dz = p.z - Points[Head].Pos.z;
    const float moved2 = dx * dx + dz * dz;
    if (moved2 < kMinStepSquared)
        return;
    if (!(Offset.x == 0.0f && Offset.y == 0.0f && Offset.z == 0.0f))
    {
        const float moved = std::sqrt(moved2);
        const float o = Offset.Length();
        Offset = o > 0.25f * moved ? Offset * ((o - 0.25f * moved) / o) : Orn::cVector3(0.0f, 0.0f, 0.0f);
        p = pos + Offset;
    }
    auto place = [&](Entry& e) {
        e.Pos = p;
        e.Length = 0.0f;
        e.Heading = heading;
        e.Value = value;
    };
    place(Points[Head]);
    const int prev = Wrap(Head - 1);
    const int prev2 = Wrap(Head - 2);
    Entry& before = Points[prev];
    const float w = Horizontal(before.Pos, p);
    before.Heading = Wrap2Pi(kHalfPi - std::atan2(p.z - Points[prev2].Pos.z, p.x - Points[prev2].Pos.x));
    if (w < before.Length)
    {
        Shrinking = true;
        before.Length = w;
    }
    else if (Shrinking)
    {
        const float c = Horizontal(Points[prev2].Pos, p);
        if (c >= kUnfoldDistance)
        {
            before.Length = w;
            Shrinking = false;
        }
        else
        {
            // The point the ship turned back from is dropped.
            Points[prev2].Length = c;
            place(before);
            Points[Head] = Points[Wrap(Head + 1)];
            Head = prev;
        }
    }
    else
        before.Length = w;
    if (Points[Wrap(Head - 1)].Length > kSpacing && !Shrinking)
    {
        Head = Wrap(Head + 1);
        place(Points[Head]);
    }
}

void MShipPathInPast::GetPastPos(float back, Orn::cVector3* pos, Orn::cVector3* dir, float* value) const
{
    const Entry& head = Points[Head];
    if (!(back > 0.0f))
    {
        const float h = head.Heading;
        const Orn::cVector3 d(std::sin(h), 0.0f, std::cos(h));
        if (dir != nullptr)
            *dir = d;
        if (pos != nullptr)
            *pos = Orn::cVector3(head.Pos.x - back * d.x, head.Pos.y, head.Pos.z - back * d.z);
        return;
    }
    float s = back;
    int a = Head;
    float newerHeading = head.Heading;
    for (int walked = 0; walked < kPoints; ++walked)
    {
        const Entry& e = Points[a];
        if (s > e.Length)
        {
            s -= e.Length;
            newerHeading = e.Heading;
            a = Wrap(a - 1);
            continue;
        }
        const float f = e.Length > 0.0f ? s / e.Length : 0.0f;
        const Entry& newer = Points[Wrap(a + 1)];
        const float g = 1.0f - f;
        const float h = AngleAdd(e.Heading, AngleSub(newerHeading, e.Heading) * g);
        if (pos != nullptr)
            *pos = e.Pos * f + newer.Pos * g;
        if (dir != nullptr)
            *dir = Orn::cVector3(std::sin(h), 0.0f, std::cos(h));
        if (value != nullptr)
            *value = e.Value * f + newer.Value * g;
        return;
    }
    // Beyond the whole track: the oldest entry.
    const Entry& oldest = Points[Wrap(Head + 1)];
    if (pos != nullptr)
        *pos = oldest.Pos;
    if (dir != nullptr)
        *dir = Orn::cVector3(std::sin(oldest.Heading), 0.0f, std::cos(oldest.Heading));
    if (value != nullptr)
        *value = oldest.Value;
}

void MShipPathInPast::Inherit(const MShipPathInPast& other, const Orn::cVector3& otherPos, const Orn::cVector3& ownPos)
{
    Head = other.Head;
    for (int i = 0; i < kPoints; ++i)
        Points[i] = other.Points[i];
    Offset = Orn::cVector3(otherPos.x - ownPos.x + other.Offset.x, 0.0f, otherPos.z - ownPos.z + other.Offset.z);
}

void MShipPathInPast::CalcFormationPos(const Orn::cVector3& point, float* lateral, float* along) const
{
    int k = 0;
    float best = (Points[Head].Pos - point).Length();
    for (int age = 1; age < kPoints; ++age)
    {
        const float d = (Points[Wrap(Head - age)].Pos - point).Length();
        if (d < best)
        {
            best = d;
            k = age;
        }
    }
    int p1;
    int p0;
    if (k == 0)
    {
        p1 = Head;
        p0 = Wrap(Head - 1);
    }
    else if (k == kPoints - 1)
    {
        p1 = Wrap(Head - (kPoints - 2));
        p0 = Wrap(Head - (kPoints - 1));
        k = kPoints - 2;
    }
    else
    {
        const int n = Wrap(Head - k);
        const float older = (Points[Wrap(n - 1)].Pos - point).Length();
        const float newer = (Points[Wrap(n + 1)].Pos - point).Length();
        if (older < newer)
        {
            p1 = n;
            p0 = Wrap(n - 1);
        }
        else
        {
            p1 = Wrap(n + 1);
            p0 = n;
            k -= 1;
        }
    }
    Orn::cVector3 t = Points[p1].Pos - Points[p0].Pos;
    const float len = std::max(t.Length(), 1e-5f);
    t = t * (1.0f / len);
    const Orn::cVector3 d = Points[p1].Pos - point;
    const float w = t.x * d.x + t.y * d.y + t.z * d.z;
    const float side = t.z * d.x - t.x * d.z;
    const float off = (d - t * w).Length();
    if (lateral != nullptr)
        *lateral = side > 0.0f ? off : side < 0.0f ? -off : 0.0f;
    if (along != nullptr)
    {
        float sum = w;
        for (int i = 0; i <= k; ++i)
            sum += Points[Wrap(Head - i)].Length;
        *along = sum;
    }
}
