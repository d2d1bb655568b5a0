#pragma once
// One OpenGL context of the library over a headless host context. The screen device's shared
// context, with which every other context shares its objects, is registered by whoever creates
// the device; until then there is none.

namespace Host {
class HostGLContext;
}

class COpenGLContext {
public:
    COpenGLContext() = default;
    ~COpenGLContext();
    COpenGLContext(const COpenGLContext&) = delete;
    COpenGLContext& operator=(const COpenGLContext&) = delete;

    // Creates the host context, sharing with `share` when given. False when none can be made.
    bool Create(const COpenGLContext* share = nullptr);
    bool IsValid() const { return mContext != nullptr; }
    // Makes the context current on the calling thread; false when it is not made or another
    // thread holds it.
    bool SetCurrent();
    bool IsCurrent() const;
    Host::HostGLContext* GetHostContext() const { return mContext; }

    // The screen device's shared context, or null while there is none.
    static COpenGLContext* GetSharedContext() { return smSharedContext; }
    // Registers (or with null clears) the shared context; the caller keeps ownership.
    static void SetSharedContext(COpenGLContext* context) { smSharedContext = context; }

private:
    Host::HostGLContext* mContext = nullptr;
    static COpenGLContext* smSharedContext;
};
