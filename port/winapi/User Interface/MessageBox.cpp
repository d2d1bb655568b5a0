#include "winapi/User Interface/MessageBox.h"

#include "classlib/Text/CString.h"
#include "host/HostWindow.h"
#include "winapi/User Interface/CHWindow.h"
#include "winapi/User Interface/WindowAPI.h"

namespace {

struct Layout {
    const char* buttons[3]; // empty: the host's own label; null: no such button
    int cancel;             // cancel button number, 0 none
    int results[3];
};

const Layout& LayoutOf(UINT type)
{
    static const Layout kOk{{"", nullptr, nullptr}, 0, {IDOK, 0, 0}};
    static const Layout kLayouts[6] = {
        kOk,
        {{"", "", nullptr}, 2, {IDOK, IDCANCEL, 0}},
        {{"Abort", "Retry", "Ignore"}, 3, {IDABORT, IDRETRY, IDIGNORE}},
        {{"Yes", "No", ""}, 3, {IDYES, IDNO, IDCANCEL}},
        {{"Yes", "No", nullptr}, 2, {IDYES, IDNO, 0}},
        {{"Retry", "", nullptr}, 2, {IDRETRY, IDCANCEL, 0}},
    };
    const UINT buttons = type & 0xF;
    return buttons < 6 ? kLayouts[buttons] : kOk;
}

} // namespace

extern "C" int MessageBoxW(HWND, LPCWSTR text, LPCWSTR, UINT type)
{
    const Layout& layout = LayoutOf(type);
    Host::HostMessageBox box;
    // The alert shows at most 255 bytes of Mac Roman text.
    std::string roman = CString(text ? text : u"").GetStdString(kCFStringEncodingMacRoman);
    if (roman.size() > 255)
        roman.resize(255);
    box.text = CString(roman.c_str(), long(roman.size()), kCFStringEncodingMacRoman).GetStdString(kCFStringEncodingUTF8);
    const UINT icon = type & 0xF0;
    box.kind = icon == MB_ICONHAND ? 0 : icon == MB_ICONEXCLAMATION ? 2 : 1;
    for (const char* label : layout.buttons)
        if (label)
            box.buttons.push_back(label);
    box.defaultButton = 1;
    box.cancelButton = layout.cancel;
    const int hit = Host::GetWindowBackend().RunMessageBox(box);
    if (hit < 1 || hit > 3 || !layout.buttons[hit - 1])
        return 0;
    return layout.results[hit - 1];
}

extern "C" int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::u16string wideText = CString(text ? text : "").GetText();
    const std::u16string wideCaption = CString(caption ? caption : "").GetText();
    return MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), type);
}

extern "C" BOOL EndDialog(HWND hwnd, INT_PTR result)
{
    CHWindow* window = CHWindow::FromHandle(hwnd);
    if (!window)
        return TRUE;
    if (window->GetValue(-1001)) {
        window->SetValue(-1002, 1, false);
        window->SetValue(-1003, LONG_PTR(result), false);
        return TRUE;
    }
    DestroyWindow(hwnd);
    return TRUE;
}
