// The shell between the application events and the game's window: which events are handled,
// which messages reach the game, the full-screen mouse kept inside the window, suspension
// and resumption, and the mouse set-up.
#include "gameshell/CMacGame.h"

#include "classlib/Events/CMouseUtilities.h"
#include "classlib/System/CCommandLine.h"
#include "host/HostWindowNull.h"
#include "winapi/Files/RegistryAPI.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WindowAPI.h"
#include "winapi/User Interface/CHWindowClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Posted& o) const { return message == o.message && wParam == o.wParam && lParam == o.lParam; }
};

std::ostream& operator<<(std::ostream& out, const Posted& p)
{
  return out << "{" << p.message << ", " << p.wParam << ", " << p.lParam << "}";
}

LRESULT CALLBACK QuietProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A shell whose pause hook answers a number the test can see, and that records its hooks.
class EventGame : public CMacGame {
 public:
  int activations = 0;
  bool lastScreenChanged = false;
  int deactivations = 0;
  OSStatus DoQuellEventPause() override { return 7; }
  OSStatus DoQuellEventUnpause() override { return 8; }
  void ActivateSelf(bool screenChanged) override { ++activations; lastScreenChanged = screenChanged; }
  void DeactivateSelf() override { ++deactivations; }
  void SetDisconnect(bool disconnect, bool hide) { mDisconnectMouse = disconnect; mHideMouse = hide; }
  bool Disconnects() const { return mDisconnectMouse; }
  bool Hides() const { return mHideMouse; }
};

class ShellEvents : public ::testing::Test {
 protected:
  Host::HostWindowNull* backend = nullptr;
  std::unique_ptr<EventGame> game;
  HWND window = nullptr;

  void SetUp() override
  {
    auto null = std::make_unique<Host::HostWindowNull>();
    backend = null.get();
    Host::SetWindowBackend(std::move(null));
    Host::HostDisplayMode display;
    display.width = 1024;
    display.height = 768;
    display.depth = 32;
    backend->SetMainDisplay(display);
    CMouseUtilities::Reset();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &QuietProc;
    wc.lpszClassName = "ShellEventsGame";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "ShellEventsGame", "game", 0, 100, 50, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    game = std::make_unique<EventGame>();
    CMacGame::SetGameWindow(window, false);
    Drain();
  }
  void TearDown() override
  {
    game.reset();
    DestroyWindow(window);
    Drain();
    CMouseUtilities::Reset();
    Host::SetWindowBackend(nullptr);
  }

  // The shell's messages posted to the game window since the last call, in order.
  std::vector<Posted> Drain()
  {
    std::vector<Posted> out;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      const UINT m = msg.message;
      if (m == 5 || m == 6 || m == 8 || m == 18 || m == 28 || m == 273 || (m >= 0x200 && m <= 0x20A))
        out.push_back({m, msg.wParam, msg.lParam});
    }
    return out;
  }

  static CCarbonEvent Command(uint32_t id, uint32_t attributes, void* target = nullptr, bool windows = false,
                              uint32_t windowsCommand = 0)
  {
    CCarbonEvent event(PropertyCode("cmds"), 1);
    HICommandExtended command;
    command.commandID = id;
    command.attributes = attributes;
    command.window = target;
    command.hasWindowsCommand = windows;
    command.windowsCommand = windowsCommand;
    event.SetParameterHICommand(kEventParamDirectObject, command);
    return event;
  }
};

constexpr OSStatus kNotHandled = eventNotHandledErr;
const Posted kQuit{18, 0, 0};

TEST_F(ShellEvents, DispatchAnswersAndPostsPerEvent)
{
  struct Case {
    const char* what;
    CCarbonEvent event;
    OSStatus result;
    std::vector<Posted> posted;
  };
  int other = 0;
  const Case cases[] = {
      {"application quit", CCarbonEvent(PropertyCode("appl"), 3), kNotHandled, {kQuit}},
      {"quit command", Command(PropertyCode("quit"), 0), kNotHandled, {kQuit}},
      {"close of the game window", Command(PropertyCode("clos"), 0, window), kNotHandled, {kQuit}},
      {"close of another window", Command(PropertyCode("clos"), 0, &other), kNotHandled, {}},
      {"screen-flip placeholder", Command(PropertyCode("tpfl"), 0), 0, {}},
      {"menu item with a Windows command", Command(PropertyCode("xyzw"), kHICommandFromMenu, nullptr, true, 40001), 0,
       {{273, 40001, 0}}},
      {"menu item without one", Command(PropertyCode("xyzw"), kHICommandFromMenu), kNotHandled, {}},
      {"unknown command not from a menu", Command(PropertyCode("xyzw"), 0, nullptr, true, 40001), kNotHandled, {}},
      {"pause", CCarbonEvent(kEventClassQApp, kEventQAppPause), 7, {}},
      {"unpause", CCarbonEvent(kEventClassQApp, kEventQAppResume), 8, {}},
      {"updater event", CCarbonEvent(PropertyCode("Updt"), 1), kNotHandled, {}},
      {"activation while frontmost", CCarbonEvent(PropertyCode("appl"), 1), kNotHandled, {}},
      {"unknown class", CCarbonEvent(PropertyCode("zzzz"), 1), kNotHandled, {}},
  };
  for (const Case& c : cases)
  {
    CCarbonEvent event = c.event;
    EXPECT_EQ(CMacGame::CallbackAppEvent(nullptr, event.GetEventRef(), nullptr), c.result) << c.what;
    EXPECT_EQ(Drain(), c.posted) << c.what;
  }
}

TEST_F(ShellEvents, FullScreenToggleCommandFlipsTheMode)
{
  const bool before = game->GetFullScreen();
  CCarbonEvent event = Command(PropertyCode("tfls"), 0);
  EXPECT_EQ(game->DoAppEvent(event), 0);
  EXPECT_EQ(game->GetFullScreen(), !before);
  EXPECT_EQ(game->DoAppEvent(event), 0);
  EXPECT_EQ(game->GetFullScreen(), before);
}

TEST_F(ShellEvents, QuitIsRefusedWhileQuittingIsOff)
{
  EXPECT_TRUE(game->SetCanQuit(false));
  EXPECT_FALSE(game->DoAttemptQuit());
  CCarbonEvent quit(PropertyCode("appl"), 3);
  EXPECT_EQ(game->DoAppEvent(quit), kNotHandled);
  EXPECT_TRUE(Drain().empty());
  EXPECT_FALSE(game->SetCanQuit(true));
  EXPECT_EQ(game->DoAppEvent(quit), kNotHandled);
  EXPECT_EQ(Drain(), std::vector<Posted>{kQuit});
}

TEST_F(ShellEvents, NoShellObjectLeavesEventsToTheSystem)
{
  game.reset();
  CCarbonEvent quit(PropertyCode("appl"), 3);
  EXPECT_EQ(CMacGame::CallbackAppEvent(nullptr, quit.GetEventRef(), nullptr), kNotHandled);
}

TEST_F(ShellEvents, FullScreenMouseStaysInsideTheWindow)
{
  game->SetFullScreen(true);
  RECT frame{};
  ASSERT_TRUE(GetWindowRect(window, &frame));
  struct Case {
    int16_t h, v;
    int16_t wantH, wantV;
    bool moved;
  };
  const Case cases[] = {
      {int16_t(frame.left + 10), int16_t(frame.top + 20), int16_t(frame.left + 10), int16_t(frame.top + 20), false},
      {int16_t(frame.right + 50), int16_t(frame.top + 5), int16_t(frame.right - 1), int16_t(frame.top + 5), true},
      {int16_t(frame.left - 3), int16_t(frame.bottom), int16_t(frame.left), int16_t(frame.bottom - 1), true},
      {int16_t(frame.right - 1), int16_t(frame.bottom - 1), int16_t(frame.right - 1), int16_t(frame.bottom - 1), false},
  };
  for (const Case& c : cases)
  {
    backend->SetMousePosition(-7, -7);
    CCarbonEvent event(PropertyCode("mous"), 5);
    event.SetParameterQDPoint(kEventParamMouseLocation, QDPoint{c.v, c.h});
    EXPECT_EQ(game->DoAppEvent(event), 0) << c.h << "," << c.v;
    QDPoint global, local;
    ASSERT_EQ(event.GetParameterQDPoint(kEventParamMouseLocation, global), 0);
    ASSERT_EQ(event.GetParameterQDPoint(kEventParamWindowMouseLocation, local), 0);
    EXPECT_EQ(global.h, c.wantH);
    EXPECT_EQ(global.v, c.wantV);
    EXPECT_EQ(local.h, c.wantH - frame.left);
    EXPECT_EQ(local.v, c.wantV - frame.top);
    const QDPoint cursor = CMouseUtilities::GetGlobalMouse();
    EXPECT_EQ(cursor.h == c.wantH && cursor.v == c.wantV, c.moved) << c.h << "," << c.v;
    const std::vector<Posted> posted = Drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, 0x200u);
    EXPECT_EQ(posted[0].lParam, LPARAM((uint32_t(local.v) << 16) | uint16_t(local.h)));

    // The same event a second time is already forwarded.
    EXPECT_EQ(game->DoAppEvent(event), 0);
    EXPECT_TRUE(Drain().empty());
  }
}

TEST_F(ShellEvents, WindowedMouseIsLeftToTheSystem)
{
  game->SetFullScreen(false);
  CCarbonEvent event(PropertyCode("mous"), 5);
  event.SetParameterQDPoint(kEventParamMouseLocation, QDPoint{5000, 5000});
  EXPECT_EQ(game->DoAppEvent(event), kNotHandled);
  EXPECT_FALSE(event.HasParameter(kEventParamWindowMouseLocation));
}

TEST_F(ShellEvents, SuspendAndResumePostTheirMessagesOnce)
{
  game->SetFullScreen(false);
  ShowWindow(window, 5);
  Drain();
  CCarbonEvent deactivate(PropertyCode("appl"), 2);
  CCarbonEvent activate(PropertyCode("appl"), 1);
  EXPECT_EQ(game->DoAppEvent(deactivate), kNotHandled);
  EXPECT_TRUE(game->IsSuspended());
  const std::vector<Posted> suspended{
      {28, 0, 0}, {6, 0x10000, 0}, {5, 0, 0}, {8, reinterpret_cast<WPARAM>(window), 0}};
  EXPECT_EQ(Drain(), suspended);
  EXPECT_EQ(game->deactivations, 1);
  EXPECT_TRUE(IsWindowVisible(window));  // windowed, nothing is hidden
  EXPECT_EQ(game->DoAppEvent(deactivate), kNotHandled);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(game->deactivations, 1);

  EXPECT_EQ(game->DoAppEvent(activate), kNotHandled);
  EXPECT_FALSE(game->IsSuspended());
  const std::vector<Posted> resumed{{5, 0, 0}, {6, 1, 0}, {28, 1, 0}};
  EXPECT_EQ(Drain(), resumed);
  EXPECT_EQ(game->activations, 1);
  EXPECT_FALSE(game->lastScreenChanged);
}

TEST_F(ShellEvents, ResumeNoticesAScreenThatChangedMeanwhile)
{
  CCarbonEvent deactivate(PropertyCode("appl"), 2);
  CCarbonEvent activate(PropertyCode("appl"), 1);
  game->DoAppEvent(deactivate);
  Host::HostDisplayMode display;
  display.width = 1280;
  display.height = 800;
  display.depth = 32;
  backend->SetMainDisplay(display);
  game->DoAppEvent(activate);
  EXPECT_EQ(game->activations, 1);
  EXPECT_TRUE(game->lastScreenChanged);
}

TEST_F(ShellEvents, FullScreenSuspensionHidesTheGameUnlessIgnored)
{
  struct Case {
    bool ignoreSwitch;
    bool hidden;
  };
  for (const Case c : {Case{false, true}, Case{true, false}})
  {
    CCommandLine::GetDefaultCommandLine()->ClearArguments();
    if (c.ignoreSwitch)
      CCommandLine::GetDefaultCommandLine()->AddArgument(CString("-debugignoresuspend"));
    game->SetFullScreen(true);
    ShowWindow(window, 5);
    CCarbonEvent deactivate(PropertyCode("appl"), 2);
    game->DoAppEvent(deactivate);
    EXPECT_EQ(!IsWindowVisible(window), c.hidden) << c.ignoreSwitch;
    CCarbonEvent activate(PropertyCode("appl"), 1);
    game->DoAppEvent(activate);
    EXPECT_TRUE(IsWindowVisible(window));
    Drain();
  }
  CCommandLine::GetDefaultCommandLine()->ClearArguments();
}

TEST_F(ShellEvents, RegisteringTheWindowAnnouncesItAndCapturesTheMouse)
{
  game->SetDisconnect(true, false);
  CMacGame::SetGameWindow(window, false);
  const std::vector<Posted> announced{{5, 0, 0}, {6, 1, 0}, {28, 1, 0}};
  EXPECT_EQ(Drain(), announced);
  RECT frame{};
  GetWindowRect(window, &frame);
  EXPECT_FALSE(CMouseUtilities::GetAssociateMouseAndMouseCursorPosition());
  EXPECT_FALSE(CMouseUtilities::IsCursorVisible());
  const QDPoint centre = CMouseUtilities::GetGlobalMouse();
  EXPECT_EQ(centre.h, (frame.left + frame.right) / 2);
  EXPECT_EQ(centre.v, (frame.top + frame.bottom) / 2);

  // Releasing gives the pointer back; a second capture hides it only once.
  game->DisconnectMouse(false);
  EXPECT_TRUE(CMouseUtilities::GetAssociateMouseAndMouseCursorPosition());
  EXPECT_TRUE(CMouseUtilities::IsCursorVisible());
  game->DisconnectMouse(true);
  game->DisconnectMouse(true);
  game->DisconnectMouse(false);
  EXPECT_TRUE(CMouseUtilities::IsCursorVisible());
}

TEST_F(ShellEvents, MouseStepWritesModifiersAndReadsTheProperties)
{
  game->SetDisconnect(true, false);
  EXPECT_EQ(game->InitialiseMouse(), 0);
  const char* const kConfig = "Software\\Carapace\\Config";
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kConfig, "MouseModifierMiddle"), 0x4800u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kConfig, "MouseModifierRight"), 0x9000u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kConfig, "MouseModifierLeftAndRight"), 0x2200u);
  // The shell's table: the pointer is hidden over the window but not held.
  EXPECT_FALSE(game->Disconnects());
  EXPECT_TRUE(game->Hides());
}

}  // namespace
