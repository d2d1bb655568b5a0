#pragma once
// The avoid zones of one depth (a draught class in whole units), in insertion order. Queries
// run over every zone; points of the 3D forms are taken as (x, z).

#include "MAvoidZone.h"

#include "Math/cVector3.h"

#include <memory>
#include <vector>

class SEntity;

class MAvoidZoneLayer
{
public:
    explicit MAvoidZoneLayer(int depth)
        : m_Depth(depth)
    {
    }
    virtual ~MAvoidZoneLayer();

    int GetDepth() const { return m_Depth; }
    int GetZoneCount() const { return static_cast<int>(m_Zones.size()); }
    MAvoidZone* GetZone(int i) const { return m_Zones[static_cast<size_t>(i)].get(); }

    // A zone from a path entity of party 2; kept only when it has corners.
    void AddZone(SEntity* path);
    void AddZone(std::unique_ptr<MAvoidZone> zone);

    MAvoidZone* IsInside(const Orn::cVector2& point) const;
    MAvoidZone* IsInside(const Orn::cVector3& point) const;
    bool CheckVisibility(const Orn::cVector2& a, const Orn::cVector2& b) const;
    bool CheckVisibility(const Orn::cVector3& a, const Orn::cVector3& b) const;
    // The crossing nearest to a over every zone; hit is written only on a hit.
    bool CheckHit(const Orn::cVector2& a, const Orn::cVector2& b, Orn::cVector2& hit) const;
    bool CheckHit(const Orn::cVector2& a, const Orn::cVector2& b, Orn::cVector2& hit, MAvoidZone*& zone,
                  int& edge) const;
    bool CheckHit(const Orn::cVector3& a, const Orn::cVector3& b, Orn::cVector3& hit);
    float Distance(const Orn::cVector2& point, float margin) const;
    float Distance(const Orn::cVector3& point, float margin) const;
    // Pushed out by each zone in turn.
    Orn::cVector2 GetOutsidePos(const Orn::cVector2& point, float offset, bool onlyIfInside) const;
    Orn::cVector3 GetOutsidePos(const Orn::cVector3& point, float offset, bool onlyIfInside) const;
    // A point extra units inside the nearest zone, or the point itself when inside one.
    Orn::cVector2 GetNearestInsidePos(const Orn::cVector2& p, float margin, float extra) const;
    void DeleteAllZones();
    // Null: every zone; else the zones that landscape owns (the order of the rest may change).
    void Clear(SEntity* landscape);

private:
    std::vector<std::unique_ptr<MAvoidZone>> m_Zones;
    int m_Depth;
};
