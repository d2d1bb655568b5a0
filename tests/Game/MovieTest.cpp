// Full-screen movies requested during a battle.
#include "GameTestSupport.h"

using GameTest::GameFixture;
using S = GGame::GameStateEnum;

TEST_F(GameFixture, OnlyTheLastMovieRequestPlaysAndNotWhileStatesWait)
{
    SetState(S::GS_BATTLE);
    m_Game->RequestGameFMV("movies/first", false);
    m_Game->RequestGameFMV("movies/second", false);
    m_Game->PushGameState(S::GS_BATTLE_PAUSED);
    m_Game->HandleFMVStart();
    EXPECT_FALSE(m_Game->m_MoviePlaying);
    m_Game->m_StateQueue.clear();
    m_Game->HandleFMVStart();
    EXPECT_TRUE(m_Game->m_MoviePlaying);
    EXPECT_STREQ(m_Game->m_PlayingMoviePath.GetText(), "movies/second");
    EXPECT_TRUE(m_Game->m_Paused);
    EXPECT_EQ(m_Input.GetGroupLevel(GGame::kInputGroupMovie), 5);
    EXPECT_EQ(m_Game->m_PendingMovie, nullptr);

    GGame::GameCallbackForBink();
    EXPECT_FALSE(m_Game->m_MoviePlaying);
    EXPECT_FALSE(m_Game->m_Paused);
    EXPECT_EQ(m_Input.GetGroupLevel(GGame::kInputGroupMovie), 0);
}

TEST_F(GameFixture, AMovieThatEndsTheSceneHoldsItsStateUntilTheMovieEnds)
{
    SetState(S::GS_BATTLE);
    m_Game->RequestGameFMV("movies/outro", true);
    m_Game->HandleFMVStart();
    ASSERT_EQ(m_Game->GetStateQueue(), (std::deque<S>{S::GS_END_SCENE_AFTER_VIDEO}));
    for (int frame = 0; frame < 3; ++frame)
        m_Game->OnMove(0.05f);
    EXPECT_EQ(m_Game->GetGameState(), S::GS_BATTLE);
    EXPECT_EQ(m_Game->GetStateQueue().size(), 1u);
    GGame::GameCallbackForBink();
    m_Game->OnMove(0.05f);
    EXPECT_TRUE(m_Game->m_SceneScored) << "state 15 ends the scene";
}

TEST_F(GameFixture, MovieEndOnTheTitleIsLeftToTheTitle)
{
    SetState(S::GS_TITLE);
    m_Game->m_MoviePlaying = true;
    GGame::GameCallbackForBink();
    EXPECT_TRUE(m_Game->m_MoviePlaying);
}
