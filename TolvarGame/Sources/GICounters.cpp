#include "GICounters.h"

#include <cstdio>

void GICounters::SetTimer(float seconds)
{
    // NaN compares false both ways: it hides the frame like a spent time.
    if (!(seconds > 0.0f))
    {
        m_TimerRemaining = 0.0f;
        m_TimerShown = false;
        return;
    }
    m_TimerRemaining = seconds < kMaxTimer ? seconds : kMaxTimer;
    if (m_TimerRemaining >= 3600.0f)
        m_TimerFormat = TimerFormat::HoursMinutesSeconds;
    else if (m_TimerRemaining >= 60.0f)
        m_TimerFormat = TimerFormat::MinutesSeconds;
    else
        m_TimerFormat = TimerFormat::Seconds;
    m_TimerShown = true;
}

void GICounters::Move(float seconds)
{
    if (!m_TimerShown || !(seconds > 0.0f))
        return;
    m_TimerRemaining -= seconds;
    if (m_TimerRemaining <= 0.0f)
    {
        m_TimerRemaining = 0.0f;
        m_TimerShown = false;
    }
}

std::string GICounters::GetTimerText() const
{
    if (!m_TimerShown)
        return std::string();
    const int total = static_cast<int>(m_TimerRemaining);
    char text[32];
    switch (m_TimerFormat)
    {
    case TimerFormat::HoursMinutesSeconds:
        std::snprintf(text, sizeof(text), "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
        break;
    case TimerFormat::MinutesSeconds:
        std::snprintf(text, sizeof(text), "%02d:%02d", total / 60, total % 60);
        break;
    case TimerFormat::Seconds:
        std::snprintf(text, sizeof(text), "%02d", total);
        break;
    }
    return text;
}
