#pragma once
// Plain geometry shared by the computer pilot's bombing, torpedo and depth-charge runs. Headings
// are radians from +z toward +x; a horizontal offset (dx, dz) has the heading
// pi/2 - atan2(dz, dx), kept in [0, 2*pi). Heights are world y (sea level 0).

#include "Math/cVector3.h"

namespace BombRunMath
{

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

// The heading of the horizontal offset (dx, dz), in [0, 2*pi); 0 for a zero or non-finite offset.
float HeadingOf(float dx, float dz);
// Wraps any finite heading into [0, 2*pi); a non-finite one becomes 0.
float WrapHeading(float h);
// Horizontal (x, z) distance between two points.
float HorizontalDist(const Orn::cVector3& a, const Orn::cVector3& b);
// Where something released at p with velocity v lands after t seconds, when it keeps its
// horizontal velocity the whole way down to height y.
Orn::cVector3 ImpactPoint(const Orn::cVector3& p, const Orn::cVector3& v, float y, float t);
// The climb gain of a run in at the attack height: strong while low and near, weak high and far.
float AttackRunClimbFactor(float planeY, float targetDist);
// A periodic re-check: true when it fires this step (the overshoot carries into the next
// period; a negative timer fires at once).
bool StepPeriodic(float& timer, float period, float dt);
// A break-away turn from heading towards awayHeading, at most step a call; a squadron mate's
// push f (negative: crowding from the right) can only reduce or reverse the turn, by f * pushTurn.
float LimitedAwayTurn(float awayHeading, float heading, float f, float step, float pushTurn);
// Clamps v between two bounds given in either order; a NaN value takes the lower bound.
float ClampBetween(float v, float a, float b);

}  // namespace BombRunMath
