#include "MPilotBotCmdRetreat.h"

#include "GGame.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "PilotFlightCommon.h"

#include <algorithm>
#include <cmath>

namespace PilotBotCmd
{
namespace Retreat
{
namespace
{
const char* const kRetreatStateNames[4] = {"moveto (retreat)", "enterzone (retreat)", "leave (retreat)",
                                           "follow (retreat)"};

MapRect GameMapRect()
{
    MapRect r;
    if (Game != nullptr)
    {
        r.minX = Game->m_BorderNW.x;
        r.maxZ = Game->m_BorderNW.z;
        r.maxX = Game->m_BorderSE.x;
        r.minZ = Game->m_BorderSE.z;
    }
    return r;
}

GGame::MBorderZone* GameClosestZone(const Orn::cVector3& pos, int party)
{
    return Game != nullptr ? Game->GetClosestBorderZone(pos, party) : nullptr;
}

GGame::MBorderZone* GameZoneAt(const Orn::cVector3& pos)
{
    return Game != nullptr ? Game->GetBorderZone(pos) : nullptr;
}

float TurnRadius(const AI::PilotData& d)
{
    return d.mPlaneClass != nullptr ? d.mPlaneClass->TurnCircleRadius : 0.0f;
}
}  // namespace

MapRect (*RetreatData::s_MapRect)() = GameMapRect;
GGame::MBorderZone* (*RetreatData::s_ClosestZone)(const Orn::cVector3& pos, int party) = GameClosestZone;
GGame::MBorderZone* (*RetreatData::s_ZoneAt)(const Orn::cVector3& pos) = GameZoneAt;

float CompassBearing(const Orn::cVector2& v)
{
    if (v.x == 0.0f && v.y == 0.0f)
        return 1.57079633f;
    float h = 1.57079633f - std::atan2(v.y, v.x);
    if (h < 0.0f)
        h += 6.28318531f;
    return h;
}

void EdgePush(const MapRect& map, float px, float pz, float margin, float& o, Orn::cVector2& push)
{
    // Distance inside each edge and its push: max z, min z, max x, min x.
    const float inside[4] = {map.maxZ - pz, pz - map.minZ, map.maxX - px, px - map.minX};
    const Orn::cVector2 dirs[4] = {{0.0f, -1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}};
    o = 0.0f;
    Orn::cVector2 p(0.0f, 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        float w = 1.0f;
        if (margin != 0.0f)
            w = std::clamp(1.0f - inside[i] / margin, 0.0f, 1.0f);
        o += w;
        p = p + dirs[i] * w;
    }
    const float len = std::sqrt(p.LengthSq());
    push = len > 0.0f ? p / len : Orn::cVector2(0.0f, 0.0f);
    o = std::min(o, 1.0f);
}

RetreatData::RetreatData(MPlane* plane)
    : AI::PilotData(plane, 9999.0f)
{
}

RetreatData::~RetreatData() = default;

void RetreatData::chooseZone()
{
    if (mPlane == nullptr)
        return;
    setupZone(s_ClosestZone(mPlane->WPosition(), mPlane->mParty));
}

void RetreatData::setupZone(GGame::MBorderZone* zone)
{
    exitZone = zone;
    const float R = TurnRadius(*this);
    Orn::cVector2 centre;
    if (zone != nullptr)
    {
        fallbackSide = -1;
        edge1 = Orn::cVector2(zone->corners[1].x, zone->corners[1].z);
        edge2 = Orn::cVector2(zone->corners[2].x, zone->corners[2].z);
        centre = Orn::cVector2(0.0f, 0.0f);
        for (const Orn::cVector3& c : zone->corners)
            centre = centre + Orn::cVector2(c.x, c.z) * 0.25f;
    }
    else
    {
        // No zone for the party: the nearest map edge, 50 m outside, leaving along its normal.
        const MapRect map = s_MapRect();
        const Orn::cVector3 p = mPlane != nullptr ? mPlane->WPosition() : Orn::cVector3(0.0f, 0.0f, 0.0f);
        const float inside[4] = {map.maxZ - p.z, map.maxX - p.x, p.z - map.minZ, p.x - map.minX};
        int side = 0;
        for (int i = 1; i < 4; ++i)
            if (inside[i] < inside[side])
                side = i;
        fallbackSide = side;
        switch (side)
        {
        case 0:
            edge1 = {map.minX, map.maxZ + 50.0f};
            edge2 = {map.maxX, map.maxZ + 50.0f};
            centre = {(map.minX + map.maxX) * 0.5f, map.maxZ + 500.0f};
            break;
        case 1:
            edge1 = {map.maxX + 50.0f, map.minZ};
            edge2 = {map.maxX + 50.0f, map.maxZ};
            centre = {map.maxX + 500.0f, (map.minZ + map.maxZ) * 0.5f};
            break;
        case 2:
            edge1 = {map.minX, map.minZ - 50.0f};
            edge2 = {map.maxX, map.minZ - 50.0f};
            centre = {(map.minX + map.maxX) * 0.5f, map.minZ - 500.0f};
            break;
        default:
            edge1 = {map.minX - 50.0f, map.minZ};
            edge2 = {map.minX - 50.0f, map.maxZ};
            centre = {map.minX - 500.0f, (map.minZ + map.maxZ) * 0.5f};
            break;
        }
    }
    const Orn::cVector2 mid = (edge1 + edge2) * 0.5f;
    const Orn::cVector2 d = centre - mid;
    const float len = std::sqrt(d.LengthSq());
    zoneDir = len > 0.0f ? d / len : Orn::cVector2(0.0f, 0.0f);
    if (zone == nullptr)
    {
        // The outward normal of the side.
        const Orn::cVector2 normals[4] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {-1.0f, 0.0f}};
        zoneDir = normals[fallbackSide];
    }
    leavePoint = mid + zoneDir * (3.0f * R);
    updateNearestExitPos();
}

void RetreatData::updateNearestExitPos()
{
    if (mPlane == nullptr)
        return;
    const Orn::cVector3 p = mPlane->WPosition();
    const float m = margin;
    if (edge1.x != edge2.x)
    {
        const float lo = std::min(edge1.x, edge2.x) + 2.0f * m;
        const float hi = std::max(edge1.x, edge2.x) - 2.0f * m;
        nearestExit.x = p.x < lo ? lo : (p.x > hi ? hi : p.x);
        nearestExit.y = edge1.y;
        abreast = p.x > lo - m && p.x < hi + m;
    }
    else
    {
        const float lo = std::min(edge1.y, edge2.y);
        const float hi = std::max(edge1.y, edge2.y);
        nearestExit.x = edge1.x;
        nearestExit.y = p.z < lo ? lo : (p.z > hi ? hi : p.z);
        abreast = p.z > lo - m && p.z < hi + m;
    }
    inZone = false;
    const MapRect map = s_MapRect();
    if (map.Contains(p.x, p.z))
        return;
    if (exitZone != nullptr)
    {
        inZone = s_ZoneAt(p) == exitZone;
        return;
    }
    // Beyond the fallback side of the map.
    const float beyond[4] = {p.z - map.maxZ, p.x - map.maxX, map.minZ - p.z, map.minX - p.x};
    inZone = fallbackSide >= 0 && beyond[fallbackSide] > 0.0f;
}

RetreatBase::RetreatBase(MPlane* plane)
    : RetreatData(plane)
    , retreatState(this)
    , enterZoneState(this)
    , leaveState(this)
    , followState(this, 100.0f)
{
}

namespace CmdState
{

void Retreat::enter()
{
    const MPlaneClass* type = mData->mPlaneClass;
    approachTime = type != nullptr && type->TravelSpeed > 0.0f ? type->TurnCircleRadius / type->TravelSpeed : 0.0f;
}

void Retreat::move(float dt)
{
    RetreatData* d = static_cast<RetreatData*>(mData);
    if (d->mDecision == nullptr || d->mPlane == nullptr || d->mPlaneClass == nullptr)
        return;
    MPilotBotDecision& dec = *d->mDecision;
    const Orn::cVector3 p = d->mPlane->WPosition();
    float o = 0.0f;
    Orn::cVector2 push;
    EdgePush(RetreatData::s_MapRect(), p.x, p.z, d->margin, o, push);
    const float a = 1.0f - o;
    const Orn::cVector2 toExit(d->nearestExit.x - p.x, d->nearestExit.y - p.z);
    const float sq = toExit.LengthSq();
    const float dist = sq <= 1e-10f ? 0.0f : std::sqrt(sq);
    const Orn::cVector2 e = dist > 0.0f ? toExit / dist : Orn::cVector2(0.0f, 0.0f);
    if (dist < d->mPlaneClass->TurnCircleRadius)
        approachTime -= dt;
    const float heading = CompassBearing(e * a + push * o);
    const float travel = d->mSquadron != nullptr ? d->mSquadron->pilotSettings.travelspeed
                                                 : d->mPlaneClass->ScaledTravelSpeed;
    const float maxSpd = d->mPlaneClass->MaxSpd;
    const float speed = std::clamp((maxSpd - travel) * o + travel, std::min(maxSpd, travel), std::max(maxSpd, travel));
    PilotFlightCommon::SetSpeed(dec, speed);
    SetTrgAlt(d->flightAlt, 1.0f);
    dec.mTrgHeading = heading;
    dec.mHdgMode = 2;
    if (d->mGunShooter != nullptr)
    {
        d->mGunShooter->mAimCone = PilotFlightCommon::Tuning().AutoStrafeAngle.Angle_MoveTo;
        d->mGunShooter->setIdealHeadingPitch(heading, dec.GetTrgPitch());
    }
}

void EnterZone::move(float)
{
    RetreatData* d = static_cast<RetreatData*>(mData);
    if (d->mDecision == nullptr || d->mPlaneClass == nullptr)
        return;
    MPilotBotDecision& dec = *d->mDecision;
    PilotFlightCommon::SetSpeed(dec, d->mPlaneClass->ScaledTravelSpeed);
    SetTrgAlt(d->flightAlt, 1.0f);
    SetTrgPos(d->leavePoint);
    if (d->mGunShooter != nullptr)
    {
        d->mGunShooter->mAimCone = PilotFlightCommon::Tuning().AutoStrafeAngle.Angle_Prepare;
        d->mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), dec.GetTrgPitch());
    }
}

void LeaveArea::move(float)
{
    RetreatData* d = static_cast<RetreatData*>(mData);
    if (d->mDecision == nullptr || d->mPlaneClass == nullptr)
        return;
    MPilotBotDecision& dec = *d->mDecision;
    const float heading = CompassBearing(d->zoneDir);
    PilotFlightCommon::SetSpeed(dec, d->mPlaneClass->ScaledTravelSpeed);
    SetTrgAlt(d->flightAlt, 1.0f);
    dec.mTrgHeading = heading;
    dec.mHdgMode = 2;
    if (d->mGunShooter != nullptr)
    {
        d->mGunShooter->mAimCone = PilotFlightCommon::Tuning().AutoStrafeAngle.Angle_Prepare;
        d->mGunShooter->setIdealHeadingPitch(heading, dec.GetTrgPitch());
    }
}

}  // namespace CmdState

RetreatCmd::RetreatCmd(MPilotBot* bot)
    : MPilotBotCmd(bot, CMD_RETREAT)
    , RetreatBase(MPilotBotDecision::mPlane)
{
    flightAlt = PilotFlightCommon::Tuning().General.CruisingAlt + PilotFlightCommon::Random(-50.0f, 100.0f);
    margin = PilotFlightCommon::Random(500.0f, 800.0f);
    zoneTimer = PilotFlightCommon::PhasedTimer(1.0f);
    inZone = false;
    abreast = false;
    chooseZone();
    add(kRetreatStateNames[0], &retreatState)
        .add(kRetreatStateNames[1], &enterZoneState)
        .add(kRetreatStateNames[2], &leaveState)
        .add(kRetreatStateNames[3], &followState);
    stateTimer = PilotFlightCommon::PhasedTimer(1.0f);
    MPlane* plane = RetreatData::mPlane;
    if (plane != nullptr && plane->IsLeader())
        mFSM.changeState(&retreatState);
    else
        mFSM.changeState(&followState);
    setCommand(this);
}

RetreatCmd::~RetreatCmd()
{
    PilotFlightCommon::LeaveActiveState(mFSM);
}

std::optional<Orn::cVector3> RetreatCmd::GetTrgPos() const
{
    return Orn::cVector3(nearestExit.x, 0.0f, nearestExit.y);
}

int RetreatCmd::Doing2() const
{
    return 3;
}

const char* RetreatCmd::Doing() const
{
    return "retreat";
}

std::string RetreatCmd::Desc() const
{
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent);
}

const MCommand* RetreatCmd::GetUnitCommand() const
{
    return &Command_Retreat;
}

int RetreatCmd::CheckUnitCommand() const
{
    MPlaneSquadron* squadron = RetreatData::mSquadron;
    if (squadron == nullptr)
        return 2;
    MGameUnit* unit = squadron->GetGameUnitData();
    return unit != nullptr && unit->GetCurrentCommand() == &Command_Retreat ? 1 : 0;
}

float RetreatCmd::GetWingmanLag() const
{
    return mFSM.mCurrent == &followState ? followState.getWingmanLag() : -1.0f;
}

void RetreatCmd::Process(float dt)
{
    MPlane* plane = RetreatData::mPlane;
    if (plane == nullptr || RetreatData::mSquadron == nullptr)
        return;
    if (zoneTimer.advance(dt))
        chooseZone();
    if (stateTimer.advance(dt))
    {
        AI::State* cur = mFSM.mCurrent;
        if (cur == &followState)
        {
            if (plane->IsLeader())
                mFSM.changeState(&retreatState);
        }
        else if (cur == &retreatState)
        {
            if (inZone)
                mFSM.changeState(&leaveState);
            else if (retreatState.approachTime < 0.0f || abreast)
                mFSM.changeState(&enterZoneState);
        }
        else if (cur == &enterZoneState)
        {
            const Orn::cVector3 p = plane->WPosition();
            const Orn::cVector3 leave(leavePoint.x, p.y, leavePoint.y);
            if (PilotFlightCommon::FlatDist(p, leave) < TurnRadius(*this))
                mFSM.changeState(&leaveState);
        }
    }
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
}

MPilotBotCmd* CreateCmd(MPilotBot* bot)
{
    return new RetreatCmd(bot);
}

}  // namespace Retreat
}  // namespace PilotBotCmd
