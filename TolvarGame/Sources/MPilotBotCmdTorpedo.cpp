#include "MPilotBotCmdTorpedo.h"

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

#include "Math/cColRGBAf.h"
#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    const float closing = ClampBetween((targetDist / std::max(turnInDist, 1.0f) - 3.0f) * -1.2f, 0.0f, 3.0f);
    const float c = closing * sectorHdgOffset;
    return AngleAdd(e, ClampBetween(c, -1.2f, 1.2f));
}

float AttackRunGlideGain(float planeY, float targetDist)
{
    const float reach = std::max(std::min(targetDist, 2000.0f), 1.0f);
    const float g = ClampBetween(1400.0f - planeY, 50.0f, 400.0f) / reach - 0.1f;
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


// ---------------------------------------------------------------------------------------------

namespace
{

const MPilotSkill& TorpSkill(const AI::PilotData& d)
{
    static const MPilotSkill kNone{};
    return d.mSkill != nullptr ? *d.mSkill : kNone;
}

const PlaneGlobalsRecord::sTorpedo& TorpTable()
{
    return PlaneGlobals::Instance().Torpedo;
}

float TorpRand(float a, float b)
{
    return Orn::ThreadRandom::GetInRange(1, a, b);
}

Orn::cVector3 TorpPos(const SEntity* e)
{
    return e != nullptr ? const_cast<SEntity*>(e)->ValidateWorld().GetTranslation() : Orn::cVector3{};
}

// The survey's view of the ground through the links.
class LinkedGround : public SurveyGround
{
public:
    explicit LinkedGround(const MPlane* plane) : mPlane(plane) {}
    float HeightAt(float x, float z) const override
    {
        const auto f = BombRunLink::s_Link.terrainHeight;
        return f != nullptr ? f(mPlane, x, z) : -1000.0f;
    }
    bool GroundHit(float x0, float z0, float x1, float z1) const override
    {
        const auto f = BombRunLink::s_Link.groundHit;
        return f != nullptr && f(x0, z0, x1, z1);
    }

private:
    const MPlane* mPlane;
};

}  // namespace

TorpedoData::TorpedoData(MPlane* plane, SEntity* target)
    : AI::PilotData(plane, PlaneGlobals::Instance().Torpedo.ReferenceSpeed), targetLock(target)
{
    const MPilotSkill& k = TorpSkill(*this);
    const float travel = mPlaneClass != nullptr ? mPlaneClass->TravelSpeed : 0.0f;
    const float circle = mPlaneClass != nullptr ? mPlaneClass->TurnCircleRadius : 0.0f;
    dropSpeed = std::min(0.75f * BombRunLink::MaxTorpSpeed(plane), travel) * TorpRand(0.9f, 1.1f);
    dropAltExtra = k.TorpReleaseAlt * TorpRand(0.0f, 0.25f);
    const float near0 = k.TorpReleaseDistNear * mSpeedRatio;
    const float far0 = k.TorpReleaseDistFar * mSpeedRatio;
    dropCloserMul = k.TorpReleaseDropCloserMul;
    turnInDist = far0 + TorpRand(1.25f, 1.5f) * circle;
    attackDist = targetDist = 1.3f * turnInDist;
    checkTimer = -TorpRand(0.0f, 1.0f);
    releaseDistNear = near0 + TorpRand(-0.1f, 0.5f) * (far0 - near0);
    releaseDistFar = far0 + TorpRand(-0.1f, 0.5f) * (releaseDistNear - far0);
    drawAim();
    const float fall = plane != nullptr ? plane->GetBombFallingTime(dropAlt + dropAltExtra) : 0.0f;
    const float travelSpeed = BombRunLink::TorpedoTravelSpeed(plane);
    runTime = TorpedoRunTime(dropSpeed, fall, travelSpeed, releaseDistNear, runTimeError).time;
    for (bool& c : sectorClear)
        c = true;
}

TorpedoData::~TorpedoData() = default;

Orn::cVector3 TorpedoData::getTargetPos() const
{
    return targetLock.mWorldAim;
}

void TorpedoData::drawAim()
{
    const MPilotSkill& k = TorpSkill(*this);
    const float z = TorpRand(-k.TorpTargetVError, k.TorpTargetVError);
    const float x = TorpRand(-k.TorpTargetHError, k.TorpTargetHError);
    targetLock.setLocalError(Orn::cVector3{x, 0.0f, z});
    const float p = k.TorpTargetPointSelectPrec;
    targetLock.mPrecision = Orn::cVector3{p, p, p};
    runTimeError = TorpRand(-k.TorpCalcTargetPosError, k.TorpCalcTargetPosError);
}

bool TorpedoData::Reloading() const
{
    return mSquadron != nullptr && mSquadron->reloadEnabled && MDevice::sReloadEnabled;
}

void TorpedoData::UpdateRunTime()
{
    const Orn::cVector3 p = TorpPos(mPlane);
    const float fall = mPlane->GetBombFallingTime(p.y);
    const RunTime r = TorpedoRunTime(mPlane->GetVelocityMagnitude(), fall, BombRunLink::TorpedoTravelSpeed(mPlane),
                                     std::min(ReleaseDistance(), targetDist), runTimeError);
    runTime = r.time;
    fallDist = r.fallDist;
}

void TorpedoData::SlowChecks()
{
    const Orn::cVector3 p = TorpPos(mPlane);
    const Orn::cVector3 t = TorpPos(targetLock.mTarget);
    const bool grid = mSquadron->avoidGridLayer != nullptr;
    const LinkedGround ground(mPlane);
    if (checkObstacles && grid && ground.HeightAt(p.x, p.z) > 10.0f)
        obstacleAhead = true;
    if (grid && (std::fabs(t.x - surveyX) > 120.0f || std::fabs(t.z - surveyZ) > 120.0f))
    {
        clearSectorCount = SurveyWithRetries(t.x, t.z, turnInDist, attackDist, ground, sectorClear);
        if (clearSectorCount > 0)
        {
            surveyX = t.x;
            surveyZ = t.z;
            return;
        }
    }
    const SectorChoice c = ChooseSector(BombRunMath::HeadingOf(p.x - t.x, p.z - t.z), sectorClear, clearSectorCount);
    if (clearSectorCount > 0 && clearSectorCount < kSectors)
        planeSector = c.planeSector;
    sectorHdgOffset = c.offset;
    noSectorCorrection = c.noCorrection;
    stepsUp = c.stepsUp;
    stepsDown = c.stepsDown;
}

void TorpedoData::move(float dt)
{
    // A plane that has lost its squadron keeps its last picture of the run.
    mSquadron = mPlane != nullptr ? mPlane->GetSquadron() : nullptr;
    if (mSquadron == nullptr)
        return;
    MPlaneSquadron::PilotBotSettings& s = mSquadron->pilotSettings;
    if (!s.enablealtrnd)
        dropAltExtra = 0.0f;
    CapReleaseDists(s.maxreleasealt, releaseDistNear, releaseDistFar);
    if (s.maxattackalt < 100.0f)
        dropAlt = s.maxattackalt;
    targetLock.move(dt);
    hasTorpedo = mPlane->Has_Torpedo(false);
    if (targetLock.mTarget == nullptr)
    {
        insideAttackRange = false;
        timeSinceHit += dt;
        return;
    }
    const Orn::cVector3 p = TorpPos(mPlane);
    const Orn::cVector3 t = getTargetPos();
    targetDist = BombRunMath::HorizontalDist(p, t);
    targetHdg = BombRunMath::HeadingOf(t.x - p.x, t.z - p.z);
    insideAttackRange = TorpedoInsideRange(insideAttackRange, targetDist, attackDist, Reloading());
    if (hasTorpedo)
    {
        if (BombRunMath::StepPeriodic(checkTimer, checkPeriod, dt))
            SlowChecks();
        targetLock.mProjTime =
            TorpedoLeadTime(targetDist, ReleaseDistance(), dropSpeed, mPlane->GetVelocityMagnitude(), runTime);
    }
    else if (!Reloading())
    {
        MPlane* leader = mSquadron->GetLeader();
        if (leader != mPlane && (leader == nullptr || !(BombRunMath::HorizontalDist(TorpPos(leader), t) < attackDist)))
            insideAttackRange = false;
    }
    timeSinceHit += dt;
}

namespace CmdState
{

MoveToAttack::MoveToAttack(TorpedoData* data) : TorpedoBase(data)
{
    spacingTimer = -TorpRand(0.0f, 1.0f);
}

void MoveToAttack::enter()
{
    spacingPeriod = 0.4f;
    headingOffset = 0.0f;
}

void MoveToAttack::move(float dt)
{
    TorpedoData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    if (BombRunMath::StepPeriodic(spacingTimer, spacingPeriod, dt))
    {
        Orn::cVector3 push;
        Orn::cVector3 close;
        BombRunLink::SquadDist(run.mPlane, {80.0f, 60.0f, 120.0f}, {}, false, push, close);
        headingOffset = AttackRunOffset(push, close, run.targetDist, run.turnInDist, run.sectorHdgOffset);
    }
    const float h = AngleAdd(run.targetHdg, headingOffset);
    d.mTrgHeading = h;
    d.mHdgMode = 2;
    run.wantedHdg = h;
    const float y = TorpPos(run.mPlane).y;
    SetMaxTrgAlt(run.dropAlt + run.dropAltExtra, run.ReleaseDistance(), run.targetDist,
                 AttackRunGlideGain(y, run.targetDist));
    d.mPower.Set(1.0f);
    d.mAirBrake.Set(0.0f);
    d.mSpeedMode = 0;
    if (run.mGunShooter != nullptr)
    {
        run.mGunShooter->mAimCone = PlaneGlobals::Instance().AutoStrafeAngle.Angle_MoveTo;
        run.mGunShooter->setIdealHeadingPitch(d.GetTrgHeading(), d.GetTrgPitch());
    }
}

Aim::Aim(TorpedoData* data) : TorpedoBase(data)
{
    releaseSequencer.mPlane = data->mPlane;
    releaseSequencer.mMinInterval = 0.5f;
    releaseSequencer.mMaxInterval = 1.0f;
}

void Aim::enter()
{
    mRun->drawAim();
    mRun->checkObstacles = true;
    releaseSequencer.mActive = false;
    abortRun = false;
}

void Aim::leave()
{
    mRun->checkObstacles = false;
}

void Aim::move(float dt)
{
    TorpedoData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    MPlane* plane = run.mPlane;
    const Orn::cVector3 p = TorpPos(plane);
    const LinkedGround ground(plane);
    const float under = ground.HeightAt(p.x, p.z);
    const float lowest = std::max(run.obstacleAhead ? 30.0f : 5.0f, run.dropAlt + run.dropAltExtra);
    const float minHeight = std::max(lowest, under + 5.0f);
    const bool bomberKind = plane->IsA(ET_LEVELBOMBER) || plane->IsA(ET_LARGERECONPLANE);
    SEntity* target = run.targetLock.mTarget;

    TorpedoAimInput in;
    in.heading = plane->GetHeading();
    in.targetHdg = run.targetHdg;
    in.targetDist = run.targetDist;
    in.releaseDist = run.ReleaseDistance();
    in.v = run.Ratio();
    const bool ship = target != nullptr && target->IsA(ET_SHIP);
    in.courseDiff = ship ? std::fabs(AngleSub(target->GetHeading(), in.heading)) : 0.0f;
    in.bomberKind = bomberKind;
    in.sectorHdgOffset = run.sectorHdgOffset;
    in.noSectorCorrection = run.noSectorCorrection;
    in.maxTurnRadius = run.mPlaneClass != nullptr ? run.mPlaneClass->TightestTurnRadius : 0.0f;
    in.turnCircleRadius = run.mPlaneClass != nullptr ? run.mPlaneClass->TurnCircleRadius : 0.0f;
    const float v = bomberKind ? 0.9f * in.v : in.v;
    BombRunLink::SquadDist(plane, {72.0f * v, std::min(50.4f * v, 150.0f), 108.0f * v}, {}, false, in.push, in.close);
    in.height = p.y;
    in.minHeight = minHeight;
    in.pitch = plane->m_Pitch;
    in.roll = plane->m_Bank;
    in.pitchSpd = run.mPlaneClass != nullptr ? run.mPlaneClass->PitchSpd : 0.0f;
    in.maxSpd = run.mPlaneClass != nullptr ? run.mPlaneClass->MaxSpd : 0.0f;
    in.turnRoll = run.mPlaneClass != nullptr ? run.mPlaneClass->TurnRoll : 0.0f;
    in.width = run.mPlaneClass != nullptr ? run.mPlaneClass->m_Width : 0.0f;
    in.hasTorpedo = run.hasTorpedo;
    in.closerMul = run.dropCloserMul;
    in.fallDist = run.fallDist;
    in.overWater = under < 1.0f;
    in.sequencerActive = releaseSequencer.mActive;
    in.speed = plane->GetVelocityMagnitude();
    in.maxTorpSpeed = BombRunLink::MaxTorpSpeed(plane);
    in.dropSpeed = run.dropSpeed;
    TorpedoAimOutput o = TorpedoAimStep(in);
    if (o.near)
    {
        // Near the drop the run time and the fall follow the plane's present speed and height.
        run.UpdateRunTime();
        in.fallDist = run.fallDist;
        o = TorpedoAimStep(in);
    }
    run.wantedHdg = o.wantedHeading;
    d.mTurnRollMul = 1.4f;
    d.mTrgHeading = o.wantedHeading;
    d.mHdgMode = 2;
    d.mMaxRoll = o.maxBank;
    d.mTrgPitch = o.wantedPitch;
    d.mPitchMode = 1;
    if (o.lowFlight >= 0.0f)
        d.mExactGroundWeight = o.lowFlight;
    if (o.holdDropSpeed)
    {
        d.mTrgSpeed = run.dropSpeed;
        d.mSpeedMode = 1;
    }
    else
    {
        d.mPower.Set(1.0f);
        d.mAirBrake.Set(0.0f);
        d.mSpeedMode = 0;
    }
    run.bayDoorState = o.bayDoor;
    releaseSequencer.Move(dt);
    if (o.startRelease)
    {
        releaseSequencer.mActive = true;
        releaseSequencer.mTimer = 0.0f;
    }
    if (o.gunsOff)
    {
        if (run.mGunShooter != nullptr)
            run.mGunShooter->mAimCone = 0.0f;
        run.currentAvoidFlag = o.avoidFlag;
    }
    if (o.abortRun)
        abortRun = true;
}

float GoAway::AwayHeading()
{
    TorpedoData& run = *mRun;
    MPlane* plane = run.mPlane;
    const float a = CalcGoAwayHeading(run.getTargetPos(), plane, goAwayDist, turnSide, run.targetDist, 0.8f);
    Orn::cVector3 push;
    Orn::cVector3 close;
    BombRunLink::SquadDist(plane, {60.0f, 50.0f, 90.0f}, {}, false, push, close);
    return GoAwaySpacingClamp(a, plane->GetHeading(), push, close);
}

void GoAway::enter()
{
    TorpedoData& run = *mRun;
    const MPilotSkill& k = TorpSkill(run);
    turnSide = (TvExtrapolated::CalcTimeTick & 1) != 0 ? -1.0f : 1.0f;
    float safe = TorpTable().SafeDist;
    if (run.targetLock.mVehicle != nullptr)
        safe = std::max(safe, BombRunLink::AntiAirReach(run.targetLock.mTarget));
    goAwayDist = TorpRand(1.0f, 1.15f) * safe;
    awayHdg = AwayHeading();
    awayAlt = run.hasTorpedo ? run.dropAlt + run.dropAltExtra + TorpRand(50.0f, 100.0f)
                             : (run.mSquadron != nullptr ? run.mSquadron->pilotSettings.maxtravelalt : 0.0f);
    weave = Weave{};
    weave.timer = TorpRand(k.TorpFlikFlakTime[0], k.TorpFlikFlakTime[1]);
    minJinkAlt = std::min(run.dropAlt + run.dropAltExtra + 30.0f, 50.0f);
}

void GoAway::move(float dt)
{
    TorpedoData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    MPlane* plane = run.mPlane;
    const MPilotSkill& k = TorpSkill(run);
    const float y = TorpPos(plane).y;
    const bool high = y > minJinkAlt;
    awayHdg = AwayHeading();
    if (StepWeaveClock(weave, dt, run.targetDist, goAwayDist, run.timeSinceHit, high))
    {
        const float length = TorpRand(3.0f, 6.0f);
        StartWeave(weave, length, TorpRand(k.TorpFlikFlakTime[0], k.TorpFlikFlakTime[1]));
    }
    d.mPower.Set(1.0f);
    d.mAirBrake.Set(0.0f);
    d.mSpeedMode = 0;
    const PlaneGlobalsRecord::sAutoStrafeAngle& angles = PlaneGlobals::Instance().AutoStrafeAngle;
    if (weave.phase >= weave.length)
    {
        SetTrgAlt(awayAlt, 1.0f);
        if (!high)
        {
            d.mTrgRoll = 0.0f;
            d.mHdgMode = 1;
            return;
        }
        d.mTrgHeading = awayHdg;
        d.mHdgMode = 2;
        if (run.mGunShooter != nullptr)
        {
            run.mGunShooter->mAimCone = angles.Angle_MoveTo;
            run.mGunShooter->setIdealHeadingPitch(awayHdg, d.GetTrgPitch());
        }
        return;
    }
    if (y > 20.0f)
    {
        SetTrgAlt(awayAlt, 1.0f);
        d.mTrgRoll = WeaveRoll(weave, turnSide);
        d.mHdgMode = 1;
    }
    else
    {
        SetTrgAlt(1000.0f, 1.0f);
        d.mTrgHeading = awayHdg;
        d.mHdgMode = 2;
    }
    if (run.mGunShooter != nullptr)
    {
        run.mGunShooter->mAimCone = angles.Angle_GoAway;
        const float climb = run.mPlaneClass != nullptr ? run.mPlaneClass->GentleClimbAngle : 0.0f;
        run.mGunShooter->setIdealHeadingPitch(awayHdg, climb);
    }
}

void Prepare::enter()
{
    releaseCountdown = -1.0f;
    FollowLeader::enter();
    if (MPlaneSquadron* squadron = mRun->mSquadron)
    {
        squadron->psFormation = 2;
        squadron->UpdatePlaneIndices();
    }
    formationSpread = 1.0f;
}

void Prepare::leave()
{
    // A requested release still pending goes now.
    if (releaseCountdown >= 0.0f && mRun->mPlane != nullptr)
    {
        mRun->mPlane->BombTrigger();
        mRun->bombRequests -= 1;
    }
    releaseCountdown = -1.0f;
    FollowLeader::leave();
}

void Prepare::move(float dt)
{
    TorpedoData& run = *mRun;
    MPilotBotDecision& d = *run.mDecision;
    MPlane* plane = run.mPlane;
    FollowLeader::move(dt);
    const Orn::cVector3 t = run.getTargetPos();
    if (releaseCountdown > 0.0f)
    {
        run.currentAvoidFlag = 3;
        if (run.mGunShooter != nullptr)
            run.mGunShooter->mAimCone = 0.0f;
        d.mMaxRoll = 0.3f;
        const Orn::cVector3 p = TorpPos(plane);
        const float bearingErr = std::fabs(AngleSub(BombRunMath::HeadingOf(t.x - p.x, t.z - p.z), plane->GetHeading()));
        const bool expiring = releaseCountdown - dt <= 0.0f;
        const PrepareWindow w = PrepareWindowStep(releaseCountdown, dt, run.Ratio(), bearingErr, plane->m_Bank);
        releaseCountdown = w.countdown;
        if (!expiring)
            run.UpdateRunTime();
        if (w.release)
        {
            plane->BombTrigger();
            run.bombRequests -= 1;
        }
        if (w.stepEnded)
            return;
        d.mTrgPitch = 0.0f;
        d.mPitchMode = 2;
        if (w.wingsLevel)
        {
            d.mTrgRoll = 0.0f;
            d.mHdgMode = 1;
        }
        else
        {
            SetTrgPos(t);
        }
        return;
    }
    MPlane* first = run.mSquadron != nullptr ? run.mSquadron->GetLeader() : nullptr;
    if (first == nullptr)
        return;
    const Orn::cVector3 l = TorpPos(first);
    const float far = TorpSkill(run).TorpReleaseDistFar * run.mSpeedRatio;
    const float ratio = far > 0.0f ? BombRunMath::HorizontalDist(l, t) / far : 10.0f;
    const float b = std::fabs(AngleSub(BombRunMath::HeadingOf(t.x - l.x, t.z - l.z), first->GetHeading()));
    const TorpedoFormation f = FormationSpread(l.y, ratio, b);
    formationSpread = f.scale;
    if (f.active)
    {
        d.mMaxRoll = f.maxBank;
        run.currentAvoidFlag = 3;
        if (run.mGunShooter != nullptr)
            run.mGunShooter->mAimCone = 0.0f;
    }
}

}  // namespace CmdState

TorpedoCmdBase::TorpedoCmdBase(MPlane* plane, SEntity* target)
    : TorpedoData(plane, target),
      moveTo(this, target != nullptr && target->IsA(ET_GAMEENTITY) ? static_cast<SGameEntity*>(target) : nullptr,
             dropAlt + dropAltExtra, dropAlt + dropAltExtra, releaseDistNear),
      follow(this, 100.0f),
      done(this),
      attackRun(this),
      goAway(this),
      aim(this),
      prepare(this)
{
    add("moveto (torpedo)", &moveTo);
    add("follow (torpedo)", &follow);
    add("torpedo/done", &done);
    add("torpedo/goaway", &goAway);
    add("torpedo/aim", &aim);
    add("torpedo/attackrun", &attackRun);
    add("torpedo/prepare", &prepare);
}

TorpedoCmdBase::~TorpedoCmdBase() = default;

State TorpedoCmdBase::StateOf(const AI::State* s) const
{
    const int i = getStateIndex(s);
    return i < 0 ? State::Count : static_cast<State>(i);
}

AI::State* TorpedoCmdBase::StateAt(State s)
{
    AI::State* const table[] = {&moveTo, &follow, &done, &goAway, &aim, &attackRun, &prepare};
    const auto i = static_cast<size_t>(s);
    return i < static_cast<size_t>(State::Count) ? table[i] : nullptr;
}

TorpedoCmd::TorpedoCmd(MPilotBot* bot, MPlane* plane, SEntity* target)
    : MPilotBotCmd(bot, CMD_TORPEDO), TorpedoCmdBase(plane, target)
{
}

TorpedoCmd::~TorpedoCmd() = default;

void TorpedoCmd::RenderDebugInfo()
{
    MPilotBotCmd::RenderDebugInfo();
    const Orn::cColRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    const Orn::cColRGBAf green(0.0f, 1.0f, 0.0f, 1.0f);
    const Orn::cColRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    DebugLines::AddMarker(getTargetPos(), 10.0f, white, white, true);
    if (targetLock.mTarget != nullptr)
    {
        // The surveyed approach sides: green clear, red blocked; the plane's own one longer.
        Orn::cVector3 t = TorpPos(targetLock.mTarget);
        t.y = 20.0f;
        for (int i = 0; i < kSectors; ++i)
        {
            const float a = BombRunMath::WrapHeading(BombRunMath::kPi * 0.5f - static_cast<float>(i) * 0.17453294f);
            const float len = i == planeSector ? 1000.0f : 700.0f;
            const Orn::cVector3 end{t.x + len * std::cos(a), t.y, t.z + len * std::sin(a)};
            const Orn::cColRGBAf& c = sectorClear[i] ? green : red;
            DebugLines::AddLine(t, end, c, c);
        }
    }
    const Orn::cVector3 p = TorpPos(TorpedoData::mPlane);
    const Orn::cVector3 ahead{p.x + 50.0f * std::sin(wantedHdg), p.y, p.z + 50.0f * std::cos(wantedHdg)};
    DebugLines::AddLine(p, ahead, red, red);
}

std::optional<Orn::cVector3> TorpedoCmd::GetTrgPos() const
{
    return getTargetPos();
}

int TorpedoCmd::Doing2() const
{
    return 5;
}

const char* TorpedoCmd::Doing() const
{
    return "torpedo";
}

std::string TorpedoCmd::Desc() const
{
    char extra[96];
    std::snprintf(extra, sizeof(extra), " dr:%f  dir:%d lr:%d-%d", Ratio(), planeSector, stepsUp, stepsDown);
    return MPilotBotCmd::Desc() + getNiceStateName(mFSM.mCurrent) + extra;
}

bool TorpedoCmd::SafeToFinishAttack()
{
    if (!MPilotBotCmd::SafeToFinishAttack())
        return false;
    if (targetLock.mTarget == nullptr || targetLock.mTarget->mDeadMeat)
        return true;
    if (Reloading())
        return false;
    if (InAttackPhase(Current()) && hasTorpedo)
        return false;
    return targetDist >= TorpTable().SafeDist * mSpeedRatio;
}

ChoiceInput TorpedoCmd::Choice() const
{
    MPlane* plane = TorpedoData::mPlane;
    MPlaneSquadron* squadron = TorpedoData::mSquadron;
    ChoiceInput in;
    in.current = Current();
    in.leader = plane != nullptr && plane->IsLeader();
    in.runState = squadron != nullptr ? squadron->attackRun : 0;
    in.reload = Reloading();
    in.hasTarget = targetLock.mTarget != nullptr;
    in.insideRange = insideAttackRange;
    in.attackDist = attackDist;
    in.targetDist = targetDist;
    in.hasTorpedo = hasTorpedo;
    in.abortRun = aim.abortRun;
    in.goAwayDist = goAway.goAwayDist;
    return in;
}

bool TorpedoCmd::HandleNeedBombing()
{
    if (!hasTorpedo)
        return true;
    if (Current() == State::Prepare)
    {
        prepare.releaseCountdown = 4.0f;
        return true;
    }
    // The plane's own run will drop.
    if (insideAttackRange || AttackWanted(Choice()))
        return true;
    return MPilotBotCmd::HandleNeedBombing();
}

bool TorpedoCmd::HandleHit(const cEntityHit&)
{
    timeSinceHit = 0.0f;
    return true;
}

const MCommand* TorpedoCmd::GetUnitCommand() const
{
    return &Command_TorpedoAttack;
}

int TorpedoCmd::CheckUnitCommand() const
{
    return BombRunLink::CheckOrder(TorpedoData::mPlane, &Command_TorpedoAttack, targetLock.mTarget);
}

float TorpedoCmd::GetWingmanLag() const
{
    return BombRunLink::FormationLag(mFSM.mCurrent, follow, prepare);
}

int TorpedoCmd::WantedBayDoorState() const
{
    return WantedBayDoor(Current(), bayDoorState);
}

void TorpedoCmd::Enter()
{
    MPilotBotCmd::Enter();
    MPlane* plane = TorpedoData::mPlane;
    const PlaneGlobalsRecord::sTorpedo& t = TorpTable();
    BombRunLink::LeaderHeights(plane, t.CruisingAlt, std::max(TorpSkill(*this).TorpReleaseAlt, 5.0f), 9999.0f);
    MPlaneSquadron* squadron = plane != nullptr ? plane->GetSquadron() : nullptr;
    if (squadron != nullptr && squadron->GetLeader() == plane)
        dropAlt = squadron->pilotSettings.maxattackalt;
    attackDist = std::max(attackDist, t.AttackDist * mSpeedRatio);
    if (checkTimer > 0.0f)
        checkTimer = -checkTimer;
    surveyX = surveyZ = 999999.0f;
    wantedHdg = 0.0f;
    planeSector = stepsUp = stepsDown = 0;
    TorpedoData::move(0.0f);
    checkDecideAttackRun();
}

void TorpedoCmd::Leave()
{
    BombRunLink::FlushOwed(TorpedoData::mPlane, bombRequests);
    MPilotBotCmd::Leave();
}

void TorpedoCmd::changeTo(State s)
{
    mFSM.changeState(StateAt(s));
}

void TorpedoCmd::moveStateChange()
{
    ChoiceInput in = Choice();
    in.safeToFinish = InAttackPhase(in.current) && in.current != State::Done && SafeToFinishAttack();
    changeTo(ChooseState(in));
}

void TorpedoCmd::Process(float dt)
{
    currentAvoidFlag = 255;
    TorpedoData::move(dt);
    const float alt = dropAlt + dropAltExtra;
    moveTo.setAlts(alt, alt, ReleaseDistance());
    moveStateChange();
    if (mFSM.mCurrent != nullptr)
        mFSM.mCurrent->move(dt);
    mAvoidFlags = currentAvoidFlag;
    BombRunLink::ReleaseOneOwed(TorpedoData::mPlane, bombRequests, HoldsReleases(Current()));
}

namespace
{
MPilotBotCmd* CreateTorpedo(MPilotBot* bot, MNetEntity* target)
{
    return CreateCmd(bot, target);
}
}  // namespace

MPilotBotCmd* CreateCmd(MPilotBot* bot, MNetEntity* target)
{
    MPlane* plane = bot != nullptr ? bot->GetPlane() : nullptr;
    auto* cmd = new TorpedoCmd(bot, plane, target);
    cmd->setCommand(cmd);
    cmd->changeTo(plane != nullptr && plane->IsLeader() ? State::MoveTo : State::Follow);
    return cmd;
}

void RegisterFactory()
{
    MPilotBot::s_CmdFactories.torpedo = &CreateTorpedo;
}

}  // namespace Torpedo
}  // namespace PilotBotCmd
