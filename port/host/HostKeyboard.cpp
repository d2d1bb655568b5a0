#include "host/HostKeyboard.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace {

// Mac key positions of the letters a to z on a United States keyboard.
const uint16_t kLetterKeys[26] = {0x00, 0x0B, 0x08, 0x02, 0x0E, 0x03, 0x05, 0x04, 0x22, 0x26, 0x28, 0x25, 0x2E,
                                  0x2D, 0x1F, 0x23, 0x0C, 0x0F, 0x01, 0x11, 0x20, 0x09, 0x0D, 0x07, 0x10, 0x06};

std::string s_override;

}  // namespace

namespace HostKeyboard {

void SetLetterLayoutOverride(const char* table26) {
  s_override = table26 ? std::string(table26, strnlen(table26, 26)) : std::string();
}

char LayoutLetter(uint16_t macKeyCode) {
  for (int i = 0; i < 26; ++i) {
    if (kLetterKeys[i] != macKeyCode)
      continue;
    if (s_override.size() == 26)
      return s_override[size_t(i)];
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      const SDL_Keycode key = SDL_GetKeyFromScancode(SDL_Scancode(SDL_SCANCODE_A + i));
      if (key >= 'a' && key <= 'z')
        return char(key);
      if (key > 0 && key < 0x80)
        return 0;  // the layout puts no letter on this key
    }
    return char('a' + i);
  }
  return 0;
}

uint32_t CurrentModifiers() {
  if (!SDL_WasInit(SDL_INIT_VIDEO))
    return 0;
  const SDL_Keymod mod = SDL_GetModState();
  uint32_t bits = 0;
  if (mod & KMOD_GUI) bits |= 0x100;
  if (mod & KMOD_SHIFT) bits |= 0x200;
  if (mod & KMOD_CAPS) bits |= 0x400;
  if (mod & KMOD_LALT) bits |= 0x800;
  if (mod & KMOD_RALT) bits |= 0x4000;
  return bits;
}

}  // namespace HostKeyboard
