#include "MPilotBotCmdPrecisionBomb.h"

#include "BombRunMath.h"
#include "GameHelpers.h"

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
        const float d = out.diff > 0.0f ? std::max(out.diff - offsetLimit, 0.0f) : std::min(out.diff + offsetLimit, 0.0f);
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

float AttackRunClimbFactor(float planeY, float targetDist)
{
    const float d = std::max(std::min(targetDist, 2000.0f), 1.0f);
    return ClampBetween((std::max(1400.0f - planeY, 50.0f) / d - 0.1f) * 2.4f + 0.4f, 0.4f, 1.0f);
}

}  // namespace PrecisionBomb
}  // namespace PilotBotCmd
