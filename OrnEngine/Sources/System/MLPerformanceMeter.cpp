#include "System/MLPerformanceMeter.h"

#include "System/cConsole.h"

#include <cstdio>

Orn::cDebugSpriteSink* MLPerformanceMeter::s_SpriteSink = nullptr;

MLPerformanceMeter::MLPerformanceMeter()
{
    m_IdCount = (PERF_LAST > 0 ? PERF_LAST : 0) + kExtraIds;
    m_Timers = new MLPS2Timer[m_IdCount];
    m_Durations = new float[m_IdCount][kHistory]();
    m_Starts = new float[m_IdCount][kHistory]();
    m_Averages = new float[m_IdCount]();
    m_Colours = new Orn::cColA8R8G8B8[m_IdCount];
    for (int i = 0; i < m_IdCount; ++i)
        m_Colours[i] = Orn::cColA8R8G8B8(0xFFFFFF0Fu);
    // Ids that were never registered are 0: their colours land on id 0, which is never drawn.
    SetColour(PERF_GAME_ONMOVE, 0xFF00FF00u);
    SetColour(PERF_GAME_RENDER, 0xFFFF0000u);
    SetColour(PERF_VIEW_RENDER, 0xFFFF3F00u);
    SetColour(PERF_EXTRSTEP, 0xFF0000FFu);
    SetColour(PERF_FLUSHPIPES, 0xFFFFFF00u);
    SetColour(PERF_SHADERACTIVATE, 0xFF40FF00u);
    SetColour(PERF_DEFSHADERACTIVATE, 0xFFFFFF00u);
    SetColour(PERF_VSYNC, 0xFF8080FFu);
    SetColour(PERF_SYNCGECI, 0xFF8080FFu);
    SetColour(PERF_SCENEMOVE, 0xFFFF00FFu);
    SetColour(PERF_HARDWARE_RENDER, 0xFF0000FFu);
    SetColour(PERF_WAIT_FOR_VIF, 0xFF0000FFu);
    SetColour(PERF_PARTICLE_GENERATEMESH, 0xFF800000u);
    SetColour(PERF_PARTICLE_MESHRENDER, 0xFF008080u);
    SetColour(PERF_EFXUPDATE, 0xFFFFFF00u);
    SetColour(PERF_OCEAN_UPDATE, 0xFF0000FFu);
    SetColour(PERF_SCENE_RENDER, 0xFFFFFFFFu);
}

MLPerformanceMeter::~MLPerformanceMeter()
{
    delete[] m_Timers;
    delete[] m_Durations;
    delete[] m_Starts;
    delete[] m_Averages;
    delete[] m_Colours;
}

void MLPerformanceMeter::SetColour(int id, uint32_t value)
{
    if (id >= 0 && id < m_IdCount)
        m_Colours[id] = Orn::cColA8R8G8B8(value);
}

void MLPerformanceMeter::Start(int id)
{
    if (id > 0 && id < m_IdCount)
        m_Timers[id].Start();
}

void MLPerformanceMeter::Stop(int id)
{
    if (id > 0 && id < m_IdCount)
        m_Timers[id].Stop();
}

void MLPerformanceMeter::Flip()
{
    const int last = PERF_LAST < m_IdCount ? PERF_LAST : m_IdCount;
    const int s = m_FrameSlot;
    const int64_t appFirst =
        PERF_APP_UPDATE > 0 && PERF_APP_UPDATE < m_IdCount ? m_Timers[PERF_APP_UPDATE].m_FirstStart : 0;
    for (int j = 1; j < last; ++j)
    {
        MLPS2Timer& t = m_Timers[j];
        m_Durations[j][s] = static_cast<float>(static_cast<double>(t.m_Accumulated) / freq);
        m_Averages[j] = m_Durations[j][s];
        t.m_StartCount = 0;
        t.m_Depth.store(0, std::memory_order_relaxed);
        t.m_Accumulated = 0;
        m_Starts[j][s] = static_cast<float>(
            static_cast<double>(t.m_FirstStart - appFirst) / (static_cast<double>(m_Scale) * freq) + 0.05);
    }
    PERF_DYN = 0;
    m_FrameSlot = (s + 1) % kHistory;
}

void MLPerformanceMeter::DrawMeter()
{
    const int last = PERF_LAST < m_IdCount ? PERF_LAST : m_IdCount;
    const Orn::cVector2 corner0(0.0f, 0.0f);
    const Orn::cVector2 corner1(1.0f, 1.0f);
    float y = 0.8f - m_BarHeight;
    const float margin = 0.05f;
    for (int j = 1; j < last; ++j)
    {
        float durationSum = 0.0f;
        float startSum = 0.0f;
        for (int k = 0; k < kHistory; ++k)
        {
            durationSum += m_Durations[j][k];
            startSum += m_Starts[j][k];
        }
        const float mean = durationSum * 0.05f;
        const float meanStart = startSum * 0.05f;
        m_Averages[j] = mean;
        if (mean >= 0.0f)
        {
            const float width = mean / m_Scale;
            const float x = m_Timeline ? meanStart : margin;
            if (s_SpriteSink != nullptr)
                s_SpriteSink->Draw2DSprite(nullptr, Orn::cVector2(x, y), width, m_BarHeight, m_Colours[j],
                                           corner0, corner1);
            const char* name = j < kPerfNameCount ? g_names[j].GetText() : "";
            Orn::cConsole::InstancePtr()->cPrintf((x + width) * 1024.0f, y * 768.0f, "%s %.2f ms count:%d",
                                                  name, static_cast<double>(durationSum * 50.0f),
                                                  m_Timers[j].m_StartCount);
        }
        y -= 1.3f * m_BarHeight;
    }
    const Orn::cColA8R8G8B8 grid(0x701F1F1Fu);
    for (float x = 0.05f; x < 1.0f; x += (1.0f / m_Scale) * (1.0f / 60.0f))
        if (s_SpriteSink != nullptr)
            s_SpriteSink->Draw2DSprite(nullptr, Orn::cVector2(x, y), 0.0015649452f, (1.0f - y) - 0.2f, grid,
                                       corner0, corner1);
}
