#include "NavigatorController.h"
#include "NavigatorIncomingTorpedo.h"
#include "NavigatorNearbyShip.h"

#include "AIMap.h"
#include "CameraMover.h"
#include "MCommand.h"
#include "MShipGameUnit.h"
#include "AvoidZoneMath.h"
#include "GameHelpers.h"
#include "MShipClass.h"
#include "SScene.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "geom2d.h"
#include "mship.h"

#include <algorithm>
#include <cmath>

#include "System/OrnRandom.h"

using Orn::cVector2;

namespace NavigatorBot
{

namespace
{

constexpr float kNavPi = 3.14159265f;
// Degrees used by the direction choice.
constexpr float k130Degrees = 2.268928f;
constexpr float k120Degrees = 2.0943952f;
// The occupied-target scan moves its stop point at most this often before it gives up.
constexpr int kMaxOccupiedRestarts = 64;

float NavClamp(float v, float lo, float hi)
{
    return std::fmin(std::fmax(v, lo), hi);
}

float NavStepToward(float from, float to, float step)
{
    if (std::fabs(to - from) <= step)
        return to;
    return from + (to > from ? step : -step);
}

} // namespace

int Controller::sDontStopFiring = 1;

// ---- ControlLimiter ---------------------------------------------------------------------

int Controller::ControlLimiter::Bucket(float value)
{
    const float b = (value + 2.0f) * 16.0f + 0.5f;
    if (!(b > 0.0f))
        return 0;
    if (b >= static_cast<float>(kBuckets - 1))
        return kBuckets - 1;
    return static_cast<int>(b);
}

void Controller::ControlLimiter::Clear()
{
    std::fill(std::begin(counters), std::end(counters), 0);
    empty = true;
}

void Controller::ControlLimiter::Block(float value)
{
    uint8_t& c = counters[Bucket(value)];
    if (c < 255)
        ++c;
    empty = false;
}

void Controller::ControlLimiter::BlockRange(int from, int to, int amount)
{
    from = std::max(from, 0);
    to = std::min(to, kBuckets - 1);
    for (int i = from; i <= to; ++i)
        counters[i] = static_cast<uint8_t>(std::min(counters[i] + amount, 255));
    empty = false;
}

void Controller::ControlLimiter::Limit(float& value, float lo, float hi) const
{
    if (empty)
    {
        value = NavClamp(value, lo, hi);
        return;
    }
    if (lo >= hi)
    {
        value = (lo + hi) * 0.5f;
        return;
    }
    const int ilo = Bucket(lo), ihi = Bucket(hi);
    const int g = std::clamp(Bucket(value), ilo, ihi);
    const int c = counters[g];
    if (c == 0)
    {
        value = NavClamp(value, lo, hi);
        return;
    }
    int md = c, ld = g, wd = ilo;
    bool wallDown = false;
    for (int i = g - 1; i >= ilo && md != 0; --i)
    {
        if (counters[i] < md)
        {
            md = counters[i];
            ld = i;
        }
        if (!wallDown && counters[i] > c)
        {
            wd = i;
            wallDown = true;
        }
    }
    int mu = c, lu = g, wu = ihi;
    bool wallUp = false;
    for (int i = g + 1; i <= ihi && mu != 0; ++i)
    {
        if (counters[i] < mu)
        {
            mu = counters[i];
            lu = i;
        }
        if (!wallUp && counters[i] > c)
        {
            wu = i;
            wallUp = true;
        }
    }
    int index;
    if (mu > md)
        index = ld;
    else if (mu < md)
        index = lu;
    else if (md < c)
        index = g - ld >= lu - g ? lu : ld;
    else if (wd == ilo && wu == ihi)
        index = g - ilo >= ihi - g ? ihi : ilo;
    else
        index = wd < 64 - wu ? wd : wu;
    value = NavClamp(static_cast<float>(index) / 16.0f - 2.0f, lo, hi);
}

// ---- Controller -------------------------------------------------------------------------

Controller::Controller(MShip* s)
    : ship(s)
{
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    if (type != nullptr)
    {
        length = ship->HullLength > 0.0f ? ship->HullLength : 0.0f;
        turnRadius = ship->GetTurnRadius(1.0f);
        turnRadius90 = ship->GetTurnRadius(0.9f);
        maxRotAngle = std::max(type->MaxRotAngle, 0.06981318f);
        arriveDist = std::max(0.4f * length, 1.5f * type->MaxSpeed);
        departDist = 1.5f * arriveDist;
        bowOffset = 0.45f * length;
        circleCentreOffset = std::sqrt(std::max(turnRadius90 * turnRadius90 - length * length * 0.25f, 0.0f));
        bowArcAngle = turnRadius90 > 0.0f ? bowOffset / (1.5f * turnRadius90) : 0.0f;
        nearRange = std::max(2.0f * turnRadius, 250.0f);
        shipDepth = posDepth = targetDepth = pathDepth = ship->GetAvoidZoneDepth();
    }
    // Ships check their depths out of step with each other.
    posDepthTimer = -Orn::ThreadRandom::GetInRange(1, 0.0f, 1.0f);
    arcRadius = 2.0f * turnRadius;
    pathFinders[0].other = &pathFinders[1];
    pathFinders[1].other = &pathFinders[0];
    for (PathFinder& p : pathFinders)
    {
        p.ship = &pathShip;
        p.corners = &corners;
    }
    Init(true);
}

Controller::~Controller()
{
    for (int i = 0; i < nearbyShipCount; ++i)
        delete nearbyShips[i];
    for (int i = 0; i < torpedoCount; ++i)
        delete torpedos[i];
}

float Controller::Retardation() const
{
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    return type != nullptr ? type->Retardation : 0.0f;
}

float ShipForwardSpeed(const MShip* ship)
{
    const ShipPhysics* physics = ship != nullptr ? ship->GetPhysics() : nullptr;
    const float v = physics != nullptr ? physics->GetSpd() : 0.0f;
    return std::isfinite(v) ? v : 0.0f;
}

Orn::cVector2 FlatPos(const SEntity* e)
{
    const Orn::cVector3 p = e->ValidateWorld().GetRow(3);
    return Orn::cVector2(p.x, p.z);
}

Orn::cVector2 PointOnCircle(const MCircle2& circle, const Orn::cVector2& pos, float minDist, bool first)
{
    constexpr float kOnPoint = 1e-6f;
    const Orn::cVector2 c = circle.m_Centre;
    const float r = circle.m_Radius;
    const Orn::cVector2 off = pos - c;
    const float d = std::sqrt(off.LengthSq());
    Orn::cVector2 candidate = pos;
    if (!(d > kOnPoint) || !(std::fabs(d - r) > kOnPoint))
    {
        if (!(d >= 1.0f))
        {
            const float a = Orn::ThreadRandom::GetInRange(1, 0.0f, AvoidMath::kTwoPi);
            return c + Orn::cVector2(std::sin(a), std::cos(a)) * r;
        }
    }
    else
    {
        const Orn::cVector2 u = off * (1.0f / d);
        const Orn::cVector2 across(-u.y, u.x);
        const float side = first ? 1.0f : -1.0f;
        if (d < r)
            candidate = pos + across * (side * std::sqrt(r * r - d * d));
        else
            candidate = c + u * (r * r / d) + across * (side * r * std::sqrt(d * d - r * r) / d);
    }
    if ((candidate - pos).LengthSq() < minDist * minDist)
    {
        Orn::cVector2 right, left;
        // The crossing on the right of pos -> centre comes first.
        if (MGeom2::CircleCircleCross(pos, minDist, c, r, &right, &left) > 0)
            candidate = first ? right : left;
    }
    return candidate;
}

float Controller::ShipSpeed() const
{
    return ShipForwardSpeed(ship);
}

void Controller::UpdateShipPosition()
{
    if (ship == nullptr)
        return;
    const Orn::cVector3 p = ship->ValidateWorld().GetRow(3);
    pos = cVector2(p.x, p.z);
    heading = ship->GetHeading();
    forwardDir = cVector2(std::sin(heading), std::cos(heading));
    bowPoint = pos + forwardDir * bowOffset;
    sternPoint = pos - forwardDir * bowOffset;
    leftDir = cVector2(-forwardDir.y, forwardDir.x);
    rightDir = cVector2(forwardDir.y, -forwardDir.x);
    leftCircleCentre = pos + leftDir * circleCentreOffset;
    rightCircleCentre = pos - leftDir * circleCentreOffset;
    pathShip.present = true;
    pathShip.pos = pos;
    pathShip.heading = heading;
    pathShip.length = length;
    const MShipClass* type = ship->GetShipClass();
    pathShip.maxSpeed = type != nullptr ? type->MaxSpeed : 0.0f;
    pathShip.turnCircle = type != nullptr ? type->GetTurnCircle() : 0.0f;
}

void Controller::Init(bool)
{
    if (ship != nullptr)
    {
        maxSpeed = std::max(ship->GetMaxSpeed(), 1.4f);
        width = ship->HullWidth;
        const float r = ship->GetTurnRadius(0.5f);
        const float b = bowOffset;
        const float w = width;
        const float radius[6] = {r, 2.5f * r, -1.0f, -1.0f, 2.5f * r, r};
        const float nearOffset[6] = {0.1f * b, 0.2f * b, 0.5f * b, 0.5f * b, 0.2f * b, 0.1f * b};
        const float sideOffset[6] = {0.45454544f * w, 0.25f * w, 0.45454544f * w, -0.45454544f * w, -0.25f * w,
                                     -0.45454544f * w};
        for (int i = 0; i < 12; ++i)
        {
            HitDetector& d = detectors[i];
            d.forward = i < 6;
            d.radius = radius[i % 6];
            d.nearOffset = nearOffset[i % 6];
            d.sideOffset = sideOffset[i % 6];
        }
    }
    UpdateShipPosition();
    if (!limiter.empty)
        limiter.Clear();
}

void Controller::RequestMoveDir(int dir)
{
    if (dir == moveDir)
        return;
    moveDir = dir;
    wayCheckTimer = -1.0f;
    blockedTime = 0.0f;
    moveDirTimer = dir != 0 ? 1.0f : 0.0f;
}

void Controller::HoldHeading(float h)
{
    h = std::fmod(h, AvoidMath::kTwoPi);
    if (h <= -kNavPi)
        h += AvoidMath::kTwoPi;
    else if (h > kNavPi)
        h -= AvoidMath::kTwoPi;
    if (cmd.wayMode != 1)
    {
        moveDirTimer = 0.0f;
        gearTimer = 0.0f;
    }
    cmd.wayMode = 1;
    cmd.commandHeading = h;
    cmd.autoThrust = true;
    cmd.wantedMoveDir = 0;
    cmd.thrustCmd = 0.0f;
    cmd.steerCmd = 0.0f;
    for (PathFinder& p : pathFinders)
        p.Reset();
    finalApproach = arrived = false;
}

void Controller::SetMovePosition(const cVector2& target, bool keepInitial, bool stop)
{
    cmd.autoThrust = true;
    cmd.wantedMoveDir = 0;
    bool restart;
    if (cmd.wayMode == 2 || cmd.wayMode == 3)
    {
        if ((target - cmd.moveTarget).LengthSq() > 2500.0f)
            finalApproach = arrived = false;
        restart = (target - cmd.initialTarget).LengthSq() > 6400.0f;
    }
    else
    {
        for (PathFinder& p : pathFinders)
            p.Reset();
        finalApproach = pathRebuild = arrived = false;
        restart = !keepInitial;
        moveDirTimer = 0.0f;
        gearTimer = 0.0f;
    }
    cmd.moveTarget = target;
    cmd.wayMode = 2;
    cmd.stopAtTarget = stop;
    if (restart && !keepInitial)
    {
        cmd.initialTarget = target;
        cmd.initialPathLength = AvoidMath::Length(target - pos);
    }
}

void Controller::MovePathfinders(float dt)
{
    PathFinder& act = ActivePathFinder();
    PathFinder& back = BackgroundPathFinder();
    for (PathFinder* p : {&act, &back})
    {
        if (p->GetState() > PathFinder::EMPTY &&
            (std::fabs(p->leftWidth - 20.0f) > 25.0f || std::fabs(p->rightWidth - 20.0f) > 25.0f))
            pathRebuild = true;
        p->leftWidth = p->rightWidth = 20.0f;
    }
    if (!pathRebuild && act.GetState() == PathFinder::EMPTY && back.GetState() == PathFinder::EMPTY)
    {
        back.UpdatePositions(pos, cmd.moveTarget, pathDepth, length);
        pathRebuild = true;
    }
    if (!pathRebuild)
    {
        if (act.UpdatePositions(pos, cmd.moveTarget, pathDepth, length))
        {
            act.Move(dt);
            return;
        }
        if (act.GetState() != PathFinder::EMPTY)
            act.MarkInvalid();
        pathRebuild = true;
        back.Reset();
        back.UpdatePositions(pos, cmd.moveTarget, pathDepth, length);
        return;
    }
    const int state = back.GetState();
    if (state != PathFinder::SEARCHING && state <= PathFinder::COMPLETE)
    {
        if (state == PathFinder::INVALID)
            back.Reset();
        back.UpdatePositions(pos, cmd.moveTarget, pathDepth, length);
    }
    back.Move(dt);
    if (back.GetState() > PathFinder::COMPLETE)
    {
        pathRebuild = false;
        active = 1 - active;
    }
}

float Controller::OccupiedTargetBackOff(const cVector2& target)
{
    const SScene* scene = SScene::GameScene;
    if (scene == nullptr)
        return 0.0f;
    cVector2 t = target;
    const cVector2 u = AvoidMath::Unit(target - pos);
    float back = 0.0f;
    const float lateral = std::fabs(headingCorrection) * targetDist;
    // Each move of the stop point restarts the scan; a bounded number of moves, and a stop
    // point that is no longer a number, end it.
    for (int restart = 0; restart < kMaxOccupiedRestarts; ++restart)
    {
        bool moved = false;
        for (const SEntity* e = scene->Entities().mFirst; e != nullptr; e = e->mNextInScene)
        {
            if (e == ship || !e->IsA(ET_SHIP))
                continue;
            const MShip* other = static_cast<const MShip*>(e);
            const Orn::cVector3 w = other->ValidateWorld().GetRow(3);
            const cVector2 c(w.x, w.z);
            const float r = std::max(60.0f, (length + other->HullLength) * 0.5f) + std::max(lateral - back, 0.0f);
            if (!((c - t).LengthSq() < r * r))
                continue;
            const float y = (c - t).Dot(u);
            cVector2 f = t + u * y;
            back -= y;
            const float d = AvoidMath::Length(c - f);
            if (d < r)
            {
                const float s = std::sqrt(r * r - d * d);
                f = f - u * s;
                back += s;
            }
            t = f - u * 20.0f;
            back += 20.0f;
            moved = true;
            break;
        }
        if (!moved || !std::isfinite(back) || pathLength <= back)
            break;
    }
    return std::isfinite(back) ? back : 0.0f;
}

bool Controller::ProcessControls(float dt)
{
    bool early = false;
    const bool result = Decide(dt, early);
    if (!early)
        NextDirCorrigation(dt);
    return result;
}

bool Controller::Decide(float dt, bool& early)
{
    corners.Move(dt);
    thrustLimit = 1.0f;
    headingCorrection = 0.0f;
    steerTargetValid = false;
    finalApproach = arrived = false;
    arcRadius = turnRadius;
    pathLength = 0.0f;
    followAstern = false;
    cornerSide = 0;
    hasEndHeading = false;
    if (cmd.followMode && (ship == nullptr || !ship->IsFormationFollower()))
        cmd.followMode = false;
    if (gearTimer >= 0.0f)
        gearTimer -= dt;
    if (moveDirTimer >= 0.0f)
        moveDirTimer -= dt;
    bool result = false;

    if (cmd.wayMode != 2)
    {
        if (cmd.autoThrust)
        {
            if (cmd.wantedMoveDir == 1 || cmd.wantedMoveDir == 2)
                RequestMoveDir(cmd.wantedMoveDir);
        }
        else if (std::fabs(cmd.thrustCmd) > 0.05f)
        {
            cmd.wantedMoveDir = cmd.thrustCmd > 0.0f ? 1 : 2;
            RequestMoveDir(cmd.wantedMoveDir);
        }
        else
        {
            if (moveDir != 0)
            {
                moveDir = 0;
                blockedTime = 0.0f;
                moveDirTimer = 0.0f;
                wayCheckTimer = -1.0f;
            }
            cmd.thrustCmd = 0.0f;
        }
        if (moveDir == 0)
        {
            const float v = ShipSpeed();
            const float r = Retardation();
            targetDist = pathLength = (r > 0.0f ? v * v / (2.0f * r) : 0.0f) + length;
        }
        else
        {
            targetDist = freeRunDist;
            pathLength = freeRunDist + 2000.0f;
        }
        if (cmd.wayMode == 0)
        {
            float h = heading + (moveDir == 2 ? kNavPi : 0.0f);
            holdTimer = std::max(holdTimer, 2.0f);
            const float rot = ship != nullptr ? ship->CalcRelRotSpeed() : 0.0f;
            wantedHeading = forwardGear ? AngleSub(h, rot) : AngleAdd(h, rot);
        }
        else
            wantedHeading = cmd.commandHeading;
    }
    if (manualHelm)
    {
        holdTimer = std::max(holdTimer, 1.0f);
        early = true;
        return true;
    }
    if (cmd.followMode && !cmd.followFree)
    {
        StationKeeping();
        return false;
    }
    followBehind = followReversing = followAlongside = false;
    if (cmd.wayMode != 2 && cmd.wayMode != 3)
        return result;

    cmd.followThrust = 1.25f;
    MovePathfinders(dt);
    PathFinder& path = ActivePathFinder();
    PathFinder::MovePosStruct s;
    s.pos = pos;
    path.GetTargetMovePos(s);
    if (s.vertex != nullptr)
    {
        float clearance = PathFinder::sMinimalCornerDist;
        if (s.cornerSide == 1)
            clearance = std::max(clearance, path.rightWidth);
        corners.UpdateActCorner(s.vertex->pos, s.cornerSide, clearance, 1.75f * s.vertex->cornerDist);
    }
    steerTargetValid = true;
    steerTarget = s.steerPoint;
    pathLength = path.GetPathLengthToEnd(pos);
    if (pathLength > cmd.initialPathLength)
        cmd.initialPathLength = pathLength;
    const bool slowAtEnd = s.isFinal && cmd.stopAtTarget;
    finalApproach = path.GetState() == PathFinder::EMPTY || (!pathRebuild && s.isFinal);
    if (cmd.wayMode == 3)
        return result;

    cornerSide = s.cornerSide;
    targetDist = AvoidMath::Length(s.steerPoint - pos);
    hasEndHeading = !s.isFinal;
    if (!s.isFinal)
    {
        if ((s.cornerPoint - s.steerPoint).LengthSq() > 100.0f)
            endHeading = AvoidMath::Heading(s.cornerPoint - s.steerPoint);
        else
            hasEndHeading = false;
    }
    const float shipHeading = heading + (moveDir == 2 ? kNavPi : 0.0f);
    if (targetDist > 0.1f && s.hasPath)
    {
        wantedHeading = AvoidMath::Heading(s.steerPoint - pos);
        if (targetDist < 1000.0f)
        {
            const float span = std::min(1.5f * cmd.initialPathLength, 1000.0f);
            const float f = span > 0.0f ? targetDist / span : 1.0f;
            const float k = NavClamp(1.0f - f, 0.0f, 1.0f);
            const float allowed = (kNavPi / 2.0f - maxRotAngle) * k * k;
            float e = AngleSub(shipHeading, wantedHeading);
            if ((cornerSide == 2 && e < 0.0f) || (cornerSide == 1 && e > 0.0f))
                e = 0.0f;
            if (std::fabs(e) > maxRotAngle)
            {
                headingCorrection = e > 0.0f ? std::min(e - maxRotAngle, allowed) : std::max(-allowed, e + maxRotAngle);
                wantedHeading = AngleAdd(wantedHeading, headingCorrection);
            }
        }
    }
    if (targetDist < 2.0f * turnRadius)
    {
        const float a = AngleSub(wantedHeading, AvoidMath::Heading(cVector2(-forwardDir.y, forwardDir.x)));
        const float c = std::fabs(std::cos(a));
        arcRadius = std::min(targetDist / (c < 0.001f ? 0.002f : 2.0f * c), turnRadius);
    }
    float back = 0.0f;
    if (checkShipsAtTarget && s.isFinal && nearbyShipCount > 0 && targetDist < 2000.0f)
        back = OccupiedTargetBackOff(cmd.moveTarget);
    const float brake = maxSpeed * maxSpeed / std::max(2.0f * Retardation(), 1e-3f);
    thrustLimit = slowAtEnd ? NavClamp(pathLength / brake, 0.25f, 1.0f) : 1.0f;

    auto recordArrival = [&] {
        if (s.hasPath && !pathRebuild)
        {
            arrived = true;
            if (path.GetState() > PathFinder::COMPLETE)
                finalApproach = true;
        }
    };
    if (moveDir == 0)
    {
        if (!(s.hasPath && pathLength > back + departDist))
        {
            recordArrival();
            return false;
        }
        result = true;
    }
    else if (!cmd.followMode)
    {
        const bool mustStop =
            !s.hasPath || pathLength < back + arriveDist ||
            (finalApproach && s.isFinal && arcRadius < std::min(0.1f * cmd.initialPathLength, 0.25f * turnRadius90));
        if (mustStop)
        {
            if (moveDirTimer < 0.0f)
            {
                moveDir = 0;
                wayCheckTimer = -1.0f;
                blockedTime = 0.0f;
                moveDirTimer = 0.0f;
                recordArrival();
            }
            return true;
        }
    }
    if (cmd.wantedMoveDir != 0)
    {
        if (moveDirTimer < 0.0f)
            RequestMoveDir(cmd.wantedMoveDir);
        return result;
    }
    if (moveDirTimer >= 0.0f)
        return result;
    const float e = std::fabs(AngleSub(wantedHeading, heading));
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    float d = std::max(3.0f * length, 2.0f * (type != nullptr ? type->GetTurnCircle() : 0.0f));
    if (moveDir == 2)
        d += 80.0f;
    const int choice = pathLength >= d || e <= (moveDir == 2 ? k120Degrees : k130Degrees) ? 1 : 2;
    if (choice != moveDir)
    {
        RequestMoveDir(choice);
        result = true;
    }
    return result;
}

void Controller::StationKeeping()
{
    constexpr float k10 = 0.17453292f;
    constexpr float k15 = 0.2617994f;
    constexpr float k80 = 1.3962635f;
    constexpr float k100 = 1.7453294f;
    const cVector2 u = cmd.formationDir;
    const cVector2 toSlot = cmd.moveTarget - pos;
    const float brake = maxSpeed * maxSpeed / std::max(2.0f * Retardation(), 1e-3f);
    const float along = toSlot.Dot(u);
    // Positive when the station lies to port of the course.
    const float side = u.x * toSlot.y - u.y * toSlot.x;
    const float h = AngleSub(cmd.formationHeading, heading);
    const float absH = std::fabs(h);
    if (moveDirTimer < 0.0f)
        RequestMoveDir(cmd.followAhead ? 1 : 2);
    const bool astern = moveDir == 2;

    // Where the ship will be once it matches the leader's speed decides whether it is behind.
    const float f = cmd.formationSpeed / maxSpeed;
    const float lead = (f < -1.0f ? -0.9f : f > 1.0f ? 0.9f : f > 0.1f ? f - 0.1f : f < -0.1f ? f + 0.1f : 0.0f) *
                       1.1111112f * brake;
    const float s = std::max(length, 120.0f);
    const float a = 2.0f * lead + along;
    if (astern)
    {
        const float sp = followReversing ? s : -s;
        followBehind = sp + a > 0.0f ? absH < (followReversing ? k100 : k80) : absH > (followReversing ? k80 : k100);
    }
    else
    {
        const float sp = followReversing ? -s : s;
        followBehind = sp + a > 0.0f ? absH > (followReversing ? k80 : k100) : absH < (followReversing ? k100 : k80);
    }

    // The largest angle off the course for closing on the line: no more than the turn circle
    // can take back before the line is reached.
    const float w = width;
    const float e = std::fabs(side) - w / 3.0f;
    float m = 0.0f;
    if (e > 0.0f)
    {
        const float q = std::min(2.5f * w, 0.8f * e);
        const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
        const float t = type != nullptr ? type->GetTurnCircle() : 0.0f;
        if (e - q < t)
        {
            const float c = (t - (e - q)) / t;
            m = c > 1.0f ? 0.0f : c < -1.0f ? kNavPi : std::acos(c);
            m = std::min(m, k80);
        }
        else
            m = k80;
    }
    if (std::fabs(along) > 1.0f)
        m = std::min(m, std::atan(std::fabs(side) / std::fabs(along)) + k10);
    followAlongside = absH < (followAlongside ? k15 : k10) && std::fabs(side) < (followAlongside ? 3.0f : 2.0f) * w;

    float thrust = f;
    const float keep = cmd.followAhead ? along - cmd.followOffset : along + cmd.followOffset;
    const float tol = std::max(length / 3.0f, 50.0f);
    if (keep > tol)
        thrust += (keep - tol) / brake;
    else if (keep < -tol)
        thrust += (keep + tol) / brake;
    if (std::fabs(thrust) < 0.05f)
        thrust = 0.0f;
    else if (followAlongside)
        followBehind = cmd.followAhead ? thrust < 0.0f : thrust > 0.0f;

    targetDist = 1500.0f;
    const float base = astern ? AngleAdd(cmd.formationHeading, kNavPi) : AngleAdd(cmd.formationHeading, 0.0f);
    const bool sternFirst = astern != followReversing;
    const bool plus = sternFirst ? side >= 0.0f : side < 0.0f;
    const float turnIn = plus ? AngleAdd(base, m) : AngleSub(base, m);
    // Thrust that drives the bow forward: ahead, or astern while turning round to it.
    const bool bowFirst = astern == followReversing;
    if (followBehind != followReversing)
    {
        wantedHeading = base;
        if (astern)
            thrust = followReversing ? NavClamp(thrust, 0.5f, 1.0f) : -0.5f;
        else
            thrust = followReversing ? NavClamp(thrust, -0.5f, -0.25f) : 0.5f;
        if (absH < k15)
            followReversing = !followReversing;
    }
    else
    {
        wantedHeading = turnIn;
        const float c = std::cos(m);
        if (followAlongside)
        {
            if (bowFirst ? thrust < 0.0f : thrust > 0.0f)
                thrust = 0.0f;
        }
        else if (bowFirst)
        {
            thrust = std::max(thrust, 0.25f);
            thrust = side * h < 0.0f ? NavClamp(thrust, 0.5f, 1.0f) : NavClamp(thrust / c, 0.5f, 1.25f);
        }
        else
        {
            thrust = std::min(thrust, -0.25f);
            if (side * h <= 0.0f)
                thrust = NavClamp(thrust / c, -0.625f, -0.25f);
            else
                thrust = astern ? NavClamp(thrust, -0.625f, -0.25f) : NavClamp(thrust, -0.5f, -0.25f);
        }
    }
    cmd.followThrust = thrust;
}

// ---- land obstacles and hit detectors --------------------------------------------------

void Controller::LandObstacles::Disable()
{
    lines.Clear();
    depth = -1;
}

void Controller::LandObstacles::CollectCheckLines(const AreaParams& area)
{
    if (!enabled)
        return;
    auto inBox = [this](const cVector2& p) {
        return box.m_Min.x <= p.x && p.x < box.m_Max.x && box.m_Min.y <= p.y && p.y < box.m_Max.y;
    };
    const cVector2 half(area.halfX, area.halfZ);
    if (area.depth == depth && inBox(area.centre - half) && inBox(area.centre + half) &&
        inBox(area.centre + cVector2(half.x, -half.y)) && inBox(area.centre + cVector2(-half.x, half.y)))
        return;
    const float hx = std::max({0.5f * (box.m_Max.x - box.m_Min.x), 1.2f * area.halfX, 500.0f});
    const float hz = std::max({0.5f * (box.m_Max.y - box.m_Min.y), 1.2f * area.halfZ, 500.0f});
    box.m_Min = area.centre - cVector2(hx, hz);
    box.m_Max = area.centre + cVector2(hx, hz);
    depth = area.depth;
    lines.SetDepth(depth);
    lines.CollectLines(box);
}

bool Controller::LandObstacles::Detour(MAvoidZone::AvoidLine* hit, const cVector2& start, const cVector2& dir,
                                       float length, bool forward, bool silhouette, float& heading)
{
    cVector2 far;
    if (!lines.GetFarPoint(hit, start, length, forward, silhouette, far))
        return false;
    cVector2 cross;
    if (MAvoidZone::AvoidLine* second = lines.CheckLineHit(start, far - dir, cross))
        lines.GetFarPoint(second, start, length, !forward, true, far);
    heading = AvoidMath::Heading(far - start);
    return true;
}

bool Controller::LandObstacles::CheckDir(DirCheckParams& p)
{
    if (!enabled || p.length < 10.0f)
        return false;
    const float half = std::sqrt(std::max(p.leftWidth, p.rightWidth) * std::max(p.leftWidth, p.rightWidth) +
                                 p.length * p.length);
    CollectCheckLines({p.start, half, half, p.depth});
    if (!HasLines())
        return false;
    cVector2 dir = p.dir;
    cVector2 end = p.start + dir * p.length;
    cVector2 cross;
    bool result = false;
    if (MAvoidZone::AvoidLine* hit = lines.CheckLineHit(p.start, end, cross))
    {
        const float current = AvoidMath::Heading(dir);
        float headings[2] = {0.0f, 0.0f};
        bool counts[2] = {false, false};
        float costs[2] = {0.0f, 0.0f};
        const float limits[2] = {1.308997f, 0.7853982f};
        for (int attempt = 0; attempt < 2 && !counts[0] && !counts[1]; ++attempt)
            for (int way = 0; way < 2; ++way)
                if (Detour(hit, p.start, dir, p.length, way == 0, attempt == 0, headings[way]))
                {
                    costs[way] = std::fabs(AngleSub(headings[way], current));
                    counts[way] = costs[way] < limits[attempt];
                }
        if (counts[0] || counts[1])
        {
            const int way = counts[0] && counts[1] ? (costs[1] < costs[0] ? 1 : 0) : (counts[0] ? 0 : 1);
            p.heading = headings[way];
            result = true;
            dir = cVector2(std::sin(p.heading), std::cos(p.heading));
            end = p.start + dir * p.length;
            if (lines.CheckLineHit(p.start, end, cross) != nullptr)
                end = cross - dir;
        }
    }
    if (!(p.leftWidth >= 1.0f || p.rightWidth >= 1.0f))
        return result;
    const float seg = AvoidMath::Length(end - p.start);
    if (seg < 10.0f)
        return false;
    const cVector2 left(-dir.y, dir.x);
    float leftTurn = 0.0f, rightTurn = 0.0f;
    for (const MAvoidZone::AvoidLine* l = lines.GetLines(); l != nullptr; l = l->Walk())
    {
        cVector2 a = l->start, b = l->end;
        auto fwd = [&](const cVector2& x) { return (x - p.start).Dot(dir); };
        auto lat = [&](const cVector2& x) { return (x - p.start).Dot(left); };
        float fa = fwd(a), fb = fwd(b);
        if (std::max(fa, fb) <= 0.0f || std::min(fa, fb) >= seg || std::max(lat(a), lat(b)) <= -p.rightWidth ||
            std::min(lat(a), lat(b)) >= p.leftWidth)
            continue;
        if (fa < 0.0f)
            a = a + (b - a) * (-fa / (fb - fa));
        else if (fb < 0.0f)
            b = b + (a - b) * (-fb / (fa - fb));
        fa = fwd(a);
        fb = fwd(b);
        if (fa > seg)
            a = a + (b - a) * ((fa - seg) / (fa - fb));
        else if (fb > seg)
            b = b + (a - b) * ((fb - seg) / (fb - fa));
        fa = fwd(a);
        fb = fwd(b);
        const float la = lat(a), lb = lat(b);
        const float maxLat = std::max(la, lb), minLat = std::min(la, lb);
        if (maxLat <= 0.0f || maxLat < -minLat)
            leftTurn = std::max(leftTurn, (la + std::min(0.8f * fa, p.rightWidth)) / std::max(fa, 1.0f));
        else
            rightTurn = std::min(rightTurn, (lb - std::min(0.8f * fb, p.leftWidth)) / std::max(fb, 1.0f));
    }
    const float total = leftTurn + rightTurn;
    if (std::fabs(total) > 0.001f)
    {
        p.heading = AngleSub(AvoidMath::Heading(dir), std::atan(total));
        return true;
    }
    return result;
}

void Controller::HitDetector::CheckHit(Controller& c)
{
    const float extra = active ? kLastHitDistAddOn : 0.0f;
    active = false;
    hitShip = nullptr;
    const float h = forward ? c.heading : AngleAdd(c.heading, kNavPi);
    const cVector2 f = forward ? c.forwardDir : c.forwardDir * -1.0f;
    const cVector2 leftOfTravel(-f.y, f.x);
    const cVector2 rightOfTravel(f.y, -f.x);
    LandObstacles& record = c.land[0];
    const bool canHit = record.enabled && record.HasLines();
    bool landHit = false;
    if (radius < 0.0f)
    {
        const cVector2 s = c.pos + leftOfTravel * sideOffset;
        float len = extra + length;
        cVector2 cross;
        if (canHit && record.lines.CheckLineHit(s + f * nearOffset, s + f * len, cross) != nullptr)
        {
            len = AvoidMath::Length(cross - s);
            landHit = true;
        }
        // Ships nearer than the land; a ship already at the near point is hit outright.
        const cVector2 n = s + f * nearOffset;
        for (int i = 0; i < c.nearbyShipCount; ++i)
        {
            NearbyShip* e = c.nearbyShips[i];
            if (e->IsInsideEstimatedPos(n))
            {
                hitShip = e;
                break;
            }
            if (e->IsInsideRealPos(c.pos))
                continue;
            const float before = len;
            if (e->CheckLineHit(s, f, len))
            {
                if (len <= nearOffset)
                    len = before;
                else
                    hitShip = e;
            }
        }
    }
    else
    {
        const float arc = std::min(extra + length, 2.0f * radius);
        const bool toLeft = sideOffset >= 0.0f;
        const cVector2 side = toLeft ? leftOfTravel : rightOfTravel;
        const cVector2 centre = c.pos + side * (radius + std::fabs(sideOffset));
        const float h0 = toLeft ? AngleAdd(h, kNavPi / 2.0f) : AngleSub(h, kNavPi / 2.0f);
        float h1 = toLeft ? AngleSub(h0, arc / radius) : AngleAdd(h0, arc / radius);
        const float nearAngle = toLeft ? AngleSub(h0, nearOffset / radius) : AngleAdd(h0, nearOffset / radius);
        if (canHit && record.lines.CheckCircleArcHit(centre, radius, nearAngle, h1) != nullptr)
            landHit = true;
        const cVector2 n = c.pos + side * std::fabs(sideOffset) + f * nearOffset;
        for (int i = 0; i < c.nearbyShipCount; ++i)
        {
            NearbyShip* e = c.nearbyShips[i];
            if (!e->Live())
                continue;
            if (e->IsInsideEstimatedPos(n))
            {
                hitShip = e;
                break;
            }
            const float before = h1;
            if (e->CheckCircleArcHit(centre, radius, h0, h1))
            {
                if (std::fabs(AngleSub(h1, h0)) * radius <= nearOffset)
                    h1 = before;
                else
                    hitShip = e;
            }
        }
    }
    if (hitShip != nullptr)
    {
        active = true;
        const float life = 1.0f + ShipGlobals::Instance().ShipAvoidanceCollectTimer[1];
        hitShip->lifeTime = std::max(hitShip->lifeTime, life);
        bool right = false;
        avoidPos = hitShip->GetAvoidCorner(c.pos, h, hitShip->avoidSide, right);
        side = right ? 2 : 1;
        avoidHeading = AvoidMath::Heading(avoidPos - c.pos);
        const float d = AvoidMath::Length(avoidPos - c.pos);
        const float margin = NavClamp((d - 10.0f) * 0.0009973311f, 0.0f, 0.13962635f);
        avoidHeading = right ? AngleAdd(avoidHeading, margin) : AngleSub(avoidHeading, margin);
        return;
    }
    if (!landHit)
        return;
    active = true;
    LandObstacles::DirCheckParams check;
    check.start = c.pos;
    check.dir = cVector2(std::sin(h), std::cos(h));
    check.leftWidth = check.rightWidth = 5.0f;
    check.length = extra + length;
    check.depth = record.depth;
    if (record.CheckDir(check))
    {
        avoidHeading = check.heading;
        avoidPos = c.pos + cVector2(std::sin(check.heading), std::cos(check.heading)) * length;
    }
    else
    {
        avoidPos = c.pos + check.dir * length;
        avoidHeading = h;
    }
    const float d = AvoidMath::Length(avoidPos - c.pos);
    const float margin = NavClamp((d - 10.0f) * 0.0009973311f, 0.0f, 0.13962635f);
    avoidHeading = AngleSub(avoidHeading, margin);
}

void Controller::CollectNearbyLandObstacles(float)
{
    const MShipGameUnit* unit = ship != nullptr ? ship->GetShipGameUnit() : nullptr;
    const bool on = landAvoidance && (unit == nullptr || unit->mLandCollisionAvoidance);
    for (LandObstacles& record : land)
        if (record.enabled != on)
        {
            record.enabled = on;
            if (!on)
                record.Disable();
        }
    if (!on)
        return;
    const float half = std::max(3.0f * turnRadius, 300.0f);
    land[0].CollectCheckLines({pos, half, half, shipDepth});
}

void Controller::FillHitDetectors()
{
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    const float typeSpeed = type != nullptr ? type->MaxSpeed : 0.0f;
    const float v = std::max(ShipSpeed(), 0.1f * typeSpeed);
    // A type without a retardation brakes as if it had a small one rather than divide by 0.
    const float probe = (v + 3.0f) * (v + 3.0f) / std::max(Retardation(), 0.1f) * 0.55f + 0.6f * length;
    const int c = detectorCounter;
    const int group = c <= 1 ? 0 : 6;
    for (int k = c % 2; k < 6; k += 2)
    {
        detectors[group + k].length = probe;
        detectors[group + k].CheckHit(*this);
    }
    detectorCounter = (c + 1) % 4;
}

int Controller::ClampToMap(int depth) const
{
    const AIMap& map = AIMap::Instance();
    const int highest = map.GetHighestAvoidLayerDepth();
    return depth < highest ? highest : std::min(depth, map.GetDeepestAvoidLayerDepth());
}

void Controller::UpdateAvoidZoneDepths(float dt)
{
    if (ship == nullptr)
        return;
    AIMap& map = AIMap::Instance();
    shipDepth = ClampToMap(ship->GetAvoidZoneDepth());
    minDepth = 0;
    posDepthTimer -= dt;
    depthCheckTimer -= dt;
    targetDepthTimer -= dt;
    auto inside = [&map](int depth, const cVector2& p) {
        const MAvoidZoneLayer* layer = map.GetAvoidLayer(depth);
        return layer != nullptr && layer->IsInside(p) != nullptr;
    };
    auto draw = [](const float (&range)[2]) { return Orn::ThreadRandom::GetInRange(1, range[0], range[1]); };
    bool force = false;
    const float v = ShipSpeed();
    if (posDepthTimer <= 0.0f)
    {
        posDepthTimer = (posDepthTimer + draw(depthTimes.shipPos)) *
                        LinearLimit(0.1f, 2.0f, 0.6f, 1.0f, std::fabs(v) / std::max(ship->GetMaxSpeed(), 1e-3f));
        const cVector2 probe = v >= 0.0f ? pos + (bowPoint - pos) * LinearLimit(0.1f, 0.0f, 0.5f, 1.5f, v / maxSpeed)
                                         : pos + (sternPoint - pos) * LinearLimit(0.1f, 0.0f, 0.4f, 1.0f, -v / maxSpeed);
        if ((probe - lastProbe).LengthSq() > 1.0f)
        {
            lastProbe = probe;
            const int before = posDepth;
            posDepth = ClampToMap(posDepth);
            if (inside(posDepth, probe))
                for (;;)
                {
                    const int higher = map.GetHigherAvoidLayerDepth(posDepth);
                    if (higher >= posDepth)
                        break;
                    posDepth = higher;
                    if (!inside(posDepth, probe))
                        break;
                }
            else if (posDepth < shipDepth)
                for (;;)
                {
                    const int deeper = map.GetDeeperAvoidLayerDepth(posDepth);
                    if (deeper <= posDepth || inside(deeper, probe))
                        break;
                    posDepth = deeper;
                }
            force = posDepth != before;
        }
    }
    else if (targetDepthTimer <= 0.0f)
    {
        if (cmd.wayMode == 2 || cmd.wayMode == 3)
        {
            targetDepthTimer = draw(depthTimes.movePos);
            if ((cmd.moveTarget - lastTargetProbe).LengthSq() > 1.0f)
            {
                lastTargetProbe = cmd.moveTarget;
                int t = shipDepth;
                while (inside(t, cmd.moveTarget))
                {
                    const int higher = map.GetHigherAvoidLayerDepth(t);
                    if (higher >= t)
                        break;
                    t = higher;
                }
                t = std::max(t, minDepth);
                force = t != targetDepth;
                targetDepth = t;
            }
        }
        else
        {
            targetDepth = posDepth;
            lastTargetProbe = cVector2(1e10f, 1e10f);
        }
    }
    if (!(depthCheckTimer < 0.0f || force))
        return;
    depthCheckTimer = draw(depthTimes.travel);
    pushOut = false;
    pathDepth = shipDepth;
    if (targetDepth < pathDepth)
    {
        if ((pos - cmd.moveTarget).LengthSq() < nearRange * nearRange)
            pathDepth = targetDepth;
        else
            while (targetDepth < pathDepth)
            {
                const MAvoidZoneLayer* layer = map.GetAvoidLayer(pathDepth);
                const cVector2 out = layer != nullptr ? layer->GetOutsidePos(cmd.moveTarget, 3.0f, true) : cmd.moveTarget;
                if ((out - pos).LengthSq() >= nearRange * nearRange)
                    break;
                const int higher = map.GetHigherAvoidLayerDepth(pathDepth);
                if (higher >= pathDepth)
                    break;
                pathDepth = higher;
            }
    }
    if (posDepth < pathDepth)
    {
        for (int d = posDepth; d < pathDepth;)
        {
            const int deeper = map.GetDeeperAvoidLayerDepth(d);
            if (deeper <= d)
                break;
            const MAvoidZoneLayer* layer = map.GetAvoidLayer(deeper);
            if (layer != nullptr && layer->IsInside(pos) != nullptr)
            {
                pushOut = true;
                const cVector2 out = layer->GetOutsidePos(pos, 3.0f, true);
                const float dist = AvoidMath::Length(out - pos);
                pushDist = dist < 1.0f ? 1.0f : dist;
                pushDir = dist < 1.0f ? cVector2(0.0f, 0.0f) : (out - pos) * (1.0f / dist);
                pushDist = deeper < pathDepth ? turnRadius : std::min(pushDist, turnRadius);
                break;
            }
            posDepth = d = deeper;
        }
        const MAvoidZoneLayer* own = map.GetAvoidLayer(shipDepth);
        const int g = own != nullptr ? own->GetDepth() : shipDepth;
        const int floor = g >= shipDepth ? g : map.GetDeeperAvoidLayerDepth(g);
        pathDepth = std::min(posDepth, floor);
    }
}

void Controller::NextDirCorrigation(float)
{
    const float v = ShipSpeed();
    if (std::fabs(v) <= 1.0f)
        return;
    const float w0 = wantedHeading;
    const float hdg = heading + (moveDir == 2 ? kNavPi : 0.0f);
    const bool against = (v >= 0.0f && moveDir == 2) || (v < 0.0f && moveDir == 1);
    if (pushOut)
        PushOutCorrection(hdg, against);
    // Torpedo escape wins whenever nothing holds the course.
    const MShipGameUnit* unit = ship != nullptr ? ship->GetShipGameUnit() : nullptr;
    if (ship != nullptr && !ship->IsA(ET_TORPEDOBOAT) && ship->ValidateWorld().GetRow(3).y >= -15.0f &&
        torpedoAvoidance && (unit == nullptr || unit->mTorpedoAvoidance) && holdTimer < 0.0f &&
        evasionVector.LengthSq() > 0.0001f)
        wantedHeading = AvoidMath::Heading(evasionVector) + (moveDir == 2 ? kNavPi : 0.0f);
    if (nearbyShipCount > 0)
        SeparationCorrection(v, w0, hdg, against);
}

void Controller::PushOutCorrection(float hdg, bool against)
{
    const float a = std::fabs(AngleSub(hdg, wantedHeading));
    float c = std::min(1.0f - (a - 0.7853982f) * 1.6370221f, 1.0f);
    if (!(c > 0.0f))
        return;
    holdTimer = std::max(holdTimer, 3.0f);
    const float e = (pathLength / std::max(length, 100.0f) - 3.0f) * 0.5f;
    if (e < 0.0f)
        c = 0.0f;
    else if (e <= 1.0f)
        c *= e;
    const float reach = turnRadius > 0.0f ? NavClamp(pushDist / turnRadius * 0.85f + 0.15f, 0.15f, 1.0f) : 0.15f;
    const float g = c * reach;
    if (!(g > 0.0f))
        return;
    float d = NavClamp(AngleSub(AvoidMath::Heading(pushDir), wantedHeading), -0.5235988f * g, 0.5235988f * g);
    if (against)
        d = -d;
    wantedHeading = AngleAdd(wantedHeading, d);
}

void Controller::SeparationCorrection(float v, float w0, float hdg, bool against)
{
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    const float typeSpeed = type != nullptr ? type->MaxSpeed : 0.0f;
    const float r = typeSpeed > 0.0f ? NavClamp(v / typeSpeed, -0.5f, 0.5f) : 0.0f;
    const cVector2 probe = pos + (bowPoint - pos) * r;
    cVector2 sum(0.0f, 0.0f);
    for (int i = 0; i < nearbyShipCount; ++i)
    {
        const NearbyShip& e = *nearbyShips[i];
        const MShip* other = e.Get();
        if (other == nullptr || other->mKilled || other->mDeadMeat || e.lifeTime <= 0.0f)
            continue;
        const cVector2 d = probe - e.realPos;
        const float q = (length + other->HullLength) * 0.6666667f;
        const float sq = d.LengthSq();
        if (!(sq > 1.0f && sq < q * q))
            continue;
        const float dist = std::sqrt(sq);
        // Full strength within 0.4 of the reach, none at its edge.
        const float strength = NavClamp(100.0f - (dist / q - 0.4f) * 166.66666f, 0.0f, 100.0f);
        sum += d * (strength / dist);
    }
    if (!(sum.LengthSq() > 1.0f))
        return;
    float a = AngleSub(AvoidMath::Heading(sum), hdg);
    if (a > kNavPi / 2.0f)
        a = kNavPi - a;
    else if (a < -kNavPi / 2.0f)
        a = -kNavPi - a;
    a = NavClamp(a / 7.0f, -1.8f * maxRotAngle, 1.8f * maxRotAngle);
    if (against)
        a = -a;
    if (cornerSide == 1 && a > 0.0f)
        a = std::min(a, std::max(AngleSub(w0, wantedHeading), 0.0f));
    else if (cornerSide == 2 && a < 0.0f)
        a = std::max(a, std::min(AngleSub(w0, wantedHeading), 0.0f));
    wantedHeading = wantedHeading + a;
}

void Controller::CheckWayIsClear(float dt)
{
    nearbyTurnLimit = -1.0f;
    SetNearbyShipsAvoidSides(dt);
    CalcNearbyShipsTurnModifier();
    SetWayState(dt);
}

void Controller::SetWayState(float dt)
{
    wayCheckTimer -= dt;
    if (wayCheckTimer > 0.0f)
        return;
    wayCheckTimer = depthTimes.wayClearCheck;
    wayState = 0;
    obstacleDist = 10000.0f;
    const float hdg = heading + (moveDir == 2 ? kNavPi : 0.0f);
    float e = AngleSub(wantedHeading, hdg);
    if (std::fabs(e) < 0.03490659f)
        return;
    const MShipGameUnit* landUnit = ship != nullptr ? ship->GetShipGameUnit() : nullptr;
    if (nearbyShipCount > 0 || land[0].HasLines())
    {
        // The arc on the tightest turning circle from the bow round to the wanted heading;
        // astern the circles change sides.
        const bool astern = moveDir == 2;
        const bool subForm = astern ? e >= 0.0f : e > 0.0f;
        const cVector2 centre = astern ? (e >= 0.0f ? leftCircleCentre : rightCircleCentre)
                                       : (e > 0.0f ? rightCircleCentre : leftCircleCentre);
        float start, end;
        bool empty;
        if (subForm)
        {
            start = AngleSub(hdg, kNavPi / 2.0f - bowArcAngle);
            end = AngleSub(wantedHeading, kNavPi / 2.0f);
            empty = !(AngleSub(end, start) > 0.0f);
        }
        else
        {
            start = AngleAdd(hdg, kNavPi / 2.0f - bowArcAngle);
            end = AngleAdd(wantedHeading, kNavPi / 2.0f);
            empty = AngleSub(end, start) >= 0.0f;
        }
        const cVector2 travelDir = astern ? forwardDir * -1.0f : forwardDir;
        const cVector2 wantedDir(std::sin(wantedHeading), std::cos(wantedHeading));
        bool landBlocks = false;
        if (!empty && landAvoidance && (landUnit == nullptr || landUnit->mLandCollisionAvoidance) && land[0].HasLines())
        {
            float cut = end;
            if (land[0].enabled && land[0].lines.CheckCircleArcHit(centre, turnRadius90, start, cut) != nullptr)
            {
                obstacleDist = 0.0f;
                landBlocks = true;
            }
            else
                obstacleDist = land[0].lines.GetCircleArcDist(centre, turnRadius90, travelDir, wantedDir);
        }
        const NearbyShip* blocker = nullptr;
        if (!empty && nearbyShipCount > 0)
        {
            for (int i = 0; i < nearbyShipCount; ++i)
            {
                const NearbyShip& n = *nearbyShips[i];
                float cut = end;
                if (n.Live() && PartyAvoided(n.Get()) && n.CheckCircleArcHit(centre, turnRadius90, start, cut))
                    blocker = &n;
            }
            if (blocker == nullptr && !landBlocks)
                for (int i = 0; i < nearbyShipCount; ++i)
                {
                    const NearbyShip& n = *nearbyShips[i];
                    if ((n.GetClosestPosToDir(travelDir) - centre).Dot(travelDir) <= 0.0f ||
                        (n.GetClosestPosToDir(-wantedDir) - centre).Dot(-wantedDir) <= 0.0f)
                        continue;
                    const float d = AvoidMath::Length(n.GetClosestPosToPos(centre) - centre);
                    if (d > turnRadius90)
                        obstacleDist = std::min(obstacleDist, d - turnRadius90);
                }
        }
        if (blocker != nullptr)
        {
            const ShipPhysics* physics = blocker->Get()->GetPhysics();
            const float speed = physics != nullptr ? physics->GetSpd() : 0.0f;
            obstacleDist = 0.0f;
            wayState = std::fabs(speed) > 2.0f ? 2 : 3;
        }
        else if (landBlocks)
            wayState = 3;
        if (wayState != 0)
        {
            holdTimer = std::max(holdTimer, 3.0f);
            return;
        }
    }
    const bool gearAgainst = (!forwardGear && moveDir == 1) || (forwardGear && moveDir == 2);
    const MShipGameUnit* unit = ship != nullptr ? ship->GetShipGameUnit() : nullptr;
    if (unit != nullptr && unit->GetCurrentCommand() == &Command_MoveOnPath && ship != nullptr)
    {
        const float radius = ship->GetTurnRadius(1.0f);
        const float k = radius > 0.0f ? 1.0f - (pathLength / radius - 1.0f) : 1.0f;
        if (k < 0.0f)
            e = 0.0f;
        else if (k <= 1.0f)
            e *= k;
    }
    if (std::fabs(e) > depthTimes.turnDirDiff[gearAgainst ? 0 : 1])
        wayState = 1;
}

float Controller::GetPathFinderDir(const cVector2& from, bool& hasStarboardCorner, bool& hasPortCorner)
{
    PathFinder& path = ActivePathFinder();
    if (path.GetState() == PathFinder::EMPTY)
    {
        MShipGameUnit* unit = ship != nullptr ? ship->GetShipGameUnit() : nullptr;
        if (unit == nullptr)
            return 0.0f;
        const Orn::cVector3 t = unit->GetCurrentTarget().Where();
        const cVector2 d = cVector2(t.x, t.z) - from;
        return d.LengthSq() > 0.1f ? AngleSub(AvoidMath::Heading(d), 0.0f) : 0.0f;
    }
    hasStarboardCorner = hasPortCorner = false;
    // The chosen chain is finite, but a corner is never visited twice however it is linked.
    size_t guard = path.GetArenaSize() + 1;
    for (PathPosition* n = path.GetRoot(); n != nullptr && n != path.GetEnd() && guard-- > 0; n = n->Chosen())
    {
        if (n->side > 0)
            hasStarboardCorner = true;
        else if (n->side < 0)
            hasPortCorner = true;
    }
    PathFinder::MovePosStruct s;
    s.pos = from;
    path.GetTargetMovePos(s);
    const cVector2 d = s.steerPoint - from;
    return d.LengthSq() < 0.1f ? 0.0f : AngleSub(AvoidMath::Heading(d), 0.0f);
}

float Controller::CalcSteer(float e) const
{
    const MShipClass* type = ship != nullptr ? ship->GetShipClass() : nullptr;
    const float ratio = type != nullptr ? type->MaxRotAngleChangeRatio : 0.0f;
    const float steering = type != nullptr && ratio != 0.0f ? 0.5f * type->MaxRotAngle / ratio : 0.0f;
    float s = steering > 0.0f ? NavClamp(-e / (1.2f * steering), -1.0f, 1.0f) : (e > 0.0f ? -1.0f : e < 0.0f ? 1.0f : 0.0f);
    if (moveDir == 2)
        s = -s;
    const float v = ShipSpeed();
    if (std::fabs(v) < 0.4f)
        return 0.0f;
    s *= std::min(std::fabs(v) - 0.4f, 1.0f);
    if ((moveDir == 2 && v > 0.0f) || (moveDir == 1 && v < 0.0f))
        s = -s;
    return s;
}

float Controller::CalcAutoThrust(float a, float w, float c) const
{
    const AutoThrustParams& t = autoThrustParams;
    const float k = t.hdgDiffDangerMul;
    const float m = NavClamp((k - 1.0f) * w + 1.0f, std::min(k, 1.0f), std::max(k, 1.0f));
    const float h = std::fabs(m * a);
    auto fraction = [h](float lo, float hi) { return lo == hi ? 0.0f : NavClamp((h - lo) / (hi - lo), 0.0f, 1.0f); };
    const float f1 = fraction(t.hdgDiffValueMinSlow, t.hdgDiffValueMaxSlow);
    const float f2 = fraction(t.hdgDiffValueMinFast, t.hdgDiffValueMaxFast);
    const float lower = NavClamp(c + f1 * (t.thrustMinSlow - c), std::min(c, t.thrustMinSlow), std::max(c, t.thrustMinSlow));
    const float upper = NavClamp(c + f2 * (t.thrustMinFast - c), std::min(c, t.thrustMinFast), std::max(c, t.thrustMinFast));
    const float s = ship != nullptr ? std::fabs(ship->GetControlManager().Thrust) : 0.0f;
    float result = s < lower ? lower : std::min(upper, s);
    if (!forwardGear)
        result = std::max(-result, -0.625f);
    return result;
}

void Controller::Apply(float dt)
{
    if (backOffTimer >= 0.0f)
    {
        holdTimer = std::max(holdTimer, 3.0f);
        backOffTimer -= dt;
        if (backOffTimer < 0.0f)
        {
            backOffTimer = -1.0f;
            blockedTime = 0.0f;
        }
    }
    if (manualHelm || ship == nullptr)
        return;
    const MShip::MShipControlManager& control = ship->GetControlManager();
    const float currentThrust = control.Thrust;
    const float currentSteer = control.ToTurn;
    const float v = ShipSpeed();
    const bool aheadOk = v > -0.4f;
    const bool slow = v < 0.4f;
    const float hdg = heading + (moveDir == 2 ? kNavPi : 0.0f);
    const float e = AngleSub(wantedHeading, hdg);
    const bool speedFits = moveDir == 0 || (moveDir == 1 ? aheadOk : slow);
    const bool gearFits = moveDir == 0 || (moveDir == 1 ? forwardGear : !forwardGear);
    const bool speedFitsGear = moveDir == 0 || (forwardGear ? aheadOk : slow);
    const bool gearAgainstFollow =
        moveDir == 1 ? followAstern != forwardGear : moveDir == 2 ? followAstern == forwardGear : false;

    if (moveDir == 0)
        cmd.thrustCmd = 0.0f;
    else if (cmd.autoThrust)
    {
        cmd.thrustCmd = CalcAutoThrust(e, 0.0f, std::max(thrustLimit, 1.0f));
        if (gearAgainstFollow)
            cmd.thrustCmd = forwardGear ? std::min(cmd.thrustCmd, thrustLimit) : std::max(cmd.thrustCmd, -thrustLimit);
    }
    limiter.Limit(cmd.thrustCmd, -1.5f, 1.5f);
    // Thrust is also kept within the limit the path end and the formation set.
    cmd.thrustCmd = NavClamp(cmd.thrustCmd, -thrustLimit, thrustLimit);

    const bool reverseGroup = !aheadOk || (slow && !forwardGear);
    if (cmd.wayMode != 0)
    {
        cmd.steerCmd = CalcSteer(e);
        if (speedFits && gearFits && nearbyTurnLimit < 0.0f)
            cmd.steerCmd = NavClamp(cmd.steerCmd, -steerLimit, steerLimit);
    }
    // Detector headings are measured against the way the ship really moves.
    const float travel = speedFits ? hdg : AngleAdd(hdg, kNavPi);
    const HitDetector* group = &detectors[reverseGroup ? 6 : 0];
    int b = cmd.steerCmd > 0.65f ? 0 : cmd.steerCmd > 0.25f ? 1 : cmd.steerCmd > -0.25f ? 2 : cmd.steerCmd > -0.65f ? 3 : 4;
    if (!aheadOk)
        b = 4 - b;
    if (group[b].active || group[b + 1].active)
    {
        holdTimer = std::max(holdTimer, 3.0f);
        const int chosen = b >= 3 ? (group[b + 1].active ? b + 1 : b) : (!group[b].active ? b + 1 : b);
        const float away = AngleSub(group[chosen].avoidHeading, travel);
        cmd.steerCmd = CalcSteer(away);
        if (moveDir == 0)
        {
            if (v >= 0.4f)
                cmd.thrustCmd = NavClamp(cmd.thrustCmd, -1.0f, 0.0f);
            else if (v <= -0.4f)
                cmd.thrustCmd = NavClamp(cmd.thrustCmd, 0.0f, 1.0f);
        }
        else
        {
            // A ship met against the side agreed on, or a player's ship bearing down on
            // the own side of it: back off for a second.
            const HitDetector& d = group[chosen];
            const NearbyShip* hit = d.hitShip;
            if (speedFits && gearFits && hit != nullptr && hit->Live() &&
                (d.side != hit->avoidSide ||
                 (hit->Get()->IsPlayerControlled() && hit->GetAvoidDirSpd(pos, d.side) > 0.75f * maxSpeed)))
            {
                backOffTimer = 1.0f;
                const ShipPhysics* physics = hit->Get()->GetPhysics();
                const float hs = physics != nullptr ? std::fabs(physics->GetSpd()) : 0.0f;
                if (hs < 2.0f)
                    blockedTime += 2.0f - hs;
            }
            if (backOffTimer <= 0.0f)
            {
                const float t = CalcAutoThrust(away, 1.0f, 1.0f);
                cmd.thrustCmd = t;
                if (t < 0.0f)
                    limiter.Limit(cmd.thrustCmd, t, 0.5f);
                else
                    limiter.Limit(cmd.thrustCmd, -0.5f, t);
            }
            else
                limiter.Limit(cmd.thrustCmd, -1.0f, 0.0f);
        }
    }

    if (moveDir != 0 && (backOffTimer < 0.0f || blockedTime > 10.0f))
    {
        bool shift = false;
        const bool fullyBlocked = group[1].active && group[2].active && group[3].active && group[4].active;
        if (fullyBlocked)
        {
            if (reverseGroup)
            {
                cmd.thrustCmd = std::max(cmd.thrustCmd, 0.0f);
                shift = !forwardGear && aheadOk;
            }
            else
            {
                cmd.thrustCmd = std::min(cmd.thrustCmd, 0.0f);
                shift = forwardGear && slow;
            }
        }
        if (gearFits)
        {
            if (!speedFits || blockedTime < 10.0f)
            {
                if (speedFitsGear)
                {
                    if (wayState == 0)
                    {
                        if (!shift)
                            lastGearShift = 0;
                    }
                    else if (lastGearShift == 0 && (wayState == 1 || wayState == 3 || blockedTime > 10.0f))
                        shift = true;
                }
            }
            else
                shift = shift || (aheadOk && slow);
        }
        else if (!followAstern && wayState == 0 && cmd.autoThrust)
        {
            const HitDetector* engaged = &detectors[forwardGear ? 6 : 0];
            bool allBlocked = true;
            for (int i = 0; i < 6; ++i)
                allBlocked = allBlocked && engaged[i].active;
            shift = shift || !allBlocked;
        }
        if (shift)
        {
            if (!forwardGear)
            {
                cmd.thrustCmd = std::max(cmd.thrustCmd, 0.0f);
                if (aheadOk)
                {
                    lastGearShift = 2;
                    if (gearTimer < 0.0f)
                    {
                        forwardGear = true;
                        wayCheckTimer = -1.0f;
                        blockedTime = 0.0f;
                        gearTimer = 1.0f;
                    }
                }
            }
            else
            {
                cmd.thrustCmd = std::min(cmd.thrustCmd, 0.0f);
                if (slow)
                {
                    lastGearShift = 1;
                    if (gearTimer < 0.0f)
                    {
                        forwardGear = false;
                        wayCheckTimer = -1.0f;
                        blockedTime = 0.0f;
                        gearTimer = 1.0f;
                    }
                }
            }
        }
    }
    if (std::fabs(cmd.thrustCmd) < 0.05f && std::fabs(v) < 1.0f)
        cmd.steerCmd = 0.0f;
    const float step = 1.5f * dt;
    ship->SetThrustControl(NavStepToward(currentThrust, cmd.thrustCmd, step));
    ship->SetSteerControl(NavStepToward(currentSteer, cmd.steerCmd, step));
}

} // namespace NavigatorBot
