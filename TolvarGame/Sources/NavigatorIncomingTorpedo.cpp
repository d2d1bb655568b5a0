#include "NavigatorIncomingTorpedo.h"

#include "AvoidZoneMath.h"
#include "GameHelpers.h"
#include "MShipClass.h"
#include "MShipGameUnit.h"
#include "MTorpedo.h"
#include "MTorpedoClass.h"
#include "ShipGlobals.h"
#include "mship.h"

#include "System/OrnRandom.h"

#include <algorithm>
#include <cmath>

using Orn::cVector2;

namespace NavigatorBot
{

namespace
{

constexpr float kEightDegrees = 0.13962635f;
constexpr float k172Degrees = 3.0019665f;
// Throttle ratios of 1 and up, and below -0.5, as limiter buckets.
constexpr int kFullAheadFrom = 48;
constexpr int kAsternBelow = 24;

float TorpedoLife()
{
    return 1.0f + ShipGlobals::Instance().TorpedoAvoidanceCollectTimer[1];
}

float DrawIn(const float range[2])
{
    return Orn::ThreadRandom::GetInRange(1, range[0], range[1]);
}

} // namespace

Controller::IncomingTorpedo::IncomingTorpedo(float hw, float len, float predict, MNetEntity* t, float observe,
                                             float error)
    : halfWidth(hw)
    , halfLength(len * 0.5f)
    , length(len)
    , predictDist(predict)
    , observeTime(observe)
    , lifeTime(TorpedoLife())
    , speedError(error)
    , torpedo(t)
{
    UpdatePosition();
}

MTorpedo* Controller::IncomingTorpedo::Torpedo() const
{
    return static_cast<MTorpedo*>(torpedo.Get());
}

bool Controller::IncomingTorpedo::UpdatePosition()
{
    if (done)
        return false;
    const MTorpedo* t = Torpedo();
    if (t == nullptr)
    {
        done = true;
        return false;
    }
    const Orn::cVector3 p = t->ValidateWorld().GetRow(3);
    const Orn::cVector3 v = t->GetVelocity();
    pos = cVector2(p.x, p.z);
    const cVector2 flat(v.x, v.z);
    speed = AvoidMath::Length(flat);
    dir = AvoidMath::Unit(flat);
    heading = speed > 0.0f ? AvoidMath::Heading(flat) : 0.0f;
    speed += speedError;
    return true;
}

void Controller::AddTorpedo(MTorpedo* t)
{
    if (t == nullptr || ship == nullptr || torpedoCount >= kMaxTorpedos)
        return;
    for (int i = 0; i < torpedoCount; ++i)
        if (torpedos[i]->torpedo.Get() == t)
        {
            torpedos[i]->lifeTime = TorpedoLife();
            return;
        }
    const TorpedoSkill& k = torpedoSkill;
    float tp = DrawIn(k.predict);
    if (length > k.predictReferenceLength && k.predictReferenceLength > 0.0f)
        tp *= length / k.predictReferenceLength;
    float to = DrawIn(k.observation);
    const MNetEntity* launcher = t->m_LaunchLink.Get();
    if (launcher != nullptr && launcher->IsA(ET_SUBMARINE))
        to += k.observationSubAddon;
    const float se = DrawIn(k.spdErr);
    if (t->mParty == ship->mParty)
    {
        // The own side's torpedoes are known at once and watched from far off.
        tp = std::max(tp, 25.0f);
        to = 0.0f;
    }
    const MTorpedoClass* type = t->TorpedoClass();
    const float travel = type != nullptr ? type->m_WaterTravelSpeed : 0.0f;
    torpedos[torpedoCount++] = new IncomingTorpedo(5.0f, 12.0f, (se + travel) * tp, t, to, se);
}

void Controller::CollectNearbyTorpedos(float dt)
{
    evasionVector = cVector2(0.0f, 0.0f);
    if (holdTimer >= 0.0f)
        holdTimer -= dt;
    if (ship == nullptr)
        return;
    const MShipClass* type = ship->GetShipClass();
    const MShipGameUnit* unit = ship->GetShipGameUnit();
    const float W = width;
    const float v = ShipSpeed();
    const float vmax = maxSpeed;
    const float A = type != nullptr ? type->MaxAccel : 0.0f;
    const float shipLength = type != nullptr ? type->m_Length : length;
    const bool deaf = ship->IsA(ET_TORPEDOBOAT) || ship->ValidateWorld().GetRow(3).y < -15.0f || !torpedoAvoidance ||
                      (unit != nullptr && !unit->mTorpedoAvoidance);
    const float margin0 = ship->GetTurnRadius(0.75f);
    int windowed = 0, frontFarther = 0, rearFarther = 0;
    for (int i = 0; i < torpedoCount;)
    {
        IncomingTorpedo& e = *torpedos[i];
        e.lifeTime -= dt;
        if (e.lifeTime < 0.0f || e.done || e.torpedo.Get() == nullptr)
        {
            delete torpedos[i];
            torpedos[i] = torpedos[--torpedoCount];
            torpedos[torpedoCount] = nullptr;
            continue;
        }
        ++i;
        const MTorpedo* t = e.Torpedo();
        if (t->m_TimeUnderWater < e.observeTime || deaf)
            continue;
        e.UpdatePosition();
        if (!(e.speed > 0.0f) || e.dir.LengthSq() == 0.0f)
            continue;
        const float theta = AngleSub(heading, e.heading);
        const float at = std::fabs(theta);
        const cVector2 d = e.pos - pos;
        const float lat = e.dir.x * d.y - e.dir.y * d.x;
        // The arc cosine of the angle itself, as the steering tables were tuned with it.
        const float a = theta > 1.0f ? 0.0f : theta < -1.0f ? 3.14159265f : std::acos(theta);
        const float margin = (1.0f - a) * margin0;
        bool flag = false;
        if (at <= kEightDegrees || at >= k172Degrees)
        {
            if (!(std::fabs(lat) < W + 40.0f))
                continue;
        }
        else
        {
            const float side = d.Dot(leftDir);
            if ((side > 0.0f && theta > 0.0f) || (side < 0.0f && theta < 0.0f))
            {
                e.done = true;
                continue;
            }
            const float s = std::sin(theta);
            const float run = std::max((std::fabs(side) - W * 2.0f / 3.0f) / std::fabs(s) - e.halfLength, 0.0f);
            if (run >= e.predictDist)
                continue;
            const float tt = std::max(run / e.speed, 1.0f);
            const float cross = d.Dot(forwardDir) + std::cos(theta) * std::fabs(side / s);
            const float span = 0.6f * shipLength + std::fabs(e.halfWidth / s) + 10.0f;
            float uF = (cross + span) / tt;
            if (uF > 0.0f && v < uF)
            {
                // Accelerating at A from v: the speed at which the ship clears the crossing ahead.
                const float D = cross + span;
                const float b = -2.0f * (tt * A + v);
                const float disc = b * b - 4.0f * (v * v + 2.0f * A * D);
                if (disc >= 0.0f)
                {
                    const float lowA = (-b - std::sqrt(disc)) * 0.5f;
                    uF = lowA <= uF ? (std::sqrt(disc) - b) * 0.5f : lowA;
                }
            }
            uF /= vmax;
            float uR = (cross - span) / tt;
            if (uR < 0.0f && uR < v)
            {
                const float D = cross - span;
                const float b = -2.0f * (tt * A - v);
                const float disc = b * b - 4.0f * (v * v - 2.0f * A * D);
                if (disc >= 0.0f)
                {
                    const float highB = (b + std::sqrt(disc)) * 0.5f;
                    uR = uR <= highB ? (b - std::sqrt(disc)) * 0.5f : highB;
                }
            }
            uR /= vmax;
            if (uF <= -2.0f || uR >= 2.0f)
                continue;
            const int iF = ControlLimiter::Bucket(uF), iR = ControlLimiter::Bucket(uR);
            if (uF <= 1.0f)
            {
                ++windowed;
                if (uR >= -0.5f)
                {
                    if (iR <= iF)
                        limiter.BlockRange(iR, iF, 1);
                    continue;
                }
                limiter.BlockRange(0, iF, 1);
                if (!(uF > 0.85f))
                    continue;
                flag = true;
            }
            else if (uR >= -0.5f)
            {
                ++windowed;
                limiter.BlockRange(iR, ControlLimiter::kBuckets - 1, 1);
                continue;
            }
            else if (uF - 1.0f >= -2.0f * (uR + 0.5f))
            {
                ++frontFarther;
                flag = true;
            }
            else
                ++rearFarther;
        }
        // The turn decision: away from the torpedo's line, or along or against its course.
        const float thr = flag ? -30.0f - (W + 20.0f) : 0.0f;
        const float edge = W + 50.0f;
        const cVector2 left(-e.dir.y, e.dir.x);
        const cVector2 right(e.dir.y, -e.dir.x);
        if (at < kEightDegrees || at > k172Degrees)
            evasionVector += lat >= 0.0f ? right : left;
        else
        {
            const float q = theta < 0.0f ? margin - lat : lat + margin;
            const bool along = q < thr || q >= edge;
            if (!along)
                evasionVector += left;
            else
                evasionVector += at <= 1.5707964f ? e.dir * 2.0f : e.dir * -2.0f;
        }
    }
    if (frontFarther == 0 && rearFarther == 0)
        return;
    // No throttle between astern and full ahead clears every torpedo: commit to one end.
    const float r = v / vmax;
    bool ahead;
    if (windowed == 0)
        ahead = static_cast<float>(rearFarther - frontFarther) * 0.25f <= r;
    else
    {
        float choice = r;
        limiter.Limit(choice, -1.0f, 1.0f);
        ahead = !(choice < 0.0f);
    }
    if (ahead)
        limiter.BlockRange(0, kFullAheadFrom - 1, 10);
    else
        limiter.BlockRange(kAsternBelow, ControlLimiter::kBuckets - 1, 10);
}

} // namespace NavigatorBot
