// The start-up options step: when the dialog shows, what Play and Quit answer and store, the
// panels saved on either button, a relaunch asked for by a panel, and the stored display.
#include "gameshell/CGameOptionsDialog.h"
#include "gameshell/CMacGame.h"

#include "host/HostWindowNull.h"
#include "winapi/Files/RegistryAPI.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kDialogSetup = "Software\\Dialog Company\\Dialog Game\\Setup";

std::vector<std::string> g_Log;
int g_Runs = 0;

class DialogGame : public CMacGame {
 public:
  int relaunches = 0;
  bool relaunchPanel = false;
  const char* GetPropertyString(uint32_t code) const override
  {
    return code == PropertyCode("regk") ? kDialogSetup : CMacGame::GetPropertyString(code);
  }
  int32_t Relaunch(uint32_t) override { ++relaunches; return 0; }
  CGameOptionsDialog* CreateStartupDialog() override;
};

class RecordingPanel : public COptionsPanel {
 public:
  RecordingPanel(const char* name, bool relaunch) : COptionsPanel(CString(name)), mName(name), mRelaunch(relaunch) {}
  void LoadSettings() override { g_Log.push_back(mName + ".load"); }
  void CopyToControls() override { g_Log.push_back(mName + ".show"); }
  bool SaveSettings() override { g_Log.push_back(mName + ".save"); return mRelaunch; }
  void DoMessage(uint32_t message, void* data) override
  {
    if (message == kMsgTabSelected && data == this)
      g_Log.push_back(mName + ".selected");
  }

 private:
  std::string mName;
  bool mRelaunch;
};

CGameOptionsDialog* DialogGame::CreateStartupDialog()
{
  // Only the recording panels, so that the tabs are theirs.
  auto* dialog = new CGameOptionsDialog();
  dialog->Initialise();
  dialog->AddOptionsPanel(new RecordingPanel("a", relaunchPanel));
  dialog->AddOptionsPanel(new RecordingPanel("b", false));
  return dialog;
}

// Answers one command and may pick a tab and the box first.
class Scripted : public CDialogPresenter {
 public:
  uint32_t command;
  uint32_t tab;
  int box;  // -1 leaves it
  Scripted(uint32_t c, uint32_t t, int b) : command(c), tab(t), box(b) {}
  uint32_t Run(CGameOptionsDialog& dialog) override
  {
    ++g_Runs;
    if (tab)
      dialog.SelectTab(tab);
    if (box >= 0)
      dialog.SetShowAtStart(box != 0);
    return command;
  }
};

class StartupDialog : public ::testing::Test {
 protected:
  void SetUp() override
  {
    Host::SetWindowBackend(std::make_unique<Host::HostWindowNull>());
    g_Log.clear();
    g_Runs = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kDialogSetup, 0, 0, &key) == 0)
    {
      for (const char* name : {"GameOptionsDialogShown", "GameOptionsDialogShouldShow", "GameOptionsDialogLastTab", "Gamma"})
        RegDeleteValueA(key, name);
      RegCloseKey(key);
    }
  }
  void TearDown() override
  {
    CGameOptionsDialog::SetPresenter(nullptr);
    CDisplayManager::RemoveAllModules();
    Host::SetWindowBackend(nullptr);
  }
  static DWORD Stored(const char* name) { return Carapace::GetRegistryDWord(HKEY_CURRENT_USER, kDialogSetup, name); }
};

TEST_F(StartupDialog, ShowsOnlyWhenAskedTo)
{
  struct Case {
    const char* what;
    bool shownBefore, boxOn, commandKey;
    uint32_t picked;
    bool shows;
  };
  const Case cases[] = {
      {"first start", false, false, false, 1, true},
      {"box left on", true, true, false, 1, true},
      {"Command key held", true, false, true, 1, true},
      {"stored display lost", true, false, false, 7, true},
      {"no display stored", true, false, false, 0, true},
      {"nothing asks", true, false, false, 1, false},
  };
  for (const Case& c : cases)
  {
    DialogGame game;
    game.InitialiseDisplayManagerModules();
    CGameOptionsDialog::SetPresenter(std::make_unique<Scripted>(kCommandPlay, 0, -1));
    g_Runs = 0;
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDialogSetup, "GameOptionsDialogShown", c.shownBefore);
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDialogSetup, "GameOptionsDialogShouldShow", c.boxOn);
    CMacGame::WritePickedDisplayID(c.picked);
    game.SetCommandKeyAtStart(c.commandKey);
    EXPECT_EQ(game.DoStartupDialog(), 0) << c.what;
    EXPECT_EQ(g_Runs, c.shows ? 1 : 0) << c.what;
    CDisplayManager::RemoveAllModules();
  }
}

TEST_F(StartupDialog, PlayAndQuitSaveEveryPanelAndRememberTheDialog)
{
  struct Case {
    const char* what;
    uint32_t command;
    bool relaunchPanel;
    int32_t result;
    int relaunches;
  };
  const Case cases[] = {
      {"play", kCommandPlay, false, 0, 0},
      {"quit", kCommandQuit, false, -27, 0},
      {"play needing a relaunch", kCommandPlay, true, -27, 1},
      {"quit with a relaunch-worthy change", kCommandQuit, true, -27, 0},
      {"presenter gave no button", 0x3F3F3F3F, false, -27, 0},
  };
  for (const Case& c : cases)
  {
    g_Log.clear();
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDialogSetup, "GameOptionsDialogLastTab", 0);
    DialogGame game;
    game.relaunchPanel = c.relaunchPanel;
    CGameOptionsDialog::SetPresenter(std::make_unique<Scripted>(c.command, 2, 0));
    EXPECT_EQ(game.DoStartupDialog(), c.result) << c.what;
    // The remembered (first) tab, then the one the player picks.
    const std::vector<std::string> log{"a.load", "a.show",     "b.load", "b.show",
                                       "a.selected", "b.selected", "a.save", "b.save"};
    EXPECT_EQ(g_Log, log) << c.what;
    EXPECT_EQ(game.relaunches, c.relaunches) << c.what;
    EXPECT_EQ(Stored("GameOptionsDialogShown"), 1u) << c.what;
    EXPECT_EQ(Stored("GameOptionsDialogShouldShow"), 0u) << c.what;
    EXPECT_EQ(Stored("GameOptionsDialogLastTab"), 2u) << c.what;
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDialogSetup, "GameOptionsDialogShouldShow", 1);
  }
}

TEST_F(StartupDialog, RemembersTheTabAndFallsBackToTheFirst)
{
  const struct { DWORD stored; uint32_t selected; } cases[] = {{0, 1}, {2, 2}, {3, 1}, {0xFFFFFFFF, 1}};
  for (const auto& c : cases)
  {
    DialogGame game;
    Carapace::SetRegistryDWord(HKEY_CURRENT_USER, kDialogSetup, "GameOptionsDialogLastTab", c.stored);
    std::unique_ptr<CGameOptionsDialog> dialog(game.CreateStartupDialog());
    CGameOptionsDialog::SetPresenter(std::make_unique<Scripted>(kCommandQuit, 0, -1));
    dialog->DoDialog();
    EXPECT_EQ(dialog->GetCurrentTab(), c.selected) << c.stored;
    EXPECT_TRUE(dialog->GetPanel(c.selected - 1)->IsVisible());
    EXPECT_FALSE(dialog->GetPanel(2 - c.selected)->IsVisible());
  }
}

TEST_F(StartupDialog, PlayStoresTheDisplayAndTheGameGamma)
{
  DialogGame game;
  game.InitialiseDisplayManagerModules();
  CMacGame::WritePickedDisplayID(0);
  game.SetGameGamma(1.75f);
  CGameOptionsDialog::SetPresenter(std::make_unique<Scripted>(kCommandPlay, 0, 1));
  ASSERT_EQ(game.DoStartupDialog(), 0);
  EXPECT_EQ(CMacGame::ReadPickedDisplayID(), 1u);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kDialogSetup, 0, 0, &key), 0);
  uint8_t bytes[8] = {};
  DWORD size = sizeof bytes;
  DWORD type = 0;
  ASSERT_EQ(RegQueryValueExA(key, "Gamma", nullptr, &type, bytes, &size), 0);
  RegCloseKey(key);
  EXPECT_EQ(type, 3u);
  ASSERT_EQ(size, 8u);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i)
    bits = bits << 8 | bytes[i];
  EXPECT_EQ(std::bit_cast<double>(bits), 1.75);
  // The stored display round-trips through its GUID form.
  for (const uint32_t id : {1u, 0x00010002u, 0xFFFF0000u})
  {
    CMacGame::WritePickedDisplayID(id);
    EXPECT_EQ(CMacGame::ReadPickedDisplayID(), id);
  }
}

}  // namespace
