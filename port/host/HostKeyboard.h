#pragma once
// The current keyboard layout, as far as the class library needs it: which letter a physical
// letter key types, and the state of the modifier keys. SDL's keymap answers where SDL's
// video is running; otherwise the United States layout stands.
#include <cstdint>

namespace HostKeyboard {

// The lower-case letter the layout gives the letter key at this Mac key position (a position
// of the United States layout's letters), or 0 when the key is no letter key or the layout
// gives no letter there.
char LayoutLetter(uint16_t macKeyCode);

// Overrides the layout's letters: table[i] is the letter for the key that types 'a' + i on a
// United States keyboard; null restores the live layout. For tests and layout switching.
void SetLetterLayoutOverride(const char* table26);

// Carbon modifier bits: command 0x100, shift 0x200, caps lock 0x400, option 0x800.
uint32_t CurrentModifiers();

}  // namespace HostKeyboard
