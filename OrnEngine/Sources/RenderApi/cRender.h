#pragma once
// The render device as the application drives it. Null: no device is opened yet; the calls
// the start-up, the frame and the window make are accepted and remembered, nothing is drawn.

#include "Math/cVector3.h"
#include "System/OrnString.h"
#include "System/tSingleton.h"

#include <cstdint>
#include <mutex>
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
    // Ends the frame and saves the picture under the path (frame capture).
    virtual void EndRenderAndSave(const char* path)
    {
        (void)path;
        EndRender();
    }
    virtual void ReloadResources() = 0;
    // A shader by name, with one reference for the caller; null when it cannot be loaded.
    virtual cRefCounter* LoadShader(const tString<char>& name) = 0;

    static inline bool m_HDRRendering = false;
    // Textures load at half their size while set (plane types wrap their loading in it).
    static inline bool m_HalfSizeTextures = false;

    // The debug-line cache: lines inserted from any thread, each under the cache's lock, are
    // drawn with the frame and emptied by it. Colours are A8R8G8B8 at each end; 2D lines are
    // in screen pixels (z is 0).
    struct sDebugLine
    {
        cVector3 from;
        cVector3 to;
        uint32_t fromColour = 0;
        uint32_t toColour = 0;
        bool screen = false;
    };
    // Bound of the cache: lines past it within one frame are dropped, not grown without end.
    static constexpr size_t kMaxDebugLines = 65536;

    void InsertDebugLine(const cVector3& from, const cVector3& to, uint32_t fromColour, uint32_t toColour)
    {
        Insert({from, to, fromColour, toColour, false});
    }
    void InsertDebugLine2d(float x1, float y1, float x2, float y2, uint32_t colour)
    {
        Insert({{x1, y1, 0.0f}, {x2, y2, 0.0f}, colour, colour, true});
    }
    // The lines inserted since the last take, emptying the cache.
    std::vector<sDebugLine> TakeDebugLines()
    {
        std::lock_guard<std::mutex> lock(m_DebugLinesLock);
        std::vector<sDebugLine> lines;
        lines.swap(m_DebugLines);
        return lines;
    }

private:
    void Insert(const sDebugLine& line)
    {
        std::lock_guard<std::mutex> lock(m_DebugLinesLock);
        if (m_DebugLines.size() < kMaxDebugLines)
            m_DebugLines.push_back(line);
    }

    std::mutex m_DebugLinesLock;
    std::vector<sDebugLine> m_DebugLines;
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
    // Nothing is drawn yet: the frame's debug lines are emptied as drawing would.
    void EndRender() override
    {
        ++m_FramesEnded;
        TakeDebugLines();
    }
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
