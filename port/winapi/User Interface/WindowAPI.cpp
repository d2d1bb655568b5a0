#include "winapi/User Interface/WindowAPI.h"

#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Text/CString.h"
#include "host/HostWindow.h"
#include "winapi/User Interface/CHWindow.h"
#include "winapi/User Interface/CHWindowClass.h"
#include "winapi/User Interface/CWindowManager.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/MessageBox.h"
#include "winapi/Resources/CHModule.h"

namespace Carapace {

HWND gDesktopWnd = nullptr;
namespace {
bool g_desktopTried = false;
// "•Desktop•"
const char16_t kDesktopWindowClass[] = u"\u2022Desktop\u2022";
} // namespace

void ResetDesktopWindow()
{
    if (CHWindow* desktop = CHWindow::FromHandle(gDesktopWnd))
        desktop->Release();
    gDesktopWnd = nullptr;
    g_desktopTried = false;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (command >= 12 || command < 0)
        return TRUE;
    switch (command) {
    case SW_HIDE:
        window->SetVisible(false);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
        window->SetVisible(true);
        window->SetMinimised(true);
        break;
    case SW_MAXIMIZE: {
        const CDisplayRef display = window->GetDisplayRef();
        if (display.IsValid()) {
            const Rect b = display.GetBounds();
            window->SetFrame(CGRectMake(b.left, b.top, float(b.right - b.left), float(b.bottom - b.top)), true);
        }
        window->SetMinimised(false);
        window->SetVisible(true);
        break;
    }
    default:
        window->SetVisible(true);
        if (window->IsRoot() && (command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWDEFAULT))
            window->SetOrder(HWND_TOP);
        break;
    }
    return TRUE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    return window && window->IsVisible(true) ? TRUE : FALSE;
}

uint32_t GetWindowRef(HWND hwnd)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    return window && window->IsRoot() ? window->GetWindowRef() : 0;
}

} // namespace Carapace

namespace {

CHWindow* OrDesktop(HWND hwnd)
{
    return hwnd ? CHWindow::FromHandle(hwnd) : CHWindow::FromHandle(GetDesktopWindow());
}

// The answer of a geometry query whose window is missing: a stale handle fails with
// ERROR_INVALID_WINDOW_HANDLE; a null handle without a desktop succeeds with nothing to report.
BOOL MissingWindow(HWND hwnd)
{
    if (hwnd)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return hwnd ? FALSE : TRUE;
}

CHWindow* ActiveWindow()
{
    return CHWindow::GetWindowHandle(Host::GetWindowBackend().GetActiveWindow());
}

} // namespace

extern "C" HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle};
    CHWindow* window = CHWindow::Create(cs, nullptr);
    return window ? window->AsHWND() : nullptr;
}

extern "C" HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle};
    CHWindow* window = CHWindow::Create(cs, nullptr);
    return window ? window->AsHWND() : nullptr;
}

extern "C" BOOL DestroyWindow(HWND hwnd)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (window->GetValue(-1001))
        EndDialog(hwnd, 1);
    CloseHandle(window);
    return TRUE;
}

extern "C" BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window) {
        if (hwnd)
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if ((flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) {
        CGRect frame = window->GetFrame();
        if (!(flags & SWP_NOMOVE)) {
            const CGPoint offset = window->GetParent() ? window->GetParent()->GetClientOffset() : CGPoint{0, 0};
            frame.origin = CGPoint{float(x) + offset.x, float(y) + offset.y};
        }
        if (!(flags & SWP_NOSIZE))
            frame.size = CGSize{float(cx), float(cy)};
        window->SetFrame(frame, !(flags & SWP_NOSENDCHANGING));
    }
    if (flags & SWP_FRAMECHANGED) {
        window->SetFrame(window->GetFrame(), false);
        CGRect client;
        window->GetFrame(client, true);
        auto clamp = [](float v) { return WORD(uint32_t(v < 0 ? 0 : v) & 0xFFFF); };
        SendMessageA(hwnd, WM_SIZE, 0, MAKELONG(clamp(client.size.width), clamp(client.size.height)));
    }
    if (!(flags & (SWP_NOACTIVATE | SWP_NOZORDER)))
        window->SetOrder(insertAfter);
    if (flags & SWP_HIDEWINDOW)
        Carapace::ShowWindow(hwnd, SW_HIDE);
    else if (flags & SWP_SHOWWINDOW)
        Carapace::ShowWindow(hwnd, SW_SHOW);
    return TRUE;
}

extern "C" HWND SetActiveWindow(HWND hwnd)
{
    CHWindow* previous = ActiveWindow();
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
    return previous ? previous->AsHWND() : nullptr;
}

extern "C" BOOL SetForegroundWindow(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
}

extern "C" LONG_PTR GetWindowLongA(HWND hwnd, int index)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return window->GetValue(index);
}

extern "C" LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const LONG_PTR previous = window->GetValue(index);
    window->SetValue(index, value, false);
    return previous;
}

extern "C" BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    CHWindow* window = OrDesktop(hwnd);
    if (!rect)
        return FALSE;
    *rect = RECT{0, 0, 0, 0};
    if (!window)
        return MissingWindow(hwnd);
    CGRect client;
    window->GetFrame(client, true);
    *rect = RECT{0, 0, LONG(client.size.width), LONG(client.size.height)};
    return TRUE;
}

extern "C" BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    CHWindow* window = OrDesktop(hwnd);
    if (!rect)
        return FALSE;
    *rect = RECT{0, 0, 0, 0};
    if (!window)
        return MissingWindow(hwnd);
    const CGRect frame = window->GetFrame();
    const CGPoint origin = CHWindow::ConvertPoint(CGPoint{0, 0}, window, nullptr);
    *rect = RECT{LONG(origin.x), LONG(origin.y), LONG(origin.x + frame.size.width), LONG(origin.y + frame.size.height)};
    return TRUE;
}

extern "C" BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    CHWindow* window = OrDesktop(hwnd);
    if (!point)
        return FALSE;
    if (!window)
        return MissingWindow(hwnd);
    const CGPoint offset = window->GetClientOffset();
    const CGPoint p = CHWindow::ConvertPoint(CGPoint{float(point->x) + offset.x, float(point->y) + offset.y}, window,
                                             nullptr);
    point->x = LONG(p.x);
    point->y = LONG(p.y);
    return TRUE;
}

extern "C" HWND GetDesktopWindow(void)
{
    using Carapace::gDesktopWnd;
    if (!Carapace::g_desktopTried) {
        Carapace::g_desktopTried = true;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &DefWindowProcW;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = Carapace::kDesktopWindowClass;
        if (RegisterClassExW(&wc)) {
            CREATESTRUCTW cs{};
            cs.hInstance = wc.hInstance;
            cs.lpszClass = Carapace::kDesktopWindowClass;
            cs.dwExStyle = WS_EX_TOPMOST;
            if (CHWindow* window = CHWindow::Create(cs, nullptr))
                gDesktopWnd = window->AsHWND();
        }
    }
    CHWindow* desktop = CHWindow::FromHandle(gDesktopWnd);
    if (!desktop)
        return nullptr;
    const CDisplayRef screen = CDisplayRef(CDisplayRef::GetMainDevice());
    const Rect b = screen.GetBounds();
    const CGRect bounds = CGRectMake(b.left, b.top, float(b.right - b.left), float(b.bottom - b.top));
    const CGRect frame = desktop->GetFrame();
    if (frame.origin.x != bounds.origin.x || frame.origin.y != bounds.origin.y ||
        frame.size.width != bounds.size.width || frame.size.height != bounds.size.height)
        desktop->SetFrame(bounds, true);
    return gDesktopWnd;
}

extern "C" int xGetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        CHWindow* desktop = CHWindow::FromHandle(GetDesktopWindow());
        if (!desktop)
            return 0;
        return int(index == SM_CXSCREEN ? desktop->GetFrame().size.width : desktop->GetFrame().size.height);
    }
    case 2: case 3: case 20: case 21:
        return 16;
    case SM_CMONITORS:
        return 1;
    default:
        return 0;
    }
}

extern "C" BOOL GetWindowInfo(HWND hwnd, WINDOWINFO* info)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window || !info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const CGRect f = window->GetFrame();
    CGRect c = window->GetClientRect();
    info->rcWindow = RECT{LONG(f.origin.x), LONG(f.origin.y), LONG(f.origin.x + f.size.width), LONG(f.origin.y + f.size.height)};
    info->rcClient = RECT{LONG(c.origin.x), LONG(c.origin.y), LONG(c.origin.x + c.size.width), LONG(c.origin.y + c.size.height)};
    info->dwStyle = DWORD(window->GetValue(GWL_STYLE));
    info->dwExStyle = DWORD(window->GetValue(GWL_EXSTYLE));
    info->dwWindowStatus = ActiveWindow() == window ? 1 : 0;
    info->cxWindowBorders = info->cyWindowBorders = 0;
    info->atomWindowType = window->GetWindowClass() ? window->GetWindowClass()->GetAtom() : 0;
    info->wCreatorVersion = 0;
    return TRUE;
}

extern "C" BOOL AdjustWindowRect(RECT*, DWORD, BOOL)
{
    return TRUE;
}

extern "C" BOOL IsWindow(HWND hwnd)
{
    return CHWindow::FromHandle(hwnd) ? TRUE : FALSE;
}

extern "C" HWND GetParent(HWND hwnd)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    return window && window->GetParent() ? window->GetParent()->AsHWND() : nullptr;
}

extern "C" HWND GetFocus(void)
{
    CHWindow* focus = CWindowManager::GetWindowManager()->GetKeyboardFocus();
    return focus ? focus->AsHWND() : nullptr;
}

extern "C" HWND SetFocus(HWND hwnd)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (hwnd && !window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    CWindowManager* manager = CWindowManager::GetWindowManager();
    CHWindow* previous = manager->GetKeyboardFocus();
    manager->SetKeyboardFocus(window);
    return previous && CHWindow::FromHandle(previous->AsHWND()) ? previous->AsHWND() : nullptr;
}

extern "C" HWND GetCapture(void)
{
    CHWindow* capture = CWindowManager::GetWindowManager()->GetMouseFocus();
    return capture ? capture->AsHWND() : nullptr;
}

extern "C" BOOL ReleaseCapture(void)
{
    CWindowManager::GetWindowManager()->SetMouseFocus(nullptr);
    return TRUE;
}
