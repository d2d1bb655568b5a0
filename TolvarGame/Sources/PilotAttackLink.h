#pragma once
// What the pilot attack commands need of planes, ordnance and the map that those layers do not
// answer yet, plus the small entity queries the commands share. Every hook is optional: unset,
// it gives the safe answer named beside it (no aiming ahead, no rocket, inside the map).

#include "Math/cVector3.h"

class MCommand;
class MNetEntity;
class MPilotBot;
class MPlane;
class MPlaneSquadron;
class MRocket;
class SEntity;

class PilotAttackLink
{
public:
    struct Hooks
    {
        // Muzzle speed of the plane's forward guns, m/s; unset, 0 (no aiming ahead).
        float (*muzzleSpeed)(const MPlane& plane) = nullptr;
        // The plane's first usable rocket; unset, none.
        MRocket* (*firstRocket)(MPlane& plane) = nullptr;
        // A rocket's flight time over a distance, s (negative: out of reach); unset, -1.
        float (*rocketFlyTime)(MRocket& rocket, float distance) = nullptr;
        // Height a rocket loses before ignition, m; unset, 0.
        float (*rocketFall)(MRocket& rocket) = nullptr;
        // Hands a released rocket its target, aim point (target frame) and homing limit.
        void (*rocketSetTarget)(MRocket& rocket, MNetEntity* target, const Orn::cVector3& local, float homing) = nullptr;
        // Whether a world point lies inside the map rectangle (edges inside); unset, yes.
        bool (*insideMap)(const Orn::cVector3& point) = nullptr;
        // The largest anti-aircraft gun range of a vehicle; unset, 0.
        float (*antiAirReach)(SEntity& vehicle) = nullptr;
        // The plane's maximum turn radius, m; unset, the type's tightest turn radius.
        float (*maxTurnRadius)(const MPlane& plane) = nullptr;
    };
    static Hooks s_Hooks;

    static float MuzzleSpeed(const MPlane& plane);
    static MRocket* FirstRocket(MPlane& plane);
    static float RocketFlyTime(MRocket* rocket, float distance);
    static float RocketFall(MRocket* rocket);
    static bool InsideMap(const Orn::cVector3& point);
    static float AntiAirReach(SEntity* vehicle);
    static float MaxTurnRadius(const MPlane& plane);

    // A uniform draw in [lo, hi) from stream 1 of the thread's generator.
    static float Rand(float lo, float hi);
    // Not active, dead meat or killed.
    static bool IsGone(const SEntity* entity);
    // A world point in the plane's frame.
    static Orn::cVector3 ToLocal(const MPlane& plane, const Orn::cVector3& point);
    // Signed push and unsigned crowding of the squadron mates within the box of half-sizes
    // extents about the plane (its frame); zero without a squadron.
    static void SquadDist(MPlane& plane, MPlaneSquadron* squadron, const Orn::cVector3& extents,
                          Orn::cVector3& push, Orn::cVector3& crowding);
    // Answers whether the plane leads: the first of its squadron.
    static bool IsLeader(const MPlane* plane);
    // The stage of the squadron's attack run (0 regroup, 1 deciding, 2 ordered); 0 without one.
    static int AttackRun(const MPlaneSquadron* squadron);
    // The squadron's and the game's reload switches are both on.
    static bool Reloading(const MPlaneSquadron* squadron);

    // A leader's command that sets the squadron's travel or attack altitude on entry leaves a
    // held altitude alone and one a script has just set (its countdown running, its new flag
    // up) for this entry; the new flag is cleared either way.
    static void PrepareTravelAlt(MPlaneSquadron* squadron, float altitude);
    static void PrepareAttackAlt(MPlaneSquadron* squadron, float altitude);

    // A countdown whose period is drawn anew, between minimum and maximum, each time it fires.
    struct RandomTimer
    {
        float minimum = 2.0f;
        float maximum = 5.0f;
        float left = 0.0f;
        bool advance(float dt);
    };

    // An evasive manoeuvre after a hit, put in front of the bot's queue: a flik-flak (when
    // allowed and u < flikFlakChance) until the plane is farDist x U(0.5, 0.7) from the point,
    // else a tight turn to a random side until the point is 45 degrees off the nose. True when a
    // command was made.
    static bool Evade(MPilotBot* bot, MPlane* plane, const Orn::cVector3& point, float flikFlakChance,
                      bool flikFlakAllowed, float farDist);

    // Debug drawing of a gun aim while the aimer aims: a marker at the aim point, one straight
    // ahead at its distance, and from it the pitch and yaw stick inputs along the up and side
    // axes, half the distance long at full input.
    static void DrawGunAim(const MPlane& plane, bool aiming, const Orn::cVector3& aimPoint);
    // A small marker at a suicide dive's target point.
    static void DrawDiveTarget(const Orn::cVector3& point);

    // A "ReferenceSpeed" that can divide; 9999 (a speed ratio of 1) for one that cannot.
    static float ReferenceSpeed(float value);
    // The order check of the commands bound to one target: 2 without a squadron; 0 without its
    // game unit or under an order that is neither own nor an attack-move; 1 when the command has
    // no target of its own or the order names it; else 0.
    static int CheckOrder(MPlaneSquadron* squadron, const MCommand& own, const SEntity* mine);

    // Back to unset hooks (tests).
    static void Reset();
};
