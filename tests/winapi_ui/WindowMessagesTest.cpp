// Message sequences a window procedure sees: creation, focus and capture changes, destruction.

#include "UiTestSupport.h"

#include "winapi/User Interface/CHWindow.h"
#include "winapi/User Interface/CWindowManager.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WindowAPI.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using CHWindowTest = UiTest;

TEST_F(CHWindowTest, CreationSendsMessagesInOrder)
{
    struct Case { DWORD style; std::vector<UINT> expected; };
    const Case cases[] = {
        {WS_OVERLAPPED, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_WINDOWPOSCHANGING,
                         WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}},
        {WS_VISIBLE, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGED,
                      WM_SIZE, WM_MOVE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}},
    };
    for (const Case& c : cases) {
        Clear();
        HWND hwnd = MakeTopLevel(c.style);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_THAT(Messages(hwnd), ElementsAreArray(c.expected)) << "style " << std::hex << c.style;
    }
}

TEST_F(CHWindowTest, ChildCreationRecomputesClientThroughNcCalcSize)
{
    HWND parent = MakeTopLevel(WS_VISIBLE);
    Clear();
    HWND child = MakeChild(parent, WS_VISIBLE, 5, 6, 50, 40);
    ASSERT_NE(child, nullptr);
    EXPECT_THAT(Messages(child),
                ElementsAre(WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW,
                            WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE, WM_WINDOWPOSCHANGING, WM_NCCALCSIZE,
                            WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE));
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 10 + 5);
    EXPECT_EQ(r.top, 20 + 6);
    EXPECT_EQ(r.right - r.left, 50);
}

TEST_F(CHWindowTest, CreationRefusedByProcedureDestroysTheWindow)
{
    struct Case { UINT message; LRESULT answer; bool created; };
    const Case cases[] = {
        {WM_NCCREATE, 0, false}, {WM_CREATE, -1, false}, {WM_CREATE, 1, true},
    };
    for (const Case& c : cases) {
        Override() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
            if (m != c.message)
                return false;
            r = c.answer;
            return true;
        };
        Clear();
        HWND hwnd = MakeTopLevel();
        EXPECT_EQ(hwnd != nullptr, c.created) << c.message << " answered " << c.answer;
        if (!c.created) {
            const std::vector<UINT> seen = Messages();
            ASSERT_GE(seen.size(), 2u);
            EXPECT_EQ(seen[seen.size() - 2], WM_DESTROY);
            EXPECT_EQ(seen.back(), WM_NCDESTROY);
        }
    }
}

TEST_F(CHWindowTest, DefaultFramesAndStyles)
{
    HWND top = CreateWindowExA(0, RecordingClass(), "t", WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    m_windows.push_back(top);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(r.bottom, 350);
    EXPECT_EQ(DWORD(GetWindowLongA(top, GWL_STYLE)) & (WS_SYSMENU | WS_CAPTION), WS_SYSMENU | WS_CAPTION);
    HWND child = CreateWindowExA(0, RecordingClass(), "c", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, top, nullptr, nullptr, nullptr);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateWindowExA(0, RecordingClass(), "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // The class name is found whatever its letter case.
    HWND upper = CreateWindowExA(0, "UITESTRECORDER", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(upper, nullptr);
    m_windows.push_back(upper);
}

TEST_F(CHWindowTest, FocusChangesSendKillAndPostSet)
{
    HWND a = MakeTopLevel(WS_VISIBLE);
    HWND b = MakeTopLevel(WS_VISIBLE);
    Drain();
    Clear();
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_TRUE(Messages().empty()) << "the set notice is queued, not sent";
    std::vector<MSG> queued = Drain();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, WM_SETFOCUS);
    EXPECT_EQ(queued[0].hwnd, a);

    Clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_THAT(Messages(), ElementsAre(WM_KILLFOCUS));
    EXPECT_EQ(Log()[0].hwnd, a);
    EXPECT_EQ(reinterpret_cast<HWND>(Log()[0].wParam), b);
    queued = Drain();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(queued[0].wParam), a);

    Clear();
    SetFocus(b);
    EXPECT_TRUE(Messages().empty()) << "the current focus again sends nothing";
    EXPECT_TRUE(Drain().empty());

    Clear();
    SetFocus(nullptr);
    EXPECT_THAT(Messages(b), ElementsAre(WM_KILLFOCUS));
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(CHWindowTest, CaptureReleaseNotifiesTheHolder)
{
    HWND a = MakeTopLevel();
    CWindowManager::GetWindowManager()->SetMouseFocus(CHWindow::FromHandle(a));
    EXPECT_EQ(GetCapture(), a);
    Clear();
    EXPECT_TRUE(ReleaseCapture());
    ASSERT_THAT(Messages(), ElementsAre(WM_CAPTURECHANGED));
    EXPECT_EQ(Log()[0].lParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CHWindowTest, DestructionOrderAndForgetting)
{
    HWND parent = MakeTopLevel(WS_VISIBLE);
    HWND child = MakeChild(parent, WS_VISIBLE, 0, 0, 10, 10);
    SetFocus(child);
    CWindowManager::GetWindowManager()->SetMouseFocus(CHWindow::FromHandle(child));
    PostMessageA(parent, 0x0400u, 0, 0);
    Clear();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> seen;
    for (const RecordedMessage& m : Log())
        seen.emplace_back(m.hwnd, m.message);
    EXPECT_THAT(seen, ElementsAre(std::pair(parent, WM_DESTROY), std::pair(child, WM_DESTROY),
                                  std::pair(child, WM_NCDESTROY), std::pair(parent, WM_NCDESTROY)));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    for (const MSG& m : Drain())
        EXPECT_NE(m.hwnd, parent) << "messages of a destroyed window are flushed";
}

TEST_F(CHWindowTest, StaleHandlesAreRefusedWithTheWin32Error)
{
    HWND hwnd = MakeTopLevel();
    ASSERT_TRUE(DestroyWindow(hwnd));
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    struct Call { const char* name; std::function<bool()> refused; };
    const Call calls[] = {
        {"GetWindowLongA", [&] { return GetWindowLongA(hwnd, GWL_STYLE) == 0; }},
        {"SetWindowLongA", [&] { return SetWindowLongA(hwnd, 0, 5) == 0; }},
        {"ShowWindow", [&] { return !Carapace::ShowWindow(hwnd, SW_SHOW); }},
        {"SetWindowPos", [&] { return !SetWindowPos(hwnd, nullptr, 0, 0, 5, 5, 0); }},
        {"PostMessageA", [&] { return !PostMessageA(hwnd, 0x0400u, 0, 0); }},
        {"SendMessageA", [&] { return SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0) == 0; }},
        {"SetFocus", [&] { return SetFocus(hwnd) == nullptr; }},
        {"GetWindowInfo", [&] { WINDOWINFO info; return !GetWindowInfo(hwnd, &info); }},
    };
    for (const Call& c : calls) {
        SetLastError(0);
        EXPECT_TRUE(c.refused()) << c.name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE)) << c.name;
    }
    // A pointer that never was a handle is refused the same way.
    int notAWindow = 0;
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(&notAWindow)));
}

TEST_F(CHWindowTest, WindowTextIsAlwaysTerminated)
{
    HWND hwnd = MakeTopLevel();
    SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"abcdefghij"));
    struct Case { WPARAM size; const char16_t* text; LRESULT count; };
    const Case cases[] = {{4, u"abc", 3}, {11, u"abcdefghij", 10}, {64, u"abcdefghij", 10}, {1, u"", 0}};
    for (const Case& c : cases) {
        char16_t buffer[64];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(SendMessageW(hwnd, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.count);
        EXPECT_EQ(std::u16string(buffer), std::u16string(c.text)) << "size " << c.size;
    }
    // The ANSI road converts through the Unicode default procedure and terminates too.
    char narrow[5];
    std::fill(std::begin(narrow), std::end(narrow), '#');
    EXPECT_EQ(SendMessageA(hwnd, WM_GETTEXT, sizeof narrow, reinterpret_cast<LPARAM>(narrow)), 4);
    EXPECT_STREQ(narrow, "abcd");
    EXPECT_EQ(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0), 10);
}

TEST_F(CHWindowTest, ResizeLimitsNeedBothCoordinates)
{
    struct Case { POINT minimum, maximum; bool hasMin, hasMax; };
    const Case cases[] = {{{200, 0}, {0, 0}, false, false}, {{200, 100}, {800, 600}, true, true},
                          {{0, 0}, {800, 0}, false, false}};
    for (const Case& c : cases) {
        Override() = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT& r) {
            if (m != WM_GETMINMAXINFO)
                return false;
            MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(l);
            info->ptMinTrackSize = c.minimum;
            info->ptMaxTrackSize = c.maximum;
            r = 0;
            return true;
        };
        HWND hwnd = MakeTopLevel(WS_OVERLAPPED, 0, 0, 1000, 50);
        const Host::HostWindowNull::Window* host = m_host->GetWindow(Carapace::GetWindowRef(hwnd));
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->hasMin, c.hasMin);
        EXPECT_EQ(host->hasMax, c.hasMax);
        if (c.hasMax) {
            // The first frame is clamped into the limits.
            RECT r;
            GetWindowRect(hwnd, &r);
            EXPECT_EQ(r.right - r.left, 800);
            EXPECT_EQ(r.bottom - r.top, 100);
        }
    }
}
