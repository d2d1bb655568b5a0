#pragma once
// Facade over pluggable display modules: the screen device, gamma, and whether the game takes
// mouse events and Command-Tab itself. Without an active module the queries answer false, an
// empty display or the status -6227.

#include "classlib/Carbon/Graphics/CDisplayRef.h"

#include <cstdint>
#include <map>

enum CDMModuleType : uint32_t { kCDMModuleNone = 0, kCDMModuleClassic = 1, kCDMModuleQuartz = 2 };

// Status of every call that needs a module when none is active.
constexpr int32_t kDMNoModuleErr = -6227;

struct GammaTable {
    float red[256] = {};
    float green[256] = {};
    float blue[256] = {};
    uint32_t count = 0;
};

// The player's display choice. The refresh rate is in 16.16 fixed point (60 Hz is
// 0x003C0000); 0 keeps the display's current rate.
struct VideoOptions {
    bool useDesktopRes = false;
    bool useDesktopDepth = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t refreshRate = 0;
    uint32_t fsaaLevel = 0;
};

class CDMModule {
public:
    CDMModule();
    virtual ~CDMModule() = default;
    virtual CDMModuleType GetModuleType() const = 0;
    virtual bool IsFullScreen() const { return mFullScreen; }
    virtual CDisplayRef GetScreenDevice() const { return mScreenDevice; }
    virtual int32_t SetScreenDevice(const CDisplayRef& display);
    virtual int32_t GetGammaTable(const CDisplayRef& display, GammaTable& table) = 0;
    virtual int32_t SetGammaTable(const CDisplayRef& display, const GammaTable& table) = 0;
    virtual bool AppHandlesCommandTab() const = 0;
    virtual void SuspendFullscreen() {}
    virtual void ResumeFullscreen() {}
    void SetAppHandlesMouseEvents(bool handles) { mAppHandlesMouseEvents = handles; }
    bool AppHandlesMouseEvents() const { return mAppHandlesMouseEvents; }

protected:
    bool mFullScreen = false;
    bool mAppHandlesMouseEvents = false;
    CDisplayRef mScreenDevice;
};

// The module over the host's display (window backend): gamma through the host.
class CDMModuleHost : public CDMModule {
public:
    CDMModuleType GetModuleType() const override { return kCDMModuleQuartz; }
    int32_t GetGammaTable(const CDisplayRef& display, GammaTable& table) override;
    int32_t SetGammaTable(const CDisplayRef& display, const GammaTable& table) override;
    bool AppHandlesCommandTab() const override { return mFullScreen; }
};

class CDisplayManager {
public:
    static CDisplayManager* GetDisplayManager();

    // Takes ownership; a module already registered for the type is destroyed.
    static void AddDMModule(CDMModuleType type, CDMModule* module);
    static bool UseDMModuleType(CDMModuleType type);
    static CDMModule* GetModuleForType(CDMModuleType type);
    // Destroys every module and clears the current one (process exit, test isolation).
    static void RemoveAllModules();

    static CDisplayRef GetScreenDevice();
    // Makes the display the one the game uses; kDMNoModuleErr without an active module.
    static int32_t SetScreenDevice(const CDisplayRef& display);
    static bool IsFullScreen();
    static bool AppHandlesMouseEvents();
    static bool AppHandlesCommandTab();
    static bool ReleaseCaptureAndSwitchOut();
    static int32_t GetGammaTable(const CDisplayRef& display, GammaTable& table);
    static int32_t SetGammaTable(const CDisplayRef& display, const GammaTable& table);
    static int32_t SetGamma(const CDisplayRef& display, float power);
    // Video memory of the display's device in bytes, saturated to 32 bits; never 0.
    static uint32_t GetTotalVRAM(CDisplayRef& display);
    static void SuspendFullscreen();
    static void ResumeFullscreen();
    static bool IsFullscreenSuspended() { return mFullscreenIsSuspended; }

    // The display's current mode and the modes it offers, in the host's order. The current
    // mode needs an active module (else kDMNoModuleErr); the list is empty without one.
    static int32_t GetCurrentResolution(const CDisplayRef& display, VideoOptions& mode);
    static uint32_t GetResolutionCount(const CDisplayRef& display);
    static bool GetResolution(const CDisplayRef& display, uint32_t index, VideoOptions& mode);
    // The choice the game opens its window with.
    static void SetOptions(const VideoOptions& options) { mOptions = options; }
    static const VideoOptions& GetOptions() { return mOptions; }

    static uint32_t PackRefreshRate(float rate, uint32_t flags);
    static void UnpackRefreshRate(uint32_t packed, float& rate, uint32_t& flags);

private:
    static CDMModule* Current();
    static std::map<CDMModuleType, CDMModule*>& Modules();
    static CDMModuleType mCurrentModule;
    static bool mFullscreenIsSuspended;
    static VideoOptions mOptions;
};
