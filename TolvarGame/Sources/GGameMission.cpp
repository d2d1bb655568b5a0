// The game object's part of the mission runtime: the per-mission services and the hooks
// through which they reach the session, the interface and the sound system.
#include "GGame.h"

#include "MDummyTarget.h"
#include "MarkerManager.h"
#include "MPlayerInfo.h"
#include "Objectives.h"
#include "ScriptWatch.h"
#include "SpawnFunctions.h"
#include "TvGlobals.h"

#include <algorithm>

void GGame::StartMissionServices()
{
    EndMissionServices();
    for (size_t slot = 0; slot < m_Objectives.size(); ++slot)
    {
        m_Objectives[slot] = std::make_unique<Objectives>(static_cast<unsigned int>(slot));
        Objectives::Init();
    }
    m_ScriptWatch = std::make_unique<ScriptWatch>();
    m_ScriptWatch->Init();
    m_MarkerManager = std::make_unique<MarkerManager>();
    m_MarkerManager->Init();
    m_SpawnManager = std::make_unique<SpawnManager>();
    m_SpawnManager->Init();
    // The simulation time starts again at 0 with the mission.
    TvGlobals::Instance().m_ObjectiveSounds.ResetClock();
}

void GGame::EndMissionServices()
{
    m_SpawnManager.reset();
    m_MarkerManager.reset();
    m_ScriptWatch.reset();
    for (auto& slot : m_Objectives)
        slot.reset();
}

void GGame::MoveMissionServices(float seconds)
{
    if (m_SpawnManager != nullptr)
        m_SpawnManager->Move(seconds);
    if (m_MarkerManager != nullptr)
        m_MarkerManager->Move(seconds);
}

void GGame::SetMissionHooks()
{
    MDummyTargetVehicleClass::RegisterKind();
    Objectives::s_Services.Session = []() -> MMultiPlayer* { return Game != nullptr ? &Game->m_MultiPlayer : nullptr; };
    MarkerManager::s_GameTime = [] { return Game != nullptr ? Game->m_GameClock : 0.0f; };
    ScriptWatch::s_GameLua = []() -> Orn::cLua* { return Game != nullptr ? &Game->m_Lua : nullptr; };
    SpawnManager::Services& spawn = SpawnManager::s_Services;
    spawn.Session = []() -> MMultiPlayer* { return Game != nullptr ? &Game->m_MultiPlayer : nullptr; };
    spawn.MultiState = [] { return Game != nullptr ? Game->GetCurrentMultiState() : kMultiStateSolo; };
    spawn.Border = [](float& minX, float& maxX, float& minZ, float& maxZ) {
        if (Game == nullptr)
            return false;
        minX = std::min(Game->m_BorderNW.x, Game->m_BorderSE.x);
        maxX = std::max(Game->m_BorderNW.x, Game->m_BorderSE.x);
        minZ = std::min(Game->m_BorderNW.z, Game->m_BorderSE.z);
        maxZ = std::max(Game->m_BorderNW.z, Game->m_BorderSE.z);
        return true;
    };
    spawn.BorderCross = [](const Orn::cVector3& a, const Orn::cVector3& b, Orn::cVector3& cross,
                           Orn::cVector3& edgeStart, Orn::cVector3& edgeEnd, bool& crossed) {
        if (Game != nullptr)
            Game->GetBorderCrossPoints(a, b, cross, edgeStart, edgeEnd, crossed);
    };
    spawn.ClosestBorder = [](const Orn::cVector3& point, float distance, Orn::cVector3& at, Orn::cVector3& direction) {
        if (Game == nullptr)
            return false;
        const BorderParams params = Game->GetClosestBorderParams(point, distance, -1);
        if (params.zone == nullptr)
            return false;
        at = params.entry;
        direction = params.direction;
        return true;
    };
    // A slot held by a human: in use and not run by the computer.
    spawn.SlotHuman = [](int slot) {
        const MPlayerInfo* p = Game != nullptr ? Game->m_MultiPlayer.GetPlayer(slot) : nullptr;
        return p != nullptr && p->m_InUse && !p->m_AIEnabled;
    };
    spawn.SlotTakesPart = [](int slot) {
        const MPlayerInfo* p = Game != nullptr ? Game->m_MultiPlayer.GetPlayer(slot) : nullptr;
        return p != nullptr && p->m_InUse && !p->m_Spectator;
    };
    s_ObjectiveCounts = [] {
        ObjectiveCounts counts;
        Objectives::CountLocal(counts.completed, counts.failed, counts.open);
        return counts;
    };
}

void GGame::ClearMissionHooks()
{
    Objectives::s_Services = Objectives::Services();
    SpawnManager::s_Services = SpawnManager::Services();
    MarkerManager::s_GameTime = nullptr;
    ScriptWatch::s_GameLua = nullptr;
    MDummyTargetVehicle::s_Explode = nullptr;
    s_ObjectiveCounts = nullptr;
}
