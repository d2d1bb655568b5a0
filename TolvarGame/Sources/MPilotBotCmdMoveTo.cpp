#include "MPilotBotCmdMoveTo.h"

#include "CmdTarget.h"
#include "GGame.h"
#include "InnerComm.h"
#include "GameHelpers.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MPilotBot.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneDynamics.h"
#include "MPlaneSquadron.h"
#include "PilotFlightCommon.h"
#include "PilotFlightMath.h"
#include "PlaneGlobals.h"
#include "SGameEntity.h"
#include "Sender.h"
#include "TvCompatibility.h"
#include "TvExtrapolated.h"

#include "Math/cColRGBAf.h"
#include "Math/cMatrix4x4.h"
#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/cFileSystem.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace PilotBotCmd
{
namespace MoveTo
{
namespace
{
MGameUnit* UnitOf(MPlaneSquadron* squadron)
{
    return squadron != nullptr ? squadron->GetGameUnitData() : nullptr;
}

bool FrameLocked(const MPlane* plane)
{
    return plane != nullptr && plane->GetFrameData(TvExtrapolated::DataReadIndex).FormationLocked;
}
}  // namespace

PositionSource::~PositionSource() = default;

SGameEntity* PositionSource::getTargetEntity() const
{
    return nullptr;
}

EntityPosition::EntityPosition(SGameEntity* entity)
    : PositionSource(entity != nullptr ? entity->WPosition() : Orn::cVector3(0.0f, 0.0f, 0.0f))
    , mEntity(entity)
{
}

PositionSource* makePositionSource(const CmdTarget& target)
{
    if (target.mHasEntity)
    {
        // The order's target caches the entity it names by id.
        SGameEntity* entity = const_cast<CmdTarget&>(target).Resolve();
        return new EntityPosition(entity);
    }
    return new SimplePosition(target.mHasPoint ? target.mPoint : Orn::cVector3(0.0f, 0.0f, 0.0f));
}

void chooseTravelAltitude(MPlane* plane, MPlaneSquadron* squadron)
{
    const PlaneGlobals& g = PilotFlightCommon::Tuning();
    if (plane == nullptr || squadron == nullptr || !plane->IsLeader())
        return;
    const float base = 0.6f * g.MoveTo.TravelAltRandom;
    float alt = plane->IsSmallPlane() ? g.MoveTo.SmallPlaneTravelAlt : g.MoveTo.LargePlaneTravelAlt;
    // The first kind of ordnance the plane carries decides; its table may decline.
    if (plane->Has_Torpedo(false))
    {
        if (g.Torpedo.MoveOnCruisingAlt != 0.0f)
            alt = base + g.Torpedo.CruisingAlt;
    }
    else if (plane->Has_DepthCharge(false))
    {
        if (g.DepthCharge.MoveOnCruisingAlt != 0.0f)
            alt = base + g.DepthCharge.CruisingAlt;
    }
    else if (plane->Has_Bomb(false))
    {
        const bool large = plane->IsLargePlane();
        const float on = large ? g.LevelBomb.MoveOnCruisingAlt : g.DiveBomb.MoveOnCruisingAlt;
        if (on != 0.0f)
            alt = base + (large ? g.LevelBomb.CruisingAlt : g.DiveBomb.CruisingAlt);
    }
    PilotFlightCommon::OfferTravelAlt(squadron->pilotSettings, alt);
}

namespace CmdState
{

float MoveSpeedCalc::calcMoveSpd(float wantedSpeed, float levelSpeed, float dist) const
{
    const AI::PilotData* d = mData;
    if (d->mSquadron == nullptr || d->mPlaneClass == nullptr)
        return wantedSpeed;
    const float* wait = PilotFlightCommon::Tuning().General.WingmenWaitDist;
    return PilotFlightMath::MoveSpeed(wantedSpeed, levelSpeed, dist, wait[0], wait[1],
                                      d->mSquadron->WingmenLagBehind());
}

MoveTowards::MoveTowards(AI::PilotData* data, SGameEntity* t, float minA, float diffA, float refD)
    : MoveSpeedCalc(data)
    , target(t)
    , minAlt(minA)
    , diffAlt(diffA)
    , refDist(refD)
{
    if (target != nullptr)
        InnerComm::Connect(target, this);
}

MoveTowards::MoveTowards(AI::PilotData* data, LoadInterfaceSubTable l)
    : MoveSpeedCalc(data)
{
    SGameEntity* t = nullptr;
    l.LoadEntity("target", t);
    target = t;
    l.LoadValue("minAlt", minAlt);
    l.LoadValue("diffAlt", diffAlt);
    l.LoadValue("refDist", refDist);
    if (!std::isfinite(minAlt))
        minAlt = 0.0f;
    if (!std::isfinite(diffAlt))
        diffAlt = 0.0f;
    if (!std::isfinite(refDist))
        refDist = 0.0f;
    if (target != nullptr)
        InnerComm::Connect(target, this);
}

MoveTowards::~MoveTowards() = default;

void MoveTowards::save(SaveInterfaceSubTable s)
{
    s.SaveEntity("target", target);
    s.SaveValue("minAlt", minAlt);
    s.SaveValue("diffAlt", diffAlt);
    s.SaveValue("refDist", refDist);
}

void MoveTowards::setAlts(float minA, float diffA, float refD)
{
    minAlt = minA;
    diffAlt = diffA;
    refDist = refD;
}

void MoveTowards::EntityKilled(Sender* sender)
{
    if (sender != nullptr && sender->Sender2SEntity() == target)
        target = nullptr;
}

void MoveTowards::setMoveSpeed(float dist)
{
    AI::PilotData* d = mData;
    if (d->mDecision == nullptr || d->mPlaneClass == nullptr)
        return;
    const float wanted = d->mSquadron != nullptr ? d->mSquadron->pilotSettings.travelspeed
                                                 : d->mPlaneClass->ScaledTravelSpeed;
    d->mDecision->mTrgSpeed = calcMoveSpd(wanted, d->mPlaneClass->GetLevelFlightSpd(), dist);
    d->mDecision->mNoSpeedCorr = false;
    d->mDecision->mSpeedMode = 1;
}

void MoveTowards::move(float)
{
    AI::PilotData* d = mData;
    if (d->mDecision == nullptr || d->mPlane == nullptr)
        return;
    MPilotBotDecision& dec = *d->mDecision;
    const Orn::cVector3 planePos = d->mPlane->WPosition();
    Orn::cVector3 goal(0.0f, 0.0f, 0.0f);
    float dist = 0.0f;
    if (target != nullptr)
    {
        goal = target->WPosition();
        dist = PilotFlightCommon::FlatDist(planePos, goal);
    }
    setMoveSpeed(dist);
    if (d->mPlane->m_Bombing)
    {
        PilotFlightCommon::LevelWings(dec);
        return;
    }
    if (target == nullptr)
    {
        // The target is gone: level off and end the command, so that the bot maps the
        // squadron's order anew at its next pass.
        PilotFlightCommon::LevelWings(dec);
        if (d->mBot != nullptr)
            static_cast<MPilotBotCmd*>(d->mDecision)->SetCompleted();
        return;
    }
    const float alt = std::max(goal.y + diffAlt, minAlt);
    const float f = PilotFlightMath::ApproachClimbFactor(planePos.y, dist);
    SetMaxTrgAlt(alt, refDist, dist, f);
    SetTrgPos(goal);
    if (d->mGunShooter != nullptr)
    {
        d->mGunShooter->mAimCone = PilotFlightCommon::Tuning().AutoStrafeAngle.Angle_MoveTo;
        d->mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), dec.GetTrgPitch());
    }
}

MoveTowardsAttack::MoveTowardsAttack(AI::PilotData* data, MNetEntity* t, float minA, float diffA, float refD)
    : MoveTowards(data, t, minA, diffA, refD)
{
}

MoveTowardsAttack::MoveTowardsAttack(AI::PilotData* data, LoadInterfaceSubTable l)
    : MoveTowards(data, l)
{
}

void MoveTowardsAttack::setMoveSpeed(float dist)
{
    AI::PilotData* d = mData;
    if (d->mDecision == nullptr || d->mPlaneClass == nullptr)
        return;
    d->mDecision->mTrgSpeed = calcMoveSpd(d->mPlaneClass->MaxSpd, d->mPlaneClass->GetLevelFlightSpd(), dist);
    d->mDecision->mNoSpeedCorr = false;
    d->mDecision->mSpeedMode = 1;
}


// Formation keeping.

FollowLeader::FollowLeader(AI::PilotData* data, float)
    : AI::PilotState(data)
    , followParams(&PilotFlightCommon::Tuning().Follow)
    , scanTimer(-PilotFlightCommon::Random(0.0f, 0.6f))
{
}

FollowLeader::~FollowLeader() = default;

bool FollowLeader::IsFollowState() const
{
    return true;
}

void FollowLeader::enter()
{
    speedTerm = 0.0f;
    positionTerm = 0.0f;
    shootWithLeader = false;
    formationSpread = 1.0f;
    altCap = followParams->SafeAlt;
    MPlaneSquadron* squadron = mData->mSquadron;
    if (squadron != nullptr)
    {
        squadron->psFormation = 1;
        squadron->UpdatePlaneIndices();
        MPlane* l = squadron->GetLeader();
        if (leader.Get() != l)
            leader = l;
    }
    inPosition = false;
}

void FollowLeader::leave()
{
    if (mData->mPlane != nullptr)
        mData->mPlane->SetWingManTurboOff();
    if (mData->mGunShooter != nullptr)
        mData->mGunShooter->mFreeFireTime = 0.0f;
}

bool FollowLeader::updateFollowParams()
{
    MPlane* plane = mData->mPlane;
    MPlaneSquadron* squadron = mData->mSquadron;
    MPlane* l = squadron != nullptr ? squadron->GetLeader() : nullptr;
    if (plane == nullptr || l == nullptr || l == plane)
    {
        inPosition = false;
        leader = nullptr;
        return false;
    }
    if (leader.Get() != l)
        leader = l;
    squadron->formationSpacing = formationSpread;
    squadron->GetFormationPosition(plane->m_FormationIndex, slot);
    inPosition = false;
    const Orn::cVector3 p = plane->WPosition();
    const float dx = p.x - slot.position.x, dy = p.y - slot.position.y, dz = p.z - slot.position.z;
    const float sq = dx * dx + dy * dy + dz * dz;
    const float d = sq <= 1e-10f ? 0.0f : std::sqrt(sq);
    if (d >= followParams->GoodPositionDist)
        return true;
    const Orn::cVector3 lf = l->ValidateWorld().GetRow(2);
    const Orn::cVector3 pf = plane->ValidateWorld().GetRow(2);
    inPosition = lf.x * pf.x + lf.y * pf.y + lf.z * pf.z > followParams->GoodPositionDir;
    return true;
}

float FollowLeader::getWingmanLag() const
{
    const MPlane* plane = mData->mPlane;
    if (inPosition || plane == nullptr || mData->mSquadron == nullptr || leader.Get() == nullptr)
        return 1.0f;
    const Orn::cVector3 p = plane->WPosition();
    const float dx = p.x - slot.position.x, dz = p.z - slot.position.z;
    const float e = std::fabs(AngleSub(PilotFlightMath::Bearing(dx, dz), slot.heading));
    const float sq = dx * dx + dz * dz;
    const float r = sq <= 1e-10f ? 0.0f : std::sqrt(sq);
    const FollowParams& f = *followParams;
    return PilotFlightMath::WingmanLag(false, e, r, f.DontWaitForHdgDiff, f.WaitForHdgDiff, f.GoodPositionDist,
                                       f.NearbyDist);
}

void FollowLeader::setMovePosition()
{
    MPlane* plane = mData->mPlane;
    MPlane* l = leader.Get();
    if (plane == nullptr || l == nullptr)
        return;
    const FollowParams& f = *followParams;
    const float fpd = f.FollowedPointDist;
    const Orn::cMatrix4x4& lw = l->ValidateWorld();
    const Orn::cVector3 lf = lw.GetRow(2);
    const Orn::cVector3 p = plane->WPosition();
    if (inPosition)
    {
        const Orn::cMatrix4x4& inv = plane->IXFWorld();
        const float zs = inv.TransformPoint(slot.position).z;
        const float kf = inv.TransformVector(lf).z;
        followPoint = PilotFlightMath::InSlotFollowPoint(slot.position, lf, zs, kf, fpd);
    }
    else
    {
        const float dx = p.x - slot.position.x, dz = p.z - slot.position.z;
        const float sq = dx * dx + dz * dz;
        const float d0 = sq <= 1e-10f ? 0.0f : std::sqrt(sq);
        const float T = PilotFlightMath::LookAheadTime(d0, f.LeaderHeadingSpdTime, f.LeaderHeadingSpdDist);
        const float h = AngleSub(l->GetHeading(), T * l->GetDynamics()->GetHeadingSpd());
        const float rho = AngleSub(PilotFlightMath::Bearing(dx, dz), h);
        PilotFlightMath::PlanInput in;
        in.lat = d0 * std::sin(rho);
        in.lon = d0 * std::cos(rho);
        in.phi = AngleSub(plane->GetHeading(), h);
        const Orn::cVector3 lv = l->GetVelocity();
        const float usq = lv.x * lv.x + lv.z * lv.z;
        in.u = usq <= 1e-10f ? 0.0f : std::sqrt(usq);
        const MPlaneClass* type = mData->mPlaneClass;
        const float turnMul = plane->IsLargePlane() ? f.LargePlaneTurnMul : f.SmallPlaneTurnMul;
        const float rate = type != nullptr ? type->TurnRate * turnMul : 0.0f;
        in.Q = rate > 0.0f ? 1.0f / rate : INFINITY;
        const float travel = type != nullptr ? type->TravelSpeed : 0.0f;
        const PilotFlightMath::Plan plan = PilotFlightMath::PlanJoin(in, travel);
        PilotFlightMath::PlanGeometryInput g;
        g.slot = slot.position;
        g.plane = p;
        g.dir = PilotFlightMath::ReferenceDirection(lf, h);
        const Orn::cVector3 pf = plane->ValidateWorld().GetRow(2);
        g.planeForward = Orn::cVector2(pf.x, pf.z);
        g.h = h;
        g.left = in.lat < 0.0f;
        g.R = in.Q * travel;
        g.fpd = fpd;
        const PilotFlightMath::PlanGeometry out = PilotFlightMath::PlanPoints(g, plan);
        followPoint = out.followPoint;
        turnPoint = out.turnPoint;
        circleRadius = out.circleRadius;
        if (out.circleRadius > 0.0f)
            circleCentre = out.circleCentre;
    }
    float low = 0.0f, high = 0.0f;
    const float la = l->WPosition().y;
    PilotFlightMath::AltitudeBounds(la, f.LeaderFollowAlt, altCap, PilotFlightCommon::Tuning().Dynamics.Ceiling, low, high);
    slot.position.y = PilotFlightMath::ClampAltitude(slot.position.y, low, high);
    followPoint.y = PilotFlightMath::ClampAltitude(followPoint.y, low, high);
}

void FollowLeader::scanTargets()
{
    bool found = false;
    MPlane* l = leader.Get();
    AI::PilotShooter* shooter = mData->mGunShooter;
    if (inPosition && l != nullptr && shooter != nullptr && (shootWithLeader || l->IsShooting()) &&
        s_SeenVehicles != nullptr)
    {
        aimPoint.x = 0.0f;
        aimPoint.y = 0.0f;
        const Orn::cMatrix4x4& inv = l->IXFWorld();
        const float range = shooter->mMaxTargetDist;
        const float cone = shooter->mFireCone;
        float best = 0.0f;
        std::vector<SEntity*> seen;
        s_SeenVehicles(mData->mPlane->mParty, seen);
        for (SEntity* e : seen)
        {
            if (e == nullptr || !e->IsA(ET_VEHICLE))
                continue;
            const Orn::cVector3 q = inv.TransformPoint(e->WPosition());
            if (!(q.z > 1.0f && q.z < 1.2f * range))
                continue;
            const float ox = q.x / q.z, oy = q.y / q.z;
            const float osq = ox * ox + oy * oy;
            const float o = osq <= 1e-10f ? 0.0f : std::sqrt(osq);
            if (!(o < 1.5f * cone))
                continue;
            if (!found || o < best)
            {
                found = true;
                best = o;
                aimPoint.z = q.z;
            }
        }
    }
    shootWithLeader = found;
    if (found)
        mData->mPlane->m_LeaderCreditTimer = 1.0f;
}

void FollowLeader::move(float dt)
{
    MPilotBotDecision* dec = mData->mDecision;
    if (dec == nullptr)
        return;
    dec->mMoveMode = 2;
    if (!updateFollowParams())
        return;
    MPlane* plane = mData->mPlane;
    if (plane->m_Bombing || plane->m_NumBombsTriggered > 0)
    {
        PilotFlightCommon::LevelWings(*dec);
        dec->mTrgSpeed = mData->mPlaneClass != nullptr ? mData->mPlaneClass->GetLevelFlightSpd() : dec->mTrgSpeed;
        dec->mSpeedMode = 1;
        dec->mNoSpeedCorr = false;
        return;
    }
    setMovePosition();
    setControls(dt);
    MPlane* l = leader.Get();
    if (inPosition && l != nullptr)
    {
        const float r = std::fabs(l->m_Bank);
        if (r > 0.5f || FrameLocked(l))
        {
            plane->m_Wanderer.mEnabled = false;
            plane->m_Wanderer.mStepMul = 0.0f;
        }
        else
        {
            plane->m_Wanderer.mEnabled = true;
            plane->m_Wanderer.mStepMul = 1.0f - 2.0f * r;
        }
    }
    if (dt >= scanTimer)
    {
        scanTimer += scanPeriod - dt;
        scanTargets();
    }
    else
    {
        scanTimer -= dt;
    }
    if (mData->mGunShooter != nullptr)
        mData->mGunShooter->mFreeFireTime = shootWithLeader ? 2.0f : 0.0f;
    if (inPosition && (dec->mAvoidActive & MPilotBotDecision::AV_TERR) != 0)
        dec->mTurboInput = false;
}

bool FollowLeader::formationLock()
{
    MPlane* plane = mData->mPlane;
    MPlane* l = leader.Get();
    MPilotBotDecision* dec = mData->mDecision;
    if (l == nullptr || !FrameLocked(l))
        return false;
    const Orn::cVector3 p = plane->WPosition();
    const float dx = p.x - slot.position.x, dy = p.y - slot.position.y, dz = p.z - slot.position.z;
    if (dx * dx + dy * dy + dz * dz >= 180.0f)
        return false;
    if (std::fabs(AngleSub(l->m_Pitch, plane->m_Pitch)) >= 0.0872665f ||
        std::fabs(AngleSub(l->m_Bank, plane->m_Bank)) >= 0.1396263f ||
        std::fabs(AngleSub(l->GetHeading(), plane->GetHeading())) >= 0.0872665f ||
        std::fabs(l->GetVelocityMagnitude() - plane->GetVelocityMagnitude()) >= 1.5f)
        return false;
    plane->m_FormationLocked = true;
    dec->mLeader = l;
    MPlaneDynamics* dyn = plane->GetDynamics();
    dyn->SetVelocity(l->GetVelocity());
    dyn->mOmega = Orn::cVector3(0.0f, 0.0f, 0.0f);
    dyn->CalcLocalValues();
    return true;
}

void FollowLeader::slotLaw()
{
    MPlane* plane = mData->mPlane;
    MPlane* l = leader.Get();
    MPilotBotDecision& dec = *mData->mDecision;
    dec.mLeader = nullptr;
    if (l == nullptr)
        return;
    if (formationLock())
        return;
    const Orn::cMatrix4x4& inv = plane->IXFWorld();
    const Orn::cMatrix4x4& lw = l->ValidateWorld();
    PilotFlightMath::SlotLawInput in;
    if (shootWithLeader)
    {
        const Orn::cVector3 aimLocal = inv.TransformPoint(lw.TransformPoint(aimPoint));
        if (!PilotFlightMath::AimTerms(aimLocal, in.yawAim, in.pitchAim))
            shootWithLeader = false;
    }
    in.slotLocal = inv.TransformPoint(slot.position);
    const Orn::cVector3 lfl = inv.TransformVector(lw.GetRow(2));
    in.leaderFwdXY = Orn::cVector2(lfl.x, lfl.y);
    in.followLocal = inv.TransformPoint(followPoint);
    in.dPitch = AngleSub(l->m_Pitch, plane->m_Pitch);
    in.dRoll = AngleSub(l->m_Bank, plane->m_Bank);
    in.dHeading = AngleSub(l->GetHeading(), plane->GetHeading());
    in.dHeadingSpeed = AngleSub(l->m_HeadingRate, plane->m_HeadingRate);
    in.leaderRoll = l->m_Bank;
    const MPlaneDynamics* ld = l->GetDynamics();
    const MPlaneDynamics* pd = plane->GetDynamics();
    in.leaderRollRate = ld->mRollRate;
    in.leaderPitchRate = ld->mPitchRate;
    in.planePitchRate = pd->mPitchRate;
    in.dYawRate = ld->mYawRate - pd->mYawRate;
    in.dRollRate = ld->mRollRate - pd->mRollRate;
    in.leaderSpeed = l->GetVelocityMagnitude();
    in.planeSpeed = plane->GetVelocityMagnitude();
    in.levelSpeed = mData->mPlaneClass != nullptr ? mData->mPlaneClass->GetLevelFlightSpd() : 0.0f;
    const FollowParams& f = *followParams;
    PilotFlightMath::SlotLawGains g;
    g.yf_hdg_rad = f.yf_hdg_rad;
    g.yf_yawV_radPerSec = f.yf_yawV_radPerSec;
    g.yf_sidepos_meter = f.yf_sidepos_meter;
    g.yf_sidedir = f.yf_sidedir;
    g.pf_pitch_rad = f.pf_pitch_rad;
    g.pf_pitchV_radPerSec = f.pf_pitchV_radPerSec;
    g.pf_vertpos_meter = f.pf_vertpos_meter;
    g.pf_vertdir = f.pf_vertdir;
    g.rf_roll_rad = f.rf_roll_rad;
    g.rf_rollV_radPerSec = f.rf_rollV_radPerSec;
    g.rf_hdg_rad = f.rf_hdg_rad;
    g.rf_hdgV_radPerSec = f.rf_hdgV_radPerSec;
    g.pwr_back_meter = f.pwr_back_meter;
    g.pwr_spd_meterPerSec = f.pwr_spd_meterPerSec;
    const PilotFlightMath::SlotLawOutput out = PilotFlightMath::SlotLaw(in, g);
    dec.mPitch.Set(std::max(-1.0f, std::min(out.pitch, 1.0f)));
    dec.mPitchMode = 0;
    dec.mYaw.Set(std::max(-1.0f, std::min(out.yaw, 1.0f)));
    dec.mYawMode = 0;
    if (out.bankMode)
    {
        dec.mTrgRoll = out.targetBank;
        dec.mHdgMode = 1;
    }
    else
    {
        dec.mRoll.Set(std::max(-1.0f, std::min(out.roll, 1.0f)));
        dec.mHdgMode = 0;
    }
    speedTerm = out.speedTerm;
    positionTerm = out.positionTerm;
    dec.mPower.Set(out.throttle);
    dec.mAirBrake.Set(out.brake);
    dec.mSpeedMode = 0;
    if (mData->mGunShooter != nullptr)
    {
        mData->mGunShooter->mAimCone = PilotFlightCommon::Tuning().AutoStrafeAngle.Angle_Prepare;
        mData->mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), dec.GetTrgPitch());
    }
}

void FollowLeader::setControls(float)
{
    MPilotBotDecision& dec = *mData->mDecision;
    dec.mTurboInput = true;
    if (inPosition)
    {
        slotLaw();
        return;
    }
    MPlane* plane = mData->mPlane;
    MPlane* l = leader.Get();
    const FollowParams& f = *followParams;
    SetTrgPos(followPoint);
    dec.mTurnRollMul = f.TightTurn;
    const Orn::cVector3 p = plane->WPosition();
    const float dF = PilotFlightCommon::FlatDist(p, followPoint);
    const float dS = PilotFlightCommon::FlatDist(p, slot.position);
    const float ratio = dF > 0.0f ? std::min(1.0f, dS / dF) : 1.0f;
    const float A = slot.position.y + (followPoint.y - slot.position.y) * ratio;
    SetTrgFlightAngle(A - p.y, std::max(dS, f.FollowedPointDist));
    const MPlaneClass* type = mData->mPlaneClass;
    const float vl = l != nullptr ? l->GetVelocityMagnitude() : 0.0f;
    float theta = 0.0f;
    if (dS > 0.0f)
    {
        const float h = plane->GetHeading();
        const float b = PilotFlightMath::Bearing(slot.position.x - p.x, slot.position.z - p.z);
        theta = std::fabs(AngleSub(b, h));
    }
    dec.mTrgSpeed = PilotFlightMath::ApproachSpeed(vl, type != nullptr ? type->MaxSpd : vl, f.FollowTurboMultiplier, dS,
                                                   f.GoodPositionDist, theta, f.MaxFollowSpdTargetAngle,
                                                   f.MinFollowSpdTargetAngle,
                                                   type != nullptr ? type->GetLevelFlightSpd() : vl);
    dec.mSpeedMode = 1;
    dec.mNoSpeedCorr = false;
    if (mData->mGunShooter != nullptr)
    {
        mData->mGunShooter->mAimCone = PilotFlightCommon::Tuning().AutoStrafeAngle.Angle_MoveTo;
        mData->mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), dec.GetTrgPitch());
    }
}

void FollowLeader::renderDebugInfo()
{
    MPlane* plane = mData->mPlane;
    if (plane == nullptr)
        return;
    const Orn::cVector3 p = plane->WPosition();
    const Orn::cColRGBAf white(1.0f, 1.0f, 1.0f, 1.0f), green(0.0f, 1.0f, 0.0f, 1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
    if (!inPosition)
    {
        DebugLines::AddLine(p, turnPoint, white, green);
        if (circleRadius > 0.0f)
            DebugLines::AddDebugCircle(circleCentre, circleRadius, green);
    }
    if (Game != nullptr)
        Game->Screen_Print_xy(20.0f, 600.0f, "follow: %.2f  %.2f", speedTerm, positionTerm);
    DebugLines::AddMarker(followPoint, 3.0f, red, red, true);
    DebugLines::AddLine(p, followPoint, white, red);
    DebugLines::AddMarker(slot.position, 5.0f, green, green, true);
    MPlane* l = leader.Get();
    if (mData->mSquadron != nullptr && l != nullptr)
    {
        const Orn::cVector3 lf = l->ValidateWorld().GetRow(2);
        const float len = std::sqrt(lf.x * lf.x + lf.z * lf.z);
        if (len > 0.0f)
        {
            const Orn::cVector3 end(slot.position.x + lf.x / len * 100.0f, slot.position.y,
                                    slot.position.z + lf.z / len * 100.0f);
            DebugLines::AddLine(slot.position, end, green, green);
        }
    }
}

// The leader's own flight.

void MoveTo::move(float)
{
    MoveToData* d = static_cast<MoveToData*>(mData);
    if (d->mDecision == nullptr || d->mPlaneClass == nullptr)
        return;
    MPilotBotDecision& dec = *d->mDecision;
    dec.mMoveMode = 1;
    const Orn::cVector3 goal = d->getTargetPos();
    const float dist = PilotFlightCommon::FlatDist(d->mPlane->WPosition(), goal);
    dec.mTrgSpeed = calcMoveSpd(d->baseSpeed(), d->mPlaneClass->GetLevelFlightSpd(), dist);
    dec.mNoSpeedCorr = false;
    dec.mSpeedMode = 1;
    if (d->mPlane->m_Bombing)
    {
        PilotFlightCommon::LevelWings(dec);
        return;
    }
    SetTrgAlt(goal.y, 1.0f);
    SetTrgPos(goal);
    if (d->mGunShooter != nullptr)
    {
        d->mGunShooter->mAimCone = PilotFlightCommon::Tuning().AutoStrafeAngle.Angle_MoveTo;
        d->mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), dec.GetTrgPitch());
    }
}

void Circle::move(float)
{
    MoveToData* d = static_cast<MoveToData*>(mData);
    if (d->mDecision == nullptr || d->mPlaneClass == nullptr)
        return;
    MPilotBotDecision& dec = *d->mDecision;
    const MPlaneClass* type = d->mPlaneClass;
    dec.mTrgSpeed = std::min(calcMoveSpd(d->baseSpeed(), type->GetLevelFlightSpd(), 0.0f), type->TravelSpeed);
    dec.mNoSpeedCorr = false;
    dec.mSpeedMode = 1;
    if (d->mPlane->m_Bombing)
    {
        PilotFlightCommon::LevelWings(dec);
        return;
    }
    const Orn::cVector3 goal = d->getTargetPos();
    Orn::cVector2 aim;
    handleMoveCircle(Orn::cVector2(goal.x, goal.z), std::max(d->orderRadius, type->TurnCircleRadius), circleSide, &aim);
    SetTrgAlt(goal.y, 1.0f);
    if (d->mGunShooter != nullptr)
    {
        d->mGunShooter->mAimCone = PilotFlightCommon::Tuning().AutoStrafeAngle.Angle_MoveTo;
        d->mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), dec.GetTrgPitch());
    }
}

void Circle::renderDebugInfo()
{
    const MPlaneClass* type = mData->mPlaneClass;
    if (type != nullptr)
        DebugLines::AddDebugCircle(mData->getTargetPos(), type->TurnCircleRadius, Orn::cColRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
}

void (*FollowLeader::s_SeenVehicles)(int party, std::vector<SEntity*>& out) = nullptr;

}  // namespace CmdState

// The command.

MoveToData::MoveToData(MPlane* plane)
    : AI::PilotData(plane, PilotFlightCommon::Tuning().MoveTo.ReferenceSpeed)
{
}

MoveToData::~MoveToData() = default;

float MoveToData::baseSpeed() const
{
    float speed = mSquadron != nullptr ? mSquadron->pilotSettings.travelspeed
                                       : (mPlaneClass != nullptr ? mPlaneClass->ScaledTravelSpeed : 0.0f);
    const SEntity* e = targetEntity.Get();
    if (e != nullptr && mPlaneClass != nullptr && trgDist < mPlaneClass->TurnCircleRadius + approachMargin)
    {
        const float v = e->GetVelocityMagnitude();
        if (v > mPlaneClass->GetLevelFlightSpd())
            speed = v;
    }
    return speed;
}

void MoveToData::updateTargetPos()
{
    if (mSquadron != nullptr && !mSquadron->pilotSettings.enablealtrnd)
        altOffset = 0.0f;
    if (targetEntity.Get() != nullptr)
        targetPos = targetEntity->WPosition();
    if (mSquadron != nullptr)
        targetPos.y = mSquadron->pilotSettings.maxtravelalt - altOffset;
    trgDist = mPlane != nullptr ? PilotFlightCommon::FlatDist(mPlane->WPosition(), targetPos) : 0.0f;
    setCircleAltManage(trgDist, targetPos);
    if (mCircleAltFactor > 0.0f)
        targetPos.y = AI::CirclingAltManager::Instance().GetSafeAlt(mPlane, targetPos, mCircleAltFactor);
}

namespace
{
const char* const kMoveToStateNames[3] = {"moveto (moveto)", "follow (moveto)", "circle (moveto)"};
}

void MoveToCmd::buildStates()
{
    add(kMoveToStateNames[0], &moveState).add(kMoveToStateNames[1], &followState).add(kMoveToStateNames[2], &circleState);
    circleState.circleSide = PilotFlightCommon::Random(0.0f, 1.0f) < 0.5f;
    stateTimer = PilotFlightCommon::PhasedTimer(1.0f);
}

MoveToCmd::MoveToCmd(MPilotBot* bot, PositionSource* source)
    : MPilotBotCmd(bot, CMD_MOVETO)
    , MoveToBase(MPilotBotDecision::mPlane)
    , moveState(this)
    , followState(this, 100.0f)
    , circleState(this)
{
    altOffset = PilotFlightCommon::Random(0.0f, PilotFlightCommon::Tuning().General.MaxAltOffset);
    if (source != nullptr)
    {
        SGameEntity* e = source->getTargetEntity();
        if (e != nullptr)
            targetEntity = e;
        targetPos = source->mPosition;
    }
    updateTrgPosTimer = PilotFlightCommon::PhasedTimer(0.5f);
    closingComplete = false;
    closingTime = 0.0f;
    approachMargin = 50.0f;
    if (MoveToData::mPlane != nullptr && MoveToData::mPlane->IsLeader() && MoveToData::mPlaneClass != nullptr && MoveToData::mPlaneClass->TravelSpeed > 0.0f)
        closingTime = std::min(PilotFlightCommon::FlatDist(MoveToData::mPlane->WPosition(), targetPos), MoveToData::mPlaneClass->TurnCircleRadius) /
                      MoveToData::mPlaneClass->TravelSpeed;
    updateTargetPos();
    buildStates();
    mFSM.changeState(chooseState());
    setCommand(this);
    delete source;
}

MoveToCmd::MoveToCmd(MPilotBot* bot, LoadInterface& l)
    : MPilotBotCmd(bot, l, CMD_MOVETO)
    , MoveToBase(MPilotBotDecision::mPlane)
    , moveState(this)
    , followState(this, 100.0f)
    , circleState(this)
{
    updateTrgPosTimer = PilotFlightCommon::PhasedTimer(1.0f);
    approachMargin = 50.0f;
    orderRadius = 0.0f;
    float v = closingTime;
    if (l.LoadValue("closingTime", v) && std::isfinite(v))
        closingTime = v;
    l.LoadValue("closingComplete", closingComplete);
    v = altOffset;
    if (l.LoadValue("altOffset", v) && std::isfinite(v))
        altOffset = v;
    PilotFlightCommon::LoadTimer(l, "_updateTrgPosTimer", updateTrgPosTimer, 0.5f);
    Orn::cVector3 pos = targetPos;
    if (l.LoadValue("targetpos", pos) && std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z))
        targetPos = pos;
    SEntity* e = nullptr;
    if (l.LoadEntity("targetentity", e))
        targetEntity = e;
    updateTargetPos();
    buildStates();
    int index = -1;
    l.LoadValue("stateIndex", index);
    if (index < 0 || index >= static_cast<int>(std::size(kMoveToStateNames)))
    {
        Orn::cFileSystem::Log("moveto: saved state %d is not a state of the command; starting afresh", index);
        mFSM.changeState(chooseState());
    }
    else
    {
        loadState(mFSM, l);
    }
    setCommand(this);
}

MoveToCmd::~MoveToCmd()
{
    PilotFlightCommon::LeaveActiveState(mFSM);
}

AI::State* MoveToCmd::chooseState() const
{
    MoveToCmd* self = const_cast<MoveToCmd*>(this);
    if (MoveToData::mPlane != nullptr && MoveToData::mPlane->IsLeader())
        return closingComplete ? static_cast<AI::State*>(&self->circleState) : &self->moveState;
    return &self->followState;
}

std::optional<Orn::cVector3> MoveToCmd::GetTrgPos() const
{
    return targetPos;
}

int MoveToCmd::Doing2() const
{
    return 3;
}

const char* MoveToCmd::Doing() const
{
    return "moveto";
}

std::string MoveToCmd::Desc() const
{
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent);
}

const MCommand* MoveToCmd::GetUnitCommand() const
{
    return &Command_MoveTo;
}

const MCommand* MoveToAttackCmd::GetUnitCommand() const
{
    return &Command_AttackMove;
}

int MoveToCmd::CheckUnitCommand() const
{
    if (MoveToData::mSquadron == nullptr)
        return 2;
    MGameUnit* unit = UnitOf(MoveToData::mSquadron);
    if (unit == nullptr || unit->GetCurrentCommand() != &Command_MoveTo)
        return 0;
    CmdTarget target = unit->GetCurrentTarget();
    if (target.mHasEntity)
    {
        SGameEntity* e = target.Resolve();
        if (e != nullptr)
            return static_cast<SEntity*>(e) == targetEntity.Get() ? 1 : 0;
    }
    const Orn::cVector3 w = target.Where();
    const float dx = w.x - targetPos.x, dz = w.z - targetPos.z;
    return dx * dx + dz * dz >= 10000.0f ? 0 : 1;
}

float MoveToCmd::GetWingmanLag() const
{
    return mFSM.mCurrent == &followState ? followState.getWingmanLag() : -1.0f;
}

void MoveToCmd::Enter()
{
    const PlaneGlobals& g = PilotFlightCommon::Tuning();
    approachMargin = PilotFlightCommon::Random(g.MoveTo.FollowDist[0], g.MoveTo.FollowDist[1]);
    altOffset = PilotFlightCommon::Random(0.0f, g.MoveTo.TravelAltRandom);
    orderRadius = 0.0f;
    updateTargetPos();
    chooseTravelAltitude(MoveToData::mPlane, MoveToData::mSquadron);
}

void MoveToCmd::Leave()
{
    setCircleAltManage(-1.0f, Orn::cVector3(0.0f, 0.0f, 0.0f));
    MPilotBotCmd::Leave();
}

void MoveToCmd::SetCommandFinished()
{
    MGameUnit* unit = UnitOf(MoveToData::mSquadron);
    if (unit != nullptr && CheckUnitCommand() == 1)
        unit->SetCommandReady(&Command_MoveTo, false);
}

void MoveToCmd::Process(float dt)
{
    if (MoveToData::mSquadron == nullptr || MoveToData::mPlane == nullptr)
        return;
    if (updateTrgPosTimer.advance(dt))
        updateTargetPos();
    MGameUnit* unit = UnitOf(MoveToData::mSquadron);
    if (unit != nullptr && unit->GetCurrentCommand() == &Command_MoveTo)
        orderRadius = unit->GetCurrentTarget().mRadius;
    if (!closingComplete)
    {
        const float closing = PilotFlightCommon::Tuning().MoveTo.ClosingDist * mSpeedRatio;
        if (trgDist < closing)
            closingTime = -1.0f;
        else if (MoveToData::mPlaneClass != nullptr && trgDist < closing + MoveToData::mPlaneClass->TurnCircleRadius)
            closingTime -= dt;
        if (closingTime < 0.0f)
            closingComplete = true;
    }
    if (closingComplete)
        SetCommandFinished();
    if (stateTimer.advance(dt))
    {
        AI::State* next = chooseState();
        if (next != mFSM.mCurrent)
        {
            mFSM.changeState(next);
            next->move(dt);
            return;
        }
    }
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
}

MPilotBotCmdCreator* MoveToCmd::getCreator() const
{
    return MoveToCreator::msCreator;
}

void MoveToCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
    s.SaveValue("altOffset", altOffset);
    s.SaveValue("closingComplete", closingComplete);
    {
        SaveInterfaceSubTable t = s.CreateTable("_updateTrgPosTimer");
        updateTrgPosTimer.save(t);
    }
    s.SaveValue("closingTime", closingTime);
    s.SaveValue("targetpos", targetPos);
    s.SaveEntity("targetentity", targetEntity.Get());
    saveState(mFSM, s);
}

MoveToCreator* MoveToCreator::msCreator = nullptr;

MPilotBotCmd* MoveToCreator::create(MPilotBot* bot, LoadInterface& l)
{
    return new MoveToCmd(bot, l);
}

MPilotBotCmd* CreateCmd(MPilotBot* bot, const CmdTarget& target)
{
    return new MoveToCmd(bot, makePositionSource(target));
}

MPilotBotCmd* CreateAttackMoveCmd(MPilotBot* bot, const CmdTarget& target)
{
    MoveToAttackCmd* cmd = new MoveToAttackCmd(bot, makePositionSource(target));
    cmd->setCommand(cmd);
    return cmd;
}

}  // namespace MoveTo
}  // namespace PilotBotCmd
