#include "MPilotBotCmdTorpedo.h"

#include "BombRunMath.h"
#include "GameHelpers.h"

#include <algorithm>
#include <cmath>

namespace PilotBotCmd
{
namespace Torpedo
{

using BombRunMath::ClampBetween;

namespace
{
const char* const kTorpedoStateNames[] = {
    "moveto (torpedo)", "follow (torpedo)", "torpedo/done",    "torpedo/goaway",
    "torpedo/aim",      "torpedo/attackrun", "torpedo/prepare",
};

constexpr float kSectorWidth = 0.17453294f;  // 10 degrees
constexpr float kDeg = 0.017453294f;
}  // namespace

const char* StateName(State s)
{
    const auto i = static_cast<size_t>(s);
    return i < static_cast<size_t>(State::Count) ? kTorpedoStateNames[i] : "undefined state name";
}

bool InAttackPhase(State s)
{
    return s != State::MoveTo && s != State::Follow && s < State::Count;
}

bool HoldsReleases(State s)
{
    return s == State::Aim || s == State::AttackRun || s == State::Prepare;
}

int WantedBayDoor(State s, bool bayDoorWanted)
{
    if (!InAttackPhase(s))
        return 1;
    return bayDoorWanted ? 2 : 0;
}

bool AttackWanted(const ChoiceInput& in)
{
    return in.insideRange ||
           (in.hasTarget && (in.runState == 2 || (in.leader && 2.2f * in.attackDist > in.targetDist)));
}

State ChooseState(const ChoiceInput& in)
{
    const State away = in.leader ? State::MoveTo : State::Follow;
    const State nextRun = in.insideRange ? State::Aim : State::AttackRun;
    const bool armed = in.hasTorpedo || in.reload;
    if (!AttackWanted(in))
        return away;
    if (in.runState == 0)
        return State::Prepare;
    if (!InAttackPhase(in.current))
        return armed ? nextRun : State::Done;
    if (in.current == State::Done || in.safeToFinish)
        return State::Done;
    switch (in.current)
    {
        case State::Prepare:
            return armed ? nextRun : State::Done;
        case State::AttackRun:
            return in.insideRange ? State::Aim : in.current;
        case State::Aim:
            return (!in.hasTorpedo || in.abortRun) ? State::GoAway : in.current;
        case State::GoAway:
        {
            // Reloading: an empty plane flies on until it has a torpedo again.
            if (in.reload && !in.hasTorpedo)
                return in.current;
            const float d = in.reload ? in.goAwayDist * 0.4f : in.goAwayDist;
            if (in.targetDist > d)
                return in.hasTorpedo ? State::Aim : State::Done;
            return in.current;
        }
        default:
            return in.current;
    }
}

float ReleaseDist(float timeSinceHit, float nearDist, float farDist)
{
    return timeSinceHit >= 15.0f ? nearDist : farDist;
}

float ReleaseRatio(float targetDist, float releaseDist)
{
    if (!(releaseDist > 0.0f))
        return targetDist > 0.0f ? 1.0f + targetDist / 600.0f : 1.0f;
    const float v = targetDist / releaseDist;
    if (v > 1.0f && releaseDist < 600.0f)
        return 1.0f + (targetDist - releaseDist) * 0.0016666667f;
    return v;
}

void CapReleaseDists(float maxRelease, float& nearDist, float& farDist)
{
    if (!(farDist > maxRelease))
        return;
    nearDist = farDist != 0.0f ? nearDist / farDist * maxRelease : maxRelease;
    farDist = maxRelease;
}

RunTime TorpedoRunTime(float dropSpeed, float fallTime, float travelSpeed, float dist, float error)
{
    RunTime out;
    const float s = dropSpeed;
    const float f = fallTime;
    out.fallDist = s * f;
    // A torpedo that does not run at all would never arrive; a slow crawl stands in for it.
    const float q = std::max(travelSpeed, 0.1f);
    const float r = std::max((s - q) * 0.0125f, 0.0f);
    const float span = (s + q) * r * 0.5f;
    const float l = dist - out.fallDist;
    float t;
    if (l < 0.0f)
        t = f;
    else if (l < span)
        t = f + r * l / span;
    else
        t = f + r + (l - span) / q;
    out.time = std::max(t + error, 0.0f);
    return out;
}

float TorpedoLeadTime(float targetDist, float releaseDist, float dropSpeed, float speed, float runTime)
{
    const float m = std::max(targetDist - releaseDist, 0.0f);
    const float mean = dropSpeed + speed;
    const float t = mean > 0.0f ? 2.0f * m / mean + runTime : (m > 0.0f ? 30.0f : runTime);
    return ClampBetween(t, 0.0f, 30.0f);
}

bool TorpedoInsideRange(bool was, float targetDist, float attackDist, bool reload)
{
    if (was)
        return reload || 1.1f * attackDist > targetDist;
    return targetDist < attackDist;
}

int SurveySectors(float tx, float tz, float maxDist, const SurveyGround& ground, float startDist, float startSlope,
                  float slopeStep, bool clear[kSectors + 1])
{
    int count = 0;
    const float base = std::max(ground.HeightAt(tx, tz), 20.0f);
    for (int i = 0; i < kSectors; ++i)
    {
        ++count;
        clear[i] = true;
        if (startDist >= maxDist)
            continue;
        const float angle = BombRunMath::WrapHeading(BombRunMath::kPi * 0.5f - static_cast<float>(i) * kSectorWidth);
        const float ux = std::cos(angle);
        const float uz = std::sin(angle);
        float d = startDist;
        float g = startSlope;
        float k = slopeStep;
        for (;;)
        {
            const float px = tx + d * ux;
            const float pz = tz + d * uz;
            // Near the target the torpedo's path must stay on water; farther out the ground must
            // stay under a rising glide line for a plane coming in low.
            const bool blocked = d >= 450.0f ? (ground.HeightAt(px, pz) - base) / (d - 400.0f) > g
                                             : ground.GroundHit(tx, tz, px, pz);
            if (blocked)
            {
                --count;
                clear[i] = false;
                break;
            }
            d += 120.0f;
            g += k;
            k += 0.02f;
            if (d >= maxDist)
                break;
        }
    }
    clear[kSectors] = clear[0];
    return count;
}

int SurveyWithRetries(float tx, float tz, float turnInDist, float attackDist, const SurveyGround& ground,
                      bool clear[kSectors + 1])
{
    const float maxDist = std::min(1.2f * turnInDist, attackDist);
    float d0 = 420.0f;
    float g0 = 0.06f;
    float k0 = 0.025f;
    for (;;)
    {
        const int n = SurveySectors(tx, tz, maxDist, ground, d0, g0, k0, clear);
        if (n > 0)
            return n;
        d0 -= 80.0f;
        if (d0 <= 50.0f)
            return 0;
        g0 += 0.02f;
        k0 = 0.015f;
    }
}

SectorChoice ChooseSector(float bearingFromTarget, const bool clear[kSectors + 1], int clearCount)
{
    SectorChoice out;
    if (clearCount >= kSectors || clearCount <= 0)
        return out;
    const float b = BombRunMath::WrapHeading(bearingFromTarget);
    out.planeSector = std::min(static_cast<int>(b * 5.7295775f), kSectors);
    const int upFrom = out.planeSector >= kSectors ? 0 : out.planeSector;
    const int downFrom = out.planeSector >= kSectors ? kSectors - 1 : out.planeSector;
    int i = (upFrom + 1) % kSectors;
    while (!clear[i] && out.stepsUp < kSectors)
    {
        ++out.stepsUp;
        i = (i + 1) % kSectors;
    }
    i = downFrom;
    while (!clear[i] && out.stepsDown < kSectors)
    {
        ++out.stepsDown;
        i = (i + kSectors - 1) % kSectors;
    }
    out.offset = out.stepsDown > out.stepsUp ? -static_cast<float>(out.stepsUp) * kSectorWidth
                                             : static_cast<float>(out.stepsDown) * kSectorWidth;
    out.noCorrection = out.stepsUp == 0 && out.stepsDown == 0;
    return out;
}

bool ExpiredWindowReleases(float v, float bearingErr, float roll)
{
    const float l = ClampBetween(1.0471976f - (v - 1.0f) * 0.5235988f, 0.5235988f, 1.0471976f);
    return v < 2.0f && bearingErr < l && roll < 0.6108653f;
}

bool EarlyWindowReleases(float v, float bearingErr, float roll)
{
    if (!(v < 1.5f))
        return false;
    const float w = ClampBetween(1.0471976f - (v - 0.5f) * 1.1219974f, 0.2617994f, 1.0471976f);
    return bearingErr < w && roll < 0.5235988f;
}

PrepareWindow PrepareWindowStep(float countdown, float dt, float v, float bearingErr, float roll)
{
    PrepareWindow out;
    out.countdown = countdown - dt;
    if (out.countdown <= 0.0f)
    {
        out.release = ExpiredWindowReleases(v, bearingErr, roll);
        out.countdown = -1.0f;
        out.closed = true;
        out.stepEnded = true;
        return out;
    }
    // Far off or far round: release at once; the window stays open for another try.
    if (v > 2.5f || bearingErr > 1.3962635f)
    {
        out.release = true;
        out.stepEnded = true;
        return out;
    }
    if (EarlyWindowReleases(v, bearingErr, roll))
    {
        out.release = true;
        out.countdown = -1.0f;
        out.closed = true;
        out.stepEnded = true;
        return out;
    }
    out.wingsLevel = out.countdown < 1.0f;
    return out;
}

TorpedoFormation FormationSpread(float leaderHeight, float leaderDistRatio, float leaderBearingErr)
{
    TorpedoFormation out;
    if (leaderHeight >= 300.0f)
        return out;
    // A high leader counts as up to three times farther.
    const float j = ClampBetween((leaderHeight - 150.0f) * 0.0057142857f + 1.0f, 1.0f, 3.0f) * leaderDistRatio;
    if (!(j < 3.5f))
        return out;
    out.active = true;
    out.maxBank = ClampBetween(j - 0.7f, 0.3f, 1.5f);
    const float limit = j >= 1.6f ? ClampBetween(0.5235988f - (j - 1.6f) * 0.24933276f, 0.17453294f, 0.5235988f)
                                  : ClampBetween(1.3962635f - (j - 0.3f) * 0.67128056f, 0.5235988f, 1.3962635f);
    const float a = j <= 1.5f ? (j - 0.3f) * 1.25f + 1.0f : 4.5f - j;
    const float m = a < 1.0f ? 0.0f : (a <= 2.5f ? a - 1.0f : 1.5f);
    out.scale = 1.0f + m * ClampBetween((1.2f - leaderBearingErr / limit) * 5.0f, 0.0f, 1.0f);
    return out;
}

float AttackRunOffset(const Orn::cVector3& push, const Orn::cVector3& close, float targetDist, float turnInDist,
                      float sectorHdgOffset)
{
    const float e = -push.x * close.y * close.z * 0.5235988f;
    const float c = ClampBetween((targetDist / std::max(turnInDist, 1.0f) - 3.0f) * -1.2f, 0.0f, 3.0f) * sectorHdgOffset;
    return AngleAdd(e, ClampBetween(c, -1.2f, 1.2f));
}

float AttackRunGlideGain(float planeY, float targetDist)
{
    const float g = ClampBetween(1400.0f - planeY, 50.0f, 400.0f) / std::max(std::min(targetDist, 2000.0f), 1.0f) - 0.1f;
    return ClampBetween(g * 1.5f + 0.35f, 0.35f, 0.8f);
}

float DropFactor(float closerMul, float courseDiff)
{
    const float q = std::fabs(std::cos(courseDiff));
    return ClampBetween(1.0f + (closerMul - 1.0f) * 2.0f * (q - 0.5f), closerMul, 1.0f);
}

float AlignmentLimit(float v)
{
    const float deg = v >= 0.8f ? ClampBetween(50.0f - 43.75f * (v - 0.8f), 15.0f, 50.0f)
                                : ClampBetween(80.0f - 60.0f * (v - 0.3f), 50.0f, 80.0f);
    return deg * kDeg;
}

float DropHeightLimit(float v)
{
    return ClampBetween(40.0f - 25.0f * (v - 0.4f), 25.0f, 40.0f);
}

TorpedoAimOutput TorpedoAimStep(const TorpedoAimInput& in)
{
    TorpedoAimOutput out;
    const float p = in.heading;
    float rel = AngleSub(in.targetHdg, p);
    float dist = in.targetDist;
    float v = in.v;
    if (in.bomberKind)
    {
        dist *= 0.9f;
        v *= 0.9f;
    }
    const float r = in.releaseDist;

    if (in.sectorHdgOffset != 0.0f)
    {
        // The clear-side correction fades out between ratios 1.6 and 1.35.
        const float k = ClampBetween(3.0f - 0.6875f * (v - 1.8f), 0.8f, 3.0f);
        float g = ClampBetween(in.sectorHdgOffset * k, -1.2f, 1.2f);
        const float f = 4.0f * (v - 1.35f);
        g = f < 0.0f ? 0.0f : (f <= 1.0f ? g * f : g);
        rel = ClampBetween(AngleAdd(rel, g), -1.4f, 1.4f);
    }
    float a = std::fabs(rel);

    const float allowance = std::max(in.maxTurnRadius, in.turnCircleRadius) * std::sin(std::min(a, 1.2f));
    if (dist >= r + allowance + 200.0f)
    {
        const float lineLimit = ClampBetween(0.8726647f - 0.34906587f * (v - 1.5f), 0.34906587f, 0.8726647f);
        if (in.noSectorCorrection && a < lineLimit)
        {
            // Keep the place in the attack line.
            float corr = 0.0f;
            if (std::fabs(in.push.x) > 0.05f)
            {
                const float h = -in.push.x * in.close.y * in.close.z;
                corr = h > 0.03f ? 1.4394468f * (h - 0.03f) : (h < -0.03f ? 1.4394468f * (h + 0.03f) : 0.0f);
                corr *= ClampBetween(1.0f - 0.75f * (v - 1.5f), 0.25f, 1.0f);
            }
            const float wanted = AngleAdd(AngleAdd(p, rel), corr);
            rel = AngleSub(wanted, p);
            a = std::fabs(rel);
        }
    }
    else
    {
        out.near = true;
    }

    out.wantedHeading = AngleAdd(p, rel);
    const float bankBase = ClampBetween(2.2f - 1.5f * (in.pitch + 1.0f), 1.0f, 2.2f) * 1.2f * in.turnRoll *
                           ClampBetween(1.8f * (v - 1.5f) + 0.1f, 0.1f, 1.0f);
    // Full bank only above three wingspans.
    const float w = in.width;
    const float f2 = w > 0.0f ? ClampBetween((in.height - w) / (2.0f * w) * 1.5f + 0.1f, 0.1f, 1.6f) : 0.1f;
    out.maxBank = std::min(f2 * bankBase, 1.2f);

    const float e = std::max(in.height - in.minHeight, -0.5f) * std::max(1.0f - 1.6f * a, 0.1f);
    out.heightError = e;
    const float noseDown = in.pitchSpd > 0.0f ? std::max(-in.pitch, 0.0f) / in.pitchSpd : 0.0f;
    const float k2 = in.bomberKind ? 2.5f : 1.5f;
    const float divisor = std::max(std::max((3.0f + k2 * noseDown) * in.maxSpd, dist - 1200.0f), 1.0f);
    out.wantedPitch = ClampBetween(-e / divisor, -1.3962635f, 0.8726647f);

    if (in.hasTorpedo && v < 1.5f)
        out.lowFlight = ClampBetween(1.0f - 2.0f * (v - 1.0f), 0.0f, 1.0f);

    out.dropDist = r * DropFactor(in.closerMul, in.courseDiff);
    out.bayDoor = dist < out.dropDist + 200.0f;
    // Dropped faster than it can take, the torpedo breaks on the water.
    const bool tooFast = in.speed > in.maxTorpSpeed;
    out.holdDropSpeed = tooFast && out.bayDoor;

    const bool inWindow = dist < out.dropDist && dist + 80.0f > in.fallDist;
    const bool lowEnough = in.height < DropHeightLimit(v);
    const bool attitude = std::fabs(in.roll) < 0.8f && in.pitch > std::min(0.006f * dist - 0.8f, -0.1f);
    const bool aligned = a < AlignmentLimit(v);
    out.startRelease =
        !in.sequencerActive && inWindow && lowEnough && attitude && aligned && in.overWater && !tooFast;

    if (aligned && v < 3.0f)
    {
        out.gunsOff = true;
        out.avoidFlag = v < 2.0f ? 3 : 255;
    }

    const float k = std::min(v * r * 0.5f, r * 0.5f);
    out.abortRun = e > dist - k || v < a;
    return out;
}

float GoAwaySpacingClamp(float awayHeading, float heading, const Orn::cVector3& push, const Orn::cVector3& close)
{
    return BombRunMath::LimitedAwayTurn(awayHeading, heading, -push.x * close.y * close.z, 0.5235988f, 0.69813174f);
}

bool StepWeaveClock(Weave& w, float dt, float targetDist, float goAwayDist, float timeSinceHit, bool high)
{
    if (targetDist < goAwayDist - 100.0f)
        w.timer -= dt;
    w.phase += dt;
    // A fresh hit starts a new weave once the last one has been over for 6 s.
    if (timeSinceHit < 1.0f && w.phase > 6.0f + w.length)
        w.timer = -1.0f;
    return w.timer < 0.0f && high;
}

void StartWeave(Weave& w, float length, float pause)
{
    w.length = length;
    w.timer = length + pause;
    w.phase = -0.5f * length;
}

float WeaveRoll(const Weave& w, float turnSide)
{
    return ClampBetween(2.0f * w.phase * turnSide, -1.2f, 1.2f);
}

}  // namespace Torpedo
}  // namespace PilotBotCmd
