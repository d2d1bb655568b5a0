#pragma once
// The Win32 window functions over the window object and the window manager.

#include "winapi/User Interface/WinUser.h"

extern "C" {
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
HWND SetActiveWindow(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
// Values are pointer-sized on this host (procedures, instances and application pointers).
LONG_PTR GetWindowLongA(HWND hwnd, int index);
LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
HWND GetDesktopWindow(void);
int xGetSystemMetrics(int index);
BOOL GetWindowInfo(HWND hwnd, WINDOWINFO* info);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND GetFocus(void);
HWND SetFocus(HWND hwnd);
HWND GetCapture(void);
BOOL ReleaseCapture(void);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
}

namespace Carapace {
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
uint32_t GetWindowRef(HWND hwnd);
// The desktop window, or null; Reset forgets it (test isolation).
extern HWND gDesktopWnd;
void ResetDesktopWindow();
} // namespace Carapace
