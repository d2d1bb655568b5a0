#include "winapi/User Interface/MessageAPI.h"

#include "host/HostEventLoop.h"
#include "host/HostWindow.h"
#include "winapi/Graphics/CHBitmap.h"
#include "winapi/Graphics/CHBrush.h"
#include "winapi/Graphics/CHCursor.h"
#include "winapi/Graphics/CHDeviceContext.h"
#include "winapi/Graphics/CHFont.h"
#include "winapi/Input/Keyboard.h"
#include "winapi/Threads/ThreadAPI.h"
#include "winapi/User Interface/CEventManager.h"
#include "winapi/User Interface/CHWindow.h"
#include "winapi/User Interface/CHWindowClass.h"
#include "winapi/User Interface/CMessageQueue.h"
#include "winapi/User Interface/CWindowManager.h"
#include "winapi/User Interface/CWindowProcedure.h"
#include "winapi/User Interface/WindowAPI.h"

#include <algorithm>
#include <memory>

namespace {

struct TranslateState {
    bool shiftDown = false;
    bool capsLockOn = false;
};
TranslateState g_translate;

bool IsRealWindow(HWND hwnd)
{
    return hwnd && hwnd != HWND_BROADCAST;
}

LRESULT CallProcedure(CHWindow* window, UINT message, WPARAM wParam, LPARAM lParam, bool unicode)
{
    const WNDPROC procedure = reinterpret_cast<WNDPROC>(window->GetValue(GWL_WNDPROC));
    if (!procedure)
        return 0;
    return unicode ? CallWindowProcW(procedure, window->AsHWND(), message, wParam, lParam)
                   : CallWindowProcA(procedure, window->AsHWND(), message, wParam, lParam);
}

LPARAM ClampedPoint(float x, float y)
{
    auto clamp = [](float v) { return WORD(uint32_t(std::max(0.0f, v)) & 0xFFFF); };
    return MAKELONG(clamp(x), clamp(y));
}

} // namespace

namespace Carapace {

void PumpHostEvents()
{
    if (Host::HostEventLoop::IsMainThread()) {
        Host::GetWindowBackend().PumpEvents([](const Host::HostEvent& event) { CHWindow::DispatchHostEvent(event); });
        Host::HostEventLoop::Get().RunPending();
    }
}

void ResetTranslateState()
{
    g_translate = TranslateState{};
}

BOOL PostMessageMac(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const Host::HostEvent* event,
                    const MacMSG* extension)
{
    if (IsRealWindow(hwnd)) {
        if ((message == WM_KEYDOWN || message == WM_KEYUP) && CEventManager::IsHookActive(WH_KEYBOARD)) {
            if (CEventManager::InvokeHook(uint32_t(WH_KEYBOARD), HC_ACTION, wParam, lParam))
                return FALSE;
        }
        if (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL && CEventManager::IsHookActive(WH_MOUSE)) {
            MOUSEHOOKSTRUCTEX info{};
            info.base.pt.x = GET_X_LPARAM(lParam);
            info.base.pt.y = GET_Y_LPARAM(lParam);
            ClientToScreen(hwnd, &info.base.pt);
            info.base.hwnd = hwnd;
            info.base.wHitTestCode = HTCLIENT;
            info.base.dwExtraInfo = reinterpret_cast<ULONG_PTR>(event);
            info.mouseData = DWORD(wParam);
            if (CEventManager::InvokeHook(uint32_t(WH_MOUSE), HC_ACTION, message, reinterpret_cast<LPARAM>(&info)))
                return FALSE;
        }
    }
    if (hwnd == HWND_BROADCAST) {
        BOOL result = TRUE;
        for (Host::HostWindowId id : Host::GetWindowBackend().GetWindowsFrontToBack()) {
            if (CHWindow* window = CHWindow::GetWindowHandle(id)) {
                result = PostMessageMac(window->AsHWND(), message, wParam, lParam, nullptr, nullptr);
                if (!result)
                    break;
            }
        }
        return result;
    }
    if (hwnd) {
        CHWindow* window = CHWindow::FromHandle(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        const DWORD thread = window->GetWindowThreadID();
        if (thread == 0)
            return FALSE;
        CMessageQueue* queue = nullptr;
        if (!CEventManager::GetQueue(queue, thread))
            return FALSE;
        queue->AddMessage(false, hwnd, message, wParam, lParam, event, extension);
        if (thread != GetCurrentThreadId())
            Host::HostEventLoop::Get().Wake();
        return TRUE;
    }
    CMessageQueue* queue = nullptr;
    if (!CEventManager::GetQueue(queue, 0))
        return FALSE;
    queue->AddMessage(false, nullptr, message, wParam, lParam, nullptr, nullptr);
    return TRUE;
}

LRESULT SendMessageAW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode, bool force)
{
    if (hwnd == HWND_BROADCAST) {
        const DWORD self = GetCurrentThreadId();
        for (Host::HostWindowId id : Host::GetWindowBackend().GetWindowsFrontToBack()) {
            CHWindow* window = CHWindow::GetWindowHandle(id);
            if (!window || !window->GetValue(GWL_WNDPROC))
                continue;
            if (window->GetWindowThreadID() == self)
                CallProcedure(window, message, wParam, lParam, unicode);
            else
                PostMessageMac(window->AsHWND(), message, wParam, lParam, nullptr, nullptr);
        }
        return 0;
    }
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window) {
        if (hwnd)
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (window->IsBeingDestroyed() && !force)
        return 0;
    return CallProcedure(window, message, wParam, lParam, unicode);
}

LRESULT DispatchMessageAW(const MSG* msg, bool unicode)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // The timer procedure is called with its own signature, the tick count last.
        const TIMERPROC procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
        procedure(msg->hwnd, WM_TIMER, msg->wParam, DWORD(Host::HostEventLoop::NowMicroseconds() / 1000));
        return 0;
    }
    CHWindow* window = CHWindow::FromHandle(msg->hwnd);
    if (!window || window->IsBeingDestroyed())
        return 0;
    return CallProcedure(window, msg->message, msg->wParam, msg->lParam, unicode);
}

void FlushMessages(HWND hwnd)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window)
        return;
    CMessageQueue* queue = CEventManager::FindQueue(window->GetWindowThreadID());
    if (!queue)
        return;
    queue->LockQueue();
    for (size_t i = queue->GetMessageCount(); i-- > 0;) {
        MSG m;
        if (queue->GetMessageA(i, m) && m.hwnd == hwnd)
            queue->RemoveMessage(i);
    }
    queue->UnlockQueue();
}

} // namespace Carapace

extern "C" BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    Carapace::PumpHostEvents();
    CMessageQueue* queue = nullptr;
    if (!msg || !CEventManager::GetQueue(queue, 0))
        return FALSE;
    queue->LockQueue();
    const HWND onlyUnowned = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
    for (size_t i = 0; i < queue->GetMessageCount(); ++i) {
        MSG m;
        queue->GetMessageA(i, m);
        bool match = m.message == WM_QUIT;
        if (!match) {
            const bool windowOk = !hwnd || (hwnd == onlyUnowned ? m.hwnd == nullptr : m.hwnd == hwnd);
            const bool numberOk = (filterMin == 0 && filterMax == 0) || (m.message >= filterMin && m.message <= filterMax);
            match = windowOk && numberOk;
        }
        if (!match)
            continue;
        *msg = m;
        queue->SetCurrentMessage(m);
        if (removeFlags & PM_REMOVE)
            queue->RemoveMessage(i);
        queue->UnlockQueue();
        return TRUE;
    }
    queue->UnlockQueue();
    return FALSE;
}

extern "C" BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    CMessageQueue* queue = CEventManager::FindQueue(GetCurrentThreadId());
    if (!queue)
        return FALSE;
    const UINT vk = UINT(msg->wParam);
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        if (vk == VK_LSHIFT)
            g_translate.shiftDown = true;
        if (vk == VK_CAPITAL)
            g_translate.capsLockOn = true;
        const bool noCharacter = vk == VK_LSHIFT || vk == VK_CAPITAL || (vk >= 0x21 && vk <= 0x28) || vk == 0x2E ||
                                 (vk >= 0x70 && vk <= 0x87) || vk == 0x90 || (vk >= 0xA1 && vk <= 0xA3);
        if (noCharacter)
            return TRUE;
        MSG character = *msg;
        character.message = WM_CHAR;
        WPARAM value = msg->mac.character;
        if (value == 0 && msg->mac.inputMethod == 0) {
            BYTE state[256] = {};
            state[VK_LSHIFT] = g_translate.shiftDown ? 0x80 : 0;
            state[VK_CAPITAL] = g_translate.capsLockOn ? 0x80 : 0;
            WORD out = 0;
            if (ToAscii(vk, 0, state, &out, 0) == 1)
                value = out;
        }
        character.wParam = value;
        queue->AddMessage(true, character);
        return TRUE;
    }
    if (msg->message == WM_KEYUP) {
        if (vk == VK_LSHIFT)
            g_translate.shiftDown = false;
        if (vk == VK_CAPITAL)
            g_translate.capsLockOn = false;
        return TRUE;
    }
    return FALSE;
}

extern "C" LRESULT DispatchMessageA(const MSG* msg)
{
    return Carapace::DispatchMessageAW(msg, false);
}

extern "C" BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Carapace::PostMessageMac(hwnd, message, wParam, lParam, nullptr, nullptr);
}

extern "C" LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Carapace::SendMessageAW(hwnd, message, wParam, lParam, false, false);
}

extern "C" LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Carapace::SendMessageAW(hwnd, message, wParam, lParam, true, false);
}

extern "C" LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    static CWindowProcedure* s_record = CWindowProcedure::Make(GWL_WNDPROC, &DefWindowProcW, true);
    return CallWindowProcA(s_record->AsValue(), hwnd, message, wParam, lParam);
}

extern "C" LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    switch (message) {
    case WM_ACTIVATE:
        if (window && window->IsRoot())
            SetFocus(hwnd);
        return 0;
    case WM_SETREDRAW:
        if (!window)
            return 0;
        if (wParam) {
            window->SetRedrawAllowed(true);
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN);
        } else {
            window->SetRedrawAllowed(false);
        }
        return 0;
    case WM_SETTEXT:
        if (window)
            window->SetTitle(lParam ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : std::u16string());
        return 1;
    case WM_GETTEXT: {
        char16_t* out = reinterpret_cast<char16_t*>(lParam);
        if (!window || !out || wParam == 0)
            return 0;
        // The copy is always terminated inside the buffer.
        const std::u16string title = window->GetTitle();
        const size_t n = std::min<size_t>(title.size(), size_t(wParam) - 1);
        std::copy(title.begin(), title.begin() + long(n), out);
        out[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return window ? LRESULT(window->GetTitle().size()) : 0;
    case WM_PAINT: {
        if (!window)
            return 0;
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        if (!window->IsRoot())
            SendMessageW(hwnd, WM_NCPAINT, 1, 0);
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND: {
        if (!window)
            return 0;
        const HBRUSH brush = window->GetWindowClass() ? window->GetWindowClass()->GetBackgroundBrush() : nullptr;
        if (reinterpret_cast<uintptr_t>(brush) < 0x10000)
            return 0;
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(brush));
        const CGRect frame = window->GetFrame();
        PatBlt(dc, 0, 0, int(frame.size.width), int(frame.size.height), PATCOPY);
        SelectObject(dc, old);
        return 1;
    }
    case WM_CANCELMODE:
        ReleaseCapture();
        return 0;
    case WM_SETFONT:
        if (window) {
            CHObject* font = CHObject::FromHandle(reinterpret_cast<void*>(wParam));
            window->SetFont(wParam && CHObject::IsValid(font) && font->GetType() == kHandleFont
                                ? static_cast<CHFont*>(font)
                                : nullptr);
            if (LOWORD(lParam))
                SendMessageW(hwnd, WM_PAINT, 0, 0);
        }
        return 0;
    case WM_GETFONT:
        return window ? reinterpret_cast<LRESULT>(window->GetFont()) : 0;
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!window || !pos)
            return 0;
        CGRect client;
        window->GetFrame(client, true);
        if (!(pos->flags & SWP_NOSIZE))
            SendMessageW(hwnd, WM_SIZE, 0, ClampedPoint(client.size.width, client.size.height));
        if (!(pos->flags & SWP_NOMOVE))
            SendMessageW(hwnd, WM_MOVE, 0, ClampedPoint(client.origin.x, client.origin.y));
        return 0;
    }
    case WM_CONTEXTMENU: {
        CHWindow* parent = window ? window->GetParent() : nullptr;
        if (parent && parent != window)
            return SendMessageW(parent->AsHWND(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
        return 0;
    }
    case WM_NCCREATE:
        return 1;
    case WM_NCHITTEST: {
        if (!window)
            return HTNOWHERE;
        RECT r;
        GetWindowRect(hwnd, &r);
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        return (x >= r.left && x < r.right && y >= r.top && y < r.bottom) ? HTCLIENT : HTNOWHERE;
    }
    case WM_SYSCOMMAND:
        if (wParam == SC_CLOSE)
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_TIMER:
        CEventManager::InvokeTimer(hwnd, wParam);
        return 0;
    case STM_SETIMAGE: {
        CHObject* object = CHObject::FromHandle(reinterpret_cast<void*>(lParam));
        if (!window || wParam != IMAGE_BITMAP || !lParam || !CHObject::IsValid(object) ||
            object->GetType() != kHandleBitmap)
            return 0;
        CHBitmap* bitmap = static_cast<CHBitmap*>(object);
        const CGRect frame = CGRectMake(0, 0, float(bitmap->GetWidth()), float(bitmap->GetHeight()));
        window->SetInitialFrame(&frame, nullptr);
        PAINTSTRUCT paint;
        if (HDC dc = BeginPaint(hwnd, &paint)) {
            if (CHDeviceContext* context = CHDeviceContext::FromHandle(dc))
                context->DrawBitmap(nullptr, bitmap, frame, frame, SRCCOPY);
            EndPaint(hwnd, &paint);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (window && CHCursor::GetVisibleCount() >= 0)
            Host::GetWindowBackend().SetCursor(Host::HostCursor(window->GetDefaultThemeCursor()));
        return 0;
    case WM_RBUTTONUP: {
        if (!window)
            return 0;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        RECT r;
        GetWindowRect(hwnd, &r);
        const LPARAM point = MAKELONG(WORD(GET_X_LPARAM(lParam) + r.left), WORD(GET_Y_LPARAM(lParam) + r.top));
        return SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), point);
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, 0);
            SetBkColor(dc, 0xFFFFFF);
            return window && window->GetWindowClass()
                       ? reinterpret_cast<LRESULT>(window->GetWindowClass()->GetBackgroundBrush())
                       : 0;
        }
        return 0;
    }
}

extern "C" void PostQuitMessage(int exitCode)
{
    CMessageQueue* queue = nullptr;
    if (CEventManager::GetQueue(queue, 0))
        queue->AddMessage(false, nullptr, WM_QUIT, WPARAM(exitCode), 0, nullptr, nullptr);
}

extern "C" UINT GetDoubleClickTime(void)
{
    return 0;
}

extern "C" UINT_PTR SetTimer(HWND hwnd, UINT_PTR identifier, UINT elapse, TIMERPROC procedure)
{
    if (hwnd && !CHWindow::FromHandle(hwnd))
        return 0;
    KillTimer(hwnd, identifier);
    const double seconds = std::max(1u, elapse) / 1000.0;
    WindowTimer timer;
    timer.hwnd = hwnd;
    timer.procedure = procedure;
    timer.identifier = identifier;
    // A windowless timer is named by its host timer, known only once the timer exists.
    auto name = std::make_shared<UINT_PTR>(identifier);
    timer.hostTimer = Host::HostEventLoop::Get().AddTimer(seconds, seconds, [hwnd, name, procedure](Host::HostTimerId) {
        PostMessageA(hwnd, WM_TIMER, *name, reinterpret_cast<LPARAM>(procedure));
    });
    if (!timer.hostTimer)
        return 0;
    if (!hwnd)
        *name = timer.identifier = timer.hostTimer;
    CEventManager::AddTimer(timer);
    return hwnd ? identifier : timer.hostTimer;
}
