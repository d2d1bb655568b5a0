#pragma once
// The debug tab: the shell's display and suspend switches, each a flag that starts on. The
// assertion-alert switch takes effect as soon as the panel is saved.
#include "gameshell/CRegistryOptionsPanel.h"

class CDebugOptionsPanel : public CRegistryOptionsPanel {
 public:
  CDebugOptionsPanel();
  bool SaveSettings() override;
};
