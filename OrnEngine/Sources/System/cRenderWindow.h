#pragma once
// The engine's one game window and the owner of the main loop. The rest of the engine reads
// its size, aspect ratio and wide-screen state; exactly 4/3 is not wide.

#include "System/OrnString.h"
#include "System/tSingleton.h"

namespace Orn
{

class cRenderWindow : public tSingletonDirect<cRenderWindow>
{
public:
    ~cRenderWindow() override = default;

    virtual void Create(const tString<char>& title, bool fullScreen, int vSync, int x, int y, int width, int height,
                        int multisample, void* app, void* instance, ...) = 0;
    virtual void Destroy() = 0;
    virtual void Resize(bool fullScreen, int width, int height) = 0;
    virtual void Reposition(int x, int y) = 0;
    virtual bool IsActive() = 0;
    virtual bool IsClosed() = 0;
    virtual void SwapBuffers(bool) = 0;
    virtual void Update() = 0;
    virtual void DoMessaging() = 0;

    tString<char> m_Title;
    bool m_FullScreen = false;
    bool m_WideScreen = false;
    float m_AspectRatio = 640.0f / 480.0f;
    bool m_Is720p = false;
    int32_t m_BitsPerPixel = 32;
    int32_t m_PosX = 0;
    int32_t m_PosY = 0;
    int32_t m_Width = 640;
    int32_t m_Height = 480;
    bool m_MouseSettingsChanged = false;
    // The window was asked to close; the game reads and clears it every frame.
    bool m_CloseRequested = false;
};

} // namespace Orn
