#pragma once
// A registered window class: a named template found by name when a window is made. Classes
// live until the process ends; atoms run 1, 2, 3 ... in registration order.

#include "winapi/Resources/CResourceName.h"
#include "winapi/System/CHObject.h"
#include "winapi/User Interface/WinUser.h"

#include <map>

class CWindowProcedure;

class CHWindowClass : public CHObject {
public:
    explicit CHWindowClass(const WNDCLASSEXW& wc);
    explicit CHWindowClass(const WNDCLASSEXA& wc);
    ~CHWindowClass() override;

    // The first class registered under that name (numbers by value, names ignoring case).
    static CHWindowClass* FindClass(HINSTANCE instance, const CResourceName& name);

    ATOM GetAtom() const { return mAtom; }
    UINT GetClassStyle() const { return mStyle; }
    HBRUSH GetBackgroundBrush() const { return mBackground; }
    HCURSOR GetCursor() const { return mCursor; }
    HINSTANCE GetInstance() const { return mInstance; }
    CWindowProcedure* GetWindowProcedure() const { return mProcedure; }
    const CResourceName& GetClassName() const { return mClassName; }

    LONG_PTR GetValue(int32_t index) const;
    void SetValue(int32_t index, LONG_PTR value, bool unicode);

private:
    void Initialise(bool unicode, const void* menuName);

    ATOM mAtom = 0;
    UINT mStyle = 0;
    int mClsExtra = 0;
    int mWndExtra = 0;
    HINSTANCE mInstance = nullptr;
    HICON mIcon = nullptr;
    HCURSOR mCursor = nullptr;
    HBRUSH mBackground = nullptr;
    HICON mIconSm = nullptr;
    std::map<int32_t, LONG_PTR> mValues;
    CResourceName mMenuName;
    CResourceName mClassName;
    CWindowProcedure* mProcedure = nullptr;
};

extern "C" {
ATOM RegisterClassA(const WNDCLASSA* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
ATOM RegisterClassExW(const WNDCLASSEXW* wc);
}
