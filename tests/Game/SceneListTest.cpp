// The scene list: adding, selecting, short names, and the scene commands that drive it.
#include "GameTestSupport.h"

#include "GVSpace.h"

#include <string>
#include <vector>

using GameTest::GameFixture;
using S = GGame::GameStateEnum;

TEST_F(GameFixture, ShortSceneNames)
{
    struct Case { const char* path; const char* name; const char* withMode; };
    const Case kCases[] = {
        {"dir\\sub\\ab_cd_ef.scn", "ab_cd", "ab_cdSOLO"},
        {"dir/duel.scn", "duel", "duelSOLO"},
        {"one_two.scn", "one_two", "one_twoSOLO"},
        {"a_b_c_d.SCN", "a_b", "a_bSOLO"},
        {"Mixed.ScN", "Mixed", "MixedSOLO"},
        {"x.scnx", "x.scnx", "x.scnxSOLO"},
        {"", "", "SOLO"},
    };
    for (const Case& c : kCases)
    {
        EXPECT_STREQ(m_Game->ShortSceneName(c.path, false).GetText(), c.name) << c.path;
        EXPECT_STREQ(m_Game->ShortSceneName(c.path, true).GetText(), c.withMode) << c.path;
    }
    // The mode is the stored one once forced.
    m_Game->SetMultiState(6, true);
    EXPECT_STREQ(m_Game->ShortSceneName("a/siege_map.scn", true).GetText(), "siege_mapSiE");
    m_Game->SetMultiState(6, false);
    EXPECT_STREQ(m_Game->ShortSceneName("a/siege_map.scn", true).GetText(), "siege_mapSOLO");
}

TEST_F(GameFixture, UniqueAddTakesAPathOnce)
{
    EXPECT_TRUE(m_Game->AddScene("universe/scenes/a.scn", true, -1, nullptr));
    EXPECT_FALSE(m_Game->AddScene("universe/scenes/a.scn", true, -1, nullptr));
    // The comparison is exact: another case is another path.
    EXPECT_TRUE(m_Game->AddScene("universe/scenes/A.scn", true, -1, nullptr));
    EXPECT_TRUE(m_Game->AddScene("universe/scenes/a.scn", false, -1, nullptr));
    ASSERT_EQ(m_Game->GetSceneCount(), 3);
    // Without a file system nothing is found.
    EXPECT_FALSE(m_Game->GetSceneDef(0)->mFileExists);
    EXPECT_TRUE(m_Game->GetSceneDef(2)->mFileExists);
}

TEST_F(GameFixture, SelectClampsTheIndex)
{
    struct Case { int count; int index; int stored; int selected; };
    const Case kCases[] = {
        {3, 1, 1, 1}, {3, -1, 0, 0}, {3, 4, 0, 0},
        // An index equal to the count keeps that index and selects the last scene.
        {3, 3, 3, 2}, {0, 2, 0, -1},
    };
    for (const Case& c : kCases)
    {
        m_Game->m_Scenes.clear();
        for (int i = 0; i < c.count; ++i)
            m_Game->AddScene(("s" + std::to_string(i) + ".scn").c_str(), false, -1, nullptr);
        m_Game->m_SubSceneName = "night";
        m_Game->SelectScene(c.index);
        EXPECT_EQ(m_Game->m_CurrentScene, c.stored) << c.count << " scenes, index " << c.index;
        EXPECT_EQ(m_Game->GetCurrentSceneDef(), m_Game->GetSceneDef(c.selected)) << c.count << " scenes, index " << c.index;
        EXPECT_TRUE(m_Game->m_SubSceneName.empty());
    }
}

TEST_F(GameFixture, NewDefinitionsStartWithTheirDefaults)
{
    m_Game->AddScene("universe/scenes/none.scn", false, -1, nullptr);
    const SceneDef& def = *m_Game->GetSceneDef(0);
    EXPECT_TRUE(def.mGroundCollision);
    EXPECT_EQ(def.mDummyAIEnabled, 3);
    EXPECT_EQ(def.mMaxPlayerNum, 0);
    EXPECT_EQ(def.mUniqueId, -1);
    EXPECT_STREQ(def.mSkyBox.GetText(), "sky_001");
    EXPECT_FLOAT_EQ(def.mSkyBoxLuminance, 1.0f);
    EXPECT_STREQ(def.mTitle.GetText(), "");
}

TEST_F(GameFixture, LoadingWithoutASelectedSceneDoesNothing)
{
    SetState(S::GS_MAINMENU);
    m_Game->PushGameState(S::GS_SCENE_LOAD);
    m_Game->OnMove(0.05f);
    EXPECT_EQ(m_Game->GetGameState(), S::GS_SCENE_LOAD);
    EXPECT_EQ(gvSpace, nullptr);
    EXPECT_FALSE(m_Game->m_Paused);
    m_Game->PushGameState(S::GS_NEXT_SCENE);
    m_Game->OnMove(0.05f);
    EXPECT_EQ(m_Game->GetCurrentSceneDef(), nullptr);
}

TEST_F(GameFixture, SceneCommandsRunOneAFrameWhileNoStateIsQueued)
{
    struct Case { S state; std::vector<std::string> commands; std::vector<int> pushedAt; std::vector<int> states; };
    const Case kCases[] = {
        // "frames 3" counts 3, 2, 1, 0 on four frames; "term" runs on the fifth.
        {S::GS_BATTLE, {"frames", "3", "term"}, {5}, {16}},
        // Outside the counting states "frames" and its count are dropped one a frame.
        {S::GS_TITLE, {"frames", "3", "term"}, {3}, {16}},
        {S::GS_SCENE_START, {"frames", "2", "quit"}, {3}, {19}},
        {S::GS_MAINMENU, {"frames", "x", "pause"}, {2}, {18}},
        {S::GS_BATTLE, {"unknown", "quit"}, {2}, {19}},
    };
    for (const Case& c : kCases)
    {
        SetState(c.state);
        m_Game->m_SceneCommands.assign(c.commands.begin(), c.commands.end());
        std::vector<int> pushedAt;
        std::vector<int> states;
        for (int frame = 1; frame <= 8; ++frame)
        {
            m_Game->ProcessSceneComandQueue();
            if (!m_Game->GetStateQueue().empty())
            {
                pushedAt.push_back(frame);
                states.push_back(m_Game->GetStateQueue().front());
                m_Game->m_StateQueue.clear();
            }
        }
        EXPECT_EQ(pushedAt, c.pushedAt) << c.state << " " << c.commands[0];
        EXPECT_EQ(states, c.states) << c.state << " " << c.commands[0];
    }
}

TEST_F(GameFixture, SceneCommandsWaitForTheStateQueue)
{
    SetState(S::GS_BATTLE);
    m_Game->m_SceneCommands = {"quit"};
    m_Game->PushGameState(S::GS_MAINMENU_HIDE);
    m_Game->ProcessSceneComandQueue();
    EXPECT_EQ(m_Game->m_SceneCommands.size(), 1u);
}

TEST_F(GameFixture, SceneCommandNamesASceneToLoad)
{
    struct Case { const char* command; bool loads; const char* path; };
    const Case kCases[] = {
        {"sample02.scn", true, "universe/scenes/sample02.scn"},
        {"Maps/SCENES/b.scn", true, "Maps/SCENES/b.scn"},
        {"sample02.SCN", false, ""},
        {".scn", false, ""},
    };
    for (const Case& c : kCases)
    {
        m_Game->m_Scenes.clear();
        m_Game->AddScene("first.scn", false, -1, nullptr);
        SetState(S::GS_MAINMENU);
        m_Game->m_SceneCommands = {c.command};
        m_Game->ProcessSceneComandQueue();
        EXPECT_EQ(m_Game->GetSceneCount(), c.loads ? 2 : 1) << c.command;
        EXPECT_EQ(!m_Game->GetStateQueue().empty(), c.loads) << c.command;
        if (!c.loads)
            continue;
        EXPECT_EQ(m_Game->GetStateQueue().front(), S::GS_SCENE_LOAD);
        EXPECT_EQ(m_Game->m_CurrentScene, 1);
        EXPECT_STREQ(m_Game->GetCurrentSceneDef()->mPath.GetText(), c.path);
    }
}
