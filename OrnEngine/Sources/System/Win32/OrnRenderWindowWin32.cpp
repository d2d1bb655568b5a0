#include "System/Win32/OrnRenderWindowWin32.h"

#include "System/cSkeletonApp.h"
#include "gameshell/CMacGame.h"
#include "winapi/Files/RegistryAPI.h"
#include "winapi/Graphics/CHCursor.h"
#include "winapi/Graphics/CHDeviceContext.h"
#include "winapi/System/SystemInfoAPI.h"
#include "winapi/User Interface/CHWindow.h"
#include "winapi/User Interface/CHWindowClass.h"
#include "winapi/User Interface/MessageAPI.h"
#include "winapi/User Interface/WindowAPI.h"

bool m_RenderWindowUpdate = true;
unsigned char m_GameState = 0;
std::atomic<bool> g_QuitImmediately{false};

namespace
{

constexpr DWORD kCaptionStyle = 0x00C00000u;
constexpr float kFourThirds = 1.3333334f;
// Window messages the layer does not name.
constexpr UINT kSettingChange = 0x001A;
constexpr UINT kEnterSizeMove = 0x0231;
constexpr UINT kExitSizeMove = 0x0232;

const char* SetupKey()
{
    const CMacGame* shell = CMacGame::GetMacGame();
    return shell != nullptr ? shell->GetPropertyString(PropertyCode("regk")) : nullptr;
}

// "GameRangerQuit" false: a quit from inside the game is not the matchmaking service's.
void ClearGameRangerQuit()
{
    if (const char* key = SetupKey())
        Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "GameRangerQuit", 0);
}

} // namespace

namespace Orn
{

cRenderWindowWin32::sGameHooks& cRenderWindowWin32::Hooks()
{
    static sGameHooks hooks;
    return hooks;
}

cRenderWindowWin32::~cRenderWindowWin32()
{
    SystemParametersInfoA(17, 1, nullptr, 0);
    if (m_hWnd != nullptr)
        DestroyWindow(m_hWnd);
}

void cRenderWindowWin32::ApplySize(bool fullScreen, int width, int height)
{
    m_Width = width;
    m_Height = height;
    m_FullScreen = fullScreen;
    m_AspectRatio = fullScreen ? m_DesktopAspect
                               : (height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f);
    m_WideScreen = m_AspectRatio > kFourThirds;
    m_Is720p = width == 1280 && height == 720;
}

void cRenderWindowWin32::Create(const tString<char>& title, bool fullScreen, int vSync, int x, int y, int width,
                                int height, int multisample, void* app, void* instance, ...)
{
    (void)vSync;
    (void)multisample;
    m_App = static_cast<cSkeletonApp*>(app);
    if (m_hWnd != nullptr)
        Destroy();

    WNDCLASSA wc = {};
    wc.style = 0x2000;
    wc.lpfnWndProc = &cRenderWindowWin32::WndProc;
    wc.cbWndExtra = 24;
    wc.hInstance = static_cast<HINSTANCE>(instance);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32512)));
    wc.lpszClassName = title.GetText();
    RegisterClassA(&wc);

    RECT outer = {0, 0, width, height};
    AdjustWindowRect(&outer, kCaptionStyle, FALSE);
    const int outerWidth = outer.right - outer.left;
    const int outerHeight = outer.bottom - outer.top;

    if (CMacGame* shell = CMacGame::GetMacGame())
        shell->SetFullScreen(fullScreen);

    m_hWnd = CreateWindowExA(0, title.GetText(), title.GetText(), kCaptionStyle, x, y, outerWidth, outerHeight,
                             nullptr, nullptr, static_cast<HINSTANCE>(instance), this);
    if (fullScreen)
    {
        SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(0x80000000u));
        SetWindowLongA(m_hWnd, GWL_EXSTYLE, 8);
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, width, height, 0x20);
    }
    else
    {
        SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(kCaptionStyle));
        SetWindowLongA(m_hWnd, GWL_EXSTYLE, 0x300);
        SetWindowPos(m_hWnd, nullptr, 0, 0, outerWidth, outerHeight, 0x20);
    }

    m_Title = title;
    RECT desktop = {};
    GetClientRect(GetDesktopWindow(), &desktop);
    const LONG desktopHeight = desktop.bottom - desktop.top;
    m_DesktopAspect = desktopHeight != 0
                          ? static_cast<float>(desktop.right - desktop.left) / static_cast<float>(desktopHeight)
                          : m_DesktopAspect;
    ApplySize(fullScreen, width, height);
    if (fullScreen)
    {
        m_PosX = 0;
        m_PosY = 0;
    }
    else
    {
        HDC dc = GetDC(m_hWnd);
        m_BitsPerPixel = GetDeviceCaps(dc, 12);
        ReleaseDC(m_hWnd, dc);
        m_PosX = x;
        m_PosY = y;
    }
    m_UpdateEnabled = true;
    ShowWindow(m_hWnd, 1);
    // The renderer's display mode and the render element pool are set here once the render
    // device exists.
    SystemParametersInfoA(17, 0, nullptr, 0);
}

void cRenderWindowWin32::Destroy()
{
    m_UpdateEnabled = false;
    PostQuitMessage(0);
}

void cRenderWindowWin32::Resize(bool fullScreen, int width, int height)
{
    if (CMacGame* shell = CMacGame::GetMacGame())
        shell->SetFullScreen(fullScreen);
    ApplySize(fullScreen, width, height);
    if (fullScreen)
    {
        SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(0x80000000u));
        SetWindowLongA(m_hWnd, GWL_EXSTYLE, 8);
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, width, height, 0x20);
    }
    else
    {
        RECT current = {};
        GetWindowRect(m_hWnd, &current);
        RECT outer = {0, 0, width, height};
        AdjustWindowRect(&outer, kCaptionStyle, FALSE);
        SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(kCaptionStyle));
        SetWindowLongA(m_hWnd, GWL_EXSTYLE, 0x300);
        SetWindowPos(m_hWnd, HWND_NOTOPMOST, current.left, current.top, outer.right - outer.left,
                     outer.bottom - outer.top, 0x20);
    }
    ShowWindow(m_hWnd, 5);
    SetForegroundWindow(m_hWnd);
    SetFocus(m_hWnd);
}

void cRenderWindowWin32::Update()
{
    if (m_App != nullptr)
        m_App->Update();
}

void cRenderWindowWin32::DoMessaging()
{
    for (;;)
    {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, 1))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        else if (m_UpdateEnabled)
        {
            Update();
        }
        if (m_QuitRequested)
            return;
    }
}

void cRenderWindowWin32::MiniDoMessaging()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, 1))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void cRenderWindowWin32::PopTypewriterChar(char& c, bool& isKey)
{
    if (m_TypewriterQueue.empty())
        return;
    c = m_TypewriterQueue.front().Char;
    isKey = m_TypewriterQueue.front().IsKey;
    m_TypewriterQueue.pop_front();
}

LRESULT cRenderWindowWin32::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    cRenderWindowWin32* window = nullptr;
    if (message == WM_CREATE)
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        window = create != nullptr ? static_cast<cRenderWindowWin32*>(create->lpCreateParams) : nullptr;
    }
    else
        window = reinterpret_cast<cRenderWindowWin32*>(GetWindowLongA(hwnd, 0));
    if (window == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    return window->MainWndProc(hwnd, message, wParam, lParam);
}

void cRenderWindowWin32::QuitRequest()
{
    if (m_GameState != 0 && Hooks().ShowQuitConfirmation != nullptr)
    {
        Hooks().ShowQuitConfirmation();
        return;
    }
    ClearGameRangerQuit();
    g_QuitImmediately = true;
}

void cRenderWindowWin32::QuitRequestCallback(int result)
{
    if (result != 1)
        return;
    ClearGameRangerQuit();
    g_QuitImmediately = true;
}

void cRenderWindowWin32::Activate()
{
    m_RenderWindowUpdate = true;
    m_Active = true;
    SetForegroundWindow(m_hWnd);
    SetFocus(m_hWnd);
}

void cRenderWindowWin32::Deactivate()
{
    m_RenderWindowUpdate = false;
    m_Active = false;
    if (Hooks().CanPauseOnDeactivate != nullptr && Hooks().CanPauseOnDeactivate() &&
        Hooks().ToggleShowCmdTabPause != nullptr)
        Hooks().ToggleShowCmdTabPause();
}

LRESULT cRenderWindowWin32::MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
        SetWindowLongA(hwnd, 0, reinterpret_cast<LONG_PTR>(this));
        return 0;
    case WM_DESTROY:
    case WM_QUIT:
        QuitRequest();
        return 0;
    case WM_SIZE:
        if (wParam == 1 || wParam == 4)
            m_Active = false;
        else
        {
            m_Active = true;
            SetFocus(hwnd);
            SetForegroundWindow(hwnd);
        }
        break;
    case WM_ACTIVATE:
        if ((wParam & 0xFFFF) != 0)
            Activate();
        else
            Deactivate();
        break;
    case WM_PAINT:
        DefWindowProcA(hwnd, message, wParam, lParam);
        return 0;
    case WM_CLOSE:
        m_CloseRequested = true;
        return 0;
    case kSettingChange:
        if (wParam == 0x20 || wParam == 0x21)
            m_MouseSettingsChanged = true;
        break;
    case WM_GETMINMAXINFO:
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam))
        {
            info->ptMinTrackSize.x = 100;
            info->ptMinTrackSize.y = 100;
        }
        break;
    case WM_KEYDOWN:
        if (m_TypewriterMode)
        {
            switch (wParam)
            {
            case 9: case 20: case 33: case 34: case 35: case 36:
            case 37: case 38: case 39: case 40: case 45: case 46:
                m_TypewriterQueue.push_back({static_cast<char>(wParam & 0xFF), true});
                break;
            default:
                break;
            }
        }
        break;
    case WM_CHAR:
        if (m_TypewriterMode)
            m_TypewriterQueue.push_back({static_cast<char>(wParam & 0xFF), false});
        break;
    case WM_SYSCOMMAND:
        if (wParam == 0xF140)
            return 1;
        break;
    case kEnterSizeMove:
        m_UpdateEnabled = false;
        break;
    case kExitSizeMove:
        m_UpdateEnabled = true;
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace Orn
