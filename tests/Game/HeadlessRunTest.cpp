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

    // The sample run's start: the scene loads and the runner starts the battle on its 50th call.
    void StartBattle()
    {
        cAuto::Instance().InitializeTest("LoadWaitQuit:training,1");
        m_Game = std::make_unique<GGame>("cachedload fixfps auto test LoadWaitQuit:training,1 sample01.scn");
        m_Game->OnInitLogos();
        for (int frame = 1; frame <= cAuto::kCountdown && m_Game->GetGameState() != S::GS_BATTLE; ++frame)
            m_Game->OnMove(0.05f);
        ASSERT_EQ(m_Game->GetGameState(), S::GS_BATTLE);
    }

    static inline GGame::ObjectiveCounts s_Counts;
};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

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
    EXPECT_EQ(m_Game->m_ResultLines, 0);
    m_Game->OnMove(0.05f);
    EXPECT_EQ(m_Game->GetGameState(), S::GS_QUIT);
    EXPECT_TRUE(g_QuitImmediately);
    EXPECT_EQ(m_Game->m_BattleTicks, kBound);
    // Quitting while the battle runs: one line, and the shutdown adds none.
    EXPECT_TRUE(StartsWith(m_Game->m_ResultLine, "result: sample01 unfinished, objectives 0 completed 0 failed 0 "
                                                 "open, tick 5, 0.25 s simulated, "))
        << m_Game->m_ResultLine;
    m_Game->OnDestroy();
    EXPECT_EQ(m_Game->m_ResultLines, 1);
}

TEST_F(HeadlessRun, TheBattlesFirstEndLogsItsResultAndTheRunQuits)
{
    enum End { kEndKey, kScriptEnd, kTrainingGroundEnd };
    struct Case { End end; GGame::ObjectiveCounts counts; const char* result; };
    const Case kCases[] = {
        {kEndKey, {0, 0, 0}, "completed, objectives 0 completed 0 failed 0 open"},
        {kScriptEnd, {2, 0, 1}, "completed, objectives 2 completed 0 failed 1 open"},
        {kScriptEnd, {1, 1, 0}, "failed, objectives 1 completed 1 failed 0 open"},
        {kTrainingGroundEnd, {0, 2, 0}, "failed, objectives 0 completed 2 failed 0 open"},
    };
    constexpr int kTicks = 3;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.result);
        StartBattle();
        s_Counts = c.counts;
        GGame::s_ObjectiveCounts = [] { return s_Counts; };
        for (int tick = 0; tick < kTicks; ++tick)
            m_Game->OnMove(0.05f);
        ASSERT_EQ(TvExtrapolated::CalcTimeTick, kTicks);
        if (c.end == kEndKey)
        {
            m_Input.m_PressNext = 8;
            m_Game->OnMove(0.05f);
        }
        else
            m_Game->EndScene(c.end == kTrainingGroundEnd);
        EXPECT_EQ(m_Game->m_ResultLines, 1);
        EXPECT_TRUE(StartsWith(m_Game->m_ResultLine, std::string("result: sample01 ") + c.result +
                                                         ", tick 3, 0.15 s simulated, "))
            << m_Game->m_ResultLine;
        EXPECT_TRUE(EndsWith(m_Game->m_ResultLine, "x real time")) << m_Game->m_ResultLine;
        EXPECT_EQ(std::vector<int>(m_Game->GetStateQueue().begin(), m_Game->GetStateQueue().end()),
                  (std::vector<int>{S::GS_LEAVE_BATTLE, S::GS_QUIT}));
        // The next frame leaves the scene and quits; neither adds a line.
        m_Game->OnMove(0.05f);
        EXPECT_EQ(m_Game->GetGameState(), S::GS_QUIT);
        EXPECT_TRUE(g_QuitImmediately);
        EXPECT_EQ(gvSpace, nullptr);
        m_Game->OnDestroy();
        EXPECT_EQ(m_Game->m_ResultLines, 1);
        m_Game.reset();
        cAuto::ResetInstance();
        g_QuitImmediately = false;
        GGame::s_ObjectiveCounts = nullptr;
    }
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
