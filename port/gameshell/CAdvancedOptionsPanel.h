#pragma once
// The advanced tab: the stored game command line (and whether it is used), the language,
// and one-shot options. An argument beginning "-setreg_" (any case) carries a registry
// write in its attributes key="...", name="...", value="..." and type="..."; saving the
// panel applies each once and removes it from the stored command line.
//
// One-shot writes stay under the current user's root: the key path, the name and the value
// are bounded, a key path may not climb ("..") or hold control characters, and data values
// are hex digits only. Anything else is refused with a log line and still removed.
#include "gameshell/CRegistryOptionsPanel.h"

#include <cstdint>

extern const char* const kCmdLineOneShotPrefix;
extern const char* const kCmdLineOneShotKey;
extern const char* const kCmdLineOneShotName;
extern const char* const kCmdLineOneShotValue;
extern const char* const kCmdLineOneShotType;
extern const char* const kCmdLineOneShotD3DKey;
extern const char* const kCmdLineOneShotDDrawKey;
extern const char* const kCmdLineTypeNameDouble;
extern const char* const kCmdLineTypeNameInteger;
extern const char* const kCmdLineTypeNameString;
extern const char* const kCmdLineTypeNameData;

// The text of the value attribute; empty when missing.
CString GetOneShotValue(const CString& argument);

class CAdvancedOptionsPanel : public CRegistryOptionsPanel {
 public:
  // The check boxes start below the header: the extra height plus the header's own 94.
  CAdvancedOptionsPanel(int32_t headerHeight = 0, bool hideSeparators = false, bool singleColumn = false);

  void LoadSettings() override;
  bool SaveSettings() override;
  void CopyToControls() override {}
  void CopyFromControls(uint32_t control, unsigned long value) override { (void)control; (void)value; }

  virtual void ApplyAndRemoveOneShotCommandLineOptions();
  // Writes what one "-setreg_" argument asks for; false when it was refused or did nothing.
  virtual bool ApplyOneShotCommandLineArg(const CString& argument);
  bool CommandLineChangesNeedRelaunch() const;

  // The panel's copy, as the controls would edit it.
  const CString& GetCommandLine() const { return mCommandLine; }
  void SetCommandLine(const CString& line) { mCommandLine = line; }
  bool GetUseCommandLine() const { return mUseCommandLine; }
  void SetUseCommandLine(bool use) { mUseCommandLine = use; }

  // Bounds of a one-shot write.
  static constexpr size_t kMaxKeyPath = 255;
  static constexpr size_t kMaxValueName = 255;
  static constexpr size_t kMaxValueText = 1024;

 private:
  CString mCommandLine;
  CString mLoadedCommandLine;
  bool mUseCommandLine = false;
  bool mLoadedUseCommandLine = false;
};
