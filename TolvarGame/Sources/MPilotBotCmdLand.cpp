#include "MPilotBotCmdLand.h"

#include "CmdTarget.h"
#include "GameHelpers.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MNetEntity.h"
#include "MPilotBot.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneDynamics.h"
#include "MPlaneSquadron.h"
#include "PilotFlightCommon.h"
#include "PilotFlightMath.h"
#include "SGameEntity.h"
#include "TvCompatibility.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"
#include "System/cFileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace PilotBotCmd
{
namespace Land
{
namespace
{
const char* const kLandStateNames[8] = {"moveto (land)", "follow (land)", "land/line", "land/standby",
                                        "land/begin", "land/final", "land/park", "land/abort"};
constexpr float kLandPi = 3.14159265f;
constexpr float kLandTwoPi = 6.28318531f;

float ClampBoth(float v, float a, float b)
{
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

float Bearing2Pi(float dx, float dz)
{
    float b = kLandPi * 0.5f - std::atan2(dz, dx);
    if (b < 0.0f)
        b += kLandTwoPi;
    return b;
}

// The entity the squadron's current order names, when the order is the land order.
SEntity* LandOrderEntity(MPlaneSquadron* squadron, bool& isLand)
{
    isLand = false;
    MGameUnit* unit = squadron != nullptr ? squadron->GetGameUnitData() : nullptr;
    if (unit == nullptr || unit->GetCurrentCommand() != &Command_Land)
        return nullptr;
    isLand = true;
    CmdTarget target = unit->GetCurrentTarget();
    return target.mHasEntity ? target.Resolve() : nullptr;
}

// The velocity of the base along the plane's direction of flight; 0 for a plane at rest.
float BaseAlongFlight(const LandData& d)
{
    const SEntity* base = d.airBaseEntity.Get();
    if (base == nullptr || d.mPlane == nullptr)
        return 0.0f;
    const Orn::cVector3 v = d.mPlane->GetVelocity();
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(len > 0.0f))
        return 0.0f;
    const Orn::cVector3 b = base->GetVelocity();
    return (b.x * v.x + b.y * v.y + b.z * v.z) / len;
}

float TravelSpeedOf(const MPlaneClass* type)
{
    return type->TravelSpeed * PilotFlightCommon::Tuning().Dynamics.NewTravelSpeedMul;
}

// Yaw to bring err (radians) to zero with the type's yaw rate, -1.1..1.1.
float YawFor(float err, float yawSpd)
{
    if (yawSpd == 0.0f)
        return -1.1f;
    return std::clamp((err + 0.5f * yawSpd) / yawSpd * 2.2f - 1.1f, -1.1f, 1.1f);
}
}  // namespace

BaseLink LandData::s_Base;

LandData::LandData(MPlane* plane, MAirBase* base)
    : AI::PilotData(plane, PilotFlightCommon::Tuning().Landing.ReferenceSpeed)
{
    const BaseLink& link = s_Base;
    airBase = base;
    if (base != nullptr && link.owner != nullptr)
        airBaseEntity = link.owner(base);
    if (base != nullptr && link.requestLanding != nullptr)
        runway = link.requestLanding(base, mSquadron);
    const PlaneGlobals& g = PilotFlightCommon::Tuning();
    approachAngle = g.Landing.ApproachAngle * PilotFlightCommon::Random(0.9f, 1.1f);
    approachPitch = g.Landing.ApproachPitch * PilotFlightCommon::Random(0.9f, 1.1f);
    standbyheightadd = 0.0f;
    noAvoidTime = 10.0f;
    touchDown.heading = 0.0f;
    approachSpeed = mPlaneClass != nullptr ? 0.75f * mPlaneClass->TravelSpeed : 0.0f;
    updateLandQueueTimer = PilotFlightCommon::PhasedTimer(0.5f);
    if (airBaseEntity.Get() != nullptr && mPlane != nullptr)
    {
        queuePos.pos = airBaseEntity->WPosition();
        queuePos.pos.y = mPlane->WPosition().y;
    }
    updateTouchDownPoint(false);
}

LandData::LandData(MPlane* plane, LoadInterface& l)
    : AI::PilotData(plane, PilotFlightCommon::Tuning().Landing.ReferenceSpeed)
{
    approachSpeed = mPlaneClass != nullptr ? 0.75f * mPlaneClass->TravelSpeed : 0.0f;
    touchDown.heading = 0.0f;
    noAvoidTime = 10.0f;
    updateLandQueueTimer = PilotFlightCommon::PhasedTimer(1.0f);
    SEntity* e = nullptr;
    l.LoadEntity("airBaseEntity", e);
    const BaseLink& link = s_Base;
    // A missing, dead or baseless entity lapses the order.
    if (e != nullptr && !e->mDeadMeat && link.find != nullptr)
    {
        airBaseEntity = e;
        airBase = link.find(e, false);
        if (airBase != nullptr && link.requestLanding != nullptr)
            runway = link.requestLanding(airBase, mSquadron);
    }
    if (airBase == nullptr)
    {
        Orn::cFileSystem::Log("Land: the saved air base is gone; the order lapses");
        lapse();
    }
    PilotFlightCommon::LoadTimer(l, "updateLandQueueTimer", updateLandQueueTimer, 0.5f);
    const PlaneGlobals& g = PilotFlightCommon::Tuning();
    float v = g.Landing.ApproachAngle;
    approachAngle = l.LoadValue("approachAngle", v) && std::isfinite(v) ? v : g.Landing.ApproachAngle;
    v = g.Landing.ApproachPitch;
    approachPitch = l.LoadValue("approachPitch", v) && std::isfinite(v) ? v : g.Landing.ApproachPitch;
    v = 0.0f;
    standbyheightadd = l.LoadValue("standbyheightadd", v) && std::isfinite(v) ? v : 0.0f;
    if (airBaseEntity.Get() != nullptr && mPlane != nullptr)
    {
        queuePos.pos = airBaseEntity->WPosition();
        queuePos.pos.y = mPlane->WPosition().y;
    }
    updateTouchDownPoint(false);
}

LandData::~LandData() = default;

void LandData::lapse()
{
    airBase = nullptr;
    airBaseEntity = nullptr;
    runway = nullptr;
}

void LandData::move(bool onFinal, float dt)
{
    bool isLand = false;
    SEntity* orderEntity = LandOrderEntity(mSquadron, isLand);
    const BaseLink& link = s_Base;
    if (mSquadron == nullptr || !isLand || orderEntity != airBaseEntity.Get())
        lapse();
    else if (airBase == nullptr || airBaseEntity.Get() == nullptr || airBaseEntity->mDeadMeat ||
             (link.supportSquad != nullptr && !link.supportSquad(airBase, mSquadron)))
        lapse();
    if (airBase == nullptr || mPlane == nullptr)
        return;
    planePos = mPlane->WPosition();
    if (mDecision != nullptr && (mDecision->mAvoidActive & MPilotBotDecision::AV_TERR) != 0)
    {
        standbyheightadd += 50.0f * dt;
        noAvoidTime = 0.0f;
        standbyheightadd = std::min(standbyheightadd, planePos.y + 50.0f - queuePos.pos.y);
    }
    else
    {
        noAvoidTime += dt;
        if (noAvoidTime > 6.0f && standbyheightadd > 0.0f)
            standbyheightadd = std::max(standbyheightadd - 60.0f * dt, 0.0f);
    }
    if (mPlane->m_PlaneLanded)
        return;
    if (onFinal)
    {
        updateTouchDownPoint(true);
        if (mDecision != nullptr && airBaseEntity.Get() != nullptr && airBaseEntity->IsA(ET_NETENTITY))
            mDecision->SetAvoidException(static_cast<MNetEntity*>(airBaseEntity.Get()));
    }
    if (updateLandQueueTimer.advance(dt) && runway != nullptr && link.queuePos != nullptr)
        link.queuePos(runway, mPlane, queuePos);
}

void LandData::updateTouchDownPoint(bool predict)
{
    if (mPlane == nullptr)
        return;
    const BaseLink& link = s_Base;
    planePos = mPlane->WPosition();
    const float h0 = touchDown.heading;
    if (runway == nullptr || link.touchDownPoint == nullptr || link.relativeLand == nullptr)
        return;
    link.touchDownPoint(runway, touchDown, 0.0f);
    const Orn::cVector3 r = link.relativeLand(runway, planePos);
    if (r.z > 0.0f)
    {
        touchDownRel = Orn::cVector3(r.x, r.y, -std::max(r.z, 1.0f));
        touchDownDist = 1.0f;
        return;
    }
    Orn::cVector3 d(touchDown.pos.x - planePos.x, touchDown.pos.y - planePos.y, touchDown.pos.z - planePos.z);
    float sq = d.x * d.x + d.z * d.z;
    touchDownDist = sq <= 1e-10f ? 0.0f : std::sqrt(sq);
    if (predict && mPlane->GetCurrentRunway() == nullptr)
    {
        float g = std::fmod(h0 - mPlane->GetHeading(), kLandTwoPi);
        g = AngleSub(g, 0.0f);
        const float s = mPlane->GetVelocityMagnitude();
        const float radius = mPlaneClass != nullptr ? mPlaneClass->TurnCircleRadius : 0.0f;
        touchDownDist += std::min(0.18f * touchDownDist, 0.5f * std::fabs(g) * radius);
        // A plane at rest looks the longest way ahead.
        const float ahead = s > 0.0f ? std::min(touchDownDist / s, 10.0f) : 10.0f;
        link.touchDownPoint(runway, touchDown, std::isfinite(ahead) ? ahead : 0.0f);
        d = Orn::cVector3(touchDown.pos.x - planePos.x, touchDown.pos.y - planePos.y, touchDown.pos.z - planePos.z);
        sq = d.x * d.x + d.z * d.z;
        const float len = sq > 1e-10f ? std::sqrt(sq) : 0.0f;
        touchDownDist = len >= 1.0f ? len : 1.0f;
    }
    touchDownRel.y = -d.y;
    const float a = AngleSub(touchDown.heading, Bearing2Pi(d.x, d.z));
    touchDownRel.x = std::sin(a) * touchDownDist;
    touchDownRel.z = std::cos(a) * touchDownDist;
}

namespace CmdState
{

void LandBase::SetControlsToLand(float)
{
    LandData& d = data();
    MPlane* plane = d.mPlane;
    const MPlaneClass* type = d.mPlaneClass;
    if (plane == nullptr || type == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    const PlaneGlobals::sLanding& L = PilotFlightCommon::Tuning().Landing;
    const float x = d.touchDownRel.x, h = d.touchDownRel.y, z = d.touchDownRel.z;
    const float D = d.touchDownDist;
    const float H = d.touchDown.heading;
    const float farSlope = std::tan(std::min(0.5f * type->DropAngle, d.approachAngle));
    const float nearSlope = std::tan(0.6f * d.approachAngle);
    const float t = d.mBot != nullptr ? d.mBot->mAIControlTime : 256.0f;
    const float w = PilotFlightMath::LandingGuidanceWeight(D, t);
    const float J = std::max(std::tan(0.2792527f) * D, 4.0f) * std::min(1.5624999f * w, 1.0f);
    const float e = x > 0.0f ? std::max(x - J, 0.0f) : std::min(x + J, 0.0f);
    const float span = 0.8f * L.PosBehind - L.ApproachDist;
    const float ratio = d.mSpeedRatio > 0.0f ? d.mSpeedRatio : 1.0f;
    const float c = span == 0.0f ? 1.0f : std::clamp(1.0f - (D / ratio - L.ApproachDist) / span, 0.0f, 1.0f);
    const float turnRadius = type->TurnRate > 0.0f ? type->TravelSpeed / type->TurnRate : type->TurnCircleRadius;
    const float R = (1.1f - 0.5f * c) * turnRadius;
    float offset = 0.0f;
    if (e != 0.0f && R > 0.0f)
    {
        const float m = std::min(std::fabs(e) / R, 0.95f);
        const float u = 2.5f * std::atan(m / (1.0f + std::sqrt(1.0f - m * m)));
        offset = e > 0.0f ? -u : u;
    }
    dec.mTrgHeading = AngleAdd(H, offset);
    dec.mHdgMode = 2;
    dec.mMaxRoll = std::clamp((D - 60.0f) * 0.015555556f + 0.1f, 0.1f, 1.5f);
    const float look = std::max(0.5f * z, 100.0f);
    const float a = z - look;
    float p = a <= 100.0f ? nearSlope * a + 0.5f : nearSlope * 100.0f + 0.5f + (a - 100.0f) * farSlope;
    if (z > 20.0f && h < (z - 10.0f) * nearSlope)
        p += ((z - 10.0f) * nearSlope - h) * look / std::max(0.25f * z, 20.0f);
    const float q = -std::atan2(h - p, look);
    const BaseLink& link = LandData::s_Base;
    const float tdLen = link.touchDownPosLength != nullptr && d.runway != nullptr ? link.touchDownPosLength(d.runway) : 0.0f;
    if (q < std::min(-1.8f * type->DropAngle, -1.0f) ||
        (z < L.ApproachDist && h - 0.5f > (1.4f * tdLen + z) * farSlope + 2.0f))
        done = true;
    const float v = plane->GetVelocityMagnitude();
    const float level = type->GetLevelFlightSpd();
    const float f = std::clamp((t - 3.0f) * 0.46666667f + 1.1f, 1.1f, 2.5f);
    const bool flare = v <= f * level && z <= 3.0f * v && h <= 1.4f * type->m_Length;
    if (flare)
    {
        dec.mTrgPitch = d.approachPitch;
        dec.mPitchMode = 1;
    }
    else
    {
        dec.mTrgPitch = q < -type->DropAngle ? -type->DropAngle : std::min(q, type->SafeClimbAngleTravel);
        dec.mPitchMode = 2;
    }
    if (w > 0.0f)
    {
        const float cl = -1.25f * x * std::clamp((std::fabs(x) - 1.0f) / 3.0f, 0.0f, 1.0f);
        const float g = std::max(z, 2.0f * std::fabs(x));
        float ang = std::atan2(cl, g);
        if (ang < 0.0f)
            ang += kLandTwoPi;
        const float hd = AngleAdd(H, ang);
        plane->SetIdealVelocity(Orn::cVector3(std::sin(hd), std::tan(q), std::cos(hd)), w);
    }
    const float k = BaseAlongFlight(d);
    const float low = std::max(k + level, type->GetSafeControlSpd());
    const float n = D / ratio;
    float s = low;
    if (L.ApproachDist != 30.0f)
        s = ClampBoth(low + (d.approachSpeed - low) * (n - 30.0f) / (L.ApproachDist - 30.0f), low, d.approachSpeed);
    float target = low + (s - low) * d.queuePos.speedFactor;
    if (flare)
        target = std::min(target, v - 0.8333334f);
    dec.mTrgSpeed = target;
    dec.mNoSpeedCorr = true;
    dec.mSpeedMode = 1;
}

void Line::move(float)
{
    LandData& d = data();
    MPlane* plane = d.mPlane;
    MPlane* leader = d.mSquadron != nullptr ? d.mSquadron->GetLeader() : nullptr;
    if (plane == nullptr || leader == nullptr || d.mPlaneClass == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    const Orn::cVector3 lp = leader->WPosition();
    const Orn::cVector3 p = plane->WPosition();
    const float lh = leader->GetHeading();
    const Orn::cVector3 aim(lp.x + 100.0f * std::sin(lh), lp.y, lp.z + 100.0f * std::cos(lh));
    const float dist = PilotFlightCommon::FlatDist(p, lp);
    const float e = std::fabs(AngleSub(Bearing2Pi(lp.x - p.x, lp.z - p.z), plane->GetHeading()));
    const float thr = e >= 1.3962635f ? std::clamp((e - 1.3962635f) * 327.40442f + 100.0f, 100.0f, 500.0f)
                                      : std::clamp((e - 0.5235988f) * 68.75493f + 40.0f, 40.0f, 100.0f);
    float U = lh;
    float f = 0.01f;
    if (dist > thr)
    {
        U = Bearing2Pi(aim.x - p.x, aim.z - p.z);
        f = 1.0f;
    }
    Orn::cVector3 push, close;
    std::vector<Orn::cVector3> offsets;
    std::vector<int> wings;
    const Orn::cMatrix4x4& inv = plane->IXFWorld();
    for (int i = 0; i < d.mSquadron->planeCount; ++i)
    {
        const MPlane* other = d.mSquadron->planes[i];
        if (other == nullptr || other == plane)
            continue;
        offsets.push_back(inv.TransformPoint(other->WPosition()));
        wings.push_back(other->m_FormationIndex);
    }
    MPlaneSquadron::SquadDist(offsets, wings, plane->m_FormationIndex, Orn::cVector3(70.0f, 50.0f, 80.0f), push, close,
                              Orn::cVector3(0.0f, 0.0f, 0.0f));
    if (std::fabs(push.x) > 0.05f)
    {
        const float s = -push.x * close.y * close.z;
        const float turn = s > 0.03f ? (s - 0.03f) * 1.0795851f : (s < -0.03f ? (s + 0.03f) * 1.0795851f : 0.0f);
        U = AngleAdd(U, turn);
    }
    dec.mTrgHeading = U;
    dec.mHdgMode = 2;
    const float lo = std::max(d.queuePos.pos.y + d.standbyheightadd, lp.y) - 10.0f - std::min(0.25f * dist, 50.0f);
    const float hi = lp.y + 10.0f + std::min(0.06f * dist, 50.0f);
    SetTrgAlt(p.y < lo ? lo : std::min(p.y, hi), 1.0f);
    const float level = d.mPlaneClass->GetLevelFlightSpd();
    PilotFlightCommon::SetSpeed(
        dec, 0.9f * level + (TravelSpeedOf(d.mPlaneClass) - 0.9f * level) * std::min(f, d.queuePos.speedFactor));
    if (d.mGunShooter != nullptr)
    {
        d.mGunShooter->mAimCone = PilotFlightCommon::Tuning().AutoStrafeAngle.Angle_Prepare;
        d.mGunShooter->setIdealHeadingPitch(U, dec.GetTrgPitch());
    }
}

void Standby::move(float)
{
    LandData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mPlaneClass == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    const LandingQueuePos& qp = d.queuePos;
    const float dist = handleMoveCircle(Orn::cVector2(qp.pos.x, qp.pos.z), qp.radius, qp.side, nullptr);
    const float c = qp.pos.y;
    const float py = plane->WPosition().y;
    const float a =
        std::max(c, std::min(c + std::max(std::max(dist - 100.0f, 0.0f) * d.mPlaneClass->DropAngle * 0.5f,
                                          d.standbyheightadd),
                             py));
    const float k = plane->IsA(ET_LEVELBOMBER) || plane->IsA(ET_LARGERECONPLANE) ? 40.0f : 65.0f;
    SetTrgAlt(a, std::clamp((py - a) / k, 0.8f, 1.6f));
    const float level = d.mPlaneClass->GetLevelFlightSpd();
    PilotFlightCommon::SetSpeed(dec, level + (TravelSpeedOf(d.mPlaneClass) - level) * qp.speedFactor);
    if (d.mGunShooter != nullptr)
    {
        d.mGunShooter->mAimCone = PilotFlightCommon::Tuning().AutoStrafeAngle.Angle_Prepare;
        d.mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), dec.GetTrgPitch());
    }
}

void BeginApproach::enter()
{
    done = false;
    data().updateTouchDownPoint(false);
}

void BeginApproach::move(float dt)
{
    LandData& d = data();
    if (d.mPlaneClass == nullptr || d.mDecision == nullptr)
        return;
    d.stepAvoidFlags = 2;
    SetControlsToLand(dt);
    const float safe = d.mPlaneClass->GetSafeControlSpd();
    MPilotBotDecision& dec = *d.mDecision;
    dec.mTrgSpeed = safe + (d.approachSpeed - safe) * d.queuePos.speedFactor;
    dec.mNoSpeedCorr = true;
    dec.mSpeedMode = 1;
    if (d.mGunShooter != nullptr)
        d.mGunShooter->mAimCone = 0.0f;
}

void FinalApproach::enter()
{
    done = false;
    touched = false;
    if (data().mPlane != nullptr)
        data().mPlane->m_Wanderer.mEnabled = false;
}

void FinalApproach::leave()
{
    done = false;
    if (data().mPlane != nullptr)
        data().mPlane->m_Wanderer.mEnabled = true;
}

void FinalApproach::move(float dt)
{
    LandData& d = data();
    MPlane* plane = d.mPlane;
    const MPlaneClass* type = d.mPlaneClass;
    if (plane == nullptr || type == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    d.stepAvoidFlags = 0;
    if (d.mGunShooter != nullptr)
        d.mGunShooter->mAimCone = 0.0f;
    if (!plane->IsFlying())
        touched = true;
    const PlaneGlobals::sLanding& L = PilotFlightCommon::Tuning().Landing;
    if (!touched)
    {
        SetControlsToLand(dt);
        const float low = std::max(BaseAlongFlight(d) + type->GetLevelFlightSpd(), type->GetSafeControlSpd());
        const float mid = (low + d.approachSpeed) * 0.5f;
        const float A = L.PosBehind * d.mSpeedRatio * 0.4f, B = L.ApproachDist * d.mSpeedRatio;
        const float extra =
            A == B ? 0.0f : ClampBoth(low + (mid - low) * (d.touchDownDist - B) / (A - B), low, mid) - low;
        dec.mTrgSpeed = low + extra * d.queuePos.speedFactor;
        dec.mNoSpeedCorr = true;
        dec.mSpeedMode = 1;
    }
    else
    {
        dec.mPitch.Set(0.0f);
        dec.mPitchMode = 0;
        dec.mTrgRoll = 0.0f;
        dec.mHdgMode = 1;
        dec.mPower.Set(0.0f);
        const bool carrier = d.airBaseEntity.Get() != nullptr && d.airBaseEntity->IsA(ET_MOTHERSHIP);
        dec.mAirBrake.Set(carrier ? 1.0f : 0.2f);
        dec.mSpeedMode = 0;
    }
    MRunway* linked = plane->GetCurrentRunway();
    if (linked != nullptr && !plane->AreGearsDown())
    {
        const BaseLink& link = LandData::s_Base;
        const float height = link.heightOverRunway != nullptr ? link.heightOverRunway(linked, plane) : 0.0f;
        if (height < 2.0f * type->WheelHeight || d.touchDownRel.z < -5.0f)
            done = true;
    }
}

void Park::enter()
{
    done = false;
    stuckTimer = 3.0f;
    firstStep = true;
}

void Park::leave()
{
    done = false;
}

void Park::move(float dt)
{
    LandData& d = data();
    MPlane* plane = d.mPlane;
    const MPlaneClass* type = d.mPlaneClass;
    if (plane == nullptr || type == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    const BaseLink& link = LandData::s_Base;
    const PlaneGlobals& g = PilotFlightCommon::Tuning();
    if (d.mGunShooter != nullptr)
        d.mGunShooter->mAimCone = 0.0f;
    MRunway* linked = plane->GetCurrentRunway();
    if (linked != nullptr && d.runway != nullptr &&
        (d.airBaseEntity.Get() == nullptr || d.airBaseEntity->mDeadMeat))
    {
        done = true;
        return;
    }
    d.stepAvoidFlags = 0;
    dec.mTrgRoll = 0.0f;
    dec.mHdgMode = 1;
    dec.mPitch.Set(0.0f);
    dec.mPitchMode = 0;
    MRunway* rw = d.runway;
    const Orn::cVector3 B = link.bornPos != nullptr && rw != nullptr ? link.bornPos(rw) : Orn::cVector3(0, 0, 0);
    const Orn::cVector3 P = link.parkPos != nullptr && rw != nullptr ? link.parkPos(rw, plane) : Orn::cVector3(0, 0, 0);
    const Orn::cVector3 local = plane->mLocal.GetTranslation();
    const float Lx = local.x, Lz = local.z;
    const bool onCarrier = d.airBaseEntity.Get() != nullptr && d.airBaseEntity->IsA(ET_MOTHERSHIP);
    const bool onPathState = plane->m_State == MPlane::PLANE_RUNWAY_ON_PATH;
    if (!firstStep && !onCarrier && linked == nullptr)
    {
        const float jx = P.x - lastParkPos.x, jz = P.z - lastParkPos.y;
        if (jx * jx + jz * jz > 100.0f)
        {
            plane->ForceExplosion();
            plane->ClearPath();
        }
    }
    firstStep = false;
    lastParkPos = Orn::cVector2(P.x, P.z);
    if (!done && !onPathState)
    {
        if (stuckTimer < 0.0f || linked == nullptr)
            done = true;
        else if (lastParkPos.y < Lz)
            done = onCarrier ? !(link.onElevator != nullptr && link.onElevator(rw, plane)) : true;
        const float runwayHeading = d.touchDown.heading;
        if (!done && std::fabs(AngleSub(plane->GetHeading(), runwayHeading)) > kLandPi * 0.5f)
            done = true;
    }
    const float dz = lastParkPos.y - Lz, dx = lastParkPos.x - Lx;
    const float v = plane->GetVelocityMagnitude();
    float want = 0.0f;
    float base = 0.0f;
    const float lim = g.Dynamics.RunwayYawTurnSpdLimit[0];
    if (!onCarrier)
    {
        base = g.AirField.MoveSpd;
        const float hi = std::max(0.6f * type->GetStallBeginSpd(), base);
        want = base == 0.0f ? base : ClampBoth(base + (hi - base) * (dz - 5.0f * base) / (5.0f * base), base, hi);
        if (dz > 100.0f && 0.85f * v > want)
            want = 0.85f * v;
        const float k = plane->IsA(ET_LEVELBOMBER) || plane->IsA(ET_LARGERECONPLANE) ? 28.0f : 20.0f;
        if (B.z - Lz < k && link.setIncomingToHangar != nullptr)
            link.setIncomingToHangar(plane);
    }
    else
    {
        base = g.Landing.ParkVelocity;
        want = base;
        if (v < 1.0f && dz < 10.0f)
            stuckTimer -= dt;
    }
    bool steer = true;
    bool onPath = false;
    if (v > 1.5f * base)
    {
        steer = false;
    }
    else if (!onCarrier)
    {
        const float r = std::max(type->YawSpd * g.Dynamics.RunwayYawTurnSpdMul, g.AirField.MinTurnSpd);
        const float T = r > 0.0f ? 1.5f * lim / r : 0.0f;
        if (dz < T + 30.0f)
        {
            want = lim;
            onPath = dz <= T;
        }
    }
    if (onPath != onPathState)
    {
        if (onPath)
            plane->SetOnPath();
        else
            plane->ClearPath();
    }
    const bool pathNow = plane->m_State == MPlane::PLANE_RUNWAY_ON_PATH;
    float q = dz, ahead = dz, cx = 0.0f;
    if (steer && pathNow)
    {
        q = std::fabs(dx);
        cx = std::clamp(dx, -15.0f, 15.0f);
        if (std::fabs(dx) < 3.0f)
            plane->Disappear();
    }
    else if (steer && !onCarrier)
    {
        const float width = link.width != nullptr && rw != nullptr ? link.width(rw) : 0.0f;
        const float h = (width - type->m_Width) * 0.5f;
        cx = Lx > h ? h - Lx : (Lx < -h ? -(h + Lx) : 0.0f);
        ahead = std::min(std::max(18.0f - std::fabs(cx), 3.0f), dz);
    }
    else if (steer)
    {
        cx = dx;
        ahead = std::min(std::max(12.0f - std::fabs(cx), 1.0f), dz);
    }
    if (!pathNow && link.wayClear != nullptr && rw != nullptr &&
        !link.wayClear(rw, plane, !onCarrier, lastParkPos))
        want = 0.0f;
    if (onCarrier)
    {
        if (q < 0.0f)
            want = 0.0f;
        else
            want = want >= 0.1f ? std::min(want, std::max(0.5f, q * 0.5f)) : 0.1f;
    }
    const Orn::cVector3 lf = plane->mLocal.GetRow(2);
    const float err = AngleSub(Bearing2Pi(cx, ahead), Bearing2Pi(lf.x, lf.z));
    const float limDeg = std::min(5.0f * std::fabs(cx) + 30.0f, 80.0f) * (kLandPi / 180.0f);
    const float three = 3.0f * (kLandPi / 180.0f);
    const float factor = std::clamp(1.0f - 0.9f * (std::fabs(err) - three) / (limDeg - three), 0.1f, 1.0f);
    const float speed = want * factor;
    if (!pathNow && (q <= 0.5f || (speed <= 0.0f && v <= 1.388889f)))
    {
        dec.mYaw.Set(0.0f);
    }
    else
    {
        const float r = YawFor(err, type->YawSpd);
        const float gap = std::max((5.0f - q) * 0.2f, 0.1f);
        dec.mYaw.Set(r < 0.0f ? std::min(r + gap, 0.0f) : std::max(r - gap, 0.0f));
    }
    dec.mYawMode = 0;
    dec.mTrgSpeed = speed;
    dec.mNoSpeedCorr = true;
    dec.mSpeedMode = 1;
}

void Abort::enter()
{
    finished = false;
    touchedGround = false;
    const LandData& d = data();
    if (d.airBase != nullptr && LandData::s_Base.abortLand != nullptr && d.mPlane != nullptr)
        LandData::s_Base.abortLand(d.airBase, d.mPlane, true);
}

void Abort::leave()
{
    done = false;
    const LandData& d = data();
    if (d.airBase != nullptr && LandData::s_Base.abortLand != nullptr && d.mPlane != nullptr)
        LandData::s_Base.abortLand(d.airBase, d.mPlane, false);
}

void Abort::move(float)
{
    LandData& d = data();
    MPlane* plane = d.mPlane;
    const MPlaneClass* type = d.mPlaneClass;
    if (plane == nullptr || type == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    const BaseLink& link = LandData::s_Base;
    dec.mTrgRoll = 0.0f;
    dec.mHdgMode = 1;
    dec.mPower.Set(1.0f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;
    plane->SetIdealVelocity(Orn::cVector3(0.0f, 1.0f, 0.0f), 0.0f);
    finished = false;
    const float H = plane->GetHeading();
    const float Rh = d.touchDown.heading;
    const float s = type->SafeClimbAngleTravel;
    if (plane->IsFlying())
    {
        const Orn::cVector3 p = plane->WPosition();
        const Orn::cVector3 r =
            link.relativeLand != nullptr && d.runway != nullptr ? link.relativeLand(d.runway, p) : Orn::cVector3(0, 25, 0);
        auto turnAway = [&]() {
            const Orn::cVector3 ahead(p.x + 100.0f * std::sin(H), p.y, p.z + 100.0f * std::cos(H));
            const float ax = link.relativeLand != nullptr && d.runway != nullptr ? link.relativeLand(d.runway, ahead).x : 0.0f;
            dec.mTrgHeading = ax < 0.0f ? H - 0.5f : H + 0.5f;
            dec.mHdgMode = 2;
        };
        if (r.y >= 25.0f)
        {
            if (r.y > 40.0f && (std::fabs(AngleSub(H, Rh)) > kLandPi * 0.5f || r.z > 10.0f || r.z < -1200.0f))
                finished = true;
            turnAway();
            SetTrgAlt(d.queuePos.pos.y, 1.0f);
            return;
        }
        if (r.y >= 5.0f)
        {
            const float width = link.width != nullptr && d.runway != nullptr ? link.width(d.runway) : 0.0f;
            if (r.z >= 200.0f || std::fabs(r.x) >= width || std::fabs(AngleSub(H, Rh)) >= 0.5235988f)
                turnAway();
            else
            {
                dec.mTrgHeading = Rh;
                dec.mHdgMode = 2;
            }
        }
        const float n = type->GetLevelFlightSpd();
        const float t = type->TravelSpeed;
        const float flow = plane->GetDynamics()->GetFlowSpd();
        const float pitch =
            t == n ? 0.05235988f : ClampBoth(0.05235988f + (s - 0.05235988f) * (flow - n) / (t - n), 0.05235988f, s);
        dec.mTrgPitch = pitch;
        dec.mPitchMode = 1;
        return;
    }
    touchedGround = true;
    dec.mTrgPitch = 0.5f * s;
    dec.mPitchMode = 1;
    float e = AngleSub(H, Rh);
    if (e > kLandPi * 0.5f)
        e -= kLandPi;
    else if (e < -kLandPi * 0.5f)
        e += kLandPi;
    dec.mYaw.Set(YawFor(e, type->YawSpd));
    dec.mYawMode = 0;
}

}  // namespace CmdState

LandCmdBase::LandCmdBase(MPlane* plane, MAirBase* base)
    : LandData(plane, base)
    , moveState(this, static_cast<SGameEntity*>(airBaseEntity.Get() != nullptr && airBaseEntity->IsA(ET_GAMEENTITY)
                                                    ? static_cast<SGameEntity*>(airBaseEntity.Get())
                                                    : nullptr),
                100.0f, 100.0f, 800.0f)
    , followState(this, 100.0f)
    , lineState(this)
    , standbyState(this)
    , beginState(this)
    , finalState(this)
    , parkState(this)
    , abortState(this)
{
}

LandCmdBase::LandCmdBase(MPlane* plane, LoadInterface& l)
    : LandData(plane, l)
    , moveState(this, l.GetTable("_state_moveTo"))
    , followState(this, 100.0f)
    , lineState(this)
    , standbyState(this)
    , beginState(this)
    , finalState(this)
    , parkState(this)
    , abortState(this)
{
}

void LandCmdBase::addStates()
{
    AI::State* const states[8] = {&moveState, &followState, &lineState, &standbyState,
                                  &beginState, &finalState,  &parkState, &abortState};
    for (int i = 0; i < 8; ++i)
        add(kLandStateNames[i], states[i]);
}

LandCmd::LandCmd(MPilotBot* bot, MAirBase* base)
    : MPilotBotCmd(bot, CMD_LAND)
    , LandCmdBase(MPilotBotDecision::mPlane, base)
{
    addStates();
    MPlane* plane = LandData::mPlane;
    AI::State* first = &parkState;
    if (plane != nullptr && plane->IsFlying())
        first = plane->IsLeader() ? static_cast<AI::State*>(&moveState) : &followState;
    mFSM.changeState(first);
    setCommand(this);
}

LandCmd::LandCmd(MPilotBot* bot, LoadInterface& l)
    : MPilotBotCmd(bot, l, CMD_LAND)
    , LandCmdBase(MPilotBotDecision::mPlane, l)
{
    addStates();
    int index = -1;
    l.LoadValue("stateIndex", index);
    if (index < 0 || index >= static_cast<int>(std::size(kLandStateNames)))
    {
        Orn::cFileSystem::Log("Land: saved state %d is not a state of the command; starting afresh", index);
        MPlane* plane = LandData::mPlane;
        AI::State* first = &parkState;
        if (plane != nullptr && plane->IsFlying())
            first = plane->IsLeader() ? static_cast<AI::State*>(&moveState) : &followState;
        mFSM.changeState(first);
    }
    else
    {
        loadState(mFSM, l);
    }
    setCommand(this);
}

LandCmd::~LandCmd()
{
    MPlane* plane = LandData::mPlane;
    MPlaneSquadron* squadron = LandData::mSquadron;
    // A leader's landing requests go with its command.
    if (plane != nullptr && squadron != nullptr && plane->IsLeader() && s_Base.cancelLanding != nullptr)
        s_Base.cancelLanding(squadron);
    PilotFlightCommon::LeaveActiveState(mFSM);
}

bool LandCmd::onFinal() const
{
    const AI::State* cur = mFSM.mCurrent;
    return cur == &beginState || cur == &finalState || cur == &parkState || cur == &abortState;
}

void LandCmd::RenderDebugInfo()
{
    MPilotBotCmd::RenderDebugInfo();
    Orn::cVector3 centre = queuePos.pos;
    centre.y += standbyheightadd;
    DebugLines::AddDebugCircle(centre, queuePos.radius, planePos);
}

std::optional<Orn::cVector3> LandCmd::GetTrgPos() const
{
    return getTargetPos();
}

int LandCmd::Doing2() const
{
    return 2;
}

const char* LandCmd::Doing() const
{
    return "LAND";
}

std::string LandCmd::Desc() const
{
    char speed[48];
    const MPlane* plane = LandData::mPlane;
    std::snprintf(speed, sizeof speed, " spd:%f", plane != nullptr ? plane->GetVelocityMagnitude() : 0.0f);
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent) + speed;
}

bool LandCmd::HandleNeedBombing()
{
    const AI::State* cur = mFSM.mCurrent;
    return cur == &beginState || cur == &finalState || cur == &parkState;
}

bool LandCmd::IsAirMode() const
{
    return mFSM.mCurrent != &finalState && mFSM.mCurrent != &parkState;
}

const MCommand* LandCmd::GetUnitCommand() const
{
    return &Command_Land;
}

int LandCmd::CheckUnitCommand() const
{
    MPlaneSquadron* squadron = LandData::mSquadron;
    MGameUnit* unit = squadron != nullptr ? squadron->GetGameUnitData() : nullptr;
    if (unit == nullptr || unit->GetCurrentCommand() == nullptr)
        return 2;
    if (unit->GetCurrentCommand() != &Command_Land || airBase == nullptr)
        return 0;
    bool isLand = false;
    return LandOrderEntity(squadron, isLand) == airBaseEntity.Get() ? 1 : 0;
}

float LandCmd::GetWingmanLag() const
{
    return mFSM.mCurrent == &followState ? followState.getWingmanLag() : -1.0f;
}

int LandCmd::WantedBayDoorState() const
{
    return 0;
}

void LandCmd::Enter()
{
    MPilotBotCmd::Enter();
    MPlane* plane = LandData::mPlane;
    MPlaneSquadron* squadron = LandData::mSquadron;
    if (plane == nullptr || squadron == nullptr || !plane->IsLeader())
        return;
    const float alt = PilotFlightCommon::Tuning().Landing.CruisingAlt;
    PilotFlightCommon::OfferTravelAlt(squadron->pilotSettings, alt);
    PilotFlightCommon::OfferAttackAlt(squadron->pilotSettings, alt);
}

void LandCmd::Leave()
{
    MPlaneSquadron* squadron = LandData::mSquadron;
    bool isLand = false;
    LandOrderEntity(squadron, isLand);
    if (!isLand && squadron != nullptr && s_Base.resetLand != nullptr)
        s_Base.resetLand(squadron);
    // Every entered state is left once: the final approach gives the wanderer back, the
    // go-around clears its mark at the base.
    MPilotBotCmd::Leave();
}

void LandCmd::moveStateChange(float)
{
    MPlane* plane = LandData::mPlane;
    if (plane == nullptr)
        return;
    AI::State* cur = mFSM.mCurrent;
    if ((cur == &beginState && beginState.done) || (cur == &finalState && finalState.done) ||
        (cur == &parkState && parkState.done))
    {
        mFSM.changeState(&abortState);
        cur = &abortState;
    }
    const int ps = plane->m_State;
    if ((ps == MPlane::PLANE_RUNWAY || ps == MPlane::PLANE_RUNWAY_ON_PATH) && cur != &parkState && cur != &abortState)
    {
        mFSM.changeState(&parkState);
        return;
    }
    const int L = queuePos.landingState;
    AI::State* air = plane->IsLeader() ? static_cast<AI::State*>(&moveState) : &followState;
    if (cur == &beginState)
    {
        if (L != 4)
            mFSM.changeState(&abortState);
        else if (touchDownDist < PilotFlightCommon::Tuning().Landing.PosBehind * mSpeedRatio * 0.4f ||
                 !plane->IsFlying())
            mFSM.changeState(&finalState);
        return;
    }
    if (cur == &finalState)
    {
        if (L != 4)
            mFSM.changeState(&abortState);
        else if (finalState.touched && !plane->IsFlying())
            mFSM.changeState(&parkState);
        return;
    }
    if (cur == &parkState)
        return;
    if (cur == &abortState)
    {
        if (abortState.finished)
            mFSM.changeState(&standbyState);
        else if (abortState.touchedGround)
            mFSM.changeState(&parkState);
        return;
    }
    switch (L)
    {
    case 1:
        mFSM.changeState(plane->IsFlying() ? air : &parkState);
        break;
    case 2:
        mFSM.changeState(LandData::mSquadron != nullptr && LandData::mSquadron->GetLeader() == plane
                             ? static_cast<AI::State*>(&standbyState)
                             : &lineState);
        break;
    case 3:
        mFSM.changeState(&standbyState);
        break;
    case 4:
        mFSM.changeState(&beginState);
        break;
    default:
        break;
    }
}

void LandCmd::Process(float dt)
{
    stepAvoidFlags = 255;
    LandData::move(onFinal(), dt);
    if (airBase == nullptr)
        return;
    moveStateChange(dt);
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
    mAvoidFlags = stepAvoidFlags;
}

void LandCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
    s.SaveEntity("airBaseEntity", airBaseEntity.Get());
    {
        SaveInterfaceSubTable t = s.CreateTable("updateLandQueueTimer");
        updateLandQueueTimer.save(t);
    }
    s.SaveValue("approachAngle", approachAngle);
    s.SaveValue("approachPitch", approachPitch);
    s.SaveValue("standbyheightadd", standbyheightadd);
    moveState.save(s.CreateTable("_state_moveTo"));
    saveState(mFSM, s);
}

LandCmdCreator* LandCmdCreator::msCreator = nullptr;

MPilotBotCmdCreator* LandCmd::getCreator() const
{
    return LandCmdCreator::msCreator;
}

MPilotBotCmd* LandCmdCreator::create(MPilotBot* bot, LoadInterface& l)
{
    return new LandCmd(bot, l);
}

MPilotBotCmd* CreateCmd(MPilotBot* bot, MAirBase* base)
{
    return new LandCmd(bot, base);
}

}  // namespace Land
}  // namespace PilotBotCmd
