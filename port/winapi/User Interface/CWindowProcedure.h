#pragma once
// A window procedure together with its character set: every procedure the layer stores is
// wrapped in one of these records, and the records pass through Win32 calls as procedure
// values. Records are never freed.

#include "winapi/User Interface/WinUser.h"

class CWindowProcedure {
public:
    static constexpr uint32_t kMagic = 0x77696E64; // 'wind'

    // value: a plain procedure or the address of another record, whose flags and function are
    // copied. index 4 (the dialog-procedure index) marks a dialog procedure.
    static CWindowProcedure* Make(int32_t index, WNDPROC value, bool unicode);
    // The record at that address, or null when the value is not a record.
    static CWindowProcedure* FromValue(const void* value);

    bool IsValid() const { return mMagic == kMagic; }
    bool IsUnicode() const { return mUnicode; }
    bool IsDialog() const { return mDialog; }
    WNDPROC GetFunction() const { return mProcedure; }
    // The record as a procedure value (what GetWindowLongA answers).
    WNDPROC AsValue() { return reinterpret_cast<WNDPROC>(this); }
    LRESULT Execute(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const;

    static size_t GetRecordCount();

private:
    CWindowProcedure() = default;
    uint32_t mMagic = kMagic;
    bool mUnicode = false;
    bool mDialog = false;
    WNDPROC mProcedure = nullptr;
};

extern "C" {
LRESULT CallWindowProcA(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
}
