#pragma once
// The message loop calls and the message functions: peek, translate, dispatch, post, send,
// the default window procedure.

#include "winapi/User Interface/WinUser.h"

namespace Host { struct HostEvent; }

extern "C" {
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
UINT GetDoubleClickTime(void);
UINT_PTR SetTimer(HWND hwnd, UINT_PTR identifier, UINT elapse, TIMERPROC procedure);
}

namespace Carapace {
BOOL PostMessageMac(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const Host::HostEvent* event,
                    const MacMSG* extension);
LRESULT SendMessageAW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode, bool force);
LRESULT DispatchMessageAW(const MSG* msg, bool unicode);
void FlushMessages(HWND hwnd);
// Delivers every pending host event to the windows and runs due host-loop work, without
// waiting (the first step of PeekMessageA).
void PumpHostEvents();
// Clears TranslateMessage's shift and caps-lock state (test isolation).
void ResetTranslateState();
} // namespace Carapace
