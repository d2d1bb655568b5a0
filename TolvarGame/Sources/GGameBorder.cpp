// The map border and its zones: where units leave the battle and reinforcements arrive.
#include "GGame.h"

#include "geom2d.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kInner = 50.0f;
constexpr float kOuter = 950.0f;
constexpr float kCornerOverlap = 1000.0f;

// The ratio of two lengths; a zero old length keeps the zones as they were.
float Scale(float now, float before)
{
    return before != 0.0f ? now / before : 1.0f;
}

Orn::cVector3 Flat(float x, float z)
{
    return Orn::cVector3(x, 0.0f, z);
}

Orn::cVector3 Unit(const Orn::cVector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.z * v.z + v.y * v.y);
    return length > 0.0f ? v * (1.0f / length) : Orn::cVector3();
}

} // namespace

float GGame::BorderEdgeLength(int direction) const
{
    return direction == BORDER_NORTH || direction == BORDER_SOUTH ? m_BorderSE.x - m_BorderNW.x
                                                                  : m_BorderNW.z - m_BorderSE.z;
}

void GGame::InitDefBorder()
{
    TermBorderZones();
    for (int mode = 0; mode < 8; ++mode)
    {
        m_BorderModes[mode][0] = BorderMulti[mode][0];
        m_BorderModes[mode][1] = BorderMulti[mode][1];
    }
    const int state = GetCurrentMultiState();
    if (state >= 0 && state < 8)
    {
        m_BorderNW = m_BorderModes[state][0];
        m_BorderSE = m_BorderModes[state][1];
    }
    else
    {
        m_BorderNW = Orn::cVector3(-0.5f * DefSceneSize[0], 0.0f, 0.5f * DefSceneSize[1]);
        m_BorderSE = Orn::cVector3(0.5f * DefSceneSize[0], 0.0f, -0.5f * DefSceneSize[1]);
    }
    for (int direction = 0; direction < 4; ++direction)
        for (int i = 0; i < 3; ++i)
        {
            auto zone = std::make_unique<MBorderZone>();
            zone->length = BorderEdgeLength(direction) * 0.33333334f;
            zone->party = 2;
            m_BorderZones[direction].push_back(std::move(zone));
        }
    UpdateBorderZones();
}

void GGame::SetBorderNWSE(const Orn::cVector3& northWest, const Orn::cVector3& southEast)
{
    const float across = Scale(southEast.x - northWest.x, m_BorderSE.x - m_BorderNW.x);
    const float down = Scale(northWest.z - southEast.z, m_BorderNW.z - m_BorderSE.z);
    for (int direction = 0; direction < 4; ++direction)
        for (auto& zone : m_BorderZones[direction])
            zone->length *= direction == BORDER_NORTH || direction == BORDER_SOUTH ? across : down;
    m_BorderNW = northWest;
    m_BorderSE = southEast;
    UpdateBorderZones();
}

void GGame::UpdateBorderZones()
{
    m_BorderRect = SimplePath::Rect{m_BorderNW.x, m_BorderSE.x, m_BorderSE.z, m_BorderNW.z};
    SimplePath::Border = &m_BorderRect;
    for (int direction = 0; direction < 4; ++direction)
    {
        BorderZoneList& list = m_BorderZones[direction];
        const float edge = BorderEdgeLength(direction);
        float start = 0.0f;
        for (size_t i = 0; i < list.size(); ++i)
        {
            MBorderZone& zone = *list[i];
            zone.direction = direction;
            zone.index = static_cast<int>(i);
            zone.start = start;
            if (i + 1 == list.size())
                zone.length = edge - start;
            if (direction == BORDER_NORTH || direction == BORDER_SOUTH)
            {
                const float d = direction == BORDER_NORTH ? 1.0f : -1.0f;
                const float line = direction == BORDER_NORTH ? m_BorderNW.z : m_BorderSE.z;
                const float x0 = m_BorderNW.x + start;
                zone.corners[0] = Flat(x0 + kInner, line + kOuter * d);
                zone.corners[1] = Flat(x0 + kInner, line + kInner * d);
                zone.corners[2] = Flat(x0 + zone.length - kInner, line + kInner * d);
                zone.corners[3] = Flat(x0 + zone.length - kInner, line + kOuter * d);
                if (i == 0)
                    zone.corners[0].x -= kCornerOverlap;
                if (i + 1 == list.size())
                    zone.corners[3].x += kCornerOverlap;
            }
            else
            {
                const float d = direction == BORDER_EAST ? 1.0f : -1.0f;
                const float line = direction == BORDER_EAST ? m_BorderSE.x : m_BorderNW.x;
                const float z0 = m_BorderNW.z - start;
                zone.corners[0] = Flat(line + kOuter * d, z0 - kInner);
                zone.corners[1] = Flat(line + kInner * d, z0 - kInner);
                zone.corners[2] = Flat(line + kInner * d, z0 - zone.length + kInner);
                zone.corners[3] = Flat(line + kOuter * d, z0 - zone.length + kInner);
                if (i == 0)
                    zone.corners[0].z += kCornerOverlap;
                if (i + 1 == list.size())
                    zone.corners[3].z -= kCornerOverlap;
            }
            start += zone.length;
        }
    }
}

void GGame::TermBorderZones()
{
    for (BorderZoneList& list : m_BorderZones)
        list.clear();
    if (SimplePath::Border == &m_BorderRect)
        SimplePath::Border = nullptr;
}

void GGame::SetBorderParty(int direction, int index, int party)
{
    if (direction < 0 || direction > 3 || index < 0 || index >= static_cast<int>(m_BorderZones[direction].size()))
        return;
    m_BorderZones[direction][static_cast<size_t>(index)]->party = party;
}

Orn::cVector3 GGame::GetBorderMiddlePos() const
{
    return (m_BorderNW + m_BorderSE) * 0.5f;
}

GGame::MBorderZone* GGame::GetBorderZone(const Orn::cVector3& p) const
{
    const float north = p.z - m_BorderNW.z;
    const float south = m_BorderSE.z - p.z;
    const float east = p.x - m_BorderSE.x;
    const float west = m_BorderNW.x - p.x;
    int direction = -1;
    if (north > 0.0f && north > east && north > west)
        direction = BORDER_NORTH;
    else if (south > 0.0f && south > east && south > west)
        direction = BORDER_SOUTH;
    else if (east > 0.0f && east > north && east > south)
        direction = BORDER_EAST;
    else if (west > 0.0f && west > north && west > south)
        direction = BORDER_WEST;
    if (direction < 0 || m_BorderZones[direction].empty())
        return nullptr;
    const BorderZoneList& list = m_BorderZones[direction];
    float rest = direction == BORDER_NORTH || direction == BORDER_SOUTH ? p.x - m_BorderNW.x : m_BorderNW.z - p.z;
    size_t i = 0;
    rest -= list[0]->length;
    while (rest >= 0.0f && i + 1 < list.size())
    {
        ++i;
        rest -= list[i]->length;
    }
    return list[i].get();
}

GGame::MBorderZone* GGame::GetClosestBorderZone(const Orn::cVector3& p, int party, Orn::cVector3* outPoint,
                                                Orn::cVector3* outNormal) const
{
    for (int pass = 0; pass < 2; ++pass)
    {
        const int filter = pass == 0 ? party : -1;
        MBorderZone* best = nullptr;
        float bestDistance = 1e10f;
        Orn::cVector3 bestPoint;
        Orn::cVector3 bestNormal;
        for (int direction = 0; direction < 4; ++direction)
            for (const auto& zone : m_BorderZones[direction])
            {
                if (filter >= 0 && zone->party != filter)
                    continue;
                Orn::cVector3 candidate;
                Orn::cVector3 normal;
                const Orn::cVector3& a = zone->corners[1];
                const Orn::cVector3& b = zone->corners[2];
                if (direction == BORDER_NORTH || direction == BORDER_SOUTH)
                {
                    candidate = Flat(std::clamp(p.x, std::min(a.x, b.x), std::max(a.x, b.x)), a.z);
                    normal = Orn::cVector3(0.0f, 0.0f, direction == BORDER_NORTH ? 1.0f : -1.0f);
                }
                else
                {
                    candidate = Flat(a.x, std::clamp(p.z, std::min(a.z, b.z), std::max(a.z, b.z)));
                    normal = Orn::cVector3(direction == BORDER_EAST ? 1.0f : -1.0f, 0.0f, 0.0f);
                }
                const float dx = p.x - candidate.x;
                const float dz = p.z - candidate.z;
                const float square = dx * dx + dz * dz;
                const float distance = square <= 1e-10f ? 0.0f : std::sqrt(square);
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    best = zone.get();
                    bestPoint = candidate;
                    bestNormal = normal;
                }
            }
        if (best != nullptr)
        {
            if (outPoint != nullptr)
                *outPoint = Orn::cVector3(bestPoint.x, p.y, bestPoint.z);
            if (outNormal != nullptr)
                *outNormal = bestNormal;
            return best;
        }
        // Sides 0 and 1 are asked for by name; any other filter falls back to every zone.
        if (filter == 0 || filter == 1 || filter < 0)
            return nullptr;
    }
    return nullptr;
}

GGame::BorderParams GGame::GetClosestBorderParams(const Orn::cVector3& p, float distance, int party) const
{
    BorderParams params;
    Orn::cVector3 candidate;
    Orn::cVector3 normal;
    params.zone = GetClosestBorderZone(p, party, &candidate, &normal);
    if (params.zone == nullptr)
        return params;
    params.normal = normal;
    params.entry = candidate - Unit(normal) * distance;
    Orn::cVector3 middle;
    for (const Orn::cVector3& corner : params.zone->corners)
        middle = middle + Flat(corner.x, corner.z) * 0.25f;
    const Orn::cVector3 toMiddle = Unit(Flat(middle.x - params.entry.x, middle.z - params.entry.z));
    params.direction = Unit(normal * 2.0f + toMiddle);
    return params;
}

bool GGame::CalcExitPos(const Orn::cVector3& a, Orn::cVector3& p, Orn::cVector3& e) const
{
    const Orn::cVector3 incoming = p;
    // Each pull moves the other coordinate along the line from a; a line parallel to the
    // edge has nothing to scale.
    auto ratio = [](float num, float den) { return den != 0.0f ? num / den : 0.0f; };
    Orn::cVector3 q = p;
    bool moved = false;
    if (q.x < m_BorderNW.x)
    {
        const float t = ratio(a.x - m_BorderNW.x, a.x - q.x);
        q.x = m_BorderNW.x + 1.0f;
        q.z = a.z + (q.z - a.z) * t;
        moved = true;
    }
    else if (q.x > m_BorderSE.x)
    {
        const float t = ratio(m_BorderSE.x - a.x, q.x - a.x);
        q.x = m_BorderSE.x - 1.0f;
        q.z = a.z + (q.z - a.z) * t;
        moved = true;
    }
    if (q.z > m_BorderNW.z)
    {
        const float t = ratio(m_BorderNW.z - a.z, q.z - a.z);
        q.z = m_BorderNW.z - 1.0f;
        q.x = a.x + (q.x - a.x) * t;
    }
    else if (q.z < m_BorderSE.z)
    {
        const float t = ratio(a.z - m_BorderSE.z, a.z - q.z);
        q.z = m_BorderSE.z + 1.0f;
        q.x = a.x + (q.x - a.x) * t;
    }
    else if (!moved)
        return false;
    Orn::cVector3 v = Flat(q.x - a.x, q.z - a.z);
    if (std::fabs(v.x) < 1.0f || std::fabs(v.z) < 1.0f)
    {
        q = incoming;
        v = Flat(incoming.x - a.x, incoming.z - a.z);
    }
    const Orn::cVector3 u = Unit(v);
    const float k = std::min(std::fabs(u.x), std::fabs(u.z));
    const float reach = k >= 0.02f ? 3000.0f / k : 150000.0f;
    p = q;
    e = Orn::cVector3(q.x + u.x * reach, incoming.y, q.z + u.z * reach);
    return true;
}

void GGame::GetBorderCrossPoints(const Orn::cVector3& a, const Orn::cVector3& b, Orn::cVector3& cross,
                                 Orn::cVector3& edgeStart, Orn::cVector3& edgeEnd, bool& crossed) const
{
    const float y = m_BorderNW.y;
    const Orn::cVector3 edges[4][2] = {
        {Orn::cVector3(m_BorderNW.x, y, m_BorderNW.z), Orn::cVector3(m_BorderSE.x, y, m_BorderNW.z)},
        {Orn::cVector3(m_BorderSE.x, y, m_BorderNW.z), Orn::cVector3(m_BorderSE.x, y, m_BorderSE.z)},
        {Orn::cVector3(m_BorderSE.x, y, m_BorderSE.z), Orn::cVector3(m_BorderNW.x, y, m_BorderSE.z)},
        {Orn::cVector3(m_BorderNW.x, y, m_BorderSE.z), Orn::cVector3(m_BorderNW.x, y, m_BorderNW.z)},
    };
    crossed = false;
    for (const auto& edge : edges)
    {
        Orn::cVector2 at;
        crossed = MGeom2::SegmentSegmentCross(Orn::cVector2(a.x, a.z), Orn::cVector2(b.x, b.z),
                                              Orn::cVector2(edge[0].x, edge[0].z), Orn::cVector2(edge[1].x, edge[1].z),
                                              &at);
        cross = Orn::cVector3(at.x, 0.0f, at.y);
        if (crossed)
        {
            edgeStart = edge[0];
            edgeEnd = edge[1];
            return;
        }
    }
}
