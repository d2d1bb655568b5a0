#include "MPilotBotCmdRocket.h"

#include "GameHelpers.h"
#include "MBotClasses.h"
#include "MCommand.h"
#include "MPilotBot.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "PilotAttackLink.h"
#include "PilotAttackMath.h"
#include "PlaneGlobals.h"
#include "PlaneMath.h"
#include "TvExtrapolated.h"

#include <algorithm>
#include <cmath>

namespace PilotBotCmd
{
namespace Strike
{

namespace
{

constexpr float kRkTwoPi = 6.28318530717959f;

using PAL = PilotAttackLink;

const PlaneGlobalsRecord& RkGlobals()
{
    return PlaneGlobals::Instance();
}

MPlane* RkBotPlane(MPilotBot* bot)
{
    return bot != nullptr ? bot->GetPlane() : nullptr;
}

int RkFireDistIndex(const MNetEntity* target)
{
    if (target == nullptr)
        return 2;
    return PilotAttackMath::StrikeFireDistIndex(target->IsA(ET_SHIP),
                                                target->IsA(ET_MOTHERSHIP) || target->IsA(ET_BATTLESHIP),
                                                target->IsA(ET_CARGO) || target->IsA(ET_CRUISER));
}

bool RkNoEvasion(const MPlane* plane)
{
    return plane == nullptr || plane->IsA(ET_LEVELBOMBER) || plane->IsA(ET_LARGERECONPLANE);
}

} // namespace

// --- Data -------------------------------------------------------------------------------------

RocketData::RocketData(MPilotBot* bot, MNetEntity* target)
    : AI::PilotData(RkBotPlane(bot), PAL::ReferenceSpeed(RkGlobals().Strike.ReferenceSpeed))
    , lock(target)
    , rangeTimer{1.0f, -PAL::Rand(0.0f, 1.0f)}
{
    const float r = mSpeedRatio;
    const float goAway = mSkill != nullptr ? mSkill->StrikeGoAwayDistance : 0.0f;
    attackDist = PilotAttackMath::RunDist(goAway * PAL::Rand(0.9f, 1.05f), RkGlobals().Strike.AttackDist, r);
    const float fire = mSkill != nullptr ? mSkill->StrikeFireDist[RkFireDistIndex(target)] : 0.0f;
    fireDist = fire * PAL::Rand(0.9f, 1.1f) * r;
    tooCloseDist = (mSkill != nullptr ? mSkill->StrikeTooClose : 0.0f) * r;
    calcAttackAngle();
}

RocketData::~RocketData() = default;

Orn::cVector3 RocketData::getTargetPos() const
{
    Orn::cVector3 p = lock.mWorldAim;
    p.y += PAL::RocketFall(firstRocket);
    return p;
}

void RocketData::calcAttackAngle()
{
    const float maxAttackAlt = mSquadron != nullptr ? mSquadron->pilotSettings.maxattackalt : 0.0f;
    const float skillAngle = mSkill != nullptr ? mSkill->StrikeAttackAngle : 0.0f;
    attackAngle = PAL::Rand(0.8f, 1.2f) * PilotAttackMath::AttackAngleBase(maxAttackAlt, attackDist, skillAngle);
    attackSlope = std::tan(attackAngle);
    attackAltitude = attackSlope * attackDist + PAL::Rand(-10.0f, 40.0f);
}

void RocketData::move(float dt)
{
    if (mPlane == nullptr)
        return;
    lock.move(dt);
    timeSinceHit += dt;
    firstRocket = PAL::FirstRocket(*mPlane);
    const Orn::cVector3 d = getTargetPos() - mPlane->WPosition();
    targetSlantDist = PlaneMath::Length(d);
    targetDist = PilotAttackMath::Hypot(d.x, d.z);
    if (!rangeTimer.advance(dt))
        return;
    if (lock.mTarget == nullptr || lock.mTarget->mDeadMeat)
    {
        insideAttackRange = false;
        return;
    }
    insideAttackRange = PilotAttackMath::RangeHysteresis(insideAttackRange, targetDist, RkGlobals().Strike.AttackDist,
                                                         100.0f, PAL::Reloading(mSquadron));
}

// --- States -----------------------------------------------------------------------------------

namespace CmdState
{

MoveToAttack::MoveToAttack(AI::PilotData* data) : RocketBase(data), spacingTimer{1.0f, -PAL::Rand(0.0f, 1.0f)}
{
}

void MoveToAttack::enter()
{
    spacingTimer.mFreq = 0.4f;
    headingOffset = 0.0f;
}

void MoveToAttack::move(float dt)
{
    RocketData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    const Orn::cVector3 p = d.getTargetPos();
    const Orn::cVector3 own = plane->WPosition();
    const float h = PilotAttackMath::HeadingOf(p.x - own.x, p.z - own.z);
    if (spacingTimer.advance(dt))
    {
        Orn::cVector3 push;
        Orn::cVector3 close;
        PAL::SquadDist(*plane, d.mSquadron, Orn::cVector3(100.0f, 60.0f, 120.0f), push, close);
        headingOffset = -push.x * close.y * close.z * 0.5235988f;
    }
    dec.mTrgHeading = AngleAdd(h, headingOffset);
    if (dec.mTrgHeading < 0.0f)
        dec.mTrgHeading += kRkTwoPi;
    dec.mHdgMode = 2;
    const float f = PilotAttackMath::ApproachAltFactor(RkGlobals().Dynamics.Ceiling, own.y, d.targetDist,
                                                       RkGlobals().Strike.AttackDist);
    SetMaxTrgAlt(d.attackAltitude, d.fireDist, d.targetDist, f);
    dec.mPower.Set(0.98f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;
    if (d.mGunShooter != nullptr)
    {
        d.mGunShooter->mAimCone = RkGlobals().AutoStrafeAngle.Angle_MoveTo;
        d.mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), dec.GetTrgPitch());
    }
}

void GoTowards::enter()
{
    RocketData& d = data();
    aligned = false;
    d.calcAttackAngle();
    const float travel = d.mPlaneClass != nullptr ? d.mPlaneClass->TravelSpeed : 0.0f;
    d.approachSpeed = travel * PAL::Rand(0.8f, 1.1f);
    if (d.mSkill != nullptr)
    {
        const float prec = d.mSkill->StrikeTargetPrec;
        d.lock.mPrecision = Orn::cVector3(prec, prec, prec);
        d.lock.mTargetableParams[0] = d.mSkill->StrikeSectionDamageChance;
        d.lock.mTargetableParams[1] = d.mSkill->StrikeEngineRoomWeight;
        d.lock.mTargetableParams[2] = d.mSkill->StrikeMagazineWeight;
        d.lock.mTargetableParams[3] = d.mSkill->StrikeFueltankWeight;
    }
    d.lock.mLocalDirty = true;
    d.lock.CalcLocalPosition();
}

void GoTowards::move(float /*dt*/)
{
    RocketData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    dec.mNoSpeedCorr = false;
    dec.mTrgSpeed = d.approachSpeed;
    dec.mSpeedMode = 1;
    const Orn::cVector3 p = d.getTargetPos();
    const Orn::cVector3 own = plane->WPosition();
    const Orn::cVector3 off = p - own;
    dist = PlaneMath::Length(off);
    horizDist = PilotAttackMath::Hypot(off.x, off.z);
    const float h = PilotAttackMath::HeadingOf(off.x, off.z);
    Orn::cVector3 push;
    Orn::cVector3 close;
    PAL::SquadDist(*plane, d.mSquadron, Orn::cVector3(150.0f, 150.0f, 500.0f), push, close);
    const float correction = PilotAttackMath::SpacingCorrection(push.x, close.y, close.z, 0.87266469f);
    const float heading = PilotAttackMath::WrapPi(h + correction);
    dec.mTrgHeading = heading < 0.0f ? heading + kRkTwoPi : heading;
    dec.mHdgMode = 2;
    aligned = std::fabs(AngleSub(heading, plane->GetHeading())) < 0.6108652551968893f;
    const float height = own.y - p.y;
    const float drop = PilotAttackMath::GlideDrop(height, horizDist * d.attackSlope);
    SetTrgFlightAngle(-drop, horizDist);
    if (d.mGunShooter != nullptr)
    {
        d.mGunShooter->mAimCone = RkGlobals().AutoStrafeAngle.Angle_Strafe;
        d.mGunShooter->setIdealHeadingPitch(heading, dec.GetTrgPitch());
    }
}

void Aim::enter()
{
    tooClose = false;
    noRocket = false;
    releaseTimer = PAL::Rand(0.2f, 1.0f);
}

void Aim::move(float dt)
{
    RocketData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr || d.mSkill == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    dec.mNoSpeedCorr = false;
    dec.mTrgSpeed = d.approachSpeed;
    dec.mSpeedMode = 1;
    const Orn::cVector3 p = d.getTargetPos();
    const Orn::cVector3 own = plane->WPosition();
    SetTrgPos(p);
    const float pitch = std::atan2(p.y - own.y, PilotAttackMath::HorzDist(own, p));
    dec.mTrgPitch = pitch;
    dec.mPitchMode = 1;
    const Orn::cVector3 l = PAL::ToLocal(*plane, p);
    const PilotAttackMath::AimGeometry g = PilotAttackMath::AimAt(l);
    if (d.firstRocket != nullptr)
        d.lock.mProjTime = PilotAttackMath::RocketLeadTime(PAL::RocketFlyTime(d.firstRocket, g.reach));
    noRocket = d.firstRocket == nullptr;
    tooClose = l.z < 0.0f || g.reach < d.tooCloseDist;
    releaseTimer -= dt;
    if (PilotAttackMath::RocketRelease(releaseTimer, g, d.fireDist, d.firstRocket != nullptr, tooClose,
                                       d.mSkill->StrikeFireAngle))
    {
        if (PAL::s_Hooks.rocketSetTarget != nullptr)
            PAL::s_Hooks.rocketSetTarget(*d.firstRocket, d.lock.mTarget, d.lock.mLocalAim, d.mSkill->StrikeHomingAngle);
        plane->BombTrigger();
        releaseTimer = d.mSkill->StrikeRepeatTime * PAL::Rand(0.8f, 1.2f);
    }
    if (d.mGunShooter != nullptr)
    {
        d.mGunShooter->mAimCone = 0.0f;
        d.mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), pitch);
    }
}

GoAway::GoAway(AI::PilotData* data)
    : RocketBase(data), flikFlakChance(PAL::Rand(0.3f, 0.9f)), checkTimer{1.0f, -PAL::Rand(0.0f, 1.0f)}
{
    headingTimer.left = PAL::Rand(0.0f, 5.0f);
    pitchTimer.left = PAL::Rand(0.0f, 5.0f);
}

void GoAway::newHeading()
{
    RocketData& d = data();
    MPlane* plane = d.mPlane;
    const float heading = CalcGoAwayHeading(d.getTargetPos(), plane, goAwayDist, side, d.targetDist, 1.0f);
    const float s = AngleSub(heading, plane->GetHeading()) * 1.9098593f;
    const PilotAttackMath::Range units = PilotAttackMath::BreakAwayBankUnits(s);
    bankTarget = PAL::Rand(units.lo, units.hi) * PilotAttackMath::kBreakAwayBankUnit;
}

void GoAway::newClimb()
{
    RocketData& d = data();
    const float cruiseClimb = d.mPlaneClass != nullptr ? d.mPlaneClass->GentleClimbAngle : 0.0f;
    if (d.lock.mTarget != nullptr && d.mPlane->WPosition().y >= 30.0f)
    {
        const float e = pitchForTrgAlt(d.lock.mTarget->WPosition().y + d.attackAltitude);
        const PilotAttackMath::Range r = PilotAttackMath::BreakAwayClimbRange(e, cruiseClimb);
        climbPitch = PAL::Rand(r.lo, r.hi);
    }
    else
        climbPitch = cruiseClimb;
}

bool GoAway::evade(bool checkAltitude)
{
    RocketData& d = data();
    const bool allowed = !checkAltitude || d.mPlane->WPosition().y < d.attackAltitude - 50.0f;
    return PAL::Evade(d.mBot, d.mPlane, d.getTargetPos(), flikFlakChance, allowed, d.attackDist);
}

void GoAway::enter()
{
    RocketData& d = data();
    if (d.mPlane == nullptr)
        return;
    side = (TvExtrapolated::CalcTimeTick & 1) != 0 ? -1.0f : 1.0f;
    float reach = 0.8f * RkGlobals().Strike.AttackDist;
    if (d.lock.mTarget != nullptr && d.lock.mTarget->IsA(ET_VEHICLE))
        reach = std::max(reach, PAL::AntiAirReach(d.lock.mTarget));
    goAwayDist = reach * PAL::Rand(1.0f, 1.1f);
    if (d.mGunShooter != nullptr)
        d.mGunShooter->mAimCone = RkGlobals().AutoStrafeAngle.Angle_GoAway;
    newHeading();
    newClimb();
    done = false;
    if (RkNoEvasion(d.mPlane) || d.timeSinceHit >= PAL::Rand(10.0f, 16.0f))
        return;
    evade(true);
}

void GoAway::move(float dt)
{
    RocketData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    if (headingTimer.advance(dt))
        newHeading();
    if (pitchTimer.advance(dt))
        newClimb();
    dec.mTrgRoll = bankTarget;
    dec.mHdgMode = 1;
    dec.mTrgPitch = climbPitch;
    dec.mPitchMode = 1;
    dec.mPower.Set(1.0f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;
    if (checkTimer.advance(dt))
        done = PilotAttackMath::RocketBreakAwayDone(d.targetDist, d.attackDist, PAL::Reloading(d.mSquadron),
                                                    d.firstRocket != nullptr);
    if (!RkNoEvasion(plane) && d.timeSinceHit < 1.0f && evade(false))
        d.timeSinceHit = 25.0f;
    if (d.mGunShooter != nullptr)
    {
        d.mGunShooter->mAimCone = RkGlobals().AutoStrafeAngle.Angle_GoAway;
        d.mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), climbPitch);
    }
}

} // namespace CmdState

// --- Command ----------------------------------------------------------------------------------

RocketBase::RocketBase(MPilotBot* bot, MNetEntity* target)
    : RocketData(bot, target)
    , moveState(this, target, attackAltitude, attackAltitude, fireDist)
    , followState(this, 100.0f)
    , prepareState(this, 100.0f)
    , goTowardsState(this)
    , aimState(this)
    , goAwayState(this)
    , attackRunState(this)
{
    add("moveto (Rocket)", &moveState);
    add("follow (Rocket)", &followState);
    add("Rocket/prepare", &prepareState);
    add("Rocket/gotowards", &goTowardsState);
    add("Rocket/aim", &aimState);
    add("Rocket/goaway", &goAwayState);
    add("Rocket/attackrun", &attackRunState);
}

RocketBase::~RocketBase() = default;

RocketCmd::RocketCmd(MPilotBot* bot, MNetEntity* target) : MPilotBotCmd(bot, CMD_STRIKE), RocketBase(bot, target)
{
    setCommand(this);
    AI::State* first = fallbackState();
    mFSM.mCurrent = first;
    first->enter();
}

RocketCmd::~RocketCmd()
{
    mFSM.mCurrent = nullptr;
}

AI::State* RocketCmd::fallbackState()
{
    if (PAL::IsLeader(RocketData::mPlane))
        return &moveState;
    return &followState;
}

void RocketCmd::RenderDebugInfo()
{
    MPilotBotCmd::RenderDebugInfo();
    if (const MPlane* plane = RocketData::mPlane)
        PilotAttackLink::DrawGunAim(*plane, MPilotBotCmd::mGunShooter.mAimed, MPilotBotCmd::mGunShooter.mAimPoint);
}

std::optional<Orn::cVector3> RocketCmd::GetTrgPos() const
{
    return getTargetPos();
}

int RocketCmd::Doing2() const
{
    return 9;
}

const char* RocketCmd::Doing() const
{
    return "Rocket";
}

std::string RocketCmd::Desc() const
{
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent);
}

bool RocketCmd::HandleHit(const cEntityHit& /*hit*/)
{
    timeSinceHit = 0.0f;
    return true;
}

const MCommand* RocketCmd::GetUnitCommand() const
{
    return &Command_RocketAttack;
}

int RocketCmd::CheckUnitCommand() const
{
    return PAL::CheckOrder(RocketData::mSquadron, Command_RocketAttack, lock.mTarget);
}

float RocketCmd::GetWingmanLag() const
{
    if (mFSM.mCurrent == &followState)
        return followState.getWingmanLag();
    return MPilotBotCmd::GetWingmanLag();
}

int RocketCmd::WantedBayDoorState() const
{
    return mFSM.mCurrent == &aimState ? 2 : 0;
}

void RocketCmd::Enter()
{
    MPilotBotCmd::Enter();
    if (PAL::IsLeader(RocketData::mPlane) && RocketData::mSquadron != nullptr)
    {
        PAL::PrepareTravelAlt(RocketData::mSquadron, RkGlobals().Strike.CruisingAlt);
        PAL::PrepareAttackAlt(RocketData::mSquadron, RkGlobals().Strike.CruisingAlt);
        calcAttackAngle();
    }
    RocketData::move(0.0f);
    checkDecideAttackRun();
}

void RocketCmd::Leave()
{
    MPilotBotCmd::Leave();
    MPilotBotCmd::mRocketShooter.mTarget = nullptr;
    MPilotBotCmd::mRocketShooter.mTargetOffset = Orn::cVector3();
}

void RocketCmd::moveStateChange(float /*dt*/)
{
    const int stage = PAL::AttackRun(RocketData::mSquadron);
    const bool a = insideAttackRange || (stage == 2 && lock.mTarget != nullptr);
    if (!a)
    {
        mFSM.changeState(fallbackState());
        return;
    }
    if (stage == 0)
    {
        mFSM.changeState(&prepareState);
        return;
    }
    AI::State* cur = mFSM.mCurrent;
    if (cur == &moveState || cur == &followState || cur == &prepareState || cur == nullptr)
        mFSM.changeState(insideAttackRange ? static_cast<AI::State*>(&goTowardsState) : &attackRunState);
    else if (cur == &attackRunState)
    {
        if (insideAttackRange)
            mFSM.changeState(&goTowardsState);
    }
    else if (cur == &goTowardsState)
    {
        const float maxSpd = RocketData::mPlaneClass != nullptr ? RocketData::mPlaneClass->MaxSpd : 0.0f;
        if (goTowardsState.aligned && goTowardsState.dist < fireDist + 2.0f * maxSpd)
            mFSM.changeState(&aimState);
    }
    else if (cur == &aimState)
    {
        if (aimState.tooClose || aimState.noRocket)
            mFSM.changeState(&goAwayState);
    }
    else if (cur == &goAwayState)
    {
        if (goAwayState.done)
            mFSM.changeState(&goTowardsState);
    }
}

void RocketCmd::Process(float dt)
{
    if (RocketData::mSquadron == nullptr || RocketData::mPlane == nullptr)
        return;
    RocketData::move(dt);
    moveState.setAlts(attackAltitude, attackAltitude, fireDist);
    moveStateChange(dt);
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
    mAvoidFlags = 255;
}

MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target)
{
    return new RocketCmd(bot, target);
}

void Register()
{
    MPilotBot::s_CmdFactories.strike = [](MPilotBot* bot, MNetEntity* target) { return CreateCmd(bot, target); };
}

} // namespace Strike
} // namespace PilotBotCmd
