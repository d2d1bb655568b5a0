#include "BombRunLink.h"

#include "MPlane.h"

BombRunLink BombRunLink::s_Link;

void BombRunLink::SquadDist(MPlane* plane, const Orn::cVector3& box, const Orn::cVector3& pad, bool nearby,
                            Orn::cVector3& push, Orn::cVector3& close)
{
    push = {0.0f, 0.0f, 0.0f};
    close = {0.0f, 0.0f, 0.0f};
    if (s_Link.squadDist != nullptr && plane != nullptr)
        s_Link.squadDist(plane, box, pad, nearby, push, close);
}

int BombRunLink::BombNum(const MPlane* plane)
{
    if (plane == nullptr)
        return 0;
    if (s_Link.bombNum != nullptr)
        return s_Link.bombNum(plane);
    return plane->Has_Bomb(false) ? 1 : 0;
}

float BombRunLink::AntiAirReach(SEntity* target)
{
    return s_Link.antiAirReach != nullptr && target != nullptr ? s_Link.antiAirReach(target) : 0.0f;
}

float BombRunLink::MaxTorpSpeed(const MPlane* plane)
{
    return s_Link.maxTorpSpeed != nullptr && plane != nullptr ? s_Link.maxTorpSpeed(plane) : 3.4028235e38f;
}

float BombRunLink::TorpedoTravelSpeed(const MPlane* plane)
{
    return s_Link.torpedoTravelSpeed != nullptr && plane != nullptr ? s_Link.torpedoTravelSpeed(plane) : 20.0f;
}

float BombRunLink::CarpetBombTime(const MPlane* plane)
{
    return s_Link.carpetBombTime != nullptr && plane != nullptr ? s_Link.carpetBombTime(plane) : 0.0f;
}
