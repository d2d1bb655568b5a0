#include "MAvoidLineCollector.h"

#include "AIMap.h"
#include "AvoidZoneMath.h"
#include "GameHelpers.h"

#include <algorithm>
#include <cmath>

using Orn::cVector2;

namespace
{

// Moves the end of s-e with a negative projection on axis to where the projection is 0.
void ClipToHalfPlane(cVector2& s, cVector2& e, const cVector2& axis)
{
    const float ds = axis.Dot(s);
    const float de = axis.Dot(e);
    if (ds < 0.0f)
        s = s + (e - s) * (ds / (ds - de));
    else if (de < 0.0f)
        e = e + (s - e) * (de / (de - ds));
}

} // namespace

void MAvoidLineCollector::Clear()
{
    MAvoidZone::DeleteAvoidLines(m_Lines);
    m_Lines = nullptr;
}

void MAvoidLineCollector::SetDepth(int depth)
{
    if (depth != m_Depth)
        Clear();
    m_Depth = depth;
}

void MAvoidLineCollector::CollectLines(const MBox2& box)
{
    Clear();
    const MAvoidZoneLayer* layer = AIMap::Instance().GetAvoidLayer(m_Depth);
    if (layer == nullptr)
        return;
    AvoidLine* lastRun = nullptr;
    for (int z = 0; z < layer->GetZoneCount(); ++z)
    {
        AvoidLine* lines = layer->GetZone(z)->CollectAvoidLines(box);
        if (lines == nullptr)
            continue;
        if (m_Lines == nullptr)
            m_Lines = lines;
        else
            for (AvoidLine* l = lastRun; l != nullptr; l = l->ringEnd ? nullptr : l->next)
                l->nextRun = lines;
        lastRun = lines;
        while (lastRun->nextRun != nullptr)
            lastRun = lastRun->nextRun;
    }
}

MAvoidLineCollector::AvoidLine* MAvoidLineCollector::CheckLineHit(const cVector2& a, const cVector2& b,
                                                                   cVector2& hit) const
{
    if (m_Lines == nullptr)
        return nullptr;
    hit = b;
    AvoidLine* result = nullptr;
    for (AvoidLine* l = m_Lines; l != nullptr; l = l->Walk())
    {
        cVector2 x;
        if (MGeom2::SegmentSegmentCross(a, hit, l->start, l->end, &x))
        {
            hit = x;
            result = l;
        }
    }
    return result;
}

bool MAvoidLineCollector::GetFarPoint(AvoidLine* line, const cVector2& c, float r, bool forward, bool through,
                                      cVector2& p) const
{
    if (line == nullptr)
        return false;
    float farthest = -1.0f;
    const float rSq = r * r;
    for (AvoidLine* l = line; l != nullptr;)
    {
        const cVector2& s = forward ? l->start : l->end;
        const cVector2& e = forward ? l->end : l->start;
        const float side =
            (l->end.y - l->start.y) * (c.x - l->start.x) + (l->start.x - l->end.x) * (c.y - l->start.y);
        if (side < 0.0f)
        {
            p = s;
            return true;
        }
        const float eSq = (e - c).LengthSq();
        if (eSq > rSq)
        {
            cVector2 cross[2];
            const int count = MGeom2::CircleSegmentCross(c, r, s, e, cross);
            if (count == 2)
                p = (cross[0] - e).LengthSq() < (cross[1] - e).LengthSq() ? cross[0] : cross[1];
            else
                p = count == 1 ? cross[0] : e;
            return true;
        }
        AvoidLine* next = forward ? (l->ringEnd ? nullptr : l->next) : l->prev;
        if (next == nullptr || next == line)
        {
            p = e;
            return true;
        }
        if (!through)
        {
            if (farthest > eSq)
            {
                p = s;
                return true;
            }
            farthest = eSq;
        }
        l = next;
    }
    return false;
}

float MAvoidLineCollector::GetCircleArcDist(const cVector2& c, float r, const cVector2& a, const cVector2& b) const
{
    float result = AvoidMath::kFar;
    for (AvoidLine* l = m_Lines; l != nullptr; l = l->Walk())
    {
        cVector2 s = l->start - c;
        cVector2 e = l->end - c;
        if (a.Dot(s) <= 1.0f && a.Dot(e) <= 1.0f)
            continue;
        ClipToHalfPlane(s, e, a);
        if (b.Dot(s) <= 1.0f && b.Dot(e) <= 1.0f)
            continue;
        ClipToHalfPlane(s, e, b);
        if (s.LengthSq() <= r * r && e.LengthSq() <= r * r)
            continue;
        result = std::min(result, std::sqrt(std::min(s.LengthSq(), e.LengthSq())) - r);
    }
    return result;
}

MAvoidLineCollector::AvoidLine* MAvoidLineCollector::CheckCircleArcHit(const cVector2& c, float r, float start,
                                                                        float& end) const
{
    AvoidLine* result = nullptr;
    const float rSq = r * r;
    for (AvoidLine* l = m_Lines; l != nullptr; l = l->Walk())
    {
        if ((l->start - c).LengthSq() < rSq && (l->end - c).LengthSq() < rSq)
            continue;
        if (AvoidMath::SegmentDistance(c, l->start, l->end) > r)
            continue;
        cVector2 cross[2];
        const int count = MGeom2::CircleSegmentCross(c, r, l->start, l->end, cross);
        for (int k = 0; k < count; ++k)
        {
            const float span = AngleSub(end, start);
            const float a = AngleSub(AvoidMath::Heading(cross[k] - c), start);
            if ((span > 0.0f && a > 0.0f && a < span) || (span <= 0.0f && a > span && a < 0.0f))
            {
                end = AngleAdd(start, a);
                result = l;
            }
        }
    }
    return result;
}

float MAvoidLineCollector::Clearance(const cVector2& p) const
{
    float best = AvoidMath::kFar;
    for (AvoidLine* l = m_Lines; l != nullptr; l = l->Walk())
        best = std::min(best, AvoidMath::SegmentDistance(p, l->start, l->end));
    return best;
}
