// Host events turned into window messages: key data bits, modifier keys, the mouse buttons
// with their emulation, the wheel, activation.

#include "UiTestSupport.h"

#include "winapi/Input/Keyboard.h"
#include "winapi/User Interface/CHWindow.h"
#include "winapi/User Interface/InputState.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WinConfig.h"
#include "winapi/User Interface/WindowAPI.h"

using Host::HostEvent;
using Host::HostEventKind;
using CHWindowEventsTest = UiTest;

namespace {

HostEvent Key(HostEventKind kind, Host::HostWindowId window, uint32_t mac, uint32_t modifiers = 0, uint8_t ch = 0)
{
    HostEvent e;
    e.kind = kind;
    e.window = window;
    e.macKeyCode = mac;
    e.modifiers = modifiers;
    e.macChar = ch;
    return e;
}

HostEvent Mouse(HostEventKind kind, Host::HostWindowId window, float x, float y, uint32_t button,
                uint32_t modifiers = 0, uint32_t clicks = 1)
{
    HostEvent e;
    e.kind = kind;
    e.window = window;
    e.x = x;
    e.y = y;
    e.hasLocation = true;
    e.button = button;
    e.modifiers = modifiers;
    e.clickCount = clicks;
    return e;
}

std::vector<MSG> Only(const std::vector<MSG>& in, UINT low, UINT high)
{
    std::vector<MSG> out;
    for (const MSG& m : in)
        if (m.message >= low && m.message <= high)
            out.push_back(m);
    return out;
}

} // namespace

TEST_F(CHWindowEventsTest, KeyMessagesCarryWin32KeyData)
{
    HWND hwnd = MakeTopLevel(WS_VISIBLE);
    const Host::HostWindowId id = Carapace::GetWindowRef(hwnd);
    Drain();
    struct Case { const char* name; HostEvent event; UINT message; WPARAM vk; uint32_t lParam; };
    const Case cases[] = {
        {"A down", Key(HostEventKind::KeyDown, id, 0, 0, 'a'), WM_KEYDOWN, 0x41, 0x001E0000},
        {"A repeat", Key(HostEventKind::KeyRepeat, id, 0, 0, 'a'), WM_KEYDOWN, 0x41, 0x401E0001},
        {"A up", Key(HostEventKind::KeyUp, id, 0, 0, 'a'), WM_KEYUP, 0x41, 0xC01E0000},
        {"keypad decimal (extended scan code)", Key(HostEventKind::KeyDown, id, 65), WM_KEYDOWN, 0x6E, 0x01530000},
        {"A with option", Key(HostEventKind::KeyDown, id, 0, Host::kHostOptionKey), WM_KEYDOWN, 0x41, 0x201E0000},
        {"shift pressed", Key(HostEventKind::ModifiersChanged, id, 0, Host::kHostShiftKey), WM_KEYDOWN, 0xA0,
         0x002A0000},
        {"shift released", Key(HostEventKind::ModifiersChanged, id, 0, 0), WM_KEYUP, 0xA0, 0xC02A0000},
    };
    for (const Case& c : cases) {
        m_host->InjectEvent(c.event);
        const std::vector<MSG> keys = Only(Drain(), WM_KEYDOWN, WM_KEYUP);
        ASSERT_EQ(keys.size(), 1u) << c.name;
        EXPECT_EQ(keys[0].message, c.message) << c.name;
        EXPECT_EQ(keys[0].wParam, c.vk) << c.name;
        EXPECT_EQ(uint32_t(keys[0].lParam), c.lParam) << c.name;
        EXPECT_EQ(keys[0].hwnd, hwnd) << c.name;
    }
    m_host->InjectEvent(Key(HostEventKind::KeyDown, id, 0, 0, 'a'));
    const std::vector<MSG> keys = Only(Drain(), WM_KEYDOWN, WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].mac.character, DWORD('a'));
    EXPECT_EQ(GetKeyState(0x41), SHORT(-32768));
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0) << "caps lock reports only being held, never its toggle";
}

TEST_F(CHWindowEventsTest, ReactivationReleasesHeldKeys)
{
    HWND hwnd = MakeTopLevel(WS_VISIBLE);
    const Host::HostWindowId id = Carapace::GetWindowRef(hwnd);
    m_host->InjectEvent(Key(HostEventKind::KeyDown, id, 13, 0, 'w'));
    Drain();
    HostEvent off;
    off.kind = HostEventKind::WindowDeactivated;
    off.window = id;
    HostEvent on = off;
    on.kind = HostEventKind::WindowActivated;
    m_host->InjectEvent(off);
    m_host->InjectEvent(on);
    const std::vector<MSG> all = Drain();
    std::vector<UINT> order;
    for (const MSG& m : all)
        order.push_back(m.message);
    EXPECT_THAT(order, ::testing::ElementsAre(UINT(WM_ACTIVATE), UINT(WM_ACTIVATE), UINT(WM_KEYUP)));
    EXPECT_EQ(all[2].wParam, 0x57u);
    EXPECT_EQ(GetKeyState(0x57), 0);
}

TEST_F(CHWindowEventsTest, MouseButtonsAndTheirEmulation)
{
    struct Case {
        const char* name;
        const char* config; DWORD mask;
        uint32_t modifiers, clicks;
        std::vector<std::pair<UINT, WPARAM>> expected; // down then up messages
    };
    const Case cases[] = {
        {"plain click", nullptr, 0, 0, 1, {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}}},
        {"double click", nullptr, 0, 0, 2, {{WM_LBUTTONDBLCLK, MK_LBUTTON}, {WM_LBUTTONUP, 0}}},
        {"command as right", "MouseModifierRight", 0x0100, Host::kHostCmdKey, 1,
         {{WM_RBUTTONDOWN, 0x20 | MK_RBUTTON}, {WM_RBUTTONUP, 0x20}}},
        {"control as left and right", "MouseModifierRight", 0x1000, Host::kHostControlKey, 1,
         {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_RBUTTONDOWN, MK_RBUTTON}, {WM_LBUTTONUP, MK_CONTROL},
          {WM_RBUTTONUP, MK_CONTROL}}},
        {"option as middle", "MouseModifierMiddle", 0x0800, Host::kHostOptionKey, 1,
         {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_RBUTTONDOWN, MK_RBUTTON}, {WM_LBUTTONUP, 0}, {WM_RBUTTONUP, 0}}},
        {"shift as middle", "MouseModifierMiddle", 0x0200, Host::kHostShiftKey, 1,
         {{WM_MBUTTONDOWN, MK_MBUTTON}, {WM_MBUTTONUP, MK_SHIFT}}},
    };
    for (const Case& c : cases) {
        WinConfig::Clear();
        if (c.config)
            WinConfig::Set(c.config, c.mask);
        HWND hwnd = MakeTopLevel(WS_VISIBLE, 100, 100, 200, 100);
        const Host::HostWindowId id = Carapace::GetWindowRef(hwnd);
        m_host->SetActiveWindow(id);
        Drain();
        m_host->InjectEvent(Mouse(HostEventKind::MouseDown, id, 150, 130, 1, c.modifiers, c.clicks));
        m_host->InjectEvent(Mouse(HostEventKind::MouseUp, id, 150, 130, 1, c.modifiers, c.clicks));
        std::vector<std::pair<UINT, WPARAM>> seen;
        for (const MSG& m : Only(Drain(), WM_LBUTTONDOWN, WM_MBUTTONDBLCLK)) {
            seen.emplace_back(m.message, m.wParam);
            EXPECT_EQ(m.lParam, MAKELONG(50, 30)) << c.name;
        }
        EXPECT_EQ(seen, c.expected) << c.name;
        DestroyWindow(hwnd);
    }
}

TEST_F(CHWindowEventsTest, ClickOnInactiveDocumentIsLeftToTheHost)
{
    HWND hwnd = MakeTopLevel(WS_VISIBLE | WS_CAPTION, 100, 100, 200, 100);
    const Host::HostWindowId id = Carapace::GetWindowRef(hwnd);
    m_host->SetActiveWindow(0);
    Drain();
    m_host->InjectEvent(Mouse(HostEventKind::MouseDown, id, 150, 130, 1));
    EXPECT_TRUE(Only(Drain(), WM_LBUTTONDOWN, WM_LBUTTONDOWN).empty());
    // A point outside the content hits nothing either.
    m_host->SetActiveWindow(id);
    m_host->InjectEvent(Mouse(HostEventKind::MouseDown, id, 10, 10, 1));
    EXPECT_TRUE(Only(Drain(), WM_LBUTTONDOWN, WM_LBUTTONDOWN).empty());
}

TEST_F(CHWindowEventsTest, WheelNotchesAreClampedAndSigned)
{
    HWND hwnd = MakeTopLevel(WS_VISIBLE, 0, 0, 100, 100);
    const Host::HostWindowId id = Carapace::GetWindowRef(hwnd);
    Drain();
    struct Case { int32_t delta; int16_t high; };
    const Case cases[] = {{7, 360}, {1, 120}, {-1, -120}, {4, 240}, {-20, -360}};
    for (const Case& c : cases) {
        HostEvent e = Mouse(HostEventKind::MouseWheel, id, 10, 10, 0);
        e.wheelDelta = c.delta;
        m_host->InjectEvent(e);
        const std::vector<MSG> wheel = Only(Drain(), WM_MOUSEWHEEL, WM_MOUSEWHEEL);
        ASSERT_EQ(wheel.size(), 1u) << c.delta;
        EXPECT_EQ(int16_t(HIWORD(wheel[0].wParam)), c.high) << c.delta;
    }
}

TEST_F(CHWindowEventsTest, MouseGoesToTheTopmostChildUnderThePoint)
{
    HWND parent = MakeTopLevel(WS_VISIBLE, 0, 0, 200, 200);
    HWND below = MakeChild(parent, WS_VISIBLE, 10, 10, 50, 50);
    HWND above = MakeChild(parent, WS_VISIBLE, 30, 30, 50, 50);
    const Host::HostWindowId id = Carapace::GetWindowRef(parent);
    Drain();
    struct Case { float x, y; HWND target; LPARAM point; };
    const Case cases[] = {{40, 40, above, MAKELONG(10, 10)}, {15, 15, below, MAKELONG(5, 5)},
                          {150, 150, parent, MAKELONG(150, 150)}, {80, 80, above, MAKELONG(50, 50)}};
    for (const Case& c : cases) {
        HostEvent e = Mouse(HostEventKind::MouseMoved, id, c.x, c.y, 0);
        m_host->InjectEvent(e);
        const std::vector<MSG> moves = Only(Drain(), WM_MOUSEMOVE, WM_MOUSEMOVE);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].hwnd, c.target) << c.x << "," << c.y;
        EXPECT_EQ(moves[0].lParam, c.point) << c.x << "," << c.y;
    }
}

TEST_F(CHWindowEventsTest, CloseAndQuitBecomeMessages)
{
    HWND hwnd = MakeTopLevel(WS_VISIBLE);
    const Host::HostWindowId id = Carapace::GetWindowRef(hwnd);
    Drain();
    struct Case { HostEventKind kind; UINT message; WPARAM wParam; };
    const Case cases[] = {{HostEventKind::WindowClose, WM_SYSCOMMAND, SC_CLOSE},
                          {HostEventKind::CommandClose, WM_SYSCOMMAND, SC_CLOSE},
                          {HostEventKind::CommandQuit, WM_DESTROY, 0},
                          {HostEventKind::DevicesChanged, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED}};
    for (const Case& c : cases) {
        HostEvent e;
        e.kind = c.kind;
        e.window = id;
        m_host->InjectEvent(e);
        const std::vector<MSG> got = Drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, c.message);
        EXPECT_EQ(got[0].wParam, c.wParam);
    }
}

TEST_F(CHWindowEventsTest, InputStateForDirectInput)
{
    HWND hwnd = MakeTopLevel(WS_VISIBLE, 0, 0, 100, 100);
    const Host::HostWindowId id = Carapace::GetWindowRef(hwnd);
    m_host->SetActiveWindow(id);
    m_host->SetMousePosition(55, 66);
    HostEvent move = Mouse(HostEventKind::MouseMoved, id, 10, 10, 0);
    move.dx = 3;
    move.dy = -2;
    m_host->InjectEvent(move);
    m_host->InjectEvent(Mouse(HostEventKind::MouseDown, id, 10, 10, 2));
    m_host->InjectEvent(Key(HostEventKind::KeyDown, id, 1, 0, 's'));
    Drain();
    Carapace::MouseState mouse{};
    Carapace::GetMouseState(mouse, true, true);
    EXPECT_FLOAT_EQ(mouse.x, 3.0f);
    EXPECT_FLOAT_EQ(mouse.y, -2.0f);
    EXPECT_EQ(mouse.buttons[1], 1);
    Carapace::GetMouseState(mouse, true, false);
    EXPECT_FLOAT_EQ(mouse.x, 0.0f) << "reset zeroed the movement";
    Carapace::GetMouseState(mouse, false, false);
    EXPECT_FLOAT_EQ(mouse.x, 55.0f) << "absolute reads the mouse position";
    Carapace::KeyboardState keys{};
    Carapace::GetKeyboardState(keys);
    EXPECT_EQ(keys.down[1], 1);
    EXPECT_EQ(keys.pressed[1], 1);
    Carapace::SetKeyProcessedState(1, false);
    Carapace::GetKeyboardState(keys);
    EXPECT_EQ(keys.pressed[1], 0);
    EXPECT_EQ(GetKeyState(VK_RBUTTON), SHORT(-32768));
}
