#pragma once
// The border edges of one avoid-map depth that lie in a query box, gathered as runs of
// consecutive edges, and the navigator's look-ahead tests against them: a ray, a turning
// circle's arc, the clearance of a circle, and the farthest point reachable along the coast.
// The collector owns its lines until the next gathering, a depth change or a clear.

#include "MAvoidZone.h"

class MAvoidLineCollector
{
public:
    using AvoidLine = MAvoidZone::AvoidLine;

    MAvoidLineCollector() = default;
    ~MAvoidLineCollector() { Clear(); }
    MAvoidLineCollector(const MAvoidLineCollector&) = delete;
    MAvoidLineCollector& operator=(const MAvoidLineCollector&) = delete;

    void Clear();
    void SetDepth(int depth);
    int GetDepth() const { return m_Depth; }
    void CollectLines(const MBox2& box);
    AvoidLine* GetLines() const { return m_Lines; }

    // The line crossed nearest to a (hit written), or null with hit untouched.
    AvoidLine* CheckLineHit(const Orn::cVector2& a, const Orn::cVector2& b, Orn::cVector2& hit) const;
    // Along the coast from line, forward or backward, the point where it leaves the circle,
    // turns inland, or (unless through) bends back towards the centre.
    bool GetFarPoint(AvoidLine* line, const Orn::cVector2& c, float r, bool forward, bool through,
                     Orn::cVector2& p) const;
    // Clearance between the circle and the lines within the quarter plane of a and b.
    float GetCircleArcDist(const Orn::cVector2& c, float r, const Orn::cVector2& a, const Orn::cVector2& b) const;
    // The line cutting the arc from heading start to end first; end is shortened to the cut.
    AvoidLine* CheckCircleArcHit(const Orn::cVector2& c, float r, float start, float& end) const;
    // Distance from p to the nearest line, AvoidMath::kFar with none.
    float Clearance(const Orn::cVector2& p) const;

private:
    AvoidLine* m_Lines = nullptr;
    int m_Depth = 0;
};
