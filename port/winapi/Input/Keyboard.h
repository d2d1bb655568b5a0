#pragma once
// Keyboard queries of the layer: key state by virtual key, the character a virtual key types,
// and the display name of a Mac key.

#include "winapi/WinTypes.h"

#include <string>

extern "C" {
int ToAsciiEx(UINT vk, UINT scan, const BYTE* keyState, WORD* out, UINT flags, void* layout);
int ToAscii(UINT vk, UINT scan, const BYTE* keyState, WORD* out, UINT flags);
SHORT GetKeyState(int vk);
}

enum KeyTranslationMode : int32_t;

namespace Carapace {
// The key table's mode: letters follow the keyboard layout when "RemapWinVirtKeysByLocale"
// is set (read once per process).
KeyTranslationMode KeyTranslationModeOfConfig();
// The Mac key code of a virtual key, or 0xFFFFFFFF when it has none.
uint32_t MacKeyOfVirtualKey(uint32_t vk);
// v: the Mac key code in bits 0-7, Carbon modifier bits above. The key's display text.
std::u16string ConvertMacScanToUI(uint32_t v);
// The text of entry index of the key-name list (1-based), empty when there is none.
std::u16string GetKeyName(uint32_t index);
} // namespace Carapace
