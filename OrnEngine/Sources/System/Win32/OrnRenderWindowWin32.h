#pragma once
// The game window on the Windows API layer. DoMessaging is the program's main loop: each pass
// either handles one window message or, when none waits and frames are enabled (not while the
// window is moved or sized), runs one frame; then it tests the quit flag. Messages therefore
// come before frames, and the flag is seen right after the message or frame that set it.
//
// Quitting: WM_QUIT and WM_DESTROY ask the game (a confirmation when it has a game state, else
// at once); WM_CLOSE only raises m_CloseRequested for the game to handle. Either way the game
// sets g_QuitImmediately, the application's next Update sets m_QuitRequested and the loop
// returns. The game's parts of this (the confirmation dialog, its pause) are hooks that the
// game installs, as the engine does not reach up into it.

#include "System/cRenderWindow.h"
#include "winapi/User Interface/WinUser.h"

#include <atomic>
#include <list>

namespace Orn
{

class cSkeletonApp;

class cRenderWindowWin32 : public cRenderWindow
{
public:
    struct CharHack
    {
        char Char;
        bool IsKey;
    };

    // What the window asks of the game; an unset hook does nothing.
    struct sGameHooks
    {
        void (*ShowQuitConfirmation)() = nullptr;
        // Whether deactivation may pause the game now (a game exists, no network game).
        bool (*CanPauseOnDeactivate)() = nullptr;
        void (*ToggleShowCmdTabPause)() = nullptr;
    };
    static sGameHooks& Hooks();

    cRenderWindowWin32() = default;
    ~cRenderWindowWin32() override;

    void Create(const tString<char>& title, bool fullScreen, int vSync, int x, int y, int width, int height,
                int multisample, void* app, void* instance, ...) override;
    void Destroy() override;
    void Resize(bool fullScreen, int width, int height) override;
    void Reposition(int, int) override {}
    bool IsActive() override { return true; }
    bool IsClosed() override { return false; }
    void SwapBuffers(bool) override {}
    void Update() override;
    void DoMessaging() override;

    virtual LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    virtual DWORD CreateWindowTypeParams() { return 0x00C40000u; }

    static LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND GetHWND() const { return m_hWnd; }
    void MiniDoMessaging();
    void PopTypewriterChar(char& c, bool& isKey);
    // The quit the confirmation answers: result 1 (yes) quits.
    static void QuitRequestCallback(int result);

    void SetTypewriterMode(bool on) { m_TypewriterMode = on; }
    bool HasTypewriterChars() const { return !m_TypewriterQueue.empty(); }
    bool IsUpdateEnabled() const { return m_UpdateEnabled; }
    bool IsQuitRequested() const { return m_QuitRequested; }
    void RequestQuit() { m_QuitRequested = true; }

protected:
    void ApplySize(bool fullScreen, int width, int height);
    void QuitRequest();
    void Activate();
    void Deactivate();

    HWND m_hWnd = nullptr;
    float m_DesktopAspect = 640.0f / 480.0f;
    bool m_Active = false;
    bool m_UpdateEnabled = false;
    cSkeletonApp* m_App = nullptr;
    bool m_TypewriterMode = false;
    std::list<CharHack> m_TypewriterQueue;
    bool m_QuitRequested = false;
};

} // namespace Orn

// Shared with the application and the game: the window is active (1) or not (0); the game has
// a state (quitting asks for confirmation); the game has asked to quit. The quit flag is atomic
// because threads besides the main one set and read it (the test runner's watchdog).
extern bool m_RenderWindowUpdate;
extern unsigned char m_GameState;
extern std::atomic<bool> g_QuitImmediately;
