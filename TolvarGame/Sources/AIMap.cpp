#include "AIMap.h"

#include "AvoidHeightGrid.h"

#include "GGame.h"
#include "SScene.h"
#include "SEntity.h"
#include "ShipGlobals.h"
#include "geom2d.h"

#include "Collision/ConvexMeshResource.h"
#include "Collision/ConvexMeshShape.h"
#include "Physics/Body.h"
#include "Physics/Scene.h"
#include "System/cCriticalSection.h"
#include "System/cFileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using Orn::cVector2;
using Orn::cVector3;

namespace
{

cVector2 FlatPoint(const cVector3& v)
{
    return cVector2(v.x, v.z);
}

// Collision group bit of each ship class whose wall-zone depth gets colliders.
struct WallZoneClass
{
    int depth;
    int bits;
};

// Wall prisms reach from below any keel to above any deck.
constexpr float kColliderHalfHeight = 500.0f;
// Polygon corners bending inwards by up to one degree still count as convex.
constexpr float kDecompositionTolerance = 0.017453294f;

} // namespace

AIMap::AIMap()
    : m_Lock(Orn::cCriticalSection::Create())
{
}

AIMap::~AIMap()
{
    ClearAvoidLayers();
}

const MAvoidZoneLayer* AIMap::ChooseLayer(int depth) const
{
    if (m_LayerCount == 0)
        return nullptr;
    const MAvoidZoneLayer* below = nullptr;
    for (int i = 0; i < m_LayerCount; ++i)
    {
        if (m_Layers[i]->GetDepth() == depth)
            return m_Layers[i];
        if (m_Layers[i]->GetDepth() < depth)
            below = m_Layers[i];
    }
    return below != nullptr ? below : m_Layers[0];
}

MAvoidZoneLayer* AIMap::GetAvoidLayer(int depth)
{
    return const_cast<MAvoidZoneLayer*>(ChooseLayer(depth));
}

int AIMap::GetHighestAvoidLayerDepth() const
{
    return m_LayerCount > 0 ? m_Layers[0]->GetDepth() : 0;
}

int AIMap::GetDeepestAvoidLayerDepth() const
{
    return m_LayerCount > 0 ? m_Layers[m_LayerCount - 1]->GetDepth() : 0;
}

int AIMap::GetDeeperAvoidLayerDepth(int depth) const
{
    for (int i = 0; i < m_LayerCount; ++i)
        if (m_Layers[i]->GetDepth() > depth)
            return m_Layers[i]->GetDepth();
    return GetDeepestAvoidLayerDepth();
}

int AIMap::GetHigherAvoidLayerDepth(int depth) const
{
    if (m_LayerCount == 0 || depth <= m_Layers[0]->GetDepth())
        return GetHighestAvoidLayerDepth();
    int higher = m_Layers[0]->GetDepth();
    for (int i = 0; i < m_LayerCount; ++i)
        if (m_Layers[i]->GetDepth() < depth)
            higher = m_Layers[i]->GetDepth();
    return higher;
}

MAvoidZone* AIMap::IsInsideAvoidZone(const cVector2& point, int depth) const
{
    const MAvoidZoneLayer* layer = ChooseLayer(depth);
    return layer != nullptr ? layer->IsInside(point) : nullptr;
}

MAvoidZone* AIMap::IsInsideAvoidZone(const cVector3& point, int depth) const
{
    return IsInsideAvoidZone(FlatPoint(point), depth);
}

cVector2 AIMap::GetOutsidePos(const cVector2& point, float offset, int depth) const
{
    const MAvoidZoneLayer* layer = ChooseLayer(depth);
    return layer != nullptr ? layer->GetOutsidePos(point, offset, true) : point;
}

cVector3 AIMap::GetOutsidePos(const cVector3& point, float offset, int depth) const
{
    const cVector2 p = GetOutsidePos(FlatPoint(point), offset, depth);
    return cVector3(p.x, point.y, p.y);
}

bool AIMap::CheckHit(int depth, const cVector2& a, const cVector2& b, MAvoidZone*& zone, int& edge)
{
    const MAvoidZoneLayer* layer = ChooseLayer(depth);
    cVector2 hit;
    return layer != nullptr && layer->CheckHit(a, b, hit, zone, edge);
}

bool AIMap::CheckHit(int depth, const cVector2& a, const cVector2& b, cVector2& hit)
{
    const MAvoidZoneLayer* layer = ChooseLayer(depth);
    return layer != nullptr && layer->CheckHit(a, b, hit);
}

bool AIMap::CheckHit(int depth, const cVector3& a, const cVector3& b, MAvoidZone*& zone, int& edge)
{
    return CheckHit(depth, FlatPoint(a), FlatPoint(b), zone, edge);
}

bool AIMap::CheckHit(int depth, const cVector3& a, const cVector3& b, cVector3& hit)
{
    cVector2 at;
    if (!CheckHit(depth, FlatPoint(a), FlatPoint(b), at))
        return false;
    hit = cVector3(at.x, a.y, at.y);
    return true;
}

MAvoidZoneLayer* AIMap::AddAvoidLayer(int depth, const char* forWhat)
{
    int at = 0;
    while (at < m_LayerCount && m_Layers[at]->GetDepth() < depth)
        ++at;
    if (at < m_LayerCount && m_Layers[at]->GetDepth() == depth)
        return m_Layers[at];
    if (m_LayerCount == kMaxLayers)
    {
        Orn::cFileSystem::Log("avoid map: %s needs a depth-%d layer, but all %d layers are taken; ignored", forWhat,
                              depth, kMaxLayers);
        return nullptr;
    }
    for (int i = m_LayerCount; i > at; --i)
        m_Layers[i] = m_Layers[i - 1];
    m_Layers[at] = new MAvoidZoneLayer(depth);
    ++m_LayerCount;
    return m_Layers[at];
}

bool AIMap::AddPath(SEntity* path)
{
    const char* name = path != nullptr ? path->GetName() : nullptr;
    if (name == nullptr || std::strncmp(name, "AvoidZone", 9) != 0)
        return false;
    // Generated zones are named "AvoidZoneG <word> <depth> #<nnn>".
    int depth = 0;
    if (std::strncmp(name, "AvoidZoneG", 10) == 0 && std::sscanf(name, "AvoidZoneG %*s %d #%*03d", &depth) != 1)
        depth = 0;
    MAvoidZoneLayer* layer = AddAvoidLayer(depth, name);
    if (layer != nullptr)
        layer->AddZone(path);
    return layer != nullptr;
}

void AIMap::Generate()
{
    ClearAvoidLayers();
    if (SScene::GameScene != nullptr)
        for (auto* node = SScene::GameScene->TypeList(ET_GAMEPATH).GetHead(); node != nullptr; node = node->m_Next)
            if (node->m_Item != nullptr && !node->m_Item->mKilled)
                AddPath(node->m_Item);
    AddAvoidLayer(0, "the open sea");

    const ShipGlobals::AvoidZoneDepths& t = ShipGlobals::Instance().GetAvoidZoneDepths();
    // Each class's first depth is its wall-zone depth; the bit is its collision group.
    const WallZoneClass classes[] = {
        {t.BattleShip[0], 0x10},       {t.MotherShip[0], 0x20}, {t.Destroyer[0], 0x40},
        {t.TBoat[0], 0x80},            {t.LargeLandingShip[0], 0x200}, {t.CargoShip[0], 0x400},
        {t.LightCruiser[0], 0x800},    {t.HeavyCruiser[0], 0x1000}, {t.Submarine[0], 0x2000},
    };
    struct DepthClass
    {
        float depth;
        int bits;
    };
    std::vector<DepthClass> plan;
    for (const WallZoneClass& c : classes)
    {
        bool merged = false;
        for (DepthClass& entry : plan)
            if (entry.depth == static_cast<float>(c.depth))
            {
                entry.bits |= c.bits;
                merged = true;
                break;
            }
        if (!merged)
            plan.push_back({static_cast<float>(c.depth), c.bits});
    }
    for (const DepthClass& entry : plan)
        GenerateCollider(static_cast<int>(entry.depth), entry.bits);
}

void AIMap::ClearAvoidLayers()
{
    for (int i = 0; i < m_LayerCount; ++i)
    {
        delete m_Layers[i];
        m_Layers[i] = nullptr;
    }
    m_LayerCount = 0;
    ClearColliders();
}

Dyn::Scene* AIMap::ColliderScene() const
{
    if (m_ColliderScene != nullptr)
        return m_ColliderScene;
    return Game != nullptr ? Game->m_PhysScene.get() : nullptr;
}

void AIMap::ClearColliders()
{
    if (Dyn::Scene* scene = ColliderScene())
        for (Dyn::Body* body : m_Colliders)
            scene->ReleaseBody(body);
    m_Colliders.clear();
    m_ColliderMeshes.clear();
}

void AIMap::GenerateCollider(int depth, int groupBits)
{
    const MAvoidZoneLayer* layer = ChooseLayer(depth);
    Dyn::Scene* scene = ColliderScene();
    if (layer == nullptr || layer->GetDepth() != depth || scene == nullptr)
        return;
    for (int z = 0; z < layer->GetZoneCount(); ++z)
    {
        const MAvoidZone* zone = layer->GetZone(z);
        if (zone->GetVertexCount() <= 2)
            continue;
        std::vector<cVector2> polygon;
        for (int i = 0; i < zone->GetVertexCount(); ++i)
            polygon.push_back(zone->GetBoundaryVertex(i).pos);
        const PolyConvDecomp parts(polygon, kDecompositionTolerance);
        for (int p = 0; p < parts.GetPolyCount(); ++p)
        {
            const Poly2D part = parts.GetPoly(p);
            if (part.size() < 3)
                continue;
            cVector2 centre(0.0f, 0.0f);
            for (int index : part)
                centre += polygon[static_cast<size_t>(index)];
            centre *= 1.0f / static_cast<float>(part.size());
            std::vector<Dyn::Vector> prism;
            for (int index : part)
            {
                const cVector2 q = polygon[static_cast<size_t>(index)] - centre;
                prism.push_back(Dyn::Vector(q.x, -kColliderHalfHeight, q.y));
                prism.push_back(Dyn::Vector(q.x, kColliderHalfHeight, q.y));
            }
            Dyn::ConvexMeshResource mesh(static_cast<int>(prism.size()), prism.data());
            if (mesh.GetNumVertices() <= 3)
                continue;
            m_ColliderMeshes.emplace_back(mesh);
            Dyn::ConvexMeshShapeDesc shape;
            shape.resource = &m_ColliderMeshes.back();
            shape.ownerGroup = groupBits;
            Dyn::BodyDesc body;
            body.flags = Dyn::eBodyStatic;
            body.position.T = Dyn::Vector(centre.x, 0.0f, centre.y);
            body.shapes.push_back(&shape);
            if (Dyn::Body* made = scene->CreateBody(&body))
                m_Colliders.push_back(made);
        }
    }
}

// ---- zones traced from a landscape --------------------------------------------------------

std::vector<AIMap::Landscape*> (*AIMap::sSceneLandscapes)() = nullptr;

namespace
{

// A trace longer than this is cut off where it stands.
constexpr int kMaxOutlinePoints = 25000;
// Outline cells carry 64 + 8 x entry direction + exit direction.
constexpr int kOutlineMark = 64;

} // namespace

void AIMap::DoAvoidHeightMapStep(int& x, int& y, int direction)
{
    // Only the eight neighbour directions move.
    if (direction >= 0 && direction < 8)
        AvoidHeightGrid::Step(x, y, direction);
}

int8_t AIMap::GetAvoidHeightMapNeightValue(const AvoidHeightGrid& grid, int columns, int rows, int x, int y,
                                           int direction, int8_t outside)
{
    DoAvoidHeightMapStep(x, y, direction);
    if (x < 0 || y < 0 || x >= columns || y >= rows || !grid.Contains(x, y))
        return outside;
    return grid.At(x, y);
}

AIMap::AvoidZoneData* AIMap::SearchAvoidZone(Landscape& landscape, AvoidHeightGrid& grid, int step)
{
    step = std::max(step, 1);
    const int columns = std::min((landscape.GetMapSizeX() - 1) / step + 1, grid.Rows());
    const int rows = std::min((landscape.GetMapSizeY() - 1) / step + 1, grid.Columns());
    auto zone = std::make_unique<AvoidZoneData>();
    zone->landscape = landscape.GetEntity();
    const Orn::cMatrix4x4 toLocal =
        zone->landscape != nullptr ? Orn::Invert(zone->landscape->ValidateWorld()) : Orn::cMatrix4x4::Identity();
    auto onGrid = [&](int x, int y) { return x >= 0 && y >= 0 && x < columns && y < rows; };

    int sx = -1, sy = -1;
    for (int y = 0; y < rows && sx < 0; ++y)
        for (int x = 0; x < columns; ++x)
            if (grid.At(x, y) != 0)
            {
                sx = x;
                sy = y;
                break;
            }
    if (sx < 0)
        return nullptr;

    int x = sx, y = sy, dir = 1, k = 0;
    int x0 = sx, x1 = sx, y0 = sy, y1 = sy;
    for (;;)
    {
        int8_t& cell = grid.At(x, y);
        cell = static_cast<int8_t>(kOutlineMark + 8 * dir);
        int t = (dir + 5) % 8;
        int v = 0;
        for (int i = 0; i < 8; ++i)
        {
            const int d = (dir + 6 + i) % 8;
            int nx = x, ny = y;
            DoAvoidHeightMapStep(nx, ny, d);
            if (onGrid(nx, ny) && grid.At(nx, ny) > 0)
            {
                t = d;
                v = grid.At(nx, ny);
                break;
            }
        }
        if (t != dir)
        {
            const cVector2 w = landscape.MapSpaceToWorldSpace(static_cast<float>(step * x), static_cast<float>(step * y));
            cVector3 local = toLocal.TransformPoint(cVector3(w.x, 0.0f, w.y));
            local.y = 0.0f;
            zone->points.push_back(local);
            ++k;
            dir = t;
        }
        cell = static_cast<int8_t>(cell + dir);
        int nx = x, ny = y;
        DoAvoidHeightMapStep(nx, ny, dir);
        // A lone cell in the first column would step off the grid: the outline ends there.
        if (!onGrid(nx, ny))
            break;
        x = nx;
        y = ny;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
        if ((v > 1 && x == sx && y == sy) || k > kMaxOutlinePoints)
            break;
    }

    // Erase the area row by row, entering and leaving it at the outline's marks.
    for (int row = y0; row <= y1; ++row)
    {
        bool inside = false;
        bool erased = false;
        for (int col = x0; col <= x1; ++col)
        {
            int8_t& cell = grid.At(col, row);
            const int v = cell;
            if (v < kOutlineMark)
            {
                if (inside)
                {
                    erased = erased || v > 0;
                    cell = 0;
                }
                continue;
            }
            const int out = v % 8;
            const int in = (v / 8 + 4) % 8;
            const bool start = in <= 5 && (out == 7 || in > out);
            const bool leave = in < 2 ? (out > 2 || out == 0) : (out > 2 && in > 3 && out < in);
            if (inside || start)
            {
                erased = true;
                cell = 0;
                inside = !leave;
            }
            else
                inside = false;
        }
        if (!erased)
            break;
    }
    if (zone->points.size() < 3)
        return nullptr;
    return zone.release();
}

void AIMap::OptimizeAvoidPath(AvoidZoneData& zone, const AvoidZoneGeneratorParams& params)
{
    std::vector<cVector3>& p = zone.points;
    const int K = static_cast<int>(p.size());
    if (K <= 9)
        return;
    const float c = params.sampleDistance;
    // keep[] holds the kept point indices and a closing K that stands for point 0.
    std::vector<int> keep(K + 1);
    for (int i = 0; i <= K; ++i)
        keep[i] = i;
    auto point = [&](int i) { return p[i % K]; };
    auto good = [&](int anchor, int e, float T) {
        const cVector3 A = point(anchor), E = point(e);
        const float dx = E.x - A.x, dz = E.z - A.z;
        const float sq = dx * dx + dz * dz;
        const float len = std::sqrt(sq);
        for (int i = anchor + 1; i < e; ++i)
        {
            if (!(sq > 1e-10f))
                return false;
            const float G = ((p[i].x - E.x) * dz - (p[i].z - E.z) * dx) / len;
            // The left side of the line allows only a fifth less.
            if (G >= 0.0f ? !(G <= T) : !(-1.2f * G <= T))
                return false;
        }
        return true;
    };
    int removed = 0;
    for (;;)
    {
        const int n = static_cast<int>(keep.size());
        const int remaining = K - removed;
        const float T = std::clamp(3.0f + (c - 3.0f) * static_cast<float>(remaining - 10) * 0.05f, std::min(c, 3.0f),
                                   std::max(c, 3.0f));
        std::vector<int> next;
        next.reserve(n);
        next.push_back(keep[0]);
        int a = 0;
        int lastGood = 1; // the entry after the first anchor passes untested
        int e = 2;
        while (e < n)
        {
            if (good(keep[a], keep[e], T))
            {
                if (e == n - 1)
                {
                    next.push_back(keep[e]);
                    break;
                }
                lastGood = e++;
                continue;
            }
            a = (lastGood < 0 || e == a + 1) ? e : lastGood;
            next.push_back(keep[a]);
            lastGood = -1;
            e = a + 1;
        }
        if (next.back() != K)
            next.push_back(K);
        const int dropped = n - static_cast<int>(next.size());
        keep.swap(next);
        removed += dropped;
        if (dropped <= 0 || K - removed <= 10)
            break;
    }
    if (removed == 0)
        return;
    std::vector<cVector3> kept;
    kept.reserve(keep.size());
    for (int i : keep)
        if (i < K)
            kept.push_back(p[i]);
    p.swap(kept);
}

void AIMap::GenerateAvoidZoneFromLandscape(Landscape* landscape, AvoidZoneGeneratorParams& params)
{
    const int depth = static_cast<int>(params.depth);
    if (MAvoidZoneLayer* layer = GetAvoidLayer(depth))
        layer->Clear(landscape != nullptr ? landscape->GetEntity() : nullptr);
    std::vector<Landscape*> all;
    if (landscape != nullptr)
        all.push_back(landscape);
    else if (sSceneLandscapes != nullptr)
        all = sSceneLandscapes();
    const float wanted = params.sampleDistance;
    int counter = 0;
    for (Landscape* l : all)
    {
        const float size = l != nullptr ? l->GetMapElementSize() : 0.0f;
        if (!(size > 0.0f))
            continue;
        params.elementSize = params.sampleDistance = size;
        params.gridStep = std::clamp(static_cast<int>(wanted / size + 0.5f), 1, 16);
        const int nx = l->GetMapSizeX(), ny = l->GetMapSizeY();
        if (nx <= 1 || ny <= 1)
            continue;
        AvoidHeightGrid grid(nx, ny);
        l->FillAvoidHeightMap(grid, 1, params);
        while (AvoidZoneData* zone = SearchAvoidZone(*l, grid, 1))
        {
            ++counter;
            char name[64];
            std::snprintf(name, sizeof name, "AvoidZoneG %s %d #%03d", "all", depth, counter);
            zone->name = name;
            OptimizeAvoidPath(*zone, params);
            params.generatedZones.push_back(zone);
        }
    }
}
