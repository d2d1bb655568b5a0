#pragma once
// Translates key codes between the four sets that meet in the port: Mac virtual key codes,
// Windows scan codes, Windows virtual-key codes and DirectInput key codes, through one fixed
// table of physical keys; optionally letters follow the current keyboard layout.
#include <cstdint>
#include <map>

enum KeyType : int32_t { kMacKeyCode = 0, kWinScanCode = 1, kWinVirtualKey = 2, kDirectInputKey = 3 };
enum KeyTranslationMode : int32_t { kFixedTable = 0, kLayoutLetters = 1 };

struct KeyInfo {
  uint32_t codes[4];  // in the order of KeyType
};

class CKeyboardTranslation {
 public:
  static void InitialiseTables();
  // The code of the same key in the target set; 0xFFFFFFFF when no row carries the code or the
  // source set is unknown; 0 for an unknown target set.
  static uint32_t TranslateKeyValue(KeyType source, KeyType target, uint32_t code, KeyTranslationMode mode);
  static uint32_t TranslateKey(KeyType source, KeyType target, uint32_t code) {
    return TranslateKeyValue(source, target, code, kFixedTable);
  }

  static const KeyInfo kKeyMappings[120];
  static std::map<uint32_t, const KeyInfo*> mMacScanCode;
  static std::map<uint32_t, const KeyInfo*> mWinScanCode;
  static std::map<uint32_t, const KeyInfo*> mWinVirtualKey;
  static std::map<uint32_t, const KeyInfo*> mWinDirectInput;
  static bool mInitialisedTables;
};
