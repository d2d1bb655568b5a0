#include "MPilotBotCmdDogfight.h"

#include "CmdTarget.h"
#include "GameHelpers.h"
#include "MBotClasses.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MPilotBot.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "PilotAttackLink.h"
#include "PilotAttackMath.h"
#include "PlaneGlobals.h"
#include "PlaneMath.h"
#include "SGameEntity.h"

#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

namespace PilotBotCmd
{
namespace Dogfight
{

namespace
{

constexpr float kDfPi = 3.14159265358979f;
constexpr float kDfTwoPi = 6.28318530717959f;

using PAL = PilotAttackLink;

const PlaneGlobalsRecord& DfGlobals()
{
    return PlaneGlobals::Instance();
}

MPlane* DfBotPlane(MPilotBot* bot)
{
    return bot != nullptr ? bot->GetPlane() : nullptr;
}

MPlane* DfFirstPlane(MPlaneSquadron* squadron)
{
    return squadron != nullptr && squadron->planeCount > 0 ? squadron->planes[0] : nullptr;
}

float DfFinite(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// The climb angle the plane keeps at level-flight speed (0.6 of the safest).
float DfClimbAngle(const MPlaneClass* type)
{
    return type != nullptr ? type->GentleClimbAngle : 0.0f;
}

} // namespace

// --- Data -------------------------------------------------------------------------------------

DogfightData::DogfightData(MPilotBot* bot, MPlaneSquadron* squadron)
    : AI::PilotData(DfBotPlane(bot), PAL::ReferenceSpeed(DfGlobals().Dogfight.ReferenceSpeed))
    , targetLock(DfFirstPlane(squadron))
    , targetSquadron(squadron)
{
    targetLock.clearLocalPosition();
}

DogfightData::DogfightData(MPilotBot* bot, LoadInterface& l)
    : AI::PilotData(DfBotPlane(bot), PAL::ReferenceSpeed(DfGlobals().Dogfight.ReferenceSpeed))
    , targetLock(l.GetTable("_targetLock"))
{
    SGameEntity* saved = nullptr;
    l.LoadEntity("squadName", saved);
    if (saved != nullptr && saved->IsA(ET_PLANESQUADRON) && !PAL::IsGone(saved))
        targetSquadron = static_cast<MPlaneSquadron*>(saved);
    if (targetLock.mTarget != nullptr && targetLock.mTarget->IsA(ET_PLANE) && !PAL::IsGone(targetLock.mTarget))
        targetPlane = static_cast<MPlane*>(targetLock.mTarget);
    if (mPlane != nullptr)
    {
        const Orn::cVector3 d = getTargetPos() - mPlane->WPosition();
        targetDist = PlaneMath::Length(d);
        targetHorzDist = PilotAttackMath::Hypot(d.x, d.z);
    }
    l.LoadValue("inattackrange", inAttackRange, false);
    l.LoadValue("targetfindangle", targetFindAngle, 0.0f);
    l.LoadValue("targetfindweight", targetFindWeight, 1.0f);
    l.LoadValue("washittimer", wasHitTime, 99.0f);
    targetFindAngle = DfFinite(targetFindAngle, 0.0f);
    targetFindWeight = DfFinite(targetFindWeight, 1.0f);
    wasHitTime = DfFinite(wasHitTime, 99.0f);
    retargetTime = -1.0f;
}

DogfightData::~DogfightData() = default;

Orn::cVector3 DogfightData::getTargetPos() const
{
    return targetLock.mWorldAim;
}

void DogfightData::move(float dt)
{
    if (mPlane == nullptr)
        return;
    if (targetSquadron == nullptr)
    {
        inAttackRange = false;
        targetDist = 9999.0f;
        return;
    }
    retargetTime -= dt;
    wasHitTime += dt;
    const float shootDist = mSkill != nullptr ? mSkill->AimShootDistance : 0.0f;
    MPlane* current = targetPlane;
    if (current == nullptr || PAL::IsGone(current) || (targetDist > shootDist + 200.0f && retargetTime < 0.0f))
        findNewTargetPlane();

    const Orn::cVector3 d = getTargetPos() - mPlane->WPosition();
    targetDist = PlaneMath::Length(d);
    targetHorzDist = PilotAttackMath::Hypot(d.x, d.z);

    if (targetPlane != nullptr)
    {
        const float range = DfGlobals().Dogfight.AttackDist * mSpeedRatio;
        inAttackRange = PilotAttackMath::RangeHysteresis(inAttackRange, targetDist, range, 150.0f);
    }
    else
        inAttackRange = false;
    targetLock.mProjTime =
        inAttackRange ? PilotAttackMath::GunLeadTime(targetDist, PAL::MuzzleSpeed(*mPlane)) : 0.0f;
    targetLock.move(dt);

    targetLocal = PAL::ToLocal(*mPlane, getTargetPos());
    targetTanX = PilotAttackMath::TanOffNose(targetLocal.x, targetLocal.z);
    targetTanY = PilotAttackMath::TanOffNose(targetLocal.y, targetLocal.z);
}

float DogfightData::scoreCandidate(MPlane* candidate) const
{
    const float shootDist = mSkill != nullptr ? mSkill->AimShootDistance : 0.0f;
    const Orn::cVector3 local = PAL::ToLocal(*mPlane, candidate->WPosition());
    const float dist = PlaneMath::Length(candidate->WPosition() - mPlane->WPosition());
    float score = PilotAttackMath::DogfightFacingFactor(local.z) * PilotAttackMath::DogfightRangeFactor(dist, shootDist) *
                  PilotAttackMath::DogfightAngleFactor(local);
    if (mSquadron != nullptr)
    {
        int attackers = 0;
        for (int i = 0; i < MPlaneSquadron::kMaxPlanes && i < mSquadron->planeCount; ++i)
        {
            MPlane* mate = mSquadron->planes[i];
            if (mate == nullptr)
                break;
            if (mate != mPlane && mate->IsAttacking(candidate))
                ++attackers;
        }
        score *= PilotAttackMath::DogfightCrowdingFactor(attackers);
    }
    if (candidate != targetPlane.Get())
        score *= PAL::Rand(0.8f, 1.0f);
    return score;
}

bool DogfightData::findNewTargetPlane()
{
    MPlaneSquadron* squadron = targetSquadron;
    if (squadron == nullptr || mPlane == nullptr)
        return false;
    retargetTime = PAL::Rand(1.0f, 3.0f);
    MPlane* choice = DfFirstPlane(squadron);
    if (squadron->planeCount > 1)
    {
        float scores[MPlaneSquadron::kMaxPlanes] = {};
        bool usable[MPlaneSquadron::kMaxPlanes] = {};
        int count = 0;
        for (; count < MPlaneSquadron::kMaxPlanes && count < squadron->planeCount; ++count)
        {
            MPlane* candidate = squadron->planes[count];
            if (candidate == nullptr)
                break;
            if (PAL::IsGone(candidate) || !PAL::InsideMap(candidate->WPosition()))
                continue;
            usable[count] = true;
            scores[count] = scoreCandidate(candidate);
        }
        const int best = PilotAttackMath::BestSlot(scores, usable, count);
        if (best >= 0)
            choice = squadron->planes[best];
    }
    switchTarget(choice);
    return choice != nullptr;
}

void DogfightData::switchTarget(MPlane* plane)
{
    targetPlane = plane;
    targetLock.set(plane);
    targetLock.clearLocalPosition();
    if (mRocketShooter != nullptr)
    {
        mRocketShooter->mTarget = plane;
        mRocketShooter->mTargetOffset = Orn::cVector3();
    }
}

bool DogfightData::searchEnemy()
{
    if (mPlane == nullptr || mSkill == nullptr)
        return false;
    if (!(targetFindAngle > 0.0f && targetFindWeight < 1.0f))
    {
        mPlane->ClearAutoTargetEnemy();
        return false;
    }
    const float range = mGunShooter != nullptr ? mGunShooter->mMaxTargetDist : mSkill->AimShootDistance + 650.0f;
    SEntity* found = mPlane->GetAutoTargetEnemy(targetFindAngle, mSkill->AimDistortAngle[0], range,
                                                mSkill->DogfightFollowDist, targetFindWeight, targetSquadron, 0.05f);
    if (found == nullptr || !found->IsA(ET_PLANE))
        return false;
    MPlane* enemy = static_cast<MPlane*>(found);
    const MPlaneClass* type = mPlaneClass;
    const float stall = type != nullptr ? type->GetStallBeginSpd() : 0.0f;
    const float level = type != nullptr ? type->GetLevelFlightSpd() : 0.0f;
    if (!PilotAttackMath::ClimbAcceptable(mPlane->GetVelocityMagnitude(), stall, level, mPlane->WPosition(),
                                          enemy->WPosition()))
        return false;
    switchTarget(enemy);
    return true;
}

float DogfightData::drawFollowDist() const
{
    if (mSkill == nullptr)
        return 0.0f;
    float r = PAL::Rand(0.0f, 1.0f);
    MPlane* enemy = targetPlane;
    if (enemy != nullptr && mPlane != nullptr && enemy->IsAttacking(mPlane) &&
        !(enemy->ReadFrame().HasBombs && !mPlane->HasOrdnance(false)))
        r *= 2.0f;
    const float chance = mSkill->DogfightTurnAfterChance;
    const float longU = r >= chance ? PAL::Rand(0.0f, 1.0f) : 0.0f;
    return PilotAttackMath::DogfightFollowDistance(r, chance, mSkill->AimShootDistance, mSkill->DogfightFollowDist,
                                                   mSpeedRatio, longU);
}

// --- States -----------------------------------------------------------------------------------

namespace CmdState
{

MoveToAttack::MoveToAttack(AI::PilotData* data) : DogfightBase(data), spreadTime(PAL::Rand(-1.0f, 0.0f))
{
}

void MoveToAttack::enter()
{
    spreadPeriod = 0.4f;
    spreadOffset = 0.0f;
}

void MoveToAttack::move(float dt)
{
    DogfightData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    const Orn::cVector3 off = d.getTargetPos() - plane->WPosition();
    const float bearing = PilotAttackMath::HeadingOf(off.x, off.z);
    if (dt >= spreadTime)
    {
        spreadTime += spreadPeriod - dt;
        Orn::cVector3 push;
        Orn::cVector3 close;
        PAL::SquadDist(*plane, d.mSquadron, Orn::cVector3(100.0f, 60.0f, 120.0f), push, close);
        spreadOffset = -push.x * close.y * close.z * 0.5235988f;
    }
    else
        spreadTime -= dt;
    MPilotBotDecision& dec = *d.mDecision;
    dec.mTrgHeading = AngleAdd(bearing, spreadOffset);
    if (dec.mTrgHeading < 0.0f)
        dec.mTrgHeading += kDfTwoPi;
    dec.mHdgMode = 2;
    const float maxTravel = d.mSquadron != nullptr ? d.mSquadron->pilotSettings.maxtravelalt : 0.0f;
    SetTrgAlt(maxTravel, PilotAttackMath::RunInAltFactor(plane->WPosition().y, d.targetHorzDist, 2.1666665f, 0.35f));
    dec.mPower.Set(0.98f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;
    if (d.mGunShooter != nullptr)
    {
        d.mGunShooter->mAimCone = DfGlobals().AutoStrafeAngle.Angle_MoveTo;
        d.mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), dec.GetTrgPitch());
    }
    d.targetFindAngle = 1.0f;
    d.targetFindWeight = 0.1f;
}

Aim::Aim(AI::PilotData* data, int* workAvoidFlags) : DogfightBase(data), mWorkAvoidFlags(workAvoidFlags)
{
}

void Aim::enter()
{
    const DogfightData& d = data();
    boredTime = 0.0f;
    const float boring = d.mSkill != nullptr ? d.mSkill->DogfightBoringTime : 0.0f;
    const float follow = d.mSkill != nullptr ? d.mSkill->DogfightFollowDist : 0.0f;
    boredLimit = boring * PAL::Rand(0.8f, 1.4f);
    breakOffDist = follow * PAL::Rand(0.5f, 0.8f) * d.mSpeedRatio;
    breakOff = false;
    headOn = false;
}

void Aim::move(float dt)
{
    DogfightData& d = data();
    MPlane* target = d.targetPlane;
    MPlane* plane = d.mPlane;
    if (target == nullptr || plane == nullptr || d.mDecision == nullptr || d.mSkill == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    headOn = d.targetLocal.z > 1.0f;
    if (headOn)
    {
        *mWorkAvoidFlags &= ~4;
        headOn = target->GetVelocity().Dot(plane->GetVelocity()) < 0.0f;
    }
    if (headOn && d.targetDist < breakOffDist)
        breakOff = true;

    const bool fired = d.mGunShooter != nullptr && d.mGunShooter->mFire;
    const float offNose = PilotAttackMath::Hypot(d.targetTanX, d.targetTanY);
    const float rate = PilotAttackMath::AimBoredomRate(fired, d.targetDist, d.mSkill->AimShootDistance, offNose);
    boredTime = std::max(0.0f, boredTime + rate * dt);

    const Orn::cVector3 aimPoint = d.getTargetPos();
    SetTrgPos(aimPoint);
    SetTrgFlightAngle(aimPoint.y - plane->WPosition().y, d.targetHorzDist);

    if (headOn)
    {
        dec.mPower.Set(PilotAttackMath::HeadOnThrottle(d.targetDist, breakOffDist, d.mSkill->AimShootDistance));
        dec.mAirBrake.Set(0.0f);
        dec.mSpeedMode = 0;
    }
    else
    {
        dec.mTrgSpeed = d.targetDist - d.mSkill->DogfightFollowDist + target->GetVelocityMagnitude();
        dec.mSpeedMode = 1;
    }
    if (d.mGunShooter != nullptr)
        d.mGunShooter->mAimCone = DfGlobals().AutoStrafeAngle.Angle_Strafe;
    d.targetFindAngle = 0.0f;
    d.targetFindWeight = 1.0f;

    // The gun sight found another plane of the same squadron: take it.
    MNetEntity* seen = d.mGunShooter != nullptr ? d.mGunShooter->mAutoTarget : nullptr;
    if (seen != nullptr && seen != static_cast<MNetEntity*>(target) && seen->IsA(ET_PLANE))
    {
        MPlane* seenPlane = static_cast<MPlane*>(seen);
        if (seenPlane->GetSquadron() == d.targetSquadron.Get() && d.targetSquadron != nullptr)
            d.switchTarget(seenPlane);
    }
}

Maneuver::Maneuver(AI::PilotData* data, int* workAvoidFlags)
    : DogfightBase(data), replanTime(PAL::Rand(-1.0f, 0.0f)), mWorkAvoidFlags(workAvoidFlags)
{
}

void Maneuver::enter()
{
    DogfightData& d = data();
    MPlane* plane = d.mPlane;
    following = false;
    if (plane == nullptr)
        return;
    float h0 = plane->GetHeading();
    MPlane* enemy = d.targetPlane;
    if (enemy != nullptr)
    {
        const Orn::cVector3 own = plane->WPosition();
        const Orn::cVector3 them = enemy->WPosition();
        const float shootDist = d.mSkill != nullptr ? d.mSkill->AimShootDistance : 0.0f;
        const bool harmless = enemy->ReadFrame().HasBombs && !plane->HasOrdnance(false);
        if (enemy->IsAttacking(plane) && !harmless &&
            PilotAttackMath::InFrontOfNose(PAL::ToLocal(*enemy, own), 1.5f * shootDist))
            h0 = AngleAdd(PilotAttackMath::HeadingOf(them.x - own.x, them.z - own.z), PAL::Rand(-0.5f, 0.5f));
        else
            h0 = PilotAttackMath::HeadingOf(own.x - them.x, own.z - them.z);
    }
    const float h = AngleAdd(h0, PAL::Rand(-0.8f, 0.8f));
    dirX = std::sin(h);
    dirZ = std::cos(h);
    const MPlaneClass* type = d.mPlaneClass;
    const float dropAngle = type != nullptr ? type->DropAngle : 0.0f;
    const PilotAttackMath::Range pitch = PilotAttackMath::ManeuverPitchRange(
        DfGlobals().Dynamics.Ceiling, plane->WPosition().y, plane->m_TerrainAltitude,
        DfClimbAngle(type), dropAngle);
    wantedPitch = PAL::Rand(pitch.lo, pitch.hi);
    const float change = d.mSkill != nullptr ? d.mSkill->DogfightManeuverChangeTime : 0.0f;
    maneuverTime = change * PAL::Rand(0.8f, 1.3f);
}

void Maneuver::move(float dt)
{
    DogfightData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    maneuverTime -= dt;
    if (maneuverTime < 0.0f)
    {
        subMode = 0;
        followDist = d.drawFollowDist();
        enter();
    }
    const Orn::cVector3 own = plane->WPosition();
    const bool outside = !PAL::InsideMap(own);
    if (following || d.targetDist > followDist || outside)
    {
        bool due = false;
        if (dt < replanTime)
            replanTime -= dt;
        else
        {
            replanTime += replanPeriod - dt;
            due = subMode != 2;
        }
        if (following && !outside && !due)
        {
            followDist = 0.0f;
            maneuverTime = 10.0f;
        }
        else
        {
            const float ceiling = DfGlobals().Dynamics.Ceiling;
            const float shootDist = d.mSkill != nullptr ? d.mSkill->AimShootDistance : 0.0f;
            Orn::cVector3 delta = d.getTargetPos() - own;
            if (outside)
                delta = Orn::cVector3(-own.x, own.y, -own.z);
            if (d.targetHorzDist <= 3.0f * shootDist || outside)
                wantedPitch = kDfPi * 0.5f - std::atan2(d.targetHorzDist, delta.y);
            else
                wantedPitch = kDfPi * 0.5f - std::atan2(500.0f, std::min(ceiling - 50.0f - own.y, 300.0f));
            if (wantedPitch < 0.0f)
                wantedPitch += kDfTwoPi;
            dirX = delta.x;
            dirZ = delta.z;
            following = true;
            followDist = 0.0f;
            maneuverTime = outside ? 16.0f : 10.0f;
        }
    }
    if (!following && d.mBot != nullptr && (dec.mAvoidActive & 4) != 0)
        maneuverTime *= 0.6f;

    const float heading = PilotAttackMath::HeadingOf(dirX, dirZ);
    const float err = AngleSub(plane->GetHeading(), heading);
    float steep = 0.0f;
    if (subMode == 0 && std::fabs(err) >= 2.1816616f)
    {
        const float terrain = plane->WPosition().y - plane->m_TerrainAltitude;
        const MPlaneClass* type = d.mPlaneClass;
        const PilotAttackMath::Range r = PilotAttackMath::ManeuverSteepBankRange(
            terrain, plane->GetVelocityMagnitude(), type != nullptr ? type->GetLevelFlightSpd() : 0.0f);
        steep = PAL::Rand(r.lo, r.hi);
    }
    const PilotAttackMath::ManeuverTurn turn = PilotAttackMath::ManeuverStep(
        subMode, bankGoal, err, plane->m_Bank, AngleSub(plane->m_Pitch, wantedPitch), steep);
    subMode = turn.subMode;
    bankGoal = turn.bankGoal;
    if (turn.noGunfireAvoid)
        *mWorkAvoidFlags &= ~4;
    switch (turn.steer)
    {
    case PilotAttackMath::ManeuverTurn::kSteer_HEADING:
        dec.mTrgHeading = heading;
        dec.mHdgMode = 2;
        dec.mTrgPitch = wantedPitch;
        dec.mPitchMode = 2;
        break;
    case PilotAttackMath::ManeuverTurn::kSteer_BANK:
        dec.mTrgRoll = turn.bankTarget;
        dec.mHdgMode = 1;
        dec.mTrgPitch = wantedPitch;
        dec.mPitchMode = 2;
        break;
    case PilotAttackMath::ManeuverTurn::kSteer_PULL:
        dec.mPitch.Set(1.0f);
        dec.mPitchMode = 0;
        dec.mTrgRoll = turn.bankTarget;
        dec.mHdgMode = 1;
        break;
    }
    dec.mPower.Set(1.0f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;
    d.targetFindAngle = 1.5f;
    d.targetFindWeight = 0.1f;
}

AvoidBase::AvoidBase(AI::PilotData* data, int* workAvoidFlags) : DogfightBase(data), mWorkAvoidFlags(workAvoidFlags)
{
}

void AvoidBase::enter()
{
    const DogfightData& d = data();
    clear = false;
    const float avoid = d.mSkill != nullptr ? d.mSkill->DogfightAvoidTime : 0.0f;
    avoidTime = avoid * PAL::Rand(0.75f, 1.5f);
    stickValue = 0.0f;
    pullFactor = 0.0f;
}

void AvoidBase::move(float dt)
{
    DogfightData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    avoidTime -= dt;
    if (avoidTime > 0.0f)
    {
        bool ended = PilotAttackMath::AheadRatio(d.targetLocal) < 0.1f;
        MPlane* enemy = d.targetPlane;
        if (!ended && enemy != nullptr)
        {
            const Orn::cVector3 mine = PAL::ToLocal(*enemy, plane->WPosition());
            const float z = mine.z > 0.1f ? PilotAttackMath::AheadRatio(mine) : mine.z;
            ended = z < 0.1f;
        }
        if (ended)
            avoidTime = -0.1f;
    }
    float throttle = 0.0f;
    float brake = 0.0f;
    PilotAttackMath::AvoidSpeedByPitch(plane->m_Pitch, throttle, brake);
    dec.mPower.Set(throttle);
    dec.mAirBrake.Set(brake);
    dec.mSpeedMode = 0;
    if (!clear)
    {
        *mWorkAvoidFlags &= ~4;
        clear = d.targetPlane == nullptr || d.targetLocal.z < -5.0f;
    }
    if (clear)
    {
        d.targetFindAngle = 1.0f;
        d.targetFindWeight = 0.5f;
        if (avoidTime > 2.0f)
            avoidTime = PAL::Rand(1.0f, 2.0f);
    }
    else
    {
        d.targetFindAngle = 0.0f;
        d.targetFindWeight = 1.0f;
        *mWorkAvoidFlags &= ~4;
    }
}

float AvoidBase::getChance() const
{
    return 0.0f;
}

void Avoid_Roll::enter()
{
    AvoidBase::enter();
    const MPlane* plane = data().mPlane;
    const bool leftOrLevel = plane == nullptr || plane->m_Bank <= 0.0f;
    stickValue = leftOrLevel ? PAL::Rand(-0.8f, -1.0f) : PAL::Rand(0.8f, 1.0f);
}

void Avoid_Roll::move(float dt)
{
    AvoidBase::move(dt);
    DogfightData& d = data();
    if (d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    dec.mRoll.Set(stickValue);
    dec.mHdgMode = 0;
    if (!clear)
    {
        const auto negSign = [](float v) { return v < 0.0f ? 1.0f : (v > 0.0f ? -1.0f : 0.0f); };
        dec.mYaw.Set(negSign(d.targetTanX));
        dec.mYawMode = 0;
        dec.mPitch.Set(negSign(d.targetTanY));
        dec.mPitchMode = 0;
    }
    else
    {
        dec.mTrgPitch = 0.5f;
        dec.mPitchMode = 2;
    }
}

float Avoid_Roll::getChance() const
{
    const MPlane* plane = data().mPlane;
    if (plane == nullptr)
        return 0.0f;
    return PilotAttackMath::AvoidRollChance(plane->m_Pitch, plane->m_TerrainAltitude);
}

void Avoid_Turn::enter()
{
    AvoidBase::enter();
    const MPlane* plane = data().mPlane;
    pullFactor = PAL::Rand(0.75f, 1.0f);
    const float angle = PAL::Rand(1.2217306f, 1.7453294f);
    stickValue = plane == nullptr || plane->m_Bank <= 0.0f ? -angle : angle;
}

void Avoid_Turn::move(float dt)
{
    AvoidBase::move(dt);
    DogfightData& d = data();
    MPlane* plane = d.mPlane;
    if (d.mDecision == nullptr || plane == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    if (!clear)
    {
        float pitch = 0.0f;
        float roll = 0.0f;
        PilotAttackMath::AvoidTurnSticks(d.targetTanX, d.targetTanY, pitch, roll);
        dec.mPitch.Set(pitch);
        dec.mRoll.Set(roll);
        dec.mHdgMode = 0;
        dec.mPitchMode = 0;
        return;
    }
    if (pullFactor > 0.1f)
        pullFactor -= 0.5f * dt;
    stickValue *= 1.0f - dt;
    dec.mTrgRoll = stickValue;
    dec.mHdgMode = 1;
    dec.mPitch.Set(PilotAttackMath::AvoidTurnClearPull(pullFactor, plane->m_Bank));
    dec.mPitchMode = 0;
}

float Avoid_Turn::getChance() const
{
    const MPlane* plane = data().mPlane;
    if (plane == nullptr)
        return 0.0f;
    return PilotAttackMath::AvoidTurnChance(plane->m_Bank, plane->m_TerrainAltitude);
}

} // namespace CmdState

// --- Command ----------------------------------------------------------------------------------

DogfightCmdBase::DogfightCmdBase(MPilotBot* bot, MPlaneSquadron* squadron)
    : DogfightData(bot, squadron)
    , moveState(this, squadron, 500.0f, 100.0f, 1000.0f)
    , followState(this, 100.0f)
    , aimState(this, &workAvoidFlags)
    , prepareState(this, 100.0f)
    , maneuverState(this, &workAvoidFlags)
    , attackRunState(this)
    , avoidRollState(this, &workAvoidFlags)
    , avoidTurnState(this, &workAvoidFlags)
{
    addStates();
}

DogfightCmdBase::DogfightCmdBase(MPilotBot* bot, LoadInterface& l)
    : DogfightData(bot, l)
    , moveState(this, l.GetTable("_state_moveTo"))
    , followState(this, 100.0f)
    , aimState(this, &workAvoidFlags)
    , prepareState(this, 100.0f)
    , maneuverState(this, &workAvoidFlags)
    , attackRunState(this)
    , avoidRollState(this, &workAvoidFlags)
    , avoidTurnState(this, &workAvoidFlags)
{
    addStates();
}

DogfightCmdBase::~DogfightCmdBase() = default;

void DogfightCmdBase::addStates()
{
    add("moveto (dogfight)", &moveState);
    add("follow (dogfight)", &followState);
    add("dogfight/aim", &aimState);
    add("dogfight/prepare", &prepareState);
    add("dogfight/maneuver", &maneuverState);
    add("dogfight/attackrun", &attackRunState);
    add("dogfight/avoid_roll", &avoidRollState);
    add("dogfight/avoid_turn", &avoidTurnState);
}

DogfightCmd::DogfightCmd(MPilotBot* bot, MPlaneSquadron* squadron)
    : MPilotBotCmd(bot, CMD_DOGFIGHT), DogfightCmdBase(bot, squadron)
{
    setCommand(this);
    AI::State* first = fallbackState();
    mFSM.mCurrent = first;
    first->enter();
}

DogfightCmd::DogfightCmd(MPilotBot* bot, LoadInterface& l)
    : MPilotBotCmd(bot, l, CMD_DOGFIGHT), DogfightCmdBase(bot, l)
{
    setCommand(this);
    loadState(mFSM, l);
    if (mFSM.mCurrent == nullptr)
    {
        Orn::cLua::Log("Dogfight: saved state outside the table, starting over");
        mFSM.mCurrent = fallbackState();
        mFSM.mCurrent->enter();
    }
}

DogfightCmd::~DogfightCmd()
{
    // The states die with the base; nothing must leave them from the base's destructor.
    mFSM.mCurrent = nullptr;
}

AI::State* DogfightCmd::fallbackState() const
{
    MPlane* plane = DogfightData::mPlane;
    return PAL::IsLeader(plane) ? static_cast<AI::State*>(const_cast<MoveTo::CmdState::MoveTowardsAttack*>(&moveState))
                                : static_cast<AI::State*>(const_cast<MoveTo::CmdState::FollowLeader*>(&followState));
}

void DogfightCmd::RenderDebugInfo()
{
    MPilotBotCmd::RenderDebugInfo();
    if (const MPlane* plane = DogfightData::mPlane)
        PilotAttackLink::DrawGunAim(*plane, MPilotBotCmd::mGunShooter.mAimed, MPilotBotCmd::mGunShooter.mAimPoint);
}

std::optional<Orn::cVector3> DogfightCmd::GetTrgPos() const
{
    if (MPlane* plane = targetPlane)
        return plane->WPosition();
    if (MPlaneSquadron* squadron = targetSquadron)
        return squadron->WPosition();
    return std::nullopt;
}

int DogfightCmd::Doing2() const
{
    return 7;
}

std::string DogfightCmd::Desc() const
{
    std::string text = MPilotBotCmd::Desc();
    text += getNiceStateName(mFSM.mCurrent);
    if (mFSM.mCurrent == &maneuverState)
        text += maneuverState.following ? "_follow" : "_goaway";
    return text;
}

bool DogfightCmd::HandleHit(const cEntityHit& /*hit*/)
{
    wasHitTime = 0.0f;
    return true;
}

const MCommand* DogfightCmd::GetUnitCommand() const
{
    return &Command_DogfightAttack;
}

int DogfightCmd::CheckUnitCommand() const
{
    MPlaneSquadron* own = DogfightData::mSquadron;
    if (own == nullptr)
        return 2;
    MGameUnit* unit = own->GetGameUnitData();
    if (unit == nullptr)
        return 0;
    const MCommand* order = unit->GetCurrentCommand();
    if (order != &Command_DogfightAttack && order != &Command_AttackMove)
        return 0;
    CmdTarget target = unit->GetCurrentTarget();
    SGameEntity* entity = target.Resolve();
    if (entity == nullptr)
        return 0;
    const SEntity* asEntity = entity;
    return asEntity == targetSquadron.Get() || asEntity == targetPlane.Get() ? 1 : 0;
}

bool DogfightCmd::IsManeuvering() const
{
    return mFSM.mCurrent == &maneuverState;
}

MNetEntity* DogfightCmd::GetAttackingTarget() const
{
    return targetPlane;
}

float DogfightCmd::GetWingmanLag() const
{
    if (mFSM.mCurrent == &followState)
        return followState.getWingmanLag();
    return MPilotBotCmd::GetWingmanLag();
}

void DogfightCmd::Enter()
{
    MPilotBotCmd::Enter();
    MPlane* plane = DogfightData::mPlane;
    MPlaneSquadron* squadron = DogfightData::mSquadron;
    if (PAL::IsLeader(plane) && squadron != nullptr && !squadron->pilotSettings.travelAltHold)
    {
        MPlaneSquadron::PilotBotSettings& s = squadron->pilotSettings;
        if (s.travelAltTimer < 0.0f && !s.newtravelalt)
        {
            s.maxtravelalt = DfGlobals().Dogfight.CruisingAlt;
            s.enablealtrnd = true;
        }
        s.newtravelalt = false;
    }
    DogfightData::move(0.0f);
    checkDecideAttackRun();
}

void DogfightCmd::Leave()
{
    MPilotBotCmd::Leave();
    MPilotBotCmd::mRocketShooter.mTarget = nullptr;
    MPilotBotCmd::mRocketShooter.mTargetOffset = Orn::cVector3();
}

MPilotBotCmdCreator* DogfightCmd::getCreator() const
{
    return DogfightCreator::msCreator;
}

void DogfightCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
    targetLock.save(s.CreateTable("_targetLock"));
    s.SaveEntity<SGameEntity>("squadName", targetSquadron.Get());
    s.SaveValue("inattackrange", inAttackRange);
    s.SaveValue("targetfindangle", targetFindAngle);
    s.SaveValue("targetfindweight", targetFindWeight);
    s.SaveValue("washittimer", wasHitTime);
    moveState.save(s.CreateTable("_state_moveTo"));
    saveState(mFSM, s);
}

void DogfightCmd::changeState(AI::State* state)
{
    mFSM.changeState(state);
}

void DogfightCmd::startManeuver(float followDist)
{
    maneuverState.subMode = 0;
    maneuverState.followDist = followDist;
    changeState(&maneuverState);
}

void DogfightCmd::moveStateChange(float /*dt*/)
{
    const bool r = inAttackRange;
    const int stage = PAL::AttackRun(DogfightData::mSquadron);
    const bool e = r || (stage == 2 && targetSquadron != nullptr);
    AI::State* q = fallbackState();
    AI::State* cur = mFSM.mCurrent;

    if (cur == &moveState || cur == &followState)
    {
        if (!e)
            changeState(q);
        else if (stage == 0)
            changeState(&prepareState);
        else if (r)
            startManeuver(0.0f);
        else
            changeState(&attackRunState);
        return;
    }
    if (!e)
    {
        changeState(q);
        return;
    }
    if (stage == 0)
    {
        changeState(&prepareState);
        return;
    }
    if (cur == &prepareState)
    {
        if (r)
            startManeuver(0.0f);
        else
            changeState(&attackRunState);
        return;
    }
    if (cur != &aimState && searchEnemy())
    {
        changeState(&aimState);
        return;
    }
    if (cur == &attackRunState)
    {
        if (r)
            startManeuver(0.0f);
        return;
    }
    if (cur == &aimState)
    {
        if (aimState.breakOff)
        {
            const float wRoll = avoidRollState.getChance();
            const float wTurn = avoidTurnState.getChance();
            const float pick = PAL::Rand(0.0f, wRoll + wTurn);
            changeState(wRoll < pick ? static_cast<AI::State*>(&avoidTurnState) : &avoidRollState);
        }
        else if (aimState.boredTime > aimState.boredLimit && DogfightData::mSkill != nullptr)
            startManeuver(DogfightData::mSkill->AimShootDistance * PAL::Rand(0.3f, 1.1f));
        return;
    }
    if (cur == &maneuverState)
    {
        if (targetLocal.z > 1.0f && PilotAttackMath::Hypot(targetTanX, targetTanY) < 0.8f)
            changeState(&aimState);
        return;
    }
    if (cur == &avoidRollState || cur == &avoidTurnState)
    {
        const float left = cur == &avoidRollState ? avoidRollState.avoidTime : avoidTurnState.avoidTime;
        if (left < 0.0f)
            startManeuver(drawFollowDist());
    }
}

void DogfightCmd::Process(float dt)
{
    if (DogfightData::mSquadron == nullptr || DogfightData::mPlane == nullptr)
        return;
    workAvoidFlags = 255;
    DogfightData::move(dt);
    moveStateChange(dt);
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
    mAvoidFlags = workAvoidFlags;
}

// --- Creation ---------------------------------------------------------------------------------

DogfightCreator* DogfightCreator::msCreator = nullptr;

MPilotBotCmd* DogfightCreator::create(MPilotBot* bot, LoadInterface& l)
{
    return new DogfightCmd(bot, l);
}

MPilotBotCmd* CreateCmd(MPilotBot* bot, SGameEntity* target)
{
    if (target != nullptr && target->IsA(ET_PLANE))
        return CreateCmd(bot, static_cast<MPlane*>(target));
    if (target != nullptr && target->IsA(ET_PLANESQUADRON))
        return CreateCmd(bot, static_cast<MPlaneSquadron*>(target));
    return CreateCmd(bot, static_cast<MPlaneSquadron*>(nullptr));
}

MPilotBotCmd* CreateCmd(MPilotBot* bot, MPlane* plane)
{
    return CreateCmd(bot, plane != nullptr ? plane->GetSquadron() : nullptr);
}

MPilotBotCmd* CreateCmd(MPilotBot* bot, MPlaneSquadron* squadron)
{
    return new DogfightCmd(bot, squadron);
}

void Register()
{
    if (DogfightCreator::msCreator == nullptr)
        DogfightCreator::msCreator = new DogfightCreator();
    MPilotBot::s_CmdFactories.dogfight = [](MPilotBot* bot, SGameEntity* target) { return CreateCmd(bot, target); };
}

} // namespace Dogfight
} // namespace PilotBotCmd
