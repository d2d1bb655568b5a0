#pragma once
// The scene-wide store of avoid zones that computer-steered ships keep out of, filed in
// layers by depth (a draught class in whole units). Built at scene load, emptied at scene end,
// read-only in between.
//
// Layer choice for a depth: the layer of that depth, else the last shallower one, else the
// first. With no layers every query finds no zone and the depth queries answer 0. This build
// holds no layers yet: Generate builds nothing.

#include "Math/cVector3.h"
#include "System/tSingleton.h"

class MAvoidZone;
class SEntity;

class MAvoidZoneLayer
{
public:
    explicit MAvoidZoneLayer(int depth)
        : m_Depth(depth)
    {
    }
    virtual ~MAvoidZoneLayer() = default;

    int GetDepth() const { return m_Depth; }
    void AddZone(SEntity* path);
    MAvoidZone* IsInside(const Orn::cVector3& point) const;
    bool CheckVisibility(const Orn::cVector3& a, const Orn::cVector3& b) const;
    bool CheckHit(const Orn::cVector3& a, const Orn::cVector3& b, Orn::cVector3& hit);
    float Distance(const Orn::cVector3& point, float margin) const;
    Orn::cVector3 GetOutsidePos(const Orn::cVector3& point, float offset, bool onlyIfInside) const;
    void DeleteAllZones();

private:
    int m_Depth;
};

class AIMap : public Orn::tSingleton<AIMap>
{
public:
    static constexpr int kMaxLayers = 20;

    AIMap() = default;
    ~AIMap() override;

    MAvoidZoneLayer* GetAvoidLayer(int depth);
    int GetHighestAvoidLayerDepth() const;
    int GetDeepestAvoidLayerDepth() const;
    int GetDeeperAvoidLayerDepth(int depth) const;
    int GetHigherAvoidLayerDepth(int depth) const;
    void CheckAvoidZoneDepth(int) const {}
    MAvoidZone* IsInsideAvoidZone(const Orn::cVector3& point, int depth) const;
    Orn::cVector3 GetOutsidePos(const Orn::cVector3& point, float offset, int depth) const;
    bool CheckHit(int depth, const Orn::cVector3& a, const Orn::cVector3& b, MAvoidZone*& zone, int& edge);
    bool CheckHit(int depth, const Orn::cVector3& a, const Orn::cVector3& b, Orn::cVector3& hit);
    void Generate();
    void ClearAvoidLayers();
    void ClearColliders();
    void GenerateCollider(int depth, int groupBits);

    int GetLayerCount() const { return m_LayerCount; }

private:
    const MAvoidZoneLayer* ChooseLayer(int depth) const;

    MAvoidZoneLayer* m_Layers[kMaxLayers] = {};
    int m_LayerCount = 0;
};
