#pragma once
// The input devices and the logical-input table. The null input system finds no devices: the
// mouse list is empty, so nothing reads the pointer, and the logical inputs never change.

#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <map>
#include <vector>

namespace Orn
{

class cInputDevice
{
public:
    virtual ~cInputDevice() = default;
};

class cInputSystem : public tSingletonDirect<cInputSystem>
{
public:
    using tDevicesChangedCallback = void (*)();

    ~cInputSystem() override = default;

    void SetLogicalDevicesChangedCallback(tDevicesChangedCallback callback) { m_DevicesChanged = callback; }
    void ResetRumble() { ++m_RumbleResets; }
    void EnableRumble(bool enabled) { m_RumbleEnabled = enabled; }
    bool IsRumbleEnabled() const { return m_RumbleEnabled; }
    virtual void Update(float seconds) { (void)seconds; }
    // Whether any button of any device is down; the null devices have none.
    virtual bool IsAnyButtonInput() { return false; }
    const std::vector<cInputDevice*>& GetActiveMice() const { return m_ActiveMice; }

    int m_RumbleResets = 0;

protected:
    tDevicesChangedCallback m_DevicesChanged = nullptr;
    bool m_RumbleEnabled = true;
    std::vector<cInputDevice*> m_ActiveMice;
};

class cInputSystemWin32DX9 : public cInputSystem
{
};

// The logical inputs by their id in the input table. The null wrapper binds no device: a row is
// on, held or valued only when something sets it; Update carries "on" and the value into the
// previous ones, so a press lasts one update. Simulated presses and holds are remembered for
// their callers. Input groups have levels; with no devices a level only gates nothing.
class cInputWrapper : public tSingleton<cInputWrapper>
{
public:
    class cRow
    {
    public:
        void Reset()
        {
            m_On = false;
            m_WasOn = false;
            m_Value = 0.0f;
            m_PrevValue = 0.0f;
            m_ForcedEvent = EVENT_NONE;
            ++m_Resets;
        }
        // A simulated press: released before, pressed now. "fastRelease" or "holdPress" (case
        // ignored) also forces that auto-repeat event for the frame.
        void HackPress(float value, const tString<char>& eventText)
        {
            m_WasOn = false;
            m_PrevValue = 0.0f;
            m_On = true;
            m_Value = value;
            m_ForcedEvent = EVENT_NONE;
            if (eventText == "fastRelease")  // tString compares ignoring case
                m_ForcedEvent = EVENT_FAST_RELEASE;
            else if (eventText == "holdPress")
                m_ForcedEvent = EVENT_HOLD_PRESS;
        }
        // A simulated hold: pressed before and now, so no new press.
        void HackHold(float value)
        {
            m_WasOn = true;
            m_PrevValue = value;
            m_On = true;
            m_Value = value;
        }
        bool IsOn() const { return m_On; }
        float GetValue() const { return m_Value; }
        // Held: on with a value above 0.
        bool IsHeld() const { return m_On && m_Value > 0.0f; }
        bool WasHeld() const { return m_WasOn && m_PrevValue > 0.0f; }
        // Held now and not held in the previous update.
        bool IsPressed() const { return IsHeld() && !WasHeld(); }

        bool m_On = false;
        bool m_WasOn = false;
        float m_Value = 0.0f;
        float m_PrevValue = 0.0f;
        int m_Resets = 0;
        enum eForcedEvent
        {
            EVENT_NONE,
            EVENT_FAST_RELEASE,
            EVENT_HOLD_PRESS,
        };
        eForcedEvent m_ForcedEvent = EVENT_NONE;
    };

    ~cInputWrapper() override = default;

    virtual void Update(float seconds)
    {
        (void)seconds;
        for (auto& [id, row] : m_Rows)
        {
            row.m_WasOn = row.m_On;
            row.m_PrevValue = row.m_Value;
            row.m_ForcedEvent = cRow::EVENT_NONE;
        }
    }
    cRow& GetRow(int id) { return m_Rows[id]; }
    void SetGroupLevel(int group, int level) { m_GroupLevels[group] = level; }
    // 0 for a group never set.
    int GetGroupLevel(int group) const
    {
        const auto it = m_GroupLevels.find(group);
        return it != m_GroupLevels.end() ? it->second : 0;
    }
    void RefreshMouse(cInputDevice* mouse) { (void)mouse; }

private:
    std::map<int, cRow> m_Rows;
    std::map<int, int> m_GroupLevels;
};

} // namespace Orn
