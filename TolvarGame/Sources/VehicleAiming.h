#pragma once
// Aiming solutions shared by the gun control, the gunner bots and the gun panel: the ballistic
// angles of an artillery shot. Angles are radians wrapped into (-pi, pi]; a traverse is the
// negative of the heading atan2(x, z) in the frame it is given in.

#include "Math/cMatrix4x4.h"
#include "Math/cVector2.h"
#include "Math/cVector3.h"

class MVehicle;

// The flat trajectory's elevation through the target for a projectile speed (gravity 9.81),
// and the traverse; in the unit's frame when a unit is given, else in the world. A target out
// of reach gives the farthest shot (pi/4) and false.
bool GetArtilleryAngles(MVehicle* unit, const Orn::cVector3& target, const Orn::cVector3& gun, float speed,
                        float& elevation, float& traverse);

// Lead prediction and aiming of the gunner bots. A projectile flies straight at its constant
// muzzle speed: no gravity, no drag, no iteration.

class MShip;
class SEntity;
class SGameEntity;

// The ship tuning's time terms and ship factors of the AA gunners' aim (filled by the ship
// tuning reader; these are its defaults).
struct AAGunnerErrorModifierParams
{
    float CalcTargetPosTimeAddFix = 0.0f;
    float CalcTargetPosTimeAddMul = 0.0f;
    float VersusAI = 2.0f;
    float VersusPlayer = 1.4f;
};
extern AAGunnerErrorModifierParams AAGunnerErrorModifier;

// World angular velocity of a plane from its flight model (set by the flight model; none:
// planes are taken as not turning).
extern Orn::cVector3 (*PlaneAngularVelocity)(const SEntity* plane);
// Relation of two parties: 0 own side, 1 enemy, 2 neutral (set by the recon code; unset,
// equal parties are own side and others enemies).
extern int (*PartyRelation)(int shooterParty, int targetParty);

// The aim point A for a projectile of speed s fired from P (moving at U) at the target, with
// its distance D. Below 2 m/s, or within 1 m, the target's present position. The lead time is
// capped at 12 s before the tuning's time terms are added.
void CalcTargetPos(const Orn::cVector3& P, float s, SEntity* target, const Orn::cVector3& U, Orn::cVector3& A,
                   float& D);
// The same for a turning ship, along its turn circle; M is the rotation by the turned angle
// (identity without rudder or without a flight time).
void CalcTargetPosWithTurning(const Orn::cVector3& P, float s, MShip* ship, const Orn::cVector3& U,
                              Orn::cVector3& A, Orn::cMatrix4x4& M, float& D);
// Traverse (x) and elevation (y) of T seen from O in the frame F (the carrier's inverse world
// matrix).
void DirectAim(const Orn::cVector3& T, const Orn::cVector3& O, const Orn::cMatrix4x4& F, Orn::cVector2& out);
// Meeting times of a projectile of speed s from P with a target at Q moving at V: the number
// of usable times (t1 the later, t2 the earlier).
int CrashTime(const Orn::cVector3& P, const Orn::cVector3& Q, float s, const Orn::cVector3& V, float& t1, float& t2);
bool CloserCrashPosition(const Orn::cVector3& P, const Orn::cVector3& Q, float s, const Orn::cVector3& V,
                         Orn::cVector3& out);
// A target a gun may keep: alive, the gun's carrier alive, and not of the shooter's own side.
bool CheckValidGunTarget(SEntity* shooter, SGameEntity* target);
