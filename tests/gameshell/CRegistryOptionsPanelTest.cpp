// The registry check-box tabs of the start-up dialog: where boxes go, what they load and
// save, and the debug, testing and extras tabs' own values.
#include "gameshell/CRegistryOptionsPanel.h"

#include "classlib/Time/CTimeUtilities.h"
#include "gameshell/CAboutPanel.h"
#include "gameshell/CAdvancedOptionsPanel.h"
#include "gameshell/CDebugOptionsPanel.h"
#include "gameshell/CExtrasOptionsPanel.h"
#include "gameshell/CGameOptionsDialog.h"
#include "gameshell/CMacGame.h"
#include "gameshell/CSupportOptionsPanel.h"
#include "gameshell/CTestingOptionsPanel.h"
#include "gameshell/CVideoOptionsPanel.h"
#include "winapi/Files/RegistryAPI.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kPanelsSetup = "Software\\Panel Company\\Panel Game\\Setup";
constexpr const char* kPanelsD3D = "Software\\Glasswork\\Direct3D\\Config";

class PanelsGame : public CMacGame {
 public:
  const char* GetPropertyString(uint32_t code) const override
  {
    return code == PropertyCode("regk") ? kPanelsSetup : CMacGame::GetPropertyString(code);
  }
  int32_t GetPropertyNumber(uint32_t code) const override
  {
    if (code == PropertyCode("test"))
      return testPanel ? 1 : 0;
    return CMacGame::GetPropertyNumber(code);
  }
  int32_t DoDialogTest() override
  {
    ++dialogTests;
    return 0;
  }
  bool testPanel = false;
  int dialogTests = 0;
};


TEST(CRegistryOptionsPanel, BoxesFillColumnsRowByRow)
{
  struct Case {
    int32_t header;
    bool hideSeparators, singleColumn;
    bool lefts[3];
    int32_t lefts_px[3], tops[3];
    bool vertical, horizontal;
  };
  // Column width (600 - 40) / 2 = 280: the right column starts at 340.
  const Case cases[] = {
      {0, false, false, {true, false, true}, {20, 340, 20}, {20, 20, 48}, true, false},
      {0, true, false, {true, false, false}, {20, 340, 340}, {20, 20, 48}, false, false},
      {108, false, false, {true, true, true}, {20, 20, 20}, {148, 176, 204}, false, true},
      {50, false, true, {false, false, true}, {20, 20, 20}, {90, 118, 146}, false, true},
      {50, true, true, {false, true, true}, {20, 20, 20}, {90, 118, 146}, false, false},
  };
  for (const Case& c : cases)
  {
    CRegistryOptionsPanel panel(CString("Boxes"), c.header, c.hideSeparators, c.singleColumn);
    for (int i = 0; i < 3; ++i)
    {
      CRegistryCheckBox* box = panel.AddCheckBox(CString("Box"), kPanelsSetup, "Flag", false, c.lefts[i], false);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->mLeft, c.lefts_px[i]) << "header " << c.header << " box " << i;
      EXPECT_EQ(box->mTop, c.tops[i]) << "header " << c.header << " box " << i;
    }
    EXPECT_EQ(panel.IsVerticalSeparatorVisible(), c.vertical) << "header " << c.header;
    EXPECT_EQ(panel.IsHorizontalSeparatorVisible(), c.horizontal) << "header " << c.header;
  }
}

TEST(CRegistryOptionsPanel, LongTitlesAreCutToTheColumn)
{
  CRegistryOptionsPanel two(CString("Two"), 0, false, false);
  CRegistryOptionsPanel one(CString("One"), 0, false, true);
  const CString longTitle(std::string(200, 'w').c_str());
  EXPECT_EQ(two.AddCheckBox(longTitle, kPanelsSetup, "A", false, true, false)->mWidth, 280);
  EXPECT_EQ(one.AddCheckBox(longTitle, kPanelsSetup, "A", false, true, false)->mWidth, 560);
  CRegistryCheckBox* shortBox = two.AddCheckBox(CString("Hi"), kPanelsSetup, "B", false, true, false);
  EXPECT_EQ(shortBox->mWidth, shortBox->GetBestWidth());
  EXPECT_LT(shortBox->mWidth, 280);
}

TEST(CRegistryOptionsPanel, BoxesLoadDefaultsSaveFlagsAndAskForRelaunchOnlyWhenMoved)
{
  ForgetRegistryValue(kPanelsSetup, "PanelOn");
  ForgetRegistryValue(kPanelsSetup, "PanelRelaunch");
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kPanelsSetup, "PanelStored", 7);
  CRegistryOptionsPanel panel(CString("Flags"), 0, false, false);
  CRegistryCheckBox* on = panel.AddCheckBox(CString("On"), kPanelsSetup, "PanelOn", true, true, false);
  CRegistryCheckBox* stored = panel.AddCheckBox(CString("Stored"), kPanelsSetup, "PanelStored", false, true, false);
  CRegistryCheckBox* relaunch = panel.AddCheckBox(CString("Relaunch"), kPanelsSetup, "PanelRelaunch", false, false, true);
  panel.LoadSettings();
  EXPECT_TRUE(on->GetValue());
  EXPECT_TRUE(stored->GetValue());  // any non-zero is on
  EXPECT_FALSE(relaunch->GetValue());

  EXPECT_FALSE(panel.SaveSettings());  // nothing moved
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kPanelsSetup, "PanelOn"), 1u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kPanelsSetup, "PanelStored"), 1u);

  panel.HitCheckBox(2, 1);
  panel.HitCheckBox(0, 0);
  EXPECT_TRUE(panel.SaveSettings());
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kPanelsSetup, "PanelOn"), 0u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kPanelsSetup, "PanelRelaunch"), 1u);

  EXPECT_EQ(panel.GetCheckBoxForValueName(CString("PanelStored")), stored);
  EXPECT_EQ(panel.GetCheckBoxForValueName(CString("panelstored")), nullptr);
}

TEST(CDebugOptionsPanel, OffersTheElevenSwitchesAndAppliesAssertAlertsAtOnce)
{
  PanelsGame game;
  CDebugOptionsPanel panel;
  ASSERT_EQ(panel.GetCheckBoxCount(), 11u);
  EXPECT_EQ(panel.GetCheckBox(0)->GetValueName(), CString("FullScreen"));
  EXPECT_EQ(panel.GetCheckBox(0)->GetKeyPath(), kPanelsSetup);
  EXPECT_EQ(panel.GetCheckBox(2)->GetValueName(), CString("BlankAllScreens"));
  EXPECT_EQ(panel.GetCheckBox(2)->GetKeyPath(), "Software\\Glasswork\\DirectDraw\\Config");
  EXPECT_EQ(panel.GetCheckBox(10)->GetValueName(), CString("PauseMoviesOnSuspend"));
  EXPECT_EQ(panel.GetCheckBox(10)->mTop, 20 + 10 * 28);
  EXPECT_EQ(panel.GetCheckBoxForValueName(CString("fullscreen")), nullptr);

  ForgetRegistryValue(kPanelsSetup, "ShowAssertAlerts");
  panel.LoadSettings();
  CRegistryCheckBox* alerts = panel.GetCheckBoxForValueName(CString("ShowAssertAlerts"));
  ASSERT_NE(alerts, nullptr);
  EXPECT_TRUE(alerts->GetValue());  // every switch starts on
  const bool before = QAssert::ShowAssertAlerts();
  alerts->SetValue(false);
  EXPECT_FALSE(panel.SaveSettings());
  EXPECT_FALSE(QAssert::ShowAssertAlerts());
  alerts->SetValue(true);
  panel.SaveSettings();
  EXPECT_TRUE(QAssert::ShowAssertAlerts());
  QAssert::SetShowAssertAlerts(before);
}

TEST(CTestingOptionsPanel, StatisticsControlsFollowTheBoxAndCornerIsItemMinusOne)
{
  PanelsGame game;
  for (const char* name : {"ShowPerformanceStats", "PerformanceStatsCorner", "PerformanceStatsColor", "TestVideos"})
    ForgetRegistryValue(kPanelsD3D, name);
  CTestingOptionsPanel panel;
  panel.LoadSettings();
  panel.CopyToControls();
  EXPECT_EQ(panel.GetColour(), 0xFF0000FFu);
  EXPECT_FALSE(panel.IsCornerPopupVisible());
  EXPECT_EQ(panel.GetCornerItem(), 1u);

  panel.CopyFromControls(kTestingShowStats, 1);
  EXPECT_TRUE(panel.IsCornerPopupVisible());
  EXPECT_TRUE(panel.IsColourPickerVisible());
  panel.CopyFromControls(kTestingCorner, 3);
  uint32_t colour = 0x11223344;
  panel.DoMessage(kMsgColourChanged, &colour);
  panel.CopyFromControls(kTestingTestVideos, 1);
  panel.SaveSettings();
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kPanelsD3D, "ShowPerformanceStats"), 1u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kPanelsD3D, "PerformanceStatsCorner"), 2u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kPanelsD3D, "PerformanceStatsColor"), 0x11223344u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kPanelsD3D, "TestVideos"), 1u);

  panel.CopyFromControls(kTestingShowStats, 0);
  EXPECT_FALSE(panel.IsCornerPopupVisible());
  EXPECT_FALSE(panel.IsColourPickerVisible());
}

TEST(CTestingOptionsPanel, FeedAddressIsStoredOnlyWhenItDiffersAndAChangeNeedsARelaunch)
{
  PanelsGame game;
  ForgetRegistryValue(kPanelsSetup, "UDFeedURL");
  CTestingOptionsPanel panel;
  panel.LoadSettings();
  panel.CopyToControls();
  const CString loaded = panel.GetFeedFieldText();

  // Unchanged (the bundle's own address, empty without a bundle): nothing stored, no relaunch.
  EXPECT_FALSE(panel.SaveSettings());
  EXPECT_FALSE(Carapace::HaveRegistryValue(HKEY_CURRENT_USER, kPanelsSetup, "UDFeedURL"));

  panel.SetFeedFieldText(CString("https://feed.example/Appcast.xml"));
  EXPECT_TRUE(panel.SaveSettings());
  EXPECT_EQ(Carapace::GetRegistryString(HKEY_CURRENT_USER, kPanelsSetup, "UDFeedURL"),
            CString("https://feed.example/Appcast.xml"));

  // A new panel loads the stored address; the same text in another case is no change.
  CTestingOptionsPanel again;
  again.LoadSettings();
  again.CopyToControls();
  EXPECT_EQ(again.GetFeedAddress(), CString("https://feed.example/Appcast.xml"));
  again.SetFeedFieldText(CString("HTTPS://FEED.EXAMPLE/APPCAST.XML"));
  EXPECT_FALSE(again.SaveSettings());

  // Back to the bundle's address: the stored value goes.
  again.SetFeedFieldText(loaded);
  EXPECT_TRUE(again.SaveSettings());
  EXPECT_FALSE(Carapace::HaveRegistryValue(HKEY_CURRENT_USER, kPanelsSetup, "UDFeedURL"));
}

TEST(CTestingOptionsPanel, DialogTestRunsOnlyWhenTheWarningIsAccepted)
{
  PanelsGame game;
  CTestingOptionsPanel panel;
  // Without a display the warning answers its default, the first button.
  panel.CopyFromControls(kTestingDialogTest, 0);
  EXPECT_EQ(game.dialogTests, 1);
}

TEST(CExtrasOptionsPanel, DefaultsMatchingAndThePopupFollowingTheAwayBox)
{
  PanelsGame game;
  for (const char* name : {"PauseiTunes", "SetiChatAway", "iChatAwayMessage"})
    ForgetRegistryValue(kPanelsSetup, name);
  CExtrasOptionsPanel panel;
  ASSERT_GE(panel.GetPopupItems().size(), 2u);
  EXPECT_EQ(panel.GetPopupItems()[1], CString("Away"));
  panel.LoadSettings();
  panel.CopyToControls();
  EXPECT_TRUE(panel.GetPauseiTunes());
  EXPECT_FALSE(panel.GetSetiChatAway());
  EXPECT_FALSE(panel.IsPopupEnabled());
  EXPECT_EQ(panel.GetAwayMessage(), panel.GetPopupItems()[0]);

  // A stored "away" selects the chat program's "Away".
  Carapace::SetRegistryString(HKEY_CURRENT_USER, kPanelsSetup, "iChatAwayMessage", CString("away"));
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kPanelsSetup, "SetiChatAway", 1);
  CExtrasOptionsPanel stored;
  stored.LoadSettings();
  stored.CopyToControls();
  EXPECT_EQ(stored.GetSelectedItem(), 2u);
  EXPECT_TRUE(stored.IsPopupEnabled());

  stored.CopyFromControls(kExtrasSetiChatAway, 0);
  EXPECT_FALSE(stored.IsPopupEnabled());
  stored.CopyFromControls(kExtrasPauseiTunes, 0);
  stored.CopyFromControls(kExtrasAwayMessage, 1);
  EXPECT_FALSE(stored.SaveSettings());
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kPanelsSetup, "PauseiTunes"), 0u);
  EXPECT_EQ(Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kPanelsSetup, "SetiChatAway"), 0u);
  EXPECT_EQ(Carapace::GetRegistryString(HKEY_CURRENT_USER, kPanelsSetup, "iChatAwayMessage"), stored.GetPopupItems()[0]);
}

TEST(CGameOptionsDialog, TabsAreAboutVideoExtrasSupportAdvancedAndTestingOnlyWhenAsked)
{
  for (const bool test : {false, true})
  {
    PanelsGame game;
    game.testPanel = test;
    std::unique_ptr<CGameOptionsDialog> dialog(game.CreateStartupDialog());
    ASSERT_EQ(dialog->GetPanelCount(), test ? 6u : 5u);
    EXPECT_NE(dynamic_cast<CAboutPanel*>(dialog->GetPanel(0)), nullptr);
    EXPECT_NE(dynamic_cast<CVideoOptionsPanel*>(dialog->GetPanel(1)), nullptr);
    EXPECT_NE(dynamic_cast<CExtrasOptionsPanel*>(dialog->GetPanel(2)), nullptr);
    EXPECT_NE(dynamic_cast<CSupportOptionsPanel*>(dialog->GetPanel(3)), nullptr);
    EXPECT_NE(dynamic_cast<CAdvancedOptionsPanel*>(dialog->GetPanel(4)), nullptr);
    if (test)
    {
      EXPECT_NE(dynamic_cast<CTestingOptionsPanel*>(dialog->GetPanel(5)), nullptr);
    }
  }
}

}  // namespace
