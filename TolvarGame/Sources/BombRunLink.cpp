#include "BombRunLink.h"

#include "CmdTarget.h"
#include "MCommand.h"
#include "MGameUnit.h"
#include "MPilotBotCmdDepthCharge.h"
#include "MPilotBotCmdLevelBomb.h"
#include "MPilotBotCmdPrecisionBomb.h"
#include "MPilotBotCmdTorpedo.h"
#include "MPlane.h"
#include "MPlaneSquadron.h"
#include "TvCompatibility.h"

#include "Math/cColRGBAf.h"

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
    if (plane == nullptr)
        return 3.4028235e38f;
    return s_Link.maxTorpSpeed != nullptr ? s_Link.maxTorpSpeed(plane) : plane->MaxTorpSpeed();
}

float BombRunLink::TorpedoTravelSpeed(const MPlane* plane)
{
    if (plane == nullptr)
        return 20.0f;
    if (s_Link.torpedoTravelSpeed != nullptr)
        return s_Link.torpedoTravelSpeed(plane);
    // A plane without torpedoes answers the largest float; the run then counts on 20 m/s.
    const float own = plane->GetTorpedoTravelSpeed();
    return own < 3.4028235e38f ? own : 20.0f;
}

float BombRunLink::CarpetBombTime(const MPlane* plane)
{
    return s_Link.carpetBombTime != nullptr && plane != nullptr ? s_Link.carpetBombTime(plane) : 0.0f;
}

void BombRunLink::LeaderHeights(MPlane* plane, float travelAlt, float attackAlt, float releaseAlt)
{
    MPlaneSquadron* squadron = plane != nullptr ? plane->GetSquadron() : nullptr;
    if (squadron == nullptr || squadron->GetLeader() != plane)
        return;
    MPlaneSquadron::PilotBotSettings& s = squadron->pilotSettings;
    auto apply = [&s](float value, bool hold, float timer, bool& fresh, float& target) {
        if (value < 0.0f || hold)
            return;
        if (timer < 0.0f && !fresh)
        {
            target = value;
            s.enablealtrnd = true;
        }
        fresh = false;
    };
    apply(travelAlt, s.travelAltHold, s.travelAltTimer, s.newtravelalt, s.maxtravelalt);
    apply(attackAlt, s.attackAltHold, s.attackAltTimer, s.newattackalt, s.maxattackalt);
    apply(releaseAlt, s.releaseAltHold, s.releaseAltTimer, s.newreleasealt, s.maxreleasealt);
}

int BombRunLink::CheckOrder(const MPlane* plane, const MCommand* own, const MNetEntity* locked)
{
    MPlaneSquadron* squadron = plane != nullptr ? plane->GetSquadron() : nullptr;
    if (squadron == nullptr)
        return 2;
    MGameUnit* unit = squadron->GetGameUnitData();
    if (unit == nullptr)
        return 0;
    const MCommand* order = unit->GetCurrentCommand();
    if (order != own && order != &Command_AttackMove)
        return 0;
    if (locked == nullptr)
        return 1;
    CmdTarget target = unit->GetCurrentTarget();
    const SGameEntity* entity = target.mHasEntity ? target.Resolve() : nullptr;
    return entity == static_cast<const SGameEntity*>(locked) ? 1 : 0;
}

void BombRunLink::ReleaseOneOwed(MPlane* plane, int32_t& owed, bool held)
{
    if (owed > 0 && !held && plane != nullptr && plane->IsFlying())
    {
        plane->BombTrigger();
        owed -= 1;
    }
}

void BombRunLink::FlushOwed(MPlane* plane, int32_t& owed)
{
    if (plane != nullptr && plane->IsFlying())
        for (; owed > 0; --owed)
            plane->BombTrigger();
    owed = 0;
}

float BombRunLink::FormationLag(const AI::State* current, const PilotBotCmd::MoveTo::CmdState::FollowLeader& follow,
                                const PilotBotCmd::MoveTo::CmdState::FollowLeader& prepare)
{
    if (current == &follow)
        return follow.getWingmanLag();
    if (current == &prepare)
        return prepare.getWingmanLag();
    return -1.0f;
}

void BombRunLink::DrawImpactAndAim(const Orn::cVector3& impact, const Orn::cVector3& aim)
{
    const Orn::cColRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    const Orn::cColRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    DebugLines::AddMarker(impact, 10.0f, red, red, true);
    DebugLines::AddMarker(aim, 10.0f, white, white, true);
}

void BombRunLink::RegisterCommands()
{
    PilotBotCmd::LevelBomb::RegisterFactory();
    PilotBotCmd::PrecisionBomb::RegisterFactory();
    PilotBotCmd::Torpedo::RegisterFactory();
    PilotBotCmd::DepthCharge::RegisterFactory();
}
