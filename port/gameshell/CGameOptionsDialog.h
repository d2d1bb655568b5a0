#pragma once
// The start-up options dialog: one tab per panel, a show-at-start box, Play and Quit. Play
// and Quit both save every panel and remember the box and the tab; only Play without a
// needed relaunch lets start-up go on.
//
// Nothing here draws: a presenter runs the dialog and answers the button. The default one
// answers Play at once, so a run without a display (or headless) never waits; tests script
// their own.
#include "classlib/Events/CMsgBroadcaster.h"
#include "gameshell/COptionsPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMacGame;
class CGameOptionsDialog;

constexpr uint32_t kCommandPlay = 0x706C6179;  // 'play'
constexpr uint32_t kCommandQuit = 0x6E6F7421;  // 'not!'

class CDialogPresenter {
 public:
  virtual ~CDialogPresenter() = default;
  // Runs the dialog until a button is chosen; answers its command ('play' or 'not!').
  virtual uint32_t Run(CGameOptionsDialog& dialog) = 0;
};

class CGameOptionsDialog {
 public:
  CGameOptionsDialog();
  virtual ~CGameOptionsDialog();
  CGameOptionsDialog(const CGameOptionsDialog&) = delete;
  CGameOptionsDialog& operator=(const CGameOptionsDialog&) = delete;

  void Initialise();
  // True for Play without a relaunch.
  bool DoDialog();
  // Takes ownership; loads the panel and shows its settings.
  void AddOptionsPanel(COptionsPanel* panel);
  // Each makes one panel, lets the shell add its settings where it has a hook, and adds it.
  virtual void AddAboutPanel();
  virtual void AddVideoOptionsPanel(uint32_t flags, uint32_t reserve, bool doubleColourBuffer,
                                    bool (*resolution)(unsigned long, unsigned long, bool),
                                    bool (*depth)(unsigned long, bool), bool (*fsaa)(unsigned long));
  virtual void AddSupportOptionsPanel();
  virtual void AddTestingOptionsPanel();
  virtual void AddDebugOptionsPanel();
  // Only on systems above 0x0FFF (always, here).
  virtual void AddExtrasOptionsPanel();
  virtual void AddAdvancedOptionsPanel();

  // 0 for 'play' and 'not!', eventNotHandledErr for anything else.
  int32_t DoEventCommandProcess(uint32_t command);
  int32_t DoDialogOKed();
  int32_t DoDialogCancelled();

  // Tabs count from 1; a number of 0 or past the last tab selects the first.
  void SelectTab(uint32_t tab);
  uint32_t GetCurrentTab() const { return mCurrentTab; }
  size_t GetPanelCount() const { return mPanels.size(); }
  COptionsPanel* GetPanel(size_t index) const { return index < mPanels.size() ? mPanels[index].get() : nullptr; }
  bool GetShowAtStart() const { return mShowAtStart; }
  void SetShowAtStart(bool show) { mShowAtStart = show; }
  bool IsHintVisible() const { return !mShowAtStart; }

  // The presenter every dialog uses; null restores the one that answers Play.
  static void SetPresenter(std::unique_ptr<CDialogPresenter> presenter);

 private:
  void SaveAll(bool& relaunch);
  void RememberState();

  CMacGame* mGame;
  CMsgBroadcaster mTabs;
  std::vector<std::unique_ptr<COptionsPanel>> mPanels;
  uint32_t mCurrentTab = 1;
  bool mResult = false;
  bool mShowAtStart = true;
};
