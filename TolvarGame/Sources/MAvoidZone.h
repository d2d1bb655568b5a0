#pragma once
// One closed polygon in the horizontal plane that ships of one draught class keep out of. A
// built zone is empty or has at least 3 corners running counterclockwise (interior on the left
// of each edge), with every derived field current. Vectors hold world x and z.
//
// Every query rejects by the bounding box of the accepted path points first; clipping to the
// scene border does not shrink that box. The box is half-open for the inside test: a point on
// its maximum edge is never inside.

#include "geom2d.h"

#include "Math/cVector2.h"

#include <vector>

class PathBaseEntity;
class SEntity;

class MAvoidZone
{
public:
    struct Vertex
    {
        Orn::cVector2 pos;
        Orn::cVector2 dir;    // unit, towards the next corner; (0, 0) for an edge of no length
        Orn::cVector2 normal; // unit outward bisector; (0, 0) when undefined
        float edgeLength = 0.0f;
        // Outgoing minus incoming heading: negative at a convex corner, positive at a reflex one.
        float turnAngle = 0.0f;
        // How far out from the corner a ship may swing; -1 until the detour planner asks.
        float cornerDist = -1.0f;
    };

    // One border edge gathered for the look-ahead tests. Edges of a run link through next and
    // prev in boundary order; every line of a run points to the first line of the next run.
    struct AvoidLine
    {
        Orn::cVector2 start;
        Orn::cVector2 end;
        AvoidLine* next = nullptr;
        AvoidLine* prev = nullptr;
        AvoidLine* nextRun = nullptr;
        bool ringEnd = false; // last line of a run that closes on itself

        // Next line by the traversal rule: along the run, else to the next run.
        AvoidLine* Walk() const { return !ringEnd && next != nullptr ? next : nextRun; }
    };

    // From the path's world points, clipped to the game's border rectangle.
    MAvoidZone(PathBaseEntity* path, int depth);
    // From points already in the plane, clipped to the rectangle min..max when one is given.
    MAvoidZone(const std::vector<Orn::cVector2>& points, int depth, const MBox2* border);
    MAvoidZone(const MAvoidZone&) = delete;
    MAvoidZone& operator=(const MAvoidZone&) = delete;

    bool IsInside(const Orn::cVector2& p) const;
    // True when the segment a-b is clear of the zone.
    bool CheckVisibility(const Orn::cVector2& a, const Orn::cVector2& b) const;
    // The border crossing nearest to a; edge names the crossed edge's first corner.
    bool CheckHit(const Orn::cVector2& a, const Orn::cVector2& b, Orn::cVector2& hit, int& edge) const;
    // 0 inside, AvoidMath::kFar beyond the bounding box widened by margin.
    float Distance(const Orn::cVector2& p, float margin) const;
    float MinDistance(const Orn::cVector2& p, float margin, Orn::cVector2& dir) const;
    void NearestBorderPos(const Orn::cVector2& p, Orn::cVector2& point, Orn::cVector2& edgeStart,
                          Orn::cVector2& edgeEnd, bool& corner, float offset) const;
    // The nearest border point moved offset along the blended outward normal; an outside
    // point is returned unchanged when onlyIfInside.
    Orn::cVector2 GetOutsidePos(const Orn::cVector2& p, float offset, bool onlyIfInside) const;

    // The runs of edges meeting the box; the caller owns the lines.
    AvoidLine* CollectAvoidLines(const MBox2& box) const;
    // Deletes lines in traversal order.
    static void DeleteAvoidLines(AvoidLine* first);

    // Corners from which target is seen past the zone, searching from the crossed edge;
    // 1 only forward found, -1 only backward found, 0 both or neither. Outputs of a search that
    // finds nothing stay as they were.
    int GetTangentBorderPoints(Orn::cVector2 target, int edge, int limitCorner, int side, float clearance,
                               Orn::cVector2& backwardPoint, Orn::cVector2& forwardPoint, int& backwardIndex,
                               int& forwardIndex) const;
    // Computes the corner's clearance once, under the avoid map's lock.
    void CalcVertexCornerDist(Vertex& vertex) const;

    Vertex& GetBoundaryVertex(int i);
    const Vertex& GetBoundaryVertex(int i) const;
    int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }
    int GetDepth() const { return m_Depth; }
    SEntity* GetOwnerLandscape() const { return m_OwnerLandscape; }
    const MBox2& GetBox() const { return m_Box; }
    // Fills the derived fields; a clockwise ring is reversed when allowed. True when the
    // ring already ran counterclockwise.
    bool SetBoundaryVertices(bool mayReverse);
    void CutVertices(const Orn::cVector2& min, const Orn::cVector2& max);

private:
    void Build(const std::vector<Orn::cVector2>& points, const MBox2* border);
    bool InBox(const Orn::cVector2& p) const;
    bool OutsideWidenedBox(const Orn::cVector2& p, float margin) const;
    Orn::cVector2 DetourPoint(int index, bool forward, float clearance) const;

    std::vector<Vertex> m_Vertices;
    int m_Depth;
    SEntity* m_OwnerLandscape = nullptr;
    MBox2 m_Box;
};
