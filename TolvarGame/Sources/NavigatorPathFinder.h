#pragma once
// The ship navigator's path search: a polyline of corners from the ship to a target that
// keeps out of the avoid zones of one depth, found a little per step. It starts with the
// straight leg; each leg that hits a zone is replaced by the detour corners on both sides of
// the zone, both alternatives kept until a chain of free legs reaches the end. Then the
// cheapest chain is kept and shortened one superfluous corner at a time.
//
// Corners live in an arena owned by the path finder and released together when it is reset;
// unlinking a corner never frees it. The cost pass visits every corner once per pass, however
// many chains share it.

#include "MAvoidZone.h"

class MShipCornerDistManager;

#include "Math/cVector2.h"

#include <memory>
#include <utility>
#include <vector>

namespace NavigatorBot
{

// What the path search needs of its ship, refreshed by the controller every step.
struct PathShip
{
    bool present = false;
    Orn::cVector2 pos;
    float heading = 0.0f;
    float length = 0.0f;
    float maxSpeed = 0.0f;   // the type's "MaxSpeed"
    float turnCircle = 0.0f;
};

// The cost of turning at a corner, in metres of path ("PathFinderParams").
struct PathCostParams
{
    float dirDiffMin = 0.3f;  // "LengthModifier_DirDiffMin", radians
    float dirDiffMax = 2.0f;  // "LengthModifier_DirDiffMax"
    float lengthAddon = 100.0f; // "LengthModifier_LengthAddon"
};

class PathPosition
{
public:
    enum Slot
    {
        FIRST = 0,
        SECOND = 1
    };
    struct Leg
    {
        PathPosition* next = nullptr;
        float dist = 0.0f;
        bool legFree = false;
        float turnCost = 0.0f;
    };

    virtual ~PathPosition() = default;

    // Links through slot k; the leg is free when shorter than 1 m.
    void Link(Slot k, PathPosition* to);
    void Unlink(Slot k);
    bool HasSuccessor() const { return legs[FIRST].next != nullptr || legs[SECOND].next != nullptr; }
    // The slot the chosen chain follows, deciding an undecided choice first; -1 without any.
    int ChosenSlot();
    PathPosition* Chosen();

    Orn::cVector2 pos;
    int depth = 0;
    MAvoidZone* zone = nullptr;
    int16_t vertexIndex = -1;
    MAvoidZone::Vertex* vertex = nullptr;
    int8_t side = 0;
    Leg legs[2];
    PathPosition* prevFirst = nullptr;
    PathPosition* prevSecond = nullptr;
    int choice = 0;
    float total = 0.0f;
    bool deadEnd = false;
    bool hasHeading = false;
    float heading = 0.0f;
    uint32_t pass = 0; // the cost pass that last computed total
};

class PathFinder
{
public:
    enum State
    {
        EMPTY = 0,
        SEARCHING = 1,
        INVALID = 2,
        COMPLETE = 3,
        OPTIMISING = 4,
        RECHECKING = 5,
        OPTIMISED = 6,
        READY = 7
    };

    struct MovePosStruct
    {
        Orn::cVector2 pos;           // in: the ship
        Orn::cVector2 steerPoint;
        Orn::cVector2 cornerPoint;
        MAvoidZone::Vertex* vertex = nullptr;
        int cornerSide = 0;          // 1 a corner passed to port, 2 to starboard
        bool isFinal = false;
        bool hasPath = false;
    };

    static constexpr float kMinimalCornerDist = 30.0f;
    static float sMinimalCornerDist;

    PathFinder();
    virtual ~PathFinder();
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // Starts a search when empty; otherwise whether the search or path still fits.
    bool UpdatePositions(const Orn::cVector2& start, const Orn::cVector2& target, int depth, float shipLength);
    void Move(float dt);
    void GetTargetMovePos(MovePosStruct& s);
    float GetPathLengthToEnd(const Orn::cVector2& from);
    // Releases every corner: empty again.
    void Reset();
    void MarkInvalid() { m_State = INVALID; }

    int GetState() const { return m_State; }
    PathPosition* GetRoot() const { return m_Root; }
    PathPosition* GetEnd() const { return m_End; }
    int GetDepth() const { return m_Depth; }
    int GetCurrentLeg() const { return m_CurrentLeg; }
    float GetTargetClearance() const { return m_TargetClearance; }
    size_t GetArenaSize() const { return m_Arena.size(); }
    // The chosen chain from the root, corner positions.
    std::vector<Orn::cVector2> GetChain();

    float leftWidth = 20.0f;
    float rightWidth = 20.0f;
    float maxStraySq = 1600.0f;
    float targetMoveSq = 2500.0f;
    float sidePenalty = 0.0f;
    const PathShip* ship = nullptr;
    PathCostParams costs;
    PathFinder* other = nullptr;
    // The clearance the ship keeps round the corner it is passing; the minimal one without.
    const MShipCornerDistManager* corners = nullptr;

private:
    PathPosition* NewPosition(const Orn::cVector2& pos, int depth);
    void Start(const Orn::cVector2& start, const Orn::cVector2& target, int depth);
    float RecalcTotalDist(PathPosition* n);
    void CalcPath(PathPosition* n, float cornerDist, int legs);
    bool GetHitPoints(PathPosition* n, PathPosition::Slot k, PathPosition*& port, PathPosition*& starboard,
                      float cornerDist);
    void ClearBadWays(PathPosition* n);
    bool OptimizePath(PathPosition* n);
    float SlotCost(const PathPosition* n, int k) const;
    bool CanReach(const PathPosition* n);

    std::vector<std::unique_ptr<PathPosition>> m_Arena;
    int m_State = EMPTY;
    PathPosition* m_Root = nullptr;
    PathPosition* m_End = nullptr;
    float m_StrayTimer = 0.5f;
    float m_TargetClearance = 1e7f;
    int m_CurrentLeg = 0;
    int m_Depth = 0;
    Orn::cVector2 m_Target;
    uint32_t m_Pass = 0;
    uint32_t m_ReachPass = 0;
    std::vector<std::pair<const PathPosition*, bool>> m_ReachMemo;
};

} // namespace NavigatorBot
