#pragma once

// Host windows: the window system beneath the Windows API layer's windows. Two backends
// implement it: SDL2 (real windows, mouse, keyboard, focus) and a null backend that records
// every call and lets tests inject events. All calls run on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Host {

// Identifies one host window; 0 is none.
using HostWindowId = uint32_t;

struct HostRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const HostRect&) const = default;
};

// Window kinds of the layer above (Carbon window classes).
enum class HostWindowKind : uint32_t { Plain = 13, Floating = 5, Document = 6 };

struct HostWindowDesc {
    HostWindowKind kind = HostWindowKind::Plain;
    uint32_t attributes = 0;   // Carbon attribute bits, kept for inspection
    bool borderless = false;
    HostRect bounds;           // content bounds in global coordinates
};

// Carbon modifier bits, the word every key and mouse event carries.
enum : uint32_t {
    kHostCmdKey = 0x0100, kHostShiftKey = 0x0200, kHostAlphaLock = 0x0400, kHostOptionKey = 0x0800,
    kHostControlKey = 0x1000, kHostRightShiftKey = 0x2000, kHostRightOptionKey = 0x4000,
    kHostRightControlKey = 0x8000,
};

enum class HostEventKind : uint32_t {
    MouseDown, MouseUp, MouseMoved, MouseDragged, MouseWheel,
    KeyDown, KeyRepeat, KeyUp, ModifiersChanged,
    WindowActivated, WindowDeactivated, WindowClose, WindowResizeStarted,
    WindowBoundsChanging, WindowBoundsChanged, WindowDrawContent,
    CommandClose, CommandQuit, DevicesChanged,
};

struct HostEvent {
    HostEventKind kind = HostEventKind::MouseMoved;
    HostWindowId window = 0;      // target window; 0 for application-wide events
    double time = 0;              // seconds since start
    float x = 0, y = 0;           // global mouse location
    bool hasLocation = false;
    float dx = 0, dy = 0;         // mouse movement
    int32_t wheelDelta = 0;
    uint32_t button = 0;          // 1 primary, 2 secondary, 3 middle, 4.. extra
    uint32_t clickCount = 1;
    uint32_t modifiers = 0;       // Carbon modifier word
    uint32_t macKeyCode = 0;
    uint8_t macChar = 0;          // MacRoman character the key types, 0 when none
    HostRect previousBounds, currentBounds;
};

enum class HostCursor : uint32_t { Arrow = 0, IBeam = 1, Cross = 2, Plus = 3, Watch = 4 };

struct HostMessageBox {
    std::string text;             // UTF-8
    int kind = 1;                 // 0 stop, 1 note, 2 caution
    std::vector<std::string> buttons; // labels, default first; empty label = system label
    int defaultButton = 1;        // 1-based
    int cancelButton = 0;         // 0 none
};

struct HostDisplayMode {
    int32_t x = 0, y = 0;
    uint32_t width = 0, height = 0, depth = 0;
    uint32_t refresh = 0; // Hz, 0 when unknown
};

// 256 entries per channel, 0..1.
struct HostGammaRamp {
    float red[256] = {}, green[256] = {}, blue[256] = {};
};

class HostWindowBackend {
public:
    virtual ~HostWindowBackend() = default;
    virtual const char* GetName() const = 0;

    virtual HostWindowId CreateWindow(const HostWindowDesc& desc) = 0;
    virtual void DestroyWindow(HostWindowId id) = 0;
    virtual bool GetBounds(HostWindowId id, HostRect& bounds) const = 0;
    virtual void SetBounds(HostWindowId id, const HostRect& bounds) = 0;
    virtual void Show(HostWindowId id, bool show) = 0;
    virtual bool IsShown(HostWindowId id) const = 0;
    virtual void Collapse(HostWindowId id, bool collapse) = 0;
    virtual bool IsCollapsed(HostWindowId id) const = 0;
    virtual void BringToFront(HostWindowId id) = 0;
    virtual void SendBehind(HostWindowId id, HostWindowId behind) = 0; // behind 0: to the back
    virtual void SetTitle(HostWindowId id, const std::string& utf8) = 0;
    virtual void SetResizeLimits(HostWindowId id, const HostRect* minimum, const HostRect* maximum) = 0;
    virtual bool GetResizeLimits(HostWindowId id, float& minW, float& minH, float& maxW, float& maxH) const = 0;
    virtual void Invalidate(HostWindowId id, const HostRect& area) = 0;
    virtual std::vector<HostWindowId> GetWindowsFrontToBack() const = 0;
    virtual HostWindowId GetActiveWindow() const = 0;
    virtual HostWindowKind GetKind(HostWindowId id) const = 0;
    // Window under a global point, or 0; content is true when the point is in the content area.
    // By default the first shown window, front to back, whose bounds hold the point.
    virtual HostWindowId FindWindow(float x, float y, bool& content) const;

    virtual void GetMousePosition(float& x, float& y) const = 0;
    virtual uint32_t GetModifiers() const = 0;
    virtual void SetCursor(HostCursor cursor) = 0;
    virtual void ShowCursor(bool show) = 0;
    // Moves the pointer to a global point; a backend without a pointer ignores it.
    virtual void WarpMouse(float x, float y) { (void)x; (void)y; }

    // Delivers every pending event to the handler without waiting.
    virtual void PumpEvents(const std::function<void(const HostEvent&)>& handler) = 0;

    // Runs a modal alert; returns the 1-based button pressed, the default one when headless.
    virtual int RunMessageBox(const HostMessageBox& box) = 0;

    virtual HostDisplayMode GetMainDisplay() const = 0;
    // The modes the main display offers, in the backend's order; by default only the current.
    virtual std::vector<HostDisplayMode> GetDisplayModes() const { return {GetMainDisplay()}; }
    virtual bool GetGamma(HostGammaRamp& ramp) const = 0;
    virtual bool SetGamma(const HostGammaRamp& ramp) = 0;

protected:
    // Front-to-back order edits the backends share; behind 0 or a missing window sends id to
    // the back.
    static void MoveToFront(std::vector<HostWindowId>& order, HostWindowId id);
    static void MoveBehind(std::vector<HostWindowId>& order, HostWindowId id, HostWindowId behind);
};

// The backend in use; a null backend is made on first use when none was installed.
HostWindowBackend& GetWindowBackend();
// Installs a backend (null: back to a fresh null backend) and returns the previous one.
std::unique_ptr<HostWindowBackend> SetWindowBackend(std::unique_ptr<HostWindowBackend> backend);
// Start-up choice: headless runs get the null backend; otherwise SDL, or the null backend with
// the reason in error when SDL's video cannot start. Returns the backend's name.
const char* SelectWindowBackend(bool headless, std::string* error = nullptr);

} // namespace Host
