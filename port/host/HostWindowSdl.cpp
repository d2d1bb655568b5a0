#include "host/HostWindowSdl.h"

#include "host/HostEventLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Host {

namespace {

// SDL scancode to Mac virtual key code (ANSI layout); 0xFF where the Mac has no such key.
uint32_t MacKeyFromScancode(SDL_Scancode sc)
{
    struct Pair { SDL_Scancode sc; uint8_t mac; };
    static const Pair kPairs[] = {
        {SDL_SCANCODE_A, 0}, {SDL_SCANCODE_S, 1}, {SDL_SCANCODE_D, 2}, {SDL_SCANCODE_F, 3},
        {SDL_SCANCODE_H, 4}, {SDL_SCANCODE_G, 5}, {SDL_SCANCODE_Z, 6}, {SDL_SCANCODE_X, 7},
        {SDL_SCANCODE_C, 8}, {SDL_SCANCODE_V, 9}, {SDL_SCANCODE_NONUSBACKSLASH, 10}, {SDL_SCANCODE_B, 11},
        {SDL_SCANCODE_Q, 12}, {SDL_SCANCODE_W, 13}, {SDL_SCANCODE_E, 14}, {SDL_SCANCODE_R, 15},
        {SDL_SCANCODE_Y, 16}, {SDL_SCANCODE_T, 17}, {SDL_SCANCODE_1, 18}, {SDL_SCANCODE_2, 19},
        {SDL_SCANCODE_3, 20}, {SDL_SCANCODE_4, 21}, {SDL_SCANCODE_6, 22}, {SDL_SCANCODE_5, 23},
        {SDL_SCANCODE_EQUALS, 24}, {SDL_SCANCODE_9, 25}, {SDL_SCANCODE_7, 26}, {SDL_SCANCODE_MINUS, 27},
        {SDL_SCANCODE_8, 28}, {SDL_SCANCODE_0, 29}, {SDL_SCANCODE_RIGHTBRACKET, 30}, {SDL_SCANCODE_O, 31},
        {SDL_SCANCODE_U, 32}, {SDL_SCANCODE_LEFTBRACKET, 33}, {SDL_SCANCODE_I, 34}, {SDL_SCANCODE_P, 35},
        {SDL_SCANCODE_RETURN, 36}, {SDL_SCANCODE_L, 37}, {SDL_SCANCODE_J, 38}, {SDL_SCANCODE_APOSTROPHE, 39},
        {SDL_SCANCODE_K, 40}, {SDL_SCANCODE_SEMICOLON, 41}, {SDL_SCANCODE_BACKSLASH, 42}, {SDL_SCANCODE_COMMA, 43},
        {SDL_SCANCODE_SLASH, 44}, {SDL_SCANCODE_N, 45}, {SDL_SCANCODE_M, 46}, {SDL_SCANCODE_PERIOD, 47},
        {SDL_SCANCODE_TAB, 48}, {SDL_SCANCODE_SPACE, 49}, {SDL_SCANCODE_GRAVE, 50}, {SDL_SCANCODE_BACKSPACE, 51},
        {SDL_SCANCODE_ESCAPE, 53}, {SDL_SCANCODE_RGUI, 54}, {SDL_SCANCODE_LGUI, 55}, {SDL_SCANCODE_LSHIFT, 56},
        {SDL_SCANCODE_CAPSLOCK, 57}, {SDL_SCANCODE_LALT, 58}, {SDL_SCANCODE_LCTRL, 59}, {SDL_SCANCODE_RSHIFT, 60},
        {SDL_SCANCODE_RALT, 61}, {SDL_SCANCODE_RCTRL, 62}, {SDL_SCANCODE_F17, 64}, {SDL_SCANCODE_KP_PERIOD, 65},
        {SDL_SCANCODE_KP_MULTIPLY, 67}, {SDL_SCANCODE_KP_PLUS, 69}, {SDL_SCANCODE_NUMLOCKCLEAR, 71},
        {SDL_SCANCODE_KP_DIVIDE, 75}, {SDL_SCANCODE_KP_ENTER, 76}, {SDL_SCANCODE_KP_MINUS, 78},
        {SDL_SCANCODE_F18, 79}, {SDL_SCANCODE_F19, 80}, {SDL_SCANCODE_KP_EQUALS, 81}, {SDL_SCANCODE_KP_0, 82},
        {SDL_SCANCODE_KP_1, 83}, {SDL_SCANCODE_KP_2, 84}, {SDL_SCANCODE_KP_3, 85}, {SDL_SCANCODE_KP_4, 86},
        {SDL_SCANCODE_KP_5, 87}, {SDL_SCANCODE_KP_6, 88}, {SDL_SCANCODE_KP_7, 89}, {SDL_SCANCODE_KP_8, 91},
        {SDL_SCANCODE_KP_9, 92}, {SDL_SCANCODE_F5, 96}, {SDL_SCANCODE_F6, 97}, {SDL_SCANCODE_F7, 98},
        {SDL_SCANCODE_F3, 99}, {SDL_SCANCODE_F8, 100}, {SDL_SCANCODE_F9, 101}, {SDL_SCANCODE_F11, 103},
        {SDL_SCANCODE_F13, 105}, {SDL_SCANCODE_F16, 106}, {SDL_SCANCODE_F14, 107}, {SDL_SCANCODE_F10, 109},
        {SDL_SCANCODE_F12, 111}, {SDL_SCANCODE_F15, 113}, {SDL_SCANCODE_INSERT, 114}, {SDL_SCANCODE_HOME, 115},
        {SDL_SCANCODE_PAGEUP, 116}, {SDL_SCANCODE_DELETE, 117}, {SDL_SCANCODE_F4, 118}, {SDL_SCANCODE_END, 119},
        {SDL_SCANCODE_F2, 120}, {SDL_SCANCODE_PAGEDOWN, 121}, {SDL_SCANCODE_F1, 122}, {SDL_SCANCODE_LEFT, 123},
        {SDL_SCANCODE_RIGHT, 124}, {SDL_SCANCODE_DOWN, 125}, {SDL_SCANCODE_UP, 126},
    };
    for (const Pair& p : kPairs)
        if (p.sc == sc)
            return p.mac;
    return 0xFF;
}

// The modifier bit a modifier key owns, 0 for other keys.
uint32_t ModifierOfScancode(SDL_Scancode sc)
{
    switch (sc) {
    case SDL_SCANCODE_LSHIFT: return kHostShiftKey;
    case SDL_SCANCODE_RSHIFT: return kHostRightShiftKey;
    case SDL_SCANCODE_LCTRL: return kHostControlKey;
    case SDL_SCANCODE_RCTRL: return kHostRightControlKey;
    case SDL_SCANCODE_LALT: return kHostOptionKey;
    case SDL_SCANCODE_RALT: return kHostRightOptionKey;
    case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI: return kHostCmdKey;
    case SDL_SCANCODE_CAPSLOCK: return kHostAlphaLock;
    default: return 0;
    }
}

// The character a key types, as the Mac keyboard layout reports it (ASCII subset of MacRoman).
uint8_t CharOfKey(SDL_Scancode sc, uint32_t modifiers)
{
    switch (sc) {
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 27;
    case SDL_SCANCODE_DELETE: return 127;
    case SDL_SCANCODE_LEFT: return 28;
    case SDL_SCANCODE_RIGHT: return 29;
    case SDL_SCANCODE_UP: return 30;
    case SDL_SCANCODE_DOWN: return 31;
    case SDL_SCANCODE_HOME: return 1;
    case SDL_SCANCODE_END: return 4;
    case SDL_SCANCODE_PAGEUP: return 11;
    case SDL_SCANCODE_PAGEDOWN: return 12;
    default: break;
    }
    if ((sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) || (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F19))
        return 16;
    const SDL_Keycode key = SDL_GetKeyFromScancode(sc);
    if (key <= 0 || key >= 128)
        return 0;
    char c = char(key);
    const bool shift = modifiers & (kHostShiftKey | kHostRightShiftKey);
    if (c >= 'a' && c <= 'z' && (shift || (modifiers & kHostAlphaLock)))
        c = char(c - 'a' + 'A');
    return uint8_t(c);
}

uint32_t ButtonOfSdl(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return button; // X1 4, X2 5
    }
}

} // namespace

std::unique_ptr<HostWindowSdl> HostWindowSdl::Create(std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<HostWindowSdl>(new HostWindowSdl());
}

HostWindowSdl::~HostWindowSdl()
{
    for (auto& [id, window] : m_windows)
        SDL_DestroyWindow(window.sdl);
    // The video subsystem stays up until the process ends: the drivers it loads keep state
    // that must not be unloaded under a later backend.
}

HostWindowId HostWindowSdl::CreateWindow(const HostWindowDesc& desc)
{
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    if (desc.borderless)
        flags |= SDL_WINDOW_BORDERLESS;
    if (desc.attributes & 0x10) // resizable
        flags |= SDL_WINDOW_RESIZABLE;
    const int w = std::max(1, int(desc.bounds.width));
    const int h = std::max(1, int(desc.bounds.height));
    SDL_Window* sdl = SDL_CreateWindow("", int(desc.bounds.x), int(desc.bounds.y), w, h, flags);
    if (!sdl)
        return 0;
    const HostWindowId id = m_next++;
    Window& window = m_windows[id];
    window.sdl = sdl;
    window.kind = desc.kind;
    window.bounds = desc.bounds;
    m_order.insert(m_order.begin(), id);
    return id;
}

void HostWindowSdl::DestroyWindow(HostWindowId id)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    SDL_DestroyWindow(it->second.sdl);
    m_windows.erase(it);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), id), m_order.end());
    if (m_active == id)
        m_active = 0;
}

bool HostWindowSdl::GetBounds(HostWindowId id, HostRect& bounds) const
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return false;
    bounds = it->second.bounds;
    return true;
}

void HostWindowSdl::SetBounds(HostWindowId id, const HostRect& bounds)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    it->second.bounds = bounds;
    SDL_SetWindowPosition(it->second.sdl, int(bounds.x), int(bounds.y));
    SDL_SetWindowSize(it->second.sdl, std::max(1, int(bounds.width)), std::max(1, int(bounds.height)));
}

void HostWindowSdl::Show(HostWindowId id, bool show)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    it->second.shown = show;
    if (show)
        SDL_ShowWindow(it->second.sdl);
    else
        SDL_HideWindow(it->second.sdl);
}

bool HostWindowSdl::IsShown(HostWindowId id) const
{
    auto it = m_windows.find(id);
    return it != m_windows.end() && it->second.shown;
}

void HostWindowSdl::Collapse(HostWindowId id, bool collapse)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    if (collapse)
        SDL_MinimizeWindow(it->second.sdl);
    else
        SDL_RestoreWindow(it->second.sdl);
}

bool HostWindowSdl::IsCollapsed(HostWindowId id) const
{
    auto it = m_windows.find(id);
    return it != m_windows.end() && (SDL_GetWindowFlags(it->second.sdl) & SDL_WINDOW_MINIMIZED);
}

void HostWindowSdl::BringToFront(HostWindowId id)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    MoveToFront(m_order, id);
    if (it->second.shown)
        SDL_RaiseWindow(it->second.sdl);
}

void HostWindowSdl::SendBehind(HostWindowId id, HostWindowId behind)
{
    // SDL cannot lower a window; the order is kept for the layer's own walks.
    if (!m_windows.count(id) || id == behind)
        return;
    MoveBehind(m_order, id, behind);
}

void HostWindowSdl::SetTitle(HostWindowId id, const std::string& utf8)
{
    auto it = m_windows.find(id);
    if (it != m_windows.end())
        SDL_SetWindowTitle(it->second.sdl, utf8.c_str());
}

void HostWindowSdl::SetResizeLimits(HostWindowId id, const HostRect* minimum, const HostRect* maximum)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    SDL_SetWindowMinimumSize(it->second.sdl, minimum ? int(minimum->width) : 0, minimum ? int(minimum->height) : 0);
    if (maximum)
        SDL_SetWindowMaximumSize(it->second.sdl, int(maximum->width), int(maximum->height));
}

bool HostWindowSdl::GetResizeLimits(HostWindowId id, float& minW, float& minH, float& maxW, float& maxH) const
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return false;
    int a = 0, b = 0, c = 0, d = 0;
    SDL_GetWindowMinimumSize(it->second.sdl, &a, &b);
    SDL_GetWindowMaximumSize(it->second.sdl, &c, &d);
    minW = float(a);
    minH = float(b);
    maxW = c > 0 ? float(c) : 32767.0f;
    maxH = d > 0 ? float(d) : 32767.0f;
    return true;
}

void HostWindowSdl::Invalidate(HostWindowId id, const HostRect&)
{
    auto it = m_windows.find(id);
    if (it != m_windows.end())
        it->second.invalid = true;
}

std::vector<HostWindowId> HostWindowSdl::GetWindowsFrontToBack() const
{
    return m_order;
}

HostWindowId HostWindowSdl::GetActiveWindow() const
{
    return m_active;
}

HostWindowKind HostWindowSdl::GetKind(HostWindowId id) const
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? HostWindowKind::Plain : it->second.kind;
}

void HostWindowSdl::GetMousePosition(float& x, float& y) const
{
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    x = float(gx);
    y = float(gy);
}

uint32_t HostWindowSdl::GetModifiers() const
{
    return m_modifiers;
}

void HostWindowSdl::WarpMouse(float x, float y)
{
    SDL_WarpMouseGlobal(static_cast<int>(x), static_cast<int>(y));
}

void HostWindowSdl::SetCursor(HostCursor cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (cursor) {
    case HostCursor::IBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
    case HostCursor::Cross: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    case HostCursor::Plus: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
    case HostCursor::Watch: id = SDL_SYSTEM_CURSOR_WAIT; break;
    default: break;
    }
    // System cursors are made once each and kept for the process.
    static SDL_Cursor* s_cursors[SDL_NUM_SYSTEM_CURSORS] = {};
    if (!s_cursors[id])
        s_cursors[id] = SDL_CreateSystemCursor(id);
    if (s_cursors[id])
        SDL_SetCursor(s_cursors[id]);
}

void HostWindowSdl::ShowCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

HostWindowId HostWindowSdl::FindId(uint32_t sdlWindowId) const
{
    SDL_Window* sdl = SDL_GetWindowFromID(sdlWindowId);
    for (const auto& [id, window] : m_windows)
        if (window.sdl == sdl)
            return id;
    return 0;
}

void HostWindowSdl::Translate(const SDL_Event& e, const std::function<void(const HostEvent&)>& handler)
{
    HostEvent out;
    // Event times run on the uptime clock of the tick count; SDL stamps its events in
    // milliseconds since its own start, so the stamp is carried over as the event's age.
    const uint32_t ticks = SDL_GetTicks();
    const uint32_t age = SDL_TICKS_PASSED(ticks, e.common.timestamp) ? ticks - e.common.timestamp : 0;
    out.time = double(HostEventLoop::NowMicroseconds()) / 1e6 - double(age) / 1000.0;
    out.modifiers = m_modifiers;
    auto setLocation = [&](uint32_t sdlWindow, int x, int y) {
        out.window = FindId(sdlWindow);
        HostRect b;
        if (GetBounds(out.window, b)) {
            out.x = b.x + float(x);
            out.y = b.y + float(y);
        } else {
            GetMousePosition(out.x, out.y);
        }
        out.hasLocation = true;
    };
    switch (e.type) {
    case SDL_QUIT:
        out.kind = HostEventKind::CommandQuit;
        out.window = m_order.empty() ? 0 : m_order.front();
        handler(out);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        out.kind = down ? HostEventKind::MouseDown : HostEventKind::MouseUp;
        out.button = ButtonOfSdl(e.button.button);
        out.clickCount = e.button.clicks ? e.button.clicks : 1;
        if (out.button < 32) {
            if (down)
                m_buttons |= 1u << out.button;
            else
                m_buttons &= ~(1u << out.button);
        }
        setLocation(e.button.windowID, e.button.x, e.button.y);
        handler(out);
        return;
    }
    case SDL_MOUSEMOTION:
        out.kind = m_buttons ? HostEventKind::MouseDragged : HostEventKind::MouseMoved;
        out.dx = float(e.motion.xrel);
        out.dy = float(e.motion.yrel);
        setLocation(e.motion.windowID, e.motion.x, e.motion.y);
        handler(out);
        return;
    case SDL_MOUSEWHEEL: {
        out.kind = HostEventKind::MouseWheel;
        // A wheel notch is two host delta units (the layer halves them).
        out.wheelDelta = int32_t(e.wheel.y) * 2;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        setLocation(e.wheel.windowID, mx, my);
        handler(out);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Scancode sc = e.key.keysym.scancode;
        out.window = FindId(e.key.windowID);
        out.macKeyCode = MacKeyFromScancode(sc);
        if (out.macKeyCode == 0xFF)
            return;
        if (const uint32_t bit = ModifierOfScancode(sc)) {
            if (sc == SDL_SCANCODE_CAPSLOCK)
                m_modifiers = (SDL_GetModState() & KMOD_CAPS) ? (m_modifiers | bit) : (m_modifiers & ~bit);
            else if (e.type == SDL_KEYDOWN)
                m_modifiers |= bit;
            else
                m_modifiers &= ~bit;
            out.kind = HostEventKind::ModifiersChanged;
            out.modifiers = m_modifiers;
            handler(out);
            return;
        }
        out.kind = e.type == SDL_KEYUP ? HostEventKind::KeyUp
                   : e.key.repeat      ? HostEventKind::KeyRepeat
                                       : HostEventKind::KeyDown;
        out.macChar = CharOfKey(sc, m_modifiers);
        handler(out);
        return;
    }
    case SDL_WINDOWEVENT: {
        out.window = FindId(e.window.windowID);
        if (!out.window)
            return;
        Window& window = m_windows[out.window];
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_active = out.window;
            out.kind = HostEventKind::WindowActivated;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (m_active == out.window)
                m_active = 0;
            out.kind = HostEventKind::WindowDeactivated;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.kind = HostEventKind::WindowClose;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            out.kind = HostEventKind::WindowDrawContent;
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int x = 0, y = 0, w = 0, h = 0;
            SDL_GetWindowPosition(window.sdl, &x, &y);
            SDL_GetWindowSize(window.sdl, &w, &h);
            out.previousBounds = window.bounds;
            window.bounds = HostRect{float(x), float(y), float(w), float(h)};
            out.currentBounds = window.bounds;
            out.kind = HostEventKind::WindowBoundsChanged;
            break;
        }
        default:
            return;
        }
        handler(out);
        return;
    }
    default:
        return;
    }
}

void HostWindowSdl::PumpEvents(const std::function<void(const HostEvent&)>& handler)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event, handler);
    for (auto& [id, window] : m_windows) {
        if (window.invalid && window.shown) {
            window.invalid = false;
            HostEvent draw;
            draw.kind = HostEventKind::WindowDrawContent;
            draw.window = id;
            handler(draw);
        }
    }
}

int HostWindowSdl::RunMessageBox(const HostMessageBox& box)
{
    std::vector<SDL_MessageBoxButtonData> buttons;
    static const char* const kSystemLabels[] = {"OK", "Cancel", "Cancel"};
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        b.buttonid = int(i) + 1;
        b.text = box.buttons[i].empty() ? kSystemLabels[std::min<size_t>(i, 2)] : box.buttons[i].c_str();
        if (b.buttonid == box.defaultButton)
            b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (b.buttonid == box.cancelButton)
            b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    data.flags = box.kind == 0 ? SDL_MESSAGEBOX_ERROR : box.kind == 2 ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    data.title = "";
    data.message = box.text.c_str();
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    int hit = 0;
    if (SDL_ShowMessageBox(&data, &hit) != 0 || hit <= 0)
        return box.defaultButton;
    return hit;
}

HostDisplayMode HostWindowSdl::GetMainDisplay() const
{
    HostDisplayMode mode;
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) == 0) {
        mode.x = r.x;
        mode.y = r.y;
        mode.width = uint32_t(r.w);
        mode.height = uint32_t(r.h);
    }
    SDL_DisplayMode dm;
    if (SDL_GetCurrentDisplayMode(0, &dm) == 0) {
        mode.depth = SDL_BITSPERPIXEL(dm.format) > 16 ? 32 : 16;
        mode.refresh = dm.refresh_rate > 0 ? uint32_t(dm.refresh_rate) : 0;
    }
    return mode;
}

std::vector<HostDisplayMode> HostWindowSdl::GetDisplayModes() const
{
    std::vector<HostDisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode dm;
        if (SDL_GetDisplayMode(0, i, &dm) != 0)
            continue;
        HostDisplayMode mode;
        mode.width = uint32_t(dm.w);
        mode.height = uint32_t(dm.h);
        mode.depth = SDL_BITSPERPIXEL(dm.format) > 16 ? 32 : 16;
        mode.refresh = dm.refresh_rate > 0 ? uint32_t(dm.refresh_rate) : 0;
        modes.push_back(mode);
    }
    if (modes.empty())
        modes.push_back(GetMainDisplay());
    return modes;
}

bool HostWindowSdl::GetGamma(HostGammaRamp& ramp) const
{
    if (m_order.empty())
        return false;
    Uint16 r[256], g[256], b[256];
    if (SDL_GetWindowGammaRamp(m_windows.at(m_order.front()).sdl, r, g, b) != 0)
        return false;
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = float(r[i]) / 65535.0f;
        ramp.green[i] = float(g[i]) / 65535.0f;
        ramp.blue[i] = float(b[i]) / 65535.0f;
    }
    return true;
}

bool HostWindowSdl::SetGamma(const HostGammaRamp& ramp)
{
    if (m_order.empty())
        return false;
    Uint16 r[256], g[256], b[256];
    auto to16 = [](float v) { return Uint16(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); };
    for (int i = 0; i < 256; ++i) {
        r[i] = to16(ramp.red[i]);
        g[i] = to16(ramp.green[i]);
        b[i] = to16(ramp.blue[i]);
    }
    return SDL_SetWindowGammaRamp(m_windows.at(m_order.front()).sdl, r, g, b) == 0;
}

SDL_Window* HostWindowSdl::GetSdlWindow(HostWindowId id) const
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.sdl;
}

} // namespace Host
