// The window functions: showing, positioning, stacking, values, the desktop window, and
// invalidation with painting down the window tree.

#include "UiTestSupport.h"

#include "winapi/Graphics/CHDeviceContext.h"
#include "winapi/Graphics/CHRegion.h"
#include "winapi/User Interface/CHWindow.h"
#include "winapi/User Interface/CHWindowClass.h"
#include "winapi/User Interface/CWindowProcedure.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/MessageBox.h"
#include "winapi/User Interface/WindowAPI.h"

using ::testing::ElementsAre;
using WindowAPITest = UiTest;

namespace {

RECT WindowRectOf(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

} // namespace

TEST_F(WindowAPITest, ShowWindowCommands)
{
    HWND a = MakeTopLevel();
    HWND b = MakeTopLevel(WS_VISIBLE);
    const Host::HostWindowId idA = Carapace::GetWindowRef(a);
    struct Case { int command; bool visible; bool minimised; bool front; };
    const Case cases[] = {{SW_SHOWNOACTIVATE, true, false, false}, {SW_HIDE, false, false, false},
                          {SW_SHOWNORMAL, true, false, true},      {SW_MINIMIZE, true, true, true},
                          {12, true, true, true}};
    for (const Case& c : cases) {
        if (c.command == SW_SHOWNOACTIVATE || c.command == SW_SHOWNORMAL)
            Carapace::ShowWindow(b, SW_SHOW); // b in front before each show
        EXPECT_TRUE(Carapace::ShowWindow(a, c.command)) << c.command;
        EXPECT_EQ(bool(Carapace::IsWindowVisible(a)), c.visible) << c.command;
        EXPECT_EQ(CHWindow::FromHandle(a)->IsMinimised(), c.minimised) << c.command;
        EXPECT_EQ(m_host->GetWindowsFrontToBack().front() == idA, c.front) << c.command;
        EXPECT_EQ(m_host->IsShown(idA), c.visible) << c.command;
    }
}

TEST_F(WindowAPITest, SetWindowPosMovesResizesAndRestacks)
{
    HWND parent = MakeTopLevel(WS_VISIBLE, 0, 0, 300, 300);
    HWND child = MakeChild(parent, WS_VISIBLE, 0, 0, 20, 20);
    HWND sibling = MakeChild(parent, WS_VISIBLE, 0, 0, 20, 20);
    Clear();
    EXPECT_TRUE(SetWindowPos(child, nullptr, 5, 5, 5, 5, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(SetWindowPos(child, nullptr, 10, 20, 30, 40, SWP_NOZORDER));
    EXPECT_THAT(Messages(child), ElementsAre(WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE));
    const RECT r = WindowRectOf(child);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 30);
    CHWindow* p = CHWindow::FromHandle(parent);
    EXPECT_EQ(p->GetChildByIndex(1)->AsHWND(), sibling);
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(p->GetChildByIndex(1)->AsHWND(), sibling) << "no restacking without activation";
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(p->GetChildByIndex(1)->AsHWND(), child);
    SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(p->GetChildByIndex(0)->AsHWND(), child);
    EXPECT_FALSE(SetWindowPos(nullptr, nullptr, 0, 0, 0, 0, 0));
}

TEST_F(WindowAPITest, WindowValuesAndProcedureRecords)
{
    HWND a = MakeTopLevel();
    EXPECT_EQ(SetWindowLongA(a, 0, 1234), 0);
    EXPECT_EQ(SetWindowLongA(a, 0, 99), 1234);
    EXPECT_EQ(GetWindowLongA(a, 0), 99);
    EXPECT_EQ(GetWindowLongA(a, -1002), 0);
    // The procedure value is a record that CallWindowProcA calls through.
    const WNDPROC record = reinterpret_cast<WNDPROC>(GetWindowLongA(a, GWL_WNDPROC));
    ASSERT_NE(record, nullptr);
    Clear();
    CallWindowProcA(record, a, 0x0400, 1, 2);
    EXPECT_THAT(Messages(a), ElementsAre(0x0400u));
    WINDOWINFO info{};
    ASSERT_TRUE(GetWindowInfo(a, &info));
    EXPECT_EQ(info.rcWindow.left, 10);
    EXPECT_EQ(info.rcWindow.right, 210);
}

TEST_F(WindowAPITest, DesktopFollowsTheDisplay)
{
    EXPECT_EQ(xGetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(xGetSystemMetrics(SM_CYSCREEN), 768);
    Host::HostDisplayMode mode = m_host->GetMainDisplay();
    mode.width = 1600;
    mode.height = 900;
    m_host->SetMainDisplay(mode);
    EXPECT_EQ(xGetSystemMetrics(SM_CXSCREEN), 1600);
    EXPECT_EQ(xGetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_EQ(xGetSystemMetrics(999), 0);
    RECT r;
    ASSERT_TRUE(GetClientRect(nullptr, &r));
    EXPECT_EQ(r.right, 1600);
}

TEST_F(WindowAPITest, InvalidationReachesChildrenInTheirCoordinates)
{
    HWND parent = MakeTopLevel(WS_VISIBLE, 0, 0, 200, 200);
    HWND child = MakeChild(parent, WS_VISIBLE, 50, 50, 100, 100);
    HWND hidden = MakeChild(parent, 0, 0, 0, 10, 10);
    ValidateRect(parent, nullptr);
    ValidateRect(child, nullptr);
    RECT area{60, 70, 80, 90};
    InvalidateRect(parent, &area, FALSE);
    RECT box;
    CHWindow::FromHandle(child)->GetUpdateRegion()->GetBounds(box);
    EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}), std::vector<LONG>({10, 20, 30, 40}));
    EXPECT_TRUE(CHWindow::FromHandle(hidden)->GetUpdateRegion()->IsEmpty());
    // Validating the child validates the same area of its parent.
    ValidateRect(child, nullptr);
    EXPECT_TRUE(CHWindow::FromHandle(parent)->GetUpdateRegion()->IsEmpty());
    // RDW_INTERNALPAINT alone invalidates.
    RedrawWindow(child, nullptr, nullptr, RDW_INTERNALPAINT);
    EXPECT_FALSE(CHWindow::FromHandle(child)->GetUpdateRegion()->IsEmpty());
}

TEST_F(WindowAPITest, DrawContentPaintsParentThenChildren)
{
    HWND parent = MakeTopLevel(WS_VISIBLE, 0, 0, 200, 200);
    HWND first = MakeChild(parent, WS_VISIBLE, 0, 0, 50, 50);
    HWND second = MakeChild(parent, WS_VISIBLE, 60, 0, 50, 50);
    Host::HostEvent draw;
    draw.kind = Host::HostEventKind::WindowDrawContent;
    draw.window = Carapace::GetWindowRef(parent);
    m_host->InjectEvent(draw);
    Clear();
    Drain();
    std::vector<std::pair<HWND, UINT>> paints;
    for (const RecordedMessage& m : Log())
        if (m.message == WM_PAINT || m.message == WM_NCPAINT)
            paints.emplace_back(m.hwnd, m.message);
    // The default WM_PAINT of a child sends it WM_NCPAINT once more inside its paint brackets.
    EXPECT_THAT(paints, ElementsAre(std::pair(parent, WM_PAINT), std::pair(first, WM_NCPAINT), std::pair(first, WM_PAINT),
                                    std::pair(first, WM_NCPAINT), std::pair(second, WM_NCPAINT),
                                    std::pair(second, WM_PAINT), std::pair(second, WM_NCPAINT)));
    EXPECT_TRUE(CHWindow::FromHandle(first)->GetUpdateRegion()->IsEmpty()) << "painting validates";
}

TEST_F(WindowAPITest, BeginPaintReportsErase)
{
    HWND a = MakeTopLevel(WS_VISIBLE);
    for (LRESULT answer : {LRESULT(0), LRESULT(1)}) {
        Override() = [answer](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
            if (m != WM_ERASEBKGND)
                return false;
            r = answer;
            return true;
        };
        InvalidateRect(a, nullptr, FALSE);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(a, &paint);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(paint.fErase, answer == 0 ? TRUE : FALSE);
        EXPECT_TRUE(EndPaint(a, &paint));
    }
}

TEST_F(WindowAPITest, MessageBoxesAnswerByLayout)
{
    struct Case { UINT type; int press; int result; int kind; std::vector<std::string> labels; };
    const Case cases[] = {
        {MB_OK, 0, IDOK, 1, {""}},
        {MB_YESNO | MB_ICONEXCLAMATION, 2, IDNO, 2, {"Yes", "No"}},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, 3, IDIGNORE, 0, {"Abort", "Retry", "Ignore"}},
        {7, 0, IDOK, 1, {""}},
        {MB_YESNOCANCEL, 3, IDCANCEL, 1, {"Yes", "No", ""}},
        {MB_OK, 2, 0, 1, {""}},
    };
    for (const Case& c : cases) {
        m_host->SetMessageBoxAnswer(c.press);
        EXPECT_EQ(MessageBoxA(nullptr, "Text", "Caption", c.type), c.result) << c.type;
        const Host::HostMessageBox& shown = m_host->GetMessageBoxes().back();
        EXPECT_EQ(shown.kind, c.kind) << c.type;
        EXPECT_EQ(shown.buttons, c.labels) << c.type;
        EXPECT_EQ(shown.text, "Text") << "the caption is not shown";
    }
    HWND a = MakeTopLevel();
    EXPECT_TRUE(EndDialog(a, 5));
    EXPECT_FALSE(IsWindow(a)) << "an ordinary window is destroyed";
}

TEST_F(WindowAPITest, HostWindowKindsFromStylesAndQuestions)
{
    struct Case { const char* name; DWORD style; DWORD exStyle; LRESULT answer; Host::HostWindowKind kind;
                  bool borderless; uint32_t attribute; };
    const Case cases[] = {
        {"topmost", 0, WS_EX_TOPMOST, 0, Host::HostWindowKind::Plain, true, 0x200000},
        {"caption", WS_CAPTION, 0, 0, Host::HostWindowKind::Document, false, 1},
        {"edge", WS_CAPTION, WS_EX_WINDOWEDGE, 0, Host::HostWindowKind::Plain, false, 0x800000},
        {"asked floating", 0, 0, 5, Host::HostWindowKind::Floating, false, 1},
    };
    for (const Case& c : cases) {
        Override() = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT& r) {
            if (hwnd || m != WM_QUERYMACWINDOWCLASS)
                return false;
            r = c.answer;
            return true;
        };
        HWND hwnd = CreateWindowExA(c.exStyle, RecordingClass(), "", c.style, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                    nullptr);
        ASSERT_NE(hwnd, nullptr) << c.name;
        const Host::HostWindowNull::Window* host = m_host->GetWindow(Carapace::GetWindowRef(hwnd));
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->desc.kind, c.kind) << c.name;
        EXPECT_EQ(host->desc.borderless, c.borderless) << c.name;
        EXPECT_EQ(host->desc.attributes & c.attribute, c.attribute) << c.name;
        DestroyWindow(hwnd);
    }
}

TEST_F(WindowAPITest, HidingAChildTwice)
{
    HWND parent = MakeTopLevel(WS_VISIBLE);
    HWND child = MakeChild(parent, WS_VISIBLE, 0, 0, 10, 10);
    Clear();
    Carapace::ShowWindow(child, SW_HIDE);
    EXPECT_THAT(Messages(child), ElementsAre(WM_SHOWWINDOW, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE));
    Clear();
    Carapace::ShowWindow(child, SW_HIDE);
    EXPECT_THAT(Messages(child), ElementsAre(WM_SHOWWINDOW));
    EXPECT_EQ(DWORD(GetWindowLongA(child, GWL_STYLE)) & WS_VISIBLE, 0u);
}

TEST_F(WindowAPITest, VisibleRegionLeavesOutSiblingsAndChildren)
{
    HWND parent = MakeTopLevel(WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100);
    HWND below = MakeChild(parent, WS_VISIBLE, 0, 0, 40, 40);
    HWND above = MakeChild(parent, WS_VISIBLE | WS_CLIPSIBLINGS, 20, 20, 40, 40);
    (void)below;
    CHRegion region;
    CHWindow::FromHandle(above)->CalculateVisibleRegion(&region, true, true);
    EXPECT_FALSE(region.Contains(5, 5)) << "the sibling below is left out too";
    EXPECT_TRUE(region.Contains(30, 30));
    CHWindow::FromHandle(parent)->CalculateVisibleRegion(&region, true, true);
    EXPECT_FALSE(region.Contains(10, 10));
    EXPECT_TRUE(region.Contains(90, 90));
    Carapace::ShowWindow(parent, SW_HIDE);
    CHWindow::FromHandle(above)->CalculateVisibleRegion(&region, true, true);
    EXPECT_TRUE(region.IsEmpty());
}

TEST_F(WindowAPITest, OwnDeviceContextIsHandedOutAgain)
{
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "OwnDcClass";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "OwnDcClass", "", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    m_windows.push_back(hwnd);
    HDC first = GetDC(hwnd);
    EXPECT_EQ(ReleaseDC(hwnd, first), 1);
    HDC second = GetDC(hwnd);
    EXPECT_EQ(first, second) << "the window's own device context survives its release";
    EXPECT_EQ(GetDeviceCaps(second, HORZRES), 50);
    EXPECT_EQ(GetDeviceCaps(second, BITSPIXEL), 32);
    ReleaseDC(hwnd, second);
    HWND plain = MakeTopLevel();
    HDC dc = GetDCEx(plain, nullptr, DCX_WINDOW);
    RECT box;
    GetRgnBox(reinterpret_cast<HRGN>(CHDeviceContext::FromHandle(dc)->GetClipRegion()), &box);
    EXPECT_TRUE(IsRectEmpty(&box)) << "an invisible window's device context clips everything";
    ReleaseDC(plain, dc);
}
