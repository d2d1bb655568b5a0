#include "MPilotBotCmdLevelBomb.h"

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
#include "TvExtrapolated.h"

#include "LuaAPI/cLua.h"
#include "System/LoadInterface.h"
#include "System/OrnRandom.h"
#include "System/SaveInterface.h"

#include <algorithm>
#include <cmath>

namespace PilotBotCmd
{
namespace LevelBomb
{

using BombRunMath::ClampBetween;
using BombRunMath::HeadingOf;

namespace
{
const char* const kLevelStateNames[] = {
    "moveto (LevelBomb)", "follow (LevelBomb)", "LevelBomb/attackrun", "LevelBomb/goaway",
    "LevelBomb/aim",      "LevelBomb/prepare",  "LevelBomb/release",
};

// The in-range part of the choice, shared by the approach states and prepare.
State ChooseInRange(const ChoiceInput& in)
{
    if (in.bombing)
        return State::Release;
    if (!in.leader && in.runState == 0)
        return State::Prepare;
    if (!in.hasOrdnance)
        return State::GoAway;
    // Only the ordered run (state 2) lets a plane outside attack range through.
    return in.insideRange ? State::Aim : State::AttackRun;
}

float LevelHorizontal(float dx, float dz)
{
    const float sq = dx * dx + dz * dz;
    return sq <= 1e-10f ? 0.0f : std::sqrt(sq);
}
}  // namespace

const char* StateName(State s)
{
    const auto i = static_cast<size_t>(s);
    return i < static_cast<size_t>(State::Count) ? kLevelStateNames[i] : "undefined state name";
}

bool InAttackPhase(State s)
{
    return s != State::MoveTo && s != State::Follow && s < State::Count;
}

bool HoldsReleases(State s)
{
    return s == State::Aim || s == State::AttackRun || s == State::Release || s == State::Prepare;
}

int WantedBayDoor(State s, bool bayDoorWanted)
{
    if (!InAttackPhase(s))
        return 1;
    return bayDoorWanted ? 2 : 0;
}

State ChooseState(const ChoiceInput& in)
{
    const bool inRange = in.insideRange || (in.runState == 2 && in.liveTarget);
    const State away = in.leader ? State::MoveTo : State::Follow;
    if (!InAttackPhase(in.current))
        return inRange ? ChooseInRange(in) : away;
    if (!inRange)
        return away;
    if (in.runState == 0 && !in.leader)
        return State::Prepare;
    if (in.safeToFinish)
        return State::GoAway;
    switch (in.current)
    {
        case State::Prepare:
            if (in.released)
                return State::Release;
            if (!in.leader && in.releaseCountdown > -0.5f)
                return State::Prepare;
            return ChooseInRange(in);
        case State::AttackRun:
            return in.insideRange ? State::Aim : in.current;
        case State::Aim:
            if (in.releaseNow)
                return State::Release;
            if (in.abortRun)
                return in.forceRelease ? State::Release : State::GoAway;
            return in.hasOrdnance ? in.current : State::GoAway;
        case State::Release:
            return in.holdTimer < 0.0f ? State::GoAway : in.current;
        case State::GoAway:
            return (in.targetDist > in.goAwayDist && in.hasOrdnance) ? State::Aim : in.current;
        default:
            return in.current;
    }
}

Orn::cVector3 PredictImpact(const Orn::cVector3& planePos, const Orn::cVector3& planeVel, float targetY, float fallTime,
                            float releaseTime, bool paratroopers, const Orn::cVector3& paratrooperHit)
{
    Orn::cVector3 hit = paratroopers ? paratrooperHit + planeVel * releaseTime
                                     : planePos + planeVel * (fallTime + releaseTime);
    hit.y = targetY;
    return hit;
}

bool InsideAttackRange(bool was, float targetDist, float attackDist, bool reload)
{
    if (was)
        return reload || 1.1f * attackDist > targetDist;
    return targetDist < attackDist;
}

float LeadTime(float fallTime, float releaseTime, float releaseError)
{
    return ClampBetween(fallTime + releaseTime + releaseError - 2.0f, 0.0f, 30.0f);
}

float AimBoxLength(float miss, float turnCircleRadius)
{
    const float r = miss / std::max(turnCircleRadius, 1.0f);
    return ClampBetween((r - 0.1f) * 360.0f + 120.0f, 120.0f, 300.0f);
}

AimOutput AimStep(const AimInput& in)
{
    AimOutput out;
    out.releaseNow = in.releaseNow;
    out.abortRun = in.abortRun;
    const float hdgErr = AngleSub(in.targetHdg, in.heading);
    const float ex = in.aimPos.x - in.hitPos.x;
    const float ez = in.aimPos.z - in.hitPos.z;
    const float miss = LevelHorizontal(ex, ez);
    out.miss = miss;
    const float hitErr = AngleSub(HeadingOf(ex, ez), in.heading);
    // A zero radius would make every miss infinitely wide.
    const float r = miss / std::max(in.turnCircleRadius, 1.0f);

    if (r < 1.4f && in.hasOrdnance &&
        std::fabs(hdgErr) > ClampBetween((r - 0.1f) * 1.1023133f + 0.5235988f, 0.5235988f, 2.617994f))
    {
        if (in.forceRelease)
        {
            out.abortRun = false;
            if (std::fabs(hdgErr) > 1.5f)
                out.releaseNow = true;
        }
        else
        {
            out.abortRun = true;
        }
    }

    float speedCorr = 0.0f;
    float altCorr = 0.0f;
    if (!out.abortRun)
    {
        float offset = 0.0f;
        if (std::fabs(in.push.x) > 0.05f)
        {
            speedCorr = ClampBetween(-3.0f * in.push.z, -1.0f, 1.0f);
            const float k = -in.push.x * in.close.y * in.close.z;
            const float l = k > 0.5f ? (k - 0.5f) * 0.5235988f : (k >= -0.5f ? 0.0f : (k + 0.5f) * 0.5235988f);
            offset = ClampBetween((miss - 150.0f) * 0.00425f + 0.15f, 0.15f, 1.0f) * l;
        }
        altCorr = ClampBetween(600.0f * in.push.y, -80.0f, 80.0f);
        const float d = AngleSub(AngleAdd(in.targetHdg, offset), in.heading);
        const float m = ClampBetween((r - 0.3f) * 1.0908308f + 0.08726647f, 0.08726647f, 1.3962635f);
        out.steer = true;
        out.wantedHeading = AngleAdd(in.heading, ClampBetween(d, -m, m));
        out.maxBank = ClampBetween((r - 0.1f) * 1.4285715f + 0.2f, 0.2f, 1.2f);
    }

    out.height = in.attackAlt + in.aimPos.y + altCorr;
    if (miss >= 240.0f)
    {
        const float over = std::fabs(in.planeY - out.height);
        const float span = miss - 299.0f;
        // At exactly 299 m the gain takes its limit from beyond.
        const float g = span != 0.0f ? (over / span - 0.05f) * 3.0f + 0.1f : (over > 0.0f ? 1.0f : 0.1f);
        out.heightGain = ClampBetween(g, 0.1f, 1.0f);
    }
    else
    {
        out.level = true;
    }

    out.wantedSpeed =
        in.maxSpeed + ClampBetween(2.0f * r + 0.4f, 0.4f, 1.0f) * (in.maxSpeed - in.levelSpeed) * speedCorr;
    out.bayDoor = miss < 650.0f;

    if (!out.releaseNow && miss >= 300.0f)
    {
        // The impact point has passed wide of the target.
        if (std::fabs(hitErr) > 2.0943952f && r < 1.0f && !in.forceRelease)
            out.abortRun = true;
    }
    else if (std::fabs(hitErr) > 1.4835299f)
    {
        // The impact point has come abreast of the target.
        out.releaseNow = true;
    }

    if (out.releaseNow)
        out.avoidFlag = 1;
    else
        out.avoidFlag = miss >= 0.5f * in.startDist ? 3 : 1;
    return out;
}

PrepareRelease PrepareCountdown(float countdown, float dt, const Orn::cVector3& hitPos, const Orn::cVector3& aimPos,
                                float heading)
{
    PrepareRelease out;
    out.countdown = countdown - dt;
    if (out.countdown <= 0.0f)
    {
        out.release = true;
        return out;
    }
    const float ex = aimPos.x - hitPos.x;
    const float ez = aimPos.z - hitPos.z;
    const float miss = LevelHorizontal(ex, ez);
    const float hitErr = AngleSub(HeadingOf(ex, ez), heading);
    if (std::fabs(hitErr) > 1.2217306f)
        out.release = true;
    else if (miss < 200.0f)
        out.countdown = std::max(out.countdown, 1.0f);  // near the target, wait for the angle to open
    return out;
}

float PrepareFormationScale(float leaderDist, float startDist, float leaderBearingErr, bool& nearTarget)
{
    const float q = leaderDist / std::max(startDist, 1.0f);
    nearTarget = q < 0.8f;
    const float h = nearTarget ? ClampBetween((q - 0.2f) * -1.4544411f + 1.3962635f, 0.5235988f, 1.3962635f)
                               : ClampBetween((q - 0.8f) * -0.58177644f + 0.5235988f, 0.17453294f, 0.5235988f);
    const float c = q < 0.5f ? -1.0f : (q > 1.4f ? 0.0f : (q - 1.4f) * 1.1111112f);
    const float w = ClampBetween((1.2f - std::fabs(leaderBearingErr) / h) * 5.0f, 0.0f, 1.0f);
    return 1.0f + w * c;
}

SpacingGaps FindSpacingGaps(float ownDist, uint32_t ownId, const std::vector<SquadronAtTarget>& others)
{
    SpacingGaps g;
    for (const SquadronAtTarget& s : others)
    {
        const bool behind = s.dist > ownDist + 15.0f || (s.dist > ownDist - 15.0f && s.id > ownId);
        if (behind)
        {
            const float gap = std::max(s.dist - ownDist, 10.0f);
            if (g.behind < 0.0f || gap < g.behind)
                g.behind = gap;
        }
        else
        {
            const float gap = std::max(ownDist - s.dist, 10.0f);
            if (g.ahead < 0.0f || gap < g.ahead)
                g.ahead = gap;
        }
    }
    return g;
}

float SpeedFraction(const SpacingGaps& g)
{
    float f = 0.0f;
    if (g.ahead > 0.0f)
    {
        f = ClampBetween(1.0f - (g.ahead - 180.0f) * 0.0045454544f, 0.0f, 1.0f);
        if (g.behind > 0.0f)
            f -= ClampBetween((g.behind / g.ahead - 0.1f) * -1.25f + 0.5f, 0.0f, 0.5f);
    }
    return ClampBetween(f, 0.0f, 1.0f);
}

float MaxSpeedDiff(float current, const SpacingGaps& g)
{
    float m = current;
    if (g.ahead > 0.0f)
        m = ClampBetween((g.ahead - 250.0f) * 0.0048f, 0.0f, 1.2f);
    if (g.behind > 0.0f)
        m = std::min(m, ClampBetween((g.behind - 250.0f) * 0.0048f, 0.0f, 1.2f));
    return m;
}

float SpacedSpeed(float topSpeed, float levelSpeed, float speedFrac)
{
    return ClampBetween(topSpeed + (levelSpeed - topSpeed) * speedFrac * 0.952381f, topSpeed, levelSpeed);
}

float CurrentSpeedFraction(float speed, float topSpeed, float levelSpeed)
{
    if (levelSpeed == topSpeed)
        return 0.0f;
    return ClampBetween((speed - topSpeed) / (levelSpeed - topSpeed) * 1.05f, 0.0f, 1.05f);
}

float GoAwayDistance(float safeDist, float gunRange, float speedRatio, float draw)
{
    return std::min(std::max(safeDist, gunRange), 3500.0f) * speedRatio * draw;
}

float GoAwayTurn(float awayHeading, float heading, float targetDist, float push)
{
    float d = targetDist >= 300.0f ? ClampBetween(AngleSub(awayHeading, heading), -0.17453294f, 0.17453294f) : 0.0f;
    if ((push < 0.0f && d > 0.0f) || (push > 0.0f && d < 0.0f) || d == 0.0f)
        d += 0.13962635f * push;
    return AngleAdd(heading, d);
}


// ---------------------------------------------------------------------------------------------

namespace
{

const MPilotSkill& LevelSkill(const AI::PilotData& d)
{
    static const MPilotSkill kNone{};
    return d.mSkill != nullptr ? *d.mSkill : kNone;
}

const PlaneGlobalsRecord::sLevelBomb& LevelTable()
{
    return PlaneGlobals::Instance().LevelBomb;
}

float LevelRand(float a, float b)
{
    return Orn::ThreadRandom::GetInRange(1, a, b);
}

Orn::cVector3 LevelPos(const SEntity* e)
{
    return e != nullptr ? const_cast<SEntity*>(e)->ValidateWorld().GetTranslation() : Orn::cVector3{};
}

float LevelFlightSpeed(const AI::PilotData& d)
{
    return d.mPlaneClass != nullptr ? d.mPlaneClass->GetLevelFlightSpd() : 0.0f;
}

// A restored value that is not finite keeps the value of creation.
template <class T>
void LoadKept(LoadInterface& l, const char* key, T& field)
{
    T v = field;
    if (l.LoadValue(key, v))
        field = v;
}
void LoadKeptFloat(LoadInterface& l, const char* key, float& field)
{
    float v = field;
    if (l.LoadValue(key, v) && std::isfinite(v))
        field = v;
}

}  // namespace

LevelBombData::LevelBombData(MPlane* plane, SEntity* target)
    : AI::PilotData(plane, PlaneGlobals::Instance().LevelBomb.ReferenceSpeed), targetLock(target)
{
    initCommon();
    drawAim();
}

LevelBombData::LevelBombData(MPlane* plane, LoadInterface& l)
    : AI::PilotData(plane, PlaneGlobals::Instance().LevelBomb.ReferenceSpeed), targetLock(l.GetTable("targetLock"))
{
    initCommon();
    const float e = LevelSkill(*this).LevelBombCalcTargetPosError;
    releaseError = LevelRand(-e, e);
    LoadKeptFloat(l, "releaseTime", releaseTime);
    LoadKeptFloat(l, "startDist", startDist);
    LoadKeptFloat(l, "releaseError", releaseError);
    LoadKeptFloat(l, "attackDist", attackDist);
    LoadKeptFloat(l, "targetDist", targetDist);
    LoadKept(l, "bayDoorState", bayDoorState);
    LoadKept(l, "insideAttackRange", insideAttackRange);
    LoadKeptFloat(l, "targetHdg", targetHdg);
    LoadKept(l, "currentAvoidFlag", currentAvoidFlag);
    Orn::cVector3 hit = calcHitPos;
    if (l.LoadValue("calcHitPos", hit) && std::isfinite(hit.x) && std::isfinite(hit.y) && std::isfinite(hit.z))
        calcHitPos = hit;
}

LevelBombData::~LevelBombData() = default;

void LevelBombData::initCommon()
{
    const float circle = mPlaneClass != nullptr ? mPlaneClass->TurnCircleRadius : 0.0f;
    maxSpeed = mPlaneClass != nullptr ? mPlaneClass->MaxSpd : 0.0f;
    releaseTime = BombRunLink::CarpetBombTime(mPlane) * LevelRand(0.3f, 0.65f);
    startDist = circle * LevelRand(1.6f, 1.8f);
    attackDist = targetDist = startDist * 1.4f;
    calcHitPos = LevelPos(mPlane);
}

Orn::cVector3 LevelBombData::getTargetPos() const
{
    return targetLock.mWorldAim;
}

void LevelBombData::drawAim()
{
    const MPilotSkill& k = LevelSkill(*this);
    const float z = LevelRand(-k.LevelBombTargetVError, k.LevelBombTargetVError);
    const float x = LevelRand(-k.LevelBombTargetHError, k.LevelBombTargetHError);
    targetLock.setLocalError(Orn::cVector3{x, 0.0f, z});
    const float p = k.LevelBombTargetPointSelectPrec;
    targetLock.mPrecision = Orn::cVector3{p, p, p};
    releaseError = LevelRand(-k.LevelBombCalcTargetPosError, k.LevelBombCalcTargetPosError);
}

bool LevelBombData::Reloading() const
{
    return mSquadron != nullptr && mSquadron->reloadEnabled && MDevice::sReloadEnabled;
}

void LevelBombData::save(SaveInterface& s) const
{
    targetLock.save(s.CreateTable("targetLock"));
    s.SaveValue("releaseTime", releaseTime);
    s.SaveValue("startDist", startDist);
    s.SaveValue("releaseError", releaseError);
    s.SaveValue("attackDist", attackDist);
    s.SaveValue("targetDist", targetDist);
    s.SaveValue("bayDoorState", bayDoorState);
    s.SaveValue("insideAttackRange", insideAttackRange);
    s.SaveValue("targetHdg", targetHdg);
    s.SaveValue("currentAvoidFlag", currentAvoidFlag);
    s.SaveValue("calcHitPos", calcHitPos);
}

void LevelBombData::move(float dt)
{
    // A plane that has lost its squadron keeps its last picture of the run.
    mSquadron = mPlane != nullptr ? mPlane->GetSquadron() : nullptr;
    if (mSquadron == nullptr)
        return;
    targetLock.move(dt);
    bayDoorState = false;
    attackAlt = mSquadron->pilotSettings.maxattackalt;
    const bool paratroopers = mPlane->Has_Paratrooper(false);
    hasOrdnance = mPlane->m_Bombing || mPlane->m_NumBombsTriggered > 0 || mPlane->Has_Bomb(false) || paratroopers;
    if (targetLock.mTarget == nullptr)
    {
        insideAttackRange = false;
        return;
    }
    const Orn::cVector3 t = getTargetPos();
    const Orn::cVector3 p = LevelPos(mPlane);
    fallTime = mPlane->GetBombFallingTime(p.y - t.y) + 0.15f;
    calcHitPos = PredictImpact(p, mPlane->GetVelocity(), t.y, fallTime, releaseTime, paratroopers,
                               paratroopers ? mPlane->GetParatrooperHitPos() : Orn::cVector3{});
    targetDist = BombRunMath::HorizontalDist(p, t);
    targetHdg = HeadingOf(t.x - p.x, t.z - p.z);
    insideAttackRange = InsideAttackRange(insideAttackRange, targetDist, attackDist, Reloading());
    if (hasOrdnance)
    {
        targetLock.mProjTime = LeadTime(fallTime, releaseTime, releaseError);
        return;
    }
    MPlane* leader = mSquadron->GetLeader();
    if (Reloading() || leader == mPlane || leader == nullptr)
        return;
    // A wingman that has dropped stays with the attack only while its leader is close.
    if (!(BombRunMath::HorizontalDist(LevelPos(leader), t) < attackDist))
        insideAttackRange = false;
}

namespace CmdState
{

SpacingGaps Spacing::Evaluate(LevelBombData& run) const
{
    MPlaneSquadron* own = run.mSquadron;
    if (own == nullptr || BombRunLink::s_Link.bombingSquadrons == nullptr)
        return SpacingGaps{};
    const Orn::cVector3 t = run.getTargetPos();
    std::vector<Orn::cVector3> positions;
    std::vector<uint32_t> ids;
    positions.reserve(32);
    ids.reserve(32);
    BombRunLink::s_Link.bombingSquadrons(own, t, positions, ids);
    std::vector<SquadronAtTarget> others;
    others.reserve(positions.size());
    for (size_t i = 0; i < positions.size() && i < ids.size(); ++i)
        others.push_back({BombRunMath::HorizontalDist(positions[i], t), ids[i]});
    return FindSpacingGaps(BombRunMath::HorizontalDist(LevelPos(own), t), own->mId, others);
}

void Spacing::ApplySpeed(LevelBombData& run) const
{
    MPilotBotDecision& d = *run.mDecision;
    d.mTrgSpeed = SpacedSpeed(1.05f * run.maxSpeed, LevelFlightSpeed(run), speedFrac);
    d.mSpeedMode = 1;
}

MoveToClose::MoveToClose(LevelBombData* data, SGameEntity* target)
    : MoveTowards(data, target, data->attackAlt - 100.0f, data->attackAlt, data->startDist), mRun(data)
{
    spacing.spacingTimer = -LevelRand(0.0f, 1.0f);
}

MoveToClose::MoveToClose(LevelBombData* data, LoadInterfaceSubTable l) : MoveTowards(data, l), mRun(data)
{
    spacing.spacingTimer = -LevelRand(0.0f, 1.0f);
}

void MoveToClose::enter()
{
    MoveTowards::enter();
    spacing.speedFrac = 0.0f;
    maxSpeedDiff = 1.0f;
    spacing.spacingPeriod = Orn::ThreadRandom::GetInRange(0, 0.4f, 0.7f);
}

void MoveToClose::move(float dt)
{
    MoveTowards::move(dt);
    LevelBombData& run = *mRun;
    const float current =
        CurrentSpeedFraction(run.mPlane->GetVelocityMagnitude(), 1.05f * run.maxSpeed, LevelFlightSpeed(run));
    if (BombRunMath::StepPeriodic(spacing.spacingTimer, spacing.spacingPeriod, dt))
    {
        const SpacingGaps g = spacing.Evaluate(run);
        maxSpeedDiff = MaxSpeedDiff(maxSpeedDiff, g);
        spacing.speedFrac = SpeedFraction(g);
    }
    if (std::fabs(spacing.speedFrac - current) > maxSpeedDiff)
        spacing.ApplySpeed(run);
}

MoveToAttack::MoveToAttack(LevelBombData* data) : LevelBombBase(data)
{
    spacing.spacingTimer = -LevelRand(0.0f, 1.0f);
}

void MoveToAttack::enter()
{
    headingOffset = 0.0f;
    spacing.speedFrac = 0.0f;
    spacing.spacingPeriod = Orn::ThreadRandom::GetInRange(0, 0.4f, 0.7f);
}

void MoveToAttack::move(float dt)
{
    LevelBombData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    if (BombRunMath::StepPeriodic(spacing.spacingTimer, spacing.spacingPeriod, dt))
    {
        Orn::cVector3 push;
        Orn::cVector3 close;
        BombRunLink::SquadDist(run.mPlane, {100.0f, 60.0f, 120.0f}, {}, true, push, close);
        headingOffset = -push.x * close.y * close.z * 0.5235988f;
        spacing.speedFrac = SpeedFraction(spacing.Evaluate(run));
    }
    d.mTrgHeading = AngleAdd(run.targetHdg, headingOffset);
    d.mHdgMode = 2;
    const Orn::cVector3 t = run.getTargetPos();
    const float y = LevelPos(run.mPlane).y;
    const float gain = BombRunMath::AttackRunClimbFactor(y, run.targetDist);
    SetMaxTrgAlt(run.attackAlt + t.y, run.startDist, run.targetDist, gain);
    spacing.ApplySpeed(run);
}

void Aim::enter()
{
    mRun->drawAim();
    releaseNow = false;
    abortRun = false;
}

void Aim::move(float)
{
    LevelBombData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    MPlane* plane = run.mPlane;
    AimInput in;
    in.heading = plane->GetHeading();
    in.targetHdg = run.targetHdg;
    in.hitPos = run.calcHitPos;
    in.aimPos = run.getTargetPos();
    in.planeY = LevelPos(plane).y;
    in.turnCircleRadius = run.mPlaneClass != nullptr ? run.mPlaneClass->TurnCircleRadius : 0.0f;
    in.hasOrdnance = run.hasOrdnance;
    in.forceRelease = run.mSquadron != nullptr && run.mSquadron->pilotSettings.forceRelease;
    in.releaseNow = releaseNow;
    in.abortRun = abortRun;
    const float box = AimBoxLength(BombRunMath::HorizontalDist(in.hitPos, in.aimPos), in.turnCircleRadius);
    BombRunLink::SquadDist(plane, {box, 400.0f, 400.0f}, {box * 0.5f, 0.0f, 0.0f}, true, in.push, in.close);
    in.attackAlt = run.attackAlt;
    in.maxSpeed = run.maxSpeed;
    in.levelSpeed = LevelFlightSpeed(run);
    in.startDist = run.startDist;
    const AimOutput o = AimStep(in);
    releaseNow = o.releaseNow;
    abortRun = o.abortRun;
    if (o.steer)
    {
        d.mTrgHeading = o.wantedHeading;
        d.mHdgMode = 2;
        d.mMaxRoll = o.maxBank;
    }
    if (o.level)
    {
        d.mTrgPitch = 0.0f;
        d.mPitchMode = 2;
    }
    else
    {
        SetMaxTrgAlt(o.height, 200.0f, o.miss, o.heightGain);
    }
    d.mTrgSpeed = o.wantedSpeed;
    d.mSpeedMode = 1;
    run.bayDoorState = o.bayDoor;
    run.currentAvoidFlag = o.avoidFlag;
}

void Prepare::enter()
{
    released = false;
    releaseCountdown = -1.0f;
    FollowLeader::enter();
    if (MPlaneSquadron* squadron = mRun->mSquadron)
    {
        squadron->psFormation = 3;
        squadron->UpdatePlaneIndices();
    }
    formationSpread = 1.0f;
    releaseSpeed = 0.9f * mRun->maxSpeed;
}

void Prepare::leave()
{
    FollowLeader::leave();
}

void Prepare::move(float dt)
{
    LevelBombData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    MPlane* plane = run.mPlane;
    if (released)
        return;
    const Orn::cVector3 t = run.getTargetPos();
    if (releaseCountdown > 0.0f)
    {
        run.currentAvoidFlag = 1;
        const PrepareRelease r = PrepareCountdown(releaseCountdown, dt, run.calcHitPos, t, plane->GetHeading());
        releaseCountdown = r.countdown;
        if (releaseCountdown > 0.0f)
        {
            d.mTrgRoll = 0.0f;
            d.mHdgMode = 1;
        }
        if (r.release)
        {
            released = true;
            plane->BombTrigger();
            run.bombRequests -= 1;
        }
        d.mTrgSpeed = releaseSpeed;
        d.mSpeedMode = 1;
        d.mTrgPitch = ClampBetween(plane->m_Pitch, -0.3f, 0.0f);
        d.mPitchMode = 2;
        return;
    }
    MPlane* first = run.mSquadron != nullptr ? run.mSquadron->GetLeader() : nullptr;
    formationSpread = 1.0f;
    if (first != nullptr)
    {
        run.bayDoorState = first->ReadFrame().BayDoorOpen;
        const Orn::cVector3 l = LevelPos(first);
        const float err = AngleSub(HeadingOf(t.x - l.x, t.z - l.z), first->GetHeading());
        bool near = false;
        formationSpread = PrepareFormationScale(BombRunMath::HorizontalDist(l, t), run.startDist, err, near);
        if (near)
            run.currentAvoidFlag = 3;
    }
    FollowLeader::move(dt);
    if (run.mGunShooter != nullptr)
        run.mGunShooter->mAimCone = 0.0f;
    if (BombRunMath::HorizontalDist(run.calcHitPos, t) < 300.0f)
    {
        d.mTrgPitch = ClampBetween(plane->m_Pitch, -0.3f, 0.0f);
        d.mPitchMode = 2;
        d.mTrgSpeed = std::min(plane->GetVelocityMagnitude(), run.maxSpeed);
        d.mSpeedMode = 1;
    }
}

void Release::enter()
{
    MPlane* plane = mRun->mPlane;
    // A drop already in progress is not triggered again.
    triggered = plane->m_Bombing;
    holdTimer = 5.0f;
    releaseSpeed = std::max(plane->GetVelocityMagnitude(), LevelFlightSpeed(*mRun));
    levelRoll = std::fabs(plane->m_Bank) > 0.2617994f;
    levelPitch = std::fabs(plane->m_Pitch) > 0.2617994f;
}

void Release::move(float dt)
{
    LevelBombData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    MPlane* plane = run.mPlane;
    run.bayDoorState = true;
    run.currentAvoidFlag = 1;
    if (!triggered)
    {
        triggered = true;
        plane->BombTrigger();
        run.bombRequests -= 1;
    }
    if (levelRoll)
    {
        d.mTrgRoll = 0.0f;
        d.mHdgMode = 1;
    }
    else
    {
        d.mRoll.Set(0.0f);
        d.mHdgMode = 0;
    }
    if (levelPitch)
    {
        d.mTrgPitch = 0.0f;
        d.mPitchMode = 2;
    }
    else
    {
        d.mPitch.Set(0.0f);
        d.mPitchMode = 0;
    }
    d.mTrgSpeed = releaseSpeed;
    d.mSpeedMode = 1;
    // Level flight lasts the whole drop plus 5 s.
    holdTimer = plane->m_Bombing ? 5.0f : holdTimer - dt;
}

GoAway::GoAway(LevelBombData* data) : LevelBombBase(data)
{
    goAwayDist = 2.0f * (data->mPlaneClass != nullptr ? data->mPlaneClass->TurnCircleRadius : 0.0f);
}

void GoAway::enter()
{
    LevelBombData& run = *mRun;
    turnSide = (TvExtrapolated::CalcTimeTick & 1) != 0 ? -1.0f : 1.0f;
    const float reach = run.targetLock.mVehicle != nullptr ? BombRunLink::AntiAirReach(run.targetLock.mTarget) : 0.0f;
    goAwayDist = GoAwayDistance(LevelTable().SafeDist, reach, run.mSpeedRatio, LevelRand(1.05f, 1.2f));
}

void GoAway::move(float)
{
    LevelBombData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    MPlane* plane = run.mPlane;
    const Orn::cVector3 t = run.getTargetPos();
    const float away = CalcGoAwayHeading(t, plane, goAwayDist, turnSide, run.targetDist, 0.6f);
    Orn::cVector3 push;
    Orn::cVector3 close;
    BombRunLink::SquadDist(plane, {100.0f, 200.0f, 120.0f}, {}, true, push, close);
    const float wanted = GoAwayTurn(away, plane->GetHeading(), run.targetDist, -push.x * close.y * close.z);
    d.mTrgHeading = wanted;
    d.mHdgMode = 2;
    d.mPower.Set(1.0f);
    d.mAirBrake.Set(0.0f);
    d.mSpeedMode = 0;
    SetTrgAlt(run.attackAlt + t.y, 1.0f);
    if (run.mGunShooter != nullptr)
    {
        run.mGunShooter->mAimCone = PlaneGlobals::Instance().AutoStrafeAngle.Angle_GoAway;
        run.mGunShooter->setIdealHeadingPitch(wanted, d.GetTrgPitch());
    }
}

}  // namespace CmdState

LevelBombCmdBase::LevelBombCmdBase(MPlane* plane, SEntity* target)
    : LevelBombData(plane, target),
      moveTo(this, target != nullptr && target->IsA(ET_GAMEENTITY) ? static_cast<SGameEntity*>(target) : nullptr),
      follow(this, 100.0f),
      attackRun(this),
      aim(this),
      prepare(this),
      release(this),
      goAway(this)
{
    addStates();
}

LevelBombCmdBase::LevelBombCmdBase(MPlane* plane, LoadInterface& l)
    : LevelBombData(plane, l),
      moveTo(this, l.GetTable("_state_moveTo")),
      follow(this, 100.0f),
      attackRun(this),
      aim(this),
      prepare(this),
      release(this),
      goAway(this)
{
    addStates();
}

LevelBombCmdBase::~LevelBombCmdBase() = default;

void LevelBombCmdBase::addStates()
{
    add("moveto (LevelBomb)", &moveTo);
    add("follow (LevelBomb)", &follow);
    add("LevelBomb/attackrun", &attackRun);
    add("LevelBomb/goaway", &goAway);
    add("LevelBomb/aim", &aim);
    add("LevelBomb/prepare", &prepare);
    add("LevelBomb/release", &release);
}

State LevelBombCmdBase::StateOf(const AI::State* s) const
{
    const int i = getStateIndex(s);
    return i < 0 ? State::Count : static_cast<State>(i);
}

AI::State* LevelBombCmdBase::StateAt(State s)
{
    AI::State* const table[] = {&moveTo, &follow, &attackRun, &goAway, &aim, &prepare, &release};
    const auto i = static_cast<size_t>(s);
    return i < static_cast<size_t>(State::Count) ? table[i] : nullptr;
}

LevelBombCmdCreator* LevelBombCmdCreator::msCreator = nullptr;

MPilotBotCmd* LevelBombCmdCreator::create(MPilotBot* bot, LoadInterface& l)
{
    return new LevelBombCmd(bot, bot != nullptr ? bot->GetPlane() : nullptr, l);
}

LevelBombCmd::LevelBombCmd(MPilotBot* bot, MPlane* plane, SEntity* target)
    : MPilotBotCmd(bot, CMD_LEVELBOMB), LevelBombCmdBase(plane, target)
{
}

LevelBombCmd::LevelBombCmd(MPilotBot* bot, MPlane* plane, LoadInterface& l)
    : MPilotBotCmd(bot, l, CMD_LEVELBOMB), LevelBombCmdBase(plane, l)
{
    setCommand(this);
    loadState(mFSM, l);
    if (mFSM.mCurrent == nullptr)
    {
        Orn::cLua::Log("LevelBomb: saved stateIndex outside the state table, starting over");
        changeTo(plane != nullptr && plane->IsLeader() ? State::MoveTo : State::Follow);
    }
}

LevelBombCmd::~LevelBombCmd() = default;

void LevelBombCmd::RenderDebugInfo()
{
    MPilotBotCmd::RenderDebugInfo();
    BombRunLink::DrawImpactAndAim(calcHitPos, getTargetPos());
}

std::optional<Orn::cVector3> LevelBombCmd::GetTrgPos() const
{
    return getTargetPos();
}

int LevelBombCmd::Doing2() const
{
    return 4;
}

const char* LevelBombCmd::Doing() const
{
    return "LevelBomb";
}

std::string LevelBombCmd::Desc() const
{
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent);
}

bool LevelBombCmd::SafeToFinishAttack()
{
    if (!MPilotBotCmd::SafeToFinishAttack())
        return false;
    if (targetLock.mTarget == nullptr || targetLock.mTarget->mKilled)
        return true;
    if (Reloading())
        return false;
    if (InAttackPhase(Current()) && hasOrdnance)
        return false;
    const Orn::cVector3 off = getTargetPos() - LevelPos(LevelBombData::mPlane);
    return off.Length() >= std::min(LevelTable().SafeDist, 2500.0f) * mSpeedRatio;
}

bool LevelBombCmd::HandleNeedBombing()
{
    MPlane* plane = LevelBombData::mPlane;
    if (!hasOrdnance || plane == nullptr || !plane->IsFlying())
        return true;
    bombRequests += 1;
    if (Current() == State::Prepare)
    {
        prepare.releaseCountdown = 5.0f;
        prepare.releaseSpeed = std::max(plane->GetVelocityMagnitude(), LevelFlightSpeed(*this));
        releaseTime = BombRunLink::CarpetBombTime(plane) * 0.85f;
    }
    return true;
}

const MCommand* LevelBombCmd::GetUnitCommand() const
{
    return &Command_LevelBombAttack;
}

int LevelBombCmd::CheckUnitCommand() const
{
    return BombRunLink::CheckOrder(LevelBombData::mPlane, &Command_LevelBombAttack, targetLock.mTarget);
}

float LevelBombCmd::GetWingmanLag() const
{
    return BombRunLink::FormationLag(mFSM.mCurrent, follow, prepare);
}

int LevelBombCmd::WantedBayDoorState() const
{
    return WantedBayDoor(Current(), bayDoorState);
}

void LevelBombCmd::Enter()
{
    MPilotBotCmd::Enter();
    const PlaneGlobalsRecord::sLevelBomb& t = LevelTable();
    BombRunLink::LeaderHeights(LevelBombData::mPlane, t.CruisingAlt, t.DropAlt, -1.0f);
    attackDist = std::max(attackDist, t.AttackDist * mSpeedRatio);
    LevelBombData::move(0.0f);
    checkDecideAttackRun();
}

void LevelBombCmd::Leave()
{
    BombRunLink::FlushOwed(LevelBombData::mPlane, bombRequests);
    MPilotBotCmd::Leave();
}

MPilotBotCmdCreator* LevelBombCmd::getCreator() const
{
    return LevelBombCmdCreator::msCreator;
}

void LevelBombCmd::save(SaveInterface& s)
{
    MPilotBotCmd::save(s);
    LevelBombData::save(s);
    moveTo.save(s.CreateTable("_state_moveTo"));
    saveState(mFSM, s);
}

void LevelBombCmd::changeTo(State s)
{
    mFSM.changeState(StateAt(s));
}

void LevelBombCmd::moveStateChange()
{
    MPlane* plane = LevelBombData::mPlane;
    MPlaneSquadron* squadron = LevelBombData::mSquadron;
    ChoiceInput in;
    in.current = Current();
    in.leader = plane != nullptr && plane->IsLeader();
    in.runState = squadron != nullptr ? squadron->attackRun : 0;
    in.liveTarget = targetLock.mTarget != nullptr && !targetLock.mTarget->mKilled;
    in.insideRange = insideAttackRange;
    in.bombing = plane != nullptr && plane->m_Bombing;
    in.hasOrdnance = hasOrdnance;
    in.forceRelease = squadron != nullptr && squadron->pilotSettings.forceRelease;
    in.released = prepare.released;
    in.releaseCountdown = prepare.releaseCountdown;
    in.releaseNow = aim.releaseNow;
    in.abortRun = aim.abortRun;
    in.holdTimer = release.holdTimer;
    in.targetDist = targetDist;
    in.goAwayDist = goAway.goAwayDist;
    in.safeToFinish = InAttackPhase(in.current) && SafeToFinishAttack();
    changeTo(ChooseState(in));
}

void LevelBombCmd::Process(float dt)
{
    currentAvoidFlag = 255;
    LevelBombData::move(dt);
    moveTo.setAlts(attackAlt - 100.0f, attackAlt, startDist);
    moveStateChange();
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
    mAvoidFlags = currentAvoidFlag;
    BombRunLink::ReleaseOneOwed(LevelBombData::mPlane, bombRequests, HoldsReleases(Current()));
}

namespace
{
MPilotBotCmd* CreateLevelBomb(MPilotBot* bot, MNetEntity* target)
{
    return CreateCmd(bot, target);
}
}  // namespace

MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target)
{
    MPlane* plane = bot != nullptr ? bot->GetPlane() : nullptr;
    auto* cmd = new LevelBombCmd(bot, plane, target);
    cmd->setCommand(cmd);
    cmd->changeTo(plane != nullptr && plane->IsLeader() ? State::MoveTo : State::Follow);
    return cmd;
}

void RegisterFactory()
{
    MPilotBot::s_CmdFactories.levelBomb = &CreateLevelBomb;
    if (LevelBombCmdCreator::msCreator == nullptr)
        LevelBombCmdCreator::msCreator = new LevelBombCmdCreator;
}

void UnregisterCreator()
{
    delete LevelBombCmdCreator::msCreator;
    LevelBombCmdCreator::msCreator = nullptr;
}

}  // namespace LevelBomb
}  // namespace PilotBotCmd
