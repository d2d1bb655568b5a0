#include "winapi/User Interface/CWindowManager.h"

#include "host/HostWindow.h"
#include "winapi/Graphics/CHDeviceContext.h"
#include "winapi/User Interface/CEventManager.h"
#include "winapi/User Interface/CHWindow.h"
#include "winapi/User Interface/CWindowProcedure.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WindowAPI.h"

#include <algorithm>

CWindowManager* CWindowManager::GetWindowManager()
{
    static CWindowManager* s_manager = new CWindowManager; // lives to process exit
    return s_manager;
}

void CWindowManager::SetMouseFocus(CHWindow* window)
{
    CHWindow* old = mMouseFocus;
    mMouseFocus = nullptr;
    if (old)
        SendMessageA(old->AsHWND(), WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window ? window->AsHWND() : nullptr));
    mMouseFocus = window;
}

void CWindowManager::SetKeyboardFocus(CHWindow* window)
{
    if (window == mKeyboardFocus)
        return;
    CHWindow* old = mKeyboardFocus;
    if (old)
        SendMessageA(old->AsHWND(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(window ? window->AsHWND() : nullptr), 0);
    mKeyboardFocus = window;
    if (window) {
        SetActiveWindow(window->GetRoot()->AsHWND());
        // The focus may have died while the kill notice was handled.
        if (mKeyboardFocus)
            PostMessageA(mKeyboardFocus->AsHWND(), WM_SETFOCUS,
                         reinterpret_cast<WPARAM>(old && CHWindow::FromHandle(old->AsHWND()) ? old->AsHWND() : nullptr), 0);
    }
}

void CWindowManager::SendMessageGetMinMax(CHWindow* window)
{
    MINMAXINFO info{};
    SendMessageA(window->AsHWND(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!window->IsRoot())
        return;
    Host::HostRect minimum{0, 0, float(info.ptMinTrackSize.x), float(info.ptMinTrackSize.y)};
    Host::HostRect maximum{0, 0, float(info.ptMaxTrackSize.x), float(info.ptMaxTrackSize.y)};
    const bool hasMin = info.ptMinTrackSize.x != 0 && info.ptMinTrackSize.y != 0;
    const bool hasMax = info.ptMaxTrackSize.x != 0 && info.ptMaxTrackSize.y != 0;
    Host::GetWindowBackend().SetResizeLimits(window->GetWindowRef(), hasMin ? &minimum : nullptr,
                                             hasMax ? &maximum : nullptr);
}

bool CWindowManager::SendMessagesCreate(CHWindow* window, const CGRect& frame, LPARAM createParam, bool dialog,
                                        bool unicode)
{
    window->AddListener(this);
    if (!dialog)
        SendMessageGetMinMax(window);
    window->SetInitialFrame(&frame, nullptr);
    const HWND hwnd = window->AsHWND();
    if (Carapace::SendMessageAW(hwnd, WM_NCCREATE, 0, createParam, unicode, false) == 0)
        return false;
    RECT rect{LONG(frame.origin.x), LONG(frame.origin.y), LONG(frame.origin.x + frame.size.width),
              LONG(frame.origin.y + frame.size.height)};
    SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
    const CGRect client = CGRectMake(float(rect.left), float(rect.top), float(rect.right - rect.left),
                                     float(rect.bottom - rect.top));
    window->SetInitialFrame(nullptr, &client);
    return Carapace::SendMessageAW(hwnd, WM_CREATE, 0, createParam, unicode, false) != -1;
}

CHWindow* CWindowManager::SendMessagesInit(CHWindow* window, DWORD style, bool unicode, WNDPROC dialogProc,
                                           LPARAM initParam, HWND focus)
{
    const HWND hwnd = window->AsHWND();
    if (dialogProc) {
        const LRESULT r = unicode ? CallWindowProcW(dialogProc, hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam)
                                  : CallWindowProcA(dialogProc, hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
        if (!IsWindow(hwnd))
            return nullptr;
        if (r && focus)
            SetFocus(focus);
        SendMessageGetMinMax(window);
    }
    if (style & WS_VISIBLE)
        Carapace::ShowWindow(hwnd, SW_SHOW);
    CGRect frame = window->GetFrame();
    // Stored one larger in every component, so that the frame set below always differs.
    const CGRect grown = CGRectMake(frame.origin.x + 1, frame.origin.y + 1, frame.size.width + 1, frame.size.height + 1);
    window->SetInitialFrame(&grown, nullptr);
    float minW = 0, minH = 0, maxW = 0, maxH = 0;
    if (window->IsRoot() &&
        Host::GetWindowBackend().GetResizeLimits(window->GetWindowRef(), minW, minH, maxW, maxH)) {
        frame.size.width = std::max(std::min(frame.size.width, maxW), minW);
        frame.size.height = std::max(std::min(frame.size.height, maxH), minH);
    }
    window->SetFrame(frame, true);
    if ((style & WS_CHILD) && (style & WS_VISIBLE))
        window->SetUpdateRegion(nullptr, true);
    return window;
}

void CWindowManager::DoMessage(uint32_t message, void* data)
{
    if (message != kMessageWindowDies)
        return;
    CHWindow* window = static_cast<CHWindow*>(data);
    if (window == mMouseFocus)
        mMouseFocus = nullptr;
    if (window == mKeyboardFocus)
        mKeyboardFocus = nullptr;
    if (window == mCaretWindow) {
        mCaretVisible = false;
        if (mCaretDrawn) {
            if (HDC dc = GetDC(window->AsHWND())) {
                RECT caret{};
                if (SendMessageA(window->AsHWND(), WM_GETCARETRECT, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(&caret)))
                    Carapace::InvertRect(dc, &caret);
                ReleaseDC(window->AsHWND(), dc);
            }
            mCaretDrawn = false;
        }
        if (mCaretTimer) {
            KillTimer(nullptr, mCaretTimer);
            mCaretTimer = 0;
        }
        mCaretWindow = nullptr;
    }
    mAppModal.remove(window);
}

void CWindowManager::Reset()
{
    mAppModal.clear();
    mMouseFocus = nullptr;
    mKeyboardFocus = nullptr;
    mCaretWindow = nullptr;
    mCaretVisible = false;
    mCaretDrawn = false;
    mCaretTimer = 0;
}
