// The game window's main loop: messages before frames, the quit roads, the typewriter queue,
// and the size and aspect the engine reads.
#include "System/Win32/OrnRenderWindowWin32.h"

#include "System/cSkeletonApp.h"
#include "gameshell/CMacGame.h"
#include "winapi/Files/RegistryAPI.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WindowAPI.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// An application whose frame is whatever the test says.
class RecordingApp : public Orn::cSkeletonApp {
public:
    std::function<void(int)> frame;
    int frames = 0;
    void Update() override
    {
        if (frame)
            frame(frames);
        ++frames;
    }
    Orn::cLua* GetLua() override { return nullptr; }
};

Orn::cRenderWindowWin32* MakeWindow(RecordingApp& app, bool fullScreen = false, int w = 800, int h = 600)
{
    auto* window = new Orn::cRenderWindowWin32();
    window->Create("Render Window Test", fullScreen, 0, 0, 0, w, h, 0, &app, nullptr);
    return window;
}

} // namespace

TEST(cRenderWindowWin32, MessagesAreHandledBeforeTheNextFrame)
{
    RecordingApp app;
    auto* window = MakeWindow(app);
    window->SetTypewriterMode(true);
    const HWND hwnd = window->GetHWND();
    ASSERT_NE(hwnd, nullptr);
    PostMessageA(hwnd, WM_CHAR, 'a', 0);
    PostMessageA(hwnd, WM_KEYDOWN, 37, 0);
    PostMessageA(hwnd, WM_KEYDOWN, 112, 0);  // F1: not queued
    PostMessageA(hwnd, WM_CHAR, 'b', 0);
    PostMessageA(hwnd, WM_CLOSE, 0, 0);

    std::vector<std::pair<char, bool>> typed;
    bool closeSeenInFirstFrame = false;
    app.frame = [&](int n) {
        if (n == 0)
        {
            closeSeenInFirstFrame = window->m_CloseRequested;
            while (window->HasTypewriterChars())
            {
                char c = 0;
                bool key = false;
                window->PopTypewriterChar(c, key);
                typed.emplace_back(c, key);
            }
        }
        if (n == 2)
            window->RequestQuit();
    };
    window->DoMessaging();
    EXPECT_TRUE(closeSeenInFirstFrame);
    const std::vector<std::pair<char, bool>> expected = {{'a', false}, {char(37), true}, {'b', false}};
    EXPECT_EQ(typed, expected);
    EXPECT_EQ(app.frames, 3);
    delete window;
}

TEST(cRenderWindowWin32, QuitMessageQuitsAtOnceWithoutAGameState)
{
    CMacGame shell;
    const char* key = shell.GetPropertyString(PropertyCode("regk"));
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "GameRangerQuit", 1);
    RecordingApp app;
    auto* window = MakeWindow(app);
    g_QuitImmediately = false;
    m_GameState = 0;
    PostMessageA(window->GetHWND(), WM_QUIT, 0, 0);
    // The application turns the game's quit into the window's quit flag, as its Update does.
    app.frame = [&](int) {
        if (g_QuitImmediately)
            window->RequestQuit();
    };
    window->DoMessaging();
    EXPECT_TRUE(g_QuitImmediately);
    EXPECT_EQ(app.frames, 1);
    EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GameRangerQuit"), 0u);
    g_QuitImmediately = false;
    delete window;
}

TEST(cRenderWindowWin32, QuitWithAGameStateAsksFirst)
{
    static int asked = 0;
    asked = 0;
    Orn::cRenderWindowWin32::Hooks().ShowQuitConfirmation = [] { ++asked; };
    RecordingApp app;
    auto* window = MakeWindow(app);
    g_QuitImmediately = false;
    m_GameState = 3;
    SendMessageA(window->GetHWND(), WM_QUIT, 0, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(g_QuitImmediately);
    Orn::cRenderWindowWin32::QuitRequestCallback(2);
    EXPECT_FALSE(g_QuitImmediately);
    Orn::cRenderWindowWin32::QuitRequestCallback(1);
    EXPECT_TRUE(g_QuitImmediately);
    g_QuitImmediately = false;
    m_GameState = 0;
    Orn::cRenderWindowWin32::Hooks() = {};
    delete window;
}

TEST(cRenderWindowWin32, CloseOnlyRaisesAFlagAndMovingStopsFrames)
{
    RecordingApp app;
    auto* window = MakeWindow(app);
    const HWND hwnd = window->GetHWND();
    EXPECT_EQ(SendMessageA(hwnd, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(window->m_CloseRequested);
    EXPECT_TRUE(IsWindow(hwnd));
    SendMessageA(hwnd, 0x0231, 0, 0);  // entering a move or size
    EXPECT_FALSE(window->IsUpdateEnabled());
    SendMessageA(hwnd, 0x0232, 0, 0);
    EXPECT_TRUE(window->IsUpdateEnabled());
    EXPECT_EQ(SendMessageA(hwnd, WM_SYSCOMMAND, 0xF140, 0), 1);
    delete window;
}

TEST(cRenderWindowWin32, SizeAndAspect)
{
    {
        RecordingApp app;
        Orn::cRenderWindowWin32 before;
        EXPECT_EQ(before.m_Width, 640);
        EXPECT_EQ(before.m_Height, 480);
        EXPECT_FLOAT_EQ(before.m_AspectRatio, 640.0f / 480.0f);
    }
    struct Case { bool full; int w, h; bool wide; bool is720; };
    const Case kCases[] = {
        {false, 1024, 768, false, false}, {false, 1280, 720, true, true}, {false, 640, 480, false, false},
        {false, 1680, 1050, true, false},
    };
    for (const Case& c : kCases)
    {
        RecordingApp app;
        auto* window = MakeWindow(app, c.full, c.w, c.h);
        EXPECT_FLOAT_EQ(window->m_AspectRatio, float(c.w) / float(c.h)) << c.w << "x" << c.h;
        EXPECT_EQ(window->m_WideScreen, c.wide) << c.w << "x" << c.h;
        EXPECT_EQ(window->m_Is720p, c.is720) << c.w << "x" << c.h;
        EXPECT_EQ(window->m_Width, c.w);
        delete window;
    }
    // Full screen takes the desktop's aspect.
    RecordingApp app;
    auto* window = MakeWindow(app, true, 1280, 720);
    RECT desktop = {};
    GetClientRect(GetDesktopWindow(), &desktop);
    ASSERT_GT(desktop.bottom, 0);
    EXPECT_FLOAT_EQ(window->m_AspectRatio, float(desktop.right) / float(desktop.bottom));
    EXPECT_TRUE(window->m_Is720p);
    EXPECT_EQ(window->m_PosX, 0);
    delete window;
}
