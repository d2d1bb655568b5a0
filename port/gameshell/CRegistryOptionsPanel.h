#pragma once
// A tab of registry check boxes in one or two columns below an optional header area that a
// subclass fills. Rows start 20 from the top (header + 40 with a header) and step by 28; the
// right column starts at the column width + 60. The separators show once a box needs them,
// unless the panel hides them.
#include "gameshell/COptionsPanel.h"
#include "gameshell/CRegistryCheckBox.h"

#include <cstdint>
#include <memory>
#include <vector>

// The panels' bounds inside the dialog's tab control.
constexpr int32_t kOptionsPanelWidth = 600;
constexpr int32_t kOptionsPanelHeight = 410;

class CRegistryOptionsPanel : public COptionsPanel {
 public:
  CRegistryOptionsPanel(const CString& title, int32_t headerHeight, bool hideSeparators, bool singleColumn,
                        int32_t width = kOptionsPanelWidth, int32_t height = kOptionsPanelHeight);

  // A box bound to the flag valueName under keyPath (HKEY_CURRENT_USER); an empty path leaves
  // the box unbound (it shows its default and writes nothing).
  virtual CRegistryCheckBox* AddCheckBox(const CString& title, const std::string& keyPath, const char* valueName,
                                         bool defaultValue, bool left, bool needsRelaunch);
  // The first box of exactly that value name (case counts); null when none.
  virtual CRegistryCheckBox* GetCheckBoxForValueName(const CString& name) const;

  void LoadSettings() override;
  bool SaveSettings() override;
  // A hit on one of the boxes, by its index among them.
  void HitCheckBox(size_t index, unsigned long value);

  size_t GetCheckBoxCount() const { return mCheckBoxes.size(); }
  CRegistryCheckBox* GetCheckBox(size_t index) const
  {
    return index < mCheckBoxes.size() ? mCheckBoxes[index].get() : nullptr;
  }
  int32_t GetColumnWidth() const { return mColumnWidth; }
  bool IsVerticalSeparatorVisible() const { return mVerticalSeparatorVisible; }
  bool IsHorizontalSeparatorVisible() const { return mHorizontalSeparatorVisible; }
  bool HasHorizontalSeparator() const { return mHasHorizontalSeparator; }

 protected:
  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }

 private:
  std::vector<std::unique_ptr<CRegistryCheckBox>> mCheckBoxes;
  int32_t mWidth;
  int32_t mHeight;
  bool mSingleColumn;
  bool mHideSeparators;
  bool mHasHorizontalSeparator;
  bool mHorizontalSeparatorVisible = false;
  bool mVerticalSeparatorVisible = false;
  int32_t mLeftRow;
  int32_t mRightRow;
  int32_t mColumnWidth;
};
