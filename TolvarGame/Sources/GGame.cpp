#include "GGame.h"

#include "System/Win32/OrnRenderWindowWin32.h"
#include "classlib/Debugging/CDebugLog.h"

#include <string>

GGame* Game = nullptr;

GGame::GGame(const char* commandLine)
{
    (void)commandLine;
    Game = this;
}

GGame::~GGame()
{
    if (Game == this)
        Game = nullptr;
}

void GGame::OnMove(float seconds)
{
    // The frame's steps (scene queue, input, states, rendering) join here as they land.
    m_LastFrameSeconds = seconds;
    ++m_FramesMoved;
    m_SecondsRun += seconds;
    const bool ticksDone = s_TickBound > 0 && m_FramesMoved >= s_TickBound;
    const bool secondsDone = s_SecondsBound > 0.0f && m_SecondsRun >= s_SecondsBound;
    if (ticksDone || secondsDone)
        g_QuitImmediately = true;
}

void GGame::OnInitLogos()
{
}

void GGame::OnDestroy()
{
    m_Destroyed = true;
    CDebugLog::GetDebugLog().LogLine("ticks run: " + std::to_string(m_FramesMoved));
}

void GGame::LogicalDevicesChangedCallback()
{
}
