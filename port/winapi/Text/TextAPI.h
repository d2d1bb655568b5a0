#pragma once
// Win32 text functions. Narrow texts are in the class library's default text encoding.

#include "winapi/WinTypes.h"

extern "C" {
// Case-sensitive word order: at the first differing byte a letter, digit, '-' or '\'' sorts
// after any other byte; otherwise signed byte order. Null sorts first; a prefix sorts first.
int lstrcmpA(LPCSTR left, LPCSTR right);
// lstrcmpA of the lowered texts.
int lstrcmpiA(LPCSTR left, LPCSTR right);
// Copies at most count - 1 units and terminates; null arguments set ERROR_INVALID_PARAMETER.
LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int count);
int lstrlenA(LPCSTR text);
int lstrlenW(LPCWSTR text);
// The code page, flags and source length are ignored: the source is a terminated text in the
// default encoding. A destination size of 0 answers the source's byte length plus 1;
// otherwise the converted length without the terminator (also when truncated).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength,
                        LPWSTR destination, int destinationSize);
void OutputDebugStringA(LPCSTR text);
}
