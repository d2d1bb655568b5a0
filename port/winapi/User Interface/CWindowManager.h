#pragma once
// The process-wide window state: the mouse capture, the keyboard focus, the (empty)
// application-modal list, the update lock and the caret; and the fixed message sequences
// that bring a new window to life.

#include "classlib/Carbon/Graphics/CGraphicsTypes.h"
#include "classlib/Events/CMsgBroadcaster.h"
#include "winapi/User Interface/WinUser.h"

#include <list>

class CHWindow;

class CWindowManager : public CMsgListener {
public:
    static constexpr uint32_t kMessageWindowDies = 0x77646965; // 'wdie'

    static CWindowManager* GetWindowManager();
    ~CWindowManager() override = default;

    CHWindow* GetMouseFocus() const { return mMouseFocus; }
    CHWindow* GetKeyboardFocus() const { return mKeyboardFocus; }
    CHWindow* GetUpdateLock() const { return mUpdateLock; }
    void SetMouseFocus(CHWindow* window);
    void SetKeyboardFocus(CHWindow* window);
    CHWindow* GetAppModal() const { return mAppModal.empty() ? nullptr : mAppModal.back(); }

    void SendMessageGetMinMax(CHWindow* window);
    bool SendMessagesCreate(CHWindow* window, const CGRect& frame, LPARAM createParam, bool dialog, bool unicode);
    CHWindow* SendMessagesInit(CHWindow* window, DWORD style, bool unicode, WNDPROC dialogProc, LPARAM initParam,
                               HWND focus);

    // The listener slot: 'wdie' with the dying window forgets it everywhere.
    void DoMessage(uint32_t message, void* data) override;

    // Forgets focus, capture and caret (test isolation).
    void Reset();

private:
    CWindowManager() = default;

    std::list<CHWindow*> mAppModal;
    CHWindow* mMouseFocus = nullptr;
    CHWindow* mKeyboardFocus = nullptr;
    CHWindow* mUpdateLock = nullptr;
    CHWindow* mCaretWindow = nullptr;
    bool mCaretVisible = false;
    bool mCaretDrawn = false;
    uint32_t mCaretTimer = 0;
};
