#pragma once
// What the computer pilot's bombing, torpedo and depth-charge runs need of subsystems that do
// not answer yet. Each unset entry gives the safe answer named beside it, so a run flies (less
// cleverly) before its neighbour lands.

#include "Math/cVector3.h"

#include <cstdint>
#include <vector>

namespace AI
{
class State;
}
namespace PilotBotCmd::MoveTo::CmdState
{
class FollowLeader;
}
class MCommand;
class MNetEntity;
class MPlane;
class MPlaneSquadron;
class SEntity;

struct BombRunLink
{
    // Squadron spacing around a plane: the push and closeness vectors of the mates inside the
    // box (half-sizes) shifted by the pad; `nearby` uses the plane's nearby-plane list. Unset,
    // no mate is near (both zero).
    void (*squadDist)(MPlane* plane, const Orn::cVector3& box, const Orn::cVector3& pad, bool nearby,
                      Orn::cVector3& push, Orn::cVector3& close) = nullptr;
    // Bombs left on the plane's platforms; unset, 1 while it carries a bomb, else 0.
    int (*bombNum)(const MPlane* plane) = nullptr;
    // The largest range of the target's anti-aircraft guns (machine guns, flak, light flak);
    // unset, 0.
    float (*antiAirReach)(SEntity* target) = nullptr;
    // The highest speed the plane's torpedo may be dropped at; unset, the plane's own answer.
    float (*maxTorpSpeed)(const MPlane* plane) = nullptr;
    // The running speed of the plane's torpedo; unset, the plane's own answer, 20 m/s without
    // a torpedo.
    float (*torpedoTravelSpeed)(const MPlane* plane) = nullptr;
    // The time the plane needs to drop its carpet of bombs; unset, 0.
    float (*carpetBombTime)(const MPlane* plane) = nullptr;
    // The terrain height at a point (a squadron's grid); unset, sea everywhere (-1000).
    float (*terrainHeight)(const MPlane* plane, float x, float z) = nullptr;
    // The ground line test 1 m above the sea between two points; unset, never.
    bool (*groundHit)(float x0, float z0, float x1, float z1) = nullptr;
    // A submarine's recon level for a party is above 0; unset, always seen.
    bool (*detected)(SEntity* target, int party) = nullptr;

    // The other squadrons of the scene bombing near a target: those of the same party, with
    // ordnance and a game unit whose order's target lies within 300 m of it; their positions
    // and entity ids. Unset, none.
    void (*bombingSquadrons)(MPlaneSquadron* own, const Orn::cVector3& target, std::vector<Orn::cVector3>& positions,
                             std::vector<uint32_t>& ids) = nullptr;

    static BombRunLink s_Link;

    static void SquadDist(MPlane* plane, const Orn::cVector3& box, const Orn::cVector3& pad, bool nearby,
                          Orn::cVector3& push, Orn::cVector3& close);
    static int BombNum(const MPlane* plane);
    static float AntiAirReach(SEntity* target);
    static float MaxTorpSpeed(const MPlane* plane);
    static float TorpedoTravelSpeed(const MPlane* plane);
    static float CarpetBombTime(const MPlane* plane);

    // The heights an attack command's leader gives its squadron on entry: each of travel,
    // attack and release height (a negative value leaves that one alone) is set unless a
    // script holds it, has a change pending or has just set it; the script's "new" flag is
    // cleared either way, so a script height holds for one command.
    static void LeaderHeights(MPlane* plane, float travelAlt, float attackAlt, float releaseAlt);
    // Whether an attack command still serves its squadron's order: 2 without a squadron, 0
    // without a game unit or for another order kind, else 1 unless the order's target is
    // another entity than the locked one.
    static int CheckOrder(const MPlane* plane, const MCommand* own, const MNetEntity* locked);
    // Owed releases: one a step outside the states that hold them, all at once when the command
    // is left on a flying plane; on the ground they are forgotten.
    static void ReleaseOneOwed(MPlane* plane, int32_t& owed, bool held);
    static void FlushOwed(MPlane* plane, int32_t& owed);
    // The wingman lag of the formation states: the current one's when it is one of the two
    // formation states that report it, else -1.
    static float FormationLag(const AI::State* current, const PilotBotCmd::MoveTo::CmdState::FollowLeader& follow,
                              const PilotBotCmd::MoveTo::CmdState::FollowLeader& prepare);
    // The debug markers of an attack: red at the predicted impact, white at the aim point.
    static void DrawImpactAndAim(const Orn::cVector3& impact, const Orn::cVector3& aim);
    // Hands the level, dive, torpedo and depth-charge commands to the pilot bot's factories and
    // registers the "LevelBomb" and "DepthCharge" creators.
    static void RegisterCommands();
};
