#pragma once
// The render device as the application drives it. Null: no device is opened yet; the calls
// the start-up, the frame and the window make are accepted and remembered, nothing is drawn.

#include "System/tSingleton.h"

namespace Orn
{

class cRender : public tSingletonDirect<cRender>
{
public:
    ~cRender() override = default;

    virtual void SetDisplayMode(void* window, bool fullScreen, int width, int height, int backBufferFormat,
                                int backBufferCount, int multisample, int depthFormat, bool vSync, int flags) = 0;
    virtual void SetGamma(float gamma) = 0;
    virtual void BeginRender() = 0;
    virtual void EndRender() = 0;
    virtual void ReloadResources() = 0;

    static inline bool m_HDRRendering = false;
};

class cRenderDX9 : public cRender
{
public:
    void SetDisplayMode(void* window, bool fullScreen, int width, int height, int, int, int multisample, int,
                        bool vSync, int) override
    {
        m_Window = window;
        m_FullScreen = fullScreen;
        m_Width = width;
        m_Height = height;
        m_Multisample = multisample;
        m_VSync = vSync;
    }
    void SetGamma(float gamma) override { m_Gamma = gamma; }
    void BeginRender() override { ++m_FramesBegun; }
    void EndRender() override { ++m_FramesEnded; }
    void ReloadResources() override {}

    static inline bool m_HiresCapture = false;
    static inline bool m_ReloadResources = false;

    void* m_Window = nullptr;
    bool m_FullScreen = false;
    int m_Width = 0;
    int m_Height = 0;
    int m_Multisample = 0;
    bool m_VSync = false;
    float m_Gamma = 1.0f;
    int m_FramesBegun = 0;
    int m_FramesEnded = 0;
};

} // namespace Orn
