// Characters of virtual keys, key display names, key state.

#include "UiTestSupport.h"

#include "host/HostKeyboard.h"
#include "winapi/Input/Keyboard.h"

using KeyboardTest = UiTest;

TEST_F(KeyboardTest, ToAsciiExByKeyAndState)
{
    // Quirk kept: keypad keys are named ("Keypad 0"), so their character is the name's first letter.
    struct Case { UINT vk; BYTE stateIndex; int result; WORD character; };
    const Case cases[] = {
        {0x41, 0, 1, 'a'},     {0x41, 0x10, 1, 'A'},   {0x41, 0xA1, 1, 'A'}, {0x41, 0x14, 1, 'A'},
        {0x0D, 0, 1, 13},      {0x08, 0, 1, 8},        {0x70, 0, 0, 0},      {0x32, 0x10, 1, '@'},
        {0xBD, 0, 1, '-'},     {0x60, 0, 1, 'k'},      {0x07, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BYTE state[256] = {};
        if (c.stateIndex)
            state[c.stateIndex] = 0x80;
        WORD out = 0xFFFF;
        EXPECT_EQ(ToAsciiEx(c.vk, 0, state, &out, 0, nullptr), c.result) << std::hex << c.vk;
        EXPECT_EQ(out, c.character) << std::hex << c.vk;
    }
}

TEST_F(KeyboardTest, KeyNamesForKeysWithoutCharacters)
{
    struct Case { uint32_t value; std::u16string name; };
    const Case cases[] = {
        {122, u"F1"},        {106, u"F16"},   {53, u"Escape"}, {71, u"Clear"}, {48, u"Tab"},
        {49, u"Space"},      {56, u"Shift"},  {60, u"Shift"},  {36, u"Return"}, {65, u"Keypad ."},
        {0, u"A"},           {36 | 0x200, u"\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Carapace::ConvertMacScanToUI(c.value), c.name) << c.value;
    EXPECT_TRUE(Carapace::GetKeyName(24).empty());
    EXPECT_TRUE(Carapace::GetKeyName(999).empty());
}

TEST_F(KeyboardTest, LetterKeysFollowTheLayout)
{
    // A French layout: the key that types 'a' in the United States types 'q', and back.
    HostKeyboard::SetLetterLayoutOverride("qbcdefghijklmnoparstuvwxyz");
    BYTE state[256] = {};
    WORD out = 0;
    EXPECT_EQ(ToAsciiEx(0x41, 0, state, &out, 0, nullptr), 1);
    EXPECT_EQ(out, WORD('q'));
    EXPECT_EQ(Carapace::ConvertMacScanToUI(0), u"Q");
    HostKeyboard::SetLetterLayoutOverride(nullptr);
}
