#include "classlib/Carbon/OpenGL/COpenGLUtilities.h"

#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Carbon/Graphics/CDisplayRef.h"
#include "classlib/Carbon/OpenGL/COpenGLContext.h"
#include "host/HostGLContext.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

// The task manager's workers reset the record concurrently with the main thread.
std::atomic<COpenGLContext*> mGLCurrentContext{nullptr};
// Context to make current again after a probe; null: the shared context.
COpenGLContext* mGLScratchContextOld = nullptr;
// One probe at a time: a scratch context is owned by one thread while in use.
std::mutex sProbeLock;
std::mutex sScratchLock;
// Used when the driver does not report its memory: a mid-range card of the game's era.
std::atomic<uint64_t> sDefaultVideoMemory{uint64_t(512) << 20};

std::map<uint32_t, COpenGLContext*>& ScratchContexts()
{
    // Never removed: the contexts live until the process ends.
    static auto* contexts = new std::map<uint32_t, COpenGLContext*>();
    return *contexts;
}

bool IsScratchContext(const COpenGLContext* context)
{
    std::lock_guard<std::mutex> lock(sScratchLock);
    for (const auto& entry : ScratchContexts())
        if (entry.second == context)
            return true;
    return false;
}

} // namespace

COpenGLContext* COpenGLUtilities::GetCurrentContext()
{
    return mGLCurrentContext.load(std::memory_order_acquire);
}

bool COpenGLUtilities::SetCurrentContext(COpenGLContext* context)
{
    if (context != nullptr) {
        if (!context->SetCurrent())
            return false;
        mGLCurrentContext.store(context, std::memory_order_release);
        return true;
    }
    COpenGLContext* shared = COpenGLContext::GetSharedContext();
    const bool result = shared != nullptr ? shared->SetCurrent() : true;
    mGLCurrentContext.store(nullptr, std::memory_order_release);
    return result;
}

COpenGLContext* COpenGLUtilities::GetScratchContext(const CDisplayRef& display)
{
    CDisplayRef target = display.IsValid() ? display : CDisplayManager::GetScreenDevice();
    if (target.IsNotValid())
        return nullptr;
    std::lock_guard<std::mutex> lock(sScratchLock);
    auto& contexts = ScratchContexts();
    auto found = contexts.find(target.GetDisplayID());
    if (found != contexts.end())
        return found->second;
    auto* context = new COpenGLContext();
    if (!context->Create(COpenGLContext::GetSharedContext())) {
        delete context;
        return nullptr;
    }
    contexts[target.GetDisplayID()] = context;
    return context;
}

bool COpenGLUtilities::UseScratchContext(const CDisplayRef& display)
{
    COpenGLContext* scratch = GetScratchContext(display);
    if (scratch == nullptr)
        return false;
    COpenGLContext* current = GetCurrentContext();
    if (current == scratch)
        return true;
    COpenGLContext* const recorded = mGLScratchContextOld;
    if (!IsScratchContext(current))
        mGLScratchContextOld = current;
    if (!SetCurrentContext(scratch)) {
        mGLScratchContextOld = recorded;
        return false;
    }
    return true;
}

void COpenGLUtilities::RestoreAfterScratch()
{
    SetCurrentContext(mGLScratchContextOld);
    mGLScratchContextOld = nullptr;
}

CString COpenGLUtilities::GetGraphicsCardRenderer(CDisplayRef display)
{
    std::lock_guard<std::mutex> lock(sProbeLock);
    // The host context current before the probe may be none of the library's (a window's own
    // context), so it is put back exactly after the library's restore step.
    const Host::HostGLCurrent previous = Host::HostGLContext::SaveCurrent();
    CString renderer;
    if (UseScratchContext(display)) {
        renderer = CString(Host::HostGLContext::GetCurrentRenderer().c_str());
        RestoreAfterScratch();
    }
    Host::HostGLContext::RestoreCurrent(previous);
    return renderer;
}

uint64_t COpenGLUtilities::GetVideoMemorySize(const CDisplayRef& display)
{
    uint64_t bytes = 0;
    {
        std::lock_guard<std::mutex> lock(sProbeLock);
        const Host::HostGLCurrent previous = Host::HostGLContext::SaveCurrent();
        if (UseScratchContext(display)) {
            bytes = Host::HostGLContext::QueryCurrentVideoMemory();
            RestoreAfterScratch();
        }
        Host::HostGLContext::RestoreCurrent(previous);
    }
    return bytes != 0 ? bytes : GetDefaultVideoMemory();
}

void COpenGLUtilities::SetDefaultVideoMemory(uint64_t bytes)
{
    if (bytes != 0)
        sDefaultVideoMemory.store(bytes);
}

uint64_t COpenGLUtilities::GetDefaultVideoMemory()
{
    return sDefaultVideoMemory.load();
}

uint32_t COpenGLUtilities::GetGraphicsCardType(const CString& renderer)
{
    const auto has = [&renderer](const char* what) { return renderer.Contains(CString(what), true); };
    if (has("nvidia")) {
        if (has("geforce2")) return 0x100001;
        if (has("geforce3")) return 0x200001;
        if (has("geforce4")) return has("mx") ? 0x400001 : 0x300001;
        if (has("geforce fx")) return has("5200 ultra") ? 0x600001 : 0x500001;
        if (has("NVIDIA NV34MAP OpenGL Engine")) return 0x500001;
        return 0x000001;
    }
    if (has("intel")) {
        if (has("gma")) {
            if (has("950")) return 0x203;
            if (has("x3100")) return 0x303;
            return 0x103;
        }
        if (has("HD Graphics 3000")) return 0x403;
        return 0x103;
    }
    if (has("radeon")) {
        if (has("7000")) return 0x302;
        if (has("8500")) return 0x602;
        if (has("9000")) return 0xA02;
        if (has("9200")) return 0xB02;
        // The 9600 variant with device 0x4E50 needs the PCI id, which is not read here.
        if (has("9600")) return 0x502;
        if (has("9700")) return 0x702;
        if (has("9800")) return 0x402;
        if (has("X800 XT")) return 0x902;
        if (has("2600")) return 0xC02;
        if (has("ATI Radeon OpenGL Engine")) return 0x102;
        return 0x202;
    }
    return 0x002;
}

uint32_t COpenGLUtilities::GetGraphicsCardType(const CDisplayRef& display)
{
    return GetGraphicsCardType(GetGraphicsCardRenderer(display));
}
