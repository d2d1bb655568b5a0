#pragma once
// A check box bound to one 32-bit registry flag under the current user. Loading takes the
// stored value (any non-zero is on) or the default when the value or its key is missing;
// saving writes the current value and asks for a relaunch only when the box needs one and
// its value moved away from the loaded one.
//
// The box is kept as a key path rather than a key node: the registry tree may be reread
// between the dialog's load and save, and a path cannot dangle.
#include "classlib/Text/CString.h"

#include <cstdint>
#include <string>

class CRegistryCheckBox {
 public:
  CRegistryCheckBox(const CString& title, const std::string& keyPath, const CString& valueName, bool defaultValue,
                    bool needsRelaunch);

  void Load();
  // True when the saved change takes effect only after a relaunch.
  bool Save() const;
  // A hit on the box: its new control value.
  void Hit(unsigned long value) { mValue = value != 0; }

  const CString& GetTitle() const { return mTitle; }
  const std::string& GetKeyPath() const { return mKeyPath; }
  const CString& GetValueName() const { return mValueName; }
  bool GetValue() const { return mValue; }
  void SetValue(bool value) { mValue = value; }
  bool GetDefaultValue() const { return mDefault; }
  bool GetLoadedValue() const { return mLoaded; }
  bool NeedsRelaunch() const { return mRelaunch; }

  // The width the title asks for: the box and its gap, then a fixed advance per character,
  // as there is no font to measure with.
  int32_t GetBestWidth() const;

  // Where the panel bound the box: left margin, top margin and width.
  int32_t mLeft = 0;
  int32_t mTop = 0;
  int32_t mWidth = 0;
  bool mRightColumn = false;

 private:
  CString mTitle;
  std::string mKeyPath;
  CString mValueName;
  bool mValue;
  bool mDefault;
  bool mLoaded;
  bool mRelaunch;
};
