// Ending a scene: who queues the leaving state, the automatic run's end, and the teardown
// that leaves the script's globals and the class tables as they were before the scene.
#include "GameTestSupport.h"

#include "GVSpace.h"
#include "MPlayerProfile.h"
#include "PlayerScore.h"
#include "SScene.h"
#include "Scoring.h"
#include "cAuto.h"
#include "cTvLua.h"

#include <lua.hpp>

using GameTest::GameFixture;
using S = GGame::GameStateEnum;

namespace {

std::vector<int> SceneQueue(const GGame& game)
{
    return std::vector<int>(game.GetStateQueue().begin(), game.GetStateQueue().end());
}

bool IsFunction(GGame& game, const char* name)
{
    lua_State* L = game.m_TvLua->GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const bool function = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return function;
}

} // namespace

TEST_F(GameFixture, EndSceneQueuesTheLeavingStateInBattleOnly)
{
    struct Case { int network; S state; bool quit; std::vector<int> queued; int termsSent; };
    const Case kCases[] = {
        {MMultiPlayer::NETWORK_NONE, S::GS_BATTLE, false, {16}, 0},
        {MMultiPlayer::NETWORK_NONE, S::GS_BATTLE, true, {16}, 0},
        {MMultiPlayer::NETWORK_NONE, S::GS_END_SCENE_AFTER_VIDEO, false, {16}, 0},
        {MMultiPlayer::NETWORK_NONE, S::GS_SCENE_START, false, {}, 0},
        // A server ends through its clients: the network step queues the state later.
        {MMultiPlayer::NETWORK_SERVER, S::GS_BATTLE, false, {}, 1},
        {MMultiPlayer::NETWORK_SERVER, S::GS_BATTLE, true, {16}, 0},
        {MMultiPlayer::NETWORK_CLIENT, S::GS_BATTLE, true, {16}, 0},
    };
    for (const Case& c : kCases)
    {
        m_Game = std::make_unique<GGame>("cachedload");
        m_Game->m_MultiPlayer.SetNetworkMode(c.network);
        SetState(c.state);
        m_Game->EndScene(c.quit);
        EXPECT_EQ(SceneQueue(*m_Game), c.queued) << c.network << " " << c.state << " quit " << c.quit;
        EXPECT_EQ(m_Game->m_MultiPlayer.m_SceneTermsSent, c.termsSent) << c.network << " " << c.state;
        EXPECT_EQ(m_Game->m_Quit, c.quit);
        EXPECT_TRUE(m_Game->m_SceneScored);
    }
}

TEST_F(GameFixture, AnAutomaticRunQuitsAtItsFirstSceneEnd)
{
    cAuto::Instance().m_Mode = cAuto::MODE_TEST;
    SetState(S::GS_BATTLE);
    m_Game->EndScene(false);
    EXPECT_EQ(SceneQueue(*m_Game), (std::vector<int>{16, 19}));
    m_Game->m_StateQueue.clear();
    m_Game->EndScene(false);
    EXPECT_EQ(SceneQueue(*m_Game), (std::vector<int>{16}));
    cAuto::ResetInstance();
}

TEST_F(GameFixture, TeardownRemovesTheScenesFunctionsAndKeepsTheOlderOnes)
{
    m_Game->m_TvLua->Init(nullptr);
    m_Game->m_Lua.InitState(m_Game->m_TvLua->GetState());
    ASSERT_TRUE(m_Game->m_Lua.DoString("function before() end function redefined() return 1 end"));
    m_Game->SaveLuaGlobalFunctionList();
    ASSERT_TRUE(m_Game->m_Lua.DoString("function mission() end function redefined() return 2 end helper = function() end "
                                       "value = 3"));
    SetState(S::GS_BATTLE);
    m_Game->SceneTerm();
    EXPECT_TRUE(IsFunction(*m_Game, "before"));
    EXPECT_TRUE(IsFunction(*m_Game, "redefined"));
    EXPECT_FALSE(IsFunction(*m_Game, "mission"));
    EXPECT_FALSE(IsFunction(*m_Game, "helper"));
    ASSERT_TRUE(m_Game->m_Lua.DoString("assert(value == 3)"));
    EXPECT_TRUE(m_Game->m_SavedLuaFunctions.empty());
    m_Game->m_Lua.TermState();
}

TEST_F(GameFixture, TeardownReleasesTheSceneOutsideTheFrontEndOnly)
{
    struct Case { S state; bool tornDown; };
    const Case kCases[] = {{S::GS_LOGOS, false}, {S::GS_TITLE, false}, {S::GS_MAINMENU_REQUEST, false},
                           {S::GS_LEAVE_BATTLE, true}, {S::GS_BATTLE, true}};
    for (const Case& c : kCases)
    {
        m_Game = std::make_unique<GGame>("cachedload replace 4 7");
        m_Game->ProcCmdLine();
        m_Game->StartTScene();
        gvSpace = new GVSpace();
        TvExtrapolated::CalcTimeTick = 12;
        SetState(c.state);
        m_Game->SceneTerm();
        EXPECT_EQ(gvSpace == nullptr, c.tornDown) << c.state;
        EXPECT_EQ(m_Game->m_GameScene == nullptr, c.tornDown) << c.state;
        EXPECT_EQ(TvExtrapolated::CalcTimeTick, c.tornDown ? 0 : 12) << c.state;
        EXPECT_EQ(m_Game->m_ClassReplace[4], c.tornDown ? 4 : 7) << c.state;
        EXPECT_FALSE(m_Game->m_Paused) << c.state;
        delete gvSpace;
        gvSpace = nullptr;
    }
}

TEST_F(GameFixture, APendingReloadKeepsTheClassReplacements)
{
    m_Game = std::make_unique<GGame>("replace 4 7");
    m_Game->ProcCmdLine();
    m_Game->StartTScene();
    SetState(S::GS_LEAVE_BATTLE);
    m_Game->PushGameState(S::GS_SCENE_RELOAD);
    m_Game->SceneTerm();
    EXPECT_EQ(m_Game->m_ClassReplace[4], 7);
    EXPECT_EQ(m_Game->m_ClassReplaceBack[7], 4);
}

TEST_F(GameFixture, EveryStartedBattleLogsOneResultLine)
{
    enum Action { kEndThenTerm, kTerm, kQuit, kEndBeforeStart };
    struct Case { Action action; int lines; const char* word; };
    const Case kCases[] = {
        {kEndThenTerm, 1, "completed"}, {kTerm, 1, "unfinished"}, {kQuit, 1, "unfinished"}, {kEndBeforeStart, 0, ""}};
    for (const Case& c : kCases)
    {
        m_Game = std::make_unique<GGame>("cachedload");
        m_Game->AddScene("universe/scenes/sample01.scn", false, -1, nullptr);
        m_Game->SelectScene(0);
        SetState(S::GS_SCENE_START);
        if (c.action != kEndBeforeStart)
            m_Game->SceneInit();
        switch (c.action)
        {
        case kEndThenTerm:
            m_Game->EndScene(false);
            m_Game->SceneTerm();
            break;
        case kTerm:
            m_Game->SceneTerm();
            m_Game->SceneTerm();
            break;
        case kQuit:
            m_Game->PushGameState(S::GS_QUIT);
            m_Game->HandleGameSatateChanges();
            m_Game->OnDestroy();
            break;
        case kEndBeforeStart:
            m_Game->EndScene(false);
            m_Game->SceneTerm();
            break;
        }
        EXPECT_EQ(m_Game->m_ResultLines, c.lines) << c.action;
        EXPECT_EQ(m_Game->m_ResultLine.rfind(std::string("result: sample01 ") + c.word + ",", 0) == 0, c.lines > 0)
            << m_Game->m_ResultLine;
    }
}

TEST_F(GameFixture, BackToTitleGoesThroughTheBattlesEndWhenOneRuns)
{
    SetState(S::GS_MAINMENU);
    m_Game->PushGameState(S::GS_OPTIONS_REQUEST);
    m_Game->RequestBackToTitle();
    EXPECT_EQ(m_Game->GetGameState(), S::GS_TITLE);
    EXPECT_TRUE(m_Game->GetStateQueue().empty());

    SetState(S::GS_BATTLE);
    gvSpace = new GVSpace();
    m_Game->PushGameState(S::GS_OPTIONS_REQUEST);
    m_Game->RequestBackToTitle();
    EXPECT_EQ(m_Game->GetGameState(), S::GS_BATTLE);
    EXPECT_EQ(m_Game->GetStateQueue(), (std::deque<S>{S::GS_LEAVE_BATTLE, S::GS_TITLE}));
    delete gvSpace;
    gvSpace = nullptr;
}

TEST_F(GameFixture, EndingTwiceScoresOnceAndAQuitSinglePlayerBattleForgetsItsScore)
{
    struct Case { int network; bool quit; int clears; };
    const Case kCases[] = {{MMultiPlayer::NETWORK_NONE, true, 1}, {MMultiPlayer::NETWORK_NONE, false, 0},
                           {MMultiPlayer::NETWORK_SERVER, true, 0}};
    for (const Case& c : kCases)
    {
        m_Game = std::make_unique<GGame>("cachedload");
        m_Game->m_MultiPlayer.SetNetworkMode(c.network);
        SetState(S::GS_BATTLE);
        m_Game->SceneInit();
        m_Game->EndScene(c.quit);
        m_Game->EndScene(!c.quit);
        EXPECT_TRUE(m_Game->m_Scoring->m_SceneEnded);
        EXPECT_EQ(m_Game->m_Scoring->m_Quit, c.quit) << "the first end scores";
        EXPECT_EQ(m_Game->m_Scoring->m_Clears, c.clears) << c.network << " quit " << c.quit;
    }
}

TEST_F(GameFixture, AFinishedSceneJoinsTheProfilesHistoryAndAQuitOneDoesNot)
{
    struct Case { bool quit; int32_t count; };
    const Case kCases[] = {{false, 1}, {true, 0}};
    for (const Case& c : kCases)
    {
        m_Game = std::make_unique<GGame>("cachedload");
        SetState(S::GS_BATTLE);
        m_Game->SceneInit();
        m_Game->m_MissionName = "USN05";
        m_Game->m_Scoring->SetMissionCompleted(0, true, 1.0f);
        m_Game->EndScene(c.quit);
        const PlayerScore* history = m_Game->m_PlayerProfile->GetScore();
        ASSERT_NE(history, nullptr);
        const auto it = history->missionScores.find(PlayerScore::Name("usn05"));
        EXPECT_EQ(it != history->missionScores.end() ? it->second.count : 0, c.count) << "quit " << c.quit;
        EXPECT_EQ(m_Game->m_PlayerProfile->IsUnlocked(MPlayerProfile::Text("USN05")), !c.quit) << "quit " << c.quit;
    }
}
