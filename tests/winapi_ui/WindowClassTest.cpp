// Window classes and procedure records: atoms, class values, and the text conversions of
// CallWindowProcA/W between ANSI and Unicode procedures.

#include "UiTestSupport.h"

#include "classlib/Text/CString.h"
#include "winapi/User Interface/CHWindowClass.h"
#include "winapi/User Interface/CWindowProcedure.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WindowAPI.h"

#include <cstring>

using CHWindowClassTest = UiTest;

namespace {

LRESULT Plain(HWND, UINT message, WPARAM, LPARAM)
{
    return LRESULT(message) + 1;
}

// A Unicode procedure answering WM_GETTEXT with a ten-character title, unterminated.
LRESULT WideTitle(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_GETTEXT)
        return 0;
    const char16_t title[] = u"0123456789";
    const size_t n = std::min<size_t>(wParam, 10);
    std::memcpy(reinterpret_cast<char16_t*>(lParam), title, n * 2);
    return LRESULT(n);
}

// An ANSI procedure that records the text WM_SETTEXT brings.
std::string g_lastNarrow;
LRESULT NarrowSetText(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        g_lastNarrow = reinterpret_cast<const char*>(lParam);
    return 1;
}

} // namespace

TEST_F(CHWindowClassTest, AtomsRunInRegistrationOrder)
{
    // Classes live until the process ends: each run registers names of its own.
    static int s_run = 0;
    const std::string firstName = "AtomFirst" + std::to_string(s_run);
    const std::string secondName = "AtomSecond" + std::to_string(s_run++);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Plain;
    wc.lpszClassName = firstName.c_str();
    const ATOM first = RegisterClassA(&wc);
    wc.lpszClassName = secondName.c_str();
    const ATOM second = RegisterClassA(&wc);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    // A number finds a class only when it was registered under that number as its name.
    EXPECT_EQ(CHWindowClass::FindClass(nullptr, CResourceName(first)), nullptr);
    CHWindowClass* found = CHWindowClass::FindClass(nullptr, CResourceName::FromNarrow(CString(secondName.c_str()).GetLower().GetStdString().c_str()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetAtom(), second);
    EXPECT_EQ(found->GetValue(GCW_ATOM), second);
    const size_t records = CWindowProcedure::GetRecordCount();
    found->SetValue(GCL_WNDPROC, reinterpret_cast<LONG_PTR>(&Plain), false);
    found->SetValue(GCL_WNDPROC, reinterpret_cast<LONG_PTR>(&Plain), true);
    EXPECT_EQ(CWindowProcedure::GetRecordCount(), records + 2);
    EXPECT_TRUE(found->GetWindowProcedure()->IsUnicode());
    EXPECT_EQ(found->GetValue(GCL_WNDPROC), reinterpret_cast<LONG_PTR>(found->GetWindowProcedure()));
}

TEST_F(CHWindowClassTest, CallWindowProcConvertsOnlyText)
{
    // A raw procedure is called as it is.
    EXPECT_EQ(CallWindowProcW(&Plain, nullptr, 5, 0, 0), 6);
    EXPECT_EQ(CallWindowProcA(nullptr, nullptr, 5, 0, 0), 0);
    // WM_GETTEXT from an ANSI caller to a Unicode procedure: the copy is terminated in the
    // caller's buffer of 5 bytes.
    CWindowProcedure* wide = CWindowProcedure::Make(GWL_WNDPROC, &WideTitle, true);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(CallWindowProcA(wide->AsValue(), nullptr, WM_GETTEXT, 5, reinterpret_cast<LPARAM>(buffer)), 4);
    EXPECT_STREQ(buffer, "0123");
    EXPECT_EQ(buffer[5], '#') << "nothing written past the buffer";
    // WM_SETTEXT from a Unicode caller to an ANSI procedure arrives as narrow text.
    CWindowProcedure* narrow = CWindowProcedure::Make(GWL_WNDPROC, &NarrowSetText, false);
    CallWindowProcW(narrow->AsValue(), nullptr, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Caf\u00e9"));
    EXPECT_EQ(g_lastNarrow.substr(0, 3), "Caf");
    EXPECT_EQ(g_lastNarrow.size(), CString(u"Caf\u00e9").GetStdString().size());
    // Any other message passes unchanged.
    EXPECT_EQ(CallWindowProcA(CWindowProcedure::Make(GWL_WNDPROC, &Plain, true)->AsValue(), nullptr, 9, 0, 0), 10);
}

TEST_F(CHWindowClassTest, BroadcastPostReachesEveryTopLevelWindow)
{
    HWND a = MakeTopLevel(WS_VISIBLE);
    HWND b = MakeTopLevel(WS_VISIBLE);
    Drain();
    EXPECT_TRUE(PostMessageA(HWND_BROADCAST, 0x0400, 7, 0));
    std::vector<HWND> reached;
    for (const MSG& m : Drain())
        if (m.message == 0x0400)
            reached.push_back(m.hwnd);
    EXPECT_EQ(reached, (std::vector<HWND>{b, a})) << "front to back";
    Clear();
    SendMessageA(HWND_BROADCAST, 0x0401, 0, 0);
    EXPECT_EQ(Messages(), (std::vector<UINT>{0x0401, 0x0401}));
}
