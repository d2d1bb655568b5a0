#include "classlib/Events/CKeyboardUtilities.h"

#include "classlib/Text/CTextUtilities.h"
#include "host/HostKeyboard.h"

#include <cstring>

unsigned char CKeyboardUtilities::mCharTable[256];
bool CKeyboardUtilities::mCharTableInited = false;
uint16_t CKeyboardUtilities::mCGKeyCodeTable[256];
bool CKeyboardUtilities::mCGKeyCodeTableInited = false;
std::map<uint32_t, CString> CKeyboardUtilities::mKeyDescriptionMap;
bool CKeyboardUtilities::mKeyDescrMapInited = false;

namespace {

// The United States layout: the character of each Mac key code 0 to 126, unshifted and
// shifted (0: no character). Letter keys are replaced by the live layout's letters.
struct KeyChars {
  uint8_t code;
  char plain;
  char shifted;
};
const KeyChars kUSLayout[] = {
    {0x00, 'a', 'A'}, {0x01, 's', 'S'}, {0x02, 'd', 'D'}, {0x03, 'f', 'F'}, {0x04, 'h', 'H'},
    {0x05, 'g', 'G'}, {0x06, 'z', 'Z'}, {0x07, 'x', 'X'}, {0x08, 'c', 'C'}, {0x09, 'v', 'V'},
    {0x0B, 'b', 'B'}, {0x0C, 'q', 'Q'}, {0x0D, 'w', 'W'}, {0x0E, 'e', 'E'}, {0x0F, 'r', 'R'},
    {0x10, 'y', 'Y'}, {0x11, 't', 'T'}, {0x12, '1', '!'}, {0x13, '2', '@'}, {0x14, '3', '#'},
    {0x15, '4', '$'}, {0x16, '6', '^'}, {0x17, '5', '%'}, {0x18, '=', '+'}, {0x19, '9', '('},
    {0x1A, '7', '&'}, {0x1B, '-', '_'}, {0x1C, '8', '*'}, {0x1D, '0', ')'}, {0x1E, ']', '}'},
    {0x1F, 'o', 'O'}, {0x20, 'u', 'U'}, {0x21, '[', '{'}, {0x22, 'i', 'I'}, {0x23, 'p', 'P'},
    {0x24, '\r', '\r'}, {0x25, 'l', 'L'}, {0x26, 'j', 'J'}, {0x27, '\'', '"'}, {0x28, 'k', 'K'},
    {0x29, ';', ':'}, {0x2A, '\\', '|'}, {0x2B, ',', '<'}, {0x2C, '/', '?'}, {0x2D, 'n', 'N'},
    {0x2E, 'm', 'M'}, {0x2F, '.', '>'}, {0x30, '\t', '\t'}, {0x31, ' ', ' '}, {0x32, '`', '~'},
    {0x33, 0x08, 0x08}, {0x35, 0x1B, 0x1B}, {0x41, '.', '.'}, {0x43, '*', '*'}, {0x45, '+', '+'},
    {0x4B, '/', '/'}, {0x4C, 0x03, 0x03}, {0x4E, '-', '-'}, {0x51, '=', '='}, {0x52, '0', '0'},
    {0x53, '1', '1'}, {0x54, '2', '2'}, {0x55, '3', '3'}, {0x56, '4', '4'}, {0x57, '5', '5'},
    {0x58, '6', '6'}, {0x59, '7', '7'}, {0x5B, '8', '8'}, {0x5C, '9', '9'},
};

// Names of keys that type no printable character.
struct KeyName {
  uint8_t code;
  const char* name;
};
const KeyName kKeyNames[] = {
    {0x24, "Return"}, {0x30, "Tab"}, {0x31, "Space"}, {0x33, "Delete"}, {0x35, "Escape"}, {0x37, "Command"},
    {0x38, "Shift"}, {0x39, "Caps Lock"}, {0x3A, "Option"}, {0x3B, "Control"}, {0x3C, "Right Shift"},
    {0x3D, "Right Option"}, {0x3E, "Right Control"}, {0x47, "Clear"}, {0x4C, "Enter"}, {0x60, "F5"},
    {0x61, "F6"}, {0x62, "F7"}, {0x63, "F3"}, {0x64, "F8"}, {0x65, "F9"}, {0x67, "F11"}, {0x69, "F13"},
    {0x6B, "F14"}, {0x6D, "F10"}, {0x6F, "F12"}, {0x71, "F15"}, {0x72, "Help"}, {0x73, "Home"},
    {0x74, "Page Up"}, {0x75, "Forward Delete"}, {0x76, "F4"}, {0x77, "End"}, {0x78, "F2"},
    {0x79, "Page Down"}, {0x7A, "F1"}, {0x7B, "Left Arrow"}, {0x7C, "Right Arrow"}, {0x7D, "Down Arrow"},
    {0x7E, "Up Arrow"},
};

char LayoutChar(const KeyChars& k, bool shifted) {
  const char letter = HostKeyboard::LayoutLetter(k.code);
  if (letter >= 'a' && letter <= 'z')
    return shifted ? char(letter - 32) : letter;
  if (k.plain >= 'a' && k.plain <= 'z')
    return 0;  // a letter position on which the layout puts no letter
  return shifted ? k.shifted : k.plain;
}

}  // namespace

bool CKeyboardUtilities::IsCommandDown() { return (HostKeyboard::CurrentModifiers() & 0x100) != 0; }
bool CKeyboardUtilities::IsShiftDown() { return (HostKeyboard::CurrentModifiers() & 0x200) != 0; }
bool CKeyboardUtilities::IsOptionDown() { return (HostKeyboard::CurrentModifiers() & 0x4800) != 0; }
bool CKeyboardUtilities::IsCapsLockDown() { return (HostKeyboard::CurrentModifiers() & 0x400) != 0; }

bool CKeyboardUtilities::InitCharTable(unsigned char* table) {
  if (!table)
    return false;
  std::memset(table, 0, 256);
  for (const KeyChars& k : kUSLayout) {
    table[k.code] = uint8_t(LayoutChar(k, false));
    table[127 + k.code] = uint8_t(LayoutChar(k, true));
  }
  return true;
}

bool CKeyboardUtilities::InitCGKeyCodeTable(uint16_t* table) {
  if (!table)
    return false;
  for (int i = 0; i < 256; ++i)
    table[i] = 0xFFFF;
  for (const KeyChars& k : kUSLayout) {
    const uint8_t c = uint8_t(LayoutChar(k, false));
    if (c == 0)
      continue;
    table[c] = k.code;
    if (c >= 'a' && c <= 'z')
      table[c - 32] = k.code;
  }
  return true;
}

OSStatus CKeyboardUtilities::CGKeyCode2Char(uint16_t keyCode, bool shifted, unsigned char* character) {
  if (!character || keyCode > 126)
    return paramErr;
  if (!mCharTableInited)
    mCharTableInited = InitCharTable(mCharTable);
  if (!mCharTableInited)
    return paramErr;
  *character = mCharTable[shifted ? 127 + keyCode : keyCode];
  return noErr;
}

uint16_t CKeyboardUtilities::Char2CGKeyCode(unsigned char character) {
  if (!mCGKeyCodeTableInited)
    mCGKeyCodeTableInited = InitCGKeyCodeTable(mCGKeyCodeTable);
  if (!mCGKeyCodeTableInited)
    return 0xFFFF;
  return mCGKeyCodeTable[character];
}

bool CKeyboardUtilities::InitKeyDescriptionMap(std::map<uint32_t, CString>& map, const CString& suffix) {
  if (mKeyDescrMapInited && &map == &mKeyDescriptionMap)
    return true;
  const CString table = CString("KeyNames") + suffix;
  for (uint32_t code = 0; code < 256; ++code) {
    CString name = CTextUtilities::GetLocalisedString(CString(code), table);
    if (name.GetLength() < 2) {
      for (const KeyName& k : kKeyNames)
        if (k.code == code)
          name = CString(k.name);
    }
    if (name.GetLength() < 2 && code <= 126) {
      unsigned char c = 0;
      if (CGKeyCode2Char(uint16_t(code), false, &c) == noErr && c > 0x20 && c < 0x7F)
        name = CString(char16_t(c)).GetUpper();
    }
    if (name.IsEmpty())
      name = CString("UNKNOWN");
    map[code] = name;
  }
  return true;
}

CString CKeyboardUtilities::LocalizedKeyCodeName(uint32_t keyCode) {
  if (!mKeyDescrMapInited)
    mKeyDescrMapInited = InitKeyDescriptionMap(mKeyDescriptionMap, CString());
  if (!mKeyDescrMapInited)
    return CString("UNKNOWN");
  const auto it = mKeyDescriptionMap.find(keyCode);
  return it == mKeyDescriptionMap.end() ? CString("UNKNOWN") : it->second;
}

void CKeyboardUtilities::ResetTables() {
  mCharTableInited = false;
  mCGKeyCodeTableInited = false;
  mKeyDescriptionMap.clear();
  mKeyDescrMapInited = false;
}
