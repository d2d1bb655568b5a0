#include "System/Win32/cTimerWin32.h"

#include "winapi/Time/TimeAPI.h"

namespace Orn
{

cTimerWin32::cTimerWin32()
{
    Reset();
}

cTimerWin32::cTimerWin32(sNoReset) {}

int64_t cTimerWin32::ReadCounter() const
{
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

int64_t cTimerWin32::ReadFrequency() const
{
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
}

void cTimerWin32::Reset()
{
    m_Paused = false;
    m_CounterFrequency = ReadFrequency();
    m_StartTime.m_Ticks = ReadCounter();
    m_StartTime.m_Frequency = m_CounterFrequency;
    Update();
    Update();
}

void cTimerWin32::Update()
{
    if (m_Paused)
    {
        m_ElapsedTime.m_Ticks = 0;
        return;
    }
    m_PrevFrameTime = m_FrameTime;
    cTimeValue now;
    now.m_Frequency = m_CounterFrequency;
    if (m_FixedUpdate)
    {
        m_FixedClock += m_FixedStep;
        now.m_Ticks = m_FixedClock;
    }
    else
    {
        now.m_Ticks = ReadCounter();
    }
    m_FrameTime = now - m_StartTime;
    m_ElapsedTime = m_FrameTime - m_PrevFrameTime;
    if (m_ElapsedTime.Seconds() >= 0.0f)
        return;
    // The clock went backwards: the frame time stands still.
    m_FrameTime = m_PrevFrameTime;
    m_ElapsedTime = m_FrameTime - m_PrevFrameTime;
}

void cTimerWin32::Pause()
{
    if (m_Paused)
        return;
    m_Paused = true;
    m_PauseStart = GetAsyncTime();
}

void cTimerWin32::Unpause()
{
    if (!m_Paused)
        return;
    m_Paused = false;
    const cTimeValue now = GetAsyncTime();
    m_StartTime += now - m_PauseStart;
}

cTimeValue cTimerWin32::GetAsyncTime() const
{
    if (m_FixedUpdate)
        return m_FrameTime;
    cTimeValue value;
    value.m_Ticks = ReadCounter();
    value.m_Frequency = m_CounterFrequency;
    return value;
}

void cTimerWin32::SetFixUpdateTime(int milliseconds)
{
    m_FixedUpdate = true;
    m_FixedClock = ReadCounter();
    m_FixedStep = static_cast<int64_t>(milliseconds) * m_CounterFrequency / 1000;
}

void cTimerWin32::ClearFixUpdate()
{
    m_FixedUpdate = false;
}

} // namespace Orn
