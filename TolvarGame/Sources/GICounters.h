#pragma once
// The in-game counters panel: its count-down timer frame, the hit-point frame and the score
// frames, as data (the drawing is not built). A mission script gives the timer a time; the
// panel counts it down with the game and hides the frame when it runs out. The display format
// is chosen once, when the time is set: a timer set to over an hour keeps showing hours after
// it has fallen below one.
//
// Hit-point and score frames belong to one player: the server builds a counter message for the
// player's slot and the session delivers it (shown here at once for the local player, sent to
// the player's machine otherwise); Receive applies it.

#include <cstdint>
#include <string>
#include <vector>

class MCounterMsg;
class SGameEntity;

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

    struct HPFrame
    {
        bool shown = false;
        // Ids of the units that existed when the frame was set.
        std::vector<uint16_t> units;
        std::string label;
    };
    struct ScoreFrame
    {
        bool shown = false;
        std::string first;
        std::string second;
        bool hasColours = false;
        uint32_t firstColour = 0;
        uint32_t secondColour = 0;
    };
    // Applies a counter message to this machine's panel. A hit-point frame needs at least one
    // unit that still exists; ids whose unit is gone are skipped.
    void Receive(const MCounterMsg& msg);
    const HPFrame& GetHPFrame() const { return m_HPFrame; }
    // Null for a frame never set.
    const ScoreFrame* GetScoreFrame(size_t index) const
    {
        return index < m_ScoreFrames.size() ? &m_ScoreFrames[index] : nullptr;
    }

    // Build the counter message for a player slot and hand it to the session.
    static void SetHP(int slot, const std::vector<SGameEntity*>& units, const std::string& label);
    static void HideHP(int slot);
    static void SetScore(int index, int slot, const std::string& first, const std::string& second);
    static void SetScore(int index, int slot, const std::string& first, const std::string& second, int firstColour,
                         int secondColour);
    static void HideScore(int index, int slot);

    // The panel of the in-game view that shows counters; null while there is none.
    static GICounters* GetActive() { return s_Active; }
    static void SetActive(GICounters* counters) { s_Active = counters; }

private:
    static constexpr float kMaxTimer = 99.0f * 3600.0f + 59.0f * 60.0f + 59.0f;

    float m_TimerRemaining = 0.0f;
    TimerFormat m_TimerFormat = TimerFormat::Seconds;
    bool m_TimerShown = false;
    HPFrame m_HPFrame;
    std::vector<ScoreFrame> m_ScoreFrames;

    static inline GICounters* s_Active = nullptr;
};
