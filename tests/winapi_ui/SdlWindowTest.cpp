// One real window through SDL (offscreen video in CI): create, show, title, pump, destroy.
// The window runs in a child process that ends with _exit: the OpenGL driver SDL loads keeps
// memory it never frees, which the leak checker would otherwise blame on the test.

#include "host/HostWindowSdl.h"
#include "winapi/Time/TimeAPI.h"
#include "winapi/User Interface/CHWindowClass.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WindowAPI.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

namespace {

// Exit codes of the child: 0 passed, 1 a check failed, 2 SDL video cannot start.
int RunWindow()
{
    // Offscreen video unless the environment chose a driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string why;
    if (std::string(Host::SelectWindowBackend(false, &why)) != "sdl")
        return 2;
    auto* backend = static_cast<Host::HostWindowSdl*>(&Host::GetWindowBackend());
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "SdlSmoke";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "SdlSmoke", "Smoke", WS_VISIBLE | WS_CAPTION, 30, 40, 160, 120, nullptr, nullptr,
                                nullptr, nullptr);
    if (!hwnd)
        return 1;
    SDL_Window* window = backend->GetSdlWindow(Carapace::GetWindowRef(hwnd));
    int w = 0, h = 0;
    if (window)
        SDL_GetWindowSize(window, &w, &h);
    if (!window || std::string(SDL_GetWindowTitle(window)) != "Smoke" || w != 160 || h != 120)
        return 1;
    // Event times share the clock of GetTickCount, whatever SDL's own start time.
    const DWORD before = GetTickCount();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window);
    motion.motion.x = 5;
    motion.motion.y = 6;
    if (SDL_PushEvent(&motion) != 1)
        return 1;
    std::vector<double> times;
    backend->PumpEvents([&](const Host::HostEvent& event) {
        if (event.kind == Host::HostEventKind::MouseMoved || event.kind == Host::HostEventKind::MouseDragged)
            times.push_back(event.time * 1000.0);
    });
    const DWORD after = GetTickCount();
    if (times.empty())
        return 1;
    for (double t : times)
        if (t + 2.0 < double(before) || t > double(after) + 1.0)
            return 1;
    MSG msg;
    for (int i = 0; i < 5; ++i)
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    if (!IsWindow(hwnd) || !DestroyWindow(hwnd) || IsWindow(hwnd))
        return 1;
    return 0;
}

} // namespace

TEST(HostWindowSdl, HeadlessRunsGetTheNullBackend)
{
    EXPECT_STREQ(Host::SelectWindowBackend(true), "null");
}

TEST(HostWindowSdl, WindowLivesThroughTheMessageLoop)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(RunWindow());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "SDL video cannot start here (set SDL_VIDEODRIVER=offscreen)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
