#pragma once
// The game's application object. Init builds every engine service in one fixed order (a step
// may use what an earlier step made, never a later one) and mounts the data; it has no failure
// path: a service that cannot start handles that itself. Go runs the window's message loop,
// Update is one frame, Deinit releases the services in its own order and leaves the rest to
// the master singleton, which destroys them last created first.
//
// Mounts, higher searched first: package archives (".opkg") in the data root at 1000, patch
// archives ("patch<n>.opkg") at 1000 + n, the in-memory file store at 300, the data folder as
// "persistent_data" at 99 and at "." at 0.

#include "System/OrnArray.h"
#include "System/OrnString.h"
#include "System/cSkeletonApp.h"

class GGame;

namespace Orn
{

class cRefCounter;

class cSkeletonAppTolvar : public cSkeletonApp
{
public:
    cSkeletonAppTolvar();
    ~cSkeletonAppTolvar() override;

    // The start-up entry: the window-instance handle and the game's command line.
    void Init(void* instance, const char* commandLine);
    void Deinit() override;
    void Update() override;
    cLua* GetLua() override;
    void SoundSystemUpdate();

    // Start-up sub-steps.
    void HWChangingDetection();
    void MountZip();
    void RegisterSrcPaths();
    void RegisterShaders();
    void PreLoadShaders();
    void InitGui();
    void ProcCmdLine();
    void RenderApiSetup();

    // The priority of a package archive of the data root by its name: 1000, or 1000 + n for
    // "patch<n>" (n a leading signed decimal, no digits 0); false when n does not fit.
    static bool PackagePriority(const tString<char>& name, int32_t& priority);

    tArray<cRefCounter*> m_PreloadedShaders;
    GGame* m_Game = nullptr;
    bool m_FirstFrame = true;
    bool m_MemLimit = false;
};

// The callbacks Init installs; none has anything to do here.
void BadCacheCatcher(const tString<char>& name);

} // namespace Orn

void PresenceClearCallback(uint32_t userIndex);
void PresenceSelectInputCallback(uint32_t userIndex);
void ProfileNameChangedCallback();

// Application globals.
extern void* hInstance;
extern char* CmdLine;
extern bool CachedLoading;
extern bool filelog;
extern bool forcedfpslimit;
extern bool UseZip;
extern bool startwithfreecamera;
extern bool g_StopBackgroundMovies;
extern bool g_DisableRightClick;

namespace Orn
{
struct sWindowPos
{
    int32_t x;
    int32_t y;
};
extern sWindowPos WindowPos;
} // namespace Orn
