// The sample run frame by frame at a fixed 50 ms: the direct start loads the scene, the
// scene-start screen gives the automatic runner its frames, the runner starts the battle after
// its countdown, the battle ticks to the run's bound and the game quits.
#include "GameTestSupport.h"

#include "GISceneInit.h"
#include "GVSpace.h"
#include "cAuto.h"

using GameTest::GameFixture;
using S = GGame::GameStateEnum;

namespace {

class HeadlessRun : public GameFixture
{
protected:
    void TearDown() override
    {
        GameFixture::TearDown();
        cAuto::ResetInstance();
    }
};

} // namespace

TEST_F(HeadlessRun, DirectStartLoadsWaitsForTheRunnerTicksAndQuits)
{
    constexpr int kBound = 5;
    GGame::s_TickBound = kBound;
    cAuto::Instance().InitializeTest("LoadWaitQuit:training,1");
    m_Game = std::make_unique<GGame>("cachedload fixfps auto test LoadWaitQuit:training,1 sample01.scn");
    m_Game->OnInitLogos();
    ASSERT_EQ(m_Game->GetGameState(), S::GS_SCENE_LOAD);
    ASSERT_EQ(m_Game->GetSceneCount(), 2);

    // Frame 1 loads the scene and shows the scene-start screen, which has its first runner frame.
    m_Game->OnMove(0.05f);
    ASSERT_EQ(m_Game->GetGameState(), S::GS_SCENE_START);
    ASSERT_NE(gvSpace, nullptr);
    ASSERT_NE(gvSpace->m_SceneInit, nullptr);
    EXPECT_TRUE(gvSpace->m_SceneInit->shown);
    EXPECT_TRUE(m_Game->m_Paused);
    EXPECT_EQ(cAuto::Instance().m_Countdown, cAuto::kCountdown - 1);

    // The runner acts on its fiftieth call: frames 2 to 49 wait.
    for (int frame = 2; frame < cAuto::kCountdown; ++frame)
    {
        m_Game->OnMove(0.05f);
        ASSERT_EQ(m_Game->GetGameState(), S::GS_SCENE_START) << "frame " << frame;
    }
    EXPECT_EQ(m_Game->m_BattleTicks, 0);
    m_Game->OnMove(0.05f);
    ASSERT_EQ(m_Game->GetGameState(), S::GS_BATTLE);
    EXPECT_EQ(gvSpace->m_SceneInit, nullptr);
    EXPECT_FALSE(m_Game->m_Paused);
    EXPECT_EQ(m_Game->m_BattleTicks, 0);

    // One tick a frame; the bound queues the quit, the next frame applies it.
    for (int tick = 1; tick <= kBound; ++tick)
    {
        m_Game->OnMove(0.05f);
        ASSERT_EQ(m_Game->m_BattleTicks, tick);
        ASSERT_EQ(m_Game->GetGameState(), S::GS_BATTLE);
        ASSERT_FALSE(g_QuitImmediately);
    }
    EXPECT_EQ(TvExtrapolated::CalcTimeTick, kBound);
    EXPECT_NEAR(TvExtrapolated::CalcTimeSum, kBound * 0.05f, 1e-5f);
    m_Game->OnMove(0.05f);
    EXPECT_EQ(m_Game->GetGameState(), S::GS_QUIT);
    EXPECT_TRUE(g_QuitImmediately);
    EXPECT_EQ(m_Game->m_BattleTicks, kBound);
}

TEST_F(HeadlessRun, WithoutTheRunnerTheSceneWaitsForAPress)
{
    m_Game = std::make_unique<GGame>("cachedload fixfps sample01.scn");
    m_Game->OnInitLogos();
    for (int frame = 0; frame < 3 * cAuto::kCountdown; ++frame)
        m_Game->OnMove(0.05f);
    EXPECT_EQ(m_Game->GetGameState(), S::GS_SCENE_START);
    ASSERT_NE(gvSpace, nullptr);
    EXPECT_NE(gvSpace->m_SceneInit, nullptr);
    // The runner's link starts it as a press would.
    m_Game->SceneInit();
    EXPECT_EQ(m_Game->GetGameState(), S::GS_BATTLE);
    EXPECT_EQ(gvSpace->m_SceneInit, nullptr);
}

TEST_F(HeadlessRun, TheRunnersPauseWaitsForAnUnboundedRun)
{
    struct Case { int32_t ticks; float seconds; bool paused; };
    const Case kCases[] = {{0, 0.0f, true}, {100, 0.0f, false}, {0, 3.0f, false}};
    for (const Case& c : kCases)
    {
        GGame::s_TickBound = c.ticks;
        GGame::s_SecondsBound = c.seconds;
        SetState(S::GS_BATTLE);
        m_Game->SetPaused(false, false, false);
        static_cast<cAuto::cGameLink&>(*m_Game).ToggleShowPause();
        EXPECT_EQ(m_Game->m_Paused, c.paused) << c.ticks << " ticks, " << c.seconds << " s";
    }
}
