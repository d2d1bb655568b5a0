// Host events of root windows become window messages: mouse, keys, activation, closing,
// resizing and drawing; and the process-wide input state the DirectInput translation reads.

#include "winapi/User Interface/CHWindow.h"

#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Win32/CKeyboardTranslation.h"
#include "winapi/Input/Keyboard.h"
#include "winapi/User Interface/CWindowManager.h"
#include "winapi/User Interface/InputState.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WinConfig.h"
#include "winapi/User Interface/WindowAPI.h"

#include <cmath>
#include <cstdlib>
#include <deque>

using Host::HostEvent;
using Host::HostEventKind;

namespace {

std::deque<HostEvent>& KeyEventQueue()
{
    static auto* s_queue = new std::deque<HostEvent>;
    return *s_queue;
}
bool g_handlingKeyEvents = false;
// The window each queued key event goes to ('wtar').
std::deque<CHWindow*>& KeyTargets()
{
    static auto* s_targets = new std::deque<CHWindow*>;
    return *s_targets;
}

WPARAM KeyFlagsOf(uint32_t modifiers)
{
    WPARAM flags = 0;
    if (modifiers & (Host::kHostControlKey | Host::kHostRightControlKey))
        flags |= MK_CONTROL;
    if (modifiers & (Host::kHostShiftKey | Host::kHostRightShiftKey))
        flags |= MK_SHIFT;
    if (modifiers & Host::kHostCmdKey)
        flags |= 0x20;
    return flags;
}

WPARAM FirstHeldButtonBit()
{
    static const WPARAM kBits[5] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, 0x20, 0x40};
    for (int i = 0; i < 5; ++i)
        if (CHWindow::mMouseState.buttons[i])
            return kBits[i];
    return 0;
}

struct ModifierKey { uint32_t bit; uint32_t macKey; };
const ModifierKey kModifierKeys[] = {
    {Host::kHostControlKey, 59}, {Host::kHostRightControlKey, 62}, {Host::kHostOptionKey, 58},
    {Host::kHostRightOptionKey, 61}, {Host::kHostShiftKey, 56}, {Host::kHostRightShiftKey, 60},
    {Host::kHostAlphaLock, 57}, {Host::kHostCmdKey, 55},
};

// Reports every modifier whose bit differs from the last reported word.
void ReportModifiers(CHWindow* target, const HostEvent& event)
{
    for (const ModifierKey& m : kModifierKeys) {
        if ((event.modifiers & m.bit) == (CHWindow::mKeyboardModifiers & m.bit))
            continue;
        CHWindow::mKeyboardModifiers = (CHWindow::mKeyboardModifiers & ~m.bit) | (event.modifiers & m.bit);
        const bool down = event.modifiers & m.bit;
        CHWindow::mKeyboardState.down[m.macKey] = down ? 1 : 0;
        CHWindow::PostKeyMessage(target, event, down ? 1 : 3, m.macKey, 0);
    }
}

} // namespace

void CHWindow::DispatchHostEvent(const HostEvent& event)
{
    if (CHWindow* window = GetWindowHandle(event.window)) {
        window->DoEvents(event);
        return;
    }
    if (event.kind == HostEventKind::DevicesChanged) {
        for (CHWindow* root : GetWindowList(true))
            root->DoAppEvents(event);
    }
}

int32_t CHWindow::DoEvents(const HostEvent& event)
{
    switch (event.kind) {
    case HostEventKind::DevicesChanged:
        return DoEventClassHID(event);
    case HostEventKind::CommandClose:
    case HostEventKind::CommandQuit:
        return DoEventClassCommand(event);
    case HostEventKind::KeyDown:
    case HostEventKind::KeyRepeat:
    case HostEventKind::KeyUp:
    case HostEventKind::ModifiersChanged: {
        const int32_t result = DoEventClassKeyboard(event);
        return IsInputMethodOpen() ? kEventNotHandledErr : result;
    }
    case HostEventKind::MouseDown:
    case HostEventKind::MouseUp:
    case HostEventKind::MouseMoved:
    case HostEventKind::MouseDragged:
    case HostEventKind::MouseWheel:
        return DoEventClassMouse(event);
    default:
        return DoEventClassWindow(event);
    }
}

int32_t CHWindow::DoAppEvents(const HostEvent& event)
{
    return event.kind == HostEventKind::DevicesChanged ? DoEventClassHID(event) : kEventNotHandledErr;
}

int32_t CHWindow::DoEventClassHID(const HostEvent&)
{
    PostMessageA(AsHWND(), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    return kEventNoErr;
}

int32_t CHWindow::DoEventClassCommand(const HostEvent& event)
{
    if (event.kind == HostEventKind::CommandClose) {
        PostMessageA(AsHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return kEventNoErr;
    }
    if (event.kind == HostEventKind::CommandQuit) {
        // The game's window procedure reads a posted WM_DESTROY as a quit request.
        PostMessageA(AsHWND(), WM_DESTROY, 0, 0);
        return kEventNoErr;
    }
    return kEventNotHandledErr;
}

int32_t CHWindow::DoEventClassWindow(const HostEvent& event)
{
    switch (event.kind) {
    case HostEventKind::WindowDrawContent:
        return DoWindowDrawContent();
    case HostEventKind::WindowActivated:
        PostMessageA(AsHWND(), WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(AsHWND()));
        ResetInputState();
        return kEventNoErr;
    case HostEventKind::WindowDeactivated:
        PostMessageA(AsHWND(), WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(AsHWND()));
        return kEventNoErr;
    case HostEventKind::WindowBoundsChanging: {
        HostEvent copy = event;
        DoWindowBoundsChanging(copy);
        return kEventNoErr;
    }
    case HostEventKind::WindowBoundsChanged: {
        // The host has moved the window already: run the changing step on its bounds too.
        HostEvent copy = event;
        DoWindowBoundsChanging(copy);
        if (!(copy.currentBounds == event.currentBounds))
            Host::GetWindowBackend().SetBounds(mHostWindow, copy.currentBounds);
        DoWindowBoundsChanged();
        return kEventNotHandledErr;
    }
    case HostEventKind::WindowResizeStarted:
        CWindowManager::GetWindowManager()->SendMessageGetMinMax(this);
        return kEventNotHandledErr;
    case HostEventKind::WindowClose:
        PostMessageA(AsHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return kEventNoErr;
    default:
        return kEventNotHandledErr;
    }
}

void CHWindow::DoWindowBoundsChanging(HostEvent& event)
{
    const Host::HostRect previous = event.previousBounds;
    Host::HostRect current = event.currentBounds;
    WINDOWPOS pos{};
    pos.hwnd = AsHWND();
    pos.x = int(current.x);
    pos.y = int(current.y);
    pos.cx = int(current.width);
    pos.cy = int(current.height);
    pos.flags = 0xFFFFFFFCu;
    if (mNotifyPositionChanging)
        SendMessageA(AsHWND(), WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(pos.flags & SWP_NOMOVE)) {
        current.x = float(pos.x);
        current.y = float(pos.y);
    }
    if (!(pos.flags & SWP_NOSIZE)) {
        current.width = float(pos.cx);
        current.height = float(pos.cy);
    }
    if (current.width != previous.width || current.height != previous.height)
        RedrawWindow(AsHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN);
    event.currentBounds = current;
}

void CHWindow::DoWindowBoundsChanged()
{
    Host::HostRect bounds;
    if (Host::GetWindowBackend().GetBounds(mHostWindow, bounds))
        SendMessageBoundsChanged(CGRectMake(bounds.x, bounds.y, bounds.width, bounds.height));
}

int32_t CHWindow::DoEventClassMouse(const HostEvent& event)
{
    CGPoint p = ConvertPoint(CGPoint{event.x, event.y}, nullptr, this);
    CWindowManager* manager = CWindowManager::GetWindowManager();
    CHWindow* target = manager->GetMouseFocus();
    if (!target)
        target = FindWindowFromPoint(p, false, 0xFFFFFFFFu, 0);
    if (target)
        p = ConvertPoint(CGPoint{event.x, event.y}, nullptr, target);
    const bool appHandles = CDisplayManager::AppHandlesMouseEvents();
    if (!target && !appHandles)
        return kEventNotHandledErr;
    WPARAM keyFlags = KeyFlagsOf(event.modifiers);
    LPARAM screenPoint = MAKELONG(WORD(int32_t(event.x)), WORD(int32_t(event.y)));
    LPARAM point = MAKELONG(WORD(int32_t(p.x)), WORD(int32_t(p.y)));
    bool nonClient = false;
    if (event.kind != HostEventKind::MouseWheel) {
        CHWindow* modal = manager->GetAppModal();
        const bool applies = !target || (target->GetParent() && (!modal || target->GetRoot() == modal->GetRoot()));
        if (applies && target) {
            const LRESULT hit = SendMessageA(target->AsHWND(), WM_NCHITTEST, 0, screenPoint);
            if (!manager->GetMouseFocus() && hit != HTNOWHERE && hit != HTCLIENT) {
                nonClient = true;
                keyFlags = WPARAM(hit);
                point = screenPoint;
            }
        }
    }
    const HWND targetHwnd = target ? target->AsHWND() : nullptr;
    switch (event.kind) {
    case HostEventKind::MouseDown:
    case HostEventKind::MouseUp: {
        int32_t result = (appHandles || event.kind == HostEventKind::MouseUp) ? kEventNoErr : kEventNotHandledErr;
        if (event.kind == HostEventKind::MouseDown && !appHandles) {
            Host::HostWindowBackend& host = Host::GetWindowBackend();
            bool content = false;
            const Host::HostWindowId under = host.FindWindow(event.x, event.y, content);
            const bool floating = host.GetKind(mHostWindow) == Host::HostWindowKind::Floating;
            if (under == mHostWindow && content && (floating || host.GetActiveWindow() == mHostWindow))
                result = kEventNoErr;
            else
                return kEventNotHandledErr;
        }
        if (target && result == kEventNoErr) {
            if (!target->PostMouseModifierMessage(event, event.button, nonClient, keyFlags, point))
                target->PostMouseButtonMessage(event, event.button, nonClient, keyFlags, point);
        }
        return result;
    }
    case HostEventKind::MouseMoved:
    case HostEventKind::MouseDragged:
        if (event.kind == HostEventKind::MouseDragged)
            keyFlags |= FirstHeldButtonBit();
        mMouseState.x += event.dx;
        mMouseState.y += event.dy;
        if (targetHwnd)
            Carapace::PostMessageMac(targetHwnd, nonClient ? WM_NCMOUSEMOVE : WM_MOUSEMOVE, keyFlags, point, &event,
                                     nullptr);
        return kEventNoErr;
    case HostEventKind::MouseWheel: {
        int32_t n = std::abs(event.wheelDelta / 2);
        n = n < 1 ? 1 : n > 3 ? 3 : n;
        if (event.wheelDelta < 0)
            n = -n;
        const WPARAM low = (keyFlags | FirstHeldButtonBit()) & 0xFFFF;
        const WPARAM wParam = (WPARAM(uint16_t(int16_t(n * 120))) << 16) | low;
        mMouseState.wheel += n * 120;
        if (targetHwnd)
            Carapace::PostMessageMac(targetHwnd, WM_MOUSEWHEEL, wParam, point, &event, nullptr);
        return kEventNoErr;
    }
    default:
        return kEventNotHandledErr;
    }
}

void CHWindow::PostMouseButtonMessage(const HostEvent& event, uint32_t b, bool nonClient, WPARAM keyFlags,
                                      LPARAM point)
{
    if (b < 1 || b > 8)
        return;
    const bool down = event.kind == HostEventKind::MouseDown;
    const bool dbl = down && event.clickCount == 2;
    static const UINT kClient[3][3] = {{0x0201, 0x0202, 0x0203}, {0x0204, 0x0205, 0x0206}, {0x0207, 0x0208, 0x0209}};
    static const UINT kNonClient[4][3] = {
        {0x00A1, 0x00A2, 0x00A3}, {0x00A4, 0x00A5, 0x00A6}, {0x00A7, 0x00A8, 0x00A9}, {0x00AB, 0x00AC, 0x00AD}};
    const int which = dbl ? 2 : down ? 0 : 1;
    UINT message = 0;
    WPARAM flags = keyFlags;
    if (nonClient) {
        message = kNonClient[b <= 3 ? b - 1 : 3][which];
    } else if (b <= 3) {
        message = kClient[b - 1][which];
        static const WPARAM kDownBit[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
        if (down)
            flags |= kDownBit[b - 1];
    } else {
        message = (dbl ? WM_XBUTTONDBLCLK : down ? WM_XBUTTONDOWN : WM_XBUTTONUP);
        flags |= WPARAM(0x10000u) << (b - 4);
    }
    mMouseState.buttons[b - 1] = down ? 1 : 0;
    Carapace::PostMessageMac(AsHWND(), message, flags, point, &event, nullptr);
}

bool CHWindow::PostMouseModifierMessage(const HostEvent& event, uint32_t button, bool nonClient, WPARAM keyFlags,
                                        LPARAM point)
{
    if (button != 1) {
        mMouseModifiers = MouseModifiers{};
        return false;
    }
    const uint32_t middleMask = WinConfig::ReadDword("MouseModifierMiddle", 0);
    const uint32_t rightMask = WinConfig::ReadDword("MouseModifierRight", 0);
    const uint32_t bothMask = WinConfig::ReadDword("MouseModifierLeftAndRight", 0);
    if (!middleMask && !rightMask && !bothMask)
        return false;
    HostEvent emulated = event;
    if (event.kind == HostEventKind::MouseDown) {
        const uint32_t mods = event.modifiers;
        if (!(mods & (middleMask | rightMask | bothMask)))
            return false;
        auto meets = [mods](uint32_t mask) { return (mods & mask) != 0; };
        mMouseModifiers.modifiers = mods;
        mMouseModifiers.middle = meets(middleMask);
        mMouseModifiers.right = meets(rightMask);
        mMouseModifiers.leftAndRight = meets(bothMask);
        auto clearControl = [&] {
            keyFlags &= ~WPARAM(MK_CONTROL);
            mKeyboardState.down[59] = mKeyboardState.down[62] = 0;
        };
        auto clearShift = [&] {
            keyFlags &= ~WPARAM(MK_SHIFT);
            mKeyboardState.down[56] = mKeyboardState.down[60] = 0;
        };
        if (mMouseModifiers.middle) {
            if (middleMask & 0x9000)
                clearControl();
            if (middleMask & 0x2200)
                clearShift();
            if (middleMask & 0x0800) {
                mKeyboardState.down[58] = mKeyboardState.down[61] = 0;
                mMouseModifiers.middle = false;
                mMouseModifiers.leftAndRight = true;
            }
        }
        if (mMouseModifiers.right) {
            if (rightMask & 0x9000) {
                clearControl();
                mMouseModifiers.right = false;
                mMouseModifiers.leftAndRight = true;
            }
            if (rightMask & 0x2200)
                clearShift();
        }
        if (mMouseModifiers.leftAndRight) {
            if (bothMask & 0x9000)
                clearControl();
            if (bothMask & 0x2200)
                clearShift();
        }
    } else if (mMouseModifiers.modifiers == 0) {
        return false;
    }
    if (mMouseModifiers.middle)
        PostMouseButtonMessage(emulated, 3, nonClient, keyFlags, point);
    if (mMouseModifiers.right)
        PostMouseButtonMessage(emulated, 2, nonClient, keyFlags, point);
    if (mMouseModifiers.leftAndRight) {
        PostMouseButtonMessage(emulated, 1, nonClient, keyFlags, point);
        PostMouseButtonMessage(emulated, 2, nonClient, keyFlags, point);
    }
    if (event.kind != HostEventKind::MouseDown)
        mMouseModifiers = MouseModifiers{};
    return true;
}

int32_t CHWindow::DoEventClassKeyboard(const HostEvent& event)
{
    CHWindow* focus = CWindowManager::GetWindowManager()->GetKeyboardFocus();
    CHWindow* target = focus ? focus : this;
    if (event.kind == HostEventKind::KeyDown && (event.modifiers & Host::kHostCmdKey) &&
        CDisplayManager::GetDisplayManager() && CDisplayManager::AppHandlesCommandTab() &&
        (event.macKeyCode == 48 || event.macChar == 'h') && CDisplayManager::ReleaseCaptureAndSwitchOut())
        return kEventNoErr;
    KeyEventQueue().push_back(event);
    KeyTargets().push_back(target);
    if (g_handlingKeyEvents)
        return kEventNoErr; // the outer drain takes it
    g_handlingKeyEvents = true;
    while (!KeyEventQueue().empty()) {
        const HostEvent queued = KeyEventQueue().front();
        CHWindow* to = KeyTargets().front();
        KeyEventQueue().pop_front();
        KeyTargets().pop_front();
        if (!FromHandle(to ? to->AsHWND() : nullptr))
            continue;
        if (queued.kind == HostEventKind::ModifiersChanged) {
            ReportModifiers(to, queued);
            continue;
        }
        const uint32_t kind = queued.kind == HostEventKind::KeyDown ? 1 : queued.kind == HostEventKind::KeyRepeat ? 2 : 3;
        // MacRoman characters below 128 are ASCII; above, the extension carries the byte as is.
        const char16_t character = to->IsInputMethodOpen() ? 0 : char16_t(queued.macChar);
        PostKeyMessage(to, queued, kind, queued.macKeyCode, character);
    }
    g_handlingKeyEvents = false;
    return kEventNoErr;
}

void CHWindow::PostKeyMessage(CHWindow* target, const HostEvent& event, uint32_t kind, uint32_t macKey,
                              char16_t character)
{
    if (!target)
        return;
    const KeyTranslationMode mode = Carapace::KeyTranslationModeOfConfig();
    uint32_t scan = CKeyboardTranslation::TranslateKeyValue(kMacKeyCode, kWinScanCode, macKey, mode);
    uint32_t vk = CKeyboardTranslation::TranslateKeyValue(kMacKeyCode, kWinVirtualKey, macKey, mode);
    if (scan == 0xFFFFFFFFu)
        scan = 0;
    if (vk == 0xFFFFFFFFu)
        vk = 0;
    const UINT message = kind == 3 ? WM_KEYUP : WM_KEYDOWN;
    uint32_t lParam = (kind == 2 ? 1u : 0u) | ((scan & 0xFF) << 16);
    if (scan & 0x100)
        lParam |= 0x1000000u;
    if (event.modifiers & (Host::kHostOptionKey | Host::kHostRightOptionKey))
        lParam |= 0x20000000u;
    if (kind == 2)
        lParam |= 0x40000000u;
    if (kind == 3)
        lParam |= 0xC0000000u;
    Carapace::MacMSG extension{character, event.modifiers, target->IsInputMethodOpen() ? 1u : 0u};
    if (macKey < 256) {
        mKeyboardState.down[macKey] = (kind == 1 || kind == 2) ? 1 : 0;
        if (kind == 1 || kind == 2)
            mKeyboardState.pressed[macKey] = 1;
    }
    Carapace::PostMessageMac(target->AsHWND(), message, vk & 0xFF, LPARAM(int32_t(lParam)), &event, &extension);
}

void CHWindow::ResetInputState()
{
    HostEvent modifiers;
    modifiers.kind = HostEventKind::ModifiersChanged;
    modifiers.modifiers = Host::GetWindowBackend().GetModifiers();
    ReportModifiers(this, modifiers);
    HostEvent up;
    up.kind = HostEventKind::KeyUp;
    up.modifiers = mKeyboardModifiers;
    for (uint32_t k = 0; k < 256; ++k)
        if ((k < 55 || k > 62) && mKeyboardState.down[k])
            PostKeyMessage(this, up, 3, k, 0);
    HostEvent mouseUp;
    mouseUp.kind = HostEventKind::MouseUp;
    mouseUp.clickCount = 1;
    const LPARAM point = MAKELONG(WORD(int32_t(mMouseState.x)), WORD(int32_t(mMouseState.y)));
    for (uint32_t b = 1; b <= 5; ++b)
        if (mMouseState.buttons[b - 1])
            PostMouseButtonMessage(mouseUp, b, false, 0, point);
}

namespace Carapace {

void GetMouseState(MouseState& state, bool relative, bool reset)
{
    state = CHWindow::mMouseState;
    if (reset) {
        CHWindow::mMouseState.x = 0;
        CHWindow::mMouseState.y = 0;
        CHWindow::mMouseState.wheel = 0;
    }
    if (!relative)
        Host::GetWindowBackend().GetMousePosition(state.x, state.y);
}

void GetKeyboardState(KeyboardState& state)
{
    state = CHWindow::mKeyboardState;
}

void SetKeyProcessedState(uint32_t macKey, bool pressed)
{
    if (macKey < 256)
        CHWindow::mKeyboardState.pressed[macKey] = pressed ? 1 : 0;
}

} // namespace Carapace
