#pragma once
// The in-game counters panel; so far its count-down timer frame. A mission script gives the
// frame a time; the panel counts it down with the game and hides the frame when it runs out.
// The display format is chosen once, when the time is set: a timer set to over an hour keeps
// showing hours after it has fallen below one.

#include <string>

class GICounters
{
public:
    enum class TimerFormat
    {
        Seconds,             // "%02d"
        MinutesSeconds,      // "%02d:%02d"
        HoursMinutesSeconds  // "%02d:%02d:%02d"
    };

    // Shows the frame with the time (seconds); a time of 0 or less hides it. Times beyond
    // 99:59:59 show as that.
    void SetTimer(float seconds);
    // Counts the shown timer down by the frame time.
    void Move(float seconds);

    bool IsTimerShown() const { return m_TimerShown; }
    float GetTimerRemaining() const { return m_TimerRemaining; }
    TimerFormat GetTimerFormat() const { return m_TimerFormat; }
    // The frame's text in its format, from the whole seconds left; empty while hidden.
    std::string GetTimerText() const;

    // The panel of the in-game view that shows counters; null while there is none.
    static GICounters* GetActive() { return s_Active; }
    static void SetActive(GICounters* counters) { s_Active = counters; }

private:
    static constexpr float kMaxTimer = 99.0f * 3600.0f + 59.0f * 60.0f + 59.0f;

    float m_TimerRemaining = 0.0f;
    TimerFormat m_TimerFormat = TimerFormat::Seconds;
    bool m_TimerShown = false;

    static inline GICounters* s_Active = nullptr;
};
