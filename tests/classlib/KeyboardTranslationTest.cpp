#include "classlib/Events/CKeyboardUtilities.h"
#include "classlib/Win32/CKeyboardTranslation.h"
#include "host/HostKeyboard.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;

class KeyboardLayout : public ::testing::Test {
 protected:
  void SetUp() override { Use(nullptr); }
  void TearDown() override { Use(nullptr); }
  static void Use(const char* letters) {
    HostKeyboard::SetLetterLayoutOverride(letters ? letters : "abcdefghijklmnopqrstuvwxyz");
    CKeyboardUtilities::ResetTables();
  }
};

}  // namespace

TEST_F(KeyboardLayout, FixedTableRows) {
  struct Case { KeyType from; KeyType to; uint32_t code; uint32_t result; };
  const Case kCases[] = {
      {kMacKeyCode, kWinVirtualKey, 0x00, 0x41},   {kMacKeyCode, kWinScanCode, 0x00, 0x1E},
      {kMacKeyCode, kDirectInputKey, 0x00, 0x1E},  {kDirectInputKey, kMacKeyCode, 0xC8, 0x7E},
      {kWinVirtualKey, kMacKeyCode, 0x0D, 0x24},   {kMacKeyCode, kWinVirtualKey, 0x4C, 0x0D},
      {kMacKeyCode, kDirectInputKey, 0x4C, 0x9C},  {kMacKeyCode, kWinVirtualKey, 0x37, 0x5B},
      {kWinVirtualKey, kMacKeyCode, 0x5B, 0x37},   {kWinVirtualKey, kMacKeyCode, 0x5C, 0x37},
      {kWinVirtualKey, kMacKeyCode, 0x11, 0x3B},   {kWinVirtualKey, kMacKeyCode, 0xA2, 0x3B},
      {kMacKeyCode, kWinVirtualKey, 0x3B, 0xA2},   {kMacKeyCode, kWinVirtualKey, 0x72, 0x2D},
      {kWinScanCode, kWinVirtualKey, 0x10D, 0x92}, {kMacKeyCode, kWinVirtualKey, 0xDD, 0x2A},
      {kMacKeyCode, kWinVirtualKey, 0x7F, kNone},  {kWinScanCode, kMacKeyCode, 0x00, kNone},
      {kDirectInputKey, kMacKeyCode, 0x00, kNone}, {KeyType(7), kMacKeyCode, 0x00, kNone},
      {kMacKeyCode, KeyType(9), 0x00, 0},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(CKeyboardTranslation::TranslateKey(c.from, c.to, c.code), c.result)
        << c.from << "->" << c.to << " " << std::hex << c.code;
  EXPECT_EQ(CKeyboardTranslation::TranslateKeyValue(kMacKeyCode, kWinVirtualKey, 0x7F, kLayoutLetters), kNone);
}

TEST_F(KeyboardLayout, LayoutAwareLetters) {
  Use("qbcdefghijklmnopazrstuvwxy");  // a permuted layout with q on the A key
  EXPECT_EQ(CKeyboardTranslation::TranslateKeyValue(kWinVirtualKey, kMacKeyCode, 0x51, kLayoutLetters), 0x00u);
  EXPECT_EQ(CKeyboardTranslation::TranslateKeyValue(kMacKeyCode, kWinVirtualKey, 0x00, kLayoutLetters), 0x51u);
  EXPECT_EQ(CKeyboardTranslation::TranslateKeyValue(kWinVirtualKey, kDirectInputKey, 0x51, kLayoutLetters), 0x1Eu);
  EXPECT_EQ(CKeyboardTranslation::TranslateKeyValue(kMacKeyCode, kWinVirtualKey, 0x00, kFixedTable), 0x41u);
  // Digits are not letters: the fixed table answers in either mode.
  EXPECT_EQ(CKeyboardTranslation::TranslateKeyValue(kWinVirtualKey, kMacKeyCode, 0x31, kLayoutLetters), 0x12u);
}

TEST_F(KeyboardLayout, CharactersKeyCodesAndNames) {
  unsigned char c = 0;
  EXPECT_EQ(CKeyboardUtilities::CGKeyCode2Char(127, false, &c), paramErr);
  EXPECT_EQ(CKeyboardUtilities::CGKeyCode2Char(0, false, nullptr), paramErr);
  ASSERT_EQ(CKeyboardUtilities::CGKeyCode2Char(0, false, &c), noErr);
  EXPECT_EQ(c, 'a');
  ASSERT_EQ(CKeyboardUtilities::CGKeyCode2Char(0, true, &c), noErr);
  EXPECT_EQ(c, 'A');
  ASSERT_EQ(CKeyboardUtilities::CGKeyCode2Char(0x12, true, &c), noErr);
  EXPECT_EQ(c, '!');
  EXPECT_EQ(CKeyboardUtilities::Char2CGKeyCode('A'), CKeyboardUtilities::Char2CGKeyCode('a'));
  EXPECT_EQ(CKeyboardUtilities::Char2CGKeyCode('w'), 0x0D);
  EXPECT_EQ(CKeyboardUtilities::Char2CGKeyCode(0xE9), 0xFFFF);
  struct Name { uint32_t code; const char* name; };
  const Name kNames[] = {{0x00, "A"}, {0x12, "1"}, {0x31, "Space"}, {0x7E, "Up Arrow"}, {0xF0, "UNKNOWN"}};
  for (const Name& n : kNames)
    EXPECT_EQ(CKeyboardUtilities::LocalizedKeyCodeName(n.code).GetStdString(), n.name) << n.code;
  Use("qbcdefghijklmnopazrstuvwxy");
  EXPECT_EQ(CKeyboardUtilities::LocalizedKeyCodeName(0x00).GetStdString(), "Q");
}
