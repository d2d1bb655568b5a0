#pragma once

// The arithmetic of the computer pilots' flight commands, kept free of planes, squadrons and
// bots so that each law can be checked by hand: the cruise-speed blend, the approach climb
// factor, the wingman lag, the follow-point planner and the in-slot control law.
//
// Headings are compass headings (0 along +z, pi/2 along +x); horizontal vectors are (x, z)
// held in cVector2's (x, y). Every divisor that comes from data is guarded here: a zero or
// non-finite one takes the documented fallback, so no NaN reaches a decision.

#include "Math/cVector2.h"
#include "Math/cVector3.h"

#include <cstdint>

namespace PilotFlightMath
{
// Blend of the level-flight and the wanted speed: the larger of the distance ramp
// (0 up to lo, 0.5 from hi on) and the squadron's lag weights the wanted speed.
float MoveSpeed(float wantedSpeed, float levelSpeed, float dist, float lo, float hi, float lag);

// The climb factor of an approach: 0.35 to 1.6, steeper for a low plane near its goal.
float ApproachClimbFactor(float planeAltitude, float dist);

// Lag of a wingman from 0 (the leader should wait) to 1 (fly on). bearingOff is the angle
// between the slot-to-plane bearing and the leader heading (0 ahead, pi behind); dist the
// horizontal distance to the slot.
float WingmanLag(bool inPosition, float bearingOff, float dist, float dontWaitForHdgDiff, float waitForHdgDiff,
                 float goodPositionDist, float nearbyDist);

// The planner's look-ahead time, interpolated between the two distances and clamped.
float LookAheadTime(float d0, const float times[2], const float dists[2]);

// The manoeuvre plan bits.
constexpr uint32_t MT_WAIT = 1;
constexpr uint32_t MT_LEFT = 2;
constexpr uint32_t MT_RIGHT = 4;
constexpr uint32_t MT_CIRCLE = 8;

struct PlanInput
{
    float lat = 0.0f;  // side offset from the slot line, positive to the right
    float lon = 0.0f;  // offset along the line, positive ahead of the slot
    float phi = 0.0f;  // plane heading minus the reference heading, (-pi, pi]
    float u = 0.0f;    // leader's horizontal speed
    float Q = 0.0f;    // seconds per radian of turn
};

struct Plan
{
    uint32_t bits = MT_WAIT;
    float c = 0.0f;  // how far the leader flies while the manoeuvre lasts
};

// The quadrant 1 to 4 of the plane's situation toward the slot line.
int PlanQuadrant(bool left, float phi);
// Plans the join; a turn rate that gives no finite positive radius plans MT_WAIT.
Plan PlanJoin(const PlanInput& in, float travelSpeed);

// The geometry of a plan, everything in world space.
struct PlanGeometryInput
{
    Orn::cVector3 slot;
    Orn::cVector3 plane;
    Orn::cVector3 dir;          // reference direction, unit (or zero)
    Orn::cVector2 planeForward;  // plane's horizontal forward, (x, z)
    float h = 0.0f;             // reference heading
    bool left = false;
    float R = 0.0f;
    float fpd = 0.0f;
};

struct PlanGeometry
{
    Orn::cVector3 followPoint;
    Orn::cVector3 turnPoint;
    Orn::cVector3 circleCentre;
    float circleRadius = -1.0f;
};

PlanGeometry PlanPoints(const PlanGeometryInput& in, const Plan& plan);

// The reference direction along heading h climbing like the leader's forward axis.
Orn::cVector3 ReferenceDirection(const Orn::cVector3& leaderForward, float h);

// Low and high altitude bounds of slot and follow point around the leader.
void AltitudeBounds(float leaderAltitude, float leaderFollowAlt, float altCap, float ceiling, float& low,
                    float& high);
float ClampAltitude(float y, float low, float high);

// The in-slot follow point: the point of the slot line FPD ahead of the plane along its own
// axis. zs is the slot's forward coordinate in the plane frame, kf the leader's forward axis'
// forward component there; a kf that no longer points ahead falls back to FPD along the line.
Orn::cVector3 InSlotFollowPoint(const Orn::cVector3& slot, const Orn::cVector3& leaderForward, float zs, float kf,
                                float fpd);

// The throttle shaping function: flat near 0, the identity from 10 on.
float ThrottleShape(float x);

// Bank weight w and pitch-correction gain k from the leader's absolute roll.
void BankWeights(float leaderRoll, float& w, float& k);

// The speed floor: 1 at or below level - 20 km/h, -1 at or above level + 30 km/h.
float SpeedFloor(float planeSpeed, float levelSpeed);

// Catch-up speed of an approaching wingman.
float ApproachSpeed(float leaderSpeed, float maxSpeed, float turboFactor, float slotDist, float goodPositionDist,
                    float theta, float maxDirAngle, float minDirAngle, float levelSpeed);

struct SlotLawInput
{
    // Leader minus plane.
    float dPitch = 0.0f;
    float dRoll = 0.0f;
    float dHeading = 0.0f;
    float dHeadingSpeed = 0.0f;
    float leaderRoll = 0.0f;
    float leaderRollRate = 0.0f;
    float leaderPitchRate = 0.0f;
    float planePitchRate = 0.0f;
    float dYawRate = 0.0f;
    float dRollRate = 0.0f;
    Orn::cVector3 slotLocal;     // slot in the plane frame
    Orn::cVector2 leaderFwdXY;   // leader forward axis x and y in the plane frame
    Orn::cVector3 followLocal;   // follow point in the plane frame
    float yawAim = 0.0f;         // fire-with-leader terms
    float pitchAim = 0.0f;
    float leaderSpeed = 0.0f;
    float planeSpeed = 0.0f;
    float levelSpeed = 0.0f;
};

struct SlotLawGains
{
    float yf_hdg_rad = 0.0f, yf_yawV_radPerSec = 0.0f, yf_sidepos_meter = 0.0f, yf_sidedir = 0.0f;
    float pf_pitch_rad = 0.0f, pf_pitchV_radPerSec = 0.0f, pf_vertpos_meter = 0.0f, pf_vertdir = 0.0f;
    float rf_roll_rad = 0.0f, rf_rollV_radPerSec = 0.0f, rf_hdg_rad = 0.0f, rf_hdgV_radPerSec = 0.0f;
    float pwr_back_meter = 0.0f, pwr_spd_meterPerSec = 0.0f;
};

struct SlotLawOutput
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    bool bankMode = false;  // hold targetBank instead of the direct roll channel
    float targetBank = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float speedTerm = 0.0f;
    float positionTerm = 0.0f;
};

SlotLawOutput SlotLaw(const SlotLawInput& in, const SlotLawGains& g);

// Fire-with-leader aim terms from the aim point in the plane frame; false when the aim
// point left the window (the wingman stops shooting with the leader).
bool AimTerms(const Orn::cVector3& aimLocal, float& yawAim, float& pitchAim);

// Weight of the glide-path guidance at a distance D from the touch-down point, faded in over
// the seconds t after the last leave-alone manoeuvre: 0.8 at 80 m, 0 from 260 m.
float LandingGuidanceWeight(float D, float t);

// Bearing of a horizontal offset, 0..2 pi.
float Bearing(float dx, float dz);
}  // namespace PilotFlightMath
