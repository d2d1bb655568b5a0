#pragma once
// The extras tab: whether the game pauses the music player while it runs, and whether it sets
// a chat away message (and which). The message popup offers the game's own message first,
// then the chat program's away messages, and is enabled only while the away switch is on.
#include "gameshell/COptionsPanel.h"

#include <vector>

constexpr uint32_t kExtrasPauseiTunes = 0x65787469;    // 'exti'
constexpr uint32_t kExtrasSetiChatAway = 0x65786361;   // 'exca'
constexpr uint32_t kExtrasAwayMessage = 0x65786D73;    // 'exms'

class CExtrasOptionsPanel : public COptionsPanel {
 public:
  CExtrasOptionsPanel();

  void LoadSettings() override;
  bool SaveSettings() override;
  void CopyToControls() override;
  // For the away box the popup follows the box first; every hit then takes the controls in.
  void CopyFromControls(uint32_t control, unsigned long value) override;

  bool GetPauseiTunes() const { return mPauseiTunes; }
  bool GetSetiChatAway() const { return mSetiChatAway; }
  const CString& GetAwayMessage() const { return mAwayMessage; }
  // The popup: its items (1 first), the selected item and whether it can be used.
  const std::vector<CString>& GetPopupItems() const { return mPopupItems; }
  uint32_t GetSelectedItem() const { return mSelectedItem; }
  bool IsPopupEnabled() const { return mPopupEnabled; }

 private:
  bool mPauseiTunes = true;
  bool mSetiChatAway = false;
  CString mAwayMessage;
  std::vector<CString> mAwayMessages;

  std::vector<CString> mPopupItems;
  uint32_t mSelectedItem = 1;
  bool mPopupEnabled = false;
  bool mPauseBox = true;
  bool mAwayBox = false;
};
