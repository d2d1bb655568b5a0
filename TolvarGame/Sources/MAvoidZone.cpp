#include "MAvoidZone.h"

#include "AIMap.h"
#include "AvoidZoneMath.h"
#include "GGame.h"
#include "GameHelpers.h"
#include "MAvoidLineCollector.h"
#include "PathBaseEntity.h"
#include "SEntity.h"

#include "System/cCriticalSection.h"

#include <algorithm>
#include <cmath>
#include <functional>

using Orn::cVector2;

namespace
{

// Consecutive path points closer than this (squared) are one corner.
constexpr float kMinPointSpacingSq = 25.0f;
// The border rectangle is widened by this before clipping, so coasts just outside stay.
constexpr float kZoneBorderMargin = 100.0f;

// Sutherland-Hodgman against one half-plane f(p) > 0.
std::vector<cVector2> ClipHalfPlane(const std::vector<cVector2>& in, const std::function<float(const cVector2&)>& f)
{
    std::vector<cVector2> out;
    if (in.empty())
        return out;
    cVector2 prev = in.back();
    float fPrev = f(prev);
    for (const cVector2& cur : in)
    {
        const float fCur = f(cur);
        auto crossing = [&] { return prev + (cur - prev) * (fPrev / (fPrev - fCur)); };
        if (fCur > 0.0f)
        {
            if (fPrev < 0.0f)
                out.push_back(crossing());
            out.push_back(cur);
        }
        else if (fPrev > 0.0f)
            out.push_back(crossing());
        prev = cur;
        fPrev = fCur;
    }
    return out;
}

} // namespace

MAvoidZone::MAvoidZone(PathBaseEntity* path, int depth)
    : m_Depth(depth)
{
    std::vector<cVector2> points;
    const int count = path != nullptr ? path->NumPoints() : 0;
    for (int i = 0; i < count; ++i)
    {
        const Orn::cVector3 w = path->GetW(i);
        points.emplace_back(w.x, w.z);
    }
    MBox2 border;
    const MBox2* clip = nullptr;
    if (Game != nullptr)
    {
        border.m_Min = cVector2(Game->m_BorderNW.x, Game->m_BorderSE.z);
        border.m_Max = cVector2(Game->m_BorderSE.x, Game->m_BorderNW.z);
        clip = &border;
    }
    Build(points, clip);
    if (m_Vertices.empty())
        return;
    SEntity* owner = PathToEntity(path);
    SEntity* parent = owner != nullptr ? owner->GetParent(1) : nullptr;
    if (parent != nullptr && parent->mType == ET_LANDSCAPE)
        m_OwnerLandscape = parent;
}

MAvoidZone::MAvoidZone(const std::vector<cVector2>& points, int depth, const MBox2* border)
    : m_Depth(depth)
{
    Build(points, border);
}

void MAvoidZone::Build(const std::vector<cVector2>& points, const MBox2* border)
{
    if (points.empty())
        return;
    m_Box.m_Min = m_Box.m_Max = points.front();
    std::vector<cVector2> accepted{points.front()};
    for (size_t i = 1; i < points.size(); ++i)
    {
        const cVector2& p = points[i];
        if (!((p - accepted.back()).LengthSq() > kMinPointSpacingSq))
            continue;
        accepted.push_back(p);
        m_Box.m_Min = cVector2(std::min(m_Box.m_Min.x, p.x), std::min(m_Box.m_Min.y, p.y));
        m_Box.m_Max = cVector2(std::max(m_Box.m_Max.x, p.x), std::max(m_Box.m_Max.y, p.y));
    }
    for (const cVector2& p : accepted)
    {
        Vertex v;
        v.pos = p;
        m_Vertices.push_back(v);
    }
    if (border != nullptr)
        CutVertices(border->m_Min, border->m_Max);
    if (!m_Vertices.empty())
        SetBoundaryVertices(true);
}

void MAvoidZone::CutVertices(const cVector2& min, const cVector2& max)
{
    if (!(max.x > m_Box.m_Min.x && min.x < m_Box.m_Max.x && max.y > m_Box.m_Min.y && min.y < m_Box.m_Max.y))
    {
        m_Vertices.clear();
        return;
    }
    std::vector<cVector2> points;
    for (const Vertex& v : m_Vertices)
        points.push_back(v.pos);
    m_Vertices.clear();
    const float left = min.x - kZoneBorderMargin, right = max.x + kZoneBorderMargin;
    const float bottom = min.y - kZoneBorderMargin, top = max.y + kZoneBorderMargin;
    const std::function<float(const cVector2&)> planes[] = {
        [left](const cVector2& p) { return p.x - left; },
        [right](const cVector2& p) { return right - p.x; },
        [bottom](const cVector2& p) { return p.y - bottom; },
        [top](const cVector2& p) { return top - p.y; },
    };
    for (const auto& plane : planes)
    {
        points = ClipHalfPlane(points, plane);
        if (points.size() < 3)
            return;
    }
    for (const cVector2& p : points)
    {
        Vertex v;
        v.pos = p;
        m_Vertices.push_back(v);
    }
}

bool MAvoidZone::SetBoundaryVertices(bool mayReverse)
{
    const int n = GetVertexCount();
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        Vertex& cur = m_Vertices[i];
        const Vertex& prev = m_Vertices[(i + n - 1) % n];
        const Vertex& next = m_Vertices[(i + 1) % n];
        const cVector2 in = AvoidMath::Unit(cur.pos - prev.pos);
        const cVector2 out = next.pos - cur.pos;
        cur.edgeLength = AvoidMath::Length(out);
        cur.dir = cur.edgeLength > 0.0f ? out * (1.0f / cur.edgeLength) : cVector2(0.0f, 0.0f);
        cur.turnAngle = AngleSub(AvoidMath::Heading(cur.dir), AvoidMath::Heading(in));
        cur.normal = AvoidMath::Unit(cVector2(in.y + cur.dir.y, -(in.x + cur.dir.x)));
        sum += cur.turnAngle;
    }
    if (sum <= 0.0f)
        return true;
    if (mayReverse)
    {
        std::reverse(m_Vertices.begin(), m_Vertices.end());
        SetBoundaryVertices(false);
    }
    return false;
}

MAvoidZone::Vertex& MAvoidZone::GetBoundaryVertex(int i)
{
    const int n = GetVertexCount();
    return m_Vertices[((i % n) + n) % n];
}

const MAvoidZone::Vertex& MAvoidZone::GetBoundaryVertex(int i) const
{
    const int n = GetVertexCount();
    return m_Vertices[((i % n) + n) % n];
}

bool MAvoidZone::InBox(const cVector2& p) const
{
    return m_Box.m_Min.x <= p.x && p.x < m_Box.m_Max.x && m_Box.m_Min.y <= p.y && p.y < m_Box.m_Max.y;
}

bool MAvoidZone::OutsideWidenedBox(const cVector2& p, float margin) const
{
    return p.x < m_Box.m_Min.x - margin || !(p.x < m_Box.m_Max.x + margin) || m_Box.m_Min.y - margin > p.y ||
           !(m_Box.m_Max.y + margin > p.y);
}

bool MAvoidZone::IsInside(const cVector2& p) const
{
    if (m_Vertices.empty() || !InBox(p))
        return false;
    int crossings = 0;
    const Vertex* prev = &m_Vertices.back();
    for (const Vertex& cur : m_Vertices)
    {
        const cVector2& a = prev->pos;
        const cVector2& b = cur.pos;
        if ((a.y <= p.y && p.y < b.y) || (b.y < p.y && p.y <= a.y))
        {
            const float x = b.y == a.y ? a.x : a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x < p.x)
                ++crossings;
        }
        prev = &cur;
    }
    return (crossings & 1) != 0;
}

bool MAvoidZone::CheckVisibility(const cVector2& a, const cVector2& b) const
{
    if (m_Vertices.empty() || !m_Box.Intersect(a, b))
        return true;
    if (IsInside(a) || IsInside(b))
        return false;
    const Vertex* prev = &m_Vertices.back();
    for (const Vertex& cur : m_Vertices)
    {
        if (MGeom2::SegmentSegmentCross(a, b, prev->pos, cur.pos, nullptr))
            return false;
        prev = &cur;
    }
    return true;
}

bool MAvoidZone::CheckHit(const cVector2& a, const cVector2& b, cVector2& hit, int& edge) const
{
    if (m_Vertices.empty() || !m_Box.Intersect(a, b))
        return false;
    hit = b;
    const int n = GetVertexCount();
    int found = -2;
    // The closing edge first (index -1), then 0 -> 1 and on.
    for (int e = -1; e < n - 1; ++e)
    {
        if ((hit - a).LengthSq() < 0.01f)
            break;
        const cVector2& p = m_Vertices[e < 0 ? n - 1 : e].pos;
        const cVector2& q = m_Vertices[e + 1].pos;
        cVector2 x;
        if (MGeom2::SegmentSegmentCross(a, hit, p, q, &x))
        {
            found = e;
            hit = x;
        }
    }
    if (found == -2)
        return false;
    edge = found < 0 ? n - 1 : found;
    return true;
}

float MAvoidZone::Distance(const cVector2& p, float margin) const
{
    if (m_Vertices.empty() || OutsideWidenedBox(p, margin))
        return AvoidMath::kFar;
    if (IsInside(p))
        return 0.0f;
    float best = AvoidMath::kFar;
    const Vertex* prev = &m_Vertices.back();
    for (const Vertex& cur : m_Vertices)
    {
        best = std::min(best, AvoidMath::SegmentDistance(p, prev->pos, cur.pos));
        prev = &cur;
    }
    return best;
}

float MAvoidZone::MinDistance(const cVector2& p, float margin, cVector2& dir) const
{
    dir = cVector2(0.0f, 0.0f);
    if (m_Vertices.empty() || OutsideWidenedBox(p, margin))
        return AvoidMath::kFar;
    if (IsInside(p))
    {
        dir = AvoidMath::Unit(GetOutsidePos(p, 1.0f, false) - p);
        return 0.0f;
    }
    float best = AvoidMath::kFar;
    const Vertex* prev = &m_Vertices.back();
    for (const Vertex& cur : m_Vertices)
    {
        const cVector2 near = AvoidMath::NearestOnSegment(p, prev->pos, cur.pos);
        const float d = AvoidMath::Length(p - near);
        if (d < best)
        {
            best = d;
            dir = AvoidMath::Unit(p - near);
        }
        prev = &cur;
    }
    return best;
}

void MAvoidZone::NearestBorderPos(const cVector2& p, cVector2& point, cVector2& edgeStart, cVector2& edgeEnd,
                                  bool& corner, float offset) const
{
    float bestSq = AvoidMath::kFar;
    const Vertex* prev = m_Vertices.empty() ? nullptr : &m_Vertices.back();
    for (const Vertex& cur : m_Vertices)
    {
        float t = prev->edgeLength > 0.0f ? (p - prev->pos).Dot(prev->dir) / prev->edgeLength : 0.0f;
        cVector2 candidate;
        bool atCorner = true;
        if (t <= 0.0f)
        {
            t = 0.0f;
            candidate = prev->pos;
        }
        else if (t >= 1.0f)
        {
            t = 1.0f;
            candidate = cur.pos;
        }
        else
        {
            candidate = prev->pos + (cur.pos - prev->pos) * t;
            atCorner = false;
        }
        const float sq = (candidate - p).LengthSq();
        if (sq < bestSq)
        {
            bestSq = sq;
            if (offset != 0.0f)
                candidate += (cur.normal * t + prev->normal * (1.0f - t)) * offset;
            point = candidate;
            corner = atCorner;
            edgeStart = prev->pos;
            edgeEnd = cur.pos;
        }
        prev = &cur;
    }
}

cVector2 MAvoidZone::GetOutsidePos(const cVector2& p, float offset, bool onlyIfInside) const
{
    if (onlyIfInside && !IsInside(p))
        return p;
    cVector2 out = p, edgeStart, edgeEnd;
    bool corner = false;
    NearestBorderPos(p, out, edgeStart, edgeEnd, corner, offset);
    return out;
}

MAvoidZone::AvoidLine* MAvoidZone::CollectAvoidLines(const MBox2& box) const
{
    const int n = GetVertexCount();
    if (n == 0 || !(box.m_Max.x >= m_Box.m_Min.x && m_Box.m_Max.x >= box.m_Min.x && box.m_Max.y >= m_Box.m_Min.y &&
                    m_Box.m_Max.y >= box.m_Min.y))
        return nullptr;
    AvoidLine* first = nullptr;      // the first line ever made: the first run's first line
    AvoidLine* runFirst = nullptr;   // the open run
    AvoidLine* runLast = nullptr;
    AvoidLine* closedFirst = nullptr; // the previous closed run
    bool firstTaken = false, lastTaken = false;
    for (int k = 0; k < n; ++k)
    {
        const cVector2& a = m_Vertices[(k + n - 1) % n].pos;
        const cVector2& b = m_Vertices[k].pos;
        const bool taken = std::max(a.x, b.x) > box.m_Min.x && std::min(a.x, b.x) < box.m_Max.x &&
                           std::max(a.y, b.y) > box.m_Min.y && std::min(a.y, b.y) < box.m_Max.y &&
                           box.Intersect(a, b);
        if (k == 0)
            firstTaken = taken;
        if (k == n - 1)
            lastTaken = taken;
        if (!taken)
        {
            if (runFirst != nullptr)
                closedFirst = runFirst;
            runFirst = runLast = nullptr;
            continue;
        }
        AvoidLine* line = new AvoidLine;
        line->start = a;
        line->end = b;
        if (runFirst != nullptr)
        {
            runLast->next = line;
            line->prev = runLast;
            runLast = line;
            continue;
        }
        for (AvoidLine* l = closedFirst; l != nullptr; l = l->next)
            l->nextRun = line;
        runFirst = runLast = line;
        if (first == nullptr)
            first = line;
    }
    if (firstTaken && lastTaken && runFirst != nullptr)
    {
        const bool ring = runFirst == first;
        runLast->next = first;
        first->prev = runLast;
        if (ring)
            runLast->ringEnd = true;
        else
            first = first->nextRun;
        for (AvoidLine* l = runFirst; l != nullptr; l = l->ringEnd ? nullptr : l->next)
            l->nextRun = nullptr;
    }
    return first;
}

void MAvoidZone::DeleteAvoidLines(AvoidLine* first)
{
    while (first != nullptr)
    {
        AvoidLine* next = first->Walk();
        delete first;
        first = next;
    }
}

cVector2 MAvoidZone::DetourPoint(int index, bool forward, float clearance) const
{
    const cVector2& v = GetBoundaryVertex(index).pos;
    const cVector2& p = GetBoundaryVertex(index - 1).pos;
    const cVector2& s = GetBoundaryVertex(index + 1).pos;
    cVector2 out = AvoidMath::Unit(v - s) + AvoidMath::Unit(v - p);
    if (out.LengthSq() > 1e-6f)
        out = AvoidMath::Unit(out);
    else
    {
        const cVector2 d = forward ? v - p : s - v;
        out = AvoidMath::Unit(cVector2(d.y, -d.x));
    }
    cVector2 point = v + out * clearance;
    if (clearance > 10.0f)
        if (MAvoidZoneLayer* layer = AIMap::Instance().GetAvoidLayer(m_Depth))
            layer->CheckHit(v + out, point, point);
    return point;
}

int MAvoidZone::GetTangentBorderPoints(cVector2 target, int edge, int limitCorner, int side, float clearance,
                                       cVector2& backwardPoint, cVector2& forwardPoint, int& backwardIndex,
                                       int& forwardIndex) const
{
    const int n = GetVertexCount();
    if (n == 0)
        return 0;
    const float c = std::max(1.0f, clearance);
    const int i = edge;
    auto V = [this](int k) -> const Vertex& { return GetBoundaryVertex(k); };
    auto wrap = [n](int k) { return ((k % n) + n) % n; };
    bool forwardFound = false;
    if (side >= 0)
    {
        float o = AngleSub(AvoidMath::HeadingOrZero(target - V(i).pos), AvoidMath::HeadingOrZero(V(i + 1).pos - V(i).pos));
        bool armed = o < 0.1f;
        const int h = limitCorner >= 0 ? wrap(limitCorner - i) : -1;
        for (int k = 1;; ++k)
        {
            if (h > 0 && k > h)
                break;
            const Vertex& v = V(i + k);
            o -= v.turnAngle;
            if (o >= 0.0f && armed)
            {
                if (AngleSub(AvoidMath::HeadingOrZero(V(i + k + 1).pos - v.pos), AvoidMath::HeadingOrZero(target - v.pos)) < 0.0f)
                {
                    forwardPoint = DetourPoint(i + k, true, c);
                    forwardIndex = wrap(i + k);
                    forwardFound = true;
                    break;
                }
            }
            else if (o < 0.0f)
                armed = true;
            if (k >= n + 1)
                break;
        }
        if (side > 0)
            return forwardFound ? 1 : 0;
    }
    float a = AngleSub(AvoidMath::HeadingOrZero(target - V(i + 1).pos), AvoidMath::HeadingOrZero(V(i).pos - V(i + 1).pos));
    bool armed = a > -0.1f;
    const int h = limitCorner >= 0 ? wrap(i - limitCorner) : -1;
    for (int j = 1;; ++j)
    {
        if (h > 0 && j > h)
            break;
        const Vertex& v = V(i - j + 1);
        a += v.turnAngle;
        if (a <= 0.0f && armed)
        {
            if (AngleSub(AvoidMath::HeadingOrZero(V(i - j).pos - v.pos), AvoidMath::HeadingOrZero(target - v.pos)) > 0.0f)
            {
                backwardPoint = DetourPoint(i - j + 1, false, c);
                backwardIndex = wrap(i - j);
                return forwardFound ? 0 : -1;
            }
        }
        else if (a > 0.0f)
            armed = true;
        if (j >= n + 1)
            break;
    }
    return forwardFound ? 1 : 0;
}

void MAvoidZone::CalcVertexCornerDist(Vertex& vertex) const
{
    if (vertex.cornerDist > 0.0f)
        return;
    AIMap& map = AIMap::Instance();
    Orn::cCriticalSectionLocker lock(map.GetLock());
    const cVector2 n = vertex.normal;
    const cVector2 p0 = vertex.pos + n;
    const cVector2 centre = p0 + n * 800.0f;
    MAvoidLineCollector lines;
    lines.SetDepth(m_Depth);
    lines.CollectLines(MBox2{centre - cVector2(800.0f, 800.0f), centre + cVector2(800.0f, 800.0f)});
    float m = 800.0f;
    cVector2 hit;
    if (lines.CheckLineHit(p0, p0 + n * 1600.0f, hit) != nullptr)
        m = AvoidMath::Length(hit - p0) * 0.5f;
    float o = lines.Clearance(p0 + n * m);
    while (!(o >= m - 1.0f))
    {
        m = std::min((m + o) * 0.5f, m - 50.0f);
        if (m < 25.0f)
        {
            m = 20.0f;
            break;
        }
        o = lines.Clearance(p0 + n * m);
    }
    vertex.cornerDist = m;
}
