// The game object's full-screen movies.
#include "GGame.h"

#include "GInterface.h"
#include "GVSpace.h"
#include "SScene.h"

#include "Input/cInputSystem.h"
#include "Sound/cSoundSystem.h"
#include "winapi/Threads/ThreadAPI.h"

namespace
{

// Above every screen's input level: only the movie's own inputs stay live.
constexpr int kMovieInputLevel = 5;

} // namespace

void GGame::RequestGameFMV(const char* path, bool endScene)
{
    m_PendingMovie = std::make_unique<MovieRequest>();
    m_PendingMovie->path = path != nullptr ? path : "";
    m_PendingMovie->endScene = endScene;
}

void GGame::HandleFMVStart()
{
    if (!m_StateQueue.empty() || m_PendingMovie == nullptr)
        return;
    // Settle the scene so that the movie starts over a world without pending removals.
    if (m_GameScene != nullptr)
    {
        for (int i = 0; i < 2; ++i)
        {
            m_GameScene->Move(0.0f);
            m_GameScene->DoRealKill();
        }
        m_GameScene->Move(0.0f);
    }
    m_EntityListsValid = false;
    FillList();
    if (m_PendingMovie->endScene)
    {
        // The scene ends when the movie has: the state waits behind the hold.
        PushGameState(GS_END_SCENE_AFTER_VIDEO);
        m_StateChangeHold = true;
    }
    m_PlayingMoviePath = m_PendingMovie->path;
    StartFMV(true);
    m_PendingMovie.reset();
}

void GGame::StartFMV(bool useInputGroup)
{
    m_MoviePlaying = true;
    if (GInterface* panel = GInterface::Interfaces[GI_MOVIEPANEL])
        panel->ShowForced();
    if (useInputGroup)
        SetInputGroupLevel(kInputGroupMovie, kMovieInputLevel);
    SetPaused(true, false, true);
    // Let the sound system hear the pause before the movie takes the device.
    Orn::cSoundSystem* sound = Orn::cSoundSystem::s_InstanceDirect;
    for (int i = 0; i < 5 && sound != nullptr; ++i)
    {
        Orn::cMatrix4x4 listener = Orn::cMatrix4x4::Identity();
        Orn::cVector3 velocity;
        if (gvSpace != nullptr)
            gvSpace->GetSoundReferences(listener, velocity);
        sound->Update(listener, velocity);
        Carapace::Sleep(10);
    }
}

void GGame::EndFMV()
{
    m_MoviePlaying = false;
    SetInputGroupLevel(kInputGroupMovie, 0);
    if (GInterface* panel = GInterface::Interfaces[GI_MOVIEPANEL])
        panel->HideForced();
    m_PlayingMoviePath = "";
    m_StateChangeHold = false;
}

void GGame::GameCallbackForBink()
{
    GGame* game = Game;
    if (game == nullptr)
        return;
    const GameStateEnum state = game->m_State;
    if (state == GS_LOGOS || state == GS_TITLE || state == GS_MAINMENU_REQUEST)
        return;
    game->EndFMV();
    if (state == GS_BATTLE || state == GS_END_SCENE_AFTER_VIDEO)
        game->SetPaused(false, false, true);
}
