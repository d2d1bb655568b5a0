#pragma once
// Keyboard services: modifier state, the character the current layout gives a Mac key code
// and the key code for a character (tables built on first use), and key names.
#include "classlib/System/MacTypes.h"
#include "classlib/Text/CString.h"

#include <cstdint>
#include <map>

class CKeyboardUtilities {
 public:
  static bool IsCommandDown();
  static bool IsShiftDown();
  static bool IsOptionDown();
  static bool IsCapsLockDown();

  // -50 for a null output, a code above 126 or a table that cannot be built.
  static OSStatus CGKeyCode2Char(uint16_t keyCode, bool shifted, unsigned char* character);
  // 0xFFFF when no key types the character.
  static uint16_t Char2CGKeyCode(unsigned char character);
  static bool InitCharTable(unsigned char* table256);
  static bool InitCGKeyCodeTable(uint16_t* table256);
  static bool InitKeyDescriptionMap(std::map<uint32_t, CString>& map, const CString& suffix);
  // The name from the "KeyNames" strings table, else a built-in name, else the layout's
  // character upper-cased; "UNKNOWN" when none.
  static CString LocalizedKeyCodeName(uint32_t keyCode);
  // Forgets the built tables (after a layout change, and for tests).
  static void ResetTables();

  static unsigned char mCharTable[256];
  static bool mCharTableInited;
  static uint16_t mCGKeyCodeTable[256];
  static bool mCGKeyCodeTableInited;
  static std::map<uint32_t, CString> mKeyDescriptionMap;
  static bool mKeyDescrMapInited;
};
