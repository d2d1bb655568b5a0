// Game states: what taking the queue apart does with each entry, where it stops, and that a
// queued state waits for the next frame.
#include "GameTestSupport.h"

#include "GVMainMenu.h"
#include "GVSpace.h"

#include "System/cFileLogger.h"

using GameTest::GameFixture;
using S = GGame::GameStateEnum;

namespace {

std::vector<int> StateQueue(const GGame& game)
{
    return std::vector<int>(game.GetStateQueue().begin(), game.GetStateQueue().end());
}

} // namespace

TEST_F(GameFixture, QueueEntriesAreAppliedInOrderUpToBattleOrQuit)
{
    struct Case { std::vector<S> queued; int state; std::vector<int> left; bool quit; };
    const Case kCases[] = {
        // Battle ends this frame's processing; the rest waits for the next frame.
        {{S::GS_BATTLE, S::GS_MAINMENU_REQUEST}, 13, {4}, false},
        // Quit stops at once, later entries stay queued.
        {{S::GS_QUIT, S::GS_MAINMENU}, 19, {5}, true},
        {{S::GS_MAINMENU_HIDE, S::GS_QUIT, S::GS_BATTLE}, 19, {13}, true},
        // Requests run their menu's initialisation, which opens the menu.
        {{S::GS_MAINMENU_REQUEST}, 5, {}, false},
        {{S::GS_MAINMENU_HIDE, S::GS_MULTIMENU_REQUEST}, 8, {}, false},
        {{S::GS_OPTIONS_REQUEST}, 21, {}, false},
        // Values without an entry action only become the state.
        {{S::GS_FRONTEND_START, S::GS_AFTER_MOVIE}, 17, {}, false},
        {{static_cast<S>(40)}, 40, {}, false},
        // A paused battle is the battle, paused, and processing goes on.
        {{S::GS_BATTLE_PAUSED, S::GS_MAINMENU_HIDE}, 6, {}, false},
    };
    for (const Case& c : kCases)
    {
        SetState(S::GS_MAINMENU);
        g_QuitImmediately = false;
        for (S s : c.queued)
            m_Game->PushGameState(s);
        m_Game->HandleGameSatateChanges();
        EXPECT_EQ(m_Game->GetGameState(), c.state) << "first queued " << c.queued[0];
        EXPECT_EQ(StateQueue(*m_Game), c.left) << "first queued " << c.queued[0];
        EXPECT_EQ(g_QuitImmediately, c.quit) << "first queued " << c.queued[0];
        EXPECT_EQ(m_GameState, c.state != 0 ? 1 : 0);
    }
}

TEST_F(GameFixture, PausedBattleEntryPausesQuietly)
{
    SetState(S::GS_SCENE_START);
    m_Game->PushGameState(S::GS_BATTLE_PAUSED);
    m_Game->HandleGameSatateChanges();
    EXPECT_EQ(m_Game->GetGameState(), S::GS_BATTLE);
    EXPECT_TRUE(m_Game->m_Paused);
    EXPECT_TRUE(m_Game->m_QuietPause);
}

TEST_F(GameFixture, EndSceneInputInBattleQueuesLeavingWithoutQuit)
{
    SetState(S::GS_SCENE_START);
    m_Game->m_Quit = true;
    m_Game->PushGameState(S::GS_BATTLE);
    Press(8);
    m_Game->HandleGameSatateChanges();
    EXPECT_EQ(m_Game->GetGameState(), S::GS_BATTLE);
    EXPECT_FALSE(m_Game->m_Quit);
    EXPECT_EQ(StateQueue(*m_Game), std::vector<int>{16});
}

TEST_F(GameFixture, NextSceneWrapsAndAnEmptyListDoesNothing)
{
    struct Case { int count; int index; int next; };
    const Case kCases[] = {{0, 0, 0}, {1, 0, 0}, {3, 1, 2}, {3, 2, 0}};
    for (const Case& c : kCases)
    {
        SetState(S::GS_BATTLE);
        m_Game->m_Scenes.clear();
        for (int i = 0; i < c.count; ++i)
            m_Game->AddScene(("universe/scenes/s" + std::to_string(i) + ".scn").c_str(), false, -1, nullptr);
        m_Game->SelectScene(c.index);
        m_Game->PushGameState(S::GS_NEXT_SCENE);
        m_Game->HandleGameSatateChanges();
        EXPECT_EQ(m_Game->m_CurrentScene, c.next) << c.count << " scenes from " << c.index;
        EXPECT_EQ(m_Game->GetCurrentSceneDef(), m_Game->GetSceneDef(c.next)) << c.count << " scenes from " << c.index;
        EXPECT_EQ(m_Game->GetGameState(), S::GS_NEXT_SCENE);
    }
}

TEST_F(GameFixture, LeavingASinglePlayerBattleOpensTheMainMenu)
{
    struct Case { bool view; bool quit; int initMode; };
    // Without an in-game view there is no battle to leave: the state falls back to the menu.
    const Case kCases[] = {{false, false, -1}, {true, false, 1}, {true, true, 0}};
    for (const Case& c : kCases)
    {
        gvSpace = c.view ? new GVSpace() : nullptr;
        GVMainMenu::initMode = -1;
        SetState(S::GS_BATTLE);
        m_Game->m_Quit = c.quit;
        m_Game->m_MultiPlayer.m_SceneTermSent = true;
        m_Game->PushGameState(S::GS_LEAVE_BATTLE);
        m_Game->HandleGameSatateChanges();
        EXPECT_EQ(m_Game->GetGameState(), S::GS_MAINMENU) << "quit " << c.quit;
        EXPECT_TRUE(StateQueue(*m_Game).empty());
        EXPECT_EQ(GVMainMenu::initMode, c.initMode) << "quit " << c.quit;
        EXPECT_FALSE(m_Game->m_MultiPlayer.m_SceneTermSent);
        EXPECT_EQ(m_Game->m_MultiPlayer.m_QuitsSent + m_Game->m_MultiPlayer.m_SceneTermsSent, 0);
        // Leaving tears the scene down with its view.
        EXPECT_EQ(gvSpace, nullptr);
    }
}

TEST_F(GameFixture, LeavingANetworkBattleReturnsToTheMultiplayerMenuAtOnce)
{
    struct Case { bool quit; int quits; int terms; };
    const Case kCases[] = {{false, 0, 1}, {true, 1, 0}};
    for (const Case& c : kCases)
    {
        gvSpace = new GVSpace();
        SetState(S::GS_BATTLE);
        m_Game->m_MultiPlayer = MMultiPlayer();
        m_Game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_SERVER);
        m_Game->m_NetworkBattle = true;
        m_Game->m_NetworkErrorState = 3;
        m_Game->m_Quit = c.quit;
        m_Game->PushGameState(S::GS_LEAVE_BATTLE);
        m_Game->PushGameState(S::GS_MAINMENU_REQUEST);
        m_Game->HandleGameSatateChanges();
        EXPECT_EQ(m_Game->GetGameState(), S::GS_MULTIMENU) << "quit " << c.quit;
        EXPECT_EQ(StateQueue(*m_Game), std::vector<int>{4}) << "quit " << c.quit;
        EXPECT_EQ(m_Game->m_MultiPlayer.m_QuitsSent, c.quits);
        EXPECT_EQ(m_Game->m_MultiPlayer.m_SceneTermsSent, c.terms);
        EXPECT_EQ(m_Game->m_NetworkErrorState, 0);
        EXPECT_EQ(gvSpace, nullptr);
    }
}

TEST_F(GameFixture, QueuedStateWaitsForTheNextFrame)
{
    struct Case { S from; S queued; int after; };
    // The logo, title and menu-request frames take the queue apart only when it holds something.
    const Case kCases[] = {
        {S::GS_MAINMENU, S::GS_QUIT, 19},
        {S::GS_LOGOS, S::GS_QUIT, 19},
        {S::GS_TITLE, S::GS_MAINMENU_REQUEST, 5},
        {S::GS_SCENE_START, S::GS_BATTLE, 13},
    };
    for (const Case& c : kCases)
    {
        SetState(c.from);
        g_QuitImmediately = false;
        m_Game->PushGameState(c.queued);
        EXPECT_EQ(m_Game->GetGameState(), c.from);
        m_Game->OnMove(0.05f);
        EXPECT_EQ(m_Game->GetGameState(), c.after) << "from " << c.from;
        EXPECT_TRUE(m_Game->GetStateQueue().empty());
        EXPECT_EQ(g_QuitImmediately, c.after == 19);
    }
}

TEST_F(GameFixture, HoldKeepsTheQueueUntilCleared)
{
    SetState(S::GS_SCENE_START);
    m_Game->m_StateChangeHold = true;
    m_Game->PushGameState(S::GS_BATTLE);
    m_Game->OnMove(0.05f);
    EXPECT_EQ(m_Game->GetGameState(), S::GS_SCENE_START);
    m_Game->m_StateChangeHold = false;
    m_Game->OnMove(0.05f);
    EXPECT_EQ(m_Game->GetGameState(), S::GS_BATTLE);
}

TEST_F(GameFixture, StartUpDecision)
{
    struct Case { const char* line; int state; std::vector<int> queued; bool logos; };
    const Case kCases[] = {
        {"cachedload", 1, {}, true},
        {"cachedload skipLogos", 2, {}, false},
        {"cachedload skipLogos noskipLogos", 1, {}, true},
        {"cachedload noskipLogos", 1, {}, true},
        {"cachedload missions/sample01.scn", 10, {10}, false},
    };
    for (const Case& c : kCases)
    {
        skipLogos = false;
        GGame game(c.line);
        game.OnInitLogos();
        EXPECT_EQ(game.GetGameState(), c.state) << c.line;
        EXPECT_EQ(StateQueue(game), c.queued) << c.line;
        EXPECT_EQ(skipLogos, !c.logos) << c.line;
    }
    m_Game = std::make_unique<GGame>("cachedload");
}

TEST_F(GameFixture, FileLogIgnoresTheStartUpShortcuts)
{
    Orn::cFileLogger* logger = new Orn::cFileLogger(Orn::tString<char>(""));
    skipLogos = true;
    GGame game("skipLogos sample01.scn");
    game.OnInitLogos();
    EXPECT_EQ(game.GetGameState(), S::GS_LOGOS);
    EXPECT_TRUE(game.GetStateQueue().empty());
    EXPECT_FALSE(skipLogos);
    delete logger;
    m_Game = std::make_unique<GGame>("cachedload");
}
