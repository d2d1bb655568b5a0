#include "MPilotBotCmdStrafe.h"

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

#include <algorithm>
#include <cmath>

namespace PilotBotCmd
{
namespace Strafe
{

namespace
{

constexpr float kSfTwoPi = 6.28318530717959f;

using PAL = PilotAttackLink;

const PlaneGlobalsRecord& SfGlobals()
{
    return PlaneGlobals::Instance();
}

MPlane* SfBotPlane(MPilotBot* bot)
{
    return bot != nullptr ? bot->GetPlane() : nullptr;
}

// Level bombers and large reconnaissance planes run in from farther out and never evade.
bool SfLargePlane(const MPlane* plane)
{
    return plane != nullptr && (plane->IsA(ET_LEVELBOMBER) || plane->IsA(ET_LARGERECONPLANE));
}

float SfHeading(float h)
{
    return h < 0.0f ? h + kSfTwoPi : h;
}

} // namespace

// --- Data -------------------------------------------------------------------------------------

StrafeData::StrafeData(MPilotBot* bot, SGameEntity* target)
    : AI::PilotData(SfBotPlane(bot), PAL::ReferenceSpeed(SfGlobals().Strafe.ReferenceSpeed)), lock(target)
{
    const float k = mSpeedRatio;
    const float goAway = mSkill != nullptr ? mSkill->StrafeGoAwayDistance : 0.0f;
    goAwayDist = PilotAttackMath::RunDist(goAway * PAL::Rand(0.9f, 1.05f), SfGlobals().Strafe.AttackDist, k);
    shootDist = (mSkill != nullptr ? mSkill->AimShootDistance : 0.0f) * PAL::Rand(0.9f, 1.1f) * k;
    tooCloseDist = (mSkill != nullptr ? mSkill->StrafeTooCloseDistance : 0.0f) * PAL::Rand(0.9f, 1.1f) * k;
    rangeCheckTimer = -PAL::Rand(0.0f, 1.0f);
    bulletSpeed = mPlane != nullptr ? PAL::MuzzleSpeed(*mPlane) : 0.0f;
    if (target != nullptr && target->IsA(ET_NAVPOINT))
        navTarget = target;
    calcAttackAngle();
    largePlane = SfLargePlane(mPlane);
    if (largePlane)
    {
        goAwayDist *= 1.4f;
        tooCloseDist *= 1.4f;
    }
}

StrafeData::~StrafeData() = default;

Orn::cVector3 StrafeData::getTargetPos() const
{
    return lock.mWorldAim;
}

SGameEntity* StrafeData::targetEntity() const
{
    if (SGameEntity* nav = navTarget)
        return nav;
    return lock.mTarget;
}

void StrafeData::calcAttackAngle()
{
    const float maxAttackAlt = mSquadron != nullptr ? mSquadron->pilotSettings.maxattackalt : 0.0f;
    const float skillAngle = mSkill != nullptr ? mSkill->StrafeAttackAngle : 0.0f;
    attackAngle = PilotAttackMath::AttackAngleBase(maxAttackAlt, goAwayDist, skillAngle) * PAL::Rand(0.8f, 1.2f);
    attackAngleTan = std::tan(attackAngle);
    runStartAlt = attackAngleTan * goAwayDist + PAL::Rand(-10.0f, 40.0f);
}

void StrafeData::move(float dt)
{
    lock.move(dt);
    timeSinceHit += dt;
    if (dt < rangeCheckTimer)
    {
        rangeCheckTimer -= dt;
        return;
    }
    rangeCheckTimer += rangeCheckPeriod - dt;
    SGameEntity* target = targetEntity();
    if (target == nullptr || target->mDeadMeat || mPlane == nullptr)
    {
        inRange = false;
        return;
    }
    const Orn::cVector3 t = getTargetPos();
    const Orn::cVector3 p = mPlane->WPosition();
    const float maxSpd = mPlaneClass != nullptr ? mPlaneClass->MaxSpd : 0.0f;
    const float reach = PilotAttackMath::StrafeReach(largePlane ? 1.4f : 1.0f, SfGlobals().Strafe.AttackDist, maxSpd,
                                                     p.y - t.y, attackAngleTan);
    inRange = reach > PilotAttackMath::HorzDist(p, t);
}

// --- States -----------------------------------------------------------------------------------

namespace CmdState
{

MoveToAttack::MoveToAttack(AI::PilotData* data) : StrafeBase(data), reaimTimer(-PAL::Rand(0.0f, 1.0f))
{
}

void MoveToAttack::enter()
{
    reaimPeriod = 0.4f;
    headingOffset = 0.0f;
}

void MoveToAttack::move(float dt)
{
    StrafeData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    const Orn::cVector3 t = d.getTargetPos();
    const Orn::cVector3 own = plane->WPosition();
    const float h = PilotAttackMath::HeadingOf(t.x - own.x, t.z - own.z);
    if (dt >= reaimTimer)
    {
        reaimTimer += reaimPeriod - dt;
        Orn::cVector3 push;
        Orn::cVector3 close;
        PAL::SquadDist(*plane, d.mSquadron, Orn::cVector3(100.0f, 60.0f, 120.0f), push, close);
        headingOffset = -push.x * close.y * close.z * 0.5235988f;
    }
    else
        reaimTimer -= dt;
    dec.mTrgHeading = SfHeading(AngleAdd(h, headingOffset));
    dec.mHdgMode = 2;
    const float e = PilotAttackMath::HorzDist(own, t);
    const float s = PilotAttackMath::ApproachAltFactor(SfGlobals().Dynamics.Ceiling, own.y, e, SfGlobals().Strafe.AttackDist);
    SetMaxTrgAlt(d.runStartAlt, d.shootDist, e, s);
    dec.mPower.Set(0.98f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;
    if (d.mGunShooter != nullptr)
    {
        d.mGunShooter->mAimCone = SfGlobals().AutoStrafeAngle.Angle_MoveTo;
        d.mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), dec.GetTrgPitch());
    }
}

void GoTowards::enter()
{
    StrafeData& d = data();
    aligned = false;
    d.calcAttackAngle();
    const float travel = d.mPlaneClass != nullptr ? d.mPlaneClass->TravelSpeed : 0.0f;
    d.attackSpeed = travel * PAL::Rand(0.8f, 1.1f);
    if (d.mSkill != nullptr)
    {
        const float prec = d.mSkill->StrafeTargetPointSelectPrec;
        d.lock.mPrecision = Orn::cVector3(prec, prec, prec);
        d.lock.mTargetableParams[0] = d.mSkill->StrafeSectionDamageChance;
        d.lock.mTargetableParams[1] = d.mSkill->StrafeEngineRoomWeight;
        d.lock.mTargetableParams[2] = d.mSkill->StrafeMagazineWeight;
        d.lock.mTargetableParams[3] = d.mSkill->StrafeFueltankWeight;
    }
    d.lock.CalcLocalPosition();
    if (d.mRocketShooter != nullptr)
    {
        MNetEntity* locked = d.lock.mTarget;
        if (d.mRocketShooter->mTarget.Get() != locked)
            d.mRocketShooter->mTarget = locked;
        d.mRocketShooter->mTargetOffset = locked != nullptr ? d.lock.mLocalAim : Orn::cVector3();
    }
}

void GoTowards::move(float /*dt*/)
{
    StrafeData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    dec.mNoSpeedCorr = false;
    dec.mTrgSpeed = d.attackSpeed;
    dec.mSpeedMode = 1;
    const Orn::cVector3 t = d.getTargetPos();
    const Orn::cVector3 p = plane->WPosition();
    const Orn::cVector3 off = t - p;
    targetDist = PlaneMath::Length(off);
    targetHorizDist = PilotAttackMath::Hypot(off.x, off.z);
    const float h = PilotAttackMath::HeadingOf(off.x, off.z);
    Orn::cVector3 push;
    Orn::cVector3 close;
    PAL::SquadDist(*plane, d.mSquadron, Orn::cVector3(150.0f, 150.0f, 500.0f), push, close);
    const float heading = PilotAttackMath::WrapPi(h + PilotAttackMath::SpacingCorrection(push.x, close.y, close.z, 0.8726647f));
    dec.mTrgHeading = SfHeading(heading);
    dec.mHdgMode = 2;
    aligned = std::fabs(AngleSub(heading, plane->GetHeading())) < 0.6108652551968893f;
    const float drop = PilotAttackMath::GlideDrop(p.y - t.y, targetHorizDist * d.attackAngleTan);
    SetTrgFlightAngle(-drop, targetHorizDist);
    if (d.mGunShooter != nullptr)
    {
        d.mGunShooter->mAimCone = SfGlobals().AutoStrafeAngle.Angle_Strafe;
        d.mGunShooter->setIdealHeadingPitch(heading, dec.GetTrgPitch());
    }
}

void Aim::enter()
{
    tooClose = false;
    breakOff = false;
}

void Aim::move(float /*dt*/)
{
    StrafeData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    dec.mNoSpeedCorr = false;
    dec.mTrgSpeed = d.attackSpeed;
    dec.mSpeedMode = 1;
    const Orn::cVector3 t = d.getTargetPos();
    const Orn::cVector3 p = plane->WPosition();
    SetTrgPos(t);
    const float g = std::atan2(t.y - p.y, PilotAttackMath::HorzDist(p, t));
    dec.mTrgPitch = g;
    dec.mPitchMode = 1;
    const PilotAttackMath::StrafeAimCheck check =
        PilotAttackMath::StrafeAim(PAL::ToLocal(*plane, t), d.tooCloseDist, d.bulletSpeed, PAL::MaxTurnRadius(*plane));
    tooClose = check.tooClose;
    breakOff = check.breakOff;
    if (check.leadTime >= 0.0f)
        d.lock.mProjTime = check.leadTime;
    if (d.mGunShooter != nullptr)
    {
        d.mGunShooter->mAimCone = SfGlobals().AutoStrafeAngle.Angle_Strafe;
        d.mGunShooter->mAimPoint = t;
        d.mGunShooter->mAimRequest = 0.6f;
        d.mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), g);
    }
}

GoAway::GoAway(AI::PilotData* data) : StrafeBase(data), flikFlakChance(PAL::Rand(0.3f, 0.9f))
{
    bankTimer.left = PAL::Rand(0.0f, 5.0f);
    climbTimer.left = PAL::Rand(0.0f, 5.0f);
    distCheckTimer = -PAL::Rand(0.0f, 1.0f);
}

void GoAway::drawBank()
{
    StrafeData& d = data();
    const Orn::cVector3 t = d.getTargetPos();
    const Orn::cVector3 p = d.mPlane->WPosition();
    const float away = PilotAttackMath::HeadingOf(p.x - t.x, p.z - t.z);
    const float s = AngleSub(away, d.mPlane->GetHeading()) * 1.9098593f;
    const PilotAttackMath::Range units = PilotAttackMath::BreakAwayBankUnits(s);
    bankAngle = PilotAttackMath::kBreakAwayBankUnit * PAL::Rand(units.lo, units.hi);
}

void GoAway::drawClimb()
{
    StrafeData& d = data();
    const float limit = d.mPlaneClass != nullptr ? d.mPlaneClass->GentleClimbAngle : 0.0f;
    SGameEntity* target = d.targetEntity();
    if (target != nullptr && d.mPlane->WPosition().y >= 30.0f)
    {
        const float p0 = pitchForTrgAlt(target->WPosition().y + d.runStartAlt);
        const PilotAttackMath::Range r = PilotAttackMath::BreakAwayClimbRange(p0, limit);
        climbPitch = PAL::Rand(r.lo, r.hi);
    }
    else
        climbPitch = limit;
}

void GoAway::enter()
{
    StrafeData& d = data();
    if (d.mPlane == nullptr)
        return;
    if (d.mGunShooter != nullptr)
        d.mGunShooter->mAimCone = SfGlobals().AutoStrafeAngle.Angle_GoAway;
    drawBank();
    drawClimb();
    done = false;
    if (d.largePlane || d.timeSinceHit >= PAL::Rand(10.0f, 16.0f))
        return;
    const bool low = d.runStartAlt - 50.0f > d.mPlane->WPosition().y;
    PAL::Evade(d.mBot, d.mPlane, d.getTargetPos(), flikFlakChance, low, d.goAwayDist);
}

void GoAway::move(float dt)
{
    StrafeData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    if (bankTimer.advance(dt))
        drawBank();
    if (climbTimer.advance(dt))
        drawClimb();
    dec.mTrgRoll = bankAngle;
    dec.mHdgMode = 1;
    dec.mTrgPitch = climbPitch;
    dec.mPitchMode = 1;
    dec.mPower.Set(1.0f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;
    if (dt < distCheckTimer)
        distCheckTimer -= dt;
    else
    {
        distCheckTimer += distCheckPeriod - dt;
        done = PilotAttackMath::HorzDist(plane->WPosition(), d.getTargetPos()) > d.goAwayDist;
    }
    // The same hit never starts a second manoeuvre: the clock jumps past the one-second window.
    if (!d.largePlane && d.timeSinceHit < 1.0f &&
        PAL::Evade(d.mBot, plane, d.getTargetPos(), flikFlakChance, true, d.goAwayDist))
        d.timeSinceHit = 25.0f;
    if (d.mGunShooter != nullptr)
    {
        d.mGunShooter->mAimCone = SfGlobals().AutoStrafeAngle.Angle_GoAway;
        d.mGunShooter->setIdealHeadingPitch(dec.GetTrgHeading(), climbPitch);
    }
}

} // namespace CmdState

// --- Command ----------------------------------------------------------------------------------

StrafeBase::StrafeBase(MPilotBot* bot, SGameEntity* target)
    : StrafeData(bot, target)
    , moveState(this, target, runStartAlt, runStartAlt, shootDist)
    , followState(this, 100.0f)
    , prepareState(this, 100.0f)
    , goTowardsState(this)
    , aimState(this)
    , goAwayState(this)
    , attackRunState(this)
{
    add("moveto (strafe)", &moveState);
    add("follow (strafe)", &followState);
    add("strafe/prepare", &prepareState);
    add("strafe/gotowards", &goTowardsState);
    add("strafe/aim", &aimState);
    add("strafe/goaway", &goAwayState);
    add("strafe/attackrun", &attackRunState);
}

StrafeBase::~StrafeBase() = default;

StrafeCmd::StrafeCmd(MPilotBot* bot, SGameEntity* target) : MPilotBotCmd(bot, CMD_STRAFE), StrafeBase(bot, target)
{
    setCommand(this);
    AI::State* first = fallbackState();
    mFSM.mCurrent = first;
    first->enter();
}

StrafeCmd::~StrafeCmd()
{
    mFSM.mCurrent = nullptr;
}

AI::State* StrafeCmd::fallbackState()
{
    return PAL::IsLeader(StrafeData::mPlane) ? static_cast<AI::State*>(&moveState) : &followState;
}

void StrafeCmd::RenderDebugInfo()
{
    MPilotBotCmd::RenderDebugInfo();
    if (const MPlane* plane = StrafeData::mPlane)
        PilotAttackLink::DrawGunAim(*plane, MPilotBotCmd::mGunShooter.mAimed, MPilotBotCmd::mGunShooter.mAimPoint);
}

std::optional<Orn::cVector3> StrafeCmd::GetTrgPos() const
{
    return getTargetPos();
}

int StrafeCmd::Doing2() const
{
    return 6;
}

const char* StrafeCmd::Doing() const
{
    return "strafe";
}

std::string StrafeCmd::Desc() const
{
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent);
}

bool StrafeCmd::HandleHit(const cEntityHit& /*hit*/)
{
    timeSinceHit = 0.0f;
    return true;
}

const MCommand* StrafeCmd::GetUnitCommand() const
{
    return &Command_StrafeAttack;
}

int StrafeCmd::CheckUnitCommand() const
{
    return PAL::CheckOrder(StrafeData::mSquadron, Command_StrafeAttack, targetEntity());
}

float StrafeCmd::GetWingmanLag() const
{
    if (mFSM.mCurrent == &followState)
        return followState.getWingmanLag();
    return MPilotBotCmd::GetWingmanLag();
}

void StrafeCmd::Enter()
{
    MPilotBotCmd::Enter();
    if (PAL::IsLeader(StrafeData::mPlane) && StrafeData::mSquadron != nullptr)
    {
        PAL::PrepareTravelAlt(StrafeData::mSquadron, SfGlobals().Strafe.CruisingAlt);
        PAL::PrepareAttackAlt(StrafeData::mSquadron, SfGlobals().Strafe.CruisingAlt);
        calcAttackAngle();
    }
    StrafeData::move(0.0f);
    checkDecideAttackRun();
}

void StrafeCmd::Leave()
{
    MPilotBotCmd::Leave();
    MPilotBotCmd::mRocketShooter.mTarget = nullptr;
    MPilotBotCmd::mRocketShooter.mTargetOffset = Orn::cVector3();
}

void StrafeCmd::moveStateChange(float /*dt*/)
{
    const int stage = PAL::AttackRun(StrafeData::mSquadron);
    const bool engaged = inRange || (stage == 2 && targetEntity() != nullptr);
    if (!engaged)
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
        mFSM.changeState(inRange ? static_cast<AI::State*>(&goTowardsState) : &attackRunState);
    else if (cur == &attackRunState)
    {
        if (inRange)
            mFSM.changeState(&goTowardsState);
    }
    else if (cur == &goTowardsState)
    {
        const float maxSpd = StrafeData::mPlaneClass != nullptr ? StrafeData::mPlaneClass->MaxSpd : 0.0f;
        if (goTowardsState.aligned && goTowardsState.targetDist < 2.0f * maxSpd + shootDist)
            mFSM.changeState(&aimState);
    }
    else if (cur == &aimState)
    {
        if (aimState.tooClose || aimState.breakOff)
            mFSM.changeState(&goAwayState);
    }
    else if (cur == &goAwayState)
    {
        if (goAwayState.done)
            mFSM.changeState(&goTowardsState);
    }
}

void StrafeCmd::Process(float dt)
{
    if (StrafeData::mSquadron == nullptr || StrafeData::mPlane == nullptr)
        return;
    StrafeData::move(dt);
    moveState.setAlts(runStartAlt, runStartAlt, shootDist);
    moveStateChange(dt);
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
    mAvoidFlags = 255;
}

MPilotBotCmd* CreateCmd(MPilotBot* bot, SGameEntity* target)
{
    return new StrafeCmd(bot, target);
}

void Register()
{
    MPilotBot::s_CmdFactories.strafe = [](MPilotBot* bot, SGameEntity* target) { return CreateCmd(bot, target); };
}

} // namespace Strafe
} // namespace PilotBotCmd
