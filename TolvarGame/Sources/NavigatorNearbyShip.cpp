#include "NavigatorNearbyShip.h"

#include "AvoidZoneMath.h"
#include "GameHelpers.h"
#include "MShipClass.h"
#include "MShipGameUnit.h"
#include "MShipMsgs.h"
#include "MShipNavigatorBot.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "geom2d.h"
#include "mship.h"

#include <algorithm>
#include <cmath>

using Orn::cVector2;

namespace NavigatorBot
{

namespace
{

constexpr float kNearbyPi = 3.14159265f;
constexpr float kFiveDegrees = 0.08726647f;


cVector2 NearbyPlaneVel(const MShip* s)
{
    const Orn::cVector3 v = s->GetVelocity();
    return cVector2(v.x, v.z);
}

cVector2 HeadingDir(float h)
{
    return cVector2(std::sin(h), std::cos(h));
}

cVector2 RightOf(const cVector2& u)
{
    return cVector2(u.y, -u.x);
}

cVector2 LeftOf(const cVector2& u)
{
    return cVector2(-u.y, u.x);
}

void SendAvoidSideMsg(MShip& own, MShip& other, int side)
{
    MShip::MNearbyShipAvoidMsg msg;
    msg.mOtherId = other.mId;
    msg.mSide = side;
    own.DoCmd(msg, 2);
}

} // namespace

void (*Controller::sSendAvoidSide)(MShip& own, MShip& other, int side) = &SendAvoidSideMsg;

bool HullHeights(const MShip& ship, float& top, float& bottom)
{
    const MShipClass* type = ship.GetShipClass();
    if (type == nullptr || !(type->m_Height > 0.0f))
        return false;
    const float y = ship.ValidateWorld().GetRow(3).y;
    top = y + type->m_Height;
    bottom = y - std::max(type->GetDraught(), 0.0f);
    return true;
}

// ---- NearbyShip -------------------------------------------------------------------------

Controller::NearbyShip::NearbyShip(MShip* ship, Controller* c, float life)
    : MEntityPtr<MShip>(ship)
    , controller(c)
    , lifeTime(ship != nullptr ? life : -1.0f)
{
}

bool Controller::NearbyShip::Live() const
{
    const MShip* s = Get();
    return s != nullptr && !s->mKilled;
}

void Controller::NearbyShip::CopyReal()
{
    estPos = realPos;
    estDir = realDir;
    estSideDir = realSideDir;
    estHalfLength = realHalfLength;
    estHalfWidth = realHalfWidth;
}

void Controller::NearbyShip::InitPos()
{
    if (!Live())
        return;
    const MShip* s = Get();
    const ShipGlobals& g = ShipGlobals::Instance();
    const float h = s->GetHeading();
    const float v = ShipForwardSpeed(s);
    heading = h;
    realDir = HeadingDir(h);
    realSideDir = RightOf(realDir);
    // Ahead the shift is capped at a quarter length; astern it is not.
    const float a = std::min(0.25f * s->HullLength, v * g.NearbyShip_PosSpeedCorrig);
    realPos = FlatPos(s) + realDir * a;
    realHalfLength = 0.55f * s->HullLength + std::fabs(a);
    realHalfWidth = 0.6f * s->HullWidth;
}

void Controller::NearbyShip::CalcEstimatedPos(const cVector2& P, const cVector2& v, float r, float, float ownTop,
                                             float ownBottom, bool avoided)
{
    if (!Live())
    {
        invalid = notAvoided = true;
        return;
    }
    const MShip* s = Get();
    const ShipGlobals& g = ShipGlobals::Instance();
    float top, bottom;
    if (HullHeights(*s, top, bottom))
    {
        otherTop = top;
        otherBottom = bottom;
    }
    notAvoided = !avoided;
    if (ownTop < otherBottom || otherTop < ownBottom)
    {
        // The hulls pass above and below each other (a submerged boat, or no hull height).
        invalid = true;
        estPos = realPos;
        estHalfLength = estHalfWidth = 1.0f;
        otherTop = otherBottom = -1000.0f;
        return;
    }
    invalid = false;
    const float gap = AvoidMath::Length(realPos - P) - realHalfLength - r;
    if (gap <= r * g.NearbyShip_ArriveDistMin)
    {
        CopyReal();
        return;
    }
    const cVector2 n = AvoidMath::Unit(realPos - P);
    const cVector2 w = NearbyPlaneVel(s);
    const float closing = std::max((v - w).Dot(n) + g.NearbyShip_GoAwaySpdAdd, 1.0f);
    const float tMin = std::max(r * g.NearbyShip_ArriveDistMin / closing, g.NearbyShip_ArriveTimeMin);
    float t = gap / closing - tMin;
    const float rest = gap - tMin * closing;
    if (t <= 0.0f || rest <= 0.0f)
    {
        CopyReal();
        return;
    }
    const float speed = ShipForwardSpeed(s);
    float adv = t * speed * g.NearbyShip_EstPos_ShipSpdMul;
    if (std::fabs(adv) <= 1.0f)
    {
        CopyReal();
        return;
    }
    const float rate = std::min(std::max(0.05f * s->GetMaxSpeed(), std::fabs(speed)) /
                                    std::max(realHalfLength, 1e-3f) * g.NearbyShip_EstPos_SizeDecMul,
                                g.NearbyShip_EstPos_SizeDecMin);
    const float k = 1.0f - rate * t;
    if (!(k > 0.0f))
    {
        invalid = true;
        CopyReal();
        return;
    }
    estHalfLength = realHalfLength * k;
    estHalfWidth = std::min(6.0f * k, 1.0f) * realHalfWidth;
    float lim = std::min(rest * g.NearbyShip_EstPos_DistLimitMul,
                         std::max(s->HullLength, g.NearbyShip_EstPos_MinShipLength) *
                             g.NearbyShip_EstPos_ShipLengthLimitMul);
    const float ownSpeed = AvoidMath::Length(v);
    if (closing < ownSpeed)
        lim *= (ownSpeed / closing + 1.0f) * 0.5f;
    if (lim < std::fabs(adv))
    {
        t *= lim / std::fabs(adv);
        adv = adv > 0.0f ? lim : -lim;
    }
    if (std::fabs(adv) <= 0.1f)
    {
        CopyReal();
        return;
    }
    const float turn = std::clamp(-s->CalcRelRotSpeed() * t, -kNearbyPi / 2.0f, kNearbyPi / 2.0f);
    if (std::fabs(turn) < 0.05235988f)
    {
        estPos = realPos + realDir * adv;
        estDir = realDir;
        estSideDir = realSideDir;
        return;
    }
    const float h = AngleAdd(heading, turn);
    estDir = HeadingDir(h);
    estSideDir = RightOf(estDir);
    const float rho = std::fabs(adv / turn);
    // Along an arc of length adv: the centre of the turn lies abeam on the turning side.
    if (adv * turn > 0.0f)
        estPos = realPos + realSideDir * rho - estSideDir * rho;
    else
        estPos = realPos - realSideDir * rho + estSideDir * rho;
}

bool Controller::NearbyShip::IsInsideRealPos(const cVector2& p) const
{
    if (invalid)
        return false;
    const cVector2 d = p - realPos;
    return std::fabs(d.Dot(realDir)) <= realHalfLength && std::fabs(d.Dot(realSideDir)) <= realHalfWidth;
}

bool Controller::NearbyShip::IsInsideEstimatedPos(const cVector2& p) const
{
    if (invalid || notAvoided)
        return false;
    // The predicted extents about the predicted centre, along the present axes.
    const cVector2 d = p - estPos;
    return std::fabs(d.Dot(realDir)) <= estHalfLength && std::fabs(d.Dot(realSideDir)) <= estHalfWidth;
}

void Controller::NearbyShip::Corners(cVector2 out[4]) const
{
    if (invalid)
    {
        out[0] = out[1] = out[2] = out[3] = estPos;
        return;
    }
    const cVector2 l = estDir * estHalfLength;
    const cVector2 w = estSideDir * estHalfWidth;
    out[0] = estPos + l + w;
    out[1] = estPos + l - w;
    out[2] = estPos - l - w;
    out[3] = estPos - l + w;
}

cVector2 Controller::NearbyShip::GetClosestPosToDir(const cVector2& dir) const
{
    if (invalid)
        return estPos;
    const float l = dir.Dot(estDir) >= 0.0f ? estHalfLength : -estHalfLength;
    const float w = dir.Dot(estSideDir) >= 0.0f ? estHalfWidth : -estHalfWidth;
    return estPos + estDir * l + estSideDir * w;
}

cVector2 Controller::NearbyShip::GetClosestPosToPos(const cVector2& p) const
{
    if (invalid)
        return estPos;
    const cVector2 d = p - estPos;
    const float l = std::clamp(d.Dot(estDir), -estHalfLength, estHalfLength);
    const float w = std::clamp(d.Dot(estSideDir), -estHalfWidth, estHalfWidth);
    return estPos + estDir * l + estSideDir * w;
}

bool Controller::NearbyShip::CheckSideLineHit(const cVector2& a, const cVector2& b, const cVector2& s,
                                             const cVector2& d, float& dist) const
{
    if (invalid || notAvoided)
        return false;
    const cVector2 e(d.y, -d.x);
    const float aa = (a - s).Dot(d), ab = (b - s).Dot(d);
    if (aa <= 0.0f && ab < 0.0f)
        return false;
    if (aa >= dist && ab >= dist)
        return false;
    const float sa = (a - s).Dot(e), sb = (b - s).Dot(e);
    if (sa * sb >= 0.0f)
        return false;
    const float f = std::fabs(sa) / (std::fabs(sa) + std::fabs(sb));
    const float hit = (a + (b - a) * f - s).Dot(d);
    if (hit > 0.0f && hit < dist)
    {
        dist = hit;
        return true;
    }
    return false;
}

bool Controller::NearbyShip::CheckLineHit(const cVector2& s, const cVector2& d, float& dist) const
{
    if (!Live() || invalid)
        return false;
    const cVector2 e(d.y, -d.x);
    if ((GetClosestPosToDir(d) - s).Dot(d) <= 0.0f || (GetClosestPosToDir(-d) - s).Dot(d) >= dist)
        return false;
    if ((GetClosestPosToDir(e) - s).Dot(e) <= 0.0f || (GetClosestPosToDir(-e) - s).Dot(-e) <= 0.0f)
        return false;
    cVector2 k[4];
    Corners(k);
    bool hit = false;
    for (int i = 0; i < 4; ++i)
        hit = CheckSideLineHit(k[i], k[(i + 1) % 4], s, d, dist) || hit;
    return hit;
}

bool Controller::NearbyShip::CheckCircleArcHit(const cVector2& c, float radius, float h0, float& h1) const
{
    if (invalid || notAvoided)
        return false;
    if ((GetClosestPosToPos(c) - c).LengthSq() > radius * radius)
        return false;
    cVector2 k[4];
    Corners(k);
    bool allInside = true;
    for (const cVector2& q : k)
        allInside = allInside && (q - c).LengthSq() < radius * radius;
    if (allInside)
        return false;
    bool hit = false;
    for (int i = 0; i < 4; ++i)
    {
        cVector2 cross[2];
        const int count = MGeom2::CircleSegmentCross(c, radius, k[i], k[(i + 1) % 4], cross);
        if (count <= 0)
            continue;
        const float ext = AngleSub(h1, h0);
        for (int j = 0; j < count; ++j)
        {
            const float rel = AngleSub(AvoidMath::Heading(cross[j] - c), h0);
            if (ext > 0.0f ? (rel > 0.0f && rel < ext) : (rel > ext && rel < 0.0f))
            {
                h1 = AngleAdd(h0, rel);
                hit = true;
            }
        }
    }
    return hit;
}

cVector2 Controller::NearbyShip::GetAvoidCorner(const cVector2& p, float h, int side, bool& right) const
{
    if (invalid)
        return estPos;
    cVector2 k[4];
    Corners(k);
    float maxRel = -kNearbyPi, minRel = kNearbyPi;
    int maxI = 0, minI = 0;
    for (int i = 0; i < 4; ++i)
    {
        const float rel = AngleSub(AvoidMath::Heading(k[i] - p), h);
        if (rel > maxRel)
        {
            maxRel = rel;
            maxI = i;
        }
        if (rel < minRel)
        {
            minRel = rel;
            minI = i;
        }
    }
    float u = std::fabs(maxRel), m = std::fabs(minRel);
    if (side == AS_LEFT)
        u += 0.43633235f;
    else if (side == AS_RIGHT)
        m += 0.43633235f;
    if (m < u)
    {
        right = false;
        return k[minI];
    }
    right = true;
    return k[maxI];
}

cVector2 Controller::NearbyShip::GetAvoidCornerPos(const cVector2& p, int) const
{
    cVector2 k[4];
    Corners(k);
    const cVector2& FR = k[0];
    const cVector2& FL = k[1];
    const cVector2& RL = k[2];
    const cVector2& RR = k[3];
    const float along = (p - estPos).Dot(estDir);
    const float lat = (p - estPos).Dot(estSideDir);
    const float L = estHalfLength, W = estHalfWidth;
    const bool left = avoidSide == AS_LEFT;
    if (along >= 0.0f && lat < 0.0f)
        return left ? (along <= L ? FL : FR) : (-lat <= W ? FL : RL);
    if (along >= 0.0f)
        return left ? (lat <= W ? FR : RR) : (along <= L ? FR : FL);
    if (lat >= 0.0f)
        return left ? (-along <= L ? RR : RL) : (lat <= W ? RR : FR);
    return left ? (-lat <= W ? RL : FL) : (-along <= L ? RL : RR);
}

void Controller::NearbyShip::SetAvoidCornerParams(const cVector2& p, const cVector2& d)
{
    cornerValid = cornerCandidate = false;
    if ((GetClosestPosToDir(d) - p).Dot(d) < 0.0f)
        return;
    const cVector2 k = GetAvoidCornerPos(p, avoidSide);
    cornerDistSq = (k - p).LengthSq();
    if (cornerDistSq <= 225.0f)
        return;
    const float h = AvoidMath::Heading(k - p);
    cornerHeading = avoidSide == AS_LEFT ? AngleSub(h, kFiveDegrees) : AngleAdd(h, kFiveDegrees);
    cornerValid = cornerCandidate = true;
}

float Controller::NearbyShip::GetAvoidDirSpd(const cVector2& p, int side) const
{
    if (!Live() || invalid)
        return 0.0f;
    const float v = ShipForwardSpeed(Get());
    const bool onRight = (p - estPos).Dot(estSideDir) > 0.0f;
    if ((onRight && side == AS_LEFT) || (!onRight && side == AS_RIGHT))
        return -v;
    return v;
}

bool Controller::NearbyShip::RefreshAvoidSide(MShip* own, float dt)
{
    if (!Live())
        return false;
    sideTimer -= dt;
    if (invalid)
    {
        avoidSide = AS_NONE;
        return false;
    }
    const MShip* s = Get();
    if (own != nullptr && own->IsFormationLeader() && s->mFormation == own->mFormation)
    {
        sideTimer = std::max(sideTimer, 0.5f);
        avoidSide = AS_NONE;
        return false;
    }
    return sideTimer < 0.0f;
}

void Controller::NearbyShip::SetAvoidSide(MShip* own, AvoidSideEnum side)
{
    if (side == AS_NONE)
    {
        avoidSide = AS_NONE;
        cornerValid = false;
        return;
    }
    if (own != nullptr && Get() != nullptr && sSendAvoidSide != nullptr)
        sSendAvoidSide(*own, *Get(), side);
}

void Controller::NearbyShip::InternalSetAvoidSide(AvoidSideEnum side, NearbyShip* other)
{
    const MShip* own = controller != nullptr ? controller->ship : nullptr;
    if (side == AS_NONE || other == nullptr || other->avoidSide == side || other->avoidSide == AS_NONE ||
        (own != nullptr && own->mDeadMeat))
    {
        giveWayState = 0;
        avoidSide = side;
        cornerValid = true;
        return;
    }
    // The two choices conflict: the ship that reaches the crossing of the courses later gives way.
    const Controller& mine = *controller;
    const Controller& theirs = *other->controller;
    const float ownWidth = mine.width;
    const float ownLength = mine.length;
    const float otherLength = theirs.length;
    const cVector2 uO = HeadingDir(theirs.wantedHeading);
    const cVector2 uM = HeadingDir(mine.wantedHeading);
    const cVector2 pO = realPos;
    const cVector2 pM = other->realPos;
    const float lat = (pM - pO).Dot(RightOf(uO));
    const float den = -uM.Dot(RightOf(uO));
    if (std::fabs(den) <= 0.001f)
    {
        avoidSide = side;
        cornerValid = true;
        return;
    }
    const cVector2 X = pM + uM * (lat / den);
    float aO = (X - pO).Dot(uO);
    const float aM = (X - pM).Dot(uM);
    int state;
    const bool bothNear = aO < std::min({theirs.targetDist, 2.5f * ownLength, 400.0f}) &&
                          aM < std::min({mine.targetDist, 2.5f * otherLength, 400.0f});
    if (std::fabs(lat) >= 4.0f * ownWidth && !bothNear)
        state = 0;
    else if (std::max(ownLength, 100.0f) + aM > mine.pathLength)
        state = 1;
    else if (aO <= 0.0f && aM <= 0.0f)
        state = 0;
    else if (aO > 0.0f && theirs.pathLength < 0.5555556f * otherLength + aO)
        state = 1;
    else
    {
        if (giveWayState == 2)
            aO -= 0.2777778f * otherLength;
        state = aO < aM ? 2 : 1;
    }
    giveWayState = state;
    avoidSide = state == 2 ? other->avoidSide : side;
    cornerValid = true;
}

// ---- the controller's list --------------------------------------------------------------

bool Controller::PartyAvoided(const MShip* other) const
{
    if (avoidedParties < 0 || ship == nullptr || other == nullptr || !NavigatorData::sAvoidAllShipCollisions)
        return false;
    const MShipGameUnit* unit = ship->GetShipGameUnit();
    if (unit != nullptr && !unit->mShipCollisionAvoidance)
        return false;
    return other->mParty == 3 || avoidedParties == 3 || static_cast<int>(other->mParty) == avoidedParties;
}

Controller::NearbyShip* Controller::FindNearbyShip(const MShip* other) const
{
    for (int i = 0; i < nearbyShipCount; ++i)
        if (nearbyShips[i]->Get() == other)
            return nearbyShips[i];
    return nullptr;
}

void Controller::AddShip(MShip* other)
{
    if (other == nullptr || ship == nullptr || nearbyShipCount >= kMaxNearbyShips)
        return;
    const bool sub = other->IsA(ET_SUBMARINE);
    if (sub && ship->m_DummyObjectId >= 0)
        return;
    const MShipClass* type = ship->GetShipClass();
    const bool small = type != nullptr && type->IsSmall();
    if (sub && !small && !ship->IsA(ET_SUBMARINE) && other->mParty != ship->mParty &&
        other->mParty != SEntity::PARTY_NEUTRAL)
        return;
    const float life = 1.2f + ShipGlobals::Instance().ShipAvoidanceCollectTimer[1];
    bool found = false;
    for (int i = 0; i < nearbyShipCount; ++i)
        if (nearbyShips[i]->Get() == other)
        {
            nearbyShips[i]->lifeTime = std::max(nearbyShips[i]->lifeTime, life);
            found = true;
        }
    if (!found)
        nearbyShips[nearbyShipCount++] = new NearbyShip(other, this, life);
}

void Controller::CollectNearbyShips(float dt)
{
    if (ship == nullptr)
        return;
    const MShipClass* type = ship->GetShipClass();
    if (!HullHeights(*ship, hullTop, hullBottom))
    {
        hullTop = 50.0f;
        hullBottom = -10.0f;
    }
    cVector2 v = NearbyPlaneVel(ship);
    const float floor = (type != nullptr ? type->MaxSpeed : 0.0f) * ShipGlobals::Instance().NearbyShip_MyMinSpdRatio;
    const float speed = AvoidMath::Length(v);
    if (speed < 0.001f)
        v = cVector2(0.0f, 0.0f);
    else if (speed < floor)
        v = v * (floor / speed);
    int kept = 0;
    for (int i = 0; i < nearbyShipCount; ++i)
    {
        NearbyShip* e = nearbyShips[i];
        e->lifeTime -= dt;
        if (e->lifeTime <= 0.0f)
        {
            for (HitDetector& d : detectors)
                if (d.hitShip == e)
                    d.hitShip = nullptr;
            delete e;
            continue;
        }
        nearbyShips[kept++] = e;
        if (!e->Live())
        {
            e->invalid = true;
            continue;
        }
        e->InitPos();
        e->CalcEstimatedPos(pos, v, 0.55f * length, 0.75f * width, hullTop, hullBottom, PartyAvoided(e->Get()));
    }
    for (int i = kept; i < nearbyShipCount; ++i)
        nearbyShips[i] = nullptr;
    nearbyShipCount = kept;
}

void Controller::SetNearbyShipsAvoidSides(float dt)
{
    if (nearbyShipCount == 0)
        return;
    const float v = ShipSpeed();
    if (moveDir == 0 && std::fabs(v) < 1.0f)
    {
        for (int i = 0; i < nearbyShipCount; ++i)
            if (nearbyShips[i]->RefreshAvoidSide(ship, dt))
                nearbyShips[i]->SetAvoidSide(ship, AS_NONE);
        return;
    }
    bool any = false;
    for (int i = 0; i < nearbyShipCount; ++i)
        any = nearbyShips[i]->RefreshAvoidSide(ship, dt) || any;
    if (!any)
        return;
    const ShipGlobals& g = ShipGlobals::Instance();
    float H = heading;
    cVector2 F = forwardDir;
    const bool astern = moveDir == 2;
    if (astern)
    {
        H = AngleAdd(H, kNearbyPi);
        F = -F;
    }
    const float delta = AngleSub(wantedHeading, H);
    const cVector2 U = HeadingDir(wantedHeading);
    const float R = turnRadius90;
    const float T = g.NearbyShip_MovePathLineCheckThreshold;
    const float B = bowOffset;
    cVector2 Q = pos, C;
    bool turning = false, leftTurn = true;
    if (std::fabs(delta) <= kFiveDegrees)
        C = pos + LeftOf(U) * R;
    else
    {
        turning = true;
        if (!astern)
        {
            leftTurn = delta <= 0.0f;
            C = leftTurn ? leftCircleCentre : rightCircleCentre;
        }
        else
        {
            leftTurn = delta < 0.0f;
            C = leftTurn ? rightCircleCentre : leftCircleCentre;
        }
        Q = leftTurn ? C + RightOf(U) * R : C + LeftOf(U) * R;
    }
    for (int i = 0; i < nearbyShipCount; ++i)
    {
        NearbyShip& E = *nearbyShips[i];
        if (!E.RefreshAvoidSide(ship, 0.0f))
            continue;
        const cVector2 d = E.estPos - Q;
        const float along = d.Dot(U);
        const float lat = d.Dot(RightOf(U));
        const bool behind = turning ? along < -B : along < -(200.0f + B);
        AvoidSideEnum side = AS_NONE;
        if (!behind)
        {
            if (along > targetDist + g.NearbyShip_NextCornerReachDistAddOn || std::fabs(lat) > E.estHalfLength + T)
                side = AS_NONE;
            else
            {
                const float bias = E.avoidSide == AS_LEFT ? -width : E.avoidSide == AS_RIGHT ? width : 0.0f;
                side = lat < bias ? AS_RIGHT : AS_LEFT;
            }
        }
        else if ((E.GetClosestPosToDir(F) - pos).Dot(F) > -(200.0f + B))
        {
            const cVector2 e = C - E.estPos;
            float dist = AvoidMath::Length(e);
            const bool against = (leftTurn && E.avoidSide == AS_RIGHT) || (!leftTurn && E.avoidSide == AS_LEFT);
            dist += against ? -width : width;
            if (dist <= R)
            {
                const cVector2 k = E.GetClosestPosToDir(-e);
                if (R <= T || (C - k).LengthSq() >= (R - T) * (R - T))
                    side = leftTurn ? AS_RIGHT : AS_LEFT;
            }
            else
            {
                const cVector2 k = E.GetClosestPosToDir(e);
                if (!((C - k).LengthSq() > (R + T) * (R + T)))
                    side = leftTurn ? AS_LEFT : AS_RIGHT;
            }
        }
        E.SetAvoidSide(ship, side);
        E.sideTimer = 0.9f;
    }
}

void Controller::CalcNearbyShipsTurnModifier()
{
    if (nearbyShipCount == 0)
        return;
    const bool astern = moveDir == 2;
    const cVector2 F = astern ? -forwardDir : forwardDir;
    int counted[3] = {0, 0, 0};
    NearbyShip* nearest[3] = {nullptr, nullptr, nullptr};
    float bestSq[3] = {0.0f, 0.0f, 0.0f};
    float bestHeading[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < nearbyShipCount; ++i)
    {
        NearbyShip& e = *nearbyShips[i];
        e.cornerCandidate = e.cornerValid = false;
        if (e.avoidSide == AS_NONE || !e.Live() || !PartyAvoided(e.Get()))
            continue;
        e.SetAvoidCornerParams(pos, F);
        e.cornerCandidate = false;
        if (!e.cornerValid || e.notAvoided)
            continue;
        e.cornerCandidate = true;
        const int s = e.avoidSide;
        ++counted[s];
        if (nearest[s] == nullptr || e.cornerDistSq < bestSq[s])
        {
            nearest[s] = &e;
            bestSq[s] = e.cornerDistSq;
            bestHeading[s] = e.cornerHeading;
        }
    }
    if (counted[AS_LEFT] == 0 && counted[AS_RIGHT] == 0)
        return;
    for (NearbyShip* n : nearest)
        if (n != nullptr)
            n->cornerCandidate = false;
    const float H = astern ? AngleAdd(heading, kNearbyPi) : heading;
    if (counted[AS_RIGHT] == 0)
        bestHeading[AS_RIGHT] = AngleSub(H, 3.14f);
    if (counted[AS_LEFT] == 0)
        bestHeading[AS_LEFT] = AngleAdd(H, 3.14f);
    float lo = AngleSub(bestHeading[AS_RIGHT], H);
    float hi = AngleSub(bestHeading[AS_LEFT], H);
    const int total = counted[AS_LEFT] + counted[AS_RIGHT];
    const int passes = total - ((counted[AS_LEFT] == 0 || counted[AS_RIGHT] == 0) ? 1 : 2);
    for (int p = 0; p < passes && lo < hi; ++p)
    {
        NearbyShip* pick[3] = {nullptr, nullptr, nullptr};
        float pickSq[3] = {1e8f, 1e8f, 1e8f};
        for (int i = 0; i < nearbyShipCount; ++i)
        {
            NearbyShip& e = *nearbyShips[i];
            if (!e.cornerCandidate || !e.cornerValid || e.notAvoided || e.avoidSide == AS_NONE)
                continue;
            if (e.cornerDistSq < pickSq[e.avoidSide])
            {
                pickSq[e.avoidSide] = e.cornerDistSq;
                pick[e.avoidSide] = &e;
            }
        }
        if (pick[AS_LEFT] != nullptr && !(pickSq[AS_LEFT] > pickSq[AS_RIGHT]))
        {
            pick[AS_LEFT]->cornerCandidate = false;
            const float rel = AngleSub(pick[AS_LEFT]->cornerHeading, H);
            if (rel < hi)
            {
                hi = rel;
                bestSq[AS_LEFT] = pickSq[AS_LEFT];
            }
        }
        else if (pick[AS_RIGHT] != nullptr)
        {
            pick[AS_RIGHT]->cornerCandidate = false;
            const float rel = AngleSub(pick[AS_RIGHT]->cornerHeading, H);
            if (rel > lo)
            {
                lo = rel;
                bestSq[AS_RIGHT] = pickSq[AS_RIGHT];
            }
        }
        else
            break;
    }
    const bool leftNearer = counted[AS_RIGHT] == 0 || (counted[AS_LEFT] != 0 && !(bestSq[AS_LEFT] > bestSq[AS_RIGHT]));
    if (hi < lo)
    {
        if (leftNearer)
            lo = hi - 0.01f;
        else
            hi = lo + 0.01f;
    }
    nearbyTurnLimit = std::sqrt(leftNearer ? bestSq[AS_LEFT] : bestSq[AS_RIGHT]);
    const float rel = AngleSub(wantedHeading, H);
    wantedHeading = AngleAdd(H, std::clamp(rel, lo, hi));
    holdTimer = std::max(holdTimer, 3.0f);
}

// ---- navigator ---------------------------------------------------------------------------

void Navigator::SetAndCheckAvoidSide(MShip* other, int side)
{
    // A side outside the three the message can mean is dropped.
    if (other == nullptr || side < Controller::AS_NONE || side > Controller::AS_RIGHT)
        return;
    Controller& own = mData.controller;
    Controller::NearbyShip* entry = own.FindNearbyShip(other);
    if (entry == nullptr)
        return;
    Navigator* theirs = Of(*other);
    if (theirs == nullptr)
        return;
    Controller::NearbyShip* back = theirs->mData.controller.FindNearbyShip(mData.ship);
    entry->InternalSetAvoidSide(static_cast<Controller::AvoidSideEnum>(side), back);
}

} // namespace NavigatorBot
