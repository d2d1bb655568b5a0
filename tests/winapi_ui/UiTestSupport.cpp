#include "UiTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "winapi/User Interface/CEventManager.h"
#include "winapi/User Interface/CHWindow.h"
#include "winapi/User Interface/CHWindowClass.h"
#include "winapi/User Interface/CWindowManager.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WinConfig.h"
#include "winapi/User Interface/WindowAPI.h"


namespace {
// The layer reads its configuration from the registry file in the user's data folder: the
// tests keep theirs in a folder of their own, set before anything runs.
const bool s_privateDataFolder = [] {
    const std::string folder = "/tmp/sundera_ui_tests_" + std::to_string(getpid());
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    // Registered before the registry exists, so it runs after the registry's last write.
    static std::string s_folder = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(s_folder, ignored);
    });
    return true;
}();
} // namespace

std::vector<RecordedMessage>& UiTest::Log()
{
    static std::vector<RecordedMessage> s_log;
    return s_log;
}

std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>& UiTest::Override()
{
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> s_override;
    return s_override;
}

static LRESULT RecordAndDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    UiTest::Log().push_back(RecordedMessage{hwnd, message, wParam, lParam});
    LRESULT answer = 0;
    if (UiTest::Override() && UiTest::Override()(hwnd, message, wParam, lParam, answer))
        return answer;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

const char* UiTest::RecordingClass()
{
    static bool s_registered = false;
    if (!s_registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &RecordAndDefault;
        wc.lpszClassName = "UiTestRecorder";
        RegisterClassA(&wc);
        s_registered = true;
    }
    return "UiTestRecorder";
}

void UiTest::SetUp()
{
    auto backend = std::make_unique<Host::HostWindowNull>();
    m_host = backend.get();
    Host::SetWindowBackend(std::move(backend));
    CWindowManager::GetWindowManager()->Reset();
    CEventManager::Reset();
    WinConfig::Clear();
    CHWindow::ResetProcessInputState();
    Carapace::ResetTranslateState();
    CDisplayManager::RemoveAllModules();
    Override() = nullptr;
    Clear();
}

void UiTest::TearDown()
{
    Override() = nullptr;
    for (HWND hwnd : m_windows)
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    m_windows.clear();
    Carapace::ResetDesktopWindow();
    CWindowManager::GetWindowManager()->Reset();
    CEventManager::Reset();
    CDisplayManager::RemoveAllModules();
    WinConfig::Clear();
    Host::SetWindowBackend(nullptr);
}

HWND UiTest::MakeTopLevel(DWORD style, int x, int y, int w, int h)
{
    HWND hwnd = CreateWindowExA(0, RecordingClass(), "top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    if (hwnd)
        m_windows.push_back(hwnd);
    return hwnd;
}

HWND UiTest::MakeChild(HWND parent, DWORD style, int x, int y, int w, int h)
{
    HWND hwnd = CreateWindowExA(0, RecordingClass(), "child", style | WS_CHILD, x, y, w, h, parent, nullptr,
                                nullptr, nullptr);
    return hwnd;
}

std::vector<UINT> UiTest::Messages(HWND only)
{
    std::vector<UINT> out;
    for (const RecordedMessage& m : Log())
        if (!only || m.hwnd == only)
            out.push_back(m.message);
    return out;
}

std::vector<MSG> UiTest::Drain()
{
    std::vector<MSG> out;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        out.push_back(msg);
    return out;
}
