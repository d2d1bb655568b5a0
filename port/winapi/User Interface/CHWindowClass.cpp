#include "winapi/User Interface/CHWindowClass.h"

#include "winapi/User Interface/CWindowProcedure.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct ClassList {
    std::mutex lock;
    std::vector<CHWindowClass*> classes; // registration order
    uint16_t atomCount = 0;
};

ClassList& Classes()
{
    static ClassList* s_list = new ClassList; // lives to process exit
    return *s_list;
}

// Takes the fields both record widths share through SetValue, which also reads the menu name
// and wraps the procedure in the record's character width.
template <class WindowClassRecord>
void CopyClassRecord(CHWindowClass& windowClass, const WindowClassRecord& wc, bool unicode)
{
    windowClass.SetValue(GCL_STYLE, wc.style, unicode);
    windowClass.SetValue(GCL_CBCLSEXTRA, wc.cbClsExtra, unicode);
    windowClass.SetValue(GCL_CBWNDEXTRA, wc.cbWndExtra, unicode);
    windowClass.SetValue(GCL_HMODULE, reinterpret_cast<LONG_PTR>(wc.hInstance), unicode);
    windowClass.SetValue(GCL_HICON, reinterpret_cast<LONG_PTR>(wc.hIcon), unicode);
    windowClass.SetValue(GCL_HCURSOR, reinterpret_cast<LONG_PTR>(wc.hCursor), unicode);
    windowClass.SetValue(GCL_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(wc.hbrBackground), unicode);
    windowClass.SetValue(GCL_HICONSM, reinterpret_cast<LONG_PTR>(wc.hIconSm), unicode);
    windowClass.SetValue(GCL_MENUNAME, reinterpret_cast<LONG_PTR>(wc.lpszMenuName), unicode);
    windowClass.SetValue(GCL_WNDPROC, reinterpret_cast<LONG_PTR>(wc.lpfnWndProc), unicode);
}

} // namespace

CHWindowClass::CHWindowClass(const WNDCLASSEXW& wc)
    : CHObject(kHandleWindowClass)
{
    CopyClassRecord(*this, wc, true);
    mClassName = CResourceName::FromWide(wc.lpszClassName);
    Initialise(true, wc.lpszMenuName);
}

CHWindowClass::CHWindowClass(const WNDCLASSEXA& wc)
    : CHObject(kHandleWindowClass)
{
    CopyClassRecord(*this, wc, false);
    mClassName = CResourceName::FromNarrow(wc.lpszClassName);
    Initialise(false, wc.lpszMenuName);
}

void CHWindowClass::Initialise(bool unicode, const void* menuName)
{
    ClassList& list = Classes();
    {
        std::lock_guard<std::mutex> guard(list.lock);
        mAtom = ++list.atomCount;
    }
    SetValue(GCW_ATOM, mAtom, unicode);
    SetValue(GCL_CBCLSEXTRA, mClsExtra, unicode);
    SetValue(GCL_CBWNDEXTRA, mWndExtra, unicode);
    SetValue(GCL_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(mBackground), unicode);
    SetValue(GCL_HCURSOR, reinterpret_cast<LONG_PTR>(mCursor), unicode);
    SetValue(GCL_HICON, reinterpret_cast<LONG_PTR>(mIcon), unicode);
    SetValue(GCL_HICONSM, reinterpret_cast<LONG_PTR>(mIconSm), unicode);
    SetValue(GCL_HMODULE, reinterpret_cast<LONG_PTR>(mInstance), unicode);
    SetValue(GCL_STYLE, mStyle, unicode);
    SetValue(GCL_MENUNAME, reinterpret_cast<LONG_PTR>(menuName), unicode);
    SetValue(GCL_WNDPROC, reinterpret_cast<LONG_PTR>(mProcedure->AsValue()), unicode);
    std::lock_guard<std::mutex> guard(list.lock);
    list.classes.push_back(this);
}

CHWindowClass::~CHWindowClass()
{
    ClassList& list = Classes();
    std::lock_guard<std::mutex> guard(list.lock);
    list.classes.erase(std::remove(list.classes.begin(), list.classes.end(), this), list.classes.end());
}

CHWindowClass* CHWindowClass::FindClass(HINSTANCE, const CResourceName& name)
{
    ClassList& list = Classes();
    std::lock_guard<std::mutex> guard(list.lock);
    for (CHWindowClass* wc : list.classes)
        if (wc->mClassName == name)
            return wc;
    return nullptr;
}

LONG_PTR CHWindowClass::GetValue(int32_t index) const
{
    auto it = mValues.find(index);
    return it == mValues.end() ? 0 : it->second;
}

void CHWindowClass::SetValue(int32_t index, LONG_PTR value, bool unicode)
{
    switch (index) {
    case GCL_MENUNAME:
        mMenuName = unicode ? CResourceName::FromWide(reinterpret_cast<LPCWSTR>(value))
                            : CResourceName::FromNarrow(reinterpret_cast<LPCSTR>(value));
        mValues[index] = reinterpret_cast<LONG_PTR>(mMenuName.GetIdOrName());
        return;
    case GCL_HBRBACKGROUND: mBackground = reinterpret_cast<HBRUSH>(value); break;
    case GCL_HCURSOR: mCursor = reinterpret_cast<HCURSOR>(value); break;
    case GCL_HICON: mIcon = reinterpret_cast<HICON>(value); break;
    case GCL_HMODULE: mInstance = reinterpret_cast<HINSTANCE>(value); break;
    case GCL_CBWNDEXTRA: mWndExtra = int(value); break;
    case GCL_CBCLSEXTRA: mClsExtra = int(value); break;
    case GCL_WNDPROC:
        mProcedure = CWindowProcedure::Make(GCL_WNDPROC, reinterpret_cast<WNDPROC>(value), unicode);
        mValues[index] = reinterpret_cast<LONG_PTR>(mProcedure->AsValue());
        return;
    case GCL_STYLE: mStyle = UINT(value); break;
    case GCL_HICONSM: mIconSm = reinterpret_cast<HICON>(value); break;
    default: break;
    }
    mValues[index] = value;
}

extern "C" ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    if (!wc)
        return 0;
    return (new CHWindowClass(*wc))->GetAtom();
}

extern "C" ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
    if (!wc)
        return 0;
    return (new CHWindowClass(*wc))->GetAtom();
}

extern "C" ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (!wc)
        return 0;
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof(WNDCLASSEXA);
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassExA(&ex);
}
