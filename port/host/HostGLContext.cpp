#include "host/HostGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstring>
#include <mutex>

namespace Host {

namespace {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif
// GL_NVX_gpu_memory_info: dedicated video memory in kilobytes.
constexpr GLenum kGpuMemoryDedicatedNVX = 0x9047;

struct EglState {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool pbuffer = false;
};

bool HasExtension(const char* list, const char* name)
{
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

bool ChooseConfig(EGLDisplay display, EGLint surfaceType, EGLConfig& config)
{
    const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                 EGL_NONE};
    EGLint count = 0;
    return eglChooseConfig(display, attributes, &config, 1, &count) == EGL_TRUE && count > 0;
}

// Opens one display for the process: the surfaceless platform first (no window system
// needed), then the default display. Kept initialised for the life of the process.
const EglState& State()
{
    static EglState state;
    static std::once_flag once;
    std::call_once(once, [] {
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        EGLDisplay candidates[2] = {EGL_NO_DISPLAY, EGL_NO_DISPLAY};
        if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            auto getPlatformDisplay =
                reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
            if (getPlatformDisplay != nullptr)
                candidates[0] = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        for (EGLDisplay display : candidates) {
            if (display == EGL_NO_DISPLAY)
                display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
            if (display == EGL_NO_DISPLAY)
                continue;
            EGLint major = 0;
            EGLint minor = 0;
            if (eglInitialize(display, &major, &minor) != EGL_TRUE)
                continue;
            if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
                continue;
            EGLConfig config = nullptr;
            if (ChooseConfig(display, EGL_PBUFFER_BIT, config)) {
                state = {display, config, true};
                return;
            }
            const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
            if (HasExtension(extensions, "EGL_KHR_surfaceless_context") && ChooseConfig(display, 0, config)) {
                state = {display, config, false};
                return;
            }
        }
    });
    return state;
}

} // namespace

HostGLContext* HostGLContext::Create(const HostGLContext* share)
{
    const EglState& state = State();
    if (state.display == EGL_NO_DISPLAY)
        return nullptr;
    eglBindAPI(EGL_OPENGL_API);
    EGLContext shared = share != nullptr ? static_cast<EGLContext>(share->m_Context) : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(state.display, state.config, shared, nullptr);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    if (state.pbuffer) {
        const EGLint attributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        surface = eglCreatePbufferSurface(state.display, state.config, attributes);
        if (surface == EGL_NO_SURFACE) {
            eglDestroyContext(state.display, context);
            return nullptr;
        }
    }
    auto* result = new HostGLContext();
    result->m_Context = context;
    result->m_Surface = surface;
    return result;
}

HostGLContext::~HostGLContext()
{
    const EglState& state = State();
    if (IsCurrent())
        ReleaseCurrent();
    if (m_Surface != nullptr)
        eglDestroySurface(state.display, static_cast<EGLSurface>(m_Surface));
    if (m_Context != nullptr)
        eglDestroyContext(state.display, static_cast<EGLContext>(m_Context));
}

bool HostGLContext::MakeCurrent()
{
    const EglState& state = State();
    eglBindAPI(EGL_OPENGL_API);
    auto surface = static_cast<EGLSurface>(m_Surface);
    if (eglMakeCurrent(state.display, surface, surface, static_cast<EGLContext>(m_Context)) == EGL_TRUE)
        return true;
    // EGL_BAD_ACCESS: another thread owns the context; it must hand it back first.
    return false;
}

bool HostGLContext::IsCurrent() const
{
    return m_Context != nullptr && eglGetCurrentContext() == static_cast<EGLContext>(m_Context);
}

bool HostGLContext::ReleaseCurrent()
{
    EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY)
        return true;
    return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
}

HostGLCurrent HostGLContext::SaveCurrent()
{
    HostGLCurrent saved;
    saved.context = eglGetCurrentContext();
    if (saved.context == EGL_NO_CONTEXT)
        return {};
    saved.display = eglGetCurrentDisplay();
    saved.draw = eglGetCurrentSurface(EGL_DRAW);
    saved.read = eglGetCurrentSurface(EGL_READ);
    return saved;
}

bool HostGLContext::RestoreCurrent(const HostGLCurrent& saved)
{
    if (saved.context == nullptr)
        return ReleaseCurrent();
    return eglMakeCurrent(static_cast<EGLDisplay>(saved.display), static_cast<EGLSurface>(saved.draw),
                          static_cast<EGLSurface>(saved.read), static_cast<EGLContext>(saved.context)) == EGL_TRUE;
}

bool HostGLContext::IsAvailable()
{
    return State().display != EGL_NO_DISPLAY;
}

std::string HostGLContext::GetCurrentRenderer()
{
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return {};
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer != nullptr ? std::string(renderer) : std::string();
}

uint64_t HostGLContext::QueryCurrentVideoMemory()
{
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return 0;
    if (!HasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_NVX_gpu_memory_info"))
        return 0;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint kilobytes = 0;
    glGetIntegerv(kGpuMemoryDedicatedNVX, &kilobytes);
    if (glGetError() != GL_NO_ERROR || kilobytes <= 0)
        return 0;
    return uint64_t(kilobytes) * 1024u;
}

} // namespace Host
