// The main menu's confirmation of a mission: the menu hides, then the chosen scene loads.
#include "GameTestSupport.h"

#include "GameHelpers.h"

using GameTest::GameFixture;

namespace {

TEST_F(GameFixture, StartSceneCallbackQueuesHideThenLoad)
{
    StartSceneCallback();
    const auto& queue = m_Game->GetStateQueue();
    ASSERT_GE(queue.size(), 2u);
    EXPECT_EQ(queue[queue.size() - 2], GGame::GS_MAINMENU_HIDE);
    EXPECT_EQ(queue.back(), GGame::GS_SCENE_LOAD);
}

} // namespace
