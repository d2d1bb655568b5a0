#pragma once
// One tab of the start-up options dialog. The dialog loads and shows a panel when it adds
// it, and saves it when the dialog closes; SaveSettings answers true when a saved change
// takes effect only after a relaunch. Panels hear the tab control's 'STbC' broadcast with
// the newly selected panel.
#include "classlib/Events/CMsgBroadcaster.h"
#include "classlib/Text/CString.h"

#include <cstdint>

constexpr uint32_t kMsgTabSelected = 0x53546243;  // 'STbC'

class COptionsPanel : public CMsgListener {
 public:
  explicit COptionsPanel(const CString& title) : mTitle(title) {}
  ~COptionsPanel() override = default;

  virtual CString GetTextValue() const { return mTitle; }
  virtual void LoadSettings() {}
  virtual bool SaveSettings() { return false; }
  virtual void RevertSettings() { LoadSettings(); }
  virtual void DefaultSettings() {}
  virtual bool HaveChanged() { return false; }
  virtual bool AreDefault() { return false; }
  virtual void CopyToControls() {}
  // The new state of one control (its command id here, as there is no control tree) and its
  // value.
  virtual void CopyFromControls(uint32_t control, unsigned long value) { (void)control; (void)value; }
  void DoMessage(uint32_t message, void* data) override { (void)message; (void)data; }

  bool IsVisible() const { return mVisible; }
  void SetVisible(bool visible) { mVisible = visible; }

 private:
  CString mTitle;
  bool mVisible = false;
};
