#include "MPilotBotCmdDepthCharge.h"

#include "BombRunMath.h"
#include "GameHelpers.h"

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

}  // namespace DepthCharge
}  // namespace PilotBotCmd
