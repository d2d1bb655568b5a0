#pragma once
// The render device as the application drives it. Null: no device is opened yet; the calls
// the start-up, the frame and the window make are accepted and remembered, nothing is drawn.

#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <string>
#include <vector>

namespace Orn
{

class cRefCounter;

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
    // A shader by name, with one reference for the caller; null when it cannot be loaded.
    virtual cRefCounter* LoadShader(const tString<char>& name) = 0;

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
    // No device yet: every shader is requested and none is loaded.
    cRefCounter* LoadShader(const tString<char>& name) override
    {
        m_ShadersRequested.emplace_back(name.GetText());
        return nullptr;
    }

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
    std::vector<std::string> m_ShadersRequested;
};

} // namespace Orn
