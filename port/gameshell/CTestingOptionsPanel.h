#pragma once
// The testing tab (shown with "-showtestpanel"): the renderer's performance overlay with its
// corner and colour, the update feed address, a video test switch and a preview of every
// error dialog. A feed address equal to the bundle's own is not stored, and one that changed
// needs a relaunch.
#include "gameshell/CRegistryOptionsPanel.h"

// The panel's controls, as the command ids of their hits.
constexpr uint32_t kTestingShowStats = 0x74737374;  // 'tsst'
constexpr uint32_t kTestingCorner = 0x74636F72;  // 'tcor'
constexpr uint32_t kTestingFeedField = 0x74666564;  // 'tfed'
constexpr uint32_t kTestingDialogTest = 0x74646C67;  // 'tdlg'
constexpr uint32_t kTestingTestVideos = 0x74766964;  // 'tvid'
// The colour picker's broadcast when its colour changes; the parameter points at the colour.
constexpr uint32_t kMsgColourChanged = 0x636F6368;  // 'coch'

class CTestingOptionsPanel : public CRegistryOptionsPanel {
 public:
  CTestingOptionsPanel();

  void LoadSettings() override;
  bool SaveSettings() override;
  void CopyToControls() override;
  void CopyFromControls(uint32_t control, unsigned long value) override;
  void DoMessage(uint32_t message, void* data) override;

  // What the player typed into the feed-address field.
  void SetFeedFieldText(const CString& text) { mFeedField = text; }
  const CString& GetFeedFieldText() const { return mFeedField; }
  // The controls as shown.
  bool IsCornerPopupVisible() const { return mStatsControlsVisible; }
  bool IsColourPickerVisible() const { return mStatsControlsVisible; }
  uint32_t GetCornerItem() const { return mCornerItem; }

  bool GetShowStats() const { return mShowStats; }
  uint32_t GetCorner() const { return mCorner; }
  uint32_t GetColour() const { return mColour; }
  const CString& GetFeedAddress() const { return mFeedAddress; }
  bool GetTestVideos() const { return mTestVideos; }

 private:
  bool mShowStats = false;
  uint32_t mCorner = 0;
  uint32_t mColour = 0xFF0000FF;
  CString mFeedAddress;
  CString mLoadedFeedAddress;
  bool mTestVideos = false;

  CString mFeedField;
  bool mStatsControlsVisible = false;
  uint32_t mCornerItem = 1;
};
