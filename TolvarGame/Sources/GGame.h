#pragma once
// The game object: one per run, made by the application's start-up with the command line and
// driven once per frame through OnMove. This is its first shape: construction, the frame
// entry, the logo start, the end, the memory-limit flag and the script state; the states,
// scenes and the frame's steps are filled in by the game object's own work.

#include "LuaAPI/cLua.h"

#include <cstdint>

class GGame
{
public:
    explicit GGame(const char* commandLine);
    ~GGame();
    GGame(const GGame&) = delete;
    GGame& operator=(const GGame&) = delete;

    // One frame of the game with the unclamped seconds since the previous frame.
    void OnMove(float seconds);
    // Starts the logo screens.
    void OnInitLogos();
    // Ends the game before it is deleted.
    void OnDestroy();
    // Pauses or resumes on the window's deactivation.
    void ToggleShowCmdTabPause() { m_CmdTabPaused = !m_CmdTabPaused; }
    // The input system reports a change of logical devices.
    static void LogicalDevicesChangedCallback();

    // The run's bound given to the process (ticks, or seconds of game time); 0 is none. When
    // the bound is reached the game queues its quit and logs the ticks it ran.
    static inline int32_t s_TickBound = 0;
    static inline float s_SecondsBound = 0.0f;

    Orn::cLua m_Lua;
    bool m_MemLimit = false;
    bool m_CmdTabPaused = false;
    int m_FramesMoved = 0;
    float m_LastFrameSeconds = 0.0f;
    double m_SecondsRun = 0.0;
    bool m_Destroyed = false;
};

// The current game object; null outside its life.
extern GGame* Game;
