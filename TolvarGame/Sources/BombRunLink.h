#pragma once
// What the computer pilot's bombing, torpedo and depth-charge runs need of subsystems that do
// not answer yet. Each unset entry gives the safe answer named beside it, so a run flies (less
// cleverly) before its neighbour lands.

#include "Math/cVector3.h"

class MPlane;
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
    // The highest speed the plane's torpedo may be dropped at; unset, no limit.
    float (*maxTorpSpeed)(const MPlane* plane) = nullptr;
    // The running speed of the plane's torpedo; unset, 20 m/s.
    float (*torpedoTravelSpeed)(const MPlane* plane) = nullptr;
    // The time the plane needs to drop its carpet of bombs; unset, 0.
    float (*carpetBombTime)(const MPlane* plane) = nullptr;
    // The terrain height at a point (a squadron's grid); unset, sea everywhere (-1000).
    float (*terrainHeight)(const MPlane* plane, float x, float z) = nullptr;
    // The ground line test 1 m above the sea between two points; unset, never.
    bool (*groundHit)(float x0, float z0, float x1, float z1) = nullptr;
    // A submarine's recon level for a party is above 0; unset, always seen.
    bool (*detected)(SEntity* target, int party) = nullptr;

    static BombRunLink s_Link;

    static void SquadDist(MPlane* plane, const Orn::cVector3& box, const Orn::cVector3& pad, bool nearby,
                          Orn::cVector3& push, Orn::cVector3& close);
    static int BombNum(const MPlane* plane);
    static float AntiAirReach(SEntity* target);
    static float MaxTorpSpeed(const MPlane* plane);
    static float TorpedoTravelSpeed(const MPlane* plane);
    static float CarpetBombTime(const MPlane* plane);
};
