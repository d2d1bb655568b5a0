#include "MPilotBotCmdDepthCharge.h"

#include "BombRunLink.h"
#include "BombRunMath.h"
#include "EntityTypes.h"
#include "GameHelpers.h"
#include "MBotClasses.h"
#include "MCommand.h"
#include "MDevice.h"
#include "MPilotBot.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "PlaneGlobals.h"
#include "TvCompatibility.h"
#include "TvExtrapolated.h"

#include "LuaAPI/cLua.h"
#include "Math/cColRGBAf.h"
#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

namespace PilotBotCmd
{
namespace DepthCharge
{

using BombRunMath::ClampBetween;

namespace
{
const char* const kChargeStateNames[] = {
    "moveto (DepthCharge)", "follow (DepthCharge)", "DepthCharge/done",  "DepthCharge/attackrun", "DepthCharge/goaway",
    "DepthCharge/aim",      "DepthCharge/prepare",  "DepthCharge/leave", "DepthCharge/turnto",
};
}  // namespace

const char* StateName(State s)
{
    const auto i = static_cast<size_t>(s);
    return i < static_cast<size_t>(State::Count) ? kChargeStateNames[i] : "undefined state name";
}

bool IsAttackState(State s)
{
    return s != State::MoveTo && s != State::Follow && s < State::Count;
}

bool HoldsReleases(State s)
{
    return s == State::Aim || s == State::AttackRun || s == State::TurnTo || s == State::Prepare;
}

int WantedBayDoor(State s, bool bayDoorWanted)
{
    if (!IsAttackState(s))
        return 1;
    return bayDoorWanted ? 2 : 0;
}

State ChooseState(const ChoiceInput& in)
{
    const State home = in.leader ? State::MoveTo : State::Follow;
    const State run = in.insideRange ? State::TurnTo : State::AttackRun;
    if (!in.insideRange && !(in.runState == 2 && in.hasTarget))
        return home;
    if (in.runState == 0)
        return State::Prepare;
    if (!IsAttackState(in.current))
        return in.hasCharges ? run : State::Done;
    if (in.current == State::Done || in.safeToFinish)
        return State::Done;
    switch (in.current)
    {
        case State::Prepare:
            return in.hasCharges ? run : State::Done;
        case State::AttackRun:
            return in.insideRange ? State::TurnTo : in.current;
        case State::Aim:
            if (!in.hasCharges)
                return State::Leave;
            return in.overshot ? State::GoAway : in.current;
        case State::Leave:
            return in.leaveTimer < 0.0f ? State::GoAway : in.current;
        case State::TurnTo:
            if (std::max(std::fabs(in.hdgDiffToNullRoll), 0.5f) > std::fabs(in.targetHeadingError))
                return State::Aim;
            return 0.5f * in.startDist > in.targetDist ? State::GoAway : in.current;
        case State::GoAway:
        {
            float d = in.goAwayDist;
            if (in.reload)
            {
                if (!in.hasCharges)
                    return in.current;
                d -= 200.0f;
            }
            if (d >= in.targetDist)
                return in.current;
            return in.hasCharges ? State::TurnTo : State::Done;
        }
        default:
            return in.current;
    }
}

float DropTime(float fallTime, float targetY)
{
    return fallTime + 0.15f + (targetY > 0.0f ? 0.0f : -0.02f * targetY);
}

float ChargeLeadTime(float targetDist, float speed, float calcPosError)
{
    return ClampBetween(std::min(targetDist / std::max(1.0f, speed), 20.0f) + calcPosError, 0.0f, 30.0f);
}

bool ChargeInsideRange(bool was, float targetDist, float attackDist, bool reload)
{
    const bool within = attackDist + 100.0f > targetDist;
    return was ? (within || reload) : within;
}

bool EmptyInsideRange(bool leaderIsOther, float leaderDist, float targetDist, float attackDist)
{
    if (leaderIsOther && leaderDist >= attackDist)
        return false;
    return targetDist < attackDist;
}

bool StepLostContact(bool detected, float targetDist, float limit, float dt, float& lostTime)
{
    if (detected)
    {
        lostTime = 0.0f;
        return false;
    }
    if (!(targetDist < 1500.0f))
        return false;
    lostTime += dt;
    return lostTime > limit;
}

AlongTrack StepAlongTrack(float impactDist, float impactHdgErr, float halfStick, float targetDist, float creep,
                          float dt)
{
    AlongTrack out;
    if (impactDist > std::max(halfStick, 60.0f))
    {
        out.dist = targetDist;
        out.creep = 0.0f;
        return out;
    }
    out.dist = std::cos(impactHdgErr) * impactDist;
    if (out.dist < halfStick)
    {
        // Pinned inside the window while the creep widens it.
        out.dist = halfStick - 1.0f;
        out.creep = creep + dt * halfStick * 0.1f;
    }
    return out;
}

float HalfStickLength(int charges, float attackSpeed)
{
    return std::max(0.4f * static_cast<float>(charges), 0.5f) * attackSpeed * 0.5f;
}

void ChargeAimBox(float along, float& boxX, float& padX)
{
    const float s = (along - 80.0f) * 0.0054545454f + 0.8f;
    if (s < 0.8f)
    {
        padX = 32.0f;
        boxX = 80.0f;
    }
    else if (s > 2.0f)
    {
        padX = 80.0f;
        boxX = 200.0f;
    }
    else
    {
        padX = 40.0f * s;
        boxX = 100.0f * s;
    }
}

ChargeAimOutput ChargeAimStep(const ChargeAimInput& in)
{
    ChargeAimOutput out;
    const float e = in.along;
    const float w = in.window;
    float bias = 0.0f;
    float speedBias = 0.0f;
    if (std::fabs(in.push.x) > 0.05f)
    {
        const float h = -in.push.x * in.close.y * in.close.z;
        const float beta = h > 0.5f ? (h - 0.5f) * 0.5235988f : (h < -0.5f ? (h + 0.5f) * 0.5235988f : 0.0f);
        bias = ClampBetween((e - 100.0f) * 0.003f + 0.25f, 0.25f, 1.0f) * beta;
        speedBias = -in.push.z * in.close.x * in.close.y * 15.0f;
    }
    const float limit = ClampBetween((e - 50.0f) * 0.0031997706f + 0.34906587f, 0.34906587f, 1.308997f);
    const float change = ClampBetween(AngleSub(AngleAdd(in.targetHdg, bias), in.heading), -limit, limit);
    out.wantedHeading = AngleAdd(in.heading, change);
    out.maxBank = ClampBetween((e - 250.0f) * 0.004f + 0.2f, 0.2f, 1.2f);

    const float slope = (in.planeY - (in.aimAlt - 30.0f)) / std::max(e - 150.0f - w, 1.0f);
    out.heightGain = ClampBetween((slope - 0.01f) * 2.9411762f + 0.8f, 0.8f, 1.8f);

    const float ws = in.attackSpeed;
    const float vs = in.travelSpeed;
    const float ls = in.levelSpeed;
    const float base = ClampBetween(ws + (e - 100.0f) * 0.0028571428f * (vs - ws), ws, vs);
    const float k = (e - 450.0f) * -0.0021818182f + 1.2f;
    float a = k < 0.0f ? 0.0f : ClampBetween((slope - 0.15f) * 3.636364f, 0.0f, 2.0f) * std::min(k, 1.2f);
    const float q = (in.planeY - (in.aimAlt + 80.0f)) / 100.0f;
    if (q < 0.0f)
        a = 0.0f;
    else if (q <= 1.0f)
        a *= q;
    out.wantedSpeed = ClampBetween(base + (ls - base) * a, base, ls) + speedBias;

    out.overshot = in.targetHeadingError > 1.5f;
    if (e - w >= 200.0f)
        return out;
    out.bayDoor = true;
    out.avoidFlag = 3;
    out.release = in.liveTarget && in.hasCharges && in.releaseTimer < 0.0f && e < w && in.planeY < in.aimAlt + 150.0f;
    return out;
}

ChargeRelease PrepareReleaseStep(float timer, float dt, float along, float window, float impactHdgErr)
{
    ChargeRelease out;
    out.timer = timer - dt;
    // Far short of the target: drop at once, with the leader.
    if (along > 400.0f)
        out.timer = -1.0f;
    if (out.timer <= 0.0f || along < window || impactHdgErr > 1.5f)
        out.release = true;
    else
        out.steer = true;
    return out;
}

float ChargeFormationScale(float leaderHeight, float leaderBearingErr, float leaderDist, float flyAboveDist,
                           float turnCircleRadius)
{
    if (leaderHeight > 400.0f)
        return 1.0f;
    const float v = ClampBetween((std::fabs(leaderBearingErr) - 0.5f) * -0.8f + 1.0f, 0.2f, 1.0f);
    const float reach = (flyAboveDist + turnCircleRadius) * v;
    const float m = ClampBetween((leaderHeight - 250.0f) * -0.0066000004f + 1.0f, 0.01f, 1.0f);
    const float span = m * reach;
    if (!(span > 0.0f))
        return 1.0f;
    const float r = leaderDist / span;
    return ClampBetween(1.0f + (r - 1.1f) * 1.4285713f, 0.0f, 1.0f);
}

float TurnToRoll(float targetHeadingError, float turnRoll, bool bomberKind)
{
    const float side = targetHeadingError > 0.0f ? -1.0f : 1.0f;
    return side * turnRoll * (bomberKind ? 1.1f : 1.3f);
}

float ChargeGoAwayHeading(float awayHeading, float heading, const Orn::cVector3& push, const Orn::cVector3& close)
{
    return BombRunMath::LimitedAwayTurn(awayHeading, heading, -push.x * close.y * close.z, 0.43633235f, 0.5235988f);
}


// ---------------------------------------------------------------------------------------------

namespace
{

const MPilotSkill& ChargeSkill(const AI::PilotData& d)
{
    static const MPilotSkill kNone{};
    return d.mSkill != nullptr ? *d.mSkill : kNone;
}

const PlaneGlobalsRecord::sDepthCharge& ChargeTable()
{
    return PlaneGlobals::Instance().DepthCharge;
}

float ChargeRand(float a, float b)
{
    return Orn::ThreadRandom::GetInRange(1, a, b);
}

Orn::cVector3 ChargePos(const SEntity* e)
{
    return e != nullptr ? const_cast<SEntity*>(e)->ValidateWorld().GetTranslation() : Orn::cVector3{};
}

}  // namespace

DepthChargeData::DepthChargeData(MPlane* plane, SEntity* target)
    : AI::PilotData(plane, PlaneGlobals::Instance().DepthCharge.ReferenceSpeed), _targetLock(target)
{
    initCommon();
}

DepthChargeData::DepthChargeData(MPlane* plane, LoadInterface& l)
    : AI::PilotData(plane, PlaneGlobals::Instance().DepthCharge.ReferenceSpeed), _targetLock(l.GetTable("_targetLock"))
{
    initCommon();
}

DepthChargeData::~DepthChargeData() = default;

void DepthChargeData::initCommon()
{
    const PlaneGlobalsRecord::sDepthCharge& t = ChargeTable();
    const float level = mPlaneClass != nullptr ? mPlaneClass->GetLevelFlightSpd() : 0.0f;
    const float circle = mPlaneClass != nullptr ? mPlaneClass->TurnCircleRadius : 0.0f;
    _attackSpeed = level * ChargeRand(0.9f, 1.1f);
    _aimAltOffset = ChargeRand(0.0f, t.AimAltRange[1] - t.AimAltRange[0]);
    _maneuverAlt = ChargeRand(t.ManeuverAltRange[0], t.ManeuverAltRange[1]);
    _aimAltBase = t.AimAltRange[0];
    _startDist = t.FlyAboveDist * mSpeedRatio + circle * ChargeRand(1.1f, 1.3f);
    _attackDist = _targetDist = 1.5f * _startDist;
    // Until a tracking step finds the impact point the run is as far off as the target.
    _alongTrackDist = _targetDist;
    _calcHitPos = ChargePos(mPlane);
    generateTargetRandom();
    const Orn::cVector3 a = getTargetPos();
    const float fall = mPlane != nullptr ? mPlane->GetBombFallingTime(ChargePos(mPlane).y) : 0.0f;
    _dropTime = DropTime(fall, a.y);
    _halfStickLength = HalfStickLength(BombRunLink::BombNum(mPlane), _attackSpeed);
}

Orn::cVector3 DepthChargeData::getTargetPos() const
{
    return _targetLock.mWorldAim;
}

void DepthChargeData::generateTargetRandom()
{
    const MPilotSkill& k = ChargeSkill(*this);
    const float z = ChargeRand(-k.DepthChargeTargetVError, k.DepthChargeTargetVError);
    const float x = ChargeRand(-k.DepthChargeTargetHError, k.DepthChargeTargetHError);
    _targetLock.setLocalError(Orn::cVector3{x, 0.0f, z});
    const float p = k.DepthChargeTargetPointSelectPrec;
    _targetLock.mPrecision = Orn::cVector3{p, p, p};
    if (_targetLock.mTarget != nullptr)
        _targetLock.CalcLocalPosition();
    _calcPosError = ChargeRand(-k.DepthChargeCalcTargetPosError, k.DepthChargeCalcTargetPosError);
}

bool DepthChargeData::Reloading() const
{
    return mSquadron != nullptr && mSquadron->reloadEnabled && MDevice::sReloadEnabled;
}

void DepthChargeData::move(float dt)
{
    mSquadron = mPlane != nullptr ? mPlane->GetSquadron() : nullptr;
    if (mSquadron == nullptr)
        return;
    const PlaneGlobalsRecord::sDepthCharge& t = ChargeTable();
    const MPlaneSquadron::PilotBotSettings& s = mSquadron->pilotSettings;
    if (!s.enablealtrnd)
    {
        _aimAltOffset = 0.0f;
        _maneuverAlt = t.ManeuverAltRange[0];
    }
    _aimAltBase = std::min(_aimAltBase, s.maxtravelalt);
    _maneuverAlt = std::min(s.maxtravelalt, _maneuverAlt);
    _hasCharges = mPlane->Has_DepthCharge(false);
    if (_targetLock.mTarget == nullptr)
    {
        _insideAttackRange = false;
        _impactHeadingError = 0.0f;
        return;
    }
    const auto seen = BombRunLink::s_Link.detected;
    const bool detected = seen == nullptr || seen(_targetLock.mTarget, static_cast<int>(mSquadron->mParty));
    if (StepLostContact(detected, _targetDist, t.TargetLostTime, dt, _targetLostTime))
    {
        _targetLock.set(nullptr);
        _insideAttackRange = false;
        _impactHeadingError = 0.0f;
        return;
    }
    // Unseen, the aim point stays at the last known position.
    if (detected)
        _targetLock.move(dt);
    const Orn::cVector3 p = ChargePos(mPlane);
    const Orn::cVector3 a = getTargetPos();
    const float heading = mPlane->GetHeading();
    _targetDist = BombRunMath::HorizontalDist(p, a);
    _targetHdg = BombRunMath::HeadingOf(a.x - p.x, a.z - p.z);
    _targetHeadingError = AngleSub(_targetHdg, heading);
    _insideAttackRange = ChargeInsideRange(_insideAttackRange, _targetDist, _attackDist, Reloading());
    if (_hasCharges)
    {
        _dropTime = DropTime(mPlane->GetBombFallingTime(p.y), a.y);
        _targetLock.mProjTime = ChargeLeadTime(_targetDist, mPlane->GetVelocityMagnitude(), _calcPosError);
        _calcHitPos = p + mPlane->GetVelocity() * _dropTime;
        _calcHitPos.y = 0.0f;
        const float d = BombRunMath::HorizontalDist(_calcHitPos, a);
        const float b = BombRunMath::HeadingOf(a.x - _calcHitPos.x, a.z - _calcHitPos.z);
        _impactHeadingError = std::fabs(AngleSub(heading, b));
        const AlongTrack at = StepAlongTrack(d, _impactHeadingError, _halfStickLength, _targetDist, _releaseCreep, dt);
        _alongTrackDist = at.dist;
        _releaseCreep = at.creep;
        return;
    }
    _targetLock.mProjTime = 0.0f;
    _calcHitPos = p;
    _halfStickLength = 0.0f;
    _impactHeadingError = 0.0f;
    if (Reloading())
        return;
    MPlane* leader = mSquadron->GetLeader();
    const float leaderDist = leader != nullptr ? BombRunMath::HorizontalDist(ChargePos(leader), a) : 3.4028235e38f;
    _insideAttackRange = EmptyInsideRange(leader != mPlane, leaderDist, _targetDist, _attackDist);
}

namespace CmdState
{

MoveToAttack::MoveToAttack(DepthChargeData* data) : DepthChargeBase(data)
{
    _offsetTimer = -ChargeRand(0.0f, 1.0f);
}

void MoveToAttack::enter()
{
    _offsetPeriod = 0.4f;
    _formationOffset = 0.0f;
}

void MoveToAttack::move(float dt)
{
    DepthChargeData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    if (BombRunMath::StepPeriodic(_offsetTimer, _offsetPeriod, dt))
    {
        Orn::cVector3 push;
        Orn::cVector3 close;
        BombRunLink::SquadDist(run.mPlane, {80.0f, 60.0f, 120.0f}, {}, true, push, close);
        _formationOffset = -push.x * close.y * close.z * 0.5235988f;
    }
    d.mTrgHeading = AngleAdd(run._targetHdg, _formationOffset);
    d.mHdgMode = 2;
    SetMaxTrgAlt(run.AimAlt(), run._startDist, run._targetDist, 0.9f);
    d.mPower.Set(0.98f);
    d.mAirBrake.Set(0.0f);
    d.mSpeedMode = 0;
    if (run.mGunShooter != nullptr)
    {
        run.mGunShooter->mAimCone = PlaneGlobals::Instance().AutoStrafeAngle.Angle_MoveTo;
        run.mGunShooter->setIdealHeadingPitch(d.GetTrgHeading(), d.GetTrgPitch());
    }
}

void TurnTo::enter()
{
    MPlane* plane = mRun->mPlane;
    const bool big = plane->IsA(ET_LEVELBOMBER) || plane->IsA(ET_LARGERECONPLANE);
    const float roll = mRun->mPlaneClass != nullptr ? mRun->mPlaneClass->TurnRoll : 0.0f;
    _turnRoll = TurnToRoll(mRun->_targetHeadingError, roll, big);
}

void TurnTo::move(float)
{
    DepthChargeData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    run._currentAvoidFlag = 3;
    d.mTrgRoll = _turnRoll;
    d.mHdgMode = 1;
    d.mTrgSpeed = run.mPlaneClass != nullptr ? run.mPlaneClass->ScaledTravelSpeed : 0.0f;
    d.mSpeedMode = 1;
    SetMaxTrgAlt(run._maneuverAlt, 1.4f * run._startDist, run._targetDist, 0.6f);
}

void Aim::enter()
{
    _overshot = false;
    _releaseTimer = 0.0f;
    mRun->generateTargetRandom();
    mRun->_halfStickLength = HalfStickLength(BombRunLink::BombNum(mRun->mPlane), mRun->_attackSpeed);
}

void Aim::move(float dt)
{
    DepthChargeData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    MPlane* plane = run.mPlane;
    _releaseTimer -= dt;
    ChargeAimInput in;
    in.along = run._alongTrackDist;
    in.window = run._halfStickLength + run._releaseCreep;
    float box = 0.0f;
    float pad = 0.0f;
    ChargeAimBox(in.along, box, pad);
    BombRunLink::SquadDist(plane, {box, 150.0f, 250.0f}, {pad, 0.0f, 0.0f}, true, in.push, in.close);
    in.heading = plane->GetHeading();
    in.targetHdg = run._targetHdg;
    in.targetHeadingError = run._targetHeadingError;
    in.planeY = ChargePos(plane).y;
    in.aimAlt = run.AimAlt();
    in.attackSpeed = run._attackSpeed;
    in.travelSpeed = run.mPlaneClass != nullptr ? run.mPlaneClass->ScaledTravelSpeed : 0.0f;
    in.levelSpeed = run.mPlaneClass != nullptr ? run.mPlaneClass->GetLevelFlightSpd() : 0.0f;
    in.liveTarget = run._targetLock.mTarget != nullptr && !run._targetLock.mTarget->mKilled;
    in.hasCharges = run._hasCharges;
    in.releaseTimer = _releaseTimer;
    const ChargeAimOutput o = ChargeAimStep(in);
    d.mTrgHeading = o.wantedHeading;
    d.mHdgMode = 2;
    d.mMaxRoll = o.maxBank;
    SetMaxTrgAlt(in.aimAlt, run._startDist, run._targetDist, o.heightGain);
    d.mTrgSpeed = o.wantedSpeed;
    d.mSpeedMode = 1;
    _overshot = o.overshot;
    run._bayDoorState = o.bayDoor;
    if (o.avoidFlag >= 0)
        run._currentAvoidFlag = o.avoidFlag;
    if (o.release)
    {
        plane->BombTrigger();
        run._bombRequests -= 1;
        _releaseTimer = ChargeRand(0.9f, 1.1f) * 0.4f;
    }
}

void GoAway::enter()
{
    DepthChargeData& run = *mRun;
    _turnSide = (TvExtrapolated::CalcTimeTick & 1) != 0 ? -1.0f : 1.0f;
    _goAwayAlt = run._hasCharges ? run._maneuverAlt
                                 : (run.mSquadron != nullptr ? run.mSquadron->pilotSettings.maxtravelalt : 0.0f);
    run._bayDoorState = false;
    const float circle = run.mPlaneClass != nullptr ? run.mPlaneClass->TurnCircleRadius : 0.0f;
    _goAwayDist = circle + ChargeRand(200.0f, 400.0f);
}

float GoAway::getHeading()
{
    DepthChargeData& run = *mRun;
    MPlane* plane = run.mPlane;
    const float h = CalcGoAwayHeading(run.getTargetPos(), plane, _goAwayDist, _turnSide, run._targetDist, 1.0f);
    Orn::cVector3 push;
    Orn::cVector3 close;
    BombRunLink::SquadDist(plane, {60.0f, 50.0f, 80.0f}, {}, true, push, close);
    return ChargeGoAwayHeading(h, plane->GetHeading(), push, close);
}

void GoAway::move(float)
{
    DepthChargeData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    d.mPower.Set(1.0f);
    d.mAirBrake.Set(0.0f);
    d.mSpeedMode = 0;
    SetTrgAlt(_goAwayAlt, 1.0f);
    d.mTrgHeading = getHeading();
    d.mHdgMode = 2;
    if (run.mGunShooter != nullptr)
    {
        run.mGunShooter->mAimCone = PlaneGlobals::Instance().AutoStrafeAngle.Angle_GoAway;
        run.mGunShooter->setIdealHeadingPitch(getHeading(), d.GetTrgPitch());
    }
}

void Leave::enter()
{
    _leaveTimer = ChargeRand(4.0f, 7.0f);
}

void Leave::move(float dt)
{
    DepthChargeData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    run._currentAvoidFlag = 3;
    _leaveTimer -= dt;
    SetTrgAlt(2000.0f, 1.5f);
    d.mTrgRoll = 0.0f;
    d.mHdgMode = 1;
    d.mPower.Set(1.0f);
    d.mAirBrake.Set(0.0f);
    d.mSpeedMode = 0;
}

void Prepare::enter()
{
    _releaseTimer = -1.0f;
    FollowLeader::enter();
    if (MPlaneSquadron* squadron = mRun->mSquadron)
    {
        squadron->psFormation = 4;
        squadron->UpdatePlaneIndices();
    }
    formationSpread = 1.0f;
}

void Prepare::leave()
{
    // A running release sequence drops one more, if one is still owed: leaving the command has
    // already made every owed release, and a second drop here would be one nobody asked for.
    if (_releaseTimer >= 0.0f && mRun->_bombRequests > 0 && mRun->mPlane != nullptr)
    {
        mRun->mPlane->BombTrigger();
        mRun->_bombRequests -= 1;
    }
    _releaseTimer = -1.0f;
    FollowLeader::leave();
}

void Prepare::move(float dt)
{
    DepthChargeData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    MPlane* plane = run.mPlane;
    FollowLeader::move(dt);
    if (_releaseTimer > 0.0f)
    {
        run._currentAvoidFlag = 3;
        if (run.mGunShooter != nullptr)
            run.mGunShooter->mAimCone = 0.0f;
        run._bayDoorState = true;
        const ChargeRelease r = PrepareReleaseStep(_releaseTimer, dt, run._alongTrackDist,
                                                   run._halfStickLength + run._releaseCreep, run._impactHeadingError);
        _releaseTimer = r.timer;
        if (r.release)
        {
            plane->BombTrigger();
            run._bombRequests -= 1;
            _chargesToRelease -= 1;
            if (_chargesToRelease <= 0)
                _releaseTimer = -1.0f;
            run._halfStickLength = HalfStickLength(BombRunLink::BombNum(plane), run._attackSpeed);
            if (_chargesToRelease > 0)
                _releaseTimer = 0.3f;
            return;
        }
        d.mTrgPitch = 0.0f;
        d.mPitchMode = 2;
        d.mTrgHeading = plane->GetHeading() + ClampBetween(run._targetHeadingError, -0.3f, 0.3f);
        d.mHdgMode = 2;
        return;
    }
    if (run.mGunShooter != nullptr)
        run.mGunShooter->mAimCone = PlaneGlobals::Instance().AutoStrafeAngle.Angle_Prepare;
    MPlane* first = run.mSquadron != nullptr ? run.mSquadron->GetLeader() : nullptr;
    if (first == nullptr)
        return;
    run._bayDoorState = first->ReadFrame().BayDoorOpen;
    const Orn::cVector3 l = ChargePos(first);
    const Orn::cVector3 a = run.getTargetPos();
    const float err = AngleSub(first->GetHeading(), BombRunMath::HeadingOf(a.x - l.x, a.z - l.z));
    const float circle = run.mPlaneClass != nullptr ? run.mPlaneClass->TurnCircleRadius : 0.0f;
    formationSpread = ChargeFormationScale(l.y, err, BombRunMath::HorizontalDist(l, a),
                                           ChargeTable().FlyAboveDist * run.mSpeedRatio, circle);
}

}  // namespace CmdState

DepthChargeCmdBase::DepthChargeCmdBase(MPlane* plane, SEntity* target)
    : DepthChargeData(plane, target),
      _state_moveTo(this, target != nullptr && target->IsA(ET_GAMEENTITY) ? static_cast<SGameEntity*>(target) : nullptr,
                    AimAlt(), AimAlt(), _startDist),
      _state_follow(this, 100.0f),
      _state_done(this),
      _state_attackRun(this),
      _state_goAway(this),
      _state_aim(this),
      _state_prepare(this),
      _state_leave(this),
      _state_turnTo(this)
{
    addStates();
}

DepthChargeCmdBase::DepthChargeCmdBase(MPlane* plane, LoadInterface& l)
    : DepthChargeData(plane, l),
      _state_moveTo(this, l.GetTable("_state_moveTo")),
      _state_follow(this, 100.0f),
      _state_done(this),
      _state_attackRun(this),
      _state_goAway(this),
      _state_aim(this),
      _state_prepare(this),
      _state_leave(this),
      _state_turnTo(this)
{
    addStates();
}

DepthChargeCmdBase::~DepthChargeCmdBase() = default;

void DepthChargeCmdBase::addStates()
{
    add("moveto (DepthCharge)", &_state_moveTo);
    add("follow (DepthCharge)", &_state_follow);
    add("DepthCharge/done", &_state_done);
    add("DepthCharge/attackrun", &_state_attackRun);
    add("DepthCharge/goaway", &_state_goAway);
    add("DepthCharge/aim", &_state_aim);
    add("DepthCharge/prepare", &_state_prepare);
    add("DepthCharge/leave", &_state_leave);
    add("DepthCharge/turnto", &_state_turnTo);
}

State DepthChargeCmdBase::StateOf(const AI::State* s) const
{
    const int i = getStateIndex(s);
    return i < 0 ? State::Count : static_cast<State>(i);
}

AI::State* DepthChargeCmdBase::StateAt(State s)
{
    AI::State* const table[] = {&_state_moveTo,    &_state_follow, &_state_done,    &_state_attackRun, &_state_goAway,
                                &_state_aim,       &_state_prepare, &_state_leave,  &_state_turnTo};
    const auto i = static_cast<size_t>(s);
    return i < static_cast<size_t>(State::Count) ? table[i] : nullptr;
}

DepthChargeCreator* DepthChargeCreator::msCreator = nullptr;

MPilotBotCmd* DepthChargeCreator::create(MPilotBot* bot, LoadInterface& l)
{
    return new DepthChargeCmd(bot, bot != nullptr ? bot->GetPlane() : nullptr, l);
}

DepthChargeCmd::DepthChargeCmd(MPilotBot* bot, MPlane* plane, SEntity* target)
    : MPilotBotCmd(bot, CMD_DEPTHCHARGE), DepthChargeCmdBase(plane, target)
{
}

DepthChargeCmd::DepthChargeCmd(MPilotBot* bot, MPlane* plane, LoadInterface& l)
    : MPilotBotCmd(bot, l, CMD_DEPTHCHARGE), DepthChargeCmdBase(plane, l)
{
    setCommand(this);
    loadState(mFSM, l);
    if (mFSM.mCurrent == nullptr)
    {
        Orn::cLua::Log("DepthCharge: saved stateIndex outside the state table, starting over");
        changeTo(plane != nullptr && plane->IsLeader() ? State::MoveTo : State::Follow);
    }
}

DepthChargeCmd::~DepthChargeCmd() = default;

void DepthChargeCmd::RenderDebugInfo()
{
    MPilotBotCmd::RenderDebugInfo();
    BombRunLink::DrawImpactAndAim(_calcHitPos, getTargetPos());
    const Orn::cVector3 p = ChargePos(DepthChargeData::mPlane);
    const Orn::cColRGBAf green(0.0f, 1.0f, 0.0f, 1.0f);
    DebugLines::AddMarker(Orn::cVector3{p.x, AimAlt(), p.z}, 10.0f, green, green, true);
}

std::optional<Orn::cVector3> DepthChargeCmd::GetTrgPos() const
{
    return getTargetPos();
}

int DepthChargeCmd::Doing2() const
{
    return 4;
}

const char* DepthChargeCmd::Doing() const
{
    return "DepthCharge";
}

std::string DepthChargeCmd::Desc() const
{
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent);
}

bool DepthChargeCmd::SafeToFinishAttack()
{
    if (!MPilotBotCmd::SafeToFinishAttack())
        return false;
    if (_targetLock.mTarget == nullptr || _targetLock.mTarget->mKilled)
        return true;
    if (Reloading())
        return false;
    if (IsAttackState(Current()) && _hasCharges)
        return false;
    const Orn::cVector3 off = getTargetPos() - ChargePos(DepthChargeData::mPlane);
    return off.Length() >= ChargeTable().SafeDist * mSpeedRatio;
}

bool DepthChargeCmd::SafeToCancelAttack()
{
    const MNetEntity* t = _targetLock.mTarget;
    if (t == nullptr || t->mKilled || t->mDeadMeat || t->mDeadMeatRequested || !_hasCharges)
        return true;
    return _alongTrackDist >= ChargeSkill(*this).DepthChargeCancelTargetDist;
}

bool DepthChargeCmd::HandleNeedBombing()
{
    MPlane* plane = DepthChargeData::mPlane;
    if (!_hasCharges || plane == nullptr || !plane->IsFlying())
        return true;
    _bombRequests += 1;
    if (Current() == State::Prepare)
    {
        _state_prepare._chargesToRelease += 1;
        if (_state_prepare._releaseTimer <= 0.0f)
            _state_prepare._releaseTimer = ChargeRand(1.5f, 3.0f);
    }
    return true;
}

bool DepthChargeCmd::HandleHit(const cEntityHit&)
{
    return true;
}

const MCommand* DepthChargeCmd::GetUnitCommand() const
{
    return &Command_DepthChargeAttack;
}

int DepthChargeCmd::CheckUnitCommand() const
{
    return BombRunLink::CheckOrder(DepthChargeData::mPlane, &Command_DepthChargeAttack, _targetLock.mTarget);
}

MNetEntity* DepthChargeCmd::GetAttackingTarget() const
{
    return _targetLock.mTarget;
}

float DepthChargeCmd::GetWingmanLag() const
{
    return BombRunLink::FormationLag(mFSM.mCurrent, _state_follow, _state_prepare);
}

int DepthChargeCmd::WantedBayDoorState() const
{
    return WantedBayDoor(Current(), _bayDoorState);
}

void DepthChargeCmd::Enter()
{
    MPilotBotCmd::Enter();
    const PlaneGlobalsRecord::sDepthCharge& t = ChargeTable();
    BombRunLink::LeaderHeights(DepthChargeData::mPlane, t.CruisingAlt, t.AimAltRange[1], -1.0f);
    _attackDist = std::max(_attackDist, t.AttackDist * mSpeedRatio);
    DepthChargeData::move(0.0f);
    checkDecideAttackRun();
}

void DepthChargeCmd::Leave()
{
    BombRunLink::FlushOwed(DepthChargeData::mPlane, _bombRequests);
    MPilotBotCmd::Leave();
}

MPilotBotCmdCreator* DepthChargeCmd::getCreator() const
{
    return DepthChargeCreator::msCreator;
}

void DepthChargeCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
    _targetLock.save(s.CreateTable("_targetLock"));
    _state_moveTo.save(s.CreateTable("_state_moveTo"));
    saveState(mFSM, s);
}

void DepthChargeCmd::changeTo(State s)
{
    mFSM.changeState(StateAt(s));
}

void DepthChargeCmd::moveStateChange()
{
    MPlane* plane = DepthChargeData::mPlane;
    MPlaneSquadron* squadron = DepthChargeData::mSquadron;
    ChoiceInput in;
    in.current = Current();
    in.leader = plane != nullptr && plane->IsLeader();
    in.runState = squadron != nullptr ? squadron->attackRun : 0;
    in.hasTarget = _targetLock.mTarget != nullptr;
    in.insideRange = _insideAttackRange;
    in.hasCharges = _hasCharges;
    in.reload = Reloading();
    in.overshot = _state_aim._overshot;
    in.leaveTimer = _state_leave._leaveTimer;
    in.hdgDiffToNullRoll = getHdgDiffToNullRoll();
    in.targetHeadingError = _targetHeadingError;
    in.startDist = _startDist;
    in.targetDist = _targetDist;
    in.goAwayDist = _state_goAway._goAwayDist;
    in.safeToFinish = IsAttackState(in.current) && in.current != State::Done && SafeToFinishAttack();
    changeTo(ChooseState(in));
}

void DepthChargeCmd::Process(float dt)
{
    _currentAvoidFlag = 255;
    DepthChargeData::move(dt);
    _state_moveTo.setAlts(AimAlt(), AimAlt(), _startDist);
    moveStateChange();
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
    mAvoidFlags = _currentAvoidFlag;
    BombRunLink::ReleaseOneOwed(DepthChargeData::mPlane, _bombRequests, HoldsReleases(Current()));
}

namespace
{
MPilotBotCmd* CreateDepthCharge(MPilotBot* bot, MSubmarine* target)
{
    return CreateCmd(bot, target);
}
}  // namespace

MPilotBotCmd* CreateCmd(MPilotBot* bot, MSubmarine* target)
{
    MPlane* plane = bot != nullptr ? bot->GetPlane() : nullptr;
    // The pilot bot hands the submarine over as the entity it found.
    auto* cmd = new DepthChargeCmd(bot, plane, reinterpret_cast<SEntity*>(target));
    cmd->setCommand(cmd);
    cmd->changeTo(plane != nullptr && plane->IsLeader() ? State::MoveTo : State::Follow);
    return cmd;
}

void RegisterFactory()
{
    MPilotBot::s_CmdFactories.depthCharge = &CreateDepthCharge;
    if (DepthChargeCreator::msCreator == nullptr)
        DepthChargeCreator::msCreator = new DepthChargeCreator;
}

void UnregisterCreator()
{
    delete DepthChargeCreator::msCreator;
    DepthChargeCreator::msCreator = nullptr;
}

}  // namespace DepthCharge
}  // namespace PilotBotCmd
