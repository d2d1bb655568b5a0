#pragma once

// Window backend without a display: keeps windows as records, logs every call and delivers
// events that tests (or headless runs) inject.

#include "host/HostWindow.h"

#include <deque>
#include <map>

namespace Host {

class HostWindowNull : public HostWindowBackend {
public:
    struct Window {
        HostWindowDesc desc;
        HostRect bounds;
        bool shown = false;
        bool collapsed = false;
        std::string title;
        bool hasMin = false, hasMax = false;
        float minW = 0, minH = 0, maxW = 0, maxH = 0;
        std::vector<HostRect> invalidated;
    };

    HostWindowNull();
    const char* GetName() const override { return "null"; }

    HostWindowId CreateWindow(const HostWindowDesc& desc) override;
    void DestroyWindow(HostWindowId id) override;
    bool GetBounds(HostWindowId id, HostRect& bounds) const override;
    void SetBounds(HostWindowId id, const HostRect& bounds) override;
    void Show(HostWindowId id, bool show) override;
    bool IsShown(HostWindowId id) const override;
    void Collapse(HostWindowId id, bool collapse) override;
    bool IsCollapsed(HostWindowId id) const override;
    void BringToFront(HostWindowId id) override;
    void SendBehind(HostWindowId id, HostWindowId behind) override;
    void SetTitle(HostWindowId id, const std::string& utf8) override;
    void SetResizeLimits(HostWindowId id, const HostRect* minimum, const HostRect* maximum) override;
    bool GetResizeLimits(HostWindowId id, float& minW, float& minH, float& maxW, float& maxH) const override;
    void Invalidate(HostWindowId id, const HostRect& area) override;
    std::vector<HostWindowId> GetWindowsFrontToBack() const override { return m_order; }
    HostWindowId GetActiveWindow() const override { return m_active; }
    HostWindowKind GetKind(HostWindowId id) const override;

    void GetMousePosition(float& x, float& y) const override { x = m_mouseX; y = m_mouseY; }
    uint32_t GetModifiers() const override { return m_modifiers; }
    void SetCursor(HostCursor cursor) override;
    void ShowCursor(bool show) override;
    void WarpMouse(float x, float y) override { m_mouseX = x; m_mouseY = y; }

    void PumpEvents(const std::function<void(const HostEvent&)>& handler) override;
    int RunMessageBox(const HostMessageBox& box) override;

    HostDisplayMode GetMainDisplay() const override { return m_display; }
    // The current mode alone unless a test gave a list.
    std::vector<HostDisplayMode> GetDisplayModes() const override
    {
        return m_modes.empty() ? std::vector<HostDisplayMode>{m_display} : m_modes;
    }
    bool GetGamma(HostGammaRamp& ramp) const override;
    bool SetGamma(const HostGammaRamp& ramp) override;

    // Test controls.
    void InjectEvent(const HostEvent& event) { m_events.push_back(event); }
    void SetActiveWindow(HostWindowId id) { m_active = id; }
    void SetMousePosition(float x, float y) { m_mouseX = x; m_mouseY = y; }
    void SetModifiers(uint32_t modifiers) { m_modifiers = modifiers; }
    void SetMainDisplay(const HostDisplayMode& mode) { m_display = mode; }
    void SetDisplayModes(std::vector<HostDisplayMode> modes) { m_modes = std::move(modes); }
    void SetGammaAvailable(bool available) { m_gammaAvailable = available; }
    // Answer of the next message boxes: 0 presses the default button.
    void SetMessageBoxAnswer(int button) { m_boxAnswer = button; }
    const Window* GetWindow(HostWindowId id) const;
    const std::vector<std::string>& GetLog() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    const std::vector<HostMessageBox>& GetMessageBoxes() const { return m_boxes; }
    HostCursor GetCursor() const { return m_cursor; }
    bool IsCursorShown() const { return m_cursorShown; }

private:
    Window* Find(HostWindowId id);
    void Log(const std::string& line) { m_log.push_back(line); }

    std::map<HostWindowId, Window> m_windows;
    std::vector<HostWindowId> m_order; // front first
    std::deque<HostEvent> m_events;
    std::vector<std::string> m_log;
    std::vector<HostMessageBox> m_boxes;
    HostWindowId m_next = 1;
    HostWindowId m_active = 0;
    float m_mouseX = 0, m_mouseY = 0;
    uint32_t m_modifiers = 0;
    HostDisplayMode m_display;
    std::vector<HostDisplayMode> m_modes;
    HostGammaRamp m_gamma;
    bool m_gammaAvailable = true;
    int m_boxAnswer = 0;
    HostCursor m_cursor = HostCursor::Arrow;
    bool m_cursorShown = true;
};

} // namespace Host
