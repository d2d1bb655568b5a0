#include "NavigatorPathFinder.h"

#include "AIMap.h"
#include "AvoidZoneMath.h"
#include "GGame.h"
#include "GameHelpers.h"
#include "MShipCornerDistManager.h"
#include "geom2d.h"

#include <algorithm>
#include <cmath>

using Orn::cVector2;

namespace NavigatorBot
{

namespace
{

// Chains longer than this are accepted without testing their last leg.
constexpr int kMaxChainLegs = 149;
// Outside points for a target or a start that lies inside a zone.
constexpr float kTargetMargin = 10.0f;
constexpr float kStartMargin = 5.0f;

bool InPlayableMap(const cVector2& p)
{
    if (Game == nullptr)
        return true;
    const float x0 = std::min(Game->m_BorderNW.x, Game->m_BorderSE.x);
    const float x1 = std::max(Game->m_BorderNW.x, Game->m_BorderSE.x);
    const float z0 = std::min(Game->m_BorderNW.z, Game->m_BorderSE.z);
    const float z1 = std::max(Game->m_BorderNW.z, Game->m_BorderSE.z);
    return p.x >= x0 && p.x <= x1 && p.y >= z0 && p.y <= z1;
}

} // namespace

float PathFinder::sMinimalCornerDist = PathFinder::kMinimalCornerDist;

// ---- PathPosition -----------------------------------------------------------------------

void PathPosition::Link(Slot k, PathPosition* to)
{
    legs[k].next = to;
    legs[k].dist = to != nullptr ? AvoidMath::Length(to->pos - pos) : 0.0f;
    legs[k].legFree = legs[k].dist < 1.0f;
    if (to != nullptr)
        (k == FIRST ? to->prevFirst : to->prevSecond) = this;
}

void PathPosition::Unlink(Slot k)
{
    if (PathPosition* to = legs[k].next)
    {
        PathPosition*& back = k == FIRST ? to->prevFirst : to->prevSecond;
        if (back == this)
            back = nullptr;
    }
    legs[k] = Leg{};
}

int PathPosition::ChosenSlot()
{
    if (choice == 0)
    {
        const Leg& a = legs[FIRST];
        const Leg& b = legs[SECOND];
        if (a.next != nullptr && b.next != nullptr)
            choice = b.dist + b.turnCost + b.next->total < a.dist + a.turnCost + a.next->total ? 1 : -1;
        else if (a.next != nullptr)
            choice = -1;
        else if (b.next != nullptr)
            choice = 1;
    }
    return choice < 0 ? FIRST : choice > 0 ? SECOND : -1;
}

PathPosition* PathPosition::Chosen()
{
    const int k = ChosenSlot();
    return k < 0 ? nullptr : legs[k].next;
}

// ---- PathFinder -------------------------------------------------------------------------

PathFinder::PathFinder() = default;

PathFinder::~PathFinder() = default;

void PathFinder::Reset()
{
    m_Arena.clear();
    m_Root = m_End = nullptr;
    m_CurrentLeg = 0;
    m_Depth = 0;
    m_TargetClearance = 1e7f;
    m_State = EMPTY;
}

PathPosition* PathFinder::NewPosition(const cVector2& pos, int depth)
{
    m_Arena.push_back(std::make_unique<PathPosition>());
    PathPosition* p = m_Arena.back().get();
    p->pos = pos;
    p->depth = depth;
    return p;
}

void PathFinder::Start(const cVector2& start, const cVector2& target, int depth)
{
    m_Target = target;
    m_TargetClearance = 1e7f;
    m_State = SEARCHING;
    m_Depth = depth;
    AIMap& map = AIMap::Instance();
    cVector2 endPoint = target;
    if (const MAvoidZone* zone = map.IsInsideAvoidZone(target, depth))
    {
        endPoint = zone->GetOutsidePos(target, kTargetMargin, true);
        m_TargetClearance = 0.0f;
    }
    else if (const MAvoidZoneLayer* layer = map.GetAvoidLayer(depth))
    {
        const float d = AvoidMath::Length(layer->GetNearestInsidePos(target, 100000.0f, 1.0f) - target);
        if (d >= 1.0f)
            m_TargetClearance = d;
    }
    cVector2 startPoint = start;
    if (const MAvoidZone* zone = map.IsInsideAvoidZone(start, depth))
        startPoint = zone->GetOutsidePos(start, kStartMargin, true);
    m_Root = NewPosition(startPoint, depth);
    m_End = NewPosition(endPoint, depth);
    m_Root->Link(PathPosition::FIRST, m_End);
    m_Root->hasHeading = true;
    m_Root->heading = ship != nullptr ? ship->heading : 0.0f;
}

bool PathFinder::UpdatePositions(const cVector2& start, const cVector2& target, int depth, float /*shipLength*/)
{
    switch (m_State)
    {
    case INVALID:
        return false;
    case EMPTY:
        Start(start, target, depth);
        return true;
    default:
        break;
    }
    if (depth != m_Depth)
        return false;
    if (m_State == SEARCHING || m_State == COMPLETE)
    {
        if (m_End != nullptr)
            return (target - m_Target).LengthSq() < targetMoveSq;
        Reset();
        Start(start, target, depth);
        return true;
    }
    if (m_Root == nullptr || m_Root->legs[PathPosition::FIRST].next == nullptr)
    {
        Reset();
        return true;
    }
    if (!((target - m_Target).LengthSq() < targetMoveSq))
        return false;
    if (m_StrayTimer > 0.0f)
        return true;
    const cVector2 shipPos = ship != nullptr ? ship->pos : start;
    const cVector2 fromRoot = shipPos - m_Root->pos;
    if (fromRoot.LengthSq() < maxStraySq)
        return true;
    m_StrayTimer = 1.5f;
    if (ship != nullptr && ship->maxSpeed > 0.0f)
        m_StrayTimer = std::min(std::min(ship->length, 100.0f) / ship->maxSpeed, 1.5f);
    const cVector2 leg = AvoidMath::Unit(m_Root->legs[PathPosition::FIRST].next->pos - m_Root->pos);
    const float along = fromRoot.Dot(leg);
    const float across = std::fabs(fromRoot.Cross(leg));
    return along > 0.0f && across * across < maxStraySq;
}

bool PathFinder::CanReach(const PathPosition* n)
{
    if (!n->HasSuccessor())
        return true;
    for (const auto& [node, value] : m_ReachMemo)
        if (node == n)
            return value;
    bool result = false;
    for (int k = 0; k < 2 && !result; ++k)
        if (n->legs[k].next != nullptr && n->legs[k].legFree)
            result = CanReach(n->legs[k].next);
    m_ReachMemo.emplace_back(n, result);
    return result;
}

void PathFinder::Move(float dt)
{
    m_StrayTimer -= dt;
    if (m_State == EMPTY || m_State == INVALID || m_State == READY)
        return;
    if (ship == nullptr || !ship->present)
    {
        m_State = INVALID;
        return;
    }
    switch (m_State)
    {
    case SEARCHING:
    case RECHECKING:
    {
        ++m_Pass;
        RecalcTotalDist(m_Root);
        CalcPath(m_Root, sMinimalCornerDist, 0);
        m_ReachMemo.clear();
        bool reaches = !m_Root->HasSuccessor();
        for (int k = 0; k < 2 && !reaches; ++k)
        {
            const PathPosition::Leg& leg = m_Root->legs[k];
            reaches = leg.next != nullptr && leg.legFree && CanReach(leg.next);
        }
        if (reaches)
            m_State = COMPLETE;
        break;
    }
    case COMPLETE:
        m_ReachMemo.clear();
        ClearBadWays(m_Root);
        m_State = OPTIMISING;
        m_CurrentLeg = 0;
        break;
    case OPTIMISING:
        m_State = OptimizePath(m_Root) ? RECHECKING : OPTIMISED;
        break;
    case OPTIMISED:
        m_State = READY;
        break;
    default:
        break;
    }
}

float PathFinder::SlotCost(const PathPosition* n, int k) const
{
    const PathPosition::Leg& leg = n->legs[k];
    return leg.next->total + leg.dist + leg.turnCost;
}

float PathFinder::RecalcTotalDist(PathPosition* n)
{
    if (n->pass == m_Pass)
        return n->total;
    n->pass = m_Pass;
    n->choice = 0;
    n->legs[0].turnCost = n->legs[1].turnCost = 0.0f;
    if (n->deadEnd)
        return n->total = AvoidMath::kFar;
    if (!n->HasSuccessor())
    {
        n->total = 0.0f;
        n->legs[0].dist = n->legs[1].dist = 0.0f;
        n->hasHeading = false;
        return n->total;
    }
    if (n->hasHeading)
    {
        const float a = costs.dirDiffMin, b = costs.dirDiffMax, c = costs.lengthAddon;
        for (PathPosition::Leg& leg : n->legs)
            if (leg.next != nullptr && leg.dist < 10.0f)
            {
                leg.next->hasHeading = true;
                leg.next->heading = n->heading;
            }
        for (PathPosition::Leg& leg : n->legs)
        {
            if (leg.next == nullptr || leg.next->hasHeading || a == b)
                continue;
            const float turn = std::fabs(AngleSub(AvoidMath::Heading(leg.next->pos - n->pos), n->heading));
            leg.turnCost = std::clamp((turn - a) / (b - a) * c, std::min(0.0f, c), std::max(0.0f, c));
        }
    }
    float cost[2] = {AvoidMath::kFar, AvoidMath::kFar};
    for (int k = 0; k < 2; ++k)
    {
        PathPosition::Leg& leg = n->legs[k];
        if (leg.next == nullptr)
            continue;
        const float t = RecalcTotalDist(leg.next) + leg.dist;
        leg.turnCost = std::min(leg.turnCost, 0.2f * t);
        cost[k] = t + leg.turnCost + (n->side * leg.next->side < 0 ? sidePenalty : 0.0f);
    }
    const bool both = n->legs[0].next != nullptr && n->legs[1].next != nullptr;
    if (both ? cost[0] >= cost[1] : n->legs[1].next != nullptr)
    {
        n->total = cost[1];
        n->choice = 1;
    }
    else
    {
        n->total = cost[0];
        n->choice = -1;
    }
    return n->total;
}

void PathFinder::CalcPath(PathPosition* n, float cornerDist, int legs)
{
    // One leg is tested per call: the walk follows free legs of the chosen chain to the first
    // leg not yet known to be free.
    while (n != nullptr && n->HasSuccessor())
    {
        ++legs;
        const int slot = n->ChosenSlot();
        if (slot < 0)
            return;
        const auto k = static_cast<PathPosition::Slot>(slot);
        PathPosition::Leg& leg = n->legs[k];
        if (leg.legFree)
        {
            n = leg.next;
            continue;
        }
        PathPosition* port = nullptr;
        PathPosition* starboard = nullptr;
        if (!GetHitPoints(n, k, port, starboard, cornerDist) || legs > kMaxChainLegs)
        {
            leg.legFree = true;
            return;
        }
        PathPosition* t = leg.next;
        auto keep = [&](PathPosition*& corner) {
            if (corner == nullptr)
                return;
            const bool repeats = corner->zone == t->zone && corner->vertexIndex == t->vertexIndex;
            if (repeats || (corner->pos - n->pos).LengthSq() < 25.0f)
                corner = nullptr;
        };
        keep(port);
        keep(starboard);
        if (port == nullptr && starboard == nullptr)
        {
            leg.legFree = true;
            return;
        }
        n->Unlink(k);
        if (port == nullptr || starboard == nullptr)
        {
            PathPosition* x = port != nullptr ? port : starboard;
            x->Link(k, t);
            n->Link(k, x);
            return;
        }
        const bool taken = k == PathPosition::FIRST ? t->prevSecond != nullptr : t->prevFirst != nullptr;
        if (taken)
        {
            PathPosition* through = NewPosition(t->pos, t->depth);
            through->Link(k, t);
            t = through;
        }
        port->Link(PathPosition::SECOND, t);
        starboard->Link(PathPosition::FIRST, t);
        const auto otherSlot = k == PathPosition::FIRST ? PathPosition::SECOND : PathPosition::FIRST;
        if (n->legs[otherSlot].next != nullptr)
        {
            PathPosition* split = NewPosition(n->pos, n->depth);
            split->Link(PathPosition::FIRST, port);
            split->Link(PathPosition::SECOND, starboard);
            n->Link(k, split);
        }
        else
        {
            n->Link(PathPosition::FIRST, port);
            n->Link(PathPosition::SECOND, starboard);
        }
        return;
    }
}

bool PathFinder::GetHitPoints(PathPosition* n, PathPosition::Slot k, PathPosition*& port, PathPosition*& starboard,
                              float cornerDist)
{
    PathPosition* t = n->legs[k].next;
    MAvoidZone* zone = nullptr;
    int edge = -1;
    if (!AIMap::Instance().CheckHit(n->depth, n->pos, t->pos, zone, edge) || zone == nullptr)
        return false;
    cVector2 portPoint(9999.0f, 9999.0f), starboardPoint(9999.0f, 9999.0f);
    int portIndex = -1, starboardIndex = -1;
    const int f = zone->GetTangentBorderPoints(t->pos, edge, n->zone == zone ? n->vertexIndex : -1,
                                               t->zone == zone ? t->side : 0, cornerDist, portPoint, starboardPoint,
                                               portIndex, starboardIndex);
    const float legHeading = AvoidMath::Heading(t->pos - n->pos);
    const bool portOk = portIndex >= 0 && InPlayableMap(portPoint) &&
                        !(AngleSub(legHeading, AvoidMath::Heading(portPoint - n->pos)) < 0.0f);
    const bool starboardOk = starboardIndex >= 0 && InPlayableMap(starboardPoint) &&
                             !(AngleSub(legHeading, AvoidMath::Heading(starboardPoint - n->pos)) > 0.0f);
    auto corner = [&](const cVector2& at, int index, int side, int vertex) {
        PathPosition* c = NewPosition(at, n->depth);
        c->zone = zone;
        c->vertexIndex = static_cast<int16_t>(index);
        c->side = static_cast<int8_t>(side);
        c->vertex = &zone->GetBoundaryVertex(vertex);
        zone->CalcVertexCornerDist(*c->vertex);
        return c;
    };
    if (f <= 0 && portOk)
        port = corner(portPoint, portIndex, -1, portIndex + 1);
    if (f < 0)
    {
        if (port == nullptr)
            n->deadEnd = true;
        return true;
    }
    if (starboardOk)
        starboard = corner(starboardPoint, starboardIndex, 1, starboardIndex);
    if (port == nullptr && starboard == nullptr)
        n->deadEnd = true;
    return true;
}

void PathFinder::ClearBadWays(PathPosition* n)
{
    for (; n != nullptr; n = n->legs[PathPosition::FIRST].next)
    {
        PathPosition::Leg* legs = n->legs;
        if (legs[0].next != nullptr && legs[1].next != nullptr)
        {
            bool keepSecond;
            if (legs[0].legFree && legs[1].legFree)
            {
                const bool first = CanReach(legs[0].next);
                const bool second = CanReach(legs[1].next);
                keepSecond = !first || (second && SlotCost(n, 0) >= SlotCost(n, 1));
            }
            else
                keepSecond = !legs[0].legFree;
            if (keepSecond)
            {
                PathPosition* kept = legs[1].next;
                n->Unlink(PathPosition::FIRST);
                n->Unlink(PathPosition::SECOND);
                n->Link(PathPosition::FIRST, kept);
            }
            else
                n->Unlink(PathPosition::SECOND);
        }
        else if (legs[1].next != nullptr)
        {
            PathPosition* kept = legs[1].next;
            n->Unlink(PathPosition::SECOND);
            n->Link(PathPosition::FIRST, kept);
        }
        legs[0].legFree = true;
        legs[0].turnCost = legs[1].turnCost = 0.0f;
        n->deadEnd = false;
        n->choice = legs[0].next != nullptr ? -1 : 0;
        legs[1].legFree = false;
        legs[1].dist = 999999.0f;
    }
    // Corners less than a metre apart are one corner.
    for (PathPosition* p = m_Root; p != nullptr; p = p->legs[PathPosition::FIRST].next)
        while (p->legs[0].next != nullptr && p->legs[0].dist < 1.0f && p->legs[0].next->legs[0].next != nullptr)
        {
            PathPosition* gone = p->legs[0].next;
            PathPosition* after = gone->legs[0].next;
            const float dist = gone->legs[0].dist;
            gone->Unlink(PathPosition::FIRST);
            p->Unlink(PathPosition::FIRST);
            p->Link(PathPosition::FIRST, after);
            p->legs[0].dist = dist;
            p->legs[0].legFree = true;
        }
}

bool PathFinder::OptimizePath(PathPosition* n)
{
    for (; n != nullptr; n = n->legs[PathPosition::FIRST].next)
    {
        n->legs[0].turnCost = 0.0f;
        n->hasHeading = false;
        PathPosition* c = n->legs[0].next;
        PathPosition* d = c != nullptr ? c->legs[0].next : nullptr;
        if (d == nullptr)
            return false;
        const bool isShort = (d->pos - c->pos).LengthSq() < 9.0f || (c->pos - n->pos).LengthSq() < 9.0f;
        const float a = AngleSub(AvoidMath::Heading(d->pos - n->pos), AvoidMath::Heading(c->pos - n->pos));
        float t = 0.05f;
        const float length = n->legs[0].dist;
        if (length >= 1.0f && 10.0f / length < 0.05f)
            t = 10.0f / length;
        if (isShort || (a > t && c->side > 0) || (a < -t && c->side < 0))
        {
            c->Unlink(PathPosition::FIRST);
            n->Unlink(PathPosition::FIRST);
            n->Link(PathPosition::FIRST, d);
            n->legs[0].legFree = n->legs[0].dist < 1.0f || isShort;
            return true;
        }
    }
    return false;
}

void PathFinder::GetTargetMovePos(MovePosStruct& s)
{
    s.cornerSide = 0;
    s.vertex = nullptr;
    if (m_Root == nullptr)
    {
        m_CurrentLeg = 0;
        s.hasPath = false;
        s.isFinal = false;
        s.steerPoint = s.cornerPoint = s.pos;
        return;
    }
    s.hasPath = true;
    PathPosition* prev = m_Root;
    for (int i = 0; i < m_CurrentLeg && prev->Chosen() != nullptr; ++i)
        prev = prev->Chosen();
    PathPosition* cur = prev->Chosen();
    if (cur == nullptr)
    {
        s.isFinal = true;
        s.steerPoint = s.cornerPoint = s.pos;
        return;
    }
    PathPosition* nxt = cur->Chosen();
    cVector2 corner = cur->pos;
    if (cur->vertex != nullptr)
    {
        const float addon = corners != nullptr ? corners->GetCornerDistAddon(cur->vertex->pos) : sMinimalCornerDist;
        corner = cur->vertex->pos + cur->vertex->normal * addon;
    }
    const float d = AvoidMath::Length(corner - s.pos);
    const float turnCircle = ship != nullptr ? ship->turnCircle : 0.0f;
    const float radius = 1.5f * turnCircle;
    float ahead = 0.75f * (ship != nullptr ? ship->length : 0.0f);
    cVector2 aim = corner;
    s.cornerPoint = corner;
    const bool isEnd = nxt == nullptr;
    if (isEnd || AvoidMath::Length(nxt->pos - corner) < 1.0f)
        s.isFinal = true;
    else
    {
        s.isFinal = false;
        const cVector2 in = AvoidMath::Unit(corner - prev->pos);
        const cVector2 out = AvoidMath::Unit(nxt->pos - corner);
        cVector2 u = out - in;
        if (u.LengthSq() < 1e-12f)
            u = cur->side < 0 ? cVector2(out.y, -out.x) : cVector2(-out.y, out.x);
        else
            u = AvoidMath::Unit(u);
        MCircle2 circle;
        circle.m_Centre = corner + u * radius;
        circle.m_Radius = radius;
        cVector2 a, b;
        aim = circle.GetTangentOrChordData(s.pos, &a, &b) ? (cur->side >= 0 ? a + b : a - b) : circle.m_Centre;
        const cVector2 legDir = nxt->pos - corner;
        const bool crossed = legDir.Cross(u) * legDir.Cross(s.pos - cur->pos) < -1.0f;
        cVector2 hit;
        if ((d < radius || crossed) && !AIMap::Instance().CheckHit(m_Depth, s.pos, nxt->pos, hit))
            ++m_CurrentLeg;
    }
    if (isEnd)
        ahead = std::min(ahead, d);
    if (!s.isFinal)
    {
        s.cornerSide = cur->side > 0 ? 2 : cur->side < 0 ? 1 : 0;
        s.vertex = cur->vertex;
    }
    const cVector2 toAim = aim - s.pos;
    s.steerPoint = s.pos + toAim * (std::max(d, ahead) / std::max(AvoidMath::Length(toAim), 0.1f));
}

float PathFinder::GetPathLengthToEnd(const cVector2& from)
{
    if (m_Root == nullptr)
        return 0.0f;
    PathPosition* node = m_Root;
    for (int i = 0; i <= m_CurrentLeg && node->Chosen() != nullptr; ++i)
        node = node->Chosen();
    return AvoidMath::Length(from - node->pos) + node->total;
}

std::vector<cVector2> PathFinder::GetChain()
{
    std::vector<cVector2> chain;
    for (PathPosition* p = m_Root; p != nullptr && chain.size() < 1000; p = p->Chosen())
        chain.push_back(p->pos);
    return chain;
}

} // namespace NavigatorBot
