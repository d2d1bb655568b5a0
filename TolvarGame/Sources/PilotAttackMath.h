#pragma once

// The geometry, aiming and tuning laws of the computer pilots' gun, rocket and suicide attacks,
// as pure functions on plain values so that every rule can be checked by hand. The commands
// draw their random numbers themselves and hand in the draw: a parameter named u is a fraction
// in [0, 1) from stream 1 of the thread's generator, turned into a range by Draw exactly as the
// generator's own GetInRange does. Every divisor is guarded: finite input never gives NaN.
//
// Local vectors are in the own plane's frame: x to the side, y up, z forward. Headings are
// compass headings in radians (0 along +z, pi/2 along +x).

#include "Math/cVector3.h"

namespace PilotAttackMath
{

// A lock never leads its target by more than this.
constexpr float kMaxLeadTime = 30.0f;

struct Range
{
    float lo = 0.0f;
    float hi = 0.0f;
};

// u in [0, 1) mapped onto [lo, hi) in the generator's own arithmetic.
inline float Draw(float u, float lo, float hi)
{
    return u * (hi - lo) + lo;
}
inline float Draw(float u, const Range& r)
{
    return Draw(u, r.lo, r.hi);
}

// --- Aiming ahead -----------------------------------------------------------------------------

// The projectile's flight time over dist at the muzzle speed, 0..30 s; 0 without a usable
// muzzle speed (no aiming ahead).
float GunLeadTime(float dist, float muzzleSpeed);
// A rocket's fly time as a lock's projection time: at most 30 s; 0 when negative or not finite.
float RocketLeadTime(float flyTime);
// Where a target at constant velocity stands after t seconds.
Orn::cVector3 PredictedPoint(const Orn::cVector3& pos, const Orn::cVector3& vel, float t);

// sqrt(a² + b²), 0 when the squared sum is at most 1e-10.
float Hypot(float a, float b);
// Horizontal distance from a to b, 0 when its square is at most 1e-10.
float HorzDist(const Orn::cVector3& a, const Orn::cVector3& b);
// The compass heading of a horizontal offset, in [0, 2 pi).
float HeadingOf(float dx, float dz);
// Brought into (-pi, pi] through the remainder by 2 pi.
float WrapPi(float a);

// Inside once dist < range; left only at range + margin; hold keeps an inside plane inside.
bool RangeHysteresis(bool inside, float dist, float range, float margin, bool hold = false);

// --- Dogfight ---------------------------------------------------------------------------------

// x / max(z, 1) and y / max(z, 1): how far off the nose a local point lies.
float TanOffNose(float side, float forward);
// The candidate score's factors. shootDist is the gun range "AimShootDistance".
float DogfightFacingFactor(float localZ);
float DogfightRangeFactor(float dist, float shootDist);
float DogfightAngleFactor(const Orn::cVector3& local);
float DogfightCrowdingFactor(int attackers);
// The slot with the highest score among the usable ones; an equal later score keeps the
// earlier slot. -1 when none is usable.
int BestSlot(const float* scores, const bool* usable, int count);

// The follow distance after an evasion or a bored aim: r is the draw in [0, 1) (already doubled
// when the target attacks us), longU the draw for the long follow distance.
float DogfightFollowDistance(float r, float turnAfterChance, float shootDist, float followDist,
                             float speedRatio, float longU);
// The boredom rate of the aim state; offNose is sqrt(tanX² + tanY²).
float AimBoredomRate(bool fired, float targetDist, float shootDist, float offNose);
// Throttle while closing head-on: 0.3 at the break-off distance, 1 at gun range.
float HeadOnThrottle(float targetDist, float breakOffDist, float shootDist);
// Whether an enemy plane above may be taken: its climb angle stays below what our speed affords.
bool ClimbAcceptable(float ownSpeed, float stallBeginSpeed, float levelFlightSpeed,
                     const Orn::cVector3& ownPos, const Orn::cVector3& enemyPos);
// Whether a point sits in front of a plane's guns: local z in (10, maxDist) and within 45° of the axis.
bool InFrontOfNose(const Orn::cVector3& local, float maxDist);

// The altitude factor of an attack run flown toward a target dist away at our altitude:
// clamp((max(1400 - alt, 50) / min(dist, 2000) - 0.1) * mul + floor, floor, 1); 1 over the target.
float RunInAltFactor(float alt, float dist, float mul, float floor);
// The altitude factor of a rocket or strafing approach: the room below 90 % of the ceiling
// (0..400 m) over the distance (at most attackDist).
float ApproachAltFactor(float ceiling, float alt, float dist, float attackDist);

// --- Dogfight manoeuvres ----------------------------------------------------------------------

// The pitch range of a new manoeuvre: climb allowance under the ceiling, dive allowance above the
// ground.
Range ManeuverPitchRange(float ceiling, float alt, float heightAboveGround, float climbAngle,
                         float dropAngle);
// The magnitude range of a steep bank goal; terrain is the ground's height under the plane.
Range ManeuverSteepBankRange(float terrain, float speed, float levelFlightSpeed);

// One pass of the roll-then-pull turn of the manoeuvre state.
struct ManeuverTurn
{
    enum eSteer
    {
        kSteer_HEADING,  // heading target and pitch target
        kSteer_BANK,     // bank target (bankTarget) and pitch target
        kSteer_PULL,     // full pull with the bank target
    };
    int subMode = 0;
    float bankGoal = 0.0f;
    eSteer steer = kSteer_HEADING;
    float bankTarget = 0.0f;
    bool noGunfireAvoid = false;
};
// Given the sub-mode and bank goal at the start of the pass, the heading error d (own minus
// wanted), our bank, the pitch error (own minus wanted) and a drawn steep-bank magnitude (used
// only when a steep turn starts).
ManeuverTurn ManeuverStep(int subMode, float bankGoal, float headingError, float bank,
                          float pitchError, float steepBank);

// Throttle and air brake of an evasion, by the plane's pitch: full throttle down to a 15° dive,
// neither at 30°, full brake from 45°.
void AvoidSpeedByPitch(float pitch, float& throttle, float& brake);
float AvoidRollChance(float pitch, float heightAboveGround);
float AvoidTurnChance(float bank, float heightAboveGround);
// The hard turn's sticks while the oncoming plane has not passed.
void AvoidTurnSticks(float tanX, float tanY, float& pitchStick, float& rollStick);
// The hard turn's pull once clear, between 0.1 and pullFactor.
float AvoidTurnClearPull(float pullFactor, float bank);
// z / max(|x|, |y|) of a local point: how squarely ahead it lies (signed infinity on the axis).
float AheadRatio(const Orn::cVector3& local);

// --- Rockets and strafing ---------------------------------------------------------------------

// The break-away distance: min(drawn go-away distance, 0.8 × attackDist) × speed ratio.
float RunDist(float goAwayDrawn, float attackDist, float speedRatio);
// The attack angle before its random factor: the lower of the elevation of maxAttackAlt seen
// from runDist away and the skill's angle.
float AttackAngleBase(float maxAttackAlt, float runDist, float skillAngle);
// Index into "StrikeFireDist": 0 carriers and battleships, 1 cruisers and cargo ships, 2 others.
int StrikeFireDistIndex(bool isShip, bool isCarrierOrBattleship, bool isCruiserOrCargo);
// The height to lose on the glide: all of it above the slope, less (or a climb back) below it.
float GlideDrop(float height, float slopeHeight);
// A heading correction away from squadron mates: c = -pushX × closeY × closeZ, kept only when
// both the push and c are felt.
float SpacingCorrection(float pushX, float closeY, float closeZ, float gain);

// Aiming geometry at a local point: reach R = max(0.75 |l|, l.z) and off-axis ratio q = |(x, y)| / R.
struct AimGeometry
{
    float reach = 0.0f;
    float offAxis = 0.0f;  // infinite for a zero reach: nothing leaves
};
AimGeometry AimAt(const Orn::cVector3& local);

// Whether a rocket may leave now.
bool RocketRelease(float releaseTimer, const AimGeometry& g, float fireDist, bool hasRocket,
                   bool tooClose, float fireAngle);

// The break-away's bank goal range in units of 20° (negated on use): centred on the heading
// error s (in units of 30°) clamped to ±1.
Range BreakAwayBankUnits(float s);
constexpr float kBreakAwayBankUnit = -0.34906587f;
// The break-away's climb range: from min(p0, 0) to min(p0 + 10°, climbLimit).
Range BreakAwayClimbRange(float pitchToAlt, float climbLimit);
// Whether a rocket break-away is far enough for a new run.
bool RocketBreakAwayDone(float targetDist, float runDist, bool reloading, bool hasRocket);

// The strafing reach: max(f × attackDist, 2 × maxSpd + heightAbove / tan(attack angle)).
float StrafeReach(float kindFactor, float attackDist, float maxSpd, float heightAbove,
                  float attackAngleTan);

struct StrafeAimCheck
{
    float reach = 0.0f;
    bool tooClose = false;
    bool breakOff = false;
    float leadTime = -1.0f;  // the lock's projection time; below 0 when it is left alone
};
StrafeAimCheck StrafeAim(const Orn::cVector3& local, float tooCloseDist, float bulletSpeed,
                         float maxTurnRadius);

// --- Suicide dives ----------------------------------------------------------------------------

float TimeToTarget(float dist, float speed);
// The aim point's lift: 40 m from 8 s out, sinking to 0 at 2 s.
float KamikazeLift(float timeToTarget);
// The lock's point raised to at least 1 m, plus the lift.
Orn::cVector3 KamikazeTargetPoint(const Orn::cVector3& lockPoint, float timeToTarget);
float KamikazeProjTime(float timeToTarget);
float KamikazeTurnRadius(bool rocketLike, float headingError, float maxSpd);
// Whether the plane is too close to turn onto a target steeply below it.
bool KamikazeStartTurnAway(bool rocketLike, float turnRadius, float dist, float heightAbove);
float KamikazeTurnAwayPitch(float heightAbove, float attackAltitude, float attackDist);
// The pitch of the glide toward the target; losPitch = atan2(-heightAbove, dist).
float KamikazeGlidePitch(float dist, float heightAbove, float attackAltitude, float attackDist,
                         float turboRange);
// The climb a rocket-like plane's speed affords.
float KamikazeSpeedClimbLimit(float speed, float levelFlightSpeed);
int KamikazeAvoidFlags(float dist, float attackDist, bool rocketLike);
// The terminal lock's cone half-width by three-dimensional distance.
float KamikazeLockCone(float dist, bool hasPilotGun);
float KamikazeTerminalBank(float timeToTarget, bool hasPilotGun, bool positive);
void KamikazeAimSticks(const Orn::cVector3& local, float precisionMul, bool terminal, float& yaw,
                       float& pitch, float& nx, float& ny);

// A forced release of a carried weapon waits while the plane rolls or pitches 15° or more.
bool ReleaseAttitudeOk(float roll, float pitch);

} // namespace PilotAttackMath
