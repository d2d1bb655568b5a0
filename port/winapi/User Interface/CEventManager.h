#pragma once
// The registry behind the message queues: one queue per thread identity, the fifteen hook
// chains and the window timers. Safe to use from any thread.

#include "winapi/User Interface/WinUser.h"

#include <vector>

class CHHook;
class CMessageQueue;

struct WindowTimer {
    HWND hwnd = nullptr;
    UINT_PTR identifier = 0;
    TIMERPROC procedure = nullptr;
    uint32_t hostTimer = 0;
};

class CEventManager {
public:
    static constexpr uint32_t kHookTypes = 15;

    // thread 0 means the calling thread; a queue is made when the thread has none.
    static bool GetQueue(CMessageQueue*& queue, DWORD thread);
    // The queue of the thread, or null when it has none yet.
    static CMessageQueue* FindQueue(DWORD thread);
    static std::vector<CMessageQueue*> GetMessageQueueList();

    static void AddHook(CHHook* hook);
    static void RemoveHook(CHHook* hook);
    static bool IsHookActive(uint32_t type);
    static LRESULT InvokeHook(uint32_t type, int code, WPARAM wParam, LPARAM lParam);
    // The next hook after this one in its chain.
    static LRESULT InvokeHook(CHHook* hook, int code, WPARAM wParam, LPARAM lParam);

    static void AddTimer(const WindowTimer& timer);
    static bool InvokeTimer(HWND hwnd, UINT_PTR identifier);
    static bool RemoveTimer(HWND hwnd, UINT_PTR identifier);
    static size_t GetTimerCount();

    // Empties every queue, unhooks every hook and drops every timer (test isolation).
    static void Reset();
};

extern "C" {
HHOOK SetWindowsHookExA(int type, HOOKPROC procedure, HINSTANCE module, DWORD thread);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL KillTimer(HWND hwnd, UINT_PTR identifier);
}
