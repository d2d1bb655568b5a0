#include "winapi/Input/Keyboard.h"

#include "classlib/Win32/CKeyboardTranslation.h"
#include "host/HostKeyboard.h"
#include "host/HostWindow.h"
#include "winapi/User Interface/WinConfig.h"
#include "winapi/Input/MacKeyTable.h"
#include "winapi/User Interface/CHWindow.h"

#include <cctype>
#include <cstdio>

namespace {

// The key-name list: texts by 1-based index; indices 5, 6, 7 and 24 are unused.
const char* const kKeyNames[] = {
    nullptr, "Command", "Shift", "Option", "Control", "", "", "", "Caps Lock", "Tab", "Space",
    "Left Arrow", "Right Arrow", "Up Arrow", "Down Arrow", "Help", "Clear", "Page Up", "Page Down", "Home", "End",
    "Escape", "Return", "Enter", "", "Delete", "Forward Delete", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
    "F9", "F10", "F11", "F12", "F13", "F14", "F15", "F16", "Keypad =", "Keypad /", "Keypad *", "Keypad 7",
    "Keypad 8", "Keypad 9", "Keypad -", "Keypad 4", "Keypad 5", "Keypad 6", "Keypad +", "Keypad 1", "Keypad 2",
    "Keypad 3", "Keypad 0", "Keypad %c", "F17", "F18", "F19",
};

struct Named { uint8_t mac; uint8_t index; };
const Named kNamedKeys[] = {
    {55, 1}, {56, 2}, {60, 2}, {58, 3}, {61, 3}, {59, 4}, {62, 4}, {57, 8}, {123, 11}, {124, 12}, {126, 13},
    {125, 14}, {114, 15}, {116, 17}, {121, 18}, {115, 19}, {119, 20}, {53, 21}, {36, 22}, {52, 23}, {76, 23},
    {51, 25}, {117, 26}, {81, 43}, {75, 44}, {67, 45}, {89, 46}, {91, 47}, {92, 48}, {78, 49}, {86, 50},
    {87, 51}, {88, 52}, {69, 53}, {83, 54}, {84, 55}, {85, 56}, {82, 57}, {65, 58}, {64, 59}, {79, 60}, {80, 61},
};

const uint8_t kFunctionKeys[16] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113, 106};

std::u16string WidenBytes(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// The character the layout gives a key with Carbon modifier bits.
uint8_t LayoutCharacter(uint32_t macKey, uint32_t modifiers)
{
    const MacKeyTable::Key* key = MacKeyTable::FindMac(macKey);
    if (!key)
        return 0;
    const bool shift = modifiers & (Host::kHostShiftKey | Host::kHostRightShiftKey);
    const bool caps = modifiers & Host::kHostAlphaLock;
    uint8_t c = shift ? key->shifted : key->plain;
    // Letter keys follow the current layout; the other keys keep the United States characters.
    if (const char letter = HostKeyboard::LayoutLetter(uint16_t(macKey)))
        c = uint8_t(shift ? letter - 'a' + 'A' : letter);
    if (caps && c >= 'a' && c <= 'z')
        c = uint8_t(c - 'a' + 'A');
    return c;
}

} // namespace

namespace Carapace {

KeyTranslationMode KeyTranslationModeOfConfig()
{
    static const KeyTranslationMode s_mode =
        WinConfig::ReadDword("RemapWinVirtKeysByLocale", 0) ? kLayoutLetters : kFixedTable;
    return s_mode;
}

uint32_t MacKeyOfVirtualKey(uint32_t vk)
{
    return CKeyboardTranslation::TranslateKeyValue(kWinVirtualKey, kMacKeyCode, vk, KeyTranslationModeOfConfig());
}

std::u16string GetKeyName(uint32_t index)
{
    if (index == 0 || index >= sizeof kKeyNames / sizeof kKeyNames[0] || !kKeyNames[index])
        return {};
    return WidenBytes(kKeyNames[index]);
}

std::u16string ConvertMacScanToUI(uint32_t v)
{
    const uint32_t k = v & 0xFF;
    const uint8_t c = LayoutCharacter(k, v & ~0xFFu);
    if (c == 16) {
        for (uint32_t i = 0; i < 16; ++i)
            if (v == kFunctionKeys[i])
                return GetKeyName(27 + i);
    } else if (c == 27) {
        return GetKeyName(v == 53 ? 21 : 16);
    } else if (c == 9) {
        return GetKeyName(9);
    } else if (c == 32) {
        return GetKeyName(10);
    } else {
        for (const Named& named : kNamedKeys) {
            if (named.mac != v)
                continue;
            if (named.index == 58) {
                char text[256];
                std::snprintf(text, sizeof text, kKeyNames[58], c);
                return WidenBytes(text);
            }
            return GetKeyName(named.index);
        }
    }
    if (c == 0)
        return {};
    return std::u16string(1, char16_t(std::toupper(c)));
}

} // namespace Carapace

extern "C" int ToAsciiEx(UINT vk, UINT, const BYTE* s, WORD* out, UINT, void*)
{
    if (out)
        *out = 0;
    switch (vk) {
    case 8: case 9: case 13: case 27: case 32:
        if (out)
            *out = WORD(vk);
        return 1;
    default:
        break;
    }
    const bool letterLike = (vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A) || (vk >= 0x60 && vk <= 0x6F) ||
                            vk == 0x92 || (vk >= 0xBA && vk <= 0xC0) || (vk >= 0xDB && vk <= 0xDE);
    if (!letterLike || !s)
        return 0;
    const uint32_t macKey = Carapace::MacKeyOfVirtualKey(vk);
    if (macKey == 0xFFFFFFFFu)
        return 0;
    uint32_t modifiers = 0;
    if (s[0xA0] || s[0xA1] || s[0x10])
        modifiers |= Host::kHostShiftKey;
    if (s[0x14])
        modifiers |= Host::kHostAlphaLock;
    if (s[0xA4] || s[0xA5])
        modifiers |= Host::kHostOptionKey;
    if (s[0xA2] || s[0xA3])
        modifiers |= Host::kHostControlKey;
    const std::u16string text = Carapace::ConvertMacScanToUI(macKey | modifiers);
    char16_t c = text.empty() ? 0 : text[0];
    if (!(modifiers & (Host::kHostShiftKey | Host::kHostAlphaLock)) && c < 128)
        c = char16_t(std::tolower(int(c)));
    if (!c)
        return 0;
    if (out)
        *out = WORD(c);
    return 1;
}

extern "C" int ToAscii(UINT vk, UINT scan, const BYTE* keyState, WORD* out, UINT flags)
{
    return ToAsciiEx(vk, scan, keyState, out, flags, nullptr);
}

extern "C" SHORT GetKeyState(int vk)
{
    bool down = false;
    if (vk == 1 || vk == 2 || vk == 4) {
        const int button = vk == 1 ? 0 : vk == 2 ? 1 : 2;
        down = CHWindow::mMouseState.buttons[button] != 0;
    } else {
        const uint32_t macKey = Carapace::MacKeyOfVirtualKey(uint32_t(vk));
        if (macKey >= 256)
            return 0;
        down = CHWindow::mKeyboardState.down[macKey] != 0;
    }
    return down ? SHORT(-32768) : SHORT(0);
}
