#include "PilotAttackLink.h"

#include "CmdTarget.h"
#include "MCommand.h"
#include "MCondition.h"
#include "MGameUnit.h"
#include "MDevice.h"
#include "MPilotBot.h"
#include "MPilotBotCmdManeuver.h"
#include "MPlane.h"
#include "MPlaneClass.h"
#include "MPlaneSquadron.h"
#include "PlaneMath.h"
#include "TvCompatibility.h"

#include "Math/cColRGBAf.h"

#include "System/OrnRandom.h"

#include <cmath>
#include <vector>

PilotAttackLink::Hooks PilotAttackLink::s_Hooks;

float PilotAttackLink::MuzzleSpeed(const MPlane& plane)
{
    return s_Hooks.muzzleSpeed != nullptr ? s_Hooks.muzzleSpeed(plane) : 0.0f;
}

MRocket* PilotAttackLink::FirstRocket(MPlane& plane)
{
    return s_Hooks.firstRocket != nullptr ? s_Hooks.firstRocket(plane) : nullptr;
}

float PilotAttackLink::RocketFlyTime(MRocket* rocket, float distance)
{
    if (rocket == nullptr || s_Hooks.rocketFlyTime == nullptr)
        return -1.0f;
    return s_Hooks.rocketFlyTime(*rocket, distance);
}

float PilotAttackLink::RocketFall(MRocket* rocket)
{
    if (rocket == nullptr || s_Hooks.rocketFall == nullptr)
        return 0.0f;
    const float fall = s_Hooks.rocketFall(*rocket);
    return std::isfinite(fall) ? fall : 0.0f;
}

bool PilotAttackLink::InsideMap(const Orn::cVector3& point)
{
    return s_Hooks.insideMap == nullptr || s_Hooks.insideMap(point);
}

float PilotAttackLink::AntiAirReach(SEntity* vehicle)
{
    if (vehicle == nullptr || s_Hooks.antiAirReach == nullptr)
        return 0.0f;
    return s_Hooks.antiAirReach(*vehicle);
}

float PilotAttackLink::MaxTurnRadius(const MPlane& plane)
{
    if (s_Hooks.maxTurnRadius != nullptr)
        return s_Hooks.maxTurnRadius(plane);
    const MPlaneClass* type = plane.GetPlaneClass();
    return type != nullptr ? type->TightestTurnRadius : 0.0f;
}

float PilotAttackLink::Rand(float lo, float hi)
{
    return Orn::ThreadRandom::GetInRange(1, lo, hi);
}

bool PilotAttackLink::IsGone(const SEntity* entity)
{
    return entity == nullptr || !entity->mActive || entity->mDeadMeat || entity->mKilled;
}

Orn::cVector3 PilotAttackLink::ToLocal(const MPlane& plane, const Orn::cVector3& point)
{
    return PlaneMath::Transform(point, plane.IXFWorld());
}

void PilotAttackLink::SquadDist(MPlane& plane, MPlaneSquadron* squadron, const Orn::cVector3& extents,
                                Orn::cVector3& push, Orn::cVector3& crowding)
{
    push = Orn::cVector3();
    crowding = Orn::cVector3();
    if (squadron == nullptr)
        return;
    std::vector<Orn::cVector3> local;
    std::vector<int> wing;
    for (int i = 0; i < squadron->planeCount && i < MPlaneSquadron::kMaxPlanes; ++i)
    {
        MPlane* mate = squadron->planes[i];
        if (mate == nullptr || mate == &plane || IsGone(mate))
            continue;
        local.push_back(ToLocal(plane, mate->WPosition()));
        wing.push_back(squadron->GetSquadronIndex(mate));
    }
    MPlaneSquadron::SquadDist(local, wing, squadron->GetSquadronIndex(&plane), extents, push, crowding,
                              Orn::cVector3());
}

bool PilotAttackLink::IsLeader(const MPlane* plane)
{
    return plane != nullptr && plane->IsLeader();
}

int PilotAttackLink::AttackRun(const MPlaneSquadron* squadron)
{
    return squadron != nullptr ? squadron->attackRun : 0;
}

bool PilotAttackLink::Reloading(const MPlaneSquadron* squadron)
{
    return squadron != nullptr && squadron->reloadEnabled && MDevice::sReloadEnabled;
}

namespace
{

void PalPrepareAlt(float& altitude, bool hold, float timer, bool& fresh, bool& enableRandom, float value)
{
    if (hold)
        return;
    if (timer < 0.0f && !fresh)
    {
        altitude = value;
        enableRandom = true;
    }
    fresh = false;
}

} // namespace

void PilotAttackLink::PrepareTravelAlt(MPlaneSquadron* squadron, float altitude)
{
    if (squadron == nullptr)
        return;
    MPlaneSquadron::PilotBotSettings& s = squadron->pilotSettings;
    PalPrepareAlt(s.maxtravelalt, s.travelAltHold, s.travelAltTimer, s.newtravelalt, s.enablealtrnd, altitude);
}

void PilotAttackLink::PrepareAttackAlt(MPlaneSquadron* squadron, float altitude)
{
    if (squadron == nullptr)
        return;
    MPlaneSquadron::PilotBotSettings& s = squadron->pilotSettings;
    PalPrepareAlt(s.maxattackalt, s.attackAltHold, s.attackAltTimer, s.newattackalt, s.enablealtrnd, altitude);
}

bool PilotAttackLink::RandomTimer::advance(float dt)
{
    left -= dt;
    if (!(left < 0.0f))
        return false;
    left += Rand(minimum, maximum);
    return true;
}

bool PilotAttackLink::Evade(MPilotBot* bot, MPlane* plane, const Orn::cVector3& point, float flikFlakChance,
                            bool flikFlakAllowed, float farDist)
{
    if (bot == nullptr || plane == nullptr)
        return false;
    MPilotBotCmd* cmd = nullptr;
    if (Rand(0.0f, 1.0f) < flikFlakChance && flikFlakAllowed)
    {
        cmd = PilotBotCmd::Maneuver::CreateFlikFlakCmd(
            bot, new FarAwayCondition(plane, point, farDist * Rand(0.5f, 0.7f)));
    }
    else
    {
        MCondition* condition = new TurnAwayCondition(plane, point);
        cmd = PilotBotCmd::Maneuver::CreateTightTurnCmd(bot, condition, Rand(0.0f, 1.0f) < 0.5f);
    }
    if (cmd == nullptr)
        return false;
    bot->InsertCmd(cmd);
    return true;
}

void PilotAttackLink::DrawGunAim(const MPlane& plane, bool aiming, const Orn::cVector3& aimPoint)
{
    if (!aiming)
        return;
    const Orn::cMatrix4x4& world = plane.ValidateWorld();
    const Orn::cVector3 pos = world.GetRow(3);
    const float d = PlaneMath::Length(aimPoint - pos);
    DebugLines::AddMarker(aimPoint, 10.0f, Orn::COL_BLUE(), Orn::COL_RED(), true);
    const Orn::cVector3 ahead = pos + world.GetRow(2) * d;
    DebugLines::AddMarker(ahead, 10.0f, Orn::COL_WHITE(), Orn::COL_WHITE(), true);
    const Orn::cColRGBAf green{0.0f, 1.0f, 0.5f, 1.0f};
    const Orn::cColRGBAf blue{0.0f, 0.5f, 1.0f, 1.0f};
    DebugLines::AddLine(ahead, ahead + world.GetRow(1) * (0.5f * d * plane.m_PitchInput), green, green);
    DebugLines::AddLine(ahead, ahead + world.GetRow(0) * (0.5f * d * plane.m_YawInput), blue, blue);
}

void PilotAttackLink::DrawDiveTarget(const Orn::cVector3& point)
{
    DebugLines::AddMarker(point, 5.0f, Orn::COL_YELLOW(), Orn::COL_WHITE(), false);
}

float PilotAttackLink::ReferenceSpeed(float value)
{
    return value > 0.0f && std::isfinite(value) ? value : 9999.0f;
}

int PilotAttackLink::CheckOrder(MPlaneSquadron* squadron, const MCommand& own, const SEntity* mine)
{
    if (squadron == nullptr)
        return 2;
    MGameUnit* unit = squadron->GetGameUnitData();
    const MCommand* order = unit != nullptr ? unit->GetCurrentCommand() : nullptr;
    if (unit == nullptr || (order != &own && order != &Command_AttackMove))
        return 0;
    if (mine == nullptr)
        return 1;
    CmdTarget target = unit->GetCurrentTarget();
    const SEntity* named = target.Resolve();
    return named == mine ? 1 : 0;
}

void PilotAttackLink::Reset()
{
    s_Hooks = Hooks();
}
