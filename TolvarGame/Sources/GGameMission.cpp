// The game object's part of the mission runtime: the per-mission services and the hooks
// through which they reach the session, the interface and the sound system.
#include "GGame.h"

#include "MarkerManager.h"
#include "Objectives.h"
#include "TvGlobals.h"

void GGame::StartMissionServices()
{
    EndMissionServices();
    for (size_t slot = 0; slot < m_Objectives.size(); ++slot)
    {
        m_Objectives[slot] = std::make_unique<Objectives>(static_cast<unsigned int>(slot));
        Objectives::Init();
    }
    m_MarkerManager = std::make_unique<MarkerManager>();
    m_MarkerManager->Init();
    // The simulation time starts again at 0 with the mission.
    TvGlobals::Instance().m_ObjectiveSounds.ResetClock();
}

void GGame::EndMissionServices()
{
    m_MarkerManager.reset();
    for (auto& slot : m_Objectives)
        slot.reset();
}

void GGame::MoveMissionServices(float seconds)
{
    if (m_MarkerManager != nullptr)
        m_MarkerManager->Move(seconds);
}

void GGame::SetMissionHooks()
{
    Objectives::s_Services.Session = []() -> MMultiPlayer* { return Game != nullptr ? &Game->m_MultiPlayer : nullptr; };
    MarkerManager::s_GameTime = [] { return Game != nullptr ? Game->m_GameClock : 0.0f; };
    s_ObjectiveCounts = [] {
        ObjectiveCounts counts;
        Objectives::CountLocal(counts.completed, counts.failed, counts.open);
        return counts;
    };
}

void GGame::ClearMissionHooks()
{
    Objectives::s_Services = Objectives::Services();
    MarkerManager::s_GameTime = nullptr;
    s_ObjectiveCounts = nullptr;
}
