#include "MAvoidZoneLayer.h"

#include "AvoidZoneMath.h"
#include "PathBaseEntity.h"
#include "SEntity.h"

#include <algorithm>

using Orn::cVector2;
using Orn::cVector3;

namespace
{

cVector2 LayerFlat(const cVector3& v)
{
    return cVector2(v.x, v.z);
}

// Avoid zones come from paths of the neutral party only.
constexpr int kAvoidZoneParty = 2;

} // namespace

MAvoidZoneLayer::~MAvoidZoneLayer() = default;

void MAvoidZoneLayer::AddZone(SEntity* path)
{
    if (path == nullptr || path->mParty != kAvoidZoneParty)
        return;
    AddZone(std::make_unique<MAvoidZone>(EntityToPath(path), m_Depth));
}

void MAvoidZoneLayer::AddZone(std::unique_ptr<MAvoidZone> zone)
{
    if (zone != nullptr && zone->GetVertexCount() > 0)
        m_Zones.push_back(std::move(zone));
}

MAvoidZone* MAvoidZoneLayer::IsInside(const cVector2& point) const
{
    for (const auto& zone : m_Zones)
        if (zone->IsInside(point))
            return zone.get();
    return nullptr;
}

MAvoidZone* MAvoidZoneLayer::IsInside(const cVector3& point) const
{
    return IsInside(LayerFlat(point));
}

bool MAvoidZoneLayer::CheckVisibility(const cVector2& a, const cVector2& b) const
{
    return std::all_of(m_Zones.begin(), m_Zones.end(), [&](const auto& zone) { return zone->CheckVisibility(a, b); });
}

bool MAvoidZoneLayer::CheckVisibility(const cVector3& a, const cVector3& b) const
{
    return CheckVisibility(LayerFlat(a), LayerFlat(b));
}

bool MAvoidZoneLayer::CheckHit(const cVector2& a, const cVector2& b, cVector2& hit, MAvoidZone*& zone,
                               int& edge) const
{
    cVector2 end = b;
    bool any = false;
    for (const auto& z : m_Zones)
    {
        cVector2 at;
        int e = -1;
        if (z->CheckHit(a, end, at, e))
        {
            end = at;
            zone = z.get();
            edge = e;
            any = true;
        }
    }
    if (any)
        hit = end;
    return any;
}

bool MAvoidZoneLayer::CheckHit(const cVector2& a, const cVector2& b, cVector2& hit) const
{
    MAvoidZone* zone = nullptr;
    int edge = -1;
    return CheckHit(a, b, hit, zone, edge);
}

bool MAvoidZoneLayer::CheckHit(const cVector3& a, const cVector3& b, cVector3& hit)
{
    cVector2 at;
    if (!CheckHit(LayerFlat(a), LayerFlat(b), at))
        return false;
    hit = cVector3(at.x, a.y, at.y);
    return true;
}

float MAvoidZoneLayer::Distance(const cVector2& point, float margin) const
{
    float best = AvoidMath::kFar;
    for (const auto& zone : m_Zones)
        best = std::min(best, zone->Distance(point, margin));
    return best;
}

float MAvoidZoneLayer::Distance(const cVector3& point, float margin) const
{
    return Distance(LayerFlat(point), margin);
}

cVector2 MAvoidZoneLayer::GetOutsidePos(const cVector2& point, float offset, bool onlyIfInside) const
{
    cVector2 p = point;
    for (const auto& zone : m_Zones)
        p = zone->GetOutsidePos(p, offset, onlyIfInside);
    return p;
}

cVector3 MAvoidZoneLayer::GetOutsidePos(const cVector3& point, float offset, bool onlyIfInside) const
{
    const cVector2 p = GetOutsidePos(LayerFlat(point), offset, onlyIfInside);
    return cVector3(p.x, point.y, p.y);
}

cVector2 MAvoidZoneLayer::GetNearestInsidePos(const cVector2& p, float margin, float extra) const
{
    float best = AvoidMath::kFar;
    cVector2 result = p;
    for (const auto& zone : m_Zones)
    {
        cVector2 dir;
        const float d = zone->MinDistance(p, margin, dir);
        if (!(d < best))
            continue;
        if (!(d > 0.0f))
            return p;
        best = d;
        result = p - dir * (d + extra);
    }
    return result;
}

void MAvoidZoneLayer::DeleteAllZones()
{
    m_Zones.clear();
}

void MAvoidZoneLayer::Clear(SEntity* landscape)
{
    if (landscape == nullptr)
    {
        DeleteAllZones();
        return;
    }
    for (size_t i = 0; i < m_Zones.size();)
    {
        if (m_Zones[i]->GetOwnerLandscape() != landscape)
        {
            ++i;
            continue;
        }
        m_Zones[i] = std::move(m_Zones.back());
        m_Zones.pop_back();
    }
}
