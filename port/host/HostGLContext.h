#pragma once

// Headless OpenGL contexts through EGL: a context on a small pbuffer, or without surface where
// the display offers no pbuffers. One thread owns a context at a time; making current a context
// that another thread holds fails (EGL_BAD_ACCESS) instead of stealing it.

#include <cstdint>
#include <string>

namespace Host {

// Whatever EGL context is current on the calling thread, ours or not, so it can be put back.
struct HostGLCurrent {
    void* display = nullptr;
    void* draw = nullptr;
    void* read = nullptr;
    void* context = nullptr;
};

class HostGLContext {
public:
    // A new context sharing objects with `share` (may be null); null when EGL cannot make one.
    static HostGLContext* Create(const HostGLContext* share = nullptr);
    ~HostGLContext();
    HostGLContext(const HostGLContext&) = delete;
    HostGLContext& operator=(const HostGLContext&) = delete;

    // False when EGL refuses, e.g. the context is current on another thread.
    bool MakeCurrent();
    bool IsCurrent() const;
    // Leaves the calling thread without a current context.
    static bool ReleaseCurrent();

    static HostGLCurrent SaveCurrent();
    static bool RestoreCurrent(const HostGLCurrent& saved);

    // True when EGL has a display on which a context can be made.
    static bool IsAvailable();
    // GL_RENDERER of the context current on this thread; empty without one.
    static std::string GetCurrentRenderer();
    // Dedicated video memory in bytes reported by the current context's driver; 0 when the
    // driver does not say.
    static uint64_t QueryCurrentVideoMemory();

private:
    HostGLContext() = default;
    void* m_Context = nullptr;
    void* m_Surface = nullptr;
};

} // namespace Host
