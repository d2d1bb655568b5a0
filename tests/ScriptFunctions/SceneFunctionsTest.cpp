// Input, pause, the end of a scene and roles in the multiplayer states, as scripts see them.
#include "BattleScriptFixture.h"
#include "FakeWorld.h"
#include "ScriptTestSupport.h"
#include "TestUnits.h"

#include "GGame.h"
#include "GIDialogBox.h"
#include "MMultiPlayer.h"
#include "TvLuaLibFuncs.h"

#include "3D/cCamera.h"
#include "Input/cInputSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

using scripttest::OrderedUnit;

class SceneFunctionsTest : public scripttest::BattleScriptFixture
{
protected:
    void SetUp() override { StartBattle(); }
    void TearDown() override
    {
        Orn::cInputWrapper::InstancePtr()->SetGroupLevel(GGame::kInputGroupSceneStart, 0);
        game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_NONE);
        BattleScriptFixture::TearDown();
    }
    int InputLevel() const { return Orn::cInputWrapper::InstancePtr()->GetGroupLevel(GGame::kInputGroupSceneStart); }
};

TEST_F(SceneFunctionsTest, EnableInputTakesTheControlsByTheSceneStartGroup)
{
    struct Case { const char* call; int level; };
    const Case kCases[] = {
        {"EnableInput(false)", 5}, {"EnableInput(true)", 0}, {"EnableInput()", 5}, {"EnableInput(0)", 0},
    };
    for (const Case& c : kCases)
    {
        ASSERT_EQ(Run(c.call), "") << c.call;
        EXPECT_EQ(InputLevel(), c.level) << c.call;
    }
}

TEST_F(SceneFunctionsTest, PauseFollowsItsFlag)
{
    ASSERT_EQ(Run("Pause(true) Pause(true)"), "");
    EXPECT_TRUE(game->m_Paused);
    ASSERT_EQ(Run("Pause()"), "");
    EXPECT_FALSE(game->m_Paused);
}

TEST_F(SceneFunctionsTest, OnlyAServerEndsTheScoringAndOnlyOnceAScene)
{
    MMultiPlayer& session = game->m_MultiPlayer;
    ASSERT_EQ(Run("EndSCore()"), "");
    EXPECT_FALSE(session.m_SessionEndStarted) << "single player";
    session.SetNetworkMode(MMultiPlayer::NM_CLIENT);
    ASSERT_EQ(Run("EndSCore()"), "");
    EXPECT_FALSE(session.m_SessionEndStarted) << "a client";
    session.SetNetworkMode(MMultiPlayer::NM_SERVER);
    ASSERT_EQ(Run("EndSCore()"), "");
    EXPECT_TRUE(session.m_SessionEndStarted);
    // The next scene's load lets the next scene end its scoring again.
    session.SceneLoadStarted();
    EXPECT_FALSE(session.m_SessionEndStarted);
    ASSERT_EQ(Run("EndSCore()"), "");
    EXPECT_TRUE(session.m_SessionEndStarted);
}

TEST_F(SceneFunctionsTest, TheTrainingGroundsEndLeavesTheScene)
{
    ASSERT_EQ(Run("TraingingGroundEndScene()"), "");
    ASSERT_FALSE(game->GetStateQueue().empty());
    EXPECT_EQ(game->GetStateQueue().back(), GGame::GS_LEAVE_BATTLE);
}

TEST_F(SceneFunctionsTest, EndSceneEndsACompletedMissionAndOtherwiseAsksToRestart)
{
    game->SetMyPlayerSlotIndex(0);
    struct Case { const char* setup; int mode; bool ends; };
    const Case kCases[] = {
        {"Scoring_SetMissionCompleted(true)", MMultiPlayer::NM_NONE, true},
        {"Scoring_SetMissionCompleted(false)", MMultiPlayer::NM_NONE, false},
        {"Scoring_SetMissionCompleted(false)", MMultiPlayer::NM_CLIENT, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.setup) + " mode " + std::to_string(c.mode));
        game->m_StateQueue.clear();
        GIDialogBox::InstancePtr()->SetMode(GIDialogBox::MODE_NONE);
        ASSERT_EQ(Run(c.setup), "");
        game->m_MultiPlayer.SetNetworkMode(static_cast<MMultiPlayer::eNetworkMode>(c.mode));
        ASSERT_EQ(Run("EndScene(1, 2)"), "");
        const bool left = !game->GetStateQueue().empty() && game->GetStateQueue().back() == GGame::GS_LEAVE_BATTLE;
        EXPECT_EQ(left, c.ends);
        EXPECT_EQ(GIDialogBox::InstancePtr()->m_Mode == GIDialogBox::MODE_YESNO, !c.ends);
        game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_NONE);
    }
    GIDialogBox::InstancePtr()->SetMode(GIDialogBox::MODE_NONE);
}

TEST_F(SceneFunctionsTest, TheRestartAnswerEndsTheSceneAndReloadsItOnlyOnYes)
{
    static int deleted = 0;
    SetRestartCheckpointDeleter([] { ++deleted; });
    struct Case { int answer; bool reloads; int deletes; };
    const Case kCases[] = {{0, false, 0}, {1, true, 0}, {3, true, 1}, {2, false, 0}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.answer);
        game->m_StateQueue.clear();
        deleted = 0;
        RestartRequestCallback(c.answer);
        EXPECT_EQ(deleted, c.deletes);
        const auto& queue = game->GetStateQueue();
        ASSERT_FALSE(queue.empty());
        EXPECT_NE(std::find(queue.begin(), queue.end(), GGame::GS_LEAVE_BATTLE), queue.end());
        EXPECT_EQ(queue.back() == GGame::GS_SCENE_RELOAD, c.reloads);
    }
    SetRestartCheckpointDeleter(nullptr);
}

TEST_F(SceneFunctionsTest, InTheFirstFourMultiplayerStatesRolesTravelInTheirWireWidths)
{
    OrderedUnit* unit = MakeUnit(ET_DESTROYER, 0, "Unit");
    game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NM_SERVER);
    game->SetMultiState(0, true);
    const SGameEntity::_Players before = unit->mRoleAvailable[8];
    ASSERT_NE(before, SGameEntity::PLAYER_NONE);
    ASSERT_EQ(Run("SetRoleAvailable(" + Key(unit) + ", 1023, 8)"), "");
    EXPECT_EQ(unit->mRoleAvailable[8], before) << "applied at the next step";
    game->m_MultiPlayer.NetworkProcBeforeInit(0.05f);
    for (int role = 0; role < SGameEntity::kRoleCount; ++role)
        EXPECT_EQ(unit->mRoleAvailable[role], SGameEntity::PLAYER_NONE) << "nine bits of 1023: role " << role;
}

TEST_F(SceneFunctionsTest, TheCameraPoseGivesPositionAndTurn)
{
    auto* camera = new Orn::cCamera(Orn::tString<char>("Operator"));
    game->m_GameCamera = camera;
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, Orn::cVector3{1.0f, 2.0f, 3.0f});
    camera->SetWorldMatrix(m);
    const std::string pose = "(function() local p = GetCameraPosRot() return p.pos.x .. ' ' .. p.pos.y .. ' ' .. p.pos.z"
                             " .. ' ' .. p.rot.x .. ' ' .. p.rot.y .. ' ' .. p.rot.z end)()";
    struct Case { Orn::cVector3 x; Orn::cVector3 z; float heading; };
    // Level and facing along z, then a quarter turn about the vertical axis.
    const Case kCases[] = {
        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f},
        {{0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}, 1.5707964f},
    };
    for (const Case& c : kCases)
    {
        m.SetRow(0, c.x);
        m.SetRow(2, c.z);
        camera->SetWorldMatrix(m);
        float v[6] = {};
        ASSERT_EQ(std::sscanf(Eval(pose).c_str(), "%f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 6);
        EXPECT_EQ(v[0], 1.0f);
        EXPECT_EQ(v[1], 2.0f);
        EXPECT_EQ(v[2], 3.0f);
        EXPECT_NEAR(v[3], 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(v[4]), c.heading, 1e-5f);
        EXPECT_NEAR(v[5], 0.0f, 1e-5f);
    }
    game->m_GameCamera = nullptr;
    camera->Kill();
}

} // namespace
