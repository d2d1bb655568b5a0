#pragma once

// Window backend on SDL2: real windows, mouse, keyboard and focus. SDL is driven from the
// main thread only.

#include "host/HostWindow.h"

#include <map>

struct SDL_Window;
union SDL_Event;

namespace Host {

class HostWindowSdl : public HostWindowBackend {
public:
    // Starts SDL's video subsystem; null (with the reason in error) when it cannot start.
    static std::unique_ptr<HostWindowSdl> Create(std::string* error = nullptr);
    ~HostWindowSdl() override;
    const char* GetName() const override { return "sdl"; }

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
    std::vector<HostWindowId> GetWindowsFrontToBack() const override;
    HostWindowId GetActiveWindow() const override;
    HostWindowKind GetKind(HostWindowId id) const override;

    void GetMousePosition(float& x, float& y) const override;
    uint32_t GetModifiers() const override;
    void SetCursor(HostCursor cursor) override;
    void ShowCursor(bool show) override;
    void WarpMouse(float x, float y) override;

    void PumpEvents(const std::function<void(const HostEvent&)>& handler) override;
    int RunMessageBox(const HostMessageBox& box) override;

    HostDisplayMode GetMainDisplay() const override;
    std::vector<HostDisplayMode> GetDisplayModes() const override;
    bool GetGamma(HostGammaRamp& ramp) const override;
    bool SetGamma(const HostGammaRamp& ramp) override;

    SDL_Window* GetSdlWindow(HostWindowId id) const;

private:
    struct Window {
        SDL_Window* sdl = nullptr;
        HostWindowKind kind = HostWindowKind::Plain;
        HostRect bounds;
        bool shown = false;
        bool invalid = false;
    };
    HostWindowSdl() = default;
    HostWindowId FindId(uint32_t sdlWindowId) const;
    void Translate(const SDL_Event& event, const std::function<void(const HostEvent&)>& handler);

    std::map<HostWindowId, Window> m_windows;
    std::vector<HostWindowId> m_order; // front first
    HostWindowId m_next = 1;
    HostWindowId m_active = 0;
    uint32_t m_modifiers = 0;
    uint32_t m_buttons = 0;
    HostCursor m_cursor = HostCursor::Arrow;
};

} // namespace Host
