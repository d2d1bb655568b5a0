#include "MPilotBotCmdKamikaze.h"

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

#include "LuaAPI/cLua.h"
#include "System/LoadInterface.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

namespace PilotBotCmd
{

namespace
{

constexpr float kKzPi = 3.14159265358979f;
constexpr float kKzTwoPi = 6.28318530717959f;

using PAL = PilotAttackLink;

const PlaneGlobalsRecord& KzGlobals()
{
    return PlaneGlobals::Instance();
}

MPlane* KzBotPlane(MPilotBot* bot)
{
    return bot != nullptr ? bot->GetPlane() : nullptr;
}

bool KzRocketLike(const MPlane* plane)
{
    return plane != nullptr && plane->IsA(ET_KAMIKAZEPLANE) && !plane->HasPilotFiredGun();
}

// The set a plane flies by: the "RocketLike" keys for a suicide plane without a pilot gun.
PlaneGlobalsRecord::sRocketLike KzSet(const MPlane* plane)
{
    if (KzRocketLike(plane))
        return KzGlobals().RocketLike;
    const PlaneGlobalsRecord::sFighterLike& f = KzGlobals().FighterLike;
    PlaneGlobalsRecord::sRocketLike set;
    set.CruisingAlt = f.CruisingAlt;
    set.DropDist = f.DropDist;
    set.AttackRange = f.AttackRange;
    set.AttackAlt = f.AttackAlt;
    set.TurboRange = f.TurboRange;
    set.TurboAngle = f.TurboAngle;
    set.ReferenceSpeed = f.ReferenceSpeed;
    return set;
}

float KzFinite(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

namespace Kamikaze
{

// --- Suicide dive: data -----------------------------------------------------------------------

KamikazeData::KamikazeData(MPilotBot* bot, MNetEntity* target)
    : AI::PilotData(KzBotPlane(bot), PAL::ReferenceSpeed(KzSet(KzBotPlane(bot)).ReferenceSpeed))
    , lock(target)
{
    const PlaneGlobalsRecord::sRocketLike set = KzSet(mPlane);
    rocketLike = KzRocketLike(mPlane);
    pilotGun = mPlane != nullptr && mPlane->HasPilotFiredGun();
    cruisingAlt = set.CruisingAlt;
    dropDist = set.DropDist;
    attackRange = set.AttackRange;
    attackAlt = set.AttackAlt;
    turboRange = set.TurboRange;
    turboAngle = set.TurboAngle;
    referenceSpeed = set.ReferenceSpeed;
    drawAttack();
}

KamikazeData::~KamikazeData() = default;

void KamikazeData::drawAttack()
{
    attackDist = attackRange * mSpeedRatio;
    const float maxAttack = mSquadron != nullptr ? mSquadron->pilotSettings.maxattackalt : 0.0f;
    attackAltitude = std::max(15.0f, PAL::Rand(-40.0f, 80.0f) + maxAttack);
}

Orn::cVector3 KamikazeData::getTargetPos() const
{
    return PilotAttackMath::KamikazeTargetPoint(lock.mWorldAim, timeToTarget);
}

void KamikazeData::update(float dt)
{
    currentAvoidFlag = 1;
    if (mGunShooter != nullptr)
    {
        mGunShooter->mMaxTargetDist = 0.0f;
        mGunShooter->mAimCone = 0.0f;
    }
    lock.move(dt);
    insideAttackRange = rocketLike;
    if (lock.mTarget == nullptr || mPlane == nullptr)
        return;
    if (lock.mTarget->IsA(ET_TORPEDOBOAT))
    {
        lock.mPrecision = Orn::cVector3();
        lock.mLocalDirty = true;
    }
    targetDist = PilotAttackMath::HorzDist(mPlane->WPosition(), getTargetPos());
    timeToTarget = PilotAttackMath::TimeToTarget(targetDist, mPlane->GetVelocityMagnitude());
    lock.mProjTime = PilotAttackMath::KamikazeProjTime(timeToTarget);
    if (!rocketLike)
        insideAttackRange = targetDist < attackDist;
}

// --- Suicide dive: states ---------------------------------------------------------------------

namespace CmdState
{

void GoTowards::enter()
{
    KamikazeData& d = data();
    aligned = false;
    turnAway = false;
    losPitch = 0.0f;
    d.drawAttack();
    if (d.mSkill == nullptr)
        return;
    const float p = d.mSkill->KamikazeTargetPrecision;
    d.lock.mPrecision = Orn::cVector3(p, p, p);
    const float hErr = d.mSkill->KamikazeTargetHError;
    const float vErr = d.mSkill->KamikazeTargetVError;
    const float h = PAL::Rand(-hErr, hErr);
    const float v = PAL::Rand(-vErr, vErr);
    d.lock.mBulletPos = Orn::cVector3(v, 0.0f, h);
    d.lock.mTargetableParams[0] = d.mSkill->KamikazeSectionDamageChance;
    d.lock.mTargetableParams[1] = d.mSkill->KamikazeEngineRoomWeight;
    d.lock.mTargetableParams[2] = d.mSkill->KamikazeMagazineWeight;
    d.lock.mTargetableParams[3] = d.mSkill->KamikazeFueltankWeight;
    d.lock.setLocalError(Orn::cVector3(h, 0.0f, v));
    d.lock.CalcLocalPosition();
}

void GoTowards::move(float /*dt*/)
{
    KamikazeData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    const Orn::cVector3 own = plane->WPosition();
    const Orn::cVector3 t = d.getTargetPos();
    dist = std::max(10.0f, PlaneMath::Length(t - own));
    const float toTarget = PilotAttackMath::HeadingOf(t.x - own.x, t.z - own.z);
    const float delta = std::fabs(AngleSub(toTarget, plane->GetHeading()));
    const float height = own.y - t.y;
    const float maxSpd = d.mPlaneClass != nullptr ? d.mPlaneClass->MaxSpd : 0.0f;
    const float radius = PilotAttackMath::KamikazeTurnRadius(d.rocketLike, delta, maxSpd);
    if (turnAway)
        turnAway = radius + 50.0f >= dist;
    else
        turnAway = PilotAttackMath::KamikazeStartTurnAway(d.rocketLike, radius, dist, height);
    float heading = turnAway ? AngleAdd(toTarget, kKzPi) : toTarget;
    if (heading < 0.0f)
        heading += kKzTwoPi;
    dec.mTrgHeading = heading;
    dec.mHdgMode = 2;
    dec.mTurnRollMul = 1.2f;

    losPitch = std::atan2(-height, dist);
    float pitch = turnAway ? PilotAttackMath::KamikazeTurnAwayPitch(height, d.attackAltitude, d.attackDist)
                           : PilotAttackMath::KamikazeGlidePitch(dist, height, d.attackAltitude, d.attackDist, d.turboRange);
    if (d.rocketLike)
    {
        const float level = d.mPlaneClass != nullptr ? d.mPlaneClass->GetLevelFlightSpd() : 0.0f;
        pitch = std::min(pitch, PilotAttackMath::KamikazeSpeedClimbLimit(plane->GetVelocityMagnitude(), level));
    }
    dec.mTrgPitch = pitch;
    dec.mPitchMode = 1;
    // The pitch test is signed, as the original rule has it: a plane above its wanted pitch by
    // any amount counts as aligned.
    aligned = !turnAway && delta < 0.43633235f && AngleSub(pitch, plane->m_Pitch) < 0.34906587f;
    dec.mPower.Set(1.0f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;
    if (!d.rocketLike && turnAway)
        dec.mTurboInput = true;
    d.currentAvoidFlag = PilotAttackMath::KamikazeAvoidFlags(dist, d.attackDist, d.rocketLike);
}

void GoTowards::renderDebugInfo()
{
    PAL::DrawDiveTarget(data().getTargetPos());
}

void Aim::enter()
{
    const MPlane* plane = data().mPlane;
    terminal = false;
    lockTimer = 0.0f;
    bankSign = plane != nullptr && plane->m_Bank < 0.0f;
    precisionTimer = 0.0f;
    precisionMul = 1.0f;
}

void Aim::move(float dt)
{
    KamikazeData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    const Orn::cVector3 t = d.getTargetPos();
    const Orn::cVector3 local = PAL::ToLocal(*plane, t);
    d.currentAvoidFlag = 0;
    precisionTimer -= dt;
    if (precisionTimer < 0.0f && d.mSkill != nullptr)
    {
        precisionTimer = d.mSkill->KamikazeManeuverPrecisionTimer * PAL::Rand(0.8f, 1.25f);
        precisionMul = PAL::Rand(d.mSkill->KamikazeManeuverPrecisionMul[0], d.mSkill->KamikazeManeuverPrecisionMul[1]);
    }
    float yaw = 0.0f;
    float pitch = 0.0f;
    float nx = 0.0f;
    float ny = 0.0f;
    PilotAttackMath::KamikazeAimSticks(local, precisionMul, terminal, yaw, pitch, nx, ny);
    dec.mYaw.Set(yaw);
    dec.mYawMode = 0;
    dec.mPitch.Set(pitch);
    dec.mPitchMode = 0;
    dec.mTrgRoll = terminal ? PilotAttackMath::KamikazeTerminalBank(d.timeToTarget, d.pilotGun, bankSign) : 0.0f;
    dec.mHdgMode = 1;
    if (plane->m_Bank > 0.34906587f)
        bankSign = false;
    else if (plane->m_Bank < -0.34906587f)
        bankSign = true;
    dec.mPower.Set(1.0f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;

    const float dist = PlaneMath::Length(t - plane->WPosition());
    if (dist >= d.turboRange)
    {
        lockTimer = 0.0f;
        return;
    }
    const float cone = PilotAttackMath::KamikazeLockCone(dist, d.pilotGun);
    if (std::fabs(nx) < cone && std::fabs(ny) < cone)
    {
        lockTimer += dt;
        if (lockTimer > 3.0f)
            terminal = true;
    }
    else
        lockTimer = 0.0f;
    if (terminal)
        dec.mTurbo = true;
}

void Aim::renderDebugInfo()
{
    PAL::DrawDiveTarget(data().getTargetPos());
}

} // namespace CmdState

// --- Suicide dive: command --------------------------------------------------------------------

KamikazeBase::KamikazeBase(MPilotBot* bot, MNetEntity* target)
    : KamikazeData(bot, target)
    , goTowardsState(this)
    , aimState(this)
    , followState(this, 100.0f)
    , prepareState(this, 100.0f)
    , moveState(this, target, attackAltitude, attackAltitude, attackDist)
{
    add("Kamikaze/gotowards", &goTowardsState);
    add("Kamikaze/aim", &aimState);
    add("Kamikaze/follow", &followState);
    add("Kamikaze/prepare", &prepareState);
    add("Kamikaze/moveto", &moveState);
}

KamikazeBase::~KamikazeBase() = default;

KamikazeCmd::KamikazeCmd(MPilotBot* bot, MNetEntity* target) : MPilotBotCmd(bot, CMD_KAMIKAZE), KamikazeBase(bot, target)
{
    setCommand(this);
    AI::State* first = fallbackState();
    mFSM.mCurrent = first;
    first->enter();
}

KamikazeCmd::~KamikazeCmd()
{
    mFSM.mCurrent = nullptr;
}

AI::State* KamikazeCmd::fallbackState()
{
    if (!PAL::IsLeader(KamikazeData::mPlane))
        return &followState;
    return rocketLike ? static_cast<AI::State*>(&goTowardsState) : &moveState;
}

std::optional<Orn::cVector3> KamikazeCmd::GetTrgPos() const
{
    return getTargetPos();
}

int KamikazeCmd::Doing2() const
{
    return 8;
}

const char* KamikazeCmd::Doing() const
{
    return "Kamikaze";
}

std::string KamikazeCmd::Desc() const
{
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent);
}

const MCommand* KamikazeCmd::GetUnitCommand() const
{
    return &Command_KamikazeAttack;
}

int KamikazeCmd::CheckUnitCommand() const
{
    return PAL::CheckOrder(KamikazeData::mSquadron, Command_KamikazeAttack, lock.mTarget);
}

float KamikazeCmd::GetWingmanLag() const
{
    if (mFSM.mCurrent == &followState)
        return followState.getWingmanLag();
    return MPilotBotCmd::GetWingmanLag();
}

void KamikazeCmd::Enter()
{
    MPilotBotCmd::Enter();
    PAL::PrepareTravelAlt(KamikazeData::mSquadron, cruisingAlt);
    PAL::PrepareAttackAlt(KamikazeData::mSquadron, attackAlt);
    drawAttack();
    update(0.0f);
    checkDecideAttackRun();
}

void KamikazeCmd::Process(float dt)
{
    if (KamikazeData::mSquadron == nullptr || KamikazeData::mPlane == nullptr)
        return;
    update(dt);
    const bool attackable =
        rocketLike || (lock.mTarget != nullptr && !lock.mTarget->mDeadMeat &&
                       (insideAttackRange || PAL::AttackRun(KamikazeData::mSquadron) == 2));
    AI::State* cur = mFSM.mCurrent;
    if (cur == &aimState || cur == &goTowardsState || cur == &prepareState)
    {
        if (!attackable)
            mFSM.changeState(fallbackState());
        else if (cur == &goTowardsState && goTowardsState.aligned && goTowardsState.dist < 2000.0f + attackDist &&
                 (goTowardsState.dist < turboRange || (rocketLike && goTowardsState.losPitch > -turboAngle)))
            mFSM.changeState(&aimState);
    }
    else
        mFSM.changeState(attackable ? static_cast<AI::State*>(&goTowardsState) : fallbackState());
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
    mAvoidFlags = currentAvoidFlag;
}

MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target)
{
    return new KamikazeCmd(bot, target);
}

} // namespace Kamikaze

namespace DropKamikaze
{

namespace
{

float DkReferenceSpeed()
{
    return PAL::ReferenceSpeed(KzGlobals().LevelBomb.ReferenceSpeed);
}

} // namespace

// --- Carried weapon: data ---------------------------------------------------------------------

DropKamikazeData::DropKamikazeData(MPilotBot* bot, MNetEntity* target)
    : AI::PilotData(KzBotPlane(bot), DkReferenceSpeed()), targetLock(target)
{
    targetLock.mLocalError = Orn::cVector3();
    targetLock.mPrecision = Orn::cVector3(0.5f, 0.5f, 0.5f);
    targetLock.clearLocalPosition();
    startDist = 2000.0f * mSpeedRatio;
    attackDist = 2800.0f * mSpeedRatio;
}

DropKamikazeData::DropKamikazeData(MPilotBot* bot, LoadInterface& l)
    : AI::PilotData(KzBotPlane(bot), DkReferenceSpeed()), targetLock(l.GetTable("targetLock"))
{
    const float startDefault = 2000.0f * mSpeedRatio;
    const float attackDefault = 2800.0f * mSpeedRatio;
    l.LoadValue("startDist", startDist, startDefault);
    l.LoadValue("attackDist", attackDist, attackDefault);
    l.LoadValue("targetDist", targetDist, 99999.0f);
    l.LoadValue("targetHdg", targetHdg, 0.0f);
    l.LoadValue("currentAvoidFlag", currentAvoidFlag, 255);
    l.LoadValue("insideAttackRange", insideAttackRange, false);
    startDist = KzFinite(startDist, startDefault);
    attackDist = KzFinite(attackDist, attackDefault);
    targetDist = KzFinite(targetDist, 99999.0f);
    targetHdg = KzFinite(targetHdg, 0.0f);
}

DropKamikazeData::~DropKamikazeData() = default;

Orn::cVector3 DropKamikazeData::getTargetPos() const
{
    return targetLock.mWorldAim;
}

void DropKamikazeData::move(float dt)
{
    targetLock.move(dt);
    if (mSquadron != nullptr)
        releaseAlt = mSquadron->pilotSettings.maxattackalt;
    hasWeapon = mPlane != nullptr && mPlane->Has_Kamikaze(false);
    if (targetLock.mTarget == nullptr || mPlane == nullptr)
    {
        insideAttackRange = false;
        return;
    }
    const Orn::cVector3 own = mPlane->WPosition();
    const Orn::cVector3 t = getTargetPos();
    targetDist = PilotAttackMath::HorzDist(own, t);
    targetHdg = PilotAttackMath::HeadingOf(t.x - own.x, t.z - own.z);
    const bool reloading = PAL::Reloading(mSquadron);
    insideAttackRange = PilotAttackMath::RangeHysteresis(insideAttackRange, targetDist, startDist, 100.0f, reloading);
    // An empty wingman stays with the attack only while its leader is near the target.
    if (!hasWeapon && !reloading && !PAL::IsLeader(mPlane))
    {
        MPlane* leader = mSquadron != nullptr ? mSquadron->GetLeader() : nullptr;
        insideAttackRange =
            insideAttackRange && leader != nullptr && PilotAttackMath::HorzDist(leader->WPosition(), t) < attackDist;
    }
}

// --- Carried weapon: states -------------------------------------------------------------------

namespace CmdState
{

void MoveToAttack::enter()
{
}

void MoveToAttack::move(float /*dt*/)
{
    DropKamikazeData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    dec.mTrgHeading = d.targetHdg;
    dec.mHdgMode = 2;
    const float f = PilotAttackMath::RunInAltFactor(plane->WPosition().y, d.targetDist, 2.4f, 0.4f);
    SetMaxTrgAlt(d.releaseAlt, d.startDist, d.targetDist, f);
    dec.mPower.Set(1.0f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;
}

void Release::enter()
{
    const DropKamikazeData& d = data();
    MPlane* plane = d.mPlane;
    triggered = plane != nullptr && plane->m_Bombing;
    releaseTimer = 3.0f;
    const float level = d.mPlaneClass != nullptr ? d.mPlaneClass->GetLevelFlightSpd() : 0.0f;
    releaseSpeed = std::max(level, plane != nullptr ? plane->GetVelocityMagnitude() : 0.0f);
}

void Release::move(float dt)
{
    DropKamikazeData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    d.currentAvoidFlag = 1;
    if (!triggered)
    {
        triggered = true;
        plane->BombTrigger();
        --d.pendingDrops;
    }
    dec.mTrgRoll = 0.0f;
    dec.mHdgMode = 1;
    dec.mTrgPitch = 0.08726647f;
    dec.mPitchMode = 1;
    dec.mNoSpeedCorr = false;
    dec.mTrgSpeed = releaseSpeed;
    dec.mSpeedMode = 1;
    if (plane->m_Bombing)
        releaseTimer = 3.0f;
    else
        releaseTimer -= dt;
}

void GoAway::enter()
{
    side = (TvExtrapolated::CalcTimeTick & 1) != 0 ? 1.0f : -1.0f;
}

void GoAway::leave()
{
    DropKamikazeData& d = data();
    if (d.mDecision != nullptr)
        d.mDecision->mTurnRollMul = 1.0f;
}

void GoAway::move(float /*dt*/)
{
    DropKamikazeData& d = data();
    MPlane* plane = d.mPlane;
    if (plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    reattack = PAL::Reloading(d.mSquadron) && d.hasWeapon;
    dec.mPower.Set(1.0f);
    dec.mAirBrake.Set(0.0f);
    dec.mSpeedMode = 0;
    SetTrgAlt(d.releaseAlt, 1.0f);
    dec.mTrgHeading = CalcGoAwayHeading(d.getTargetPos(), plane, d.startDist, side, d.targetDist, 1.0f);
    dec.mHdgMode = 2;
    dec.mTurnRollMul = 0.5f;
    if (d.mGunShooter != nullptr)
        d.mGunShooter->mAimCone = 0.0f;
}

void Prepare::enter()
{
    releaseNow = false;
    releaseTimer = -1.0f;
    MoveTo::CmdState::FollowLeader::enter();
    DropKamikazeData& d = data();
    if (d.mSquadron != nullptr)
    {
        d.mSquadron->psFormation = 3;
        d.mSquadron->UpdatePlaneIndices();
    }
    formationSpread = 1.0f;
    releaseSpeed = d.mPlaneClass != nullptr ? d.mPlaneClass->GetLevelFlightSpd() : 0.0f;
}

void Prepare::leave()
{
    MoveTo::CmdState::FollowLeader::leave();
}

void Prepare::move(float dt)
{
    DropKamikazeData& d = data();
    MPlane* plane = d.mPlane;
    if (releaseNow || plane == nullptr || d.mDecision == nullptr)
        return;
    MPilotBotDecision& dec = *d.mDecision;
    if (releaseTimer <= 0.0f)
    {
        if (d.mSquadron != nullptr && d.mSquadron->GetLeader() != nullptr)
            d.currentAvoidFlag = 3;
        formationSpread = 1.0f;
        MoveTo::CmdState::FollowLeader::move(dt);
        if (d.mGunShooter != nullptr)
            d.mGunShooter->mAimCone = 0.0f;
        return;
    }
    d.currentAvoidFlag = 1;
    releaseTimer -= dt;
    bool release = true;
    if (releaseTimer > 0.0f)
    {
        dec.mTrgRoll = 0.0f;
        dec.mHdgMode = 1;
        if (!PilotAttackMath::ReleaseAttitudeOk(plane->m_Bank, plane->m_Pitch))
        {
            releaseTimer = std::max(releaseTimer, 1.0f);
            release = false;
        }
    }
    if (release)
    {
        releaseNow = true;
        plane->BombTrigger();
        --d.pendingDrops;
    }
    dec.mNoSpeedCorr = false;
    dec.mTrgSpeed = releaseSpeed;
    dec.mSpeedMode = 1;
    dec.mTrgPitch = 0.08726647f;
    dec.mPitchMode = 2;
}

} // namespace CmdState

// --- Carried weapon: command ------------------------------------------------------------------

DropKamikazeCmdBase::DropKamikazeCmdBase(MPilotBot* bot, MNetEntity* target)
    : DropKamikazeData(bot, target)
    , moveState(this, target, releaseAlt - 100.0f, releaseAlt, startDist)
    , followState(this, 100.0f)
    , doneState(this)
    , goAwayState(this)
    , attackRunState(this)
    , prepareState(this)
    , releaseState(this)
{
    addStates();
}

DropKamikazeCmdBase::DropKamikazeCmdBase(MPilotBot* bot, LoadInterface& l)
    : DropKamikazeData(bot, l)
    , moveState(this, l.GetTable("_state_moveTo"))
    , followState(this, 100.0f)
    , doneState(this)
    , goAwayState(this)
    , attackRunState(this)
    , prepareState(this)
    , releaseState(this)
{
    addStates();
}

DropKamikazeCmdBase::~DropKamikazeCmdBase() = default;

void DropKamikazeCmdBase::addStates()
{
    add("moveto (DropKamikaze)", &moveState);
    add("follow (DropKamikaze)", &followState);
    add("DropKamikaze/done", &doneState);
    add("DropKamikaze/goAway", &goAwayState);
    add("DropKamikaze/attackrun", &attackRunState);
    add("DropKamikaze/prepare", &prepareState);
    add("DropKamikaze/release", &releaseState);
}

DropKamikazeCmd::DropKamikazeCmd(MPilotBot* bot, MNetEntity* target)
    : MPilotBotCmd(bot, CMD_DROPKAMIKAZE), DropKamikazeCmdBase(bot, target)
{
    setCommand(this);
    AI::State* first = fallbackState();
    mFSM.mCurrent = first;
    first->enter();
}

DropKamikazeCmd::DropKamikazeCmd(MPilotBot* bot, LoadInterface& l)
    : MPilotBotCmd(bot, l, CMD_DROPKAMIKAZE), DropKamikazeCmdBase(bot, l)
{
    setCommand(this);
    loadState(mFSM, l);
    if (mFSM.mCurrent == nullptr)
    {
        Orn::cLua::Log("DropKamikaze: saved state outside the table, starting over");
        mFSM.mCurrent = fallbackState();
        mFSM.mCurrent->enter();
    }
}

DropKamikazeCmd::~DropKamikazeCmd()
{
    mFSM.mCurrent = nullptr;
}

AI::State* DropKamikazeCmd::fallbackState()
{
    return PAL::IsLeader(DropKamikazeData::mPlane) ? static_cast<AI::State*>(&moveState) : &followState;
}

AI::State* DropKamikazeCmd::afterRelease()
{
    return PAL::IsLeader(DropKamikazeData::mPlane) ? static_cast<AI::State*>(&goAwayState) : &doneState;
}

AI::State* DropKamikazeCmd::selectAttackState()
{
    const MPlane* plane = DropKamikazeData::mPlane;
    if (plane != nullptr && plane->m_Bombing)
        return &releaseState;
    if (PAL::AttackRun(DropKamikazeData::mSquadron) == 0)
        return &prepareState;
    if (hasWeapon)
        return insideAttackRange ? static_cast<AI::State*>(&releaseState) : &attackRunState;
    return afterRelease();
}

bool DropKamikazeCmd::isAttackState(const AI::State* state) const
{
    return state == &doneState || state == &goAwayState || state == &attackRunState || state == &prepareState ||
           state == &releaseState;
}

std::optional<Orn::cVector3> DropKamikazeCmd::GetTrgPos() const
{
    return getTargetPos();
}

int DropKamikazeCmd::Doing2() const
{
    return 4;
}

const char* DropKamikazeCmd::Doing() const
{
    return "DropKamikaze";
}

std::string DropKamikazeCmd::Desc() const
{
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent);
}

bool DropKamikazeCmd::SafeToFinishAttack()
{
    if (!MPilotBotCmd::SafeToFinishAttack())
        return false;
    if (targetLock.mTarget == nullptr || targetLock.mTarget->mDeadMeat)
        return true;
    if (PAL::Reloading(DropKamikazeData::mSquadron))
        return false;
    return !(isAttackState(mFSM.mCurrent) && hasWeapon);
}

bool DropKamikazeCmd::HandleNeedBombing()
{
    MPlane* plane = DropKamikazeData::mPlane;
    if (hasWeapon && plane != nullptr && plane->IsFlying())
    {
        ++pendingDrops;
        if (mFSM.mCurrent == &prepareState)
        {
            prepareState.releaseTimer = 3.0f;
            const float level =
                DropKamikazeData::mPlaneClass != nullptr ? DropKamikazeData::mPlaneClass->GetLevelFlightSpd() : 0.0f;
            prepareState.releaseSpeed = std::max(level, plane->GetVelocityMagnitude());
        }
    }
    return true;
}

const MCommand* DropKamikazeCmd::GetUnitCommand() const
{
    return &Command_DropKamikazeAttack;
}

int DropKamikazeCmd::CheckUnitCommand() const
{
    return PAL::CheckOrder(DropKamikazeData::mSquadron, Command_DropKamikazeAttack, targetLock.mTarget);
}

float DropKamikazeCmd::GetWingmanLag() const
{
    if (mFSM.mCurrent == &followState)
        return followState.getWingmanLag();
    if (mFSM.mCurrent == &prepareState)
        return prepareState.getWingmanLag();
    return MPilotBotCmd::GetWingmanLag();
}

int DropKamikazeCmd::WantedBayDoorState() const
{
    return hasWeapon ? 2 : 0;
}

void DropKamikazeCmd::Enter()
{
    MPilotBotCmd::Enter();
    MPlaneSquadron* squadron = DropKamikazeData::mSquadron;
    if (PAL::IsLeader(DropKamikazeData::mPlane))
    {
        PAL::PrepareTravelAlt(squadron, KzGlobals().RocketLike.CruisingAlt);
        PAL::PrepareAttackAlt(squadron, KzGlobals().RocketLike.CruisingAlt);
    }
    startDist = KzGlobals().RocketLike.DropDist * mSpeedRatio * PAL::Rand(0.9f, 1.2f);
    attackDist = startDist + 500.0f * mSpeedRatio;
    DropKamikazeData::move(0.0f);
    checkDecideAttackRun();
}

void DropKamikazeCmd::Leave()
{
    MPlane* plane = DropKamikazeData::mPlane;
    while (plane != nullptr && plane->IsFlying() && pendingDrops > 0)
    {
        plane->BombTrigger();
        --pendingDrops;
    }
    pendingDrops = 0;
    MPilotBotCmd::Leave();
}

MPilotBotCmdCreator* DropKamikazeCmd::getCreator() const
{
    return DropKamikazeCmdCreator::msCreator;
}

void DropKamikazeCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
    targetLock.save(s.CreateTable("targetLock"));
    s.SaveValue("startDist", startDist);
    s.SaveValue("attackDist", attackDist);
    s.SaveValue("targetDist", targetDist);
    s.SaveValue("targetHdg", targetHdg);
    s.SaveValue("currentAvoidFlag", currentAvoidFlag);
    s.SaveValue("insideAttackRange", insideAttackRange);
    moveState.save(s.CreateTable("_state_moveTo"));
    saveState(mFSM, s);
}

void DropKamikazeCmd::moveStateChange(float /*dt*/)
{
    const int stage = PAL::AttackRun(DropKamikazeData::mSquadron);
    const bool engaged = insideAttackRange || (stage == 2 && targetLock.mTarget != nullptr);
    AI::State* cur = mFSM.mCurrent;
    if (!isAttackState(cur))
    {
        mFSM.changeState(engaged ? selectAttackState() : fallbackState());
        return;
    }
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
    const bool reloading = PAL::Reloading(DropKamikazeData::mSquadron);
    if (cur == &doneState)
    {
        if (PAL::IsLeader(DropKamikazeData::mPlane))
            mFSM.changeState(&goAwayState);
        else if (reloading && hasWeapon)
            mFSM.changeState(selectAttackState());
        return;
    }
    if (cur == &goAwayState)
    {
        if (goAwayState.reattack)
            mFSM.changeState(selectAttackState());
        return;
    }
    if (SafeToFinishAttack())
    {
        mFSM.changeState(afterRelease());
        return;
    }
    if (cur == &prepareState)
    {
        if (prepareState.releaseNow)
            mFSM.changeState(&releaseState);
        else if (!(prepareState.releaseTimer > -0.5f))
            mFSM.changeState(selectAttackState());
    }
    else if (cur == &attackRunState)
    {
        if (insideAttackRange)
            mFSM.changeState(&releaseState);
    }
    else if (cur == &releaseState)
    {
        if (releaseState.releaseTimer < 0.0f)
            mFSM.changeState(afterRelease());
    }
}

void DropKamikazeCmd::Process(float dt)
{
    MPlane* plane = DropKamikazeData::mPlane;
    if (DropKamikazeData::mSquadron == nullptr || plane == nullptr)
        return;
    currentAvoidFlag = 255;
    DropKamikazeData::move(dt);
    moveState.setAlts(releaseAlt - 100.0f, releaseAlt, startDist);
    moveStateChange(dt);
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
    mAvoidFlags = currentAvoidFlag;
    const AI::State* cur = mFSM.mCurrent;
    if (pendingDrops > 0 && plane->IsFlying() && cur != &attackRunState && cur != &releaseState && cur != &prepareState)
    {
        plane->BombTrigger();
        --pendingDrops;
    }
}

DropKamikazeCmdCreator* DropKamikazeCmdCreator::msCreator = nullptr;

MPilotBotCmd* DropKamikazeCmdCreator::create(MPilotBot* bot, LoadInterface& l)
{
    return new DropKamikazeCmd(bot, l);
}

MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target)
{
    return new DropKamikazeCmd(bot, target);
}

} // namespace DropKamikaze

namespace Kamikaze
{

void Register()
{
    if (DropKamikaze::DropKamikazeCmdCreator::msCreator == nullptr)
        DropKamikaze::DropKamikazeCmdCreator::msCreator = new DropKamikaze::DropKamikazeCmdCreator();
    MPilotBot::s_CmdFactories.kamikaze = [](MPilotBot* bot, MNetEntity* target) { return CreateCmd(bot, target); };
    MPilotBot::s_CmdFactories.dropKamikaze = [](MPilotBot* bot, MNetEntity* target) {
        return DropKamikaze::CreateCmd(bot, target);
    };
}

} // namespace Kamikaze

} // namespace PilotBotCmd
