#pragma once

// The engine's frame timer: frame time since the time base, the previous frame time, their
// difference, and an asynchronous time that ignores frames. It can be paused and can run on a
// fixed step (every frame advances time by the same amount whatever the real clock).

#include "System/tSingleton.h"

#include <cstdint>

namespace Orn
{

// A time as a tick count at a frequency (ticks per second); a default value is 0 ticks at 1.
struct cTimeValue
{
    int64_t m_Ticks = 0;
    int64_t m_Frequency = 1;

    // a - b, with b rescaled to a's frequency when they differ (signed 64-bit product,
    // wrapping, then division truncating toward zero); the result carries a's frequency.
    cTimeValue operator-(const cTimeValue& b) const
    {
        cTimeValue r;
        r.m_Frequency = m_Frequency;
        r.m_Ticks = m_Ticks - Rescale(b, m_Frequency);
        return r;
    }

    // Adds a duration, rescaled to this value's frequency when they differ.
    cTimeValue& operator+=(const cTimeValue& d)
    {
        m_Ticks += Rescale(d, m_Frequency);
        return *this;
    }

    // Ticks / frequency in double precision, narrowed to float.
    float Seconds() const
    {
        return static_cast<float>(static_cast<double>(m_Ticks) / static_cast<double>(m_Frequency));
    }

    static int64_t Rescale(const cTimeValue& v, int64_t frequency)
    {
        if (v.m_Frequency == frequency)
            return v.m_Ticks;
        const auto product = static_cast<int64_t>(static_cast<uint64_t>(v.m_Ticks) *
                                                  static_cast<uint64_t>(frequency));
        return v.m_Frequency != 0 ? product / v.m_Frequency : 0;
    }
};

class cTimer : public tSingletonDirect<cTimer>
{
public:
    cTimer() = default;
    ~cTimer() override = default;

    virtual void Reset() = 0;
    // Advances one frame; called exactly once per frame by the application.
    virtual void Update() = 0;
    virtual void Pause() = 0;
    virtual void Unpause() = 0;
    virtual const cTimeValue& GetFrameTime() const = 0;
    virtual const cTimeValue& GetPrevFrameTime() const = 0;
    virtual const cTimeValue& GetElapsedTimeFromPrevFrame() const = 0;
    virtual cTimeValue GetAsyncTime() const = 0;
    virtual void SetFixUpdateTime(int milliseconds) { (void)milliseconds; }
    virtual void ClearFixUpdate() {}

    // The game's animation clock in seconds: the game adds its frame step every frame.
    float m_GameTime = 0.0f;
};

} // namespace Orn
