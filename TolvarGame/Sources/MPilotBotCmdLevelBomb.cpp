#include "MPilotBotCmdLevelBomb.h"

#include "BombRunMath.h"
#include "GameHelpers.h"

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

}  // namespace LevelBomb
}  // namespace PilotBotCmd
