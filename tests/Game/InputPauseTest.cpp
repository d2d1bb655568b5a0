// The game's input queries and group sets, the mouse pointer, and pause.
#include "GameTestSupport.h"

#include "GIDialogBox.h"
#include "GInterface.h"
#include "GVSpace.h"
#include "cOptions.h"

#include "GUI/cGuiLayer.h"
#include "Sound/cMusicManager.h"
#include "Sound/cSoundSystem.h"

using GameTest::GameFixture;
using S = GGame::GameStateEnum;

namespace
{

// A screen with one layer, registered under its id.
class LayerScreen : public GInterface
{
public:
    explicit LayerScreen(int id) : m_Id(id) {}
    GInterfaceIDs getID() const override { return static_cast<GInterfaceIDs>(m_Id); }
    void getLayers(std::vector<Orn::cGuiLayer*>& layers) override { layers.push_back(&m_Layer); }

    Orn::cGuiLayer m_Layer;

private:
    int m_Id;
};

class InputPause : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        GInterface::ResetRegistry();
        GIDialogBox::Instance().m_Mode = GIDialogBox::MODE_NONE;
        GIDialogBox::Instance().m_PauseRequest = -1;
        GGame::pressRepeatDelayTimeouts.clear();
        GGame::sysUIShown = false;
        GGame::sysUIPaused = false;
        GGame::s_KeyModifiers = nullptr;
        m_RumbleOff = Options.rumbleOff;
    }
    void TearDown() override
    {
        delete gvSpace;
        gvSpace = nullptr;
        m_Screens.clear();
        GInterface::ResetRegistry();
        GIDialogBox::ResetInstance();
        GGame::s_KeyModifiers = nullptr;
        Options.rumbleOff = m_RumbleOff;
        GameFixture::TearDown();
    }
    LayerScreen& AddScreen(int id)
    {
        m_Screens.push_back(std::make_unique<LayerScreen>(id));
        m_Screens.back()->Init();
        return *m_Screens.back();
    }
    void Hold(int input, bool wasHeld)
    {
        Orn::cInputWrapper::cRow& row = m_Input.GetRow(input);
        row.m_On = true;
        row.m_Value = 1.0f;
        row.m_WasOn = wasHeld;
        row.m_PrevValue = wasHeld ? 1.0f : 0.0f;
    }
    int GroupLevel(int group) { return m_Input.GetGroupLevel(group); }

    Orn::cSoundSystem m_Sound;
    Orn::cMusicManager m_Music;
    Orn::cInputSystem m_InputSystem;
    std::vector<std::unique_ptr<LayerScreen>> m_Screens;
    bool m_RumbleOff = false;
};

} // namespace

TEST_F(InputPause, HeldFrontEndInputRepeatsAfterTheFirstDelayWithItsSound)
{
    // Held from clock 0 on: one press, nothing until past 0.4 s, then one every 0.1 s.
    struct Step { float clock; bool fresh; bool press; };
    const Step kSteps[] = {
        {0.0f, true, true},    {0.2f, false, false}, {0.4f, false, false}, {0.41f, false, true},
        {0.5f, false, false},  {0.52f, false, true}, {0.6f, false, false}, {0.63f, false, true},
    };
    int presses = 0;
    for (const Step& s : kSteps)
    {
        Hold(75, !s.fresh);
        m_Game->m_GameClock = s.clock;
        EXPECT_EQ(m_Game->GetInputPressFE(75), s.press) << "clock " << s.clock;
        presses += s.press ? 1 : 0;
    }
    EXPECT_EQ(m_Sound.GetFeedbackCount(), presses);
    EXPECT_EQ(m_Sound.GetLastFeedback(), "sound/gui/back.fsb");
}

TEST_F(InputPause, FrontEndSoundsFollowTheInputAndAReleasedInputNeverRepeats)
{
    struct Case { int input; const char* sound; };
    const Case kCases[] = {{74, "sound/gui/start.fsb"}, {85, "sound/gui/start.fsb"}, {70, "sound/gui/select.fsb"},
                           {88, "sound/gui/select.fsb"}, {75, "sound/gui/back.fsb"}, {3, nullptr}};
    for (const Case& c : kCases)
    {
        const int before = m_Sound.GetFeedbackCount();
        Hold(c.input, false);
        EXPECT_TRUE(m_Game->GetInputPressFE(c.input)) << c.input;
        EXPECT_EQ(m_Sound.GetFeedbackCount(), before + (c.sound != nullptr ? 1 : 0)) << c.input;
        if (c.sound != nullptr)
        {
            EXPECT_EQ(m_Sound.GetLastFeedback(), c.sound) << c.input;
        }
        m_Input.GetRow(c.input) = Orn::cInputWrapper::cRow();
        m_Game->m_GameClock += 5.0f;
        EXPECT_FALSE(m_Game->GetInputPressFE(c.input)) << c.input;
    }
}

TEST_F(InputPause, UnaskedPressIsArmedByTheTickOnlyForMenuInputs)
{
    // Pressed in a frame nobody asked: a menu input still waits its first delay, another
    // input repeats as soon as the clock passes its (missing, so 0) timeout.
    m_Game->m_GameClock = 1.0f;
    Hold(74, false);
    Hold(3, false);
    m_Game->InputPressFEHackTick();
    m_Game->m_GameClock = 1.2f;
    Hold(74, true);
    Hold(3, true);
    EXPECT_FALSE(m_Game->GetInputPressFE(74));
    EXPECT_TRUE(m_Game->GetInputPressFE(3));
    m_Game->m_GameClock = 1.45f;
    EXPECT_TRUE(m_Game->GetInputPressFE(74));
}

TEST_F(InputPause, WeakPressGoesToTheFirstAskerOfAFrameOnly)
{
    Orn::cInputWrapper::cRow& row = m_Input.GetRow(20);
    row.m_On = true;  // no value: a weak press still counts
    m_Game->m_GameClock = 2.0f;
    EXPECT_FALSE(m_Game->GetInputPress(20));
    EXPECT_TRUE(m_Game->GetInputPressWeak(20));
    EXPECT_TRUE(m_Game->GetInputPressWeakAvoidConflict(20));
    EXPECT_FALSE(m_Game->GetInputPressWeakAvoidConflict(20));
    m_Game->m_GameClock = 2.05f;
    EXPECT_TRUE(m_Game->GetInputPressWeakAvoidConflict(20));
    // A scene load restarts the clock and forgets the timers.
    m_Game->m_PressRepeatTimers.clear();
    m_Game->m_GameClock = 0.05f;
    EXPECT_TRUE(m_Game->GetInputPressWeakAvoidConflict(20));
}

TEST_F(InputPause, HoldPressAndReleaseFollowOnAndValue)
{
    struct Case { bool on; float value; bool wasOn; float prev; bool held; bool press; bool release; };
    const Case kCases[] = {
        {true, 1.0f, false, 0.0f, true, true, false},   {true, 1.0f, true, 1.0f, true, false, false},
        {false, 0.0f, true, 1.0f, false, false, true},  {true, 0.0f, true, 1.0f, false, false, true},
        {true, 0.5f, true, 0.0f, true, true, false},    {false, 1.0f, false, 0.0f, false, false, false},
    };
    for (const Case& c : kCases)
    {
        Orn::cInputWrapper::cRow& row = m_Input.GetRow(30);
        row.m_On = c.on;
        row.m_Value = c.value;
        row.m_WasOn = c.wasOn;
        row.m_PrevValue = c.prev;
        EXPECT_EQ(m_Game->GetInputOn(30), c.held);
        EXPECT_EQ(m_Game->GetInputPress(30), c.press);
        EXPECT_EQ(m_Game->GetInputRelease(30), c.release);
        EXPECT_FLOAT_EQ(m_Game->GetInputValue(30), c.value);
    }
    // One update after the release the input is neither released nor pressed.
    Hold(31, false);
    m_Input.cInputWrapper::Update(0.0f);
    m_Input.GetRow(31).m_On = false;
    EXPECT_TRUE(m_Game->GetInputRelease(31));
    m_Input.cInputWrapper::Update(0.0f);
    EXPECT_FALSE(m_Game->GetInputRelease(31));
}

TEST_F(InputPause, GroupSetsStackAndGroup29FollowsTheLowerSets)
{
    m_Game->SetActiveInputGroups(5, 6, 0);
    EXPECT_EQ(GroupLevel(5), 1);
    EXPECT_EQ(GroupLevel(29), 1);
    m_Game->SetActiveInputOverlays(6, 7, 0);
    EXPECT_EQ(GroupLevel(6), 3);
    EXPECT_EQ(GroupLevel(7), 3);
    EXPECT_EQ(GroupLevel(29), 3);
    m_Game->SetActiveInputMapLevels(8, 0);
    EXPECT_EQ(GroupLevel(29), 3);
    // Front ends never move group 29.
    m_Game->SetActiveInputFrontends(9, 0);
    EXPECT_EQ(GroupLevel(9), 4);
    EXPECT_EQ(GroupLevel(29), 3);
    m_Game->SetActiveInputFrontends(0);
    EXPECT_EQ(GroupLevel(9), 0);
    EXPECT_EQ(GroupLevel(29), 3);
    // Emptying the overlays hands a shared group back to the lower set.
    m_Game->SetActiveInputOverlays(0);
    EXPECT_EQ(GroupLevel(6), 1);
    EXPECT_EQ(GroupLevel(7), 0);
    EXPECT_EQ(GroupLevel(8), 2);
    EXPECT_EQ(GroupLevel(29), 2);
    m_Game->SetActiveInputMapLevels(0);
    EXPECT_EQ(GroupLevel(29), 1);
    // Groups above 25 are never reset by a set change.
    m_Input.SetGroupLevel(27, 1);
    m_Game->SetActiveInputGroups(0);
    EXPECT_EQ(GroupLevel(5), 0);
    EXPECT_EQ(GroupLevel(27), 1);
}

TEST_F(InputPause, PointerFollowsTheMapTheMovieAndTheMenus)
{
    struct Case { const char* what; bool view; int screen; bool movie; S state; bool enabled; int forced; };
    const Case kCases[] = {
        {"map in battle", true, GI_MAP, false, S::GS_BATTLE, true, 1},
        {"map under a movie", true, GI_MAP, true, S::GS_BATTLE, false, -1},
        {"pause screen", true, GI_PAUSE, false, S::GS_BATTLE, true, 0},
        {"plain battle", true, 0, false, S::GS_BATTLE, false, -1},
        {"title without a view", false, 0, false, S::GS_TITLE, true, 0},
        {"loading screen", false, GI_LOADING, false, S::GS_MAINMENU, false, 0},
    };
    for (const Case& c : kCases)
    {
        delete gvSpace;
        gvSpace = c.view ? new GVSpace() : nullptr;
        m_Screens.clear();
        GInterface::ResetRegistry();
        if (c.screen != 0)
            AddScreen(c.screen).shown = true;
        m_Gui.m_MouseForced = 0;
        SetState(c.state);
        m_Game->m_MoviePlaying = c.movie;
        m_Game->UpdateMouseVisibility();
        EXPECT_EQ(m_Gui.m_MouseEnabled, c.enabled) << c.what;
        EXPECT_EQ(m_Gui.m_MouseForced, c.forced) << c.what;
    }
}

TEST_F(InputPause, PauseStopsSoundsMusicRumbleAndTheStep)
{
    SetState(S::GS_BATTLE);
    m_Game->m_GameSeconds = 0.05f;
    m_Game->SetPaused(true, true, true);
    EXPECT_TRUE(m_Game->m_Paused);
    EXPECT_TRUE(m_Game->m_QuietPause);
    EXPECT_FLOAT_EQ(m_Game->m_GameSeconds, 0.0f);
    for (const char* category : {"3DEffect", "InGameGUI", "Warnings", "Sonar"})
    {
        EXPECT_TRUE(m_Sound.IsCategoryPaused(category)) << category;
    }
    EXPECT_TRUE(m_Music.IsMusicPaused());
    EXPECT_FALSE(m_InputSystem.IsRumbleEnabled());

    // Any other pause change clears the quiet mark.
    m_Game->SetPaused(true, false, true);
    EXPECT_FALSE(m_Game->m_QuietPause);

    m_Game->SetPaused(false, false, true);
    for (const char* category : {"3DEffect", "InGameGUI", "Warnings", "Sonar"})
    {
        EXPECT_FALSE(m_Sound.IsCategoryPaused(category)) << category;
    }
    EXPECT_FALSE(m_Music.IsMusicPaused());
    EXPECT_TRUE(m_InputSystem.IsRumbleEnabled());
}

TEST_F(InputPause, ResumingIntoTheSceneEndKeepsTheWorldQuietAndRumbleOffStays)
{
    Options.rumbleOff = true;
    struct Case { const char* what; S state; bool queued; bool keep; };
    const Case kCases[] = {
        {"state 16", S::GS_LEAVE_BATTLE, false, true},
        {"16 queued last", S::GS_BATTLE, true, true},
        {"battle", S::GS_BATTLE, false, false},
    };
    for (const Case& c : kCases)
    {
        SetState(c.state);
        m_Game->SetPaused(true, false, true);
        if (c.queued)
            m_Game->PushGameState(S::GS_LEAVE_BATTLE);
        m_Game->SetPaused(false, false, true);
        EXPECT_EQ(m_Sound.IsCategoryPaused("3DEffect"), c.keep) << c.what;
        EXPECT_EQ(m_Sound.IsCategoryPaused("Warnings"), c.keep) << c.what;
        EXPECT_EQ(m_Sound.IsCategoryPaused("Sonar"), c.keep) << c.what;
        EXPECT_FALSE(m_Sound.IsCategoryPaused("InGameGUI")) << c.what;
        EXPECT_EQ(m_Music.IsMusicPaused(), c.keep) << c.what;
        EXPECT_FALSE(m_InputSystem.IsRumbleEnabled()) << c.what;
    }
}

TEST_F(InputPause, NetworkBattlePausesOnlyForANetworkDialog)
{
    SetState(S::GS_BATTLE);
    gvSpace = new GVSpace();
    m_Game->m_MultiPlayer.SetNetworkMode(MMultiPlayer::NETWORK_SERVER);
    m_Game->SetPaused(true, false, true);
    EXPECT_FALSE(m_Game->m_Paused);
    m_Game->m_NetworkDialog = true;
    m_Game->SetPaused(true, false, true);
    EXPECT_TRUE(m_Game->m_Paused);
}

TEST_F(InputPause, PauseUnderADialogWaitsForTheDialogsToClose)
{
    SetState(S::GS_BATTLE);
    GIDialogBox& dialog = GIDialogBox::Instance();
    dialog.SetMode(GIDialogBox::MODE_YESNO);
    m_Game->SetPaused(true, false, true);
    m_Game->SetPaused(false, false, true);
    m_Game->SetPaused(true, false, true);
    EXPECT_FALSE(m_Game->m_Paused);
    dialog.SetMode(GIDialogBox::MODE_ACCEPT);
    EXPECT_FALSE(m_Game->m_Paused);
    dialog.SetMode(GIDialogBox::MODE_NONE);
    EXPECT_TRUE(m_Game->m_Paused);
    EXPECT_EQ(dialog.m_PauseRequest, -1);
}

TEST_F(InputPause, PauseKeyShowsThePauseScreenAndMovesTheOtherLayersAside)
{
    SetState(S::GS_BATTLE);
    LayerScreen& pause = AddScreen(GI_PAUSE);
    LayerScreen& hud = AddScreen(70);
    LayerScreen& console = AddScreen(GI_CONSOLE);
    m_Game->ToggleShowPause();
    EXPECT_TRUE(m_Game->m_Paused);
    EXPECT_TRUE(pause.shown);
    EXPECT_FLOAT_EQ(hud.m_Layer.GetOffsetX(), -1000.0f);
    EXPECT_FLOAT_EQ(pause.m_Layer.GetOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(console.m_Layer.GetOffsetX(), 0.0f);
    // The same request twice moves nothing further.
    m_Game->TogglePause(true);
    EXPECT_FLOAT_EQ(hud.m_Layer.GetOffsetX(), -1000.0f);

    m_Game->ToggleShowPause();
    EXPECT_FALSE(m_Game->m_Paused);
    EXPECT_FALSE(pause.shown);
    EXPECT_FLOAT_EQ(hud.m_Layer.GetOffsetX(), 0.0f);
    EXPECT_FALSE(hud.m_Layer.m_MovedAside);

    // Cmd and Shift with the key: nothing.
    GGame::s_KeyModifiers = [] { return uint32_t{0x300}; };
    m_Game->ToggleShowPause();
    EXPECT_FALSE(m_Game->m_Paused);
    GGame::s_KeyModifiers = [] { return uint32_t{0x100}; };
    m_Game->ToggleShowPause();
    EXPECT_TRUE(m_Game->m_Paused);
}

TEST_F(InputPause, SystemOverlayResumesOnlyWhatItPaused)
{
    SetState(S::GS_BATTLE);
    GGame::TvToggleSysUICallback(true);
    EXPECT_TRUE(m_Game->m_Paused);
    EXPECT_TRUE(GGame::sysUIPaused);
    GGame::TvToggleSysUICallback(false);
    EXPECT_FALSE(m_Game->m_Paused);
    EXPECT_FALSE(GGame::sysUIShown);

    m_Game->SetPaused(true, false, true);
    GGame::TvToggleSysUICallback(true);
    GGame::TvToggleSysUICallback(false);
    EXPECT_TRUE(m_Game->m_Paused);
}

TEST_F(InputPause, SwitchingAwayAndBackRestoresTheRunningGame)
{
    SetState(S::GS_BATTLE);
    m_Game->ToggleShowCmdTabPause();
    EXPECT_TRUE(m_Game->m_Paused);
    EXPECT_TRUE(m_Music.IsMusicPaused());
    m_Game->ToggleShowCmdTabPause();
    EXPECT_FALSE(m_Game->m_Paused);
    EXPECT_FALSE(m_Music.IsMusicPaused());
}
