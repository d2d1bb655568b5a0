// The window's close request: at once from the logos, title and menu request, otherwise only
// after the player confirms in the dialog box, whose "no" starts selected.
#include "GameTestSupport.h"

#include "GIDialogBox.h"

#include <string>

using GameTest::GameFixture;
using GameTest::SizedWindow;
using S = GGame::GameStateEnum;

namespace
{

class QuitRequest : public GameFixture
{
protected:
    void TearDown() override
    {
        GIDialogBox::ResetInstance();
        g_QuitImmediately = false;
        GameFixture::TearDown();
    }
    SizedWindow m_Window{4.0f / 3.0f, false};
};

TEST_F(QuitRequest, ClosingQuitsAtOnceOnlyOutsideMenusAndBattles)
{
    struct Case { S state; bool quits; };
    const Case cases[] = {
        {S::GS_LOGOS, true}, {S::GS_TITLE, true}, {S::GS_MAINMENU_REQUEST, true},
        {S::GS_MAINMENU, false}, {S::GS_SCENE_START, false}, {S::GS_BATTLE, false},
    };
    for (const Case& c : cases)
    {
        GIDialogBox::ResetInstance();
        g_QuitImmediately = false;
        SetState(c.state);
        m_Window.m_CloseRequested = true;
        m_Game->HandleWin32QuitRequest();
        EXPECT_FALSE(m_Window.m_CloseRequested) << "taken in state " << int(c.state);
        EXPECT_EQ(g_QuitImmediately.load(), c.quits) << int(c.state);
        const GIDialogBox& box = GIDialogBox::Instance();
        EXPECT_EQ(box.m_Mode, c.quits ? GIDialogBox::MODE_NONE : GIDialogBox::MODE_YESNO) << int(c.state);
        if (!c.quits)
        {
            EXPECT_EQ(box.m_Category, 6);
            EXPECT_EQ(std::string(box.m_Key), "FE_pc.main_quit_confirm");
            EXPECT_EQ(box.m_Selection, 0) << "no is preselected";
            EXPECT_TRUE(box.m_Flag);
        }
    }
}

TEST_F(QuitRequest, OnlyAConfirmedQuestionQuits)
{
    SetState(S::GS_BATTLE);
    m_Game->HandleWin32QuitRequest();
    EXPECT_EQ(GIDialogBox::Instance().m_Mode, GIDialogBox::MODE_NONE) << "no request, no question";

    m_Window.m_CloseRequested = true;
    m_Game->HandleWin32QuitRequest();
    m_Window.m_CloseRequested = true; // asked again while the question is up
    GIDialogBox::Instance().Answer(0);
    EXPECT_FALSE(g_QuitImmediately.load());
    EXPECT_FALSE(m_Window.m_CloseRequested) << "the answer clears a request made meanwhile";
    EXPECT_EQ(GIDialogBox::Instance().m_Mode, GIDialogBox::MODE_NONE);

    m_Window.m_CloseRequested = true;
    m_Game->HandleWin32QuitRequest();
    GIDialogBox::Instance().Answer(1);
    EXPECT_TRUE(g_QuitImmediately.load());
}

} // namespace
