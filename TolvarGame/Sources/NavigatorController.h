#pragma once
// The helmsman of one computer-steered ship: the navigator's states fill its requests (a
// heading to hold, a position to reach, the avoidance switches), and every step it turns them
// into a rudder and a thrust value for the ship. ProcessControls decides (heading, drive
// direction, path following); Apply actuates (rudder law, thrust law, gear), writing to the
// ship at most 1.5 per second of change on either control.
//
// Between the navigator's decision steps the requests are restored from the copy the last
// decision saved, so what a step changes in them lasts only when a decision confirms it.

#include "MAvoidLineCollector.h"
#include "MShipCornerDistManager.h"
#include "NavigatorPathFinder.h"

#include "Math/cVector2.h"

#include <cstdint>

class MShip;
class SEntity;
class MTorpedo;
struct MCircle2;

namespace NavigatorBot
{

// A ship's signed speed along its heading; 0 without a hull or when it is not finite.
float ShipForwardSpeed(const MShip* ship);
// An entity's position on the sea plane (x, z).
Orn::cVector2 FlatPos(const SEntity* e);
// A point of the circle to steer for from pos: the tangent point (the chord end when pos lies
// inside), on the right seen from pos towards the centre when `first`, else on the left;
// moved along the circle to minDist from pos when it lies nearer. From the centre itself, a
// random point of the circle.
Orn::cVector2 PointOnCircle(const MCircle2& circle, const Orn::cVector2& pos, float minDist, bool first);

// The thrust law's table ("Navigator" "AutoThrust").
struct AutoThrustParams
{
    float hdgDiffDangerMul = 2.0f;
    float hdgDiffValueMinSlow = 0.5f;
    float hdgDiffValueMaxSlow = 1.5f;
    float thrustMinSlow = 0.3f;
    float hdgDiffValueMinFast = 0.2f;
    float hdgDiffValueMaxFast = 1.0f;
    float thrustMinFast = 0.5f;
};

// Periods of the avoid-depth checks, seconds, each drawn between its two values.
struct DepthCheckTimes
{
    float shipPos[2] = {0.5f, 1.0f};   // "CheckShipPosZoneTime"
    float movePos[2] = {1.0f, 2.0f};   // "CheckMovePosZoneTime"
    float travel[2] = {1.0f, 2.0f};    // "CheckTravelZoneTime"
    float wayClearCheck = 0.5f;        // "NearbyShip_WayClearCheckTime"
    float turnDirDiff[2] = {1.8f, 2.1f}; // "YTurnDirDiff": against the gear, with it
};

class Controller
{
public:
    enum AvoidSideEnum
    {
        AS_NONE = 0,  // no side chosen
        AS_LEFT = 1,  // pass the other ship on its left, keeping it on the own right
        AS_RIGHT = 2, // pass it on its right, keeping it on the own left
    };
    class NearbyShip;
    class IncomingTorpedo;
    static constexpr int kMaxNearbyShips = 128;
    static constexpr int kMaxTorpedos = 128;

    // The crew's torpedo reaction of the ship's skill level, drawn once per torpedo.
    struct TorpedoSkill
    {
        float predict[2] = {0.0f, 0.0f};
        float predictReferenceLength = 100.0f;
        float observation[2] = {1.0f, 4.0f};
        float observationSubAddon = 2.0f;
        float spdErr[2] = {0.0f, 0.0f};
    };

    // Thrust values a torpedo would hit, in 65 buckets of 1/16 from -2 to 2.
    class ControlLimiter
    {
    public:
        static constexpr int kBuckets = 65;
        // int((v + 2) * 16 + 0.5) held to 0..64; NaN falls in bucket 0.
        static int Bucket(float value);
        void Clear();
        void Block(float value);
        void Limit(float& value, float lo, float hi) const;
        // Adds amount to every counter from..to (bucket indexes, inclusive, clamped).
        void BlockRange(int from, int to, int amount);

        uint8_t counters[kBuckets] = {};
        bool empty = true;
    };

    // Avoid lines kept about a point, re-collected only when an area leaves their box or the
    // depth changes; and the heading that clears the land ahead.
    class LandObstacles
    {
    public:
        struct AreaParams
        {
            Orn::cVector2 centre;
            float halfX = 0.0f;
            float halfZ = 0.0f;
            int depth = 0;
        };
        struct DirCheckParams
        {
            Orn::cVector2 start;
            Orn::cVector2 dir;
            float leftWidth = 0.0f;
            float rightWidth = 0.0f;
            float length = 0.0f;
            float heading = 0.0f; // written
            int depth = 0;
        };
        void CollectCheckLines(const AreaParams& area);
        bool CheckDir(DirCheckParams& params);
        void Disable();
        bool HasLines() const { return lines.GetLines() != nullptr; }

        bool enabled = true;
        MBox2 box;
        int depth = -1;
        MAvoidLineCollector lines;

    private:
        // The heading past line hit from start within length, walking its outline one way.
        bool Detour(MAvoidZone::AvoidLine* hit, const Orn::cVector2& start, const Orn::cVector2& dir, float length,
                    bool forward, bool silhouette, float& heading);
    };

    // A probe shaped like one of the ship's possible paths: a line from the side of the hull
    // or an arc of a turning circle; six for going ahead, six for going astern.
    struct HitDetector
    {
        void CheckHit(Controller& controller);

        bool forward = true;
        float radius = -1.0f;
        float length = 0.0f;
        float nearOffset = 0.0f;
        float sideOffset = 0.0f;
        bool active = false;
        Orn::cVector2 avoidPos;
        float avoidHeading = 0.0f;
        int side = 1;
        // The ship the probe met, null for land or nothing.
        NearbyShip* hitShip = nullptr;
    };

    static constexpr float kLastHitDistAddOn = 30.0f;
    // Land attackers keep firing instead of stopping short (read by the attack-move director).
    static int sDontStopFiring;

    // The requests a decision step makes; saved after it and restored between decisions.
    struct Commands
    {
        int wayMode = 0;         // 0 rudder, 1 heading, 2 move to target, 3 heading with a path kept
        bool autoThrust = false;
        int wantedMoveDir = 0;   // 0 free, 1 ahead, 2 astern
        float thrustCmd = 0.0f;
        float steerCmd = 0.0f;
        float commandHeading = 0.0f;
        Orn::cVector2 moveTarget;
        bool stopAtTarget = true;
        Orn::cVector2 initialTarget;
        float initialPathLength = 0.0f;
        Orn::cVector2 formationDir;
        float formationHeading = 0.0f;
        float formationSpeed = 0.0f;
        float followThrust = 0.0f;
        float followOffset = 0.0f;
        bool followAhead = true;
        bool followMode = false;
        bool followFree = false;
    };

    explicit Controller(MShip* ship);
    virtual ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    void Init(bool run);
    // True when the state should decide again on the next step.
    bool ProcessControls(float dt);
    void Apply(float dt);
    float CalcSteer(float headingError) const;
    float CalcAutoThrust(float headingError, float dangerWeight, float baseThrust) const;
    void SetMovePosition(const Orn::cVector2& target, bool keepInitial, bool stopAtTarget);
    // Heading mode at the given heading; the path finders' detours and arrival are dropped.
    void HoldHeading(float heading);
    void MovePathfinders(float dt);
    void UpdateShipPosition();
    // Which avoid depths the ship may use here, at its target and for its path; whether it
    // must be pushed out of a zone it strayed into.
    void UpdateAvoidZoneDepths(float dt);
    // Bends the wanted heading out of a zone the ship is in.
    void NextDirCorrigation(float dt);
    void CheckWayIsClear(float dt);
    void CollectNearbyLandObstacles(float dt);
    void FillHitDetectors();

    // Nearby ships: offered by the navigator's scan, refreshed every step, given passing
    // sides that the two ships agree on through the side message.
    void AddShip(MShip* other);
    void CollectNearbyShips(float dt);
    void SetNearbyShipsAvoidSides(float dt);
    // Keeps the wanted heading inside the window the corners of the ships being passed leave.
    void CalcNearbyShipsTurnModifier();
    NearbyShip* FindNearbyShip(const MShip* other) const;
    // Whether ships of the other's party are avoided under the party selector.
    bool PartyAvoided(const MShip* other) const;
    // Torpedoes: offered by the navigator's scan; every step marks the throttle settings that
    // would meet one and builds the evasion vector.
    void AddTorpedo(MTorpedo* torpedo);
    void CollectNearbyTorpedos(float dt);
    void SetWayState(float dt);
    // The heading along the planned path from a point, and which sides the path detours to;
    // with no path, the heading to the unit's order target (the flags kept).
    float GetPathFinderDir(const Orn::cVector2& from, bool& hasStarboardCorner, bool& hasPortCorner);

    // How far short of the target the ship stops for ships lying on it; ends after a bounded
    // number of moves of the stop point, and at a distance that is not a number.
    float OccupiedTargetBackOff(const Orn::cVector2& target);

    void SaveCommands() { saved = cmd; }
    void RestoreCommands() { cmd = saved; }

    PathFinder& ActivePathFinder() { return pathFinders[active]; }
    PathFinder& BackgroundPathFinder() { return pathFinders[1 - active]; }

    MShip* ship;
    Commands cmd;
    Commands saved;

    // Ship constants.
    float maxSpeed = 1.4f;
    float turnRadius = 0.0f;
    float turnRadius90 = 0.0f;
    float maxRotAngle = 0.06981318f;
    float arriveDist = 0.0f;
    float departDist = 0.0f;
    float freeRunDist = 1000.0f;
    float length = 0.0f;
    int pathDepth = 0;

    float bowOffset = 0.0f;
    float circleCentreOffset = 0.0f;
    float bowArcAngle = 0.0f;
    float nearRange = 250.0f;

    // Geometry of this step.
    Orn::cVector2 pos;
    Orn::cVector2 forwardDir{0.0f, 1.0f};
    float heading = 0.0f;
    Orn::cVector2 bowPoint;
    Orn::cVector2 sternPoint;
    Orn::cVector2 leftDir;
    Orn::cVector2 rightDir;
    Orn::cVector2 leftCircleCentre;
    Orn::cVector2 rightCircleCentre;

    // Avoid depths (keys of the avoid map's layers; larger is deeper water).
    int shipDepth = 0;
    int posDepth = 0;
    int targetDepth = 0;
    int minDepth = 0;
    float posDepthTimer = 0.0f;
    float targetDepthTimer = 0.0f;
    float depthCheckTimer = 0.0f;
    Orn::cVector2 lastProbe{1e11f, 1e11f};
    Orn::cVector2 lastTargetProbe{1e10f, 1e10f};
    bool pushOut = false;
    Orn::cVector2 pushDir;
    float pushDist = 0.0f;
    float obstacleDist = 10000.0f;
    DepthCheckTimes depthTimes;

    // Switches the states set.
    bool manualHelm = false;
    bool torpedoAvoidance = true;
    bool landAvoidance = true;
    int avoidedParties = 3;

    // Control state.
    float wantedHeading = 0.0f;
    float headingCorrection = 0.0f;
    float targetDist = 0.0f;
    float pathLength = 0.0f;
    float endHeading = 0.0f;
    bool hasEndHeading = false;
    float arcRadius = 0.0f;
    int cornerSide = 0;
    bool steerTargetValid = false;
    Orn::cVector2 steerTarget;
    int moveDir = 0;
    float moveDirTimer = 0.0f;
    bool forwardGear = true;
    float gearTimer = 0.0f;
    int lastGearShift = 0;
    float backOffTimer = -1.0f;
    float blockedTime = -1.0f;
    float holdTimer = -1.0f;
    float wayCheckTimer = -1.0f;
    bool followAstern = false;
    // Station keeping: the follower lies behind its station, drives astern to reach it, or
    // runs alongside its line.
    bool followBehind = false;
    bool followReversing = false;
    bool followAlongside = false;
    bool pathRebuild = false;
    bool finalApproach = false;
    bool arrived = false;
    int wayState = 0;
    float thrustLimit = 1.0f;
    float steerLimit = 1.0f;
    // Whether ships lying on the move target shorten the approach.
    bool checkShipsAtTarget = true;
    ControlLimiter limiter;
    AutoThrustParams autoThrustParams;

    LandObstacles land[3];
    HitDetector detectors[12];
    int detectorCounter = 0;
    float width = 0.0f;

    PathShip pathShip;
    PathFinder pathFinders[2];
    int active = 0;
    MShipCornerDistManager corners;

    NearbyShip* nearbyShips[kMaxNearbyShips] = {};
    int nearbyShipCount = 0;
    float nearbyTurnLimit = -1.0f;
    IncomingTorpedo* torpedos[kMaxTorpedos] = {};
    int torpedoCount = 0;
    Orn::cVector2 evasionVector;
    TorpedoSkill torpedoSkill;
    // Own hull's top and bottom in world y (50 and -10 for a ship without a hull height).
    float hullTop = 50.0f;
    float hullBottom = -10.0f;

    // Where a chosen side goes: the ship's command path to the server; tests catch it.
    static void (*sSendAvoidSide)(MShip& own, MShip& other, int side);

private:
    bool Decide(float dt, bool& early);
    // A formation follower keeps its station: heading to close on the leader's line and the
    // thrust request that holds the distance along it.
    void StationKeeping();
    void PushOutCorrection(float hdg, bool against);
    // Turns the wanted heading a little away from ships overlapping the own reach.
    void SeparationCorrection(float v, float w0, float hdg, bool against);
    int ClampToMap(int depth) const;
    void RequestMoveDir(int dir);
    float Retardation() const;
    float ShipSpeed() const;
};

} // namespace NavigatorBot
