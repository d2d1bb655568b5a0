#pragma once
// The library's notion of the current OpenGL context, and probes on one hidden scratch context
// per display that leave the caller's context current afterwards.

#include "classlib/Text/CString.h"

#include <cstdint>

class COpenGLContext;
class CDisplayRef;

class COpenGLUtilities {
public:
    // The library's current context; null while the shared context (or nothing) is current.
    static COpenGLContext* GetCurrentContext();
    // With a context: makes it current and records it (false, record unchanged, on failure).
    // With null: makes the screen device's shared context current when there is one and
    // answers whether that worked; otherwise answers true. Either way no context is recorded.
    static bool SetCurrentContext(COpenGLContext* context);

    // The display's scratch context (an invalid display means the screen device), created on
    // first use and kept; null when the display is invalid or no context can be made.
    static COpenGLContext* GetScratchContext(const CDisplayRef& display);
    // GL_RENDERER of the display's scratch context; empty when none can be made. The context
    // current before the call is current again afterwards.
    static CString GetGraphicsCardRenderer(CDisplayRef display);

    // Video memory of the display in bytes: the driver's figure read on the scratch context,
    // else the configured default. Never 0.
    static uint64_t GetVideoMemorySize(const CDisplayRef& display);
    static void SetDefaultVideoMemory(uint64_t bytes);
    static uint64_t GetDefaultVideoMemory();

    // The card family of a renderer name (vendor in the low byte, model above it); the
    // display form classifies the display's renderer.
    static uint32_t GetGraphicsCardType(const CString& renderer);
    static uint32_t GetGraphicsCardType(const CDisplayRef& display);

private:
    static bool UseScratchContext(const CDisplayRef& display);
    static void RestoreAfterScratch();
};
