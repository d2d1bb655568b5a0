#include "AIMap.h"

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
