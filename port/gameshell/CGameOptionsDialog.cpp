#include "gameshell/CGameOptionsDialog.h"

#include "classlib/Events/CEventTarget.h"
#include "classlib/System/CSystemUtilities.h"
#include "gameshell/CAboutPanel.h"
#include "gameshell/CAdvancedOptionsPanel.h"
#include "gameshell/CDebugOptionsPanel.h"
#include "gameshell/CExtrasOptionsPanel.h"
#include "gameshell/CMacGame.h"
#include "gameshell/CSupportOptionsPanel.h"
#include "gameshell/CTestingOptionsPanel.h"
#include "gameshell/CVideoOptionsPanel.h"
#include "winapi/Files/RegistryAPI.h"

namespace {

class PlayPresenter : public CDialogPresenter {
 public:
  uint32_t Run(CGameOptionsDialog&) override { return kCommandPlay; }
};

std::unique_ptr<CDialogPresenter>& Presenter()
{
  static std::unique_ptr<CDialogPresenter> presenter = std::make_unique<PlayPresenter>();
  return presenter;
}

const char* DialogSetupKey(const CMacGame* game)
{
  return game ? CMacGame::GetSetupKeyPath() : nullptr;
}

}  // namespace

void CGameOptionsDialog::SetPresenter(std::unique_ptr<CDialogPresenter> presenter)
{
  Presenter() = presenter ? std::move(presenter) : std::make_unique<PlayPresenter>();
}

CGameOptionsDialog::CGameOptionsDialog() : mGame(CMacGame::GetMacGame()) {}

CGameOptionsDialog::~CGameOptionsDialog()
{
  for (auto& panel : mPanels)
    mTabs.RemoveListener(panel.get());
}

void CGameOptionsDialog::Initialise()
{
  // The box shows the stored choice once the dialog has been closed before, else on.
  const char* key = DialogSetupKey(mGame);
  mShowAtStart = true;
  if (key && Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GameOptionsDialogShown") != 0)
    mShowAtStart = Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GameOptionsDialogShouldShow") != 0;
}

void CGameOptionsDialog::AddOptionsPanel(COptionsPanel* panel)
{
  if (!panel)
    return;
  mPanels.emplace_back(panel);
  mTabs.AddListener(panel);
  panel->LoadSettings();
  panel->CopyToControls();
}

void CGameOptionsDialog::AddAboutPanel()
{
  AddOptionsPanel(new CAboutPanel());
}

void CGameOptionsDialog::AddVideoOptionsPanel(uint32_t flags, uint32_t reserve, bool doubleColourBuffer,
                                              bool (*resolution)(unsigned long, unsigned long, bool),
                                              bool (*depth)(unsigned long, bool), bool (*fsaa)(unsigned long))
{
  AddOptionsPanel(new CVideoOptionsPanel(flags, reserve, doubleColourBuffer, resolution, depth, fsaa));
}

void CGameOptionsDialog::AddSupportOptionsPanel()
{
  AddOptionsPanel(new CSupportOptionsPanel());
}

void CGameOptionsDialog::AddTestingOptionsPanel()
{
  auto* panel = new CTestingOptionsPanel();
  if (mGame)
    mGame->AddSettingsToTestingPanel(panel);
  AddOptionsPanel(panel);
}

void CGameOptionsDialog::AddDebugOptionsPanel()
{
  auto* panel = new CDebugOptionsPanel();
  if (mGame)
    mGame->AddSettingsToDebugPanel(panel);
  AddOptionsPanel(panel);
}

void CGameOptionsDialog::AddExtrasOptionsPanel()
{
  if (CSystemUtilities::GetSystemVersion() > 0x0FFF)
    AddOptionsPanel(new CExtrasOptionsPanel());
}

void CGameOptionsDialog::AddAdvancedOptionsPanel()
{
  CAdvancedOptionsPanel* panel = mGame ? mGame->CreateAdvancedOptionsPanel() : new CAdvancedOptionsPanel();
  if (mGame && panel)
    mGame->AddSettingsToAdvancedPanel(panel);
  AddOptionsPanel(panel);
}

void CGameOptionsDialog::SelectTab(uint32_t tab)
{
  if (tab == 0 || tab > mPanels.size())
    tab = 1;
  mCurrentTab = tab;
  for (size_t i = 0; i < mPanels.size(); ++i)
    mPanels[i]->SetVisible(i + 1 == tab);
  mTabs.BroadcastMessage(kMsgTabSelected, GetPanel(tab - 1));
}

bool CGameOptionsDialog::DoDialog()
{
  mResult = false;
  const char* key = DialogSetupKey(mGame);
  SelectTab(key ? Carapace::GetRegistryDWord(HKEY_CURRENT_USER, key, "GameOptionsDialogLastTab") : 0);
  const uint32_t command = Presenter()->Run(*this);
  // A presenter that ends without a button counts as Quit.
  if (DoEventCommandProcess(command) != 0)
    DoDialogCancelled();
  return mResult;
}

int32_t CGameOptionsDialog::DoEventCommandProcess(uint32_t command)
{
  if (command == kCommandQuit)
    return DoDialogCancelled();
  if (command == kCommandPlay)
    return DoDialogOKed();
  return eventNotHandledErr;
}

void CGameOptionsDialog::SaveAll(bool& relaunch)
{
  relaunch = false;
  for (auto& panel : mPanels)
    if (panel->SaveSettings())
      relaunch = true;
}

void CGameOptionsDialog::RememberState()
{
  const char* key = DialogSetupKey(mGame);
  if (!key)
    return;
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "GameOptionsDialogShown", 1);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "GameOptionsDialogShouldShow", mShowAtStart ? 1 : 0);
  Carapace::SetRegistryDWord(HKEY_CURRENT_USER, key, "GameOptionsDialogLastTab", mCurrentTab);
  RegFlushKey(HKEY_CURRENT_USER);
}

int32_t CGameOptionsDialog::DoDialogOKed()
{
  bool relaunch = false;
  SaveAll(relaunch);
  RememberState();
  mResult = !relaunch;
  if (relaunch)
  {
    if (mGame)
    {
      mGame->DoErrorDialog(32, CString(), CString());
      mGame->Relaunch(3);
    }
  }
  return 0;
}

int32_t CGameOptionsDialog::DoDialogCancelled()
{
  bool relaunch = false;
  SaveAll(relaunch);
  RememberState();
  mResult = false;
  return 0;
}
