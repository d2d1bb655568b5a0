#pragma once
// Aiming solutions shared by the gun control, the gunner bots and the gun panel: the ballistic
// angles of an artillery shot. Angles are radians wrapped into (-pi, pi]; a traverse is the
// negative of the heading atan2(x, z) in the frame it is given in.

#include "Math/cVector3.h"

class MVehicle;

// The flat trajectory's elevation through the target for a projectile speed (gravity 9.81),
// and the traverse; in the unit's frame when a unit is given, else in the world. A target out
// of reach gives the farthest shot (pi/4) and false.
bool GetArtilleryAngles(MVehicle* unit, const Orn::cVector3& target, const Orn::cVector3& gun, float speed,
                        float& elevation, float& traverse);
