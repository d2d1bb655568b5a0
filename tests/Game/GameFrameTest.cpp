// The frame: the frame time's clamps, the order of the frame's steps seen through recording
// services, and the run bound.
#include "GameTestSupport.h"

#include <cmath>

using GameTest::GameFixture;
using GameTest::RecordingFlags;
using GameTest::RecordingMetrics;
using GameTest::RecordingRender;
using GameTest::Trace;
using S = GGame::GameStateEnum;

namespace
{
// The local player in slot 0 with its loading progress (above 0: started).
void SeatLocalPlayerForFrame(MMultiPlayer& session, int progress)
{
    session.SetMyPlayerIndex(0);
    session.GetPlayer(0)->m_InUse = true;
    session.ClientSelectPlayerSlot(0, 0);
    session.GetPlayer(0)->m_LoadingProgress = static_cast<int16_t>(progress);
}
} // namespace

TEST_F(GameFixture, FrameTimeIsClampedBySessionKind)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        int32_t tick;
        S state;
        float multiplier;
        bool allStarted;
        float dt;
        float expected;
    };
    const Case kCases[] = {
        {"single player long frame", 0, 0, S::GS_BATTLE, 2.0f, true, 0.2f, 0.05f},
        {"single player short frame", 0, 7, S::GS_BATTLE, 2.0f, true, 0.03f, 0.03f},
        {"client before the first tick", 2, 0, S::GS_BATTLE, 2.0f, true, 0.4f, 0.5f},
        {"client once ticking", 2, 5, S::GS_BATTLE, 2.0f, true, 0.4f, 0.8f},
        {"client short frame", 2, 0, S::GS_SCENE_START, 1.5f, true, 0.1f, 0.15f},
        {"client waiting for players", 2, 0, S::GS_BATTLE, 2.0f, false, 0.4f, 0.0f},
        {"client outside battle ignores the session", 2, 0, S::GS_SCENE_START, 1.0f, false, 0.1f, 0.1f},
        {"server alone", 1, 0, S::GS_BATTLE, 2.0f, true, 0.2f, 0.05f},
        {"server alone before the first tick", 1, 0, S::GS_BATTLE, 2.0f, true, 0.4f, 0.05f},
    };
    for (const Case& c : kCases)
    {
        SetState(c.state);
        m_Game->m_MultiPlayer.SetNetworkMode(c.mode);
        // Started, or counted in and waiting for the start.
        SeatLocalPlayerForFrame(m_Game->m_MultiPlayer, c.allStarted ? 1 : 0);
        m_Game->m_GameClock = 1.0f;
        TvExtrapolated::CalcTimeTick = c.tick;
        TvExtrapolated::MultiDTMod = c.multiplier;
        float t = c.dt;
        m_Game->CalcDT(t);
        EXPECT_FLOAT_EQ(t, c.expected) << c.what;
        EXPECT_FLOAT_EQ(m_Game->m_FrameSeconds, c.expected) << c.what;
        EXPECT_FLOAT_EQ(m_Game->m_GameSeconds, c.expected) << c.what;
        EXPECT_FLOAT_EQ(m_Game->m_GameClock, 1.0f + c.expected) << c.what;
    }
}

TEST_F(GameFixture, DebugTimeInputsAndPauseChangeOnlyTheGameSeconds)
{
    struct Case { const char* what; std::vector<int> held; bool paused; bool step; float game; };
    const Case kCases[] = {
        {"times ten", {9}, false, false, 0.5f},
        {"times thirty", {10}, false, false, 1.5f},
        {"first that counts wins", {9, 10}, false, false, 0.5f},
        {"slow", {12}, false, false, 0.015f},
        {"paused", {}, true, false, 0.0f},
        {"paused overrides the debug inputs", {9}, true, false, 0.0f},
        {"one frozen step", {}, true, true, 1.0f / 30.0f},
    };
    for (const Case& c : kCases)
    {
        for (int row : {9, 10, 11, 12})
            m_Input.GetRow(row) = Orn::cInputWrapper::cRow();
        for (int row : c.held)
        {
            m_Input.GetRow(row).m_On = true;
            m_Input.GetRow(row).m_Value = 1.0f;
        }
        if (c.step)
            Press(11);
        SetState(S::GS_BATTLE);
        m_Game->SetPaused(c.paused, false, false);
        float t = 0.05f;
        m_Game->CalcDT(t);
        EXPECT_FLOAT_EQ(m_Game->m_FrameSeconds, 0.05f) << c.what;
        EXPECT_FLOAT_EQ(m_Game->m_GameSeconds, c.game) << c.what;
    }
}

TEST_F(GameFixture, ClientWithPeersSkipsDebugInputsAndPause)
{
    m_Input.GetRow(9).m_On = true;
    m_Input.GetRow(9).m_Value = 1.0f;
    SetState(S::GS_BATTLE);
    m_Game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_CLIENT);
    SeatLocalPlayerForFrame(m_Game->m_MultiPlayer, 1);
    m_Game->SetPaused(true, false, false);
    float t = 0.05f;
    m_Game->CalcDT(t);
    EXPECT_FLOAT_EQ(m_Game->m_GameSeconds, 0.05f);
}

TEST_F(GameFixture, FrameStepsRunInOrder)
{
    RecordingRender render;
    RecordingMetrics metrics;
    RecordingFlags flags;
    struct Case { S from; std::vector<S> queued; std::vector<std::string> trace; };
    const Case kCases[] = {
        // The state changes come after rendering has begun and before the frame time; the
        // flags start with the battle's game seconds before the network step.
        {S::GS_SCENE_START, {S::GS_BATTLE},
         {"input 12", "begin 12", "flags 13 0.050000 net 0", "end 13", "metrics 13 net 1"}},
        {S::GS_MAINMENU, {}, {"input 5", "begin 5", "end 5", "metrics 5 net 1"}},
        // Logo and title frames run the screens only.
        {S::GS_LOGOS, {}, {"input 1", "begin 1", "gui 1", "end 1"}},
        // ... and with something queued, the rest of the frame once it has been applied.
        {S::GS_TITLE, {S::GS_MAINMENU_REQUEST},
         {"input 2", "begin 2", "gui 2", "end 2", "begin 2", "end 5", "metrics 5 net 1"}},
    };
    for (const Case& c : kCases)
    {
        SetState(c.from);
        m_Game->m_MultiPlayer = MMultiPlayer();
        for (S s : c.queued)
            m_Game->PushGameState(s);
        Trace().clear();
        m_Game->OnMove(0.05f);
        EXPECT_EQ(Trace(), c.trace) << "from " << c.from;
    }
}

TEST_F(GameFixture, NetworkStepMovesIntoTheSimulationOnceItTicks)
{
    struct Case { S state; int32_t tick; bool paused; int calls; };
    const Case kCases[] = {
        {S::GS_BATTLE, 0, false, 1},
        {S::GS_BATTLE, 3, false, 0},
        {S::GS_BATTLE, 3, true, 1},
        {S::GS_SCENE_START, 3, false, 1},
    };
    for (const Case& c : kCases)
    {
        SetState(c.state);
        m_Game->m_MultiPlayer = MMultiPlayer();
        m_Game->SetPaused(c.paused, false, false);
        TvExtrapolated::CalcTimeTick = c.tick;
        m_Game->OnMove(0.2f);
        EXPECT_EQ(m_Game->m_MultiPlayer.m_ProcFakeCalls, c.calls) << c.state << " tick " << c.tick;
        if (c.calls == 1)
        {
            EXPECT_FLOAT_EQ(m_Game->m_MultiPlayer.m_LastProcSeconds, 0.2f) << "unclamped";
        }
    }
}

TEST_F(GameFixture, BattleFramesResetListedInputsAndPlaySimulatedOnes)
{
    SetState(S::GS_BATTLE);
    m_Game->m_InputsResetEveryFrame = {40};
    m_Input.GetRow(40).m_On = true;
    TvExtrapolated::CalcTimeSum = 10.0f;
    m_Game->m_InputHacks[30] = {0.5f, 11.0f, Orn::tString<char>("HoldPress"), false};
    // Ended already: still pressed once, removed in the same frame.
    m_Game->m_InputHacks[31] = {1.0f, 9.0f, Orn::tString<char>("dive"), false};
    m_Game->OnMove(0.05f);
    EXPECT_FALSE(m_Input.GetRow(40).IsOn());
    EXPECT_TRUE(m_Input.GetRow(30).IsPressed());
    EXPECT_FLOAT_EQ(m_Input.GetRow(30).GetValue(), 0.5f);
    EXPECT_EQ(m_Input.GetRow(30).m_ForcedEvent, Orn::cInputWrapper::cRow::EVENT_HOLD_PRESS);
    EXPECT_TRUE(m_Input.GetRow(31).IsPressed());
    EXPECT_EQ(m_Input.GetRow(31).m_ForcedEvent, Orn::cInputWrapper::cRow::EVENT_NONE);
    EXPECT_EQ(m_Game->m_InputHacks.count(31), 0u);
    EXPECT_EQ(m_Input.GetRow(1).m_Resets, 1);
    m_Game->OnMove(0.05f);
    // Held on, with no second press.
    EXPECT_TRUE(m_Input.GetRow(30).IsHeld());
    EXPECT_FALSE(m_Input.GetRow(30).IsPressed());
    TvExtrapolated::CalcTimeSum = 11.0f;
    m_Game->OnMove(0.05f);
    EXPECT_TRUE(m_Game->m_InputHacks.empty());
}

TEST_F(GameFixture, PauseOutsideAMissionIsLifted)
{
    SetState(S::GS_MAINMENU);
    m_Game->SetPaused(true, false, false);
    m_Game->OnMove(0.05f);
    EXPECT_FALSE(m_Game->m_Paused);
    SetState(S::GS_BATTLE);
    m_Game->SetPaused(true, false, false);
    m_Game->OnMove(0.05f);
    EXPECT_TRUE(m_Game->m_Paused);
}

TEST_F(GameFixture, RunBoundQueuesQuitAfterItsBattleTicks)
{
    // Frames until the quit flag: the bound's ticks, then the frame that applies the quit.
    struct Case { int32_t ticks; float seconds; float dt; int frames; int ran; };
    const Case kCases[] = {
        {3, 0.0f, 0.05f, 4, 3},
        // Long frames make one tick each, as the frame time is clamped.
        {3, 0.0f, 0.4f, 4, 3},
        {2, 0.0f, 0.02f, 6, 2},
        // A frame a hair short of 50 ms, as a fixed-rate timer delivers it, still ticks.
        {3, 0.0f, 0.0499995f, 4, 3},
        // Seconds are 20 ticks each; a bound below one tick is one tick.
        {0, 0.1f, 0.05f, 3, 2},
        {0, 0.01f, 0.05f, 2, 1},
    };
    for (const Case& c : kCases)
    {
        GGame::s_TickBound = c.ticks;
        GGame::s_SecondsBound = c.seconds;
        g_QuitImmediately = false;
        TvExtrapolated::CalcTimeTick = 0;
        m_Game = std::make_unique<GGame>("cachedload");
        SetState(S::GS_BATTLE);
        int frames = 0;
        while (!g_QuitImmediately && frames < 100)
        {
            m_Game->OnMove(c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.ticks << " ticks, " << c.seconds << " s, frames of " << c.dt;
        EXPECT_EQ(m_Game->GetGameState(), S::GS_QUIT);
        EXPECT_EQ(m_Game->m_BattleTicks, c.ran) << c.ticks << " ticks, " << c.seconds << " s";
        EXPECT_EQ(TvExtrapolated::CalcTimeTick, c.ran);
    }
}

TEST_F(GameFixture, OnlyARunningBattleTicks)
{
    GGame::s_TickBound = 2;
    struct Case { S state; bool paused; };
    const Case kCases[] = {{S::GS_SCENE_START, true}, {S::GS_SCENE_START, false}, {S::GS_BATTLE, true},
                           {S::GS_MAINMENU, false}, {S::GS_LOGOS, false}};
    for (const Case& c : kCases)
    {
        m_Game = std::make_unique<GGame>("cachedload");
        SetState(c.state);
        m_Game->SetPaused(c.paused, false, false);
        for (int frame = 0; frame < 20; ++frame)
            m_Game->OnMove(0.05f);
        EXPECT_EQ(m_Game->m_BattleTicks, 0) << c.state << (c.paused ? " paused" : "");
        EXPECT_FALSE(g_QuitImmediately) << c.state;
        EXPECT_EQ(m_Game->GetGameState(), c.state);
    }
}

TEST_F(GameFixture, NoBoundNeverQuits)
{
    m_Game->OnInitLogos();
    for (int frame = 0; frame < 50; ++frame)
        m_Game->OnMove(0.05f);
    EXPECT_FALSE(g_QuitImmediately);
    EXPECT_EQ(m_Game->GetGameState(), S::GS_LOGOS);
}
