#include "MPilotBotCmdPrecisionBomb.h"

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

#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

namespace PilotBotCmd
{
namespace PrecisionBomb
{

using BombRunMath::ClampBetween;
using BombRunMath::HeadingOf;
using BombRunMath::HorizontalDist;
using BombRunMath::kPi;

namespace
{
const char* const kPrecisionStateNames[] = {
    "moveto (DiveBomb)", "follow (DiveBomb)", "DiveBomb/done",    "DiveBomb/goaway",   "DiveBomb/aimdive",
    "DiveBomb/aimglide", "DiveBomb/flyabove", "DiveBomb/prepare", "DiveBomb/turndown", "DiveBomb/attackrun",
};

constexpr float k30Deg = 0.5235988f;
constexpr float k60Deg = 1.0471976f;
constexpr float kNoPullOut = 1.0e30f;

float PrecisionHeadingTo(const Orn::cVector3& from, const Orn::cVector3& to)
{
    return HeadingOf(to.x - from.x, to.z - from.z);
}
}  // namespace

const char* StateName(State s)
{
    const auto i = static_cast<size_t>(s);
    return i < static_cast<size_t>(State::Count) ? kPrecisionStateNames[i] : "undefined state name";
}

bool IsAttackState(State s)
{
    return s != State::MoveTo && s != State::Follow && s < State::Count;
}

bool HoldsReleases(State s)
{
    switch (s)
    {
        case State::AimDive:
        case State::AimGlide:
        case State::AttackRun:
        case State::FlyAbove:
        case State::TurnDown:
        case State::Prepare:
            return true;
        default:
            return false;
    }
}

int WantedBayDoor(State s)
{
    if (s == State::AimDive)
        return 2;
    return IsAttackState(s) ? 0 : 1;
}

bool ClearOfTarget(const ChoiceInput& in)
{
    const float share = in.reload ? 0.80999994f : 0.9f;
    return in.targetDist > share * in.awayDist &&
           in.planeY > std::min(in.attackAlt + in.targetY, in.maxAttackAlt) - 100.0f;
}

State ChooseState(const ChoiceInput& in)
{
    const bool engaged = in.inRange || (in.runState == 2 && in.hasTarget);
    const bool canBomb = in.hasBomb || in.reload;
    const State away = in.leader ? State::MoveTo : State::Follow;
    if (!engaged)
        return away;
    if (in.runState == 0)
        return State::Prepare;
    if (!IsAttackState(in.current))
    {
        if (!canBomb)
            return State::Done;
        return in.inRange ? State::FlyAbove : State::AttackRun;
    }
    if (in.current == State::Done || in.safeToFinish)
        return State::Done;
    switch (in.current)
    {
        case State::Prepare:
            if (!canBomb)
                return State::Done;
            return in.inRange ? State::FlyAbove : State::AttackRun;
        case State::AttackRun:
            return in.inRange ? State::FlyAbove : in.current;
        case State::FlyAbove:
            if (in.ready)
                return in.diveChosen ? State::TurnDown : State::AimGlide;
            return in.newRun ? State::GoAway : in.current;
        case State::TurnDown:
            if (in.pitch < -1.3f || (in.pitch < -1.0f && std::fabs(in.roll) > 2.3561947f))
                return State::AimDive;
            return in.current;
        case State::AimDive:
            if (!in.diveValid)
                return State::AimGlide;
            return (!in.hasBomb || in.diveFinished) ? State::GoAway : in.current;
        case State::AimGlide:
            return (!in.hasBomb || in.glideFinished) ? State::GoAway : in.current;
        case State::GoAway:
            if (!ClearOfTarget(in))
                return in.current;
            if (in.hasBomb)
                return State::FlyAbove;
            // With reloading on, a plane out of bombs circles until it has some again.
            return in.reload ? in.current : State::Done;
        default:
            return in.current;
    }
}

int TurnDownSide(int remembered, float roll, uint32_t draw)
{
    if (remembered != 0)
        return remembered < 0 ? -1 : 1;
    if (roll > 0.34906587f)
        return 1;
    if (roll < -0.34906587f)
        return -1;
    return draw <= 511u ? -1 : 1;
}

bool SafeToFinish(const FinishInput& in)
{
    if (!in.baseSafe)
        return false;
    if (!in.hasTarget || in.targetDead)
        return true;
    if (in.reload)
        return false;
    if (in.inAttackState && in.hasBomb)
        return false;
    return in.distToTarget >= in.safeDist * in.speedRatio;
}

GeometryResult TargetGeometry(const GeometryInput& in)
{
    GeometryResult r;
    if (!in.hasTarget)
        return r;
    const Orn::cVector3& p = in.planePos;
    const Orn::cVector3& t = in.targetPos;
    r.updated = true;
    r.targetDist = HorizontalDist(p, t);
    r.targetHeading = PrecisionHeadingTo(p, t);
    if (in.wasInRange)
        r.inRange = r.targetDist < in.attackDist + 100.0f || in.reload;
    else
        r.inRange = r.targetDist < in.attackDist;
    // A wingman without bombs keeps to its leader's range.
    if (!in.hasBomb && !in.reload && in.leaderIsOther && !(in.leaderDist < in.attackDist))
        r.inRange = false;
    if (!in.forced && !r.inRange)
    {
        r.impactPos = Orn::cVector3{p.x, t.y, p.z};
        r.leadTime = 0.0f;
        return r;
    }
    r.predicted = true;
    const float fall = in.fallTime + 0.1f;
    r.impactPos = BombRunMath::ImpactPoint(p, in.planeVel, t.y, fall);
    r.leadTime = ClampBetween(fall + in.predictError, 0.0f, 30.0f);
    return r;
}

float LowerReleaseAlt(float releaseAlt, float maxReleaseAlt)
{
    return std::min(releaseAlt, maxReleaseAlt - 0.05f * releaseAlt);
}

float ForwardDir(float heading, float pitch, float roll, float upHeading)
{
    // On its back the plane's nose heading points the other way.
    const float a = std::fabs(roll) > kPi * 0.5f ? BombRunMath::WrapHeading(heading + kPi) : heading;
    if (pitch > -0.69813174f)
        return a;
    if (pitch < -k60Deg)
        return upHeading;
    const float b = (pitch + k60Deg) * 2.864789f;
    return BombRunMath::WrapHeading(upHeading - b * AngleSub(upHeading, a));
}

float PullOutReserve(float pitch, float roll, float speed, float pitchSpd)
{
    if (!(pitch < 0.0f))
        return 0.0f;
    float q = -pitch;
    if (std::fabs(roll) > kPi * 0.5f)
        q = kPi - q;
    // Without a pitch rate the plane cannot pull out at all.
    if (!(pitchSpd > 0.0f) || !std::isfinite(pitchSpd))
        return kNoPullOut;
    return speed * (q / pitchSpd) * (1.0f - std::cos(q)) + 50.0f;
}

DiveOutput AimDiveStep(const DiveInput& in)
{
    DiveOutput out;
    const Orn::cVector3& p = in.planePos;
    const Orn::cVector3& t = in.targetPos;
    const float h = p.y - t.y;
    const float d2 = HorizontalDist(p, t);
    const float miss = HorizontalDist(in.impactPos, t);
    const float a2 = AngleSub(in.fwd, PrecisionHeadingTo(p, t));
    const float a1 = AngleSub(in.fwd, PrecisionHeadingTo(in.impactPos, t));

    if (h < in.flyAboveAlt + t.y && in.pitch > -k60Deg && d2 < 0.3f * h + 150.0f)
    {
        out.abandon = true;
        return out;
    }

    const AimSkill& k = in.skill;
    float e = miss;
    if (in.pitch > -k30Deg)
    {
        out.elevator = -1.0f;
    }
    else
    {
        // Margin and gain fall from their full values at the attack height to nothing 100 m
        // above the release height.
        const float top = in.attackAlt + t.y;
        const float bottom = in.releaseAlt + 100.0f;
        float margin = 0.0f;
        float gain = 1.0f;
        if (top != bottom)
        {
            const float f = (h - bottom) / (top - bottom);
            margin = ClampBetween(k.aimPrecDist * f, 0.0f, k.aimPrecDist);
            gain = ClampBetween(1.0f + (k.aimPrecMul - 1.0f) * f, 1.0f, k.aimPrecMul);
        }
        e = gain * (std::cos(a1) * miss - margin);
        out.elevator = e > 0.0f ? std::min(e * k.aimPrecPullPlus, 1.0f) : std::max(e * k.aimPrecPullMinus, -1.0f);
    }
    out.error = e;

    if (e <= 0.0f || std::fabs(in.roll) >= k60Deg)
        out.aileron = ClampBetween((a2 + 0.4f) * -2.5f + 1.0f, -1.0f, 1.0f);
    else
        out.aileron = ClampBetween((a1 + 0.5f) * -2.0f + 1.0f, -1.0f, 1.0f);

    const float z = std::max(std::fabs(in.targetForward), 1.0e-3f);
    out.rudder = ClampBetween(8.0f * in.targetSide / z, -1.0f, 1.0f);

    if (h >= in.releaseAlt)
    {
        const float reserve = PullOutReserve(in.pitch, in.roll, in.speed, in.pitchSpd);
        const float g = std::fabs(out.elevator) * k.aimPitchRatio;
        const float power =
            ClampBetween(k.maxPowerCtrl + (k.minPowerCtrl - k.maxPowerCtrl) * g, k.minPowerCtrl, k.maxPowerCtrl);
        const float brake =
            ClampBetween(k.minBrakeCtrl + (k.maxBrakeCtrl - k.minBrakeCtrl) * g, k.minBrakeCtrl, k.maxBrakeCtrl);
        const float o = ClampBetween((h - reserve) * 0.008333334f, 0.01f, 1.0f);
        out.throttle = std::min(power, o);
        out.brake = std::max(brake, 1.0f - o);
    }
    else
    {
        out.throttle = 0.05f;
        out.brake = 1.0f;
    }

    out.release = p.y < in.releaseAlt && in.releaseTimer <= 0.0f && std::fabs(e) < 25.0f;
    out.finished = p.y < 0.5f * in.releaseAlt;
    return out;
}

float GlideStickSpacing(int bombs, float attackSpeed)
{
    return std::max(static_cast<float>(bombs - 1) * attackSpeed * 0.07f, 5.0f);
}

int GlideReleaseCount(int bombs)
{
    return bombs >= 2 ? 2 : (bombs == 1 ? 1 : 0);
}

GlideOutput AimGlideStep(const GlideInput& in)
{
    GlideOutput out;
    const Orn::cVector3& p = in.planePos;
    const Orn::cVector3& t = in.targetPos;
    const float h = p.y - t.y;
    const float dT = HorizontalDist(p, t);
    const float dI = HorizontalDist(p, in.impactPos);
    const float miss = HorizontalDist(in.impactPos, t);
    // An impact point under the plane means the bombs would fall far short.
    out.ratio = dT / std::max(dI, 1.0e-3f);
    out.bearing = PrecisionHeadingTo(p, t);
    const float s = AngleSub(out.bearing, in.fwd);

    if (miss >= 140.0f)
    {
        out.steerToBearing = true;
        out.bankMul = ClampBetween(1.0f + (miss - 100.0f) * 0.0033333334f, 1.0f, 1.5f);
    }
    else
    {
        out.rudder = ClampBetween(8.0f * s, -1.0f, 1.0f);
    }

    const AimSkill& k = in.skill;
    const float g = in.releaseAlt * k.newReleaseMul;
    const float a = std::min(std::atan((g - h) / std::max(std::fabs(dT - dI), 1.0f)), in.safeClimb);
    const float pc = ClampBetween((a + 1.0f) * (out.ratio - 0.75f) * 2.5000002f - 1.0f, a, -1.0f);
    const float span = 0.4f * g;
    const float q = span != 0.0f ? ClampBetween(-(h - 0.7f * g) / span, -1.0f, 0.0f) : 0.0f;
    out.wantedPitch = std::max(pc, q);

    const float e = ClampBetween(k.minPowerCtrl + (k.maxPowerCtrl - k.minPowerCtrl) * (out.ratio - 0.8f) * 2.0000002f,
                                 k.minPowerCtrl, k.maxPowerCtrl);
    out.throttle = ClampBetween(e, 0.0f, 1.0f);
    out.brake = ClampBetween(-e, 0.0f, 1.0f);

    const float z = dT - dI * std::cos(std::fabs(s)) + in.stickSpacing + 5.0f;
    out.release = in.releaseTimer < 0.0f && std::fabs(s) < k30Deg && h < g + 50.0f && std::fabs(dI - dT) < 120.0f &&
                  -3.0f * in.stickSpacing < z && z < in.stickSpacing;
    out.finished = std::fabs(s) > 1.5f || (out.ratio < 0.6f && in.pitch < 0.0f && pc < q);
    return out;
}

FlyAboveCourse FlyAboveSteer(const FlyAboveInput& in, FlyAboveFlags& flags)
{
    FlyAboveCourse out;
    const Orn::cVector3& p = in.planePos;
    const Orn::cVector3& t = in.targetPos;
    const float h = p.y - t.y;
    // Where the target will be seen from the plane after 3 s of relative motion.
    const float ax = t.x - p.x - 3.0f * (in.planeVel.x - in.targetVel.x);
    const float az = t.z - p.z - 3.0f * (in.planeVel.z - in.targetVel.z);
    out.dist = std::sqrt(ax * ax + az * az);
    const float bearing = HeadingOf(ax, az);
    out.diff = AngleSub(bearing, in.heading);
    const float absDiff = std::fabs(out.diff);
    out.heightLimit = in.heightLimit;

    const bool ok = !in.recon && in.heightLimit >= in.flyAboveAlt &&
                    !(out.dist < in.turnRadius && h < in.flyAboveAlt);
    const bool startNewRun = flags.newRun;
    const bool startReady = flags.ready;
    float offsetLimit = 0.0f;

    if (!flags.oldStyleLatched && (!in.oldStyle || !ok))
    {
        const float glideAlt = in.releaseAlt * in.newReleaseMul;
        if (out.heightLimit > 1.1f * glideAlt)
            out.heightLimit = glideAlt;
        flags.diveChosen = false;
        const float slack = (h >= 100.0f ? 0.7f * h : 70.0f) + 200.0f;
        const float excess = std::max(out.dist - slack, 0.0f);
        const float span = 0.8f * in.turnRadius - slack;
        const float maxTurn =
            span != 0.0f ? ClampBetween(0.34906587f + 2.792527f * excess / span, 0.34906587f, kPi) : 0.34906587f;
        offsetLimit = ClampBetween(k30Deg - 0.0026179939f * excess, 0.0f, k30Deg);
        if (out.dist < 700.0f * in.speedRatio)
        {
            out.avoidMask = 3;
            out.rollLimit = ClampBetween((out.dist - 400.0f) * 0.005f + 0.2f, 0.2f, 1.2f);
        }
        if (absDiff <= maxTurn)
        {
            flags.newRun = false;
            const float b = PrecisionHeadingTo(in.impactPos, t);
            if (std::fabs(AngleSub(b, in.heading)) > 1.6f || excess == 0.0f)
                flags.ready = true;
        }
        else
        {
            flags.newRun = true;
            flags.ready = false;
        }
        out.maxStep = kPi * 0.5f;
    }
    else
    {
        out.maxStep = 0.17453294f;
    }
    out.minStep = -out.maxStep;

    if (ok && (in.oldStyle || (flags.newRun && !startNewRun)))
    {
        flags.diveChosen = h > in.flyAboveAlt;
        if (flags.newRun)
        {
            flags.oldStyleLatched = in.oldStyle;
            flags.newRun = false;
            flags.ready = startReady;
        }
        out.bankMul = 1.4f;
        const float reach = 1.4f * in.turnCircleRadius;
        if (!flags.overTarget)
        {
            if ((0.5f * std::sin(absDiff) + 0.5f) * out.dist <= reach)
            {
                out.avoidMask = 3;
                if (std::cos(absDiff) * out.dist <= 120.0f)
                {
                    flags.overTarget = true;
                }
                else
                {
                    flags.ready = false;
                    offsetLimit = in.turnCircleRadius != 0.0f
                                      ? ClampBetween(1.7453294f - 1.5707965f * out.dist / in.turnCircleRadius,
                                                     0.17453294f, 1.7453294f)
                                      : 1.7453294f;
                }
            }
            else
            {
                flags.ready = false;
                offsetLimit = 0.0f;
            }
        }
        if (flags.overTarget)
        {
            out.avoidMask = 0;
            out.wingsLevel = true;
            const float f = ClampBetween((out.dist - 40.0f) * 0.0125f, 0.0f, 1.0f);
            const float g = (absDiff - k30Deg) * 1.4323943f;
            const float s = g < 0.0f ? 0.0f : (g <= 1.0f ? f * g : f);
            out.rudder = out.diff > 0.0f ? s : (out.diff < 0.0f ? -s : 0.0f);
            // Past the target by more than 20 m.
            if (absDiff > kPi * 0.5f && std::cos(absDiff) * out.dist < -20.0f)
                flags.ready = flags.diveChosen;
        }
        out.maxStep = kPi * 0.5f;
        out.minStep = -kPi * 0.5f;
    }

    out.course = bearing;
    if (offsetLimit > 0.0f)
    {
        // Pass beside the aim point, leaving room to turn in.
        const float d =
            out.diff > 0.0f ? std::max(out.diff - offsetLimit, 0.0f) : std::min(out.diff + offsetLimit, 0.0f);
        out.course = in.heading + d;
    }
    return out;
}

FlyAboveSpacing FlyAboveSpace(const Orn::cVector3& push, const Orn::cVector3& close, float dist, FlyAboveFlags& flags)
{
    FlyAboveSpacing out;
    if (!(std::fabs(push.x) > 0.05f))
        return out;
    out.speedAdj = -push.z * close.x * close.y * 1.2f - (flags.diveChosen ? 0.2f : 0.0f);
    const float lat = -push.x * close.y * close.z;
    float turn = lat > 0.5f ? 2.0f * (lat - 0.5f) : (lat < -0.5f ? 2.0f * (lat + 0.5f) : 0.0f);
    if (!flags.diveChosen)
        turn *= 0.5f;
    const float d = ClampBetween((dist - 150.0f) * 0.004f + 0.2f, 0.2f, 1.0f);
    float v = d * turn * 0.43633235f;
    if (flags.diveChosen)
    {
        v *= d;
    }
    else
    {
        const float y = (dist - 500.0f) * 0.0033333334f;
        if (y < 0.0f)
            v = 0.0f;
        else if (y <= 1.0f)
            v *= y;
    }
    out.offset = v;
    if (flags.ready && flags.diveChosen && flags.turnSide == 0)
    {
        if (std::fabs(std::fabs(push.x) - close.x) > 0.01f)
            flags.ready = false;
        else
            flags.turnSide = push.x < 0.0f ? 1 : -1;
    }
    return out;
}

float FlyAboveHeading(float heading, const FlyAboveCourse& c, float offset)
{
    return heading + ClampBetween(AngleSub(c.course + offset, heading), c.minStep, c.maxStep);
}

FlyAboveHeight FlyAboveAltitude(float h, float targetY, float heightLimit, float attackAlt, float altSpan, float dist)
{
    FlyAboveHeight out;
    const float e = h - std::min(heightLimit, attackAlt);
    const float tol = std::min(0.15f * heightLimit, altSpan);
    const float reach = std::max(dist, 1.0f);
    out.height = std::min(attackAlt + targetY, heightLimit);
    if (e < 0.0f)
        out.gain = std::min(-3.0f * e / reach, 1.0f);
    else if (e <= tol)
        out.level = true;
    else
        out.gain = std::min(2.0f * e / reach, 0.8f);
    return out;
}

float FlyAboveSpeed(float attackSpeed, float safeControlSpd, float speedAdj)
{
    return attackSpeed + (speedAdj > 0.0f ? 40.0f * speedAdj : (attackSpeed - safeControlSpd) * speedAdj);
}

TurnDownOutput TurnDownStep(float pitch, float roll, float rollSide, bool pulling)
{
    TurnDownOutput out;
    const float a = std::fabs(AngleSub(roll, 0.0f));
    if (pulling)
    {
        out.rollMode = true;
        out.roll = kPi;
        out.elevatorMode = true;
        out.elevator = ClampBetween((kPi - a - k30Deg) * -2.1220658f, 0.0f, 1.0f);
        out.pullingNext = true;
        return out;
    }
    if (a >= 0.8f)
    {
        out.rollMode = true;
        out.roll = kPi;
    }
    else
    {
        out.aileron = rollSide * ClampBetween(1.0f + 1.9098593f * (kPi - a - k30Deg), 0.0f, 1.0f);
    }
    out.pullingNext = a > 2.617994f;
    out.elevatorMode = std::fabs(pitch) < 0.34906587f;
    return out;
}

float GoAwayClimbPitch(float safeClimb, float attackHeight, float planeY)
{
    const float c = safeClimb;
    const float p1 = ClampBetween((attackHeight - planeY + 50.0f) * 0.0028571428f * c, 0.0f, c);
    const float p2 = ClampBetween(c - (planeY - 60.0f) * 0.004166667f * c, 0.0f, c);
    return std::max(p1, p2);
}

void GoAwayPullOut(float pitch, float& throttle, float& brake)
{
    const float f = (pitch + 0.5f) * 4.0f - 1.0f;
    throttle = ClampBetween(f, 0.0f, 1.0f);
    brake = ClampBetween(-f, 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------

namespace
{

const MPilotSkill& DiveSkill(const AI::PilotData& d)
{
    static const MPilotSkill kNone{};
    return d.mSkill != nullptr ? *d.mSkill : kNone;
}

const PlaneGlobalsRecord::sDiveBomb& DiveTable()
{
    return PlaneGlobals::Instance().DiveBomb;
}

float DiveRand(float a, float b)
{
    return Orn::ThreadRandom::GetInRange(1, a, b);
}

AimSkill AimSkillOf(const MPilotSkill& k)
{
    AimSkill a;
    a.newReleaseMul = k.DiveBombNewReleaseMul;
    a.maxPowerCtrl = k.DiveBombMaxPowerCtrl;
    a.minPowerCtrl = k.DiveBombMinPowerCtrl;
    a.maxBrakeCtrl = k.DiveBombMaxBrakeCtrl;
    a.minBrakeCtrl = k.DiveBombMinBrakeCtrl;
    a.aimPitchRatio = k.DiveBombAimPitchRatio;
    a.aimPrecDist = k.DiveBombAimPrecDist;
    a.aimPrecMul = k.DiveBombAimPrecMul;
    a.aimPrecPullPlus = k.DiveBombAimPrecPullPlus;
    a.aimPrecPullMinus = k.DiveBombAimPrecPullMinus;
    return a;
}

Orn::cVector3 DivePlanePos(const MPlane* plane)
{
    return plane != nullptr ? const_cast<MPlane*>(plane)->ValidateWorld().GetTranslation() : Orn::cVector3{};
}

void SetWanderer(MPlane* plane, bool on)
{
    if (plane != nullptr)
        plane->m_Wanderer.mEnabled = on;
}

}  // namespace

PrecisionBombData::PrecisionBombData(MPlane* plane, SEntity* target)
    : AI::PilotData(plane, PlaneGlobals::Instance().DiveBomb.ReferenceSpeed), lock(target)
{
    const PlaneGlobalsRecord::sDiveBomb& t = DiveTable();
    const MPilotSkill& k = DiveSkill(*this);
    const float maxSpd = mPlaneClass != nullptr ? mPlaneClass->MaxSpd : 0.0f;
    const float circle = mPlaneClass != nullptr ? mPlaneClass->TurnCircleRadius : 0.0f;
    attackSpeed = 0.95f * maxSpd;
    releaseAlt = DiveRand(k.DiveBombReleaseAlt[0], k.DiveBombReleaseAlt[1]);
    attackAlt = t.BeginAltRange[0];
    altSpan = t.BeginAltRange[1] - t.BeginAltRange[0];
    turnRadius = circle * DiveRand(0.6f, 0.8f);
    attackDist = targetDist = circle * DiveRand(1.6f, 1.8f);
    flyAboveAlt = std::max(releaseAlt + 250.0f, (releaseAlt + t.BeginAltRange[0]) * 0.5f);
    impactPos = DivePlanePos(plane);
    drawAim();
}

PrecisionBombData::~PrecisionBombData() = default;

Orn::cVector3 PrecisionBombData::getTargetPos() const
{
    return lock.mWorldAim;
}

void PrecisionBombData::drawAim()
{
    const MPilotSkill& k = DiveSkill(*this);
    const float x = DiveRand(-k.DiveBombTargetHError, k.DiveBombTargetHError);
    const float z = DiveRand(-k.DiveBombTargetVError, k.DiveBombTargetVError);
    lock.setLocalError(Orn::cVector3{x, 0.0f, z});
    const float p = k.DiveBombTargetPointSelectPrec;
    lock.mPrecision = Orn::cVector3{p, p, p};
    lock.mTargetableParams[0] = k.DiveBombSectionDamageChance;
    lock.mTargetableParams[1] = k.DiveBombEngineRoomWeight;
    lock.mTargetableParams[2] = k.DiveBombMagazineWeight;
    lock.mTargetableParams[3] = k.DiveBombFueltankWeight;
    predictError = DiveRand(-k.DiveBombCalcTargetPosError, k.DiveBombCalcTargetPosError);
}

bool PrecisionBombData::Reloading() const
{
    return mSquadron != nullptr && mSquadron->reloadEnabled && MDevice::sReloadEnabled;
}

int PrecisionBombData::RunState() const
{
    return mSquadron != nullptr ? mSquadron->attackRun : 0;
}

void PrecisionBombData::move(float dt, bool forced)
{
    // A plane that has lost its squadron keeps its last picture of the run.
    mSquadron = mPlane != nullptr ? mPlane->GetSquadron() : nullptr;
    if (mSquadron == nullptr)
        return;
    timeSinceHit += dt;
    lock.move(dt);
    attackAlt = mSquadron->pilotSettings.maxattackalt;
    releaseAlt = LowerReleaseAlt(releaseAlt, mSquadron->pilotSettings.maxreleasealt);
    hasBomb = mPlane->Has_Bomb(false);

    GeometryInput in;
    in.hasTarget = lock.mTarget != nullptr;
    in.planePos = DivePlanePos(mPlane);
    in.planeVel = mPlane->GetVelocity();
    in.targetPos = getTargetPos();
    in.wasInRange = inRange;
    in.attackDist = attackDist;
    in.reload = Reloading();
    in.hasBomb = hasBomb;
    MPlane* leader = mSquadron->GetLeader();
    in.leaderIsOther = leader != nullptr && leader != mPlane;
    if (in.leaderIsOther)
        in.leaderDist = BombRunMath::HorizontalDist(DivePlanePos(leader), in.targetPos);
    in.forced = forced;
    in.fallTime = mPlane->GetBombFallingTime(in.planePos.y - in.targetPos.y);
    in.predictError = predictError;
    const GeometryResult r = TargetGeometry(in);
    inRange = r.inRange;
    if (!r.updated)
        return;
    targetDist = r.targetDist;
    targetHeading = r.targetHeading;
    impactPos = r.impactPos;
    lock.mProjTime = r.leadTime;
    if (r.predicted && mDecision != nullptr)
        mDecision->SetAvoidException(lock.mTarget);
}

namespace CmdState
{

float BombBase::getForwardDir() const
{
    MPlane* plane = mBomb->mPlane;
    if (plane == nullptr)
        return 0.0f;
    const Orn::cVector3 up = plane->ValidateWorld().GetRow(1);
    return ForwardDir(plane->GetHeading(), plane->m_Pitch, plane->m_Bank, BombRunMath::HeadingOf(up.x, up.z));
}

MoveToAttack::MoveToAttack(PrecisionBombData* data) : BombBase(data)
{
    reaimTimer = -DiveRand(0.0f, 1.0f);
}

void MoveToAttack::enter()
{
    reaimPeriod = 0.4f;
    headingOffset = 0.0f;
}

void MoveToAttack::move(float dt)
{
    PrecisionBombData& b = *mBomb;
    MPilotBotDecision& d = *b.mDecision;
    const Orn::cVector3 p = DivePlanePos(b.mPlane);
    const Orn::cVector3 t = b.getTargetPos();
    if (BombRunMath::StepPeriodic(reaimTimer, reaimPeriod, dt))
    {
        Orn::cVector3 push;
        Orn::cVector3 close;
        BombRunLink::SquadDist(b.mPlane, {80.0f, 60.0f, 120.0f}, {}, true, push, close);
        headingOffset = -push.x * close.y * close.z * 0.5235988f;
    }
    d.mTrgHeading = b.targetHeading + headingOffset;
    d.mHdgMode = 2;
    SetMaxTrgAlt(b.attackAlt + t.y, b.turnRadius, b.targetDist, BombRunMath::AttackRunClimbFactor(p.y, b.targetDist));
    d.mPower.Set(1.0f);
    d.mAirBrake.Set(0.0f);
    d.mSpeedMode = 0;
    if (b.mGunShooter != nullptr)
    {
        b.mGunShooter->mAimCone = PlaneGlobals::Instance().AutoStrafeAngle.Angle_MoveTo;
        b.mGunShooter->setIdealHeadingPitch(d.GetTrgHeading(), d.GetTrgPitch());
    }
}

void FlyAbove::enter()
{
    mBomb->drawAim();
    SetWanderer(mBomb->mPlane, false);
    flags = FlyAboveFlags{};
    // Without bombs the plane asks at once for a new run, which turns it away.
    flags.newRun = !mBomb->hasBomb;
}

void FlyAbove::leave()
{
    SetWanderer(mBomb->mPlane, true);
}

void FlyAbove::move(float)
{
    PrecisionBombData& b = *mBomb;
    MPilotBotDecision& d = *b.mDecision;
    MPlane* plane = b.mPlane;
    const Orn::cVector3 p = DivePlanePos(plane);
    const Orn::cVector3 t = b.getTargetPos();
    const float hdg = plane->GetHeading();

    FlyAboveInput in;
    in.planePos = p;
    in.planeVel = plane->GetVelocity();
    in.targetPos = t;
    in.targetVel = b.lock.getVelocity();
    in.impactPos = b.impactPos;
    in.heading = hdg;
    in.heightLimit = b.mSquadron != nullptr ? b.mSquadron->pilotSettings.maxattackalt : b.attackAlt + t.y;
    in.oldStyle = b.mSquadron != nullptr && b.mSquadron->pilotSettings.oldStyleBombing;
    in.recon = plane->IsA(ET_RECONPLANE) || plane->IsA(ET_LARGERECONPLANE);
    in.turnRadius = b.turnRadius;
    in.turnCircleRadius = b.mPlaneClass != nullptr ? b.mPlaneClass->TurnCircleRadius : 0.0f;
    in.flyAboveAlt = b.flyAboveAlt;
    in.releaseAlt = b.releaseAlt;
    in.newReleaseMul = DiveSkill(b).DiveBombNewReleaseMul;
    in.speedRatio = b.mSpeedRatio;
    const FlyAboveCourse c = FlyAboveSteer(in, flags);
    if (c.avoidMask >= 0)
        b.avoidMask = c.avoidMask;
    if (c.rollLimit >= 0.0f)
        d.mMaxRoll = c.rollLimit;
    if (c.bankMul >= 0.0f)
        d.mTurnRollMul = c.bankMul;
    if (c.wingsLevel)
    {
        d.mTrgRoll = 0.0f;
        d.mHdgMode = 1;
        d.mYaw.Set(c.rudder);
        d.mYawMode = 0;
    }

    Orn::cVector3 push;
    Orn::cVector3 close;
    const Orn::cVector3 box =
        flags.diveChosen ? Orn::cVector3{60.0f, 70.0f, 90.0f} : Orn::cVector3{80.0f, 70.0f, 140.0f};
    BombRunLink::SquadDist(plane, box, {30.0f, 0.0f, 0.0f}, true, push, close);
    const FlyAboveSpacing sp = FlyAboveSpace(push, close, c.dist, flags);
    const float wanted = FlyAboveHeading(hdg, c, sp.offset);
    if (!flags.overTarget)
    {
        d.mTrgHeading = wanted;
        d.mHdgMode = 2;
    }
    if (!flags.diveChosen)
        d.mTurnRollMul = 1.5f;

    const FlyAboveHeight a = FlyAboveAltitude(p.y - t.y, t.y, c.heightLimit, b.attackAlt, b.altSpan, c.dist);
    if (a.level)
    {
        d.mTrgPitch = 0.0f;
        d.mPitchMode = 2;
    }
    else
    {
        SetTrgAlt(a.height, a.gain);
    }
    const float safeSpd = b.mPlaneClass != nullptr ? b.mPlaneClass->GetSafeControlSpd() : 0.0f;
    d.mTrgSpeed = FlyAboveSpeed(b.attackSpeed, safeSpd, sp.speedAdj);
    d.mSpeedMode = 1;
    if (b.mGunShooter != nullptr)
    {
        if (c.dist > (flags.diveChosen ? 200.0f : 700.0f))
        {
            b.mGunShooter->mAimCone = PlaneGlobals::Instance().AutoStrafeAngle.Angle_Prepare;
            b.mGunShooter->setIdealHeadingPitch(wanted, d.GetTrgPitch());
        }
        else
        {
            b.mGunShooter->mAimCone = 0.0f;
        }
    }
}

void TurnDown::enter()
{
    SetWanderer(mBomb->mPlane, false);
    pulling = false;
}

void TurnDown::leave()
{
    SetWanderer(mBomb->mPlane, true);
}

void TurnDown::move(float)
{
    PrecisionBombData& b = *mBomb;
    MPilotBotDecision& d = *b.mDecision;
    b.avoidMask = 0;
    d.mTrgSpeed = b.mPlaneClass != nullptr ? b.mPlaneClass->GetLevelFlightSpd() : 0.0f;
    d.mSpeedMode = 1;
    const TurnDownOutput o = TurnDownStep(b.mPlane->m_Pitch, b.mPlane->m_Bank, rollSide, pulling);
    if (o.rollMode)
    {
        d.mTrgRoll = o.roll;
        d.mHdgMode = 1;
    }
    else
    {
        d.mRoll.Set(o.aileron);
        d.mHdgMode = 0;
    }
    if (o.elevatorMode)
    {
        d.mPitch.Set(o.elevator);
        d.mPitchMode = 0;
    }
    else
    {
        d.mTrgPitch = 0.0f;
        d.mPitchMode = 2;
    }
    pulling = o.pullingNext;
}

void AimDive::enter()
{
    releaseTimer = 0.0f;
    finished = !mBomb->hasBomb;
    SetWanderer(mBomb->mPlane, false);
}

void AimDive::leave()
{
    SetWanderer(mBomb->mPlane, true);
}

void AimDive::move(float dt)
{
    PrecisionBombData& b = *mBomb;
    MPilotBotDecision& d = *b.mDecision;
    MPlane* plane = b.mPlane;
    b.avoidMask = 0;
    diveValid = true;
    if (releaseTimer >= 0.0f)
        releaseTimer -= dt;

    DiveInput in;
    in.planePos = DivePlanePos(plane);
    in.targetPos = b.getTargetPos();
    in.impactPos = b.impactPos;
    in.fwd = getForwardDir();
    in.pitch = plane->m_Pitch;
    in.roll = plane->m_Bank;
    in.speed = plane->GetVelocityMagnitude();
    in.pitchSpd = b.mPlaneClass != nullptr ? b.mPlaneClass->PitchSpd : 0.0f;
    const Orn::cMatrix4x4& w = plane->ValidateWorld();
    const Orn::cVector3 off = in.targetPos - in.planePos;
    in.targetSide = off.Dot(w.GetRow(0));
    in.targetForward = off.Dot(w.GetRow(2));
    in.attackAlt = b.attackAlt;
    in.releaseAlt = b.releaseAlt;
    in.flyAboveAlt = b.flyAboveAlt;
    in.releaseTimer = releaseTimer;
    in.skill = AimSkillOf(DiveSkill(b));
    const DiveOutput o = AimDiveStep(in);
    if (o.abandon)
    {
        diveValid = false;
        finished = false;
        return;
    }
    d.mPitch.Set(o.elevator);
    d.mPitchMode = 0;
    d.mRoll.Set(o.aileron);
    d.mHdgMode = 0;
    d.mYaw.Set(o.rudder);
    d.mYawMode = 0;
    d.mPower.Set(o.throttle);
    d.mAirBrake.Set(o.brake);
    d.mSpeedMode = 0;
    if (o.release)
    {
        plane->BombTrigger();
        // A release the squadron asks for later is then already made.
        b.bombRequests -= 1;
        releaseTimer = DiveRand(0.5f, 1.0f);
    }
    if (o.finished)
        finished = true;
}

void AimGlide::enter()
{
    finished = false;
    releaseTimer = 0.0f;
    stickSpacing = GlideStickSpacing(BombRunLink::BombNum(mBomb->mPlane), mBomb->attackSpeed);
}

void AimGlide::move(float dt)
{
    PrecisionBombData& b = *mBomb;
    MPilotBotDecision& d = *b.mDecision;
    MPlane* plane = b.mPlane;
    if (releaseTimer >= 0.0f)
        releaseTimer -= dt;

    GlideInput in;
    in.planePos = DivePlanePos(plane);
    in.targetPos = b.getTargetPos();
    in.impactPos = b.impactPos;
    in.fwd = getForwardDir();
    in.pitch = plane->m_Pitch;
    in.releaseAlt = b.releaseAlt;
    in.safeClimb = b.mPlaneClass != nullptr ? b.mPlaneClass->GentleClimbAngle : 0.0f;
    in.stickSpacing = stickSpacing;
    in.releaseTimer = releaseTimer;
    in.skill = AimSkillOf(DiveSkill(b));
    const GlideOutput o = AimGlideStep(in);
    if (o.steerToBearing)
    {
        d.mTrgHeading = o.bearing;
        d.mHdgMode = 2;
        d.mTurnRollMul = o.bankMul;
    }
    else
    {
        b.avoidMask = 3;
        d.mTrgRoll = 0.0f;
        d.mHdgMode = 1;
        d.mYaw.Set(o.rudder);
        d.mYawMode = 0;
    }
    d.mTrgPitch = o.wantedPitch;
    d.mPitchMode = 2;
    d.mPower.Set(o.throttle);
    d.mAirBrake.Set(o.brake);
    d.mSpeedMode = 0;
    if (o.release)
    {
        const int n = GlideReleaseCount(BombRunLink::BombNum(plane));
        for (int i = 0; i < n; ++i)
        {
            plane->BombTrigger();
            b.bombRequests -= 1;
        }
        releaseTimer = DiveRand(0.2f, 0.5f);
        stickSpacing += 0.35f * b.attackSpeed;
    }
    finished = o.finished;
}

void GoAway::enter()
{
    PrecisionBombData& b = *mBomb;
    turnSide = (TvExtrapolated::CalcTimeTick & 1) != 0 ? -1.0f : 1.0f;
    weaveTimer = 15.0f;
    awayDist = 2.0f * b.turnRadius;
    if (b.lock.mVehicle != nullptr)
        awayDist = std::max(awayDist, BombRunLink::AntiAirReach(b.lock.mTarget));
    awayDist *= DiveRand(1.0f, 1.25f);
    if (b.Reloading())
        awayDist *= 1.5f;
}

void GoAway::move(float dt)
{
    PrecisionBombData& b = *mBomb;
    MPilotBotDecision& d = *b.mDecision;
    MPlane* plane = b.mPlane;
    const Orn::cVector3 p = DivePlanePos(plane);
    const Orn::cVector3 t = b.getTargetPos();
    const float hdg = plane->GetHeading();
    if (b.targetDist < awayDist - 100.0f)
        weaveTimer -= dt;
    weaveClock += dt;
    // Weave at once when hit.
    if (b.timeSinceHit < 1.0f && weaveClock > weaveLength + 6.0f)
        weaveTimer = -1.0f;

    const float climb = b.mPlaneClass != nullptr ? b.mPlaneClass->GentleClimbAngle : 0.0f;
    const float maxAttack = b.mSquadron != nullptr ? b.mSquadron->pilotSettings.maxattackalt : b.attackAlt + t.y;
    d.mTrgPitch = GoAwayClimbPitch(climb, std::min(b.attackAlt + t.y, maxAttack), p.y);
    d.mPitchMode = 1;
    if (plane->m_Pitch < -0.08726647f)
    {
        // Still pulling out of the dive.
        d.mTrgRoll = 0.0f;
        d.mHdgMode = 1;
        float throttle = 0.0f;
        float brake = 0.0f;
        GoAwayPullOut(plane->m_Pitch, throttle, brake);
        d.mPower.Set(throttle);
        d.mAirBrake.Set(brake);
        d.mSpeedMode = 0;
        return;
    }
    d.mPower.Set(1.0f);
    d.mAirBrake.Set(0.0f);
    d.mSpeedMode = 0;
    if (weaveTimer < 0.0f)
    {
        weaveLength = DiveRand(3.0f, 6.0f);
        const float cycle = weaveLength + DiveRand(12.0f, 15.0f);
        weaveTimer = ClampBetween(1.0f + (p.y - 100.0f) * 0.0016666667f, 1.0f, 1.5f) * cycle;
        weaveClock = -0.5f * weaveLength;
    }
    if (weaveClock < weaveLength)
    {
        d.mTrgRoll = ClampBetween(2.0f * weaveClock * turnSide, -1.2f, 1.2f);
        d.mHdgMode = 1;
        return;
    }
    const float away = CalcGoAwayHeading(t, plane, awayDist, turnSide, b.targetDist, 1.0f);
    Orn::cVector3 push;
    Orn::cVector3 close;
    BombRunLink::SquadDist(plane, {80.0f, 50.0f, 100.0f}, {}, true, push, close);
    const float s = -push.x * close.y * close.z;
    float turn = ClampBetween(AngleSub(away, hdg), -0.5235988f, 0.5235988f);
    if ((turn > 0.0f && s < 0.0f) || (turn < 0.0f && s > 0.0f))
        turn += s * 0.69813174f;
    awayHeading = hdg + turn;
    d.mTrgHeading = awayHeading;
    d.mHdgMode = 2;
    if (b.mGunShooter != nullptr)
    {
        b.mGunShooter->mAimCone = PlaneGlobals::Instance().AutoStrafeAngle.Angle_GoAway;
        b.mGunShooter->setIdealHeadingPitch(awayHeading, d.GetTrgPitch());
    }
}

}  // namespace CmdState

PrecisionBombCmdBase::PrecisionBombCmdBase(MPlane* plane, SEntity* target)
    : PrecisionBombData(plane, target),
      moveTo(this, target != nullptr && target->IsA(ET_GAMEENTITY) ? static_cast<SGameEntity*>(target) : nullptr,
             releaseAlt - 100.0f, releaseAlt, turnRadius),
      follow(this, 100.0f),
      done(this),
      goAway(this),
      aimDive(this),
      aimGlide(this),
      flyAbove(this),
      prepare(this),
      turnDown(this),
      attackRun(this)
{
    add("moveto (DiveBomb)", &moveTo);
    add("follow (DiveBomb)", &follow);
    add("DiveBomb/done", &done);
    add("DiveBomb/goaway", &goAway);
    add("DiveBomb/aimdive", &aimDive);
    add("DiveBomb/aimglide", &aimGlide);
    add("DiveBomb/flyabove", &flyAbove);
    add("DiveBomb/prepare", &prepare);
    add("DiveBomb/turndown", &turnDown);
    add("DiveBomb/attackrun", &attackRun);
}

PrecisionBombCmdBase::~PrecisionBombCmdBase() = default;

State PrecisionBombCmdBase::StateOf(const AI::State* s) const
{
    const int i = getStateIndex(s);
    return i < 0 ? State::Count : static_cast<State>(i);
}

AI::State* PrecisionBombCmdBase::StateAt(State s)
{
    AI::State* const table[] = {&moveTo, &follow,   &done,     &goAway,   &aimDive,
                                &aimGlide, &flyAbove, &prepare, &turnDown, &attackRun};
    const auto i = static_cast<size_t>(s);
    return i < static_cast<size_t>(State::Count) ? table[i] : nullptr;
}

PrecisionBombCmd::PrecisionBombCmd(MPilotBot* bot, MPlane* plane, SEntity* target)
    : MPilotBotCmd(bot, CMD_PRECISIONBOMB), PrecisionBombCmdBase(plane, target)
{
}

PrecisionBombCmd::~PrecisionBombCmd() = default;

void PrecisionBombCmd::RenderDebugInfo()
{
    MPilotBotCmd::RenderDebugInfo();
    BombRunLink::DrawImpactAndAim(impactPos, getTargetPos());
}

std::optional<Orn::cVector3> PrecisionBombCmd::GetTrgPos() const
{
    return getTargetPos();
}

int PrecisionBombCmd::Doing2() const
{
    return 4;
}

const char* PrecisionBombCmd::Doing() const
{
    return "DiveBomb";
}

std::string PrecisionBombCmd::Desc() const
{
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent);
}

bool PrecisionBombCmd::SafeToFinishAttack()
{
    FinishInput in;
    in.baseSafe = MPilotBotCmd::SafeToFinishAttack();
    in.hasTarget = lock.mTarget != nullptr;
    in.targetDead = in.hasTarget && lock.mTarget->mDeadMeat;
    in.reload = Reloading();
    in.inAttackState = IsAttackState(Current());
    in.hasBomb = hasBomb;
    const Orn::cVector3 off = getTargetPos() - DivePlanePos(PrecisionBombData::mPlane);
    in.distToTarget = off.Length();
    in.safeDist = DiveTable().SafeDist;
    in.speedRatio = mSpeedRatio;
    return SafeToFinish(in);
}

bool PrecisionBombCmd::HandleNeedBombing()
{
    MPlane* plane = PrecisionBombData::mPlane;
    if (hasBomb && plane != nullptr && plane->IsFlying())
        bombRequests += 1;
    return true;
}

bool PrecisionBombCmd::HandleHit(const cEntityHit&)
{
    timeSinceHit = 0.0f;
    return true;
}

const MCommand* PrecisionBombCmd::GetUnitCommand() const
{
    return &Command_DiveBombAttack;
}

int PrecisionBombCmd::CheckUnitCommand() const
{
    return BombRunLink::CheckOrder(PrecisionBombData::mPlane, &Command_DiveBombAttack, lock.mTarget);
}

float PrecisionBombCmd::GetWingmanLag() const
{
    return BombRunLink::FormationLag(mFSM.mCurrent, follow, prepare);
}

int PrecisionBombCmd::WantedBayDoorState() const
{
    return WantedBayDoor(Current());
}

void PrecisionBombCmd::Enter()
{
    MPilotBotCmd::Enter();
    const PlaneGlobalsRecord::sDiveBomb& t = DiveTable();
    BombRunLink::LeaderHeights(PrecisionBombData::mPlane, t.CruisingAlt, t.BeginAltRange[0] + DiveRand(0.0f, 15.0f),
                               9999.0f);
    timeSinceHit = 3600.0f;
    attackDist = std::max(attackDist, DiveTable().AttackDist * mSpeedRatio);
    PrecisionBombData::move(0.0f, false);
    checkDecideAttackRun();
}

void PrecisionBombCmd::Leave()
{
    BombRunLink::FlushOwed(PrecisionBombData::mPlane, bombRequests);
    MPilotBotCmd::Leave();
}

void PrecisionBombCmd::changeTo(State s)
{
    mFSM.changeState(StateAt(s));
}

void PrecisionBombCmd::moveStateChange()
{
    MPlane* plane = PrecisionBombData::mPlane;
    ChoiceInput in;
    in.current = Current();
    in.leader = plane != nullptr && plane->IsLeader();
    in.inRange = inRange;
    in.runState = RunState();
    in.hasTarget = lock.mTarget != nullptr;
    in.hasBomb = hasBomb;
    in.reload = Reloading();
    in.ready = flyAbove.flags.ready;
    in.diveChosen = flyAbove.flags.diveChosen;
    in.newRun = flyAbove.flags.newRun;
    in.diveValid = aimDive.diveValid;
    in.diveFinished = aimDive.finished;
    in.glideFinished = aimGlide.finished;
    in.targetDist = targetDist;
    in.awayDist = goAway.awayDist;
    in.planeY = DivePlanePos(plane).y;
    in.targetY = getTargetPos().y;
    in.attackAlt = attackAlt;
    MPlaneSquadron* squadron = PrecisionBombData::mSquadron;
    in.maxAttackAlt = squadron != nullptr ? squadron->pilotSettings.maxattackalt : attackAlt + in.targetY;
    in.pitch = plane != nullptr ? plane->m_Pitch : 0.0f;
    in.roll = plane != nullptr ? plane->m_Bank : 0.0f;
    in.safeToFinish = IsAttackState(in.current) && in.current != State::Done && SafeToFinishAttack();
    const State next = ChooseState(in);
    if (next == in.current)
        return;
    if (next == State::TurnDown)
    {
        const int remembered = flyAbove.flags.turnSide;
        const bool draw = remembered == 0 && std::fabs(in.roll) <= 0.34906587f;
        const uint32_t r = draw ? static_cast<uint32_t>(DiveRand(0.0f, 1024.0f)) : 0u;
        turnDown.rollSide = static_cast<float>(TurnDownSide(remembered, in.roll, r)) * DiveRand(0.8f, 1.0f);
    }
    changeTo(next);
}

void PrecisionBombCmd::Process(float dt)
{
    avoidMask = 255;
    const State cur = Current();
    const bool forced =
        cur == State::AimDive || cur == State::AimGlide || cur == State::FlyAbove || cur == State::TurnDown;
    PrecisionBombData::move(dt, forced);
    moveTo.setAlts(attackAlt - 100.0f, attackAlt, turnRadius);
    moveStateChange();
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
    mAvoidFlags = avoidMask;
    BombRunLink::ReleaseOneOwed(PrecisionBombData::mPlane, bombRequests, HoldsReleases(Current()));
}

namespace
{
MPilotBotCmd* CreatePrecisionBomb(MPilotBot* bot, MNetEntity* target)
{
    return CreateCmd(bot, target);
}
}  // namespace

MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target)
{
    MPlane* plane = bot != nullptr ? bot->GetPlane() : nullptr;
    auto* cmd = new PrecisionBombCmd(bot, plane, target);
    cmd->setCommand(cmd);
    cmd->changeTo(plane != nullptr && plane->IsLeader() ? State::MoveTo : State::Follow);
    return cmd;
}

void RegisterFactory()
{
    MPilotBot::s_CmdFactories.precisionBomb = &CreatePrecisionBomb;
}

}  // namespace PrecisionBomb
}  // namespace PilotBotCmd
