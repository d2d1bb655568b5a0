// Gives a test the process as a new one has it, and puts back what the test found when it
// ends: the switches the application's word parse sets, the game's tick bound, the runner, and
// the services shutdown leaves to the master registry (the timer would keep its fixed step, the
// file system the mounts of another data folder, and the next start-up would not make them in
// its order). The registry itself stays: static objects of the game hold its allocator's memory.
#pragma once

#include "GGame.h"
#include "MMultiPlayer.h"
#include "OrnApp.h"

#include "cAuto.h"
#include "cNetworkConsoleSend.h"
#include "cParalellizer.h"

#include "RenderApi/cRender.h"
#include "Sound/cMusicManager.h"
#include "Sound/cSoundSystem.h"
#include "System/Win32/OrnRenderWindowWin32.h"
#include "System/cFileSystem.h"
#include "System/cTimer.h"

#include <cstdint>
#include <cstring>

class StartupStateGuard
{
public:
    StartupStateGuard()
        : m_CachedLoading(CachedLoading),
          m_UseZip(UseZip),
          m_FixFps(forcedfpslimit),
          m_Quit(g_QuitImmediately.load()),
          m_FileLog(filelog),
          m_FreeCamera(startwithfreecamera),
          m_LocalPort(MMultiPlayer::LocalPort),
          m_ConnectPort(MMultiPlayer::ConnectPort),
          m_TickBound(GGame::s_TickBound)
    {
        std::memcpy(m_ConnectIP, MMultiPlayer::ConnectIP, sizeof m_ConnectIP);
        Fresh();
    }

    ~StartupStateGuard()
    {
        Fresh();
        CachedLoading = m_CachedLoading;
        UseZip = m_UseZip;
        forcedfpslimit = m_FixFps;
        g_QuitImmediately = m_Quit;
        filelog = m_FileLog;
        startwithfreecamera = m_FreeCamera;
        std::memcpy(MMultiPlayer::ConnectIP, m_ConnectIP, sizeof m_ConnectIP);
        MMultiPlayer::LocalPort = m_LocalPort;
        MMultiPlayer::ConnectPort = m_ConnectPort;
        GGame::s_TickBound = m_TickBound;
    }

    StartupStateGuard(const StartupStateGuard&) = delete;
    StartupStateGuard& operator=(const StartupStateGuard&) = delete;

    // The switches as a new process has them, and none of the services start-up keeps.
    static void Fresh()
    {
        CachedLoading = true;
        UseZip = true;
        forcedfpslimit = false;
        g_QuitImmediately = false;
        filelog = false;
        startwithfreecamera = false;
        MMultiPlayer::ConnectIP[0] = '\0';
        MMultiPlayer::LocalPort = 0;
        MMultiPlayer::ConnectPort = 0;
        GGame::s_TickBound = 0;
        cAuto::ResetInstance();
        // Last made first, as the registry would.
        delete cParalellizer<FlagProcess>::s_InstanceDirect;
        delete cNetworkConsoleSend::s_InstanceDirect;
        delete Orn::cMusicManager::s_InstanceDirect;
        delete Orn::cSoundSystem::s_InstanceDirect;
        delete Orn::cRender::s_InstanceDirect;
        delete Orn::cRenderWindow::s_InstanceDirect;
        delete Orn::cFileSystem::s_InstanceDirect;
        delete Orn::cTimer::s_InstanceDirect;
    }

private:
    bool m_CachedLoading;
    bool m_UseZip;
    bool m_FixFps;
    bool m_Quit;
    bool m_FileLog;
    bool m_FreeCamera;
    char m_ConnectIP[MMultiPlayer::kConnectIPSize];
    int32_t m_LocalPort;
    int32_t m_ConnectPort;
    int32_t m_TickBound;
};
