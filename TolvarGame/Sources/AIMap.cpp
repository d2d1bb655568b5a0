#include "AIMap.h"

#include <limits>

void MAvoidZoneLayer::AddZone(SEntity*) {}

MAvoidZone* MAvoidZoneLayer::IsInside(const Orn::cVector3&) const
{
    return nullptr;
}

bool MAvoidZoneLayer::CheckVisibility(const Orn::cVector3&, const Orn::cVector3&) const
{
    return true;
}

bool MAvoidZoneLayer::CheckHit(const Orn::cVector3&, const Orn::cVector3&, Orn::cVector3&)
{
    return false;
}

float MAvoidZoneLayer::Distance(const Orn::cVector3&, float) const
{
    return std::numeric_limits<float>::max();
}

Orn::cVector3 MAvoidZoneLayer::GetOutsidePos(const Orn::cVector3& point, float, bool) const
{
    return point;
}

void MAvoidZoneLayer::DeleteAllZones() {}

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

MAvoidZone* AIMap::IsInsideAvoidZone(const Orn::cVector3& point, int depth) const
{
    const MAvoidZoneLayer* layer = ChooseLayer(depth);
    return layer != nullptr ? layer->IsInside(point) : nullptr;
}

Orn::cVector3 AIMap::GetOutsidePos(const Orn::cVector3& point, float offset, int depth) const
{
    const MAvoidZoneLayer* layer = ChooseLayer(depth);
    return layer != nullptr ? layer->GetOutsidePos(point, offset, true) : point;
}

bool AIMap::CheckHit(int, const Orn::cVector3&, const Orn::cVector3&, MAvoidZone*&, int&)
{
    return false;
}

bool AIMap::CheckHit(int depth, const Orn::cVector3& a, const Orn::cVector3& b, Orn::cVector3& hit)
{
    MAvoidZoneLayer* layer = GetAvoidLayer(depth);
    return layer != nullptr && layer->CheckHit(a, b, hit);
}

void AIMap::Generate()
{
    ClearAvoidLayers();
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

void AIMap::ClearColliders() {}

void AIMap::GenerateCollider(int, int) {}
