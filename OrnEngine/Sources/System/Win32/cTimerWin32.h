#pragma once

// The frame timer over the Windows API layer's performance counter (monotonic microseconds).

#include "System/cTimer.h"

namespace Orn
{

class cTimerWin32 : public cTimer
{
public:
    // Calls Reset last: a new timer has frame times near zero.
    cTimerWin32();
    ~cTimerWin32() override = default;

    void Reset() override;
    void Update() override;
    void Pause() override;
    void Unpause() override;
    const cTimeValue& GetFrameTime() const override { return m_FrameTime; }
    const cTimeValue& GetPrevFrameTime() const override { return m_PrevFrameTime; }
    const cTimeValue& GetElapsedTimeFromPrevFrame() const override { return m_ElapsedTime; }
    cTimeValue GetAsyncTime() const override;
    // Fixed step of milliseconds * frequency / 1000 ticks (truncated toward zero).
    void SetFixUpdateTime(int milliseconds) override;
    // Clears the flag only; step and clock stay until the next SetFixUpdateTime.
    void ClearFixUpdate() override;

    bool IsPaused() const { return m_Paused; }
    bool IsFixedUpdate() const { return m_FixedUpdate; }
    int64_t GetFixedStep() const { return m_FixedStep; }

protected:
    // The counter reads, overridable so that a clock can be driven by hand.
    virtual int64_t ReadCounter() const;
    virtual int64_t ReadFrequency() const;

    // Lets a derived class finish its own set-up and then restart the time base.
    struct sNoReset
    {
    };
    explicit cTimerWin32(sNoReset);

private:
    cTimeValue m_StartTime;
    cTimeValue m_FrameTime;
    cTimeValue m_PrevFrameTime;
    cTimeValue m_ElapsedTime;
    cTimeValue m_PauseStart;
    int64_t m_CounterFrequency = 1;
    bool m_Paused = false;
    bool m_FixedUpdate = false;
    int64_t m_FixedStep = 0;
    int64_t m_FixedClock = 0;
};

} // namespace Orn
