#include "System/MLTimer.h"

#include "winapi/Threads/ThreadAPI.h"
#include "winapi/Time/TimeAPI.h"

int PERF_APP_UPDATE = 0, PERF_GAME_ONMOVE = 0, PERF_VALIDATEBOXES = 0, PERF_HITLINE = 0, PERF_GAME_RENDER = 0,
    PERF_3D_SCENE_RENDER = 0, PERF_QUAD_TREE_NODE_RENDER = 0, PERF_3D_GROUP_RENDER = 0, PERF_3D_NODE_RENDER = 0,
    PERF_3D_OBJECT_RENDER = 0, PERF_IS_VISIBLE = 0, PERF_GAME_BEGINRENDER = 0, PERF_GAME_ENDRENDER = 0,
    PERF_PARTICLE_GENERATEMESH = 0, PERF_FLUSHPIPES = 0, PERF_RENDERPIPE_FLUSH = 0, PERF_SHADERACTIVATE = 0;
int PERF_WAIT_FOR_VIF = 0, PERF_HARDWARE_RENDER = 0, PERF_DEFSHADERACTIVATE = 0, PERF_PARTICLE_MESHRENDER = 0,
    PERF_SCENE_RENDER = 0, PERF_OCEAN_UPDATE = 0, PERF_VIEW_RENDER = 0, PERF_SYNCGECI = 0, PERF_VSYNC = 0,
    PERF_EFXUPDATE = 0, PERF_SCENEMOVE = 0, PERF_EXTRSTEP = 0;

int PERF_LAST = 1;
int PERF_DYN = 0;
Orn::tString<char> g_names[kPerfNameCount];
double freq = 1.0;

int64_t ReadPerfCounter()
{
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

int RegisterPerfMeter(const char* name)
{
    if (PERF_LAST < 1 || PERF_LAST >= kPerfNameCount)
        return 0;
    const int id = PERF_LAST++;
    g_names[id] = name;
    return id;
}

double MeasureCounterFrequency()
{
    const int64_t before = ReadPerfCounter();
    Carapace::Sleep(100);
    return static_cast<double>(ReadPerfCounter() - before) * 10.0;
}

namespace
{
// The meters of start-up, ids 1..17 in this order. The counter frequency is the layer's
// exact figure (its clock counts microseconds), not a 100 ms measurement at every start.
bool RegisterStartupMeters()
{
#define ORN_PERF(id) id = RegisterPerfMeter(#id)
    ORN_PERF(PERF_APP_UPDATE);
    ORN_PERF(PERF_GAME_ONMOVE);
    ORN_PERF(PERF_VALIDATEBOXES);
    ORN_PERF(PERF_HITLINE);
    ORN_PERF(PERF_GAME_RENDER);
    ORN_PERF(PERF_3D_SCENE_RENDER);
    ORN_PERF(PERF_QUAD_TREE_NODE_RENDER);
    ORN_PERF(PERF_3D_GROUP_RENDER);
    ORN_PERF(PERF_3D_NODE_RENDER);
    ORN_PERF(PERF_3D_OBJECT_RENDER);
    ORN_PERF(PERF_IS_VISIBLE);
    ORN_PERF(PERF_GAME_BEGINRENDER);
    ORN_PERF(PERF_GAME_ENDRENDER);
    ORN_PERF(PERF_PARTICLE_GENERATEMESH);
    ORN_PERF(PERF_FLUSHPIPES);
    ORN_PERF(PERF_RENDERPIPE_FLUSH);
    ORN_PERF(PERF_SHADERACTIVATE);
#undef ORN_PERF
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    freq = static_cast<double>(frequency.QuadPart);
    return true;
}
const bool s_StartupMetersReady = RegisterStartupMeters();
} // namespace

void MLPS2Timer::Reset()
{
    m_Accumulated = 0;
    m_Depth.store(0, std::memory_order_relaxed);
    m_StartCount = 0;
}

void MLPS2Timer::Start()
{
    ++m_StartCount;
    if (m_Depth.fetch_add(1, std::memory_order_acq_rel) + 1 != 1)
        return;
    m_Start = ReadPerfCounter();
    if (m_Accumulated == 0)
        m_FirstStart = m_Start;
}

void MLPS2Timer::Stop()
{
    if (m_Depth.fetch_sub(1, std::memory_order_acq_rel) - 1 != 0)
        return;
    const int64_t now = ReadPerfCounter();
    m_Accumulated += now - m_Start;
    m_LastStop = now;
}

float MLPS2Timer::Seconds() const
{
    return static_cast<float>(static_cast<double>(m_Accumulated) / freq);
}
