#pragma once
// The game's shell object: the shell with this game's property table. It answers its own
// codes and hands every other code to the base table.
#include "gameshell/CMacGame.h"

class CSunderaGame : public CMacGame {
 public:
  CSunderaGame() = default;
  ~CSunderaGame() override = default;

  void* GetPropertyData(uint32_t code) const override;
  const char* GetPropertyString(uint32_t code) const override;
  int32_t GetPropertyNumber(uint32_t code) const override;
  // 3 on the legacy data revisions 551 and 538, else the base answer.
  int32_t ReadDeliveryMethod() const override;
  bool CanPause() const override { return CMacGame::CanPause(); }

  // First values of the translation libraries' settings, each written only when missing,
  // before the shell's own first initialisation.
  int32_t StartInitialiseSelf() override;
  // After the shell's last step: GeForce 7300 and 7600 cards never use vertex texture fetch
  // or the texture-copy shortcut, whatever is stored.
  int32_t FinishInitialiseSelf() override;

  // Display: first values that suit the card, the shell's set-up then the stored choice
  // handed to the display manager, and the modes the video panel may offer.
  int32_t SaveDefaultDisplayOptions(bool force) override;
  int32_t InitialiseDisplay() override;
  bool ValidateResolution(unsigned long width, unsigned long height) override;
  // The game's one advanced setting: "UnlockAllLevels", off unless chosen.
  void AddSettingsToAdvancedPanel(CAdvancedOptionsPanel* panel) override;
  // The size a card is first given: weak cards (Intel HD Graphics 3000, nVidia 9400) and the
  // 7000 series small, the rest by video memory. The second choice gives weak cards
  // 800 x 600. Answers whether the antialiasing level 2 goes with it.
  static bool DefaultSizeForCard(uint32_t cardType, int32_t nvidiaSeries, bool is7K, uint32_t vramMB,
                                 bool secondChoice, uint32_t& width, uint32_t& height);
  // The card facts the choice reads; the game's own measurements unless a test says.
  virtual uint32_t CardTypeForDefaults() const;
  virtual int32_t NVidiaSeriesForDefaults() const { return GetNVidiaSeriesNumber(); }
  virtual bool Is7KForDefaults() const { return Is7KSeriesCard(); }
  virtual uint32_t VRAMForDefaults() const { return GetVRAMSize(); }

  // Path translation: every file name through the file table ("options.txt"), video files
  // asked for as "bik" opened as "mov", "Save" in the preferences folder; no editable files.
  bool GetFileMappings(CMacFilePath::NameMap& map) override;
  bool GetExtensionMappings(CMacFilePath::NameMap& map) override;
  bool GetDirectoryMappings(CMacFilePath::NameMap& map) override;
  bool GetEditableDataFilesMap(CMacFilePath::NameMap& map) override { map.clear(); return true; }

  // The card test, decided once from the display's renderer name.
  static bool Is7KSeriesCard();
  static bool Is7KSeriesRenderer(const CString& renderer);

  // Hardware tests the option defaults and several engine parts consult. The video memory,
  // the series number and the system tests are measured once per process.
  static uint32_t GetVRAMSize();  // MB
  static bool IsMachineConfigLow() { return VRAMClass(GetVRAMSize()) == 0; }
  static bool IsMachineConfigMedium() { return VRAMClass(GetVRAMSize()) == 1; }
  static bool IsMachineConfigHigh() { return VRAMClass(GetVRAMSize()) == 2; }
  // 0 up to 128 MB, 1 up to 256 MB, 2 up to 512 MB, 3 above.
  static int VRAMClass(uint32_t megabytes);
  static int32_t GetNVidiaSeriesNumber();
  // The series a renderer name names (320, 120, 9400; a later match wins), else previous.
  static int32_t NVidiaSeriesForRenderer(const CString& renderer, int32_t previous);
  static bool IsOSLeopard();
  static bool IsATIinSnoLeo10_6_4();
  static bool IsATIinSnoLeo10_6_4(const CString& systemVersion, const CString& renderer);
  static bool IsMacMiniHD3000();

  // Settings of the game code by value name, without key paths. Readers answer 0 or false
  // for missing values; writers flush the registry to disk and answer the flush's result.
  static bool GetSetupRegistryFlagValue(const CString& name, bool& value);
  static uint32_t GetSetupRegistryDWordValue(const CString& name);
  static uint32_t Get3DConfigRegistryDWordValue(const CString& name);
  static uint32_t GetTolvarRegistryDWordValue(const CString& name);
  static bool GetTolvarRegistryFlagValue(const CString& name);
  static long SetSetupRegistryFlagValue(const CString& name, bool& value);
  static long SetSetupRegistryDWordValue(const CString& name, unsigned long& value);
  static long Set3DConfigRegistryDWordValue(const CString& name, unsigned long& value);
  static long SetTolvarRegistryDWordValue(const CString& name, unsigned long& value);
  static long SetTolvarRegistryFlagValue(const CString& name, bool& value);

  // Whether a word is exactly one of the shell's switches.
  static bool IsDebugCommandline(const char* word);

 private:
  static char sSetUpRegistryKey[256];
};
