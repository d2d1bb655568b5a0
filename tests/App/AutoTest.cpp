#include "cAuto.h"

#include "GUI/cGuiListbox.h"
#include "GUI/cListboxCallback.h"
#include "LuaAPI/cLua.h"
#include "System/cDebugSmartAssert.h"
#include "winapi/Threads/SyncAPI.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class AutoTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        cAuto::ResetInstance();
        cAuto::SetClock(nullptr);
        std::remove(cAuto::CrashLogPath().GetText());
    }
};

TEST_F(AutoTest, TestDescriptionsSetModeCampaignAndMission)
{
    struct Case { const char* description; int mode, campaign, mission; };
    // Campaign and mission start at 1 and 5 so that "left as it was" shows.
    const Case kCases[] = {
        {"LoadWaitQuit:usa,5", 3, 0, 4},
        {"LoadWaitQuit:japan,1", 3, 1, 0},
        {"LoadWaitQuit:multi,12", 3, 2, 11},
        {"LoadWaitQuit:training,2", 3, 3, 1},
        {"LoadWaitQuit:europe,3", 3, 1, 2},   // unknown campaign left
        {"LoadWaitQuit:training", 3, 3, 5},   // without "," the mission is left
        {"LoadWaitQuit:usa,x", 3, 0, 5},      // not a number: left
        {"LoadWaitQuit", 3, 1, 5},
        {"SomethingElse:usa,2", 0, 1, 5},     // another name: the runner stays off
        {"", 0, 1, 5},
    };
    for (const Case& c : kCases)
    {
        cAuto::ResetInstance();
        cAuto& a = cAuto::Instance();
        a.m_Campaign = 1;
        a.m_Mission = 5;
        a.InitializeTest(c.description);
        EXPECT_EQ(a.m_Mode, c.mode) << c.description;
        EXPECT_EQ(a.m_Campaign, c.campaign) << c.description;
        EXPECT_EQ(a.m_Mission, c.mission) << c.description;
        // Every description installs the hook and starts the watchdog.
        EXPECT_NE(a.m_WatchdogThread, nullptr) << c.description;
        EXPECT_NE(Orn::cDebugSmartAssert::AssertHook, nullptr) << c.description;
    }
    cAuto::ResetInstance();
    EXPECT_EQ(Orn::cDebugSmartAssert::AssertHook, nullptr);
}

TEST_F(AutoTest, OverlongDescriptionIsRefused)
{
    const std::string text = "LoadWaitQuit:usa," + std::string(300, '7');
    cAuto::Instance().InitializeTest(text.c_str());
    EXPECT_EQ(cAuto::Instance().m_Mode, 0);
}

TEST_F(AutoTest, StartWordsSetTheirModes)
{
    cAuto& a = cAuto::Instance();
    a.m_Campaign = 4;
    a.InitializeOPakScenes();
    EXPECT_EQ(a.m_Mode, 2);
    EXPECT_EQ(a.m_Campaign, 0);
    a.InitializeOPakClasses();
    EXPECT_EQ(a.m_Mode, 1);
    EXPECT_EQ(a.m_Countdown, 200);
    EXPECT_EQ(a.m_WatchdogThread, nullptr);
}

struct FakeList : Orn::cGuiListbox
{
    int GetActiveElemIdx() const override { return m_Index; }
    void SetActiveElemIdx(int index) override { m_Index = index; ++m_Moves; }
    int GetActiveElemValue() const override { return m_Index * 10; }
    void SetActiveElemByValue(int value) override { m_Index = value / 10; ++m_Moves; }
    Orn::cGuiElement* GetActiveElem() const override { return m_Element; }
    int m_Index = 0;
    int m_Moves = 0;
    Orn::cGuiElement* m_Element = reinterpret_cast<Orn::cGuiElement*>(&m_Index);
};

struct FakeCallback : Orn::cListboxCallback
{
    void SelectionMade(Orn::cGuiElement* element, Orn::cGuiListbox* list) override
    {
        m_Made.push_back({element, list});
    }
    std::vector<std::pair<Orn::cGuiElement*, Orn::cGuiListbox*>> m_Made;
};

TEST_F(AutoTest, SelectMenuItemMovesTheHighlightThenConfirms)
{
    struct Case { int item; bool byValue; int index; };
    const Case kCases[] = {{3, false, 3}, {40, true, 4}};
    for (const Case& c : kCases)
    {
        FakeList list;
        FakeCallback callback;
        EXPECT_FALSE(cAuto::SelectMenuItem(&callback, &list, c.item, c.byValue)) << c.item;
        EXPECT_EQ(list.m_Index, c.index);
        EXPECT_TRUE(callback.m_Made.empty());
        EXPECT_TRUE(cAuto::SelectMenuItem(&callback, &list, c.item, c.byValue)) << c.item;
        ASSERT_EQ(callback.m_Made.size(), 1u);
        EXPECT_EQ(callback.m_Made[0].first, list.m_Element);
        EXPECT_EQ(callback.m_Made[0].second, &list);
        EXPECT_EQ(list.m_Moves, 1);
    }
    FakeList empty;
    empty.m_Element = nullptr;
    FakeCallback callback;
    EXPECT_TRUE(cAuto::SelectMenuItem(&callback, &empty, 0, false));
    ASSERT_EQ(callback.m_Made.size(), 1u);
    EXPECT_EQ(callback.m_Made[0].first, nullptr);
}

struct FakeGame : cAuto::cGameLink
{
    void SceneInit() override { m_Calls.push_back("SceneInit"); }
    void ToggleShowPause() override { m_Calls.push_back("ToggleShowPause"); }
    void DoScript(const char* text) override { m_Calls.push_back(std::string("script ") + text); }
    bool IsEngineMoviePlaying() override { return m_Playing; }
    void ForwardEngineMovieToEnd() override { m_Calls.push_back("ForwardToEnd"); }
    bool m_Playing = false;
    std::vector<std::string> m_Calls;
};

std::string Joined(const std::vector<std::string>& calls)
{
    std::string all;
    for (const std::string& c : calls)
        all += (all.empty() ? "" : ", ") + c;
    return all;
}

TEST_F(AutoTest, FrameOffChangesNothing)
{
    FakeGame game;
    game.m_Playing = true;
    cAuto& a = cAuto::Instance();
    a.SetGameLink(&game);
    for (int state = 0; state <= 17; ++state)
        for (int i = 0; i < 60; ++i)
            EXPECT_FALSE(a.Frame(static_cast<cAuto::eGUIState>(state)));
    EXPECT_EQ(a.m_Countdown, 50);
    EXPECT_EQ(a.m_MovieSkips, 0);
    EXPECT_TRUE(game.m_Calls.empty());
}

TEST_F(AutoTest, FrameActsPerStateWhenTheCountdownRunsOut)
{
    struct Case { int mode; cAuto::eGUIState state; const char* calls; int countdownAfter; };
    const Case kCases[] = {
        {3, cAuto::GUISTATE_SCENEINIT, "SceneInit", 200},
        {3, cAuto::GUISTATE_GAMEVIEW, "ToggleShowPause", 50},
        {2, cAuto::GUISTATE_GAMEVIEW, "ToggleShowPause", 50},
        {1, cAuto::GUISTATE_GAMEVIEW, "script class_enumeration(), ToggleShowPause", 50},
        {3, cAuto::GUISTATE_MAINMENU, "", 50},
    };
    for (const Case& c : kCases)
    {
        cAuto::ResetInstance();
        FakeGame game;
        cAuto& a = cAuto::Instance();
        a.SetGameLink(&game);
        a.m_Mode = c.mode;
        for (int i = 0; i < 49; ++i)
            EXPECT_FALSE(a.Frame(c.state));
        EXPECT_TRUE(game.m_Calls.empty()) << c.state;
        EXPECT_FALSE(a.Frame(c.state));
        EXPECT_EQ(Joined(game.m_Calls), c.calls) << "mode " << c.mode << " state " << c.state;
        EXPECT_EQ(a.m_Countdown, c.countdownAfter) << c.state;
        // The described test leaves the campaigns once it has waited in the game.
        const bool left = c.mode == 3 && c.state == cAuto::GUISTATE_GAMEVIEW;
        EXPECT_EQ(a.m_Campaign, left ? 666 : 0);
        EXPECT_EQ(a.m_Mission, left ? 666 : 0);
    }
}

TEST_F(AutoTest, MoviesAreSkippedOnTheThirdCallAndHintsAtOnce)
{
    FakeGame game;
    cAuto& a = cAuto::Instance();
    a.SetGameLink(&game);
    a.m_Mode = 3;
    game.m_Playing = true;
    EXPECT_FALSE(a.Frame(cAuto::GUISTATE_GAMEVIEW));
    EXPECT_FALSE(a.Frame(cAuto::GUISTATE_GAMEVIEW));
    EXPECT_TRUE(game.m_Calls.empty());
    EXPECT_FALSE(a.Frame(cAuto::GUISTATE_GAMEVIEW));
    EXPECT_EQ(Joined(game.m_Calls), "ForwardToEnd");
    EXPECT_EQ(a.m_Countdown, 50);  // no countdown while the movie plays

    EXPECT_TRUE(a.Frame(cAuto::GUISTATE_HINT));
    EXPECT_EQ(a.m_MovieSkips, 0);
    EXPECT_EQ(a.m_Countdown, 50);
    game.m_Playing = false;
    EXPECT_FALSE(a.Frame(cAuto::GUISTATE_GAMEVIEW));
    EXPECT_EQ(a.m_Countdown, 49);
}

TEST(AutoWatchdog, DeadlineIsNineHundredSecondsAfterTheStart)
{
    struct Case { Orn::cTimeValue start, now; bool timedOut; };
    const Case kCases[] = {
        {{1000, 10}, {9999, 10}, false},
        {{1000, 10}, {10000, 10}, true},
        {{0, 1000}, {899999, 1000}, false},
        {{0, 1000}, {900000, 1000}, true},
        // Different frequencies: whole seconds.
        {{5, 1}, {905999, 1000}, true},
        {{5, 1}, {904999, 1000}, false},
        {{0, 0}, {1, 1000}, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(cAuto::IsTimedOut(c.start, c.now), c.timedOut)
            << c.start.m_Ticks << "/" << c.start.m_Frequency << " -> " << c.now.m_Ticks << "/"
            << c.now.m_Frequency;
}

// The injected clock: the start, then later readings; each reading is counted.
std::mutex g_ClockLock;
std::condition_variable g_ClockRead;
int g_Readings = 0;
int64_t g_LaterTicks = 0;

Orn::cTimeValue TestClock()
{
    std::lock_guard<std::mutex> lock(g_ClockLock);
    const int64_t ticks = g_Readings == 0 ? 0 : g_LaterTicks;
    ++g_Readings;
    g_ClockRead.notify_all();
    return Orn::cTimeValue{ticks, 1000};
}

std::string ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(AutoTest, WatchdogBeforeTheDeadlineIsJoinedWhenTheRunnerGoes)
{
    g_Readings = 0;
    g_LaterTicks = 899999;  // one millisecond short of the deadline
    cAuto::SetClock(TestClock);
    cAuto::Instance().InitializeTest("LoadWaitQuit:usa,1");
    {
        std::unique_lock<std::mutex> lock(g_ClockLock);
        g_ClockRead.wait(lock, [] { return g_Readings >= 2; });  // the watchdog has looked
    }
    cAuto::ResetInstance();  // joins without waiting out the watchdog's step
    EXPECT_EQ(access(cAuto::CrashLogPath().GetText(), F_OK), -1);
}

TEST_F(AutoTest, WatchdogQuitsWithTheApplication)
{
    g_Readings = 0;
    g_LaterTicks = 0;
    cAuto::SetClock(TestClock);
    std::atomic<bool> quit{true};
    cAuto& a = cAuto::Instance();
    a.SetQuitFlag(&quit);
    a.InitializeTest("LoadWaitQuit:usa,1");
    // The thread ends by itself after its first step.
    EXPECT_EQ(WaitForSingleObject(a.m_WatchdogThread, INFINITE), WAIT_OBJECT_0);
}

// Runs body in a child process and answers its exit code (-1 when it did not exit).
template <class Body>
int InChild(Body body)
{
    const pid_t child = fork();
    if (child == 0)
    {
        body();
        _exit(100);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(AutoTest, TimeOutWritesCrashLogAndEndsWithCodeThree)
{
    const std::string path = cAuto::CrashLogPath().GetText();
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.find("/state/"), std::string::npos) << path;
    const int code = InChild([] {
        g_Readings = 0;
        g_LaterTicks = 900000;
        cAuto::SetClock(TestClock);
        cAuto::Instance().InitializeTest("LoadWaitQuit:usa,1");
        for (;;)
            pause();
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(ReadAll(path.c_str()), "Timed out.\n");
}

TEST_F(AutoTest, FailedAssertionWritesItsTextAndEndsWithCodeTwo)
{
    const std::string path = cAuto::CrashLogPath().GetText();
    const int code = InChild([] {
        g_Readings = 0;
        g_LaterTicks = 0;
        cAuto::SetClock(TestClock);
        cAuto::Instance().InitializeTest("LoadWaitQuit:japan,2");
        Orn::cDebugSmartAssert::Report("x > 0 failed in Hull.cpp");
    });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(ReadAll(path.c_str()), "x > 0 failed in Hull.cpp\n");
}

} // namespace

namespace {

// A game whose script state holds a mission table given as text.
struct TableGame : FakeGame
{
    explicit TableGame(const char* table)
    {
        m_Lua.InitState(Orn::cLua::LUALIB_BASE);
        m_Lua.DoString(table);
    }
    Orn::cLua* GetScriptState() override { return &m_Lua; }
    Orn::cLua m_Lua;
};

TEST_F(AutoTest, MissionWalkVisitsOnlyTheSelectedMissionsAndModes)
{
    TableGame game("OPakScenes = { us = { [0] = 0, [2] = 1, [5] = 1 }, japan = { [3] = 0 },"
                   " multi = { [0] = { 0, 1, 0, 0, 0, 0, 1 }, [4] = 1 },"
                   " training = { [1] = 1.5 }, Modes = { [0] = 0, [1] = 0, [2] = 1 } }");
    cAuto& runner = cAuto::Instance();
    runner.SetGameLink(&game);
    runner.InitializeOPakScenes();
    struct Step { int campaign, mission, modeIndex; };
    std::vector<Step> visited;
    for (int guard = 0; guard < 20 && runner.m_Campaign <= cAuto::kLastCampaign; ++guard) {
        // The main menu skips, then the mission list or the mode selector skips again: a
        // campaign reached in the first pass has its map's modes looked at in the second.
        runner.SkipUnwantedLevels();
        runner.SkipUnwantedLevels();
        if (runner.m_Campaign > cAuto::kLastCampaign)
            break;
        visited.push_back({runner.m_Campaign, runner.m_Mission, runner.m_ModeIndex});
        // The menus move on after a visit: the next mode of a map, else the next mission.
        if (runner.m_Campaign == cAuto::kMultiCampaign && runner.m_ModeIndex < cAuto::kModeCount - 1)
            ++runner.m_ModeIndex;
        else {
            ++runner.m_Mission;
            runner.m_ModeIndex = 0;
        }
    }
    const std::vector<std::vector<int>> expected = {
        {0, 2, 0}, {0, 5, 0},           // us: missions 2 and 5
        {2, 0, 1}, {2, 0, 6},           // the map with its own modes: 1 and 6
        {2, 4, 2},                      // a plain map: the default mode 2
        {3, 1, 0},                      // training 1 (integer part 1)
    };
    ASSERT_EQ(visited.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(visited[i].campaign, expected[i][0]) << i;
        EXPECT_EQ(visited[i].mission, expected[i][1]) << i;
        EXPECT_EQ(visited[i].modeIndex, expected[i][2]) << i;
    }
    EXPECT_GT(runner.m_Campaign, cAuto::kLastCampaign);  // past "dlcusa" the walk ends
    runner.SetGameLink(nullptr);
}

TEST_F(AutoTest, WithoutATableTheWalkEndsAndATestStaysOnItsMission)
{
    FakeGame game;
    cAuto& runner = cAuto::Instance();
    runner.SetGameLink(&game);
    runner.InitializeOPakScenes();
    runner.SkipUnwantedLevels();
    EXPECT_GT(runner.m_Campaign, cAuto::kLastCampaign);

    // A described test leaves campaign and mission where the description put them.
    runner.m_Mode = cAuto::MODE_TEST;
    runner.m_Campaign = 3;
    runner.m_Mission = 0;
    runner.SkipUnwantedLevels();
    EXPECT_EQ(runner.m_Campaign, 3);
    EXPECT_EQ(runner.m_Mission, 0);
    runner.SetGameLink(nullptr);
}

} // namespace

namespace {

// The screens' side of the runner, recording what it is asked to do.
struct ScreenGame : FakeGame
{
    // Every mode of the first multiplayer map is wanted.
    ScreenGame()
    {
        m_Lua.InitState(Orn::cLua::LUALIB_BASE);
        m_Lua.DoString("OPakScenes = { multi = { [0] = 1 },"
                       " Modes = { [0] = 1, [1] = 1, [2] = 1, [3] = 1, [4] = 1, [5] = 1, [6] = 1 } }");
    }
    Orn::cLua* GetScriptState() override { return &m_Lua; }
    Orn::cLua m_Lua;
    bool ChooseItem(cAuto::eGUIState screen, int item, bool byValue) override
    {
        m_Calls.push_back("choose " + std::to_string(int(screen)) + ":" + std::to_string(item) +
                          (byValue ? " value" : " index"));
        return m_Confirm;
    }
    bool IsMainSubmenuShown() override { return m_Submenu; }
    void ReturnToTopMenu() override { m_Calls.push_back("top"); }
    void Back(cAuto::eGUIState screen) override { m_Calls.push_back("back " + std::to_string(int(screen))); }
    void AbortMovie() override { m_Calls.push_back("abort movie"); }
    int DialogCategory() override { return m_Category; }
    void ReportDialogResult(int result) override { m_Calls.push_back("dialog " + std::to_string(result)); }
    void ScreenAction(cAuto::eGUIState screen) override { m_Calls.push_back("step " + std::to_string(int(screen))); }
    bool IsAnyContentMounted() override { return m_Content; }
    bool LobbyImReady() override
    {
        m_Calls.push_back("ready?");
        return m_Ready;
    }
    void LobbyOpenSettings() override { m_Calls.push_back("open settings"); }
    void LobbyApplySettings(int mapSize, int scene) override
    {
        m_Calls.push_back("apply " + std::to_string(mapSize) + " scene " + std::to_string(scene));
    }
    bool m_Ready = false;
    bool m_Confirm = true;
    bool m_Submenu = false;
    int m_Category = -1;
    bool m_Content = false;
};

// Calls Frame until the runner acts once; the calls the action made.
std::string ActOn(cAuto& runner, ScreenGame& game, cAuto::eGUIState state)
{
    game.m_Calls.clear();
    runner.m_Countdown = 1;
    runner.Frame(state);
    return Joined(game.m_Calls);
}

TEST_F(AutoTest, MenuActionsChooseTheScreensItems)
{
    ScreenGame game;
    cAuto& runner = cAuto::Instance();
    runner.SetGameLink(&game);
    runner.m_Mode = cAuto::MODE_TEST;
    runner.m_Campaign = 3;
    runner.m_Mission = 0;

    struct Case {
        cAuto::eGUIState state;
        int campaign;
        bool submenu;
        int category;
        const char* calls;
    };
    const Case kCases[] = {
        {cAuto::GUISTATE_MAINMENU, 3, true, -1, "choose 1:4 value"},   // training's item
        {cAuto::GUISTATE_MAINMENU, 0, true, -1, "choose 1:1 value"},   // us
        {cAuto::GUISTATE_MAINMENU, 2, true, -1, "choose 1:5 value"},   // multi
        {cAuto::GUISTATE_MAINMENU, 3, false, -1, "choose 1:0 value"},  // the top menu's first
        {cAuto::GUISTATE_MAINMENU, 666, true, -1, "top, choose 1:4 value"},  // all done: leave
        {cAuto::GUISTATE_MAINMENU, 666, false, -1, "choose 1:4 value"},
        {cAuto::GUISTATE_DIALOGBOX, 3, false, 5, "dialog 0"},
        {cAuto::GUISTATE_DIALOGBOX, 3, false, 2, "dialog 1"},
        {cAuto::GUISTATE_BRIEFING, 3, false, -1, "step 4"},
        {cAuto::GUISTATE_MENUPAGE, 3, false, -1, "step 5"},
        {cAuto::GUISTATE_MENUPAGE, 2, false, -1, "back 5"},
        {cAuto::GUISTATE_DIFFICULTY, 3, false, -1, "step 6"},
        {cAuto::GUISTATE_DIFFICULTY_START, 3, false, -1, "step 7"},
        {cAuto::GUISTATE_MULTIMODESELECTOR, 3, false, -1, "back 8"},
        {cAuto::GUISTATE_FMV, 3, false, -1, "abort movie"},
        {cAuto::GUISTATE_MULTIINGAMEMENU, 3, false, -1, "choose 16:4 index"},
    };
    for (const Case& c : kCases) {
        runner.m_Campaign = c.campaign;
        game.m_Submenu = c.submenu;
        game.m_Category = c.category;
        EXPECT_EQ(ActOn(runner, game, c.state), c.calls) << "state " << int(c.state) << " campaign " << c.campaign;
    }
    // The order of battle is read for longer.
    runner.m_Campaign = 3;
    ActOn(runner, game, cAuto::GUISTATE_MENUPAGE);
    EXPECT_EQ(runner.m_Countdown, cAuto::kLongCountdown);
    runner.SetGameLink(nullptr);
}

TEST_F(AutoTest, MissionModeAndPauseChoicesMoveOnAsConfirmed)
{
    ScreenGame game;
    cAuto& runner = cAuto::Instance();
    runner.SetGameLink(&game);
    runner.m_Mode = cAuto::MODE_TEST;
    runner.m_Campaign = 0;
    runner.m_Mission = 4;

    game.m_Confirm = false;  // the highlight moves first
    EXPECT_EQ(ActOn(runner, game, cAuto::GUISTATE_MISSIONLIST), "choose 3:4 value");
    EXPECT_EQ(runner.m_Mission, 4);
    game.m_Confirm = true;
    ActOn(runner, game, cAuto::GUISTATE_MISSIONLIST);
    EXPECT_EQ(runner.m_Mission, 5);

    // The mode selector's items for the modes 0 to 6.
    runner.m_Campaign = cAuto::kMultiCampaign;
    runner.m_Mission = 0;
    const int kItems[] = {3, 0, 1, 2, 4, 4, 4};
    for (int mode = 0; mode < cAuto::kModeCount; ++mode) {
        runner.m_ModeIndex = mode;
        runner.m_SettingsDone = true;
        EXPECT_EQ(ActOn(runner, game, cAuto::GUISTATE_MULTIMODESELECTOR),
                  "choose 8:" + std::to_string(kItems[mode]) + " index") << mode;
        EXPECT_FALSE(runner.m_SettingsDone);
    }
    runner.m_Mission = cAuto::kLastMission + 1;
    EXPECT_EQ(ActOn(runner, game, cAuto::GUISTATE_MULTIMODESELECTOR), "back 8");

    // The pause menu: item 4 twice (two steps), then item 5.
    runner.m_PauseSteps = 0;
    EXPECT_EQ(ActOn(runner, game, cAuto::GUISTATE_PAUSE), "choose 15:4 index");
    EXPECT_EQ(ActOn(runner, game, cAuto::GUISTATE_PAUSE), "choose 15:4 index");
    EXPECT_EQ(ActOn(runner, game, cAuto::GUISTATE_PAUSE), "choose 15:5 index");
    EXPECT_EQ(runner.m_PauseSteps, 2);
    runner.m_PauseSteps = 0;
    game.m_Content = true;  // with a content package mounted: item 5 at once
    EXPECT_EQ(ActOn(runner, game, cAuto::GUISTATE_PAUSE), "choose 15:5 index");
    runner.SetGameLink(nullptr);
}

TEST_F(AutoTest, ClassTestLeavesFromTheTopMenu)
{
    ScreenGame game;
    cAuto& runner = cAuto::Instance();
    runner.SetGameLink(&game);
    runner.InitializeOPakClasses();
    game.m_Submenu = true;
    EXPECT_EQ(ActOn(runner, game, cAuto::GUISTATE_MAINMENU), "top, choose 1:4 value");
    EXPECT_EQ(ActOn(runner, game, cAuto::GUISTATE_PAUSE), "choose 15:5 index");
    runner.SetGameLink(nullptr);
}

} // namespace

namespace {

TEST_F(AutoTest, LobbyOpensAppliesAndWaitsUntilReady)
{
    ScreenGame game;
    cAuto& runner = cAuto::Instance();
    runner.SetGameLink(&game);
    runner.InitializeOPakScenes();
    runner.m_Campaign = cAuto::kMultiCampaign;
    runner.m_Mission = 7;
    struct Case {
        cAuto::eGUIState state;
        int modeIndex;
        bool ready;
        const char* calls;
        int modeAfter;
    };
    const Case kCases[] = {
        {cAuto::GUISTATE_MULTILOBBY, 1, false, "open settings", 1},
        {cAuto::GUISTATE_MULTILOBBY_SETTINGS, 1, false, "apply -1 scene 7", 1},
        {cAuto::GUISTATE_MULTILOBBY, 1, false, "ready?", 1},
        {cAuto::GUISTATE_MULTILOBBY, 1, true, "ready?", 2},
        {cAuto::GUISTATE_MULTILOBBY_SETTINGS, 6, false, "apply 2 scene 7", 6},  // the third map size
        {cAuto::GUISTATE_MULTILOBBY, 7, true, "", 7},                            // past the last mode
    };
    for (const Case& c : kCases) {
        runner.m_ModeIndex = c.modeIndex;
        game.m_Ready = c.ready;
        EXPECT_EQ(ActOn(runner, game, c.state), c.calls) << int(c.state) << " mode " << c.modeIndex;
        EXPECT_EQ(runner.m_ModeIndex, c.modeAfter) << int(c.state) << " mode " << c.modeIndex;
    }
    EXPECT_TRUE(runner.m_SettingsDone);
    runner.SetGameLink(nullptr);
}

} // namespace
