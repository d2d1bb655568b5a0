#pragma once
// The characters the host keyboard layout (US) gives each Mac virtual key code, plain and with
// shift. The vk and scan columns are the codes of a US PC keyboard, for reference; the layer
// translates codes through CKeyboardTranslation.

#include <cstdint>

namespace MacKeyTable {

struct Key {
    uint8_t mac;
    uint8_t vk;
    uint16_t scan;
    uint8_t plain;   // character typed without modifiers (MacRoman), 0 for none
    uint8_t shifted; // character typed with shift
};

// The row of a Mac key code, or null.
const Key* FindMac(uint32_t macKey);

} // namespace MacKeyTable
