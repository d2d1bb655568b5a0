#pragma once

// Performance meter ids, their names and the accumulating counter timer.

#include "System/OrnString.h"

#include <atomic>
#include <cstdint>

// Meter ids; 0 means no meter. The first 17 are registered at start-up (ids 1..17); the others
// are never registered and stay 0, so starting or stopping them does nothing.
extern int PERF_APP_UPDATE, PERF_GAME_ONMOVE, PERF_VALIDATEBOXES, PERF_HITLINE, PERF_GAME_RENDER,
    PERF_3D_SCENE_RENDER, PERF_QUAD_TREE_NODE_RENDER, PERF_3D_GROUP_RENDER, PERF_3D_NODE_RENDER,
    PERF_3D_OBJECT_RENDER, PERF_IS_VISIBLE, PERF_GAME_BEGINRENDER, PERF_GAME_ENDRENDER,
    PERF_PARTICLE_GENERATEMESH, PERF_FLUSHPIPES, PERF_RENDERPIPE_FLUSH, PERF_SHADERACTIVATE;
extern int PERF_WAIT_FOR_VIF, PERF_HARDWARE_RENDER, PERF_DEFSHADERACTIVATE, PERF_PARTICLE_MESHRENDER,
    PERF_SCENE_RENDER, PERF_OCEAN_UPDATE, PERF_VIEW_RENDER, PERF_SYNCGECI, PERF_VSYNC, PERF_EFXUPDATE,
    PERF_SCENEMOVE, PERF_EXTRSTEP;

// The next id to hand out (starts at 1).
extern int PERF_LAST;
// Meters added during a frame; Flip clears it.
extern int PERF_DYN;

constexpr int kPerfNameCount = 100;
// One name per id.
extern Orn::tString<char> g_names[kPerfNameCount];

// Counter ticks per second used by every meter.
extern double freq;

// Gives the name the next id and returns it; 0 (no meter) once all 100 names are in use.
int RegisterPerfMeter(const char* name);

// Measures the counter frequency against a 100 ms sleep (ten times the ticks that pass).
double MeasureCounterFrequency();

// Accumulates the time between outermost Start/Stop pairs; only the nesting depth is atomic.
struct MLPS2Timer
{
    void Reset();
    void Start();
    void Stop();
    // Accumulated ticks / freq.
    float Seconds() const;

    int64_t m_Accumulated = 0;
    int64_t m_Start = 0;
    int64_t m_FirstStart = 0;
    int64_t m_LastStop = 0;
    std::atomic<int32_t> m_Depth{0};
    int32_t m_StartCount = 0;
};

int64_t ReadPerfCounter();
