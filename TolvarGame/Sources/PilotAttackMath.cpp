#include "PilotAttackMath.h"

#include "GameHelpers.h"
#include "PlaneMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PilotAttackMath
{

namespace
{

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kInf = std::numeric_limits<float>::infinity();

float ClampF(float v, float lo, float hi)
{
    return PlaneMath::Clamp(v, lo, hi);
}

} // namespace

float GunLeadTime(float dist, float muzzleSpeed)
{
    if (!(muzzleSpeed > 0.0f) || !std::isfinite(muzzleSpeed) || !std::isfinite(dist))
        return 0.0f;
    return ClampF(dist / muzzleSpeed, 0.0f, kMaxLeadTime);
}

float RocketLeadTime(float flyTime)
{
    if (!(flyTime >= 0.0f) || !std::isfinite(flyTime))
        return 0.0f;
    return std::min(flyTime, kMaxLeadTime);
}

Orn::cVector3 PredictedPoint(const Orn::cVector3& pos, const Orn::cVector3& vel, float t)
{
    return pos + vel * t;
}

float Hypot(float a, float b)
{
    const float sq = a * a + b * b;
    return sq > 1e-10f ? std::sqrt(sq) : 0.0f;
}

float HorzDist(const Orn::cVector3& a, const Orn::cVector3& b)
{
    return Hypot(b.x - a.x, b.z - a.z);
}

float HeadingOf(float dx, float dz)
{
    float h = kPi * 0.5f - std::atan2(dz, dx);
    if (h < 0.0f)
        h += kTwoPi;
    return h >= kTwoPi ? h - kTwoPi : h;
}

float WrapPi(float a)
{
    if (!std::isfinite(a))
        return 0.0f;
    float r = std::fmod(a, kTwoPi);
    if (r <= -kPi)
        r += kTwoPi;
    else if (r > kPi)
        r -= kTwoPi;
    return r;
}

bool RangeHysteresis(bool inside, float dist, float range, float margin, bool hold)
{
    if (inside)
        return hold || dist < range + margin;
    return dist < range;
}

float TanOffNose(float side, float forward)
{
    return side / std::max(forward, 1.0f);
}

float DogfightFacingFactor(float localZ)
{
    return localZ >= 0.0f ? 1.0f : 0.1f;
}

float DogfightRangeFactor(float dist, float shootDist)
{
    const float b = shootDist;
    if (dist >= 0.8f * b)
    {
        const float span = 2.4f * b - 0.96f * b;
        if (span == 0.0f)
            return 1.0f;
        return ClampF(1.0f - 0.75f * (dist - 0.96f * b) / span, 0.25f, 1.0f);
    }
    const float span = 0.64f * b - 100.0f;
    if (span == 0.0f)
        return 0.5f;
    return ClampF(0.5f + 0.5f * (dist - 100.0f) / span, 0.5f, 1.0f);
}

float DogfightAngleFactor(const Orn::cVector3& local)
{
    const float z = std::max(local.z, 1.0f);
    const float t = Hypot(local.x / z, local.y / z);
    return ClampF(1.0f - 0.64f * (t - 0.25f), 0.2f, 1.0f);
}

float DogfightCrowdingFactor(int attackers)
{
    float f = 1.0f;
    for (int i = 0; i < attackers; ++i)
        f *= 0.7f;
    return f;
}

int BestSlot(const float* scores, const bool* usable, int count)
{
    int best = -1;
    for (int i = 0; i < count; ++i)
    {
        if (!usable[i])
            continue;
        if (best < 0 || scores[i] > scores[best])
            best = i;
    }
    return best;
}

float DogfightFollowDistance(float r, float turnAfterChance, float shootDist, float followDist,
                             float speedRatio, float longU)
{
    if (r >= turnAfterChance)
        return shootDist * Draw(longU, 0.3f, 1.1f);
    return followDist * speedRatio * ClampF(0.25f - 0.875f * (turnAfterChance - r), -0.1f, 0.25f);
}

float AimBoredomRate(bool fired, float targetDist, float shootDist, float offNose)
{
    if (fired)
        return -4.0f;
    if (targetDist >= shootDist)
        return 0.0f;
    return ClampF((offNose - 0.25f) * 1.7142859f - 1.0f, -1.0f, 2.0f);
}

float HeadOnThrottle(float targetDist, float breakOffDist, float shootDist)
{
    const float span = shootDist - breakOffDist;
    if (span == 0.0f)
        return 0.3f;
    return ClampF(0.3f + 0.7f * (targetDist - breakOffDist) / span, 0.3f, 1.0f);
}

bool ClimbAcceptable(float ownSpeed, float stallBeginSpeed, float levelFlightSpeed,
                     const Orn::cVector3& ownPos, const Orn::cVector3& enemyPos)
{
    if (!(enemyPos.y > ownPos.y))
        return true;
    const float span = levelFlightSpeed - stallBeginSpeed;
    const float k = span == 0.0f ? 0.0f : ClampF(1.6f * (ownSpeed - stallBeginSpeed) / span, 0.0f, 1.6f);
    const float h = std::max(HorzDist(ownPos, enemyPos), 1.0f);
    return std::atan((enemyPos.y - ownPos.y) / h) < k;
}

bool InFrontOfNose(const Orn::cVector3& local, float maxDist)
{
    if (!(local.z > 10.0f && local.z < maxDist))
        return false;
    return Hypot(local.x / local.z, local.y / local.z) < 1.0f;
}

float RunInAltFactor(float alt, float dist, float mul, float floor)
{
    const float near = std::min(dist, 2000.0f);
    if (!(near > 0.0f))
        return 1.0f;  // over the target: the numerator is at least 50 m
    return ClampF((std::max(1400.0f - alt, 50.0f) / near - 0.1f) * mul + floor, floor, 1.0f);
}

float ApproachAltFactor(float ceiling, float alt, float dist, float attackDist)
{
    const float room = ClampF(0.9f * ceiling - alt, 0.0f, 400.0f);
    const float near = std::min(dist, attackDist);
    if (!(near > 0.0f))
        return room > 0.0f ? 1.0f : 0.3f;
    return ClampF((room / near - 0.1f) * 1.75f + 0.3f, 0.3f, 1.0f);
}

Range ManeuverPitchRange(float ceiling, float alt, float heightAboveGround, float climbAngle,
                         float dropAngle)
{
    Range r;
    r.hi = PlaneMath::ClampBetween((ceiling - alt - 100.0f) * 0.0025f * climbAngle, 0.0f, climbAngle);
    r.lo = PlaneMath::ClampBetween((heightAboveGround - 200.0f) * 0.0025f * -dropAngle, -dropAngle, 0.0f);
    return r;
}

Range ManeuverSteepBankRange(float terrain, float speed, float levelFlightSpeed)
{
    const float ratio = levelFlightSpeed > 0.0f ? speed / levelFlightSpeed : 1.0f;
    const float byGround = ClampF((terrain - 400.0f) * 0.0025f + 0.2f, 0.2f, 1.45f);
    const float bySpeed = ClampF((ratio - 1.0f) * -1.5625f + 1.45f, 0.2f, 1.45f);
    Range r;
    r.lo = std::max(byGround, bySpeed);
    r.hi = ClampF((terrain - 300.0f) * 0.00125f + 1.5f, 1.5f, 2.0f);
    return r;
}

ManeuverTurn ManeuverStep(int subMode, float bankGoal, float headingError, float bank,
                          float pitchError, float steepBank)
{
    constexpr float kSteer = 0.87266463f;    // 50°
    constexpr float kSteep = 2.1816616f;     // 125°
    constexpr float kRolled = 0.43633235f;   // 25°
    constexpr float kOut60 = 1.0471976f;
    constexpr float kOut30 = 0.5235988f;
    ManeuverTurn t;
    t.subMode = subMode;
    t.bankGoal = bankGoal;
    const float absD = std::fabs(headingError);
    if (t.subMode == 0)
    {
        if (absD < kSteer)
        {
            t.steer = ManeuverTurn::kSteer_HEADING;
            return t;
        }
        t.subMode = 1;
        if (absD >= kSteep)
            t.bankGoal = headingError < 0.0f ? -steepBank : steepBank;
        else
            t.bankGoal = headingError <= 0.0f ? -1.3f : 1.3f;
    }
    t.noGunfireAvoid = true;
    if (t.subMode == 1)
    {
        if (std::fabs(AngleSub(bank, t.bankGoal)) >= kRolled)
        {
            t.steer = ManeuverTurn::kSteer_BANK;
            t.bankTarget = t.bankGoal;
            return t;
        }
        t.subMode = 2;
        t.bankGoal = std::fabs(t.bankGoal) >= 2.0f ? -1.0f : 1.0f;
    }
    t.steer = ManeuverTurn::kSteer_PULL;
    if (t.bankGoal < 0.0f)
    {
        t.bankTarget = std::fabs(bank) >= kPi * 0.5f ? kPi : 0.0f;
        if (absD < kOut60 && std::fabs(pitchError) < kOut30)
            t.subMode = 0;
    }
    else
    {
        t.bankTarget = bank <= 0.0f ? -1.5f : 1.5f;
        if (absD < kOut30)
            t.subMode = 0;
    }
    return t;
}

void AvoidSpeedByPitch(float pitch, float& throttle, float& brake)
{
    const float v = (pitch + 0.2617994f) * 3.8197186f + 1.0f;
    throttle = ClampF(v, 0.0f, 1.0f);
    brake = ClampF(-v, 0.0f, 1.0f);
}

float AvoidRollChance(float pitch, float heightAboveGround)
{
    return ClampF((pitch + 0.69813174f) * 1.1459155f, 0.0f, 1.0f) *
           ClampF(0.2f + 0.004f * (heightAboveGround - 100.0f), 0.2f, 1.0f);
}

float AvoidTurnChance(float bank, float heightAboveGround)
{
    const float b = std::fabs(WrapPi(bank));
    return ClampF(1.0f - (std::fabs(kPi * 0.5f - b) - 0.69813174f) * 1.1459155f, 0.4f, 1.0f) *
           ClampF(0.005f * (heightAboveGround - 100.0f), 0.0f, 1.0f);
}

void AvoidTurnSticks(float tanX, float tanY, float& pitchStick, float& rollStick)
{
    float roll;
    if (tanY >= 0.3f)
    {
        pitchStick = -1.0f;
        roll = 2.0f * tanX / tanY;
    }
    else
    {
        pitchStick = 1.0f;
        if (tanY >= 0.0f)
            roll = (tanX / std::max(tanY, 0.001f) - 0.01f) * -100.0f - 1.0f;
        else
            roll = (tanX / tanY - 0.8f) * 1.25f + 1.0f;
    }
    rollStick = ClampF(roll, -1.0f, 1.0f);
}

float AvoidTurnClearPull(float pullFactor, float bank)
{
    const float v = (pullFactor - 0.1f) * (std::fabs(bank) - 0.34906587f) * 1.9098593f + 0.1f;
    return PlaneMath::ClampBetween(v, 0.1f, pullFactor);
}

float AheadRatio(const Orn::cVector3& local)
{
    const float m = std::max(std::fabs(local.x), std::fabs(local.y));
    if (m > 0.0f)
        return local.z / m;
    return local.z > 0.0f ? kInf : (local.z < 0.0f ? -kInf : 0.0f);
}

float RunDist(float goAwayDrawn, float attackDist, float speedRatio)
{
    return std::min(goAwayDrawn, 0.8f * attackDist) * speedRatio;
}

float AttackAngleBase(float maxAttackAlt, float runDist, float skillAngle)
{
    return std::min(std::atan2(maxAttackAlt, runDist), skillAngle);
}

int StrikeFireDistIndex(bool isShip, bool isCarrierOrBattleship, bool isCruiserOrCargo)
{
    if (isShip && isCarrierOrBattleship)
        return 0;
    if (isShip && isCruiserOrCargo)
        return 1;
    return 2;
}

float GlideDrop(float height, float slopeHeight)
{
    if (height > slopeHeight)
        return height;
    return height - std::min(1.5f * height, (slopeHeight - height) * 0.5f);
}

float SpacingCorrection(float pushX, float closeY, float closeZ, float gain)
{
    const float c = -pushX * closeY * closeZ;
    if (std::fabs(pushX) > 0.05f && std::fabs(c) > 0.1f)
        return c * gain;
    return 0.0f;
}

AimGeometry AimAt(const Orn::cVector3& local)
{
    AimGeometry g;
    g.reach = std::max(0.75f * PlaneMath::Length(local), local.z);
    const float side = Hypot(local.x, local.y);
    g.offAxis = g.reach > 0.0f ? side / g.reach : kInf;
    return g;
}

bool RocketRelease(float releaseTimer, const AimGeometry& g, float fireDist, bool hasRocket,
                   bool tooClose, float fireAngle)
{
    return releaseTimer < 0.0f && g.reach < fireDist && hasRocket && !tooClose && g.offAxis < fireAngle;
}

Range BreakAwayBankUnits(float s)
{
    const float c = ClampF(s, -1.0f, 1.0f);
    return Range{c - 1.0f, c + 1.0f};
}

Range BreakAwayClimbRange(float pitchToAlt, float climbLimit)
{
    return Range{std::min(pitchToAlt, 0.0f), std::min(pitchToAlt + 0.17453294f, climbLimit)};
}

bool RocketBreakAwayDone(float targetDist, float runDist, bool reloading, bool hasRocket)
{
    if (reloading)
        return hasRocket && targetDist > 0.4f * runDist;
    return targetDist > runDist;
}

float StrafeReach(float kindFactor, float attackDist, float maxSpd, float heightAbove,
                  float attackAngleTan)
{
    // A flat attack line has no run-in height to convert: the reach is the distance alone.
    const float line = attackAngleTan > 1e-6f ? heightAbove / attackAngleTan : 0.0f;
    return std::max(kindFactor * attackDist, 2.0f * maxSpd + line);
}

StrafeAimCheck StrafeAim(const Orn::cVector3& local, float tooCloseDist, float bulletSpeed,
                         float maxTurnRadius)
{
    StrafeAimCheck c;
    c.reach = std::max(0.75f * PlaneMath::Length(local), local.z);
    c.tooClose = c.reach < tooCloseDist;
    c.breakOff = local.z < 0.0f || c.reach < 0.85f * tooCloseDist;
    if (c.breakOff)
        return c;
    c.leadTime = GunLeadTime(c.reach, bulletSpeed);
    if (c.reach < maxTurnRadius)
        c.breakOff = !(c.reach > 0.0f) || Hypot(local.x / c.reach, local.y / c.reach) > 0.75f;
    return c;
}

float TimeToTarget(float dist, float speed)
{
    return dist / std::max(speed, 10.0f);
}

float KamikazeLift(float timeToTarget)
{
    return ClampF((timeToTarget - 8.0f) * 6.6666667f + 40.0f, 0.0f, 40.0f);
}

Orn::cVector3 KamikazeTargetPoint(const Orn::cVector3& lockPoint, float timeToTarget)
{
    Orn::cVector3 p = lockPoint;
    p.y = std::max(p.y, 1.0f) + KamikazeLift(timeToTarget);
    return p;
}

float KamikazeProjTime(float timeToTarget)
{
    return ClampF(timeToTarget, 2.0f, 5.0f);
}

float KamikazeTurnRadius(bool rocketLike, float headingError, float maxSpd)
{
    return ((rocketLike ? 1.2f : 0.8f) * headingError + 3.0f) * maxSpd;
}

bool KamikazeStartTurnAway(bool rocketLike, float turnRadius, float dist, float heightAbove)
{
    const float e = (heightAbove - 100.0f) * (rocketLike ? 1.5f : 1.0f);
    if (!(std::min(turnRadius, e) > dist))
        return false;
    return !rocketLike || 0.2f * dist <= heightAbove;
}

float KamikazeTurnAwayPitch(float heightAbove, float attackAltitude, float attackDist)
{
    return ClampF(std::atan2(attackAltitude - heightAbove, attackDist), -0.5235988f, 0.34906587f);
}

float KamikazeGlidePitch(float dist, float heightAbove, float attackAltitude, float attackDist,
                         float turboRange)
{
    const float los = std::atan2(-heightAbove, dist);
    if (!(dist > 10.0f + turboRange))
        return los;
    // Divisors of at least a metre: a zero range from the data only flattens the glide line.
    const float lineRatio = dist / std::max(attackDist, 1.0f);
    const float turboRatio = dist / std::max(turboRange, 1.0f);
    const float a = heightAbove - lineRatio * attackAltitude;
    const float aim = a * (a >= 0.0f ? -0.6f : -0.8f);
    const float f = std::atan2(aim - heightAbove, dist);
    const float lower = los - ClampF((turboRatio - 1.0f) * 0.34906587f, 0.0f, 0.34906587f);
    const float upper = los + ClampF((turboRatio - 0.8f) * 0.37399915f, 0.0f, 0.2617994f);
    return f < lower ? lower : std::min(upper, f);
}

float KamikazeSpeedClimbLimit(float speed, float levelFlightSpeed)
{
    const float ratio = levelFlightSpeed > 0.0f ? speed / levelFlightSpeed : 1.0f;
    return ClampF((ratio - 0.5f) * 0.87266463f - 0.43633235f, -0.43633235f, 0.08726647f);
}

int KamikazeAvoidFlags(float dist, float attackDist, bool rocketLike)
{
    if (dist < attackDist)
        return 1;
    return dist < (rocketLike ? 3000.0f : 2000.0f) ? 3 : 255;
}

float KamikazeLockCone(float dist, bool hasPilotGun)
{
    const float tau = hasPilotGun ? 0.035f : 0.025f;
    if (dist < 200.0f)
        return 5.0f * tau;
    if (dist < 1000.0f)
        return tau * 1000.0f / dist;
    return tau;
}

float KamikazeTerminalBank(float timeToTarget, bool hasPilotGun, bool positive)
{
    const float c = hasPilotGun ? 5.0f : 12.0f;
    return std::max(c - timeToTarget, 1.0f) * (positive ? 1.0f : -1.0f) * 0.06f;
}

void KamikazeAimSticks(const Orn::cVector3& local, float precisionMul, bool terminal, float& yaw,
                       float& pitch, float& nx, float& ny)
{
    const float z = std::max(local.z, 30.0f);
    nx = local.x / z;
    ny = local.y / z;
    const float k1 = terminal ? 36.0f : 20.0f;
    const float k2 = terminal ? 24.0f : 15.0f;
    yaw = ClampF(nx * precisionMul * k1, -1.0f, 1.0f);
    pitch = ClampF(ny * precisionMul * k2, -1.0f, 1.0f);
}

bool ReleaseAttitudeOk(float roll, float pitch)
{
    constexpr float kLimit = 0.2617994f;  // 15°
    return std::fabs(roll) < kLimit && std::fabs(pitch) < kLimit;
}

} // namespace PilotAttackMath
