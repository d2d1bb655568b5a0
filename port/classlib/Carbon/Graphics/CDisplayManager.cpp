#include "classlib/Carbon/Graphics/CDisplayManager.h"

#include "classlib/Carbon/OpenGL/COpenGLUtilities.h"
#include "host/HostDisplay.h"

#include <algorithm>
#include <cmath>

CDMModuleType CDisplayManager::mCurrentModule = kCDMModuleNone;
bool CDisplayManager::mFullscreenIsSuspended = false;

CDMModule::CDMModule()
{
    mScreenDevice.SetGDHandle(CDisplayRef::GetMainDevice());
}

int32_t CDMModule::SetScreenDevice(const CDisplayRef& display)
{
    mScreenDevice = display;
    return 0;
}

int32_t CDMModuleHost::GetGammaTable(const CDisplayRef&, GammaTable& table)
{
    Host::HostGammaRamp ramp;
    if (!Host::GetDisplayGamma(ramp))
        return -1;
    std::copy(std::begin(ramp.red), std::end(ramp.red), table.red);
    std::copy(std::begin(ramp.green), std::end(ramp.green), table.green);
    std::copy(std::begin(ramp.blue), std::end(ramp.blue), table.blue);
    table.count = 256;
    return 0;
}

int32_t CDMModuleHost::SetGammaTable(const CDisplayRef&, const GammaTable& table)
{
    Host::HostGammaRamp ramp;
    std::copy(std::begin(table.red), std::end(table.red), ramp.red);
    std::copy(std::begin(table.green), std::end(table.green), ramp.green);
    std::copy(std::begin(table.blue), std::end(table.blue), ramp.blue);
    return Host::SetDisplayGamma(ramp) ? 0 : -1;
}

CDisplayManager* CDisplayManager::GetDisplayManager()
{
    static CDisplayManager s_manager;
    return &s_manager;
}

std::map<CDMModuleType, CDMModule*>& CDisplayManager::Modules()
{
    static std::map<CDMModuleType, CDMModule*> s_modules;
    return s_modules;
}

void CDisplayManager::AddDMModule(CDMModuleType type, CDMModule* module)
{
    auto& modules = Modules();
    auto it = modules.find(type);
    if (it != modules.end()) {
        delete it->second;
        modules.erase(it);
    }
    if (module)
        modules[type] = module;
    if (mCurrentModule == kCDMModuleNone && module)
        mCurrentModule = type;
}

bool CDisplayManager::UseDMModuleType(CDMModuleType type)
{
    if (!GetModuleForType(type))
        return false;
    mCurrentModule = type;
    return true;
}

CDMModule* CDisplayManager::GetModuleForType(CDMModuleType type)
{
    auto& modules = Modules();
    auto it = modules.find(type);
    return it == modules.end() ? nullptr : it->second;
}

void CDisplayManager::RemoveAllModules()
{
    for (auto& [type, module] : Modules())
        delete module;
    Modules().clear();
    mCurrentModule = kCDMModuleNone;
    mFullscreenIsSuspended = false;
}

CDMModule* CDisplayManager::Current()
{
    return mCurrentModule == kCDMModuleNone ? nullptr : GetModuleForType(mCurrentModule);
}

CDisplayRef CDisplayManager::GetScreenDevice()
{
    CDMModule* module = Current();
    return module ? module->GetScreenDevice() : CDisplayRef();
}

bool CDisplayManager::IsFullScreen()
{
    CDMModule* module = Current();
    return module && module->IsFullScreen();
}

bool CDisplayManager::AppHandlesMouseEvents()
{
    CDMModule* module = Current();
    return module && module->AppHandlesMouseEvents();
}

bool CDisplayManager::AppHandlesCommandTab()
{
    CDMModule* module = Current();
    return module && module->AppHandlesCommandTab();
}

bool CDisplayManager::ReleaseCaptureAndSwitchOut()
{
    CDMModule* module = Current();
    if (!module || !module->AppHandlesCommandTab())
        return false;
    if (module->IsFullScreen())
        SuspendFullscreen();
    // The host's window manager switches applications itself once the screen is released.
    return true;
}

int32_t CDisplayManager::GetGammaTable(const CDisplayRef& display, GammaTable& table)
{
    CDMModule* module = Current();
    return module ? module->GetGammaTable(display, table) : kDMNoModuleErr;
}

int32_t CDisplayManager::SetGammaTable(const CDisplayRef& display, const GammaTable& table)
{
    CDMModule* module = Current();
    return module ? module->SetGammaTable(display, table) : kDMNoModuleErr;
}

int32_t CDisplayManager::SetGamma(const CDisplayRef& display, float power)
{
    CDMModule* module = Current();
    if (!module)
        return kDMNoModuleErr;
    GammaTable table;
    for (int i = 0; i < 256; ++i) {
        const float v = std::min(std::pow(float(i) * 0.003921569f, power), 1.0f);
        table.red[i] = table.green[i] = table.blue[i] = v;
    }
    table.count = 256;
    return module->SetGammaTable(display, table);
}

void CDisplayManager::SuspendFullscreen()
{
    CDMModule* module = Current();
    if (mFullscreenIsSuspended || !module)
        return;
    module->SuspendFullscreen();
    mFullscreenIsSuspended = true;
}

void CDisplayManager::ResumeFullscreen()
{
    CDMModule* module = Current();
    if (!mFullscreenIsSuspended || !module)
        return;
    module->ResumeFullscreen();
    mFullscreenIsSuspended = false;
}

uint32_t CDisplayManager::GetTotalVRAM(CDisplayRef& display)
{
    const uint64_t bytes = COpenGLUtilities::GetVideoMemorySize(display);
    return bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}

uint32_t CDisplayManager::PackRefreshRate(float rate, uint32_t flags)
{
    const uint32_t fixed = uint32_t(int64_t(double(rate) * 65536.0));
    return flags << 24 | ((fixed >> 8) & 0x00FFFFFFu);
}

void CDisplayManager::UnpackRefreshRate(uint32_t packed, float& rate, uint32_t& flags)
{
    flags = packed >> 24;
    rate = float(double(packed << 8) / 65536.0);
}

VideoOptions CDisplayManager::mOptions;

namespace {

VideoOptions FromHost(const Host::HostDisplayMode& mode)
{
    VideoOptions options;
    options.width = mode.width;
    options.height = mode.height;
    options.depth = mode.depth;
    options.refreshRate = mode.refresh << 16;
    return options;
}

} // namespace

int32_t CDisplayManager::GetCurrentResolution(const CDisplayRef&, VideoOptions& mode)
{
    mode = VideoOptions();
    if (!Current())
        return kDMNoModuleErr;
    mode = FromHost(Host::GetMainDisplayMode());
    return 0;
}

uint32_t CDisplayManager::GetResolutionCount(const CDisplayRef&)
{
    return Current() ? uint32_t(Host::GetDisplayModes().size()) : 0;
}

bool CDisplayManager::GetResolution(const CDisplayRef&, uint32_t index, VideoOptions& mode)
{
    mode = VideoOptions();
    if (!Current())
        return false;
    const std::vector<Host::HostDisplayMode> modes = Host::GetDisplayModes();
    if (index >= modes.size())
        return false;
    mode = FromHost(modes[index]);
    return true;
}

int32_t CDisplayManager::SetScreenDevice(const CDisplayRef& display)
{
    CDMModule* module = Current();
    return module ? module->SetScreenDevice(display) : kDMNoModuleErr;
}
