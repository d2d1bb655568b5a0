#include "GICounters.h"

#include "GGame.h"
#include "MCounterMsg.h"
#include "SGameEntity.h"

#include <cstdio>

namespace
{
void DeliverCounter(const MCounterMsg& msg)
{
    if (Game != nullptr)
        Game->m_MultiPlayer.SendCounter(msg);
}

MCounterMsg ScoreCounterMsg(int index, int slot)
{
    MCounterMsg msg;
    msg.mKind = MCounterMsg::KIND_SCORE;
    msg.mFrame = static_cast<uint32_t>(index) & 255u;
    msg.mSlot = static_cast<uint32_t>(slot);
    return msg;
}
} // namespace

void GICounters::Receive(const MCounterMsg& msg)
{
    if (msg.mKind == MCounterMsg::KIND_HP)
    {
        m_HPFrame = HPFrame();
        if (msg.mHide)
            return;
        for (uint16_t id : msg.mUnits)
            if (id != 0 && SGameEntity::FromId(id) != nullptr)
                m_HPFrame.units.push_back(id);
        m_HPFrame.label = msg.mLabel;
        m_HPFrame.shown = !m_HPFrame.units.empty();
        return;
    }
    if (msg.mKind != MCounterMsg::KIND_SCORE)
        return;
    if (msg.mHide)
    {
        if (msg.mFrame < m_ScoreFrames.size())
            m_ScoreFrames[msg.mFrame].shown = false;
        return;
    }
    if (msg.mFrame >= m_ScoreFrames.size())
        m_ScoreFrames.resize(msg.mFrame + 1);
    ScoreFrame& frame = m_ScoreFrames[msg.mFrame];
    frame.shown = true;
    frame.first = msg.mFirst;
    frame.second = msg.mSecond;
    frame.hasColours = msg.mHasColours;
    frame.firstColour = msg.mHasColours ? msg.mFirstColour : 0;
    frame.secondColour = msg.mHasColours ? msg.mSecondColour : 0;
}

void GICounters::SetHP(int slot, const std::vector<SGameEntity*>& units, const std::string& label)
{
    MCounterMsg msg;
    msg.mSlot = static_cast<uint32_t>(slot);
    for (const SGameEntity* unit : units)
        if (unit != nullptr)
            msg.mUnits.push_back(SGameEntity::WireId(unit->mId));
    msg.mLabel = label;
    DeliverCounter(msg);
}

void GICounters::HideHP(int slot)
{
    MCounterMsg msg;
    msg.mSlot = static_cast<uint32_t>(slot);
    msg.mHide = true;
    DeliverCounter(msg);
}

void GICounters::SetScore(int index, int slot, const std::string& first, const std::string& second)
{
    MCounterMsg msg = ScoreCounterMsg(index, slot);
    msg.mFirst = first;
    msg.mSecond = second;
    DeliverCounter(msg);
}

void GICounters::SetScore(int index, int slot, const std::string& first, const std::string& second,
                          int firstColour, int secondColour)
{
    MCounterMsg msg = ScoreCounterMsg(index, slot);
    msg.mFirst = first;
    msg.mSecond = second;
    msg.mHasColours = true;
    msg.mFirstColour = static_cast<uint32_t>(firstColour) & 7u;
    msg.mSecondColour = static_cast<uint32_t>(secondColour) & 7u;
    DeliverCounter(msg);
}

void GICounters::HideScore(int index, int slot)
{
    MCounterMsg msg = ScoreCounterMsg(index, slot);
    msg.mHide = true;
    DeliverCounter(msg);
}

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
