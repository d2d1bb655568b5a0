#pragma once
// Win32 message boxes shown as host alerts (SDL's message box, or the default button when
// headless), and EndDialog.

#include "winapi/User Interface/WinUser.h"

extern "C" {
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL EndDialog(HWND hwnd, INT_PTR result);
}
