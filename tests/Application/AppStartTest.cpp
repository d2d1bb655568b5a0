// The application object's start-up order, one frame and the fixed step, and what shutdown
// releases and what it leaves to the master registry. Init runs once per process in the game;
// each test puts back what its start-up left, so the tests also run one after another.
#include "GGame.h"
#include "KeyboardSetup.h"
#include "MMetricsSystem.h"
#include "MNetworkSession.h"
#include "MNetworkStatistics.h"
#include "OrnApp.h"
#include "cAuto.h"
#include "cNetworkConsoleSend.h"
#include "cParalellizer.h"

#include "3D/cRenderManager.h"
#include "3D/cShadowRenderTarget.h"
#include "Fx/cAtlasTexture.h"
#include "Fx/cParticleSystemManager.h"
#include "Fx/cTerrainManager.h"
#include "GUI/cLocKit.h"
#include "Input/cInputSystem.h"
#include "RenderApi/cRender.h"
#include "RenderApi/cShaderFXComp.h"
#include "Sound/cBinkCreator.h"
#include "Sound/cMusicManager.h"
#include "Sound/cSoundSystem.h"
#include "System/Win32/OrnRenderWindowWin32.h"
#include "System/Xenon/OrnXenonSystemManager.h"
#include "System/cFileSystem.h"
#include "System/cLoadSave.h"
#include "System/cMasterSingleton.h"
#include "System/cMemory.h"
#include "System/cTimer.h"
#include "gameshell/CMacGame.h"
#include "winapi/Threads/SyncAPI.h"
#include "winapi/Threads/ThreadAPI.h"

#include "RegistryOrder.h"
#include "StartupStateGuard.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

template <class T>
const Orn::cErasable* Direct()
{
    return static_cast<const Orn::tSingletonDirect<T>*>(T::s_InstanceDirect);
}

class AppStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string data = std::string(TestPaths::HomeDir()) + "/appdata";
        mkdir(data.c_str(), 0700);
        CMacGame::SetDataFolder(data);
    }

private:
    StartupStateGuard m_Restore;
};

} // namespace

TEST_F(AppStart, InitBuildsTheServicesInItsFixedOrder)
{
    Orn::cSkeletonAppTolvar app;
    app.Init(nullptr, "cachedload");

    const std::pair<const char*, const Orn::cErasable*> kOrder[] = {
        {"memory", Direct<Orn::cMemory>()},
        {"timer", Direct<Orn::cTimer>()},
        {"file system", Direct<Orn::cFileSystem>()},
        {"render window", Direct<Orn::cRenderWindow>()},
        {"load/save", Direct<Orn::cLoadSave>()},
        {"renderer", Direct<Orn::cRender>()},
        {"sound", Direct<Orn::cSoundSystem>()},
        {"music", Direct<Orn::cMusicManager>()},
        {"console services", Direct<Orn::XenonSystemManager>()},
        {"network send", Direct<cNetworkConsoleSend>()},
        {"shadow target", Direct<Orn::cShadowRenderTarget>()},
        {"network statistics", Direct<MNetworkStatistics>()},
        {"input", Direct<Orn::cInputSystem>()},
        {"atlas", Direct<Orn::cAtlasTexture>()},
        {"render manager", Direct<Orn::cRenderManager>()},
        {"terrain", Direct<Orn::cTerrainManager>()},
        {"video factory", Direct<Orn::cBinkCreator>()},
        {"particles", Direct<Orn::cParticleSystemManager>()},
        {"localisation", Direct<Orn::cLocKit>()},
        {"metrics", Direct<MMetricsSystem>()},
        {"paralleliser", Direct<cParalellizer<FlagProcess>>()},
    };
    long previous = -1;
    for (const auto& [name, object] : kOrder)
    {
        ASSERT_NE(object, nullptr) << name;
        const long index = RegistryIndex(object);
        EXPECT_GT(index, previous) << name << " made out of order";
        previous = index;
    }
    ASSERT_NE(app.m_Game, nullptr);
    EXPECT_EQ(Game, app.m_Game);
    EXPECT_EQ(CmdLine, nullptr);
    EXPECT_TRUE(KeyboardSetup::InstancePtr()->IsInitialised());
    EXPECT_EQ(static_cast<Orn::cRenderDX9*>(Orn::cRender::s_InstanceDirect)->m_Width,
              Orn::cRenderWindow::s_InstanceDirect->m_Width);
    EXPECT_EQ(Orn::cLocKit::s_InstanceDirect->GetLanguage(), Orn::tString<char>("english"));
    // A session's mode change makes its network objects on the console binding.
    EXPECT_EQ(MMultiPlayer::GetNetworkFactory(), &MNetworkSession::Create);
    app.Deinit();
}

TEST_F(AppStart, OneFrameRunsOnceWithTheFixedStep)
{
    Orn::cSkeletonAppTolvar app;
    app.Init(nullptr, "cachedload fixfps 1frame");
    app.Go();
    ASSERT_NE(app.m_Game, nullptr);
    EXPECT_EQ(app.m_Game->m_FramesMoved, 1);
    // The fixed clock starts when the step is set, so the first frame also carries the time
    // between the timer's last frame and that moment.
    EXPECT_GE(app.m_Game->m_LastFrameSeconds, 0.05f);
    EXPECT_FALSE(app.m_FirstFrame);
    app.Deinit();
}

TEST_F(AppStart, FixedStepGivesFiftyMillisecondsEveryFrame)
{
    Orn::cSkeletonAppTolvar app;
    app.Init(nullptr, "cachedload fixfps");
    app.Update();
    EXPECT_GE(app.m_Game->m_LastFrameSeconds, 0.05f);
    for (int frame = 1; frame < 5; ++frame)
    {
        app.Update();
        EXPECT_FLOAT_EQ(app.m_Game->m_LastFrameSeconds, 0.05f) << "frame " << frame;
    }
    EXPECT_EQ(app.m_Game->m_FramesMoved, 5);
    app.Deinit();
}

TEST_F(AppStart, TickBoundEndsTheLoopThroughTheGame)
{
    GGame::s_TickBound = 7;
    Orn::cSkeletonAppTolvar app;
    app.Init(nullptr, "cachedload fixfps auto test LoadWaitQuit:training,1 sample01.scn");
    app.Go();
    // The bound counts battle ticks: the runner starts the battle on its 50th frame of the
    // scene start, then one tick a frame, then the frame that applies the quit.
    EXPECT_EQ(app.m_Game->m_BattleTicks, 7);
    EXPECT_EQ(app.m_Game->m_FramesMoved, cAuto::kCountdown + 7 + 1);
    EXPECT_TRUE(g_QuitImmediately);
    app.Deinit();
}

TEST_F(AppStart, SwitchSubstringsMatchInsideLongerWords)
{
    Orn::cSkeletonAppTolvar app;
    app.Init(nullptr, "cachedload xgenshadersx hiresmodes");
    EXPECT_TRUE(Orn::cShaderFXComp::m_GenerateShaders);
    EXPECT_TRUE(Orn::cRenderDX9::m_HiresCapture);
    EXPECT_FALSE(Orn::cShaderFXComp::m_DevShaders);
    EXPECT_FALSE(Orn::cRenderDX9::m_ReloadResources);
    // The word parse takes neither word.
    EXPECT_FALSE(forcedfpslimit);
    EXPECT_FALSE(g_QuitImmediately);
    app.Deinit();
}

// Counts frames and lets another thread wait for a number of them.
class CountingApp : public Orn::cSkeletonAppTolvar
{
public:
    void Update() override
    {
        cSkeletonAppTolvar::Update();
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_Frames;
        }
        m_Changed.notify_all();
    }
    void WaitForFrames(int count)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Frames >= count; });
    }
    int Frames()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Frames;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_Frames = 0;
};

TEST_F(AppStart, QuitFlagSetFromAnotherThreadEndsTheLoop)
{
    CountingApp app;
    app.Init(nullptr, "cachedload fixfps");
    ASSERT_FALSE(g_QuitImmediately);
    std::thread other([&app] {
        app.WaitForFrames(3);
        g_QuitImmediately = true;
    });
    app.Go();
    other.join();
    EXPECT_GE(app.Frames(), 3);
    app.Deinit();
}

TEST_F(AppStart, DescribedTestWatchdogEndsWithTheApplication)
{
    Orn::cSkeletonAppTolvar app;
    app.Init(nullptr, "cachedload fixfps auto test LoadWaitQuit:training,1 sample01.scn");
    ASSERT_NE(cAuto::s_Instance.load(), nullptr);
    const HANDLE watchdog = cAuto::Instance().m_WatchdogThread;
    ASSERT_NE(watchdog, nullptr);
    EXPECT_EQ(cAuto::Instance().m_Mode, cAuto::MODE_TEST);
    // Without the quit flag the watchdog would only end at its deadline or with the runner,
    // so this wait would not return.
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(watchdog, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    g_QuitImmediately = true;
    EXPECT_EQ(WaitForSingleObject(watchdog, INFINITE), WAIT_OBJECT_0);
    app.Deinit();
}

TEST_F(AppStart, DeinitReleasesItsServicesAndLeavesTheRestToTheRegistry)
{
    {
        Orn::cSkeletonAppTolvar app;
        app.Init(nullptr, "cachedload");
        GGame* game = app.m_Game;
        (void)game;
        app.Deinit();
        EXPECT_EQ(app.m_Game, nullptr);
        EXPECT_EQ(Game, nullptr);

        const std::pair<const char*, const Orn::cErasable*> kReleased[] = {
            {"console services", Direct<Orn::XenonSystemManager>()},
            {"network statistics", Direct<MNetworkStatistics>()},
            {"load/save", Direct<Orn::cLoadSave>()},
            {"localisation", Direct<Orn::cLocKit>()},
            {"terrain", Direct<Orn::cTerrainManager>()},
            {"render manager", Direct<Orn::cRenderManager>()},
            {"shadow target", Direct<Orn::cShadowRenderTarget>()},
            {"particles", Direct<Orn::cParticleSystemManager>()},
            {"input", Direct<Orn::cInputSystem>()},
            {"atlas", Direct<Orn::cAtlasTexture>()},
            {"metrics", Direct<MMetricsSystem>()},
        };
        for (const auto& [name, object] : kReleased)
            EXPECT_EQ(object, nullptr) << name;

        const std::pair<const char*, const Orn::cErasable*> kKept[] = {
            {"render window", Direct<Orn::cRenderWindow>()},
            {"renderer", Direct<Orn::cRender>()},
            {"timer", Direct<Orn::cTimer>()},
            {"file system", Direct<Orn::cFileSystem>()},
            {"sound", Direct<Orn::cSoundSystem>()},
            {"music", Direct<Orn::cMusicManager>()},
            {"network send", Direct<cNetworkConsoleSend>()},
            {"paralleliser", Direct<cParalellizer<FlagProcess>>()},
        };
        for (const auto& [name, object] : kKept)
            EXPECT_GE(RegistryIndex(object), 0) << name;
        EXPECT_TRUE(cNetworkConsoleSend::s_InstanceDirect->ThreadsClosed());
        EXPECT_EQ(MMultiPlayer::GetNetworkFactory(), nullptr) << "no network object after the datagram layer stopped";
        EXPECT_EQ(static_cast<Orn::cRenderDX9*>(Orn::cRender::s_InstanceDirect)->m_FramesBegun, 1);
    }
    // The registry, destroyed last, takes what shutdown left, last made first. Its allocator
    // goes with it, under the game's static objects, so that ends the process: a child's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Orn::tBaseSingleton<Orn::cMasterSingleton>::DeleteInstance();
            std::_Exit(Orn::cRenderWindow::s_InstanceDirect == nullptr && Orn::cFileSystem::s_InstanceDirect == nullptr
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AppStart, DevelopmentSwitchesAreSubstringsAndWordsAreWhole)
{
    Orn::cSkeletonAppTolvar app;
    app.Init(nullptr, "cachedload xhiresmodex devrr freecamera Filelog memlimit");
    EXPECT_TRUE(Orn::cRenderDX9::m_HiresCapture);
    EXPECT_TRUE(Orn::cRenderDX9::m_ReloadResources);
    EXPECT_FALSE(startwithfreecamera);
    EXPECT_FALSE(filelog);
    EXPECT_TRUE(app.m_Game->m_MemLimit);
    app.Deinit();
}
